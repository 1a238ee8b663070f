// Mapping sets in the settings and mapping files on disk.
#include "zvt_iofixture.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iomidi.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// Fixture for the mapping-set tests: gtest builds one per test, so each test gets a fresh
// temporary folder, and every dialog or question the devices raise is answered from `answers`;
// `installed` takes `answers` by reference, so it must stay declared after it.
class mappingset_test : public zvt_iotest {
protected:
    std::string file(const std::string& name) const { return folder + "/" + name; }

    // Wraps the given iomapline text in a set and stores it as the device's config0 element; the
    // store scope ends on return, before the test builds a device that reads it.
    void store_set(const std::string& device, const std::string& xml) {
        Singleton<zvt_config>::scoped store;
        TiXmlElement set = zvt_mapset(xml);
        store->set_element("/" + device + "/config0/", set);
    }

    std::string folder = zvt_testenv::make_temp_dir("mappings");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// currentconfig picks which configN element a device reads: with 3 stored, config0 is ignored even
// though it holds a set.
TEST_F(mappingset_test, the_current_set_follows_currentconfig) {
    {
        Singleton<zvt_config>::scoped store;
        store->set_int("/midimappings/", "currentconfig", 3);
    }
    // Decoy in config0: if key 0/1 were mapped, the device would have read or merged config0.
    store_set("midimappings", zvt_mapline(0, 1, "/zvt/zero"));
    {
        Singleton<zvt_config>::scoped store;
        TiXmlElement set = zvt_mapset(zvt_mapline(0, 2, "/zvt/three"));
        store->set_element("/midimappings/config3/", set);
    }
    // The device reads its set when constructed, so every settings write above must come first.
    zvt_iomidi midi;
    EXPECT_EQ(midi.current_config_path(), "/midimappings/config3/");
    EXPECT_TRUE(midi.is_mapped(0, 2));
    EXPECT_FALSE(midi.is_mapped(0, 1));
}

// Each line's keyA, keyB, delta and time are read in that order and reading stops at the first
// that is missing or fails, leaving the rest at their defaults; type and receiver are read apart
// from that chain.
TEST_F(mappingset_test, lines_read_their_attributes_as_a_chain) {
    // Line by line: no keyA; keyB not an int; delta beyond double range with a non-numeric type;
    // keyA beyond int range; an element not named iomapline.
    store_set("dmxmappings",
              "<iomapline keyB=\"5\" receiver=\"/a\" delta=\"0.5\" time=\"100\" type=\"3\"/>"
              "<iomapline keyA=\"0\" keyB=\"x\" delta=\"0.5\" receiver=\"/b\"/>"
              "<iomapline keyA=\"0\" keyB=\"6\" delta=\"1e999\" time=\"100\" receiver=\"/c\" type=\"q\"/>"
              "<iomapline keyA=\"99999999999\" keyB=\"7\" receiver=\"/d\"/>"
              "<other keyA=\"0\" keyB=\"8\" delta=\"0.25\" time=\"40\" type=\"5\"/>");
    zvt_iodmx dmx;
    // Lines whose keys were never read keep the -33/-33 default and come back here in document
    // order: the first line and the one with the oversized keyA.
    std::vector<eventmap> unassigned = dmx.get_mappings(-33, -33);
    ASSERT_EQ(unassigned.size(), 2u);
    EXPECT_EQ(unassigned[0].receiver, "/a");
    EXPECT_EQ(unassigned[0].delta, 0.0) << "keyA missing: keys, delta and time keep their defaults";
    EXPECT_EQ(unassigned[0].time, 0.0);
    EXPECT_EQ(unassigned[0].type, 3) << "type and receiver are read on their own";
    EXPECT_EQ(unassigned[1].receiver, "/d") << "a key no int holds is no key";

    // keyA reads as 0, but keyB "x" fails, so keyB stays -33 and delta is never read despite its
    // 0.5.
    std::vector<eventmap> half = dmx.get_mappings(0, -33);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].delta, 0.0);

    // 1e999 overflows a double, so the chain stops there: time stays 0 though it is given as 100,
    // and the non-numeric type falls back to 1.
    std::vector<eventmap> huge = dmx.get_mappings(0, 6);
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].delta, 0.0) << "a number out of range is no number";
    EXPECT_EQ(huge[0].time, 0.0);
    EXPECT_EQ(huge[0].type, 1);

    // An element with no receiver attribute reads it as empty, while its whole numeric chain still
    // succeeds.
    std::vector<eventmap> other = dmx.get_mappings(0, 8);
    ASSERT_EQ(other.size(), 1u) << "every element after the first line is a line";
    EXPECT_EQ(other[0].receiver, "");
    EXPECT_EQ(other[0].delta, 0.25);
    EXPECT_EQ(other[0].time, 40.0);
    EXPECT_EQ(other[0].type, 5);
}

