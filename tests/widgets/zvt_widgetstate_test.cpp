/*
 * Tests how a widget's box state is written to and read back from XML elements named InnerWidget,
 * using probe widgets in a fresh registry per test. A saved element carries the six-digit id the
 * registry gave the widget, plus only those box corners that differ from the default box 0, 0, 1,
 * 1. Loading reads each attribute that is present, parses and lies within the coordinate limit,
 * and records the caller's context. The widget then stays findable by its saved id and that
 * context while it lives.
 */
#include "widgets/zvt_widgetstate.h"

#include "zvt_registryscope.h"
#include "zvt_widgetprobe.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Widgets that take the ids below the one a test needs.
std::vector<std::unique_ptr<zvt_widgetprobe>> take_ids(int count) {
    // The caller must keep the vector alive so the ids stay taken: take_ids(7) in a fresh registry
    // holds ids 0 to 6, and the next probe saves as 000007.
    std::vector<std::unique_ptr<zvt_widgetprobe>> fillers;
    for (int i = 0; i < count; ++i)
        fillers.push_back(std::make_unique<zvt_widgetprobe>());
    return fillers;
}

void load_text(zvt_widget& w, const char* text, int context) {
    TiXmlDocument doc;
    doc.Parse(text);
    // ASSERT in a void helper returns only from the helper, so a document that fails to parse
    // skips load_xml and the test goes on to fail on its box checks.
    ASSERT_NE(doc.RootElement(), nullptr) << text;
    w.load_xml(doc.RootElement(), context);
}

// One saved case: its name becomes the test name, shape is applied to a fresh probe, and expected
// is the exact printed element without its final newline.
struct t_saved_case {
    const char* name;
    std::function<void(zvt_widgetprobe&)> shape;
    const char* expected;
};

// Gives gtest the case name to print, so failure output shows it instead of the raw bytes of the
// struct with its std::function.
void PrintTo(const t_saved_case& c, std::ostream* os) {
    *os << c.name;
}

class zvt_widgetstate_saved : public testing::TestWithParam<t_saved_case> {};

TEST_P(zvt_widgetstate_saved, writes_the_id_and_the_boxes_that_differ_from_their_defaults) {
    zvt_registryscope registry;
    const auto fillers = take_ids(7);
    zvt_widgetprobe w;
    GetParam().shape(w);
    TiXmlDocument doc;
    w.save_xml(&doc);
    // The printed document ends in a newline, so one is appended to the expected text.
    EXPECT_EQ(zvt_printed(doc), std::string(GetParam().expected) + "\n");
}

// The name is not saved. set_rect moves both boxes, so each changed corner is written twice. In
// moved, y2 stays 1 and is omitted. In the defaults case, -0, 0.9999999 and 1.0000001 are dropped
// as the defaults 0 and 1, while 1e-7 is kept. Values print with six significant digits, so 1/3
// becomes 0.333333 and 1e6 becomes 1e+06.
INSTANTIATE_TEST_SUITE_P(
    boxes, zvt_widgetstate_saved,
    testing::Values(
        t_saved_case{"new", [](zvt_widgetprobe&) {}, R"(<InnerWidget id="000007" />)"},
        t_saved_case{"named", [](zvt_widgetprobe& w) { w.set_name("Speed"); },
                     R"(<InnerWidget id="000007" />)"},
        t_saved_case{
            "moved", [](zvt_widgetprobe& w) { w.set_rect(2, 3.5f, 4, 1); },
            R"(<InnerWidget id="000007" bboxx1="2" bboxx2="4" bboxy1="3.5" activebboxx1="2" activebboxx2="4" activebboxy1="3.5" />)"},
        t_saved_case{"active_box_of_its_own", [](zvt_widgetprobe& w) { w.set_active_box(0, -1, 1, 2.25f); },
                     R"(<InnerWidget id="000007" activebboxy1="-1" activebboxy2="2.25" />)"},
        t_saved_case{
            "six_significant_digits", [](zvt_widgetprobe& w) { w.set_rect(1.0f / 3, 0, 1e6f, 1); },
            R"(<InnerWidget id="000007" bboxx1="0.333333" bboxx2="1e+06" activebboxx1="0.333333" activebboxx2="1e+06" />)"},
        t_saved_case{"written_as_the_defaults",
                     [](zvt_widgetprobe& w) { w.set_rect(-0.0f, 1e-7f, 0.9999999f, 1.0000001f); },
                     R"(<InnerWidget id="000007" bboxy1="1e-07" activebboxy1="1e-07" />)"},
        t_saved_case{"not_a_number", [](zvt_widgetprobe& w) { w.set_y2(std::nanf("")); },
                     R"(<InnerWidget id="000007" bboxy2="nan" activebboxy2="nan" />)"}),
    [](const testing::TestParamInfo<t_saved_case>& info) { return std::string(info.param.name); });

