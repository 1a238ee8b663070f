#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iolistener.h"
#include "control/zvt_iomidi.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using delivered = std::tuple<int, int, float, int, int>;

class recorder : public zvt_iolistener {
public:
    std::vector<delivered> events;
    bool on_io_event(int keyA, int keyB, float value, int kind, int source) override {
        events.emplace_back(keyA, keyB, value, kind, source);
        return true;
    }
};

class iobase_test : public testing::Test {
protected:
    std::string file(const std::string& name) const { return folder + "/" + name; }

    zvt_tempresources resources{"iobase"};
    std::string folder = zvt_testenv::make_temp_dir("mappings");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    recorder seen;
};

TEST_F(iobase_test, the_queue_keeps_the_latest_event_per_key_and_drains_in_key_order) {
    zvt_iomidi midi;
    midi.add_listener(&seen);
    midi.post_event(1, 64, 0.25f, 1, 3);
    midi.post_event(0, 70, 0.5f, 1, 3);
    midi.post_event(1, 2, 0.75f, 2, 3);
    midi.post_event(1, 64, 1.0f, 3, 3);
    drain_all_io_devices();
    EXPECT_EQ(seen.events,
              (std::vector<delivered>{{0, 70, 0.5f, 1, 3}, {1, 2, 0.75f, 2, 3}, {1, 64, 1.0f, 3, 3}}));
    seen.events.clear();
    drain_all_io_devices();
    EXPECT_TRUE(seen.events.empty());
}

TEST_F(iobase_test, a_mapping_file_replaces_the_current_set_and_is_written_back_with_a_declaration) {
    zvt_iodmx dmx;
    zvt_testenv::write_file(file("stage.dmxmappings"),
                            "<?xml version=\"1.0\" ?><config7>"
                            "<iomapline keyA=\"0\" keyB=\"5\" receiver=\"/zvt/render/opacity\" type=\"1\"/>"
                            "<iomapline keyA=\"-33\" keyB=\"-33\" receiver=\"x\"/>"
                            "</config7>");
    ASSERT_TRUE(dmx.open_file(file("stage.dmxmappings")));
    EXPECT_EQ(dmx.current_config_path(), "/dmxmappings/config0/");
    TiXmlElement set = dmx.current_config_element();
    EXPECT_STREQ(set.Value(), "config0");
    ASSERT_NE(set.FirstChildElement("iomapline"), nullptr);
    EXPECT_STREQ(set.FirstChildElement("iomapline")->Attribute("receiver"), "/zvt/render/opacity");

    answers.choose(file("copy.dmxmappings"));
    ASSERT_TRUE(dmx.save_as());
    std::string written = zvt_testenv::read_file(file("copy.dmxmappings"));
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"", 0), 0u) << written;
    EXPECT_NE(written.find("standalone=\"no\""), std::string::npos);
    EXPECT_NE(written.find("<config0>"), std::string::npos);
    EXPECT_NE(written.find("receiver=\"x\""), std::string::npos) << "unassigned lines stay";

    zvt_testenv::write_file(file("broken.dmxmappings"), "<config0><iomapline");
    EXPECT_FALSE(dmx.open_file(file("broken.dmxmappings")));
    EXPECT_NE(dmx.current_config_element().FirstChildElement("iomapline"), nullptr) << "the set stays";
}

TEST_F(iobase_test, mapping_files_keep_texts_outside_ascii_whatever_bytes_they_held) {
    zvt_iomidi midi;
    const std::string receiver = "/zvt/caf\xC3\xA9/\xE2\x82\xAC/\xE6\x97\xA5";
    struct case_t {
        const char* label;
        std::string declaration;
        std::string receiver_bytes;
        std::string receiver; // UTF-8
    };
    for (const case_t& c :
         {case_t{"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", receiver, receiver},
          case_t{"Latin-1 under its declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>",
                 "/zvt/caf\xE9", "/zvt/caf\xC3\xA9"},
          case_t{"stray byte without declaration", "", "/zvt/\xFF", "/zvt/\xC3\xBF"}}) {
        SCOPED_TRACE(c.label);
        zvt_testenv::write_file(file("in.midimappings"),
                                c.declaration + "<config0><iomapline keyA=\"0\" keyB=\"1\" receiver=\"" +
                                    c.receiver_bytes + "\"/></config0>");
        ASSERT_TRUE(midi.open_file(file("in.midimappings")));
        answers.choose(file("out.midimappings"));
        ASSERT_TRUE(midi.save_as());
        std::string written = zvt_testenv::read_file(file("out.midimappings"));
        EXPECT_FALSE(wxString::FromUTF8(written.data(), written.size()).empty()) << "valid UTF-8:\n"
                                                                                 << written;
        EXPECT_NE(written.find("encoding=\"UTF-8\""), std::string::npos) << written;

        midi.store_current_config(TiXmlElement("config0"));
        ASSERT_TRUE(midi.open_file(file("out.midimappings")));
        TiXmlElement set = midi.current_config_element();
        const TiXmlElement* line = set.FirstChildElement("iomapline");
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line->Attribute("receiver"), c.receiver.c_str());
    }
}

wxKeyEvent key(int code, bool shift = false, bool control = false) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetShiftDown(shift);
    event.SetControlDown(control);
    return event;
}

TEST_F(iobase_test, keys_post_presses_and_releases_once_with_their_modifiers) {
    zvt_iokeyboard keyboard;
    keyboard.add_listener(&seen);
    keyboard.on_key(key('A'), true);
    keyboard.on_key(key('A'), true);
    drain_all_io_devices();
    keyboard.on_key(key(306, true), true);
    keyboard.on_key(key('A', true), false);
    keyboard.on_key(key('A', true), false);
    drain_all_io_devices();
    keyboard.on_key(key('A'), true);
    keyboard.on_key(key(342, true, true), true);
    drain_all_io_devices();
    EXPECT_EQ(seen.events,
              (std::vector<delivered>{{0, 'A', 1.0f, 1, 2}, {1, 'A', 0.0f, 1, 2}, {3, 342, 1.0f, 1, 2}}))
        << "repeats, Shift alone and a press of a key still held are dropped";
}

} // namespace
