/*
 * Lays out the stage fixture and gives the stage tests live clips and mouse events. SetUp places
 * the editor above a 0.5-high panel strip of the same 8.5 width. mouse fills an event for a 1700 x
 * 1000 canvas and sends it through the registry.
 */
#include "zvt_clipstagetest.h"

void zvt_clipstagetest::SetUp() {
    zvt_cliptest::SetUp();
    if (HasFatalFailure())
        return;
    editor->set_bbox(0.0f, 0.5f, 8.5f, 10.0f);
    panel->set_rect(0.0f, 0.0f, 8.5f, 0.5f);
}

// The editor keeps ownership; the reference holds while the editor does.
zvt_clip& zvt_clipstagetest::live_clip(zvt_cached_media* media) {
    return *editor->create_clip(media).get();
}

void zvt_clipstagetest::mouse(zvt_widget& widget, zvt_mousekind kind, int x, int y, zvt_widget* under) {
    t_mouseevent event;
    event.canvas_width = canvas_w;
    event.canvas_height = canvas_h;
    event.x = x;
    event.y = y;
    event.extents.x1 = 100.0f;
    event.extents.y1 = 100.0f;
    event.extents.x2 = 300.0f;
    event.extents.y2 = 300.0f;
    event.kind = kind;
    // Drag and move carry no button, every other kind the left one.
    event.button = kind == zvt_mousekind::drag || kind == zvt_mousekind::move ? zvt_mousebutton::none
                                                                              : zvt_mousebutton::left;
    // The drop target is set before dispatch so the handler sees it while handling this event.
    registry.get().set_drop_target(under ? zvt_wptr<zvt_widget>(under) : zvt_wptr<zvt_widget>());
    registry.get().dispatch_event(zvt_wptr<zvt_widget>(&widget), event);
}