// On save, a line is dropped when a later line has the same key and receiver. Here the first 0/60
// /a (delta 0.1) goes, and the last one (delta 0.3) keeps its own position after 0/61 /a.
TEST_F(mappingset_test, saving_keeps_the_last_line_per_key_and_receiver) {
    zvt_iomidi midi;
    // A learn pending on window 1234 must be cancelled by the save below.
    midi.add_learn_window(1234);
    midi.save_mappings(zvt_mapset(zvt_mapline(0, 60, "/a", 0.1) + zvt_mapline(0, 60, "/b", 0.2) +
                                  zvt_mapline(0, 61, "/a") + zvt_mapline(0, 60, "/a", 0.3)));
    EXPECT_EQ(midi.get_learn_window_count(), 0u) << "a pending learn is cancelled";
    EXPECT_EQ(zvt_setlines(midi), (lines{"0/60 /b", "0/61 /a", "0/60 /a"}));
    std::vector<eventmap> key = midi.get_mappings(0, 60);
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0].receiver, "/b") << "document order";
    EXPECT_EQ(key[1].delta, 0.3);

    // A root with no iomapline children empties the set, yet the 0/60 table entry remains with
    // nothing mapped to it.
    midi.save_mappings(TiXmlElement("anything"));
    EXPECT_TRUE(zvt_setlines(midi).empty());
    EXPECT_FALSE(midi.is_mapped(0, 60));
    EXPECT_TRUE(midi.has_mapping(0, 60)) << "entries stay";
}

// Moving relabels every line of the source key, keeping delta, time and type. Lines already on the
// target key (/b) are not merged but reset to -33/-33.
TEST_F(mappingset_test, moving_unassigns_the_target_lines_and_removing_drops_the_key) {
    store_set("midimappings", zvt_mapline(0, 60, "/a", 0.5, 20.0, 4) + zvt_mapline(0, 61, "/b") +
                                  zvt_mapline(0, 62, "/c") + zvt_mapline(0, 60, "/d"));
    zvt_iomidi midi;
    midi.move_mappings(0, 60, 0, 61);
    EXPECT_EQ(zvt_setlines(midi), (lines{"0/61 /a", "-33/-33 /b", "0/62 /c", "0/61 /d"}));
    std::vector<eventmap> moved = midi.get_mappings(0, 61);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].delta, 0.5);
    EXPECT_EQ(moved[0].time, 20.0);
    EXPECT_EQ(moved[0].type, 4);
    EXPECT_FALSE(midi.is_mapped(0, 60));

    // Source equal to target must not unassign anything, or /a and /d would turn into -33/-33.
    midi.move_mappings(0, 61, 0, 61);
    EXPECT_EQ(zvt_setlines(midi), (lines{"0/61 /a", "-33/-33 /b", "0/62 /c", "0/61 /d"}))
        << "a key moved onto itself keeps its lines";

    // Removing deletes the key's lines outright rather than unassigning them, so only /b and /c
    // remain.
    midi.remove_mappings(0, 61);
    EXPECT_EQ(zvt_setlines(midi), (lines{"-33/-33 /b", "0/62 /c"}));
    EXPECT_FALSE(midi.is_mapped(0, 61));
    EXPECT_TRUE(midi.is_mapped(-33, -33));
}

