// A keystone2 control point as its element and remote peers use it: its
// notifications, its remote position, its "Keystone2Pivot" element, and
// presses and drags through the canvas's mouse entry.
#include "../widgets/zvt_buttonfixture.h"

#include "mapping/zvt_keystone2pivot.h"

#include "zvt_oscmessage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>

namespace {

// The command id the pivot is given, by which changes() tells its notifications apart.
constexpr int point_id = 5;
// A remote address whose last part, xposition, picks the x position.
const char* const x_address = "/zvt/keystone/element/1/pivot/col/1/row/1/xposition";

class keystone2pivot_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        // After a fatal failure in the base setup the pivot is never made.
        if (HasFatalFailure())
            return;
        pivot = std::make_unique<zvt_keystone2pivot>();
        pivot->set_command_target(zvt_wptr<zvt_widget>(&target), point_id);
    }
    void TearDown() override {
        pivot.reset();
        zvt_buttongltest::TearDown();
    }

    int changes() const {
        int count = 0;
        for (const t_command& c : target.commands)
            count += c.kind == zvt_keystone2pivot::changed_kind && c.command_id == point_id ? 1 : 0;
        return count;
    }
    static std::string saved(const zvt_keystone2pivot& p) {
        TiXmlElement parent("parent");
        p.save_xml(&parent);
        TiXmlPrinter printer;
        parent.Accept(&printer);
        return printer.CStr();
    }
    static std::string without_ids(const std::string& text) {
        // Removes every id attribute of digits, so texts saved by different widgets compare.
        return std::regex_replace(text, std::regex(" id=\"[0-9]+\""), "");
    }
    static void load(zvt_keystone2pivot& p, const std::string& text) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        // An ASSERT in a void helper ends only the helper; the calling test goes on.
        ASSERT_NE(document.RootElement(), nullptr) << text;
        const TiXmlElement* root = document.RootElement();
        // Takes a bare Keystone2Pivot root, or the one inside a saved parent element.
        p.load_xml(root->ValueStr() == "Keystone2Pivot" ? root : root->FirstChildElement("Keystone2Pivot"),
                   1);
    }

    std::unique_ptr<zvt_keystone2pivot> pivot;
};

