#pragma once
// Program-wide values the frame loop publishes for the rest of the program,
// and the long-lived objects InitGL creates (filled once, in this order, and
// set back to null as each object goes at shut-down).
// Values read by worker threads are atomics; the rest belong to the GUI thread.

#include <atomic>

// The user interface is this many units wide at any canvas size.
constexpr float ui_width_units = 17.0f;

// The canvas clock in milliseconds, published by every paint that draws.
extern std::atomic<int> frame_time_ms;
extern double frame_time;
// Number of painted frames.
extern int frame_counter;
// The main canvas's size in pixels.
extern int canvas_width;
extern int canvas_height;

extern std::atomic<bool> starting_up;
extern std::atomic<bool> shutting_down;
// Set while an error line is being logged, on any thread: a paint then
// skips, so that none runs inside the toolkit's logging. Nothing else holds
// it, so no box or dialog stops the frame loop.
extern std::atomic<bool> error_report_active;

class zvt_heapmanager;
class zvt_config;
class zvt_eventdispatcher;
class zvt_widgetresolver;
class zvt_textcache;
class zvt_globalmediacache;
class zvt_audiomanager;
class zvt_effectmanager;
class zvt_widgetreg;
class zvt_trackmanager;
class zvt_layermanager;
class zvt_set;
class zvt_render;
class zvt_framepipeline;
class zvt_editor;
class zvt_linksunten;
class zvt_osc;
class zvt_skin;
class zvt_iodmx;
class zvt_iomidi;
class zvt_iokeyboard;
class zvt_programmablemap;

extern zvt_heapmanager* global_heapmanager;
extern zvt_config* global_config;
extern zvt_eventdispatcher* global_eventdispatcher;
extern zvt_widgetresolver* global_resolver;
extern zvt_textcache* global_textcache;
extern zvt_globalmediacache* global_mediacache;
extern zvt_audiomanager* global_audiomanager;
extern zvt_effectmanager* global_effectmanager;
extern zvt_widgetreg* global_widgetreg;
extern zvt_trackmanager* global_trackmanager;
extern zvt_layermanager* global_layermanager;
extern zvt_set* global_set;
extern zvt_render* global_render;
extern zvt_framepipeline* global_framepipeline;
extern zvt_editor* global_editor;
extern zvt_linksunten* global_linksunten;
extern zvt_osc* global_osc;
extern zvt_skin* global_skin;
extern zvt_iodmx* global_iodmx;
extern zvt_iomidi* global_iomidi;
extern zvt_iokeyboard* global_iokeyboard;
extern zvt_programmablemap* global_programmablemap;