// The file must match byte for byte: root config0, four-space indent, attributes in the order keyA
// keyB receiver delta time type, and defaults written out (delta 0, time 0, type 1).
TEST_F(mappingset_test, a_mapping_file_is_written_exactly_and_reads_back_the_same_set) {
    store_set("dmxmappings", zvt_mapline(0, 5, "/zvt/render/opacity", 0.5, 250.0, 3) +
                                 zvt_mapline(-33, -33, "[no receiver]"));
    zvt_iodmx dmx;
    ASSERT_TRUE(zvt_testenv::gui_available()) << "the file dialog seam needs the toolkit";
    // The scripted answerer supplies this path to the save dialog in place of a user.
    answers.choose(file("stage.dmxmappings"));
    ASSERT_TRUE(dmx.save_as());
    // The declaration's encoding comes from the platform, so the expected text takes it from
    // there.
    const std::string encoding = zvt_config::system_declaration().Encoding();
    EXPECT_EQ(
        zvt_testenv::read_file(file("stage.dmxmappings")),
        "<?xml version=\"1.0\" encoding=\"" + encoding +
            "\" standalone=\"no\" ?>\n"
            "<config0>\n"
            "    <iomapline keyA=\"0\" keyB=\"5\" receiver=\"/zvt/render/opacity\" delta=\"0.5\" "
            "time=\"250\" type=\"3\" />\n"
            "    <iomapline keyA=\"-33\" keyB=\"-33\" receiver=\"[no receiver]\" delta=\"0\" time=\"0\" "
            "type=\"1\" />\n"
            "</config0>\n");

    const lines saved = zvt_setlines(dmx);
    // Replacing the set before reopening proves the lines below come from the file, not from
    // memory.
    dmx.save_mappings(zvt_mapset(zvt_mapline(1, 1, "/other")));
    ASSERT_TRUE(dmx.open_file(file("stage.dmxmappings")));
    EXPECT_EQ(zvt_setlines(dmx), saved);
    EXPECT_TRUE(dmx.is_mapped(0, 5));
    EXPECT_FALSE(dmx.is_mapped(1, 1));
}

// A root named config7 is stored as config0, and lookups see its lines at once without building a
// new device.
TEST_F(mappingset_test, a_file_root_of_another_name_replaces_the_set_and_acts_at_once) {
    zvt_testenv::write_file(file("other.midimappings"),
                            "<?xml version=\"1.0\" ?><config7><iomapline keyA=\"0\" keyB=\"9\" "
                            "receiver=\"/zvt/x\"/></config7>");
    zvt_iomidi midi;
    ASSERT_TRUE(midi.open_file(file("other.midimappings")));
    EXPECT_STREQ(midi.current_config_element().Value(), "config0");
    EXPECT_EQ(zvt_setlines(midi), (lines{"0/9 /zvt/x"}));
    EXPECT_TRUE(midi.is_mapped(0, 9));
}

// Each unreadable file must fail, record a reason after "Could not load mappings <path>: ", and
// leave both the stored set and the key table as they were.
TEST_F(mappingset_test, unreadable_files_keep_set_and_table) {
    struct bad_file {
        const char* name;
        const char* content;
    };
    const bad_file cases[] = {
        {"empty", ""},
        {"text", "this is no XML at all"},
        {"truncated", "<config0><iomapline keyA=\"0\" keyB="},
        {"declaration only", "<?xml version=\"1.0\" ?>"},
        {"garbage", "\x01\xff\xfe<<>>\x00"},
    };
    store_set("midimappings", zvt_mapline(0, 1, "/kept"));
    {
        Singleton<zvt_config>::scoped store;
        store->set_bool("/stability/", "verbose", true);
    }
    zvt_iomidi midi;
    // Clears lasterror after each check, so a message left by an earlier case cannot satisfy the
    // next one.
    const auto expect_refused = [&](const std::string& path, const char* name) {
        Singleton<zvt_config>::scoped store;
        const std::string error = store->get_string("/stability/", "lasterror", "").utf8_string();
        // rfind at position 0 is a prefix test; the next check requires some reason text after the
        // colon.
        EXPECT_EQ(error.rfind("Could not load mappings " + path + ": ", 0), 0u) << name << ": " << error;
        EXPECT_GT(error.size(), ("Could not load mappings " + path + ": ").size()) << name << ": " << error;
        store->set_string("/stability/", "lasterror", "");
        EXPECT_EQ(zvt_setlines(midi), (lines{"0/1 /kept"})) << name;
        EXPECT_TRUE(midi.is_mapped(0, 1)) << name;
    };
    for (const bad_file& bad : cases) {
        const std::string path = file(std::string(bad.name) + ".midimappings");
        zvt_testenv::write_file(path, bad.content);
        EXPECT_FALSE(midi.open_file(path)) << bad.name;
        expect_refused(path, bad.name);
    }
    // Chosen in the open dialog, as no file exists at such a path.
    const std::string pipe = file("pipe.midimappings"), folder_path = file("folder.midimappings");
    // A named pipe and a directory exist at their paths yet hold no readable set; each is reached
    // through open(), not open_file().
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(folder_path);
    for (const std::string& path : {pipe, folder_path}) {
        // The set came from the settings, and no mapping file holds it.
        answers.message_answers.push_back(wxYES);
        answers.choose(path);
        EXPECT_FALSE(midi.open()) << path;
        expect_refused(path, path.c_str());
    }
}

