#pragma once
// What the OSC tests share: settings in a temporary Resources folder with OSC
// input on a free port of 127.0.0.1, a canvas and a track side of the test's
// own behind the manager's two interfaces, named sliders, a loopback peer
// that sends to the manager and receives its replies, and painting.

#include "control/zvt_osc.h"
#include "control/zvt_oschost.h"
#include "control/zvt_oscstate.h"
#include "core/zvt_canvasclock.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_widget.h"

#include "zvt_oscpeer.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include <netinet/in.h>
#include <gtest/gtest.h>
#include <oscpack/osc/OscReceivedElements.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class zvt_testoschost : public zvt_oschost {
public:
    void set_clock(int ms) override { clock.set(ms); }
    int get_clock_hold() const override { return clock.get_hold(); }
    std::int64_t get_runtime_ms() const override { return runtime_ms; }
    void get_output_size(int& width, int& height) const override {
        width = 640;
        height = 480;
    }
    zvt_canvasclock clock;
    std::int64_t runtime_ms = 60000;
};

// The track side: records the "Track" elements loaded, saves a track with
// the text given, and offers the values given.
class zvt_testoscstate : public zvt_oscstate {
public:
    void save_active_track_layers(TiXmlElement& track) override { track.SetAttribute("layers", saved_text); }
    void load_active_track_xml(const TiXmlElement& track) override {
        const char* layers = track.Attribute("layers");
        loaded.push_back(layers ? layers : "");
    }
    void collect_values(const wxString& prefix, std::map<wxString, float>& out) override {
        for (const auto& entry : values)
            out[prefix + entry.first] = entry.second;
    }
    std::string saved_text = "layer";
    std::vector<std::string> loaded;
    std::map<wxString, float> values;
};

// A slider that answers to its name and logs every OSC value it takes.
class zvt_oscslider : public zvt_widget {
public:
    zvt_oscslider(const char* name, std::vector<std::string>* log = nullptr) : log(log) { set_name(name); }
    zvt_wtype get_type() const override { return WT_SLIDER; }
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override {
        const bool handled = zvt_widget::receive_osc(message, message_id);
        if (log)
            log->push_back(get_name().ToStdString() + "=" + std::to_string(get_value()));
        return handled;
    }

private:
    std::vector<std::string>* log;
};

class zvt_oscfixture : public testing::Test {
protected:
    void SetUp() override {
        shutting_down = false;
        store->set_bool("/osc/", "receive", true);
        store->set_int("/osc/receiving/", "port", port);
        store->set_int("/osc/receiving/", "address", int(INADDR_LOOPBACK));
        store->set_string("/osc/sendingreply/", "address", "127.0.0.1");
        store->set_int("/osc/sendingreply/", "port", reply.port());
        store->set_string("/osc/sending/", "address", "127.0.0.1");
        store->set_int("/osc/sending/", "port", sending.port());
        // Time signals go to the sending port of this address.
        store->set_string("/osc/broadcast/", "address", "127.0.0.1");
        store->set_bool("/stability/", "verbose", true);
    }
    void TearDown() override { osc.reset(); }

    // Starts the manager with the settings made so far and waits for its socket.
    void start() {
        osc = std::make_unique<zvt_osc>(&host, &tracks);
        wxStopWatch waited;
        while (!osc->is_listening() && waited.Time() < 3000)
            wxMilliSleep(2);
        ASSERT_TRUE(osc->is_listening());
    }

    // Sends the datagrams and paints once when they are all queued.
    void send_and_paint(const std::vector<std::string>& datagrams, const char* from = "127.0.0.1") {
        zvt_oscpeer peer(from);
        const std::size_t before = osc->get_queued_packets();
        for (const std::string& datagram : datagrams)
            peer.send(port, datagram);
        wait_queued(before + datagrams.size());
        paint();
    }
    void send_and_paint(const std::string& datagram, const char* from = "127.0.0.1") {
        send_and_paint(std::vector<std::string>{datagram}, from);
    }
    // Waits until this many packets are queued, or for a second.
    bool wait_queued(std::size_t count) {
        wxStopWatch waited;
        while (osc->get_queued_packets() < count && waited.Time() < 1000)
            wxMilliSleep(1);
        return osc->get_queued_packets() >= count;
    }
    void paint() {
        ++frame_counter;
        osc->process_received();
    }

    int error_count() { return store->get_int("/stability/", "allerrcount", 0); }
    wxString last_error() { return store->get_string("/stability/", "lasterror", ""); }

    zvt_tempresources resources{"osc"};
    zvt_registryscope registry;
    Singleton<zvt_config>::scoped store;
    zvt_testoschost host;
    zvt_testoscstate tracks;
    zvt_oscpeer reply;
    zvt_oscpeer sending;
    int port = zvt_oscpeer::free_port();
    std::unique_ptr<zvt_osc> osc;
};