TEST(zvt_widgetstate, appends_the_element_after_the_parents_children) {
    zvt_registryscope registry;
    zvt_widgetprobe w;
    TiXmlElement set("Set");
    set.LinkEndChild(new TiXmlElement("Patch"));
    w.save_xml(&set);
    // The new element follows the existing Patch child, and the first widget in the fresh registry
    // gets id 000000.
    EXPECT_EQ(zvt_printed(set), "<Set>\n    <Patch />\n    <InnerWidget id=\"000000\" />\n</Set>\n");
}

TEST(zvt_widgetstate, loading_sets_only_the_attributes_present) {
    zvt_registryscope registry;
    zvt_widgetprobe w;
    w.set_rect(1, 2, 3, 4);
    w.set_active_box(5, 6, 7, 8);

    // An element without box attributes leaves both boxes as they were but still takes the new
    // context.
    load_text(w, R"(<InnerWidget id="000003" />)", 100);
    zvt_expect_box(w.get_bbox(), 1, 2, 3, 4);
    zvt_expect_box(w.get_active_bbox(), 5, 6, 7, 8);
    EXPECT_EQ(w.get_load_context(), 100);

    // The unparsable bboxy1 is ignored, and activebboxy2 changes only the active box, unlike
    // set_rect, which writes both.
    load_text(w, R"(<InnerWidget id="000003" bboxx2="9.5" bboxy1="junk" activebboxy2="-2" />)", 200);
    zvt_expect_box(w.get_bbox(), 1, 2, 9.5f, 4);
    zvt_expect_box(w.get_active_bbox(), 5, 6, 7, -2);
    EXPECT_EQ(w.get_load_context(), 200);

    // A subclass's element without an "InnerWidget" hands over nothing.
    w.load_xml(nullptr, 300);
    EXPECT_EQ(w.get_load_context(), 200);
    zvt_expect_box(w.get_bbox(), 1, 2, 9.5f, 4);
}

// Numbers the drawing cannot take, as a peer's blob or a damaged document
// gives them: each is refused as junk is, so the box keeps what it had and
// stays finite and within the limit; a number within the limit is read.
TEST(zvt_widgetstate, loading_refuses_a_box_value_past_the_coordinate_limit) {
    zvt_registryscope registry;
    // Each case gives the attribute, its text and the corner value expected afterwards. Refused
    // values leave the corner set just before (1, 2, 3, 4 or 5, 6, 7, 8). The limit is inclusive:
    // 1e6, -1e6 and 999999 are read, while -1000001 and 1e7 are not.
    const struct {
        const char* attribute;
        const char* value;
        float read;
    } cases[] = {
        {"bboxx2", "inf", 3},        {"bboxx2", "nan", 3},       {"bboxx2", "1e308", 3},
        {"bboxx2", "2147483648", 3}, {"bboxy2", "inf", 4},       {"bboxy2", "-inf", 4},
        {"bboxx1", "-1000001", 1},   {"bboxy1", "1e7", 2},       {"bboxx2", "1e+06", 1e6f},
        {"bboxx1", "-1e6", -1e6f},   {"bboxx2", "4.5", 4.5f},    {"bboxy2", "-0", 0},
        {"activebboxx2", "inf", 7},  {"activebboxy1", "nan", 6}, {"activebboxy2", "999999", 999999},
    };
    for (const auto& c : cases) {
        zvt_widgetprobe w;
        w.set_rect(1, 2, 3, 4);
        w.set_active_box(5, 6, 7, 8);
        const std::string text =
            std::string("<InnerWidget id=\"000001\" ") + c.attribute + "=\"" + c.value + "\" />";
        load_text(w, text.c_str(), 100);
        // Attribute names that begin with "active" address the active box.
        const bool active = std::string(c.attribute).rfind("active", 0) == 0;
        const t_widget_extents& box = active ? w.get_active_bbox() : w.get_bbox();
        // Skipping "activebbox" (10 characters) or "bbox" (4) leaves the corner name, such as
        // "x2".
        const std::string corner = std::string(c.attribute).substr(active ? 10 : 4);
        const float read = corner == "x1"   ? box.x1
                           : corner == "y1" ? box.y1
                           : corner == "x2" ? box.x2
                                            : box.y2;
        EXPECT_EQ(read, c.read) << text;
        // Every corner of both boxes is checked, not only the loaded one.
        for (const t_widget_extents* b : {&w.get_bbox(), &w.get_active_bbox()})
            for (const float v : {b->x1, b->y1, b->x2, b->y2}) {
                EXPECT_TRUE(std::isfinite(v)) << text;
                EXPECT_LE(std::fabs(v), zvt_widgetstate::coordinate_limit) << text;
            }
    }
}

