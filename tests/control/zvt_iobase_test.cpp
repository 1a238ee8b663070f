// Event delivery of the input devices: the queue, listeners, learn windows,
// mappings driving widgets, facets, highlights and previews.
#include "zvt_iofixture.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_mapfacet.h"
#include "media/zvt_cached_media.h"
#include "widgets/t_value_animation.h"
#include "widgets/zvt_slider.h"

#include "zvt_testenv.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <stdexcept>

namespace {

// Adds a slider that is built only when a test asks for it. Tests that rebuild it delete target
// and set it back to null before calling slider() again.
class iobase_test : public zvt_iotest {
protected:
    // The slider the mappings drive, at 0.3, answering to "/zvt/test/slider".
    zvt_slider& slider() {
        // The slider is made on the first call and named so that mapping lines with that receiver
        // reach it. Later calls return the same slider until target is cleared.
        if (!target) {
            target = new zvt_slider;
            target->set_name("/zvt/test/slider");
        }
        return *target;
    }
    // Deleting a null pointer does nothing, so tests that never built the slider need no check
    // here.
    void TearDown() override {
        delete target;
        zvt_iotest::TearDown();
    }

    zvt_slider* target = nullptr;
};

// Five posts give three events. Key 0/60 keeps only its later value, 0.8. Key -1/64 keeps the
// second post's value 1.0 with kind 3 and source 3, not kind 2 and source 4. Events drain as
// -1/64, 0/59, 0/60, so -1 sorts before 0. A second drain finds nothing left.
TEST_F(iobase_test, the_queue_keeps_the_latest_event_per_key_and_drains_in_key_order) {
    zvt_iomidi midi;
    midi.add_listener(&seen);
    midi.post_event(0, 60, 0.2f, 1, 3);
    midi.post_event(0, 59, 0.5f, 1, 3);
    midi.post_event(0, 60, 0.8f, 1, 3);
    midi.post_event(-1, 64, 0.25f, 2, 4);
    midi.post_event(-1, 64, 1.0f, 3, 3);
    drain_all_io_devices();
    EXPECT_EQ(seen.events,
              (std::vector<zvt_delivered>{{-1, 64, 1.0f, 3, 3}, {0, 59, 0.5f, 1, 3}, {0, 60, 0.8f, 1, 3}}))
        << "keys compare as signed numbers; the later event wins with its own kind and source";
    seen.events.clear();
    drain_all_io_devices();
    EXPECT_TRUE(seen.events.empty());
    EXPECT_FALSE(midi.send(0, 60, 1.0f)) << "devices without output send nothing";
}

// Removes itself, or throws, when told a chosen key.
class unruly_listener : public zvt_iolistener {
public:
    // Keeps a reference to the device so that on_io_event can call remove_listener on itself. The
    // device must outlive this listener's deliveries.
    unruly_listener(zvt_iobase& device, int leave_at, int throw_at)
        : device(device), leave_at(leave_at), throw_at(throw_at) {}
    std::vector<int> told;
    // keyB is recorded before the listener removes itself or throws, so told also holds the key
    // that caused either. The listener returns true for every event.
    bool on_io_event(int, int keyB, float, int, int) override {
        told.push_back(keyB);
        if (keyB == leave_at)
            device.remove_listener(this);
        if (keyB == throw_at)
            throw std::runtime_error("receiver failed");
        return true;
    }

private:
    zvt_iobase& device;
    int leave_at;
    int throw_at;
};

// The verbose flag is written in its own block, which ends the scoped store before the devices are
// built. This listener throws on dmx key 2 but is still told keys 1, 2 and 3. The recorder gets
// four events across both devices.
TEST_F(iobase_test, a_throwing_receiver_loses_only_its_own_event_and_is_reported) {
    {
        Singleton<zvt_config>::scoped store;
        store->set_bool("/stability/", "verbose", true);
    }
    zvt_iodmx dmx;
    zvt_iomidi midi;
    // Key -1 is never posted, so this listener stays registered. It throws only on key 2.
    unruly_listener unruly(dmx, -1, 2);
    dmx.add_listener(&unruly);
    dmx.add_listener(&seen);
    midi.add_listener(&seen);
    dmx.post_event(0, 1, 0.1f, 1, 4);
    dmx.post_event(0, 2, 0.2f, 1, 4);
    dmx.post_event(0, 3, 0.3f, 1, 4);
    midi.post_event(0, 9, 0.9f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(unruly.told, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(seen.events.size(), 4u) << "later keys and devices are still delivered";
    // -33 is what get_last_value answers for a key without an entry, as the untouched key in the
    // next test shows. The thrown event left no entry for 0/2.
    EXPECT_EQ(dmx.get_last_value(0, 2), -33.0f) << "the throw ended that event's delivery";
    Singleton<zvt_config>::scoped store;
    // The error text names the device's mappings, the key 0/2 and the exception's message.
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""),
              "io error: dmxmappings event 0/2 not delivered: receiver failed");

    unruly.told.clear();
    drain_all_io_devices();
    EXPECT_TRUE(unruly.told.empty()) << "the failed event is not retried";
}

TEST_F(iobase_test, a_listener_may_remove_itself_during_delivery) {
    zvt_iomidi midi;
    // This listener removes itself while the device is looping over its listeners for key 2. It
    // has still recorded 1 and 2, and the recorder gets all three keys, so the removal skips no
    // other listener.
    unruly_listener leaving(midi, 2, -1);
    midi.add_listener(&leaving);
    midi.add_listener(&seen);
    for (int key = 1; key <= 3; ++key)
        midi.post_event(0, key, 1.0f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(leaving.told, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen.events.size(), 3u);
}

// A key gets its last value in two ways here. A mapping line loaded from the settings creates 0/5
// at 0.0, which counts as mapped. An event creates 0/7 with its own value, so has_mapping becomes
// true while is_mapped stays false, because no line names that key.
TEST_F(iobase_test, last_values_tell_entries_made_by_lines_facets_and_events) {
    {
        Singleton<zvt_config>::scoped store;
        TiXmlElement set = zvt_mapset(zvt_mapline(0, 5, "/nowhere"));
        store->set_element("/midimappings/config0/", set);
    }
    zvt_iomidi midi;
    EXPECT_EQ(midi.get_last_value(0, 7), -33.0f);
    EXPECT_FALSE(midi.has_mapping(0, 7));
    EXPECT_EQ(midi.get_last_value(0, 5), 0.0f) << "the line made the entry";
    EXPECT_TRUE(midi.is_mapped(0, 5));

    midi.post_event(0, 7, 0.75f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(midi.get_last_value(0, 7), 0.75f);
    EXPECT_TRUE(midi.has_mapping(0, 7));
    EXPECT_FALSE(midi.is_mapped(0, 7));
}

TEST_F(iobase_test, every_action_kind_reaches_the_slider_in_one_tick) {
    struct action_case {
        int type;
        float expected;
    };
    // From 0.3, input 0.6, amount 0.8, no duration.
    const action_case cases[] = {{0, 0.3f}, {1, 0.6f}, {2, 0.4f}, {3, 0.8f},  {4, 1.0f}, {5, 0.1f},
                                 {6, 0.9f}, {7, 0.8f}, {8, 0.8f}, {-1, 0.3f}, {9, 0.3f}};
    for (const action_case& c : cases) {
        {
            Singleton<zvt_config>::scoped store;
            TiXmlElement set = zvt_mapset(zvt_mapline(0, 1, "/zvt/test/slider", 0.8, 0.0, c.type));
            store->set_element("/midimappings/config0/", set);
        }
        zvt_iomidi midi;
        // The previous round's slider is deleted and target cleared, so slider() makes a new one
        // that starts from 0.3.
        delete target;
        target = nullptr;
        slider().set_value(0.3f);
        midi.post_event(0, 1, 0.6f, 1, 3);
        drain_all_io_devices();
        slider().tick();
        EXPECT_NEAR(slider().get_value(), c.expected, 1e-6) << "type " << c.type;
        EXPECT_EQ(zvt_setlines(midi).size(), 1u) << "type " << c.type << " stays in the set";
    }
}

// Three lines: 0/1 of type 4 with amount 0.1, 0/2 of type 3 with amount 1.0 over 1000 ms, and 0/3
// of type 0.
TEST_F(iobase_test, a_decrement_negates_the_amount_and_do_nothing_stops_another_animation) {
    {
        Singleton<zvt_config>::scoped store;
        TiXmlElement set = zvt_mapset(zvt_mapline(0, 1, "/zvt/test/slider", 0.1, 0.0, 4) +
                                      zvt_mapline(0, 2, "/zvt/test/slider", 1.0, 1000.0, 3) +
                                      zvt_mapline(0, 3, "/zvt/test/slider", 0.0, 0.0, 0));
        store->set_element("/midimappings/config0/", set);
    }
    zvt_iomidi midi;
    slider().set_value(0.05f);
    // Kind 3 is a decrement, so 0.05 - 0.1 = -0.05, held at 0. Kind 2 on the same line then adds
    // 0.1.
    midi.post_event(0, 1, 0.0f, 3, 3);
    drain_all_io_devices();
    slider().tick();
    EXPECT_FLOAT_EQ(slider().get_value(), 0.0f) << "0.05 - 0.1, held at 0";
    midi.post_event(0, 1, 0.0f, 2, 3);
    drain_all_io_devices();
    slider().tick();
    EXPECT_FLOAT_EQ(slider().get_value(), 0.1f) << "an increment adds";

    // Starts a glide from 0.1 to 1.0 at frame time 0. At 500 ms the value is 0.1 + 0.9 * 0.5 =
    // 0.55.
    midi.post_event(0, 2, 1.0f, 1, 3);
    drain_all_io_devices();
    slider().tick();
    EXPECT_TRUE(slider().get_animation().is_running());
    frame_time_ms = 500;
    slider().tick();
    const float halfway = slider().get_value();
    EXPECT_NEAR(halfway, 0.55f, 1e-6);
    // The type 0 line on key 3 stops the running animation. The tick at 2000 ms, past the glide's
    // end, therefore keeps 0.55.
    midi.post_event(0, 3, 1.0f, 1, 3);
    drain_all_io_devices();
    frame_time_ms = 2000;
    slider().tick();
    EXPECT_FALSE(slider().get_animation().is_running());
    EXPECT_FLOAT_EQ(slider().get_value(), halfway) << "do nothing stopped the glide";
}

// Three learn windows are registered: an id whose window was deleted, a disabled text field and a
// disabled button. The next event writes "keyA/keyB" into each window that still exists, enables
// it and empties the list, passing over the deleted id.
TEST_F(iobase_test, learn_windows_take_the_next_event_once) {
    ASSERT_TRUE(zvt_testenv::gui_available()) << "needs a display: run under xvfb-run";
    zvt_iomidi midi;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "learn");
    wxTextCtrl* field = new wxTextCtrl(frame, wxID_ANY, "now generate event");
    wxButton* button = new wxButton(frame, wxID_ANY, "now generate event");
    wxButton* gone = new wxButton(frame, wxID_ANY, "gone");
    field->Disable();
    button->Disable();
    const int gone_id = gone->GetId();
    delete gone;
    midi.add_learn_window(gone_id);
    midi.add_learn_window(field->GetId());
    midi.add_learn_window(button->GetId());

    midi.post_event(2, 64, 0.5f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(field->GetValue(), "2/64");
    EXPECT_EQ(button->GetLabel(), "2/64");
    EXPECT_TRUE(field->IsEnabled());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(midi.get_learn_window_count(), 0u);

    // With the list already empty, a later event changes nothing.
    midi.post_event(0, 1, 0.5f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(field->GetValue(), "2/64") << "learning is one-shot";
    frame->Destroy();

    // Even when the only registered id has no window, the next event still empties the list.
    midi.add_learn_window(gone_id);
    midi.post_event(0, 1, 0.5f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(midi.get_learn_window_count(), 0u) << "emptied even when no window exists any more";
}

// A facet registered on 0/12 creates the entry at 0.0. Posted events reach the facet at drain
// time, stamped with the frame_time_ms current then. deliver_event reaches it at once and also
// updates the device's last value. After clear_facets, a posted 1.0 leaves the facet at 0.25.
TEST_F(iobase_test, facets_record_each_value_with_the_frame_time) {
    zvt_iodmx dmx;
    zvt_mapfacet facet(&dmx, zvt_mapfacet::io_dmx, zvt_mapfacet::channel, nullptr, 0, 12);
    dmx.add_facet(&facet, 0, 12);
    EXPECT_EQ(dmx.get_last_value(0, 12), 0.0f) << "the facet made the entry";
    frame_time_ms = 4321;
    dmx.post_event(0, 12, 0.5f, 1, 4);
    drain_all_io_devices();
    EXPECT_EQ(facet.get_last_input_time(), 4321);
    EXPECT_EQ(facet.get_last_value(), 0.5f);

    frame_time_ms = 5000;
    dmx.deliver_event(0, 12, 0.25f, 1, 1);
    EXPECT_EQ(facet.get_last_input_time(), 5000) << "a facet's own delivery needs no queue";
    EXPECT_EQ(facet.get_last_value(), 0.25f);
    EXPECT_EQ(dmx.get_last_value(0, 12), 0.25f);

    dmx.clear_facets(0, 12);
    dmx.post_event(0, 12, 1.0f, 1, 4);
    drain_all_io_devices();
    EXPECT_EQ(facet.get_last_value(), 0.25f);
}

// Two lines map 0/1: one to the slider and one to a receiver that no widget bears. set_highlight
// changes only the widgets named by that key's lines, so switching 0/2 off leaves the slider
// highlighted.
TEST_F(iobase_test, highlights_follow_the_mapped_widgets) {
    {
        Singleton<zvt_config>::scoped store;
        TiXmlElement set = zvt_mapset(zvt_mapline(0, 1, "/zvt/test/slider") + zvt_mapline(0, 1, "/nowhere"));
        store->set_element("/dmxmappings/config0/", set);
    }
    zvt_iodmx dmx;
    // Builds the slider so that it exists under its name before the highlight looks it up.
    slider();
    dmx.set_highlight(true, nullptr, 0, 1);
    EXPECT_TRUE(slider().is_highlighted());
    dmx.set_highlight(false, nullptr, 0, 2);
    EXPECT_TRUE(slider().is_highlighted()) << "another key names other widgets";
    dmx.set_highlight(false, nullptr, 0, 1);
    EXPECT_FALSE(slider().is_highlighted());
}

// A clip's trigger control: the parent offers the clip's preview.
class preview_clip : public zvt_widget, public zvt_iobase::t_clip_preview {
public:
    // The media's tex_s and tex_t, 0.625 and 0.5, are what the preview reports as s and t. Its
    // open fails and its loading methods do nothing.
    class media : public zvt_cached_media {
    public:
        media() {
            tex_s = 0.625f;
            tex_t = 0.5f;
        }
        zvt_mediakind get_type() const override { return zvt_mediakind::picture; }
        bool open(const wxString&) override { return false; }
        void loadFrame(int, int) override {}
        void loadFrameIntoTexture(GLuint&, zvt_wptr<zvt_widget>) override {}
    };
    zvt_wtype get_type() const override { return WT_CLIP; }
    // Texture 11 is fixed. with_media decides whether the media's coordinates come with it.
    unsigned int get_preview_texture() override { return 11; }
    const zvt_cached_media* get_preview_media() const override { return with_media ? &picture : nullptr; }
    bool with_media = true;
    media picture;
};

class preview_set : public zvt_widget, public zvt_iobase::t_patch_previews {
public:
    zvt_wtype get_type() const override { return WT_SET; }
    std::size_t get_patch_count() const override { return 3; }
    // Patch 1 has texture 0, which the device leaves out. Every other patch has texture 20 +
    // index.
    unsigned int get_patch_preview_texture(std::size_t index) override { return index == 1 ? 0 : 20 + index; }
};

TEST_F(iobase_test, previews_show_the_clips_and_patches_a_key_triggers) {
    preview_clip clip;
    zvt_slider trigger;
    trigger.set_parent(zvt_wptr<zvt_widget>(&clip));
    trigger.set_name("/zvt/test/preload/trigger");
    preview_set set;
    set.set_name("/zvt/test/set");
    {
        Singleton<zvt_config>::scoped store;
        TiXmlElement lines =
            zvt_mapset(zvt_mapline(0, 1, "/zvt/test/preload/trigger") +
                       zvt_mapline(0, 1, "/zvt/test/set", 2.0) + zvt_mapline(0, 1, "/zvt/test/set", 1.0) +
                       zvt_mapline(0, 1, "/zvt/test/set", -4.0) + zvt_mapline(0, 1, "/zvt/test/set", 1e12) +
                       zvt_mapline(0, 1, "/zvt/test/slider") + zvt_mapline(0, 2, "/zvt/test/slider"));
        store->set_element("/dmxmappings/config0/", lines);
    }
    slider();
    zvt_iodmx dmx;
    std::vector<t_texturehandle> previews = dmx.get_preview_textures(0, 1);
    ASSERT_EQ(previews.size(), 3u) << "patch 1 has no preview, patch 4294967295 is past the set";
    EXPECT_EQ(previews[0].texture, 11u);
    EXPECT_DOUBLE_EQ(previews[0].s, 0.625);
    EXPECT_DOUBLE_EQ(previews[0].t, 0.5);
    EXPECT_EQ(previews[1].texture, 22u);
    EXPECT_EQ(previews[2].texture, 20u) << "a negative patch number is the first patch";
    EXPECT_DOUBLE_EQ(previews[2].s, 1.0);

    // Without media, the clip's s falls back to 1.0.
    clip.with_media = false;
    previews = dmx.get_preview_textures(0, 1);
    EXPECT_DOUBLE_EQ(previews[0].s, 1.0);
    EXPECT_TRUE(dmx.get_preview_textures(0, 2).empty()) << "neither preload nor set";
    EXPECT_TRUE(dmx.get_preview_textures(9, 9).empty());
}

} // namespace