TEST_F(keystone2pivot_test, TexcoordAndColourChangesTellTheOwnerWithKind100) {
    EXPECT_EQ(pivot->get_type(), WT_KEYSTONE2PIVOT);
    EXPECT_EQ(pivot->get_colour(), (std::array<float, 4>{0, 0, 0, 1}));
    pivot->set_texcoord(0.25, 0.75);
    pivot->set_colour(1, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(pivot->get_texcoord(), (std::array<double, 2>{0.25, 0.75}));
    EXPECT_EQ(pivot->get_colour(), (std::array<float, 4>{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(changes(), 2);
    // Exactly two commands were sent in all, both notifications.
    EXPECT_EQ(target.commands.size(), 2u);

    // A pivot with no command target: notifying must do without an owner.
    zvt_keystone2pivot alone;
    alone.set_texcoord(0.5, 0.5);
    alone.notify_owner();
}

// The argument kinds a peer may send for "xposition": a position clamped to
// -0.5..1.5 without a notification, or the widget's own handling.
TEST_F(keystone2pivot_test, RemotePositionsTakeFloatDoubleAndIntegerClamped) {
    struct t_case {
        const char* what;
        zvt_oscmessage::t_arguments arguments;
        float want_x;
        bool handled;
    };
    const t_case cases[] = {
        {"float 2.0", [](auto& s) { s << 2.0f; }, 1.5f, true},
        {"double -3.0", [](auto& s) { s << -3.0; }, -0.5f, true},
        {"int 1", [](auto& s) { s << osc::int32(1); }, 1.0f, true},
        {"double 0.25", [](auto& s) { s << 0.25; }, 0.25f, true},
        {"float NaN", [](auto& s) { s << std::nanf(""); }, 0.3f, false},
        {"double NaN", [](auto& s) { s << std::nan(""); }, 0.3f, false},
        {"string", [](auto& s) { s << "1"; }, 0.3f, false},
        {"nothing", [](auto&) {}, 0.3f, true},
    };
    for (const t_case& c : cases) {
        pivot->transX = 0.3f;
        pivot->transY = 0.4f;
        target.commands.clear();
        const zvt_oscmessage message(x_address, c.arguments);
        EXPECT_EQ(pivot->receive_osc(message.received(), wxString()), c.handled) << c.what;
        EXPECT_FLOAT_EQ(pivot->transX, c.want_x) << c.what;
        EXPECT_FLOAT_EQ(pivot->transY, 0.4f) << c.what;
        // A remote move never notifies the owner, whatever its argument.
        EXPECT_EQ(changes(), 0) << c.what;
    }
    const zvt_oscmessage y("/a/yposition", [](auto& s) { s << 7.0f; });
    EXPECT_TRUE(pivot->receive_osc(y.received(), wxString()));
    // yposition clamps the same way: 7.0 becomes 1.5.
    EXPECT_FLOAT_EQ(pivot->transY, 1.5f);
    // Another name goes to the widget's handling: the value, not the position.
    const zvt_oscmessage other("/a/Xposition", [](auto& s) { s << 0.5f; });
    EXPECT_TRUE(pivot->receive_osc(other.received(), wxString()));
    EXPECT_FLOAT_EQ(pivot->get_value(), 0.5f);
    EXPECT_FLOAT_EQ(pivot->transX, 0.3f);
}

TEST_F(keystone2pivot_test, TheElementRoundTripsByteForByte) {
    pivot->set_texcoord(0.1, 0.9);
    pivot->set_colour(1, 0.5f, 0.25f, 0.5f);
    pivot->transX = -0.25f;
    pivot->transY = 0.125f;
    // Records state 1, which the save writes as the AnimateableState element.
    pivot->record_state(1);
    const std::string text = saved(*pivot);
    for (const char* part :
         {"<Keystone2Pivot u_coord=\"0.1\" v_coord=\"0.9\">",
          "<color r=\"1\" g=\"0.5\" b=\"0.25\" a=\"0.5\" />", "<Pivot scale=\"1\" transX=\"-0.25\"",
          "<Animateable>", "<AnimateableState transX=\"-0.25\" transY=\"0.125\">"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    EXPECT_LT(text.find("<color"), text.find("<Pivot"));
    EXPECT_LT(text.find("<Pivot"), text.find("<Animateable>"));

    zvt_keystone2pivot loaded;
    loaded.set_command_target(zvt_wptr<zvt_widget>(&target), point_id);
    target.commands.clear();
    load(loaded, text);
    // A load notifies the owner once, not once per value it sets.
    EXPECT_EQ(changes(), 1);
    // Each widget saves its own id.
    EXPECT_EQ(without_ids(saved(loaded)), without_ids(text));
}

TEST_F(keystone2pivot_test, MissingOrNonFiniteValuesStayAndTheOwnerIsStillTold) {
    pivot->set_texcoord(0.2, 0.3);
    pivot->set_colour(0.1f, 0.2f, 0.3f, 0.4f);
    pivot->transX = 0.6f;
    target.commands.clear();
    load(*pivot, "<Keystone2Pivot u_coord=\"0.5\"/>");
    // Only u_coord was given; v, colour and position keep what they were.
    EXPECT_EQ(pivot->get_texcoord(), (std::array<double, 2>{0.5, 0.3}));
    EXPECT_EQ(pivot->get_colour(), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_FLOAT_EQ(pivot->transX, 0.6f);
    EXPECT_EQ(changes(), 1);

    load(*pivot,
         "<Keystone2Pivot u_coord=\"nan\" v_coord=\"inf\"><color r=\"nan\" g=\"-inf\" b=\"0.9\" a=\"inf\"/>"
         "<Pivot transX=\"nan\" transY=\"inf\"/></Keystone2Pivot>");
    EXPECT_EQ(pivot->get_texcoord(), (std::array<double, 2>{0.5, 0.3}));
    // Only b is finite, so it alone is taken; NaN and infinities leave the rest.
    EXPECT_EQ(pivot->get_colour(), (std::array<float, 4>{0.1f, 0.2f, 0.9f, 0.4f}));
    EXPECT_FLOAT_EQ(pivot->transX, 0.6f);
    // transY was never set, so the infinite value leaves it at 0.
    EXPECT_FLOAT_EQ(pivot->transY, 0.0f);
}

// Drawn as the element draws its points; a press selects among keystone2
// points only, and the point under the mouse tells its owner of each drag.
TEST_F(keystone2pivot_test, APressSelectsAndADragMovesTheSelectionAndNotifies) {
    auto other = std::make_unique<zvt_keystone2pivot>();
    for (auto* p : {pivot.get(), other.get()}) {
        p->set_rect(-0.2f, -0.2f, 0.2f, 0.2f);
        // Both share a small rect and are registered as top-level widgets for the mouse entry.
        register_toplevel(*p);
    }
    // Three units apart, so a press on one does not land on the other.
    pivot->transX = 5;
    pivot->transY = 5;
    other->transX = 8;
    other->transY = 5;
    paint();
    press(*other);
    release(*other);
    EXPECT_TRUE(zvt_keystone2pivot::is_selected(other.get()));
    // Pressing a second point replaces the selection rather than adding to it.
    press(*pivot);
    EXPECT_TRUE(zvt_keystone2pivot::is_selected(pivot.get()));
    EXPECT_FALSE(zvt_keystone2pivot::is_selected(other.get()));
    target.commands.clear();
    const int x = client_x(*pivot, 0.5);
    const int y = client_y(*pivot, 0.5);
    // A 30-pixel drag to the right moves only the selected point, by units(30) within 0.05, and
    // notifies once.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x + 30, y);
    EXPECT_NEAR(pivot->transX, 5 + units(30), 0.05);
    EXPECT_FLOAT_EQ(other->transX, 8.0f);
    EXPECT_EQ(changes(), 1);
    release(*pivot);
    other.reset();
    // After the release and the other point's removal, the selection holds just the dragged point.
    EXPECT_EQ(zvt_keystone2pivot::get_selection(), std::vector<zvt_keystone2pivot*>{pivot.get()});
}

} // namespace
