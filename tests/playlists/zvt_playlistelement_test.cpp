// A title's settings as its controls hold them, its "playlistelement"
// element, and the commands of its controls.
#include "zvt_playlisttest.h"

#include "core/zvt_globals.h"
#include "zvt_logcapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

class playlistelement_test : public zvt_playlisttest {};

// A title made by add_title starts from these defaults. They include the upper bounds that the
// loading cases below clamp to: 75 for the place and 3 for the track.
TEST_F(playlistelement_test, a_new_title_has_the_defaults) {
    zvt_playlistelement& title = add_title(column(), 1);
    EXPECT_EQ(title.get_type(), WT_PLAYLISTELEMENT);
    EXPECT_EQ(title.playontrack.value, 1);
    EXPECT_EQ(title.fadeintime.value, 0);
    EXPECT_EQ(title.fadeouttime.value, 0);
    EXPECT_EQ(title.preloadnumber.value, 1);
    EXPECT_EQ(title.preloadnumber.max, 75);
    EXPECT_EQ(title.playontrack.max, 3);
    EXPECT_EQ(title.playmode.get_selection(), "oneshot");
    EXPECT_EQ(title.keystonefile.get_text(), "No keystone change");
    // The expected file type follows the editor's keystone2 setting, so this test holds whichever
    // way that setting is stored.
    const std::string ext = services.live_editor->uses_keystone2() ? "zvtkeystone2" : "zvtkeystone";
    EXPECT_EQ(std::string(title.keystonefile.get_file_type().utf8_str()),
              "ZVT Keystone files ( " + ext + " )|*." + ext);
    EXPECT_FALSE(title.is_held());
    EXPECT_EQ(title.playtitle.get_text(), "(no title yet)");
    EXPECT_EQ(title.get_duration_ms(), 0);
    EXPECT_EQ(title.get_media(), nullptr);
    EXPECT_EQ(title.get_number(), 0);
    // The label shows the number plus one, so index 0 reads "1".
    EXPECT_EQ(title.numberlabel.get_text(), "1");
    EXPECT_TRUE(title.is_last());
}

// append_title alone does not renumber, so its number stays -1 until the column renumbers; the
// titles from add_title in these tests already have their index.
TEST_F(playlistelement_test, a_number_before_the_first_renumbering_is_no_index) {
    zvt_playlistelement& title = column().append_title();
    EXPECT_EQ(title.get_number(), -1);
}

// The three options act as one radio group. Turning one on turns the others off, so cleartrack
// displaces crossfade and manual crossfade then displaces cleartrack. is_held reports the manual
// option.
TEST_F(playlistelement_test, the_options_are_one_radio_group) {
    zvt_playlistelement& title = add_title(column(), 1);
    title.crossfade.set_value(1.0f);
    title.cleartrack.set_value(1.0f);
    EXPECT_FALSE(zvt_playlistelement::is_on(title.crossfade));
    EXPECT_TRUE(zvt_playlistelement::is_on(title.cleartrack));
    title.crossfade_manual.set_value(1.0f);
    EXPECT_TRUE(title.is_held());
    EXPECT_FALSE(zvt_playlistelement::is_on(title.cleartrack));
}

// One loading case: the attributes to parse, then the values the title must hold afterwards.
struct load_case {
    const char* what;
    const char* attributes;
    // place is the expected preloadnumber value.
    int track, fadein, fadeout, place;
    bool crossfade, cleartrack, manual;
    const char* mode;
};

class elementload_test : public playlistelement_test, public testing::WithParamInterface<load_case> {};

// Each case parses a lone playlistelement built from its attribute string and loads it into a
// fresh title.
TEST_P(elementload_test, values_are_clamped_and_the_last_option_on_wins) {
    const load_case& c = GetParam();
    TiXmlDocument document;
    document.Parse((std::string("<playlistelement ") + c.attributes + "/>").c_str());
    // Checked first so that a malformed attribute string fails here, not as a null element in
    // load_xml.
    ASSERT_NE(document.RootElement(), nullptr) << c.what;
    zvt_playlistelement& title = add_title(column(), 1);
    title.load_xml(document.RootElement(), 0);
    EXPECT_EQ(title.playontrack.value, c.track) << c.what;
    EXPECT_EQ(title.fadeintime.value, c.fadein) << c.what;
    EXPECT_EQ(title.fadeouttime.value, c.fadeout) << c.what;
    EXPECT_EQ(title.preloadnumber.value, c.place) << c.what;
    EXPECT_EQ(zvt_playlistelement::is_on(title.crossfade), c.crossfade) << c.what;
    EXPECT_EQ(zvt_playlistelement::is_on(title.cleartrack), c.cleartrack) << c.what;
    EXPECT_EQ(zvt_playlistelement::is_on(title.crossfade_manual), c.manual) << c.what;
    EXPECT_EQ(title.playmode.get_selection(), c.mode) << c.what;
}

