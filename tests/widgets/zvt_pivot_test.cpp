/*
 * Tests for draggable pivot handles: dragging under a scale, ignoring events near the canvas edge,
 * moving a shared drag selection with clamped members, undo and redo, the Pivot XML element, the
 * resize handle's reports and the red tint of a selected pivot. The fixture's placed() builds a
 * pivot at a position and scale, points its commands at the fixture's target under pivot_id and
 * registers it as a top-level, so the following paint() gives it a box before any mouse event is
 * sent. drag() presses at a widget's centre and then sends drag events at pixel offsets from that
 * point. The drag selection is read and set through static calls on zvt_pivot, so it spans every
 * pivot in a test rather than belonging to one.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_panelresizerpivot.h"
#include "widgets/zvt_pivot.h"
#include "widgets/zvt_selectablepivot.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

// zvt_selectablepivot takes this type as its own parameter, so select, set_selection and
// get_selection are called through zvt_testpoint and work with zvt_testpoint pointers;
// get_selection returns std::vector<zvt_testpoint*>.
struct zvt_testpoint : zvt_selectablepivot<zvt_testpoint> {};

// Passed to set_command_target as the command id; the undo test expects it as the first number of
// the command the target receives.
constexpr int pivot_id = 3;

class zvt_pivot_test : public zvt_buttongltest {
protected:
    // The scale is set before registration, so the painted handle and its hit area already use it.
    // The caller owns the returned pivot and it is destroyed at the end of the test.
    template <class T = zvt_pivot> std::unique_ptr<T> placed(float x, float y, float scale = 1.0f) {
        auto pivot = std::make_unique<T>();
        pivot->transX = x;
        pivot->transY = y;
        pivot->scale = scale;
        pivot->set_command_target(zvt_wptr<zvt_widget>(&target), pivot_id);
        register_toplevel(*pivot);
        return pivot;
    }

    // A press at the handle's centre and drags to these pixel offsets from it.
    void drag(const zvt_widget& w, std::initializer_list<std::pair<int, int>> offsets) {
        // A fraction of 0.5 of the widget's box gives its centre, so the press lands on the handle
        // whatever its size.
        const int x = client_x(w, 0.5);
        const int y = client_y(w, 0.5);
        dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, y);
        // Screen y grows downward, so y - dy makes a positive dy an upward move; in the first test
        // dy = -15 lowers transY by units(15).
        for (const auto& [dx, dy] : offsets)
            dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x + dx, y - dy);
    }
};

TEST_F(zvt_pivot_test, ADragMovesByTheMouseDistanceOverTheScale) {
    // The same fixture serves both scales. Worked example: at scale 2 a 30-pixel drag moves transX
    // by units(30) / 2, half of what scale 1 gives.
    for (float scale : {1.0f, 2.0f}) {
        auto pivot = placed(5, 5, scale);
        paint();
        drag(*pivot, {{30, -15}});
        EXPECT_NEAR(pivot->transX, 5 + units(30) / scale, 0.01) << scale;
        EXPECT_NEAR(pivot->transY, 5 - units(15) / scale, 0.01) << scale;
        // Releasing ends this drag so that the next iteration's press starts a new one.
        release(*pivot);
    }
}

TEST_F(zvt_pivot_test, EventsNearTheCanvasEdgeAreIgnoredWithoutLosingTheDelta) {
    // transX 1 places the handle near the left edge of the canvas, where the drag events below
    // arrive.
    auto pivot = placed(1, 5);
    paint();
    const int x = client_x(*pivot, 0.5);
    const int y = client_y(*pivot, 0.5);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, y);
    // A drag at client x 9 is dropped and transX stays at 1.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, 9, y);
    EXPECT_FLOAT_EQ(pivot->transX, 1.0f);
    // At client x 10 the event is used, and the move is measured from the press point x rather
    // than from the ignored event, so the motion of that event is not lost.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, 10, y);
    EXPECT_NEAR(pivot->transX, 1 + units(10 - x), 0.01);
}

TEST_F(zvt_pivot_test, TheSelectionMovesTogetherAndClampedMembersStopAtTheUnitSquare) {
    auto a = placed<zvt_testpoint>(5, 5);
    // b starts 0.1 from the right edge of the unit square, so a 30-pixel drag would carry it
    // beyond 1.
    auto b = placed<zvt_testpoint>(0.9f, 0.5f);
    b->clamp = true;
    zvt_testpoint::set_selection({a.get(), b.get()});
    // Setting the zvt_testpoint selection also puts its members in the drag selection that
    // zvt_pivot reports.
    EXPECT_TRUE(zvt_pivot::is_in_drag_selection(a.get()));
    paint();
    drag(*a, {{30, 0}});
    EXPECT_NEAR(a->transX, 5 + units(30), 0.01);
    // The unclamped a moves by the full units(30) while b stops at 1.0 and its y stays 0.5.
    EXPECT_FLOAT_EQ(b->transX, 1.0f);
    EXPECT_FLOAT_EQ(b->transY, 0.5f);
    // Dragging back to 1 pixel left of the press point leaves b at 0.9 - units(1): b's position
    // comes from its start plus the whole delta and is clamped afterwards, not built up from the
    // clamped 1.0.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, client_x(*a, 0.5) - 1, client_y(*a, 0.5));
    EXPECT_NEAR(b->transX, 0.9f - units(1), 0.02);
}

TEST_F(zvt_pivot_test, APressOutsideTheSelectionReplacesIt) {
    auto a = placed(5, 5);
    auto b = placed(8, 5);
    paint();
    // A press with no movement is enough to make a the drag selection.
    drag(*a, {});
    release(*a);
    // b is outside that selection, so pressing it replaces the selection with b and a stays at 5.
    drag(*b, {{15, 0}});
    EXPECT_FALSE(zvt_pivot::is_in_drag_selection(a.get()));
    EXPECT_FLOAT_EQ(a->transX, 5.0f);
    EXPECT_NEAR(b->transX, 8 + units(15), 0.01);
}

TEST_F(zvt_pivot_test, AMoveAlonePivotDragsOnlyItself) {
    auto a = placed(5, 5);
    // Built with true and with no command target, unlike the pivots made by placed().
    auto alone = std::make_unique<zvt_pivot>(true);
    alone->transX = 8;
    alone->transY = 5;
    register_toplevel(*alone);
    paint();
    drag(*a, {});
    release(*a);
    // Pressing this pivot leaves the earlier selection alone: a stays selected and unmoved while
    // only this pivot follows the mouse.
    drag(*alone, {{15, 0}});
    EXPECT_TRUE(zvt_pivot::is_in_drag_selection(a.get()));
    EXPECT_FALSE(zvt_pivot::is_in_drag_selection(alone.get()));
    EXPECT_FLOAT_EQ(a->transX, 5.0f);
    EXPECT_NEAR(alone->transX, 8 + units(15), 0.01);
}

TEST_F(zvt_pivot_test, SelectingReplacesTheSelectionAndDestroyedObjectsLeaveIt) {
    auto a = std::make_unique<zvt_testpoint>();
    auto b = std::make_unique<zvt_testpoint>();
    // Each select call replaces the selection instead of adding to it.
    zvt_testpoint::select(a.get());
    zvt_testpoint::select(b.get());
    EXPECT_FALSE(zvt_testpoint::is_selected(a.get()));
    EXPECT_TRUE(zvt_testpoint::is_selected(b.get()));
    // The selectable selection and the drag selection agree after select.
    EXPECT_TRUE(zvt_pivot::is_in_drag_selection(b.get()));
    EXPECT_FALSE(zvt_pivot::is_in_drag_selection(a.get()));
    zvt_testpoint::set_selection({a.get(), b.get()});
    // Destroying b removes it from the selection, so only a is left without a deselect call.
    b.reset();
    EXPECT_EQ(zvt_testpoint::get_selection(), std::vector<zvt_testpoint*>{a.get()});
    zvt_testpoint::clear_selection();
    EXPECT_TRUE(zvt_testpoint::get_selection().empty());
}

TEST_F(zvt_pivot_test, UndoReturnsToThePositionBeforeTheFirstDragAndTellsTheTarget) {
    auto pivot = placed(5, 5);
    paint();
    // Two store_initial_state calls around a move to 6: undo still returns to 5, the position at
    // the first call.
    pivot->store_initial_state();
    pivot->transX = 6;
    pivot->store_state();
    pivot->store_initial_state();
    // Clearing the recorded commands means only the command the undo sends is compared.
    target.commands.clear();
    pivot->undo_step();
    EXPECT_FLOAT_EQ(pivot->transX, 5.0f);
    // The undo tells the target through a single command with pivot_id first.
    EXPECT_EQ(commands_of(target), (zvt_commands{{pivot_id, 0, 0, 1}}));
    pivot->redo_step();
    EXPECT_FLOAT_EQ(pivot->transX, 6.0f);
}

TEST_F(zvt_pivot_test, ThePivotElementRoundTripsAndAbsentAttributesKeepTheirFields) {
    zvt_pivot saved;
    saved.scale = 0.5f;
    saved.transX = 0.25f;
    // A large transY shows the attribute is written in the %g style, which prints 1e6 as "1e+06".
    saved.transY = 1e6f;
    saved.transZ = -2;
    saved.set_value(0.75f);
    TiXmlElement root("Root");
    saved.save_xml(&root);
    const TiXmlElement* element = root.FirstChildElement("Pivot");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("transY"), "1e+06");
    // The value is saved in a nested Button element; 0.75 comes back through the load below.
    ASSERT_NE(element->FirstChildElement("Button"), nullptr);

    zvt_pivot loaded;
    loaded.load_xml(element, 0);
    EXPECT_FLOAT_EQ(loaded.scale, 0.5f);
    EXPECT_FLOAT_EQ(loaded.transX, 0.25f);
    EXPECT_FLOAT_EQ(loaded.transY, 1e6f);
    EXPECT_FLOAT_EQ(loaded.transZ, -2.0f);
    EXPECT_FLOAT_EQ(loaded.get_value(), 0.75f);

    // An element with only transX changes only transX; transZ keeps the -2 loaded before.
    TiXmlElement partial("Pivot");
    partial.SetAttribute("transX", "0.5");
    loaded.load_xml(&partial, 0);
    EXPECT_FLOAT_EQ(loaded.transX, 0.5f);
    EXPECT_FLOAT_EQ(loaded.transZ, -2.0f);
}

TEST_F(zvt_pivot_test, TheResizeHandleReportsTheMovedPositionAfterADrag) {
    auto handle = placed<zvt_panelresizerpivot>(5, 5);
    paint();
    std::vector<float> seen;
    // The hook runs as each command arrives, so it records transX at the moment a drag command is
    // sent.
    target.on_command_hook = [&] {
        if (target.commands.back().mouse_kind() == zvt_mousekind::drag)
            seen.push_back(handle->transX);
    };
    drag(*handle, {{15, 0}});
    // One drag event gives two commands of the drag kind: the first while transX is still 5, the
    // last after the move.
    EXPECT_EQ(seen, (std::vector<float>{5.0f, handle->transX}));
    EXPECT_NE(handle->transX, 5.0f);
}

TEST_F(zvt_pivot_test, ASelectedPivotIsDrawnTintedRed) {
    auto pivot = placed(5, 5);
    zvt_pivot::set_drag_selection({pivot.get()});
    // The current GL colour is set to half blue before painting; the pixel below shows blue from
    // it and red from the selection tint.
    glColor3f(0, 0, 0.5f);
    paint();
    // GL rows count from the bottom, so the client y is flipped against the canvas height.
    const zvt_rgba p = read_pixel(client_x(*pivot, 0.5), canvas_height - client_y(*pivot, 0.5));
    EXPECT_GT(p.r, 250);
    EXPECT_NEAR(p.b, 128, 2);
}

} // namespace
