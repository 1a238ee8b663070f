// The output correction edited on the editor's Keystone page as the canvas
// drives it: the page drawn by the registry's draw pass, rubber bands made
// by real mouse events through the canvas's mouse entry, and keys handed to
// the editor as the canvas hands them on.
#include "mapping/zvt_outputcorrection.h"

#include "composition/zvt_editor.h"
#include "platform/zvt_keycode.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_mouseinput.h"

#include "zvt_gltestcontext.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>

#include <wx/event.h>

#include <algorithm>

namespace {

// Output size in pixels; the arrow-key nudges are measured in steps of 1/800 across and 1/600 up.
constexpr int output_width = 800;
constexpr int output_height = 600;

class correctionedit_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // These store values are written before start().
        services.store->set_int("/windows/keystone2/", "use_keystone2", 0);
        services.store->set_int("/windows/out/", "sizeX", output_width);
        services.store->set_int("/windows/out/", "sizeY", output_height);
        services.start();
        correction = std::make_unique<zvt_outputcorrection>();
        set_canvas_size_globals();
        // The editor box is 8.5 wide and 17 high in canvas units, the left half of the 0 to 17
        // projection that paint() sets.
        editor().set_bbox(0.0f, 0.0f, 8.5f, 17.0f);
        services.registry->get().add_toplevel(zvt_wptr<zvt_widget>(&editor()));
        // Showing the Keystone page paints once, so the handles have hit extents before any band.
        show_tab(zvt_editor::keystone_tab);
        // A Shift key-down then a release leaves the last key-down without Alt, so bands replace
        // the picks until a test presses with Alt.
        zvt_keystate::key_pressed(key(CLASSIC_KEY_SHIFT, false, false));
        zvt_keystate::key_released();
    }
    void TearDown() override {
        // Hit extents and the drag selection are static, so they are cleared here; the correction
        // is dropped before the services stop.
        clear_hit_extents();
        zvt_pivot::set_drag_selection({});
        correction.reset();
        services.stop();
    }

    zvt_editor& editor() { return *services.live_editor; }
    const zvt_outputcorrection::t_correction& current() const { return correction->get_current(); }

    void show_tab(zvt_editor::tabtype kind) {
        const auto& tabs = editor().get_tabs();
        // The index of the tab of that kind; a kind not among the tabs would give tabs.size().
        editor().switch_to_tab(int(std::find(tabs.begin(), tabs.end(), kind) - tabs.begin()));
        paint();
    }

    static void paint() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Extents are cleared before the draw, so only this frame's handles can be hit.
        clear_hit_extents();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw_widget_layer();
        // Any GL error raised by the widget draw fails the test.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static wxKeyEvent key(int code, bool shift, bool alt) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.m_altDown = alt;
        return event;
    }

    static t_widget_extents extents(const zvt_widget& w) {
        t_widget_extents e;
        w.get_window_extents(e);
        return e;
    }

    // A rubber band dragged over the editor from one window pixel (origin
    // bottom left) to another, released there.
    void band(float x1, float y1, float x2, float y2) {
        // Window y counts up from the bottom and client y down from the top: y 40 becomes
        // canvas_height - 40.
        const auto client = [](float y) { return canvas_height - int(y); };
        dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, int(x1), client(y1));
        dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, int(x2), client(y2));
        dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, int(x2), client(y2));
        // A paint after the release, so the picks' look and extents are current for the next band.
        paint();
    }

    // A band from the page's lower left (over no widget) to just past the
    // pivot's handle, or to the middle of it across and past it upward.
    void band_to(const zvt_pivot& pivot, bool whole) {
        const t_widget_extents e = extents(pivot);
        // min and max allow for extents in either order; whole ends one pixel past the handle's
        // right edge, otherwise the band ends at its centre and half the handle stays outside.
        const float x = whole ? std::max(e.x1, e.x2) + 1.0f : (e.x1 + e.x2) / 2.0f;
        const float y = std::max(e.y1, e.y2) + 1.0f;
        band(3.0f, 40.0f, x, y);
    }

    bool picked(const zvt_pivot& pivot) const {
        // A pick must be in both the correction's set and the pivot's static drag selection;
        // const_cast is needed only to look the pivot up in a set of non-const pointers.
        return correction->get_picked().count(const_cast<zvt_pivot*>(&pivot)) > 0 &&
               zvt_pivot::is_in_drag_selection(&pivot);
    }

    zvt_testservices services{"correctionedit", zvt_testservices::widget_registry | zvt_testservices::editor};
    std::unique_ptr<zvt_outputcorrection> correction;
};

