/*
 * Paints probe widgets through the registry's widget layer on the shared OpenGL test context and
 * checks what one frame leaves behind: each widget's depth offset, the pixels read back, and the
 * hit records that widgets_at lists topmost first. Each test places probes in canvas units,
 * registers them as top-level widgets and calls paint, which clears the buffers and hit records
 * before drawing. Further tests cover throwing widgets, the extents of widgets skipped in a frame,
 * and deletions queued before and during a paint.
 */
#include "zvt_widgetprobe.h"

#include "zvt_logcapture.h"

#include "widgets/zvt_widgetregistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using zvt_widgetdraw_test = zvt_widgetgltest;
using t_ids = std::deque<unsigned>;

unsigned id_of(const zvt_widget& w) {
    return unsigned(w.get_id());
}

TEST_F(zvt_widgetdraw_test, TopLevelWidgetsAreDrawnInOrderEachNearerThanTheOneBefore) {
    // Each later widget is drawn 0.2 nearer, starting at -49.8, so a, b and c record -49.8, -49.6
    // and -49.4.
    zvt_widgetprobe a, b, c;
    for (zvt_widget* w : {&a, &b, &c})
        register_toplevel(*w);
    paint();
    ASSERT_EQ(a.drawn_at_z.size(), 1u);
    EXPECT_NEAR(a.drawn_at_z[0], -49.8, 1e-4);
    EXPECT_NEAR(b.drawn_at_z[0], -49.6, 1e-4);
    EXPECT_NEAR(c.drawn_at_z[0], -49.4, 1e-4);
    // Element 14 is the modelview z translation, and 0 after the paint means the layer undid its
    // depth steps.
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    EXPECT_NEAR(after[14], 0.0, 1e-4);
}

TEST_F(zvt_widgetdraw_test, ThePanelSeparatorsAreDrawnFromTheEditorLayerManagerAndSetBoxes) {
    zvt_widgetprobe layers(WT_LAYERMANAGER), set(WT_SET), editor(WT_EDITOR);
    editor.place(2, 1, 9, 6);
    layers.place(1, 8, 9, 12);
    set.place(12, 2, 16, 14);
    // All three widgets are hidden, yet the separators are still expected, so they follow the
    // boxes' placement rather than the widgets' own drawing.
    for (zvt_widgetprobe* w : {&layers, &set, &editor}) {
        w->set_visible(false);
        register_toplevel(*w);
    }
    paint();
    // Lines land on the pixel row or column at or beside their unit position.
    auto lit = [](int x, int y, bool vertical) {
        // Checks the pixel on each side across the line as well, and counts grey 153 within 2 per
        // channel as lit.
        for (int d = -1; d <= 1; ++d) {
            zvt_rgba p = read_pixel(vertical ? x + d : x, vertical ? y : y + d);
            if (near_colour(p, 153, 153, 153))
                return true;
        }
        return false;
    };
    // px(5) = int(5 × 256 / 17) = 75 and px(1) = 15.
    EXPECT_TRUE(lit(px(5), px(1), false));  // editor bottom edge
    EXPECT_TRUE(lit(px(9), px(7), true));   // editor right edge, up to the layer manager's foot
    EXPECT_TRUE(lit(px(5), px(12), false)); // layer manager top edge
    EXPECT_TRUE(lit(px(12), px(10), true)); // set left edge
    // Unit 3 lies inside the editor's y range of 1 to 6, so no grey may cross its face.
    EXPECT_FALSE(lit(px(5), px(3), false)); // inside the editor: nothing
}

TEST_F(zvt_widgetdraw_test, ThrowingWidgetsDoNotStopTheOthersInTickAndDraw) {
    zvt_widgetprobe text_thrower, other_thrower, last;
    text_thrower.on_tick = [] { throw "broken tick"; };
    text_thrower.on_draw = [] {
        // Had this 1×1 scissor box outlived the throw, last's red face below would not be painted.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        throw "broken draw";
    };
    other_thrower.on_tick = [] { throw std::runtime_error("broken tick"); };
    other_thrower.on_draw = [] { throw std::runtime_error("broken draw"); };
    last.place(1, 1, 5, 5);
    last.colour[0] = 1.0f;
    last.colour[1] = last.colour[2] = 0.0f;
    for (zvt_widget* w : {&text_thrower, &other_thrower, &last})
        register_toplevel(*w);
    zvt_logcapture log(true);
    paint();
    // Only the tick's other exception is reported; the draw pass debug-logs.
    EXPECT_EQ(log.lines(), (std::vector<wxString>{"severe exception at zvt_widgetreg 372"}));
    EXPECT_EQ(text_thrower.ticks, 1);
    EXPECT_EQ(other_thrower.ticks, 1);
    EXPECT_EQ(last.ticks, 1);
    // The scissor box the first widget left behind went with its attributes.
    EXPECT_TRUE(near_colour(read_pixel(px(3), px(3)), 255, 0, 0));
    EXPECT_EQ(widgets_at(px(3), px(3)), (t_ids{id_of(last)}));
}

