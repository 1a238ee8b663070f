// Odd numbers from a peer, sent to every address of the composition's
// widgets through the program's OSC manager. The sanitizer build ends the
// run at any conversion whose result an int cannot hold.
#include "zvt_tracktest.h"

#include "control/zvt_osc.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_widgetregistry.h"
#include "widgets/zvt_widgetresolver.h"
#include "zvt_oscpeer.h"
#include "zvt_replysession.h"

#include <oscpack/ip/IpEndpointName.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Track manager, layer manager, set, output render and editor, with a live
// clip on a layer of each track and OSC input on.
class oscreceivers_test : public zvt_editortracktest {
protected:
    oscreceivers_test()
        : zvt_editortracktest(zvt_testservices::layer_manager | zvt_testservices::set |
                              zvt_testservices::render) {}
    void SetUp() override {
        zvt_editortracktest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_bool("/osc/", "receive", true);
        replies = std::make_unique<zvt_replysession>();
        for (int t = 0; t < zvt_trackmanager::track_count; ++t)
            ASSERT_TRUE(manager->add_layer_to_track(t, zvt_wptr<zvt_clip>(&live_picture_clip()), 0).get());
    }
    void TearDown() override {
        replies.reset();
        zvt_editortracktest::TearDown();
    }

    // Every widget alive; the registry throws for a free slot.
    std::vector<zvt_wptr<zvt_widget>> widgets() const {
        std::vector<zvt_wptr<zvt_widget>> alive;
        for (unsigned id = 0; id < global_widgetreg->slot_count(); ++id)
            try {
                if (const zvt_wptr<zvt_widget> widget = global_widgetreg->get(id); widget.get())
                    alive.push_back(widget);
            } catch (const char*) {
            }
        return alive;
    }
    // A receiver by its fixed address, or a widget whose address is its
    // name or its place, read anew for each message: a button's address
    // holds its caption, which a value may change.
    struct t_receiver {
        wxString fixed;
        zvt_wptr<zvt_widget> widget;
    };
    // The fixed addresses, each track's layer and its clip, and every
    // widget that has an address; of the bank, the first place stands for
    // the others.
    std::vector<t_receiver> receivers() const {
        std::vector<t_receiver> found;
        for (const char* root :
             {"/zvt/trackmanager", "/zvt/layermanager", "/zvt/set", "/zvt/render", "/zvt/editor"})
            found.push_back({root, {}});
        for (int t = 1; t <= zvt_trackmanager::track_count; ++t) {
            found.push_back({wxString::Format("/zvt/track/%d/layer/1", t), {}});
            found.push_back({wxString::Format("/zvt/track/%d/layer/1/clip", t), {}});
        }
        for (const zvt_wptr<zvt_widget>& widget : widgets()) {
            const wxString address = address_of({{}, widget});
            if (!address.empty() &&
                (!address.StartsWith("/zvt/preload/") || address.StartsWith("/zvt/preload/1/")))
                found.push_back({{}, widget});
        }
        return found;
    }
    // Empty for a widget that has none or is gone.
    wxString address_of(const t_receiver& receiver) const {
        if (!receiver.fixed.empty())
            return receiver.fixed;
        if (!receiver.widget.get())
            return wxString();
        if (receiver.widget->has_name())
            return receiver.widget->get_name();
        return resolver->get_address(receiver.widget);
    }
    // The message as it comes off the network, handled in one paint; the
    // widgets then tick a second later, so delayed receivers act too.
    void send(const wxString& address, const std::function<void(osc::OutboundPacketStream&)>& argument) {
        const std::string bytes = zvt_oscmsg(address.utf8_str().data(), argument);
        global_osc->queue_packet(bytes.data(), int(bytes.size()), IpEndpointName("127.0.0.1", 9000));
        global_osc->process_received();
        frame_time_ms += 1000;
        global_widgetreg->tick_and_draw();
    }
    // Every widget's value is a number of its range, and the managers
    // select a track and layer that exist.
    void expect_in_range(const wxString& address, const char* sent) {
        for (const zvt_wptr<zvt_widget>& widget : widgets()) {
            const float value = widget->get_value();
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f)
                << sent << " to " << address << " left " << value << " in widget " << widget->get_id();
        }
        const int active = manager->get_active_track_index();
        ASSERT_TRUE(active >= 0 && active < zvt_trackmanager::track_count) << sent << " to " << address;
        const int layer = manager->get_active_track()->get_active_layer_index();
        EXPECT_LT(layer, zvt_track::slot_count) << sent << " to " << address;
    }

    Singleton<zvt_widgetresolver>::scoped resolver;
    std::unique_ptr<zvt_replysession> replies;
};

TEST_F(oscreceivers_test, OddNumbersToEveryReceiverLeaveEveryValueInItsRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct odd_number {
        const char* name;
        std::function<void(osc::OutboundPacketStream&)> argument;
    };
    const odd_number numbers[] = {
        {"NaN", [=](auto& s) { s << nan; }},
        {"+inf", [=](auto& s) { s << inf; }},
        {"-inf", [=](auto& s) { s << -inf; }},
        {"1e30", [](auto& s) { s << 1e30f; }},
        {"-1e30", [](auto& s) { s << -1e30f; }},
        {"-1e9", [](auto& s) { s << -1e9f; }},
        {"int32 max", [](auto& s) { s << osc::int32(INT_MAX); }},
        {"int32 min", [](auto& s) { s << osc::int32(INT_MIN); }},
        {"int32 -1", [](auto& s) { s << osc::int32(-1); }},
    };
    const std::vector<t_receiver> all = receivers();
    EXPECT_GT(all.size(), 80u);
    std::size_t taken = 0;
    for (const t_receiver& receiver : all)
        for (const odd_number& number : numbers) {
            const wxString address = address_of(receiver);
            if (!resolver->resolve(address).get())
                break;
            ++taken;
            send(address, number.argument);
            expect_in_range(address, number.name);
            if (HasFatalFailure())
                return;
        }
    EXPECT_GT(taken, 9 * all.size() * 3 / 4) << "most receivers take every number";
}

} // namespace
