#pragma once
// The DMX device: input from an Enttec USB DMX Pro (zvt_enttec) and from an
// Art-Net node, output to the Enttec interface. One instance, kept in
// global_iodmx; created first of the input devices. Its keys are universe 0
// and the channel 1 to 512; values are byte / 256.
//
// A received universe is merged into the output universe by
// "/io/dmx/" "dmx_merge_mode" (0 none, 1 copy, 2 zero, 3 minimum,
// 4 maximum), and every channel that differs from the value last posted
// becomes an event (none while the program starts). The output universe
// goes to the interface at most once per frame, after a change, and only in
// send mode; a merge counts as a change only then.
//
// The universes are shared by the GUI thread and the two receiving threads
// under the device lock of zvt_iobase, so a merge and its posting happen as
// one step.

#include "control/zvt_enttec.h"
#include "control/zvt_iobase.h"
#include "core/zvt_cachedsetting.h"

#include <array>
#include <atomic>
#include <memory>

class zvt_artnetinput;

class zvt_iodmx : public zvt_iobase {
public:
    using t_universe = zvt_enttecuniverse::t_channels;

    // Opens Art-Net when "/io/dmx/artnet/" "open_artnet" is on and the Enttec
    // interface when "/io/dmx/" "connectonstart" is on.
    zvt_iodmx();
    // Stops Art-Net, then the Enttec link.
    ~zvt_iodmx() override;

    // A received universe. Any thread.
    void merge_input(const t_universe& received);
    // True when an event was posted. Any thread.
    bool post_changed_channels();
    // A peer's request (OSC). Refusals are reported as "Send DMX: " and the
    // reason, and answer false; the one for want of an interface only once
    // until the interface comes or goes.
    bool send(int keyA, int keyB, float value) override;
    // A channel of the pixel grabbers' fixtures, set every frame: keyA 0,
    // keyB 1 to 512, with an accepted interface, refused as send refuses.
    // Only where the operator asked for sending ("/io/dmx/"
    // "enttecreceiveorsend" 1): in receive mode there is nothing to send
    // to, and the byte is dropped unreported. GUI thread.
    bool set_output_channel(int keyA, int keyB, unsigned char value);
    // The start-up exchange with the interface (opening a port when none is
    // held) and, in receive mode, the reader; true while an interface is
    // accepted.
    bool connect_enttec();
    // The serial device the last connect tried; empty when none was found.
    const std::string& get_enttec_path() const { return enttec.get_port_path(); }
    // Why the last connect accepted no interface.
    const std::string& get_enttec_failure() const { return enttec.get_failure(); }
    // Delivers the events, then sends the output universe when it changed.
    void process_events() override;

    // The channel number; "---" for no key.
    wxString event_to_text(int keyA, int keyB) const override;
    // Universe 0 and the number; no key (-33, -33) for a text that is no number.
    void text_to_event(const wxString& text, int& keyA, int& keyB) const override;

private:
    void start_enttec();
    // True when an output byte changed.
    bool merge_into_output(int mode, const t_universe& received);
    void send_output();
    bool store_output(int keyA, int keyB, unsigned char value);
    bool refuse_without_interface();

    // Under the device lock.
    t_universe output{};
    t_universe input{};
    t_universe previous{};
    std::atomic<bool> output_changed{false};
    // The interface's running changes when the refusal without it was last
    // told; none yet at first.
    std::atomic<long long> refused_spell{-1};

    zvt_cachedsetting<int> send_mode{"/io/dmx/", "enttecreceiveorsend", 0};

    zvt_enttec enttec;
    std::unique_ptr<zvt_artnetinput> artnet;
    // Route formulas read the device through dmx() while it exists.
    zvt_providerlist<const zvt_route::t_last_values>::t_entry route_input{
        zvt_route::last_values(zvt_route::t_input::dmx), *this};
};