// Whatever bytes and declaration the input has, the saved file must be valid UTF-8 declared as
// such and read back as c.receiver.
TEST_F(mappingset_test, mapping_files_keep_texts_outside_ascii_whatever_bytes_they_held) {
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
        // out.midimappings is reused across cases, so from the second case on an overwrite
        // question is answered yes.
        answers.choose(file("out.midimappings"));
        // The case before saved there.
        if (zvt_testenv::file_exists(file("out.midimappings")))
            answers.message_answers.push_back(wxYES);
        ASSERT_TRUE(midi.save_as());
        std::string written = zvt_testenv::read_file(file("out.midimappings"));
        // wxString::FromUTF8 gives an empty string for invalid UTF-8, so a non-empty result shows
        // the bytes decode.
        EXPECT_FALSE(wxString::FromUTF8(written.data(), written.size()).empty()) << "valid UTF-8:\n"
                                                                                 << written;
        EXPECT_NE(written.find("encoding=\"UTF-8\""), std::string::npos) << written;

        // Clearing the set first means the receiver checked below can only come from the written
        // file.
        midi.store_current_config(TiXmlElement("config0"));
        ASSERT_TRUE(midi.open_file(file("out.midimappings")));
        TiXmlElement set = midi.current_config_element();
        const TiXmlElement* line = set.FirstChildElement("iomapline");
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line->Attribute("receiver"), c.receiver.c_str());
    }
}

// MIDI writes keys as "A/B" and DMX only B, with -33 shown as dashes. Any parse failure sets both
// keys to -33.
TEST_F(mappingset_test, the_dmx_and_midi_texts_parse_back) {
    zvt_iomidi midi;
    zvt_iodmx dmx;
    EXPECT_EQ(midi.event_to_text(0, 60), "0/60");
    EXPECT_EQ(midi.event_to_text(-33, -33), "--/--");
    EXPECT_EQ(dmx.event_to_text(0, 17), "17");
    EXPECT_EQ(dmx.event_to_text(0, -33), "---");
    struct text_case {
        const char* text;
        int keyA;
        int keyB;
    };
    // Extra and doubled slashes are skipped ("/0//60/" gives 0/60), but a third number, a
    // non-digit, a lone number, an int overflow or an empty text fails.
    for (const text_case& c : {text_case{"0/60", 0, 60},
                               {"/0//60/", 0, 60},
                               {"15/-2", 15, -2},
                               {"0/60/1", -33, -33},
                               {"a/60", -33, -33},
                               {"0", -33, -33},
                               {"0/6x", -33, -33},
                               {"0/99999999999", -33, -33},
                               {"", -33, -33}}) {
        // Starting at 1 rather than -33 shows that a failed parse writes both outputs.
        int a = 1;
        int b = 1;
        midi.text_to_event(c.text, a, b);
        EXPECT_EQ(a, c.keyA) << c.text;
        EXPECT_EQ(b, c.keyB) << c.text;
    }
    int a = 1;
    int b = 1;
    // DMX text holds only keyB, so keyA becomes 0; a space inside the number fails the parse.
    dmx.text_to_event("512", a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 512);
    dmx.text_to_event("5 12", a, b);
    EXPECT_EQ(a, -33);
    EXPECT_EQ(b, -33);
}

} // namespace