// Two widgets saved in one run with the ids 12 and 40, read back from the
// file into new widgets of another run.
class zvt_widgetstate_document : public testing::Test {
protected:
    void SetUp() override {
        path = zvt_testenv::make_temp_dir("widgetstate") + "/set.xml";
        // Ids 0 to 40 are taken; only id 12 gets a moved box, and id 40 keeps the defaults. The
        // fillers die when SetUp returns, so loading targets new widgets.
        auto fillers = take_ids(41);
        fillers[12]->set_rect(0.5f, 1, 2, 3);
        TiXmlDocument doc;
        auto* root = new TiXmlElement("Set");
        doc.LinkEndChild(root);
        // Saved in this order, so the first InnerWidget in the file is id 12 and the next is id
        // 40.
        fillers[12]->save_xml(root);
        fillers[40]->save_xml(root);
        ASSERT_TRUE(doc.SaveFile(path));
    }

    // Loads the two elements into a and b as one document loader does, in
    // one frame's context.
    void load(zvt_widget& a, zvt_widget& b, int context) {
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(path));
        const TiXmlElement* first = doc.RootElement()->FirstChildElement("InnerWidget");
        ASSERT_NE(first, nullptr);
        a.load_xml(first, context);
        // The second element is the sibling after the first, so a gets id 12's box and b gets id
        // 40's.
        b.load_xml(first->NextSiblingElement("InnerWidget"), context);
    }

    zvt_registryscope registry;
    std::string path;
};

TEST_F(zvt_widgetstate_document, saved_ids_find_the_widgets_loaded_in_the_same_context) {
    zvt_widgetprobe a, b;
    load(a, b, 5000);
    zvt_expect_box(a.get_bbox(), 0.5f, 1, 2, 3);
    // Id 40's element has no box attributes, so b keeps the default box.
    zvt_expect_box(b.get_bbox(), 0, 0, 1, 1);
    EXPECT_EQ(registry.get().find_loaded(12, 5000).get(), &a);
    EXPECT_EQ(registry.get().find_loaded(40, 5000).get(), &b);
    // The same saved id in another context finds nothing.
    EXPECT_EQ(registry.get().find_loaded(12, 4999).get(), nullptr);
}

TEST_F(zvt_widgetstate_document, documents_of_other_frames_keep_their_ids_apart) {
    zvt_widgetprobe a, b, a_again, b_again;
    load(a, b, 5000);
    load(a_again, b_again, 6000);
    // Saved id and context add up to the same sum as (12, 5000).
    zvt_widgetprobe other;
    load_text(other, R"(<InnerWidget id="000013" />)", 4999);

    // Each pair finds its own widget, including (13, 4999) with the same sum as (12, 5000), so the
    // lookup keys on both values, not on their sum.
    EXPECT_EQ(registry.get().find_loaded(12, 5000).get(), &a);
    EXPECT_EQ(registry.get().find_loaded(12, 6000).get(), &a_again);
    EXPECT_EQ(registry.get().find_loaded(40, 6000).get(), &b_again);
    EXPECT_EQ(registry.get().find_loaded(13, 4999).get(), &other);
}

TEST_F(zvt_widgetstate_document, a_dead_widget_is_not_found_by_its_saved_id) {
    zvt_widgetprobe b;
    auto a = std::make_unique<zvt_widgetprobe>();
    load(*a, b, 5000);
    a.reset();
    // Destroying the widget removes it from lookup, while b is still found.
    EXPECT_EQ(registry.get().find_loaded(12, 5000).get(), nullptr);
    EXPECT_EQ(registry.get().find_loaded(40, 5000).get(), &b);
}

} // namespace