TEST_F(correctionedit_test, ARubberBandPicksTheWholeHandlesInsideIt) {
    // In the standard 2 x 2 window, indices 0, 1 and 2 are bottom left, bottom right and top left.
    const zvt_pivot& bottom_left = *current().winpivots[0][0];
    const zvt_pivot& bottom_right = *current().winpivots[0][1];
    const zvt_pivot& top_left = *current().winpivots[0][2];
    band_to(bottom_right, false);
    EXPECT_TRUE(picked(bottom_left));
    EXPECT_FALSE(picked(bottom_right)) << "half a handle is not enough";
    band_to(bottom_right, true);
    EXPECT_TRUE(picked(bottom_left));
    EXPECT_TRUE(picked(bottom_right));
    EXPECT_FALSE(picked(top_left));
    EXPECT_EQ(correction->get_picked().size(), 2u);
}

TEST_F(correctionedit_test, APivotOfAHiddenWindowOrSoftEdgeIsNeverPicked) {
    // A soft edge is added through on_command with the button's id and value 1, then painted so
    // its handles get extents.
    correction->on_command({float(zvt_outputcorrection::more_soft_vertical), 1.0f, 0.0f, 0.0f});
    paint();
    const zvt_pivot& soft = *current().softpivots[0][0];
    const zvt_pivot& window = *current().winpivots[0][1];
    current().winhide[0]->set_value(1.0f);
    current().softverthide[0]->set_value(1.0f);
    // With both hidden, a band over most of the left half must pick nothing.
    band(3.0f, 3.0f, float(canvas_width / 2 - 2), float(canvas_height - 30));
    EXPECT_TRUE(correction->get_picked().empty());
    // Only the soft edge is shown again; the window stays hidden.
    current().softverthide[0]->set_value(0.0f);
    paint();
    band_to(soft, true);
    EXPECT_TRUE(picked(soft));
    EXPECT_FALSE(picked(window));
}

TEST_F(correctionedit_test, AltInTheLastKeyDownAddsToThePicks) {
    const zvt_pivot& left = *current().winpivots[0][0];
    const zvt_pivot& right = *current().winpivots[0][1];
    const t_widget_extents r = extents(right);
    // The band reaches 2 pixels past the right handle's extents on every side.
    const auto around_right = [&] {
        band(std::min(r.x1, r.x2) - 2.0f, std::min(r.y1, r.y2) - 2.0f, std::max(r.x1, r.x2) + 2.0f,
             std::max(r.y1, r.y2) + 2.0f);
    };
    band_to(left, true);
    around_right();
    EXPECT_FALSE(picked(left)) << "without Alt a band replaces the picks";
    EXPECT_TRUE(picked(right));
    band_to(left, true);
    // The key-down records Alt, and the release does not clear it.
    zvt_keystate::key_pressed(key('A', false, true));
    zvt_keystate::key_released();
    around_right();
    EXPECT_TRUE(picked(left)) << "the key is up again, but the last key-down carried Alt";
    EXPECT_TRUE(picked(right));
}

TEST_F(correctionedit_test, ArrowKeysNudgeThePicksByOutputPixels) {
    const zvt_pivot& left = *current().winpivots[0][0];
    const zvt_pivot& right = *current().winpivots[0][1];
    editor().on_key_down(key(CLASSIC_KEY_RIGHT, false, false));
    EXPECT_FLOAT_EQ(left.transX, 0.0f) << "nothing picked, nothing moves";
    band_to(left, true);
    editor().on_key_down(key(CLASSIC_KEY_RIGHT, false, false));
    // One step is 1/800 of the output width.
    EXPECT_FLOAT_EQ(left.transX, 1.0f / output_width);
    EXPECT_FLOAT_EQ(right.transX, 1.0f) << "only the picks move";
    editor().on_key_down(key(CLASSIC_KEY_RIGHT, true, false));
    // With Shift a step is five pixels: 1 + 5 = 6.
    EXPECT_FLOAT_EQ(left.transX, 6.0f / output_width);
    editor().on_key_down(key(CLASSIC_KEY_UP, true, false));
    EXPECT_FLOAT_EQ(left.transY, 5.0f / output_height);
    editor().on_key_down(key(CLASSIC_KEY_DOWN, false, false));
    editor().on_key_down(key(CLASSIC_KEY_LEFT, false, false));
    // Down and Left each step one pixel back: y goes from 5 to 4 and x from 6 to 5.
    EXPECT_FLOAT_EQ(left.transY, 4.0f / output_height);
    EXPECT_FLOAT_EQ(left.transX, 5.0f / output_width);
    editor().on_key_down(key('X', false, false));
    // A key that is no arrow moves nothing.
    EXPECT_FLOAT_EQ(left.transX, 5.0f / output_width);
    show_tab(zvt_editor::live_editor_tab);
    editor().on_key_down(key(CLASSIC_KEY_RIGHT, false, false));
    // On another page the arrows do not reach the correction.
    EXPECT_FLOAT_EQ(left.transX, 5.0f / output_width) << "another page keeps the keys";
}

} // namespace
