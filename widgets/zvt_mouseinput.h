#pragma once
// Mouse input of the widget toolkit. Widgets are drawn under arbitrary
// modelview transforms, so nothing computes where they are: every widget
// records, while it is drawn, where its box landed in window pixels, and the
// mouse is matched against those records. Also the per-paint widget layer
// with its overlay and the timed return of enlarged widgets.
// GUI thread only.

#include "core/zvt_wptr.h"
#include "widgets/t_mouseevent.h"
#include "widgets/t_widget_extents_in_inwcoord.h"

#include <deque>
#include <functional>

class wxWindow;
class zvt_widget;

// The canvas's single mouse entry: one of the kinds a widget can be aimed
// with (move to double click), client pixels with y downward.
void dispatch_mouse(zvt_mousebutton button, zvt_mousekind kind, int x, int y);

// Ends the press under way with no release to come (a modal dialog took
// the mouse in the middle of it): the widget held lets go, nothing is
// dropped anywhere and no drag pointer follows the mouse; the next press
// starts afresh.
void abandon_press();

// Ids of the widgets recorded at the window pixel, nearest first.
std::deque<unsigned> widgets_at(int x, int y);

// Every paint starts afresh; a removed widget must never be hit.
void clear_hit_extents();

// Captures viewport and projection for the recording draws of this pass.
void read_viewport();

// Once per paint: the timed return of enlarged widgets, the registry's tick
// and draw pass, then the drag overlay.
void draw_widget_layer();

// Runs the task once at the end of the next widget layer, when everything
// that paint draws is in the back buffer and not yet shown: the one moment
// the picture on screen can be read back reliably (X11 keeps no dependable
// front buffer). Dropped when the widget died first.
void after_widget_layer(const zvt_wptr<zvt_widget>& widget, std::function<void()> task);

void pixels_to_units(double x, double y, double& ux, double& uy);

bool compare_depth(const t_widget_extents_in_inwcoord& first, const t_widget_extents_in_inwcoord& second);

// True while the draw pass of a frame that started without hit records runs.
bool is_recording();
// Projects a point through the modelview and the captured projection and
// viewport into window pixels.
void project_to_window(const double modelview[16], double x, double y, double z, double& wx, double& wy,
                       double& wz);
void add_hit_record(const t_widget_extents_in_inwcoord& record);

// Enters the widget, with the current canvas clock, into the widgets that
// return to their own box 4000 ms later once the mouse has left them.
void mark_enlarged(const zvt_wptr<zvt_widget>& widget);

// The window the system's mouse position is read against (the main canvas);
// without one the mouse counts as outside every widget.
void set_mouse_window(wxWindow* window);
// The system's mouse position in the window's client pixels, y upward from
// the bottom of the canvas; false without a window.
bool mouse_in_window(int& x, int& y);