// Each value is clamped to its range. Track 7 becomes 3, and place 0 or a large negative place
// becomes 1. A fade-in of 45000 becomes 30000, a fade-out of -5 becomes 0, and non-numbers fall
// back to 0. A fade-in of 300 stays 300, so values are not rounded to steps. When crossfade and
// cleartrack are both on, cleartrack wins, and any nonzero manual value counts as on.
INSTANTIATE_TEST_SUITE_P(
    loading, elementload_test,
    testing::Values(
        load_case{"missing attributes", "", 1, 0, 0, 1, false, false, false, "oneshot"},
        load_case{"track 7 of 3", "playontrack=\"7\"", 3, 0, 0, 1, false, false, false, "oneshot"},
        load_case{"place 0", "preloadnumber=\"0\"", 1, 0, 0, 1, false, false, false, "oneshot"},
        load_case{"fade-in above the range", "fadeintime=\"45000\"", 1, 30000, 0, 1, false, false, false,
                  "oneshot"},
        load_case{"fade-in not a number", "fadeintime=\"x\"", 1, 0, 0, 1, false, false, false, "oneshot"},
        load_case{"fade-in between steps", "fadeintime=\"300\"", 1, 300, 0, 1, false, false, false,
                  "oneshot"},
        load_case{"negative fade-out", "fadeouttime=\"-5\"", 1, 0, 0, 1, false, false, false, "oneshot"},
        load_case{"huge numbers", "playontrack=\"99999999999999\" preloadnumber=\"-99999999999\"", 3, 0, 0, 1,
                  false, false, false, "oneshot"},
        load_case{"crossfade and clear track", "crossfade=\"1\" cleartrack=\"1\"", 1, 0, 0, 1, false, true,
                  false, "oneshot"},
        load_case{"manual 2", "crossfade_manual=\"2\"", 1, 0, 0, 1, false, false, true, "oneshot"},
        load_case{"loop", "playmode=\"loop\"", 1, 0, 0, 1, false, false, false, "loop"},
        load_case{"unknown mode", "playmode=\"bogus\"", 1, 0, 0, 1, false, false, false, "oneshot"}));

// The third title of three, with place 4, saves number="2" (its index) while its label shows "3".
// Attributes are written in this fixed order, and & < > are escaped in the title.
TEST_F(playlistelement_test, the_element_has_its_attributes_in_order) {
    add_title(column(), 1);
    add_title(column(), 1);
    zvt_playlistelement& title = add_title(column(), 4);
    title.playtitle.set_text("Intro & <more>");
    title.fadeintime.set_int_value(500);
    title.crossfade.set_value(1.0f);
    TiXmlElement parent("parent");
    title.save_xml(&parent);
    EXPECT_EQ(title.numberlabel.get_text(), "3");
    TiXmlPrinter printer;
    parent.FirstChildElement()->Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<playlistelement number=\"2\" playtitle=\"Intro &amp; &lt;more&gt;\" playmode=\"oneshot\" "
              "keystonefile=\"No keystone change\" playontrack=\"1\" fadeintime=\"500\" fadeouttime=\"0\" "
              "preloadnumber=\"4\" crossfade=\"1\" cleartrack=\"0\" crossfade_manual=\"0\" />\n");
}

// Absent attributes load as empty text, not as the defaults "(no title yet)" and "No keystone
// change".
TEST_F(playlistelement_test, a_missing_title_and_keystone_file_load_empty) {
    TiXmlDocument document;
    document.Parse("<playlistelement preloadnumber=\"2\"/>");
    zvt_playlistelement& title = add_title(column(), 1);
    title.load_xml(document.RootElement(), 0);
    EXPECT_EQ(title.playtitle.get_text(), "");
    EXPECT_EQ(title.keystonefile.get_text(), "");
}

// Every control acts only on release, meaning its value going back to 0.
TEST_F(playlistelement_test, the_controls_remove_and_move_the_title_on_release) {
    zvt_playlistelement& first = add_title(column(), 1);
    zvt_playlistelement& second = add_title(column(), 2);
    // Releasing up on the first title or down on the last has nowhere to move and changes nothing.
    first.upbutton.set_value(0.0f);
    second.downbutton.set_value(0.0f);
    EXPECT_EQ(column().title_at(0).get(), &first);
    first.downbutton.set_value(1.0f);
    EXPECT_EQ(column().title_at(0).get(), &first) << "a press moves nothing";
    first.downbutton.set_value(0.0f);
    EXPECT_EQ(column().title_at(0).get(), &second);
    EXPECT_EQ(first.get_number(), 1);
    // The delete press keeps the title. The release removes it from the list and leaves it in the
    // removal queue, so the count drops from 2 to 1 with 1 pending.
    first.deletebutton.set_value(1.0f);
    EXPECT_EQ(column().count(), 2);
    first.deletebutton.set_value(0.0f);
    EXPECT_EQ(column().count(), 1);
    EXPECT_EQ(column().removal_count(), 1u);
}

// Setting a new place number discards the typed name, shows "(no title yet)" again and selects
// this title, index 1.
TEST_F(playlistelement_test, a_new_preload_number_renames_and_selects_the_title) {
    add_title(column(), 1);
    zvt_playlistelement& title = add_title(column(), 1);
    title.playtitle.set_text("typed");
    title.preloadnumber.set_int_value(5);
    EXPECT_EQ(title.playtitle.get_text(), "(no title yet)");
    EXPECT_EQ(column().get_current(), 1);
}

} // namespace