TEST_F(zvt_widgetdraw_test, TheWidgetDrawnLaterWinsWhereTwoOverlap) {
    zvt_widgetprobe a, b;
    a.place(1, 1, 9, 9);
    b.place(5, 5, 13, 13);
    // a is red and b is blue, so the colour of the overlap shows which of them was drawn last.
    a.colour[1] = a.colour[2] = 0.0f;
    b.colour[0] = b.colour[1] = 0.0f;
    register_toplevel(a);
    register_toplevel(b);
    paint();
    // b, drawn later, comes before a in the hit list where the two overlap.
    EXPECT_EQ(widgets_at(px(7), px(7)), (t_ids{id_of(b), id_of(a)}));
    EXPECT_EQ(widgets_at(px(2), px(2)), (t_ids{id_of(a)}));
    EXPECT_EQ(widgets_at(px(15), px(15)), t_ids{});
    EXPECT_TRUE(near_colour(read_pixel(px(7), px(7)), 0, 0, 255));

    // Registering a again moves it to the end, so it is now drawn last and listed first.
    register_toplevel(a);
    paint();
    EXPECT_EQ(widgets_at(px(7), px(7)), (t_ids{id_of(a), id_of(b)}));
    // Box edges belong to the box.
    t_widget_extents e;
    a.get_window_extents(e);
    EXPECT_EQ(widgets_at(int(e.x2), int(e.y2)).size(), 2u);
}

TEST_F(zvt_widgetdraw_test, HitRecordsAreClippedToTheScissorBox) {
    zvt_widgetprobe owner, outside, partly;
    owner.place(0, 0, 4, 4);
    outside.place(10, 10, 12, 12);
    partly.place(1, 1, 4, 4);
    // The scissor box covers window pixels 0 to 40. outside spans about 150 to 180 and partly
    // about 15 to 60, so only partly is cut, to 15 to 40.
    owner.on_draw = [&] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 40, 40);
        outside.draw();
        partly.draw();
        glDisable(GL_SCISSOR_TEST);
    };
    register_toplevel(owner);
    paint();
    // Clipped away entirely, outside gets no hit at its own place, though its record still answers
    // at the window origin.
    EXPECT_EQ(widgets_at(px(11), px(11)), t_ids{});
    t_ids at_origin = widgets_at(0, 0);
    EXPECT_NE(std::find(at_origin.begin(), at_origin.end(), id_of(outside)), at_origin.end());
    EXPECT_EQ(widgets_at(30, 30), (t_ids{id_of(partly), id_of(owner)}));
    EXPECT_EQ(widgets_at(50, 50), (t_ids{id_of(owner)}));
    // The widget keeps its unclipped window extents.
    t_widget_extents e;
    outside.get_window_extents(e);
    EXPECT_NEAR(e.x1, 10 * zvt_test_pixels_per_unit, 0.01);
    EXPECT_NEAR(e.y2, 12 * zvt_test_pixels_per_unit, 0.01);
}

TEST_F(zvt_widgetdraw_test, RoutesAndHighlightingTintTheFaceAndInvisibleWidgetsLeaveNoTrace) {
    zvt_widgetprobe routed, highlighted, hidden;
    routed.place(1, 1, 3, 3);
    routed.add_route(zvt_wptr<zvt_route>(), true);
    highlighted.place(4, 1, 6, 3);
    highlighted.set_highlighted(true);
    hidden.place(7, 1, 9, 3);
    hidden.set_visible(false);
    for (zvt_widget* w : {&routed, &highlighted, &hidden})
        register_toplevel(*w);
    paint();
    // Routed faces are tinted toward red and highlighted ones toward blue, while the hidden widget
    // leaves the black background and no hit record.
    EXPECT_TRUE(near_colour(read_pixel(px(2), px(2)), 255, 127, 127));
    EXPECT_TRUE(near_colour(read_pixel(px(5), px(2)), 127, 127, 255));
    EXPECT_TRUE(near_colour(read_pixel(px(8), px(2)), 0, 0, 0));
    EXPECT_EQ(widgets_at(px(8), px(2)), t_ids{});
}

TEST_F(zvt_widgetdraw_test, AWidgetNotDrawnInAFrameKeepsNoWindowExtents) {
    zvt_widgetprobe w;
    w.place(1, 1, 3, 3);
    register_toplevel(w);
    paint();
    t_widget_extents e;
    w.get_window_extents(e);
    EXPECT_GT(e.x2, 0.0f);
    // Once hidden, the widget is skipped in the next paint, and its window extents read as zero
    // rather than keeping last frame's values.
    w.set_visible(false);
    paint();
    w.get_window_extents(e);
    EXPECT_EQ(e.x1, 0.0f);
    EXPECT_EQ(e.x2, 0.0f);
    EXPECT_EQ(e.y2, 0.0f);
}

// Queues a second widget for deletion when it dies, as a route does.
struct zvt_chained : zvt_widgetprobe {
    zvt_widget* next = nullptr;
    std::vector<int>* deleted = nullptr;
    // Records the id and then queues next, so a deletion is queued while queued deletions are
    // being carried out.
    ~zvt_chained() override {
        deleted->push_back(get_id());
        if (next)
            global_widgetreg->queue_deletion(zvt_wptr<zvt_widget>(next));
    }
};

TEST_F(zvt_widgetdraw_test, QueuedWidgetsAreDeletedBeforeTheTickIncludingThoseQueuedThen) {
    std::vector<int> deleted;
    // second is made first and gets id 0, while first gets 1. Deleting first queues second, and
    // both go within this one paint, giving {1, 0}.
    auto* second = new zvt_chained;
    second->deleted = &deleted;
    auto* first = new zvt_chained;
    first->deleted = &deleted;
    first->next = second;
    zvt_wptr<zvt_widget> watch(second);
    registry.get().queue_deletion(zvt_wptr<zvt_widget>(first));
    paint();
    EXPECT_EQ(deleted, (std::vector<int>{1, 0}));
    EXPECT_EQ(watch.get(), nullptr);
}

} // namespace
