/*
 * Defines the program-wide frame values, the start and stop flags and the pointers to the
 * long-lived objects; each begins at zero, false or null until the frame loop or InitGL sets it.
 */
#include "core/zvt_globals.h"

std::atomic<int> frame_time_ms{0};
double frame_time = 0.0;
int frame_counter = 0;
int canvas_width = 0;
int canvas_height = 0;

std::atomic<bool> starting_up{false};
std::atomic<bool> shutting_down{false};
std::atomic<bool> error_report_active{false};

// Each pointer stays null until its object is created and is null again once it goes, so code that
// runs during start-up or shut-down can meet null here.
zvt_heapmanager* global_heapmanager = nullptr;
zvt_config* global_config = nullptr;
zvt_eventdispatcher* global_eventdispatcher = nullptr;
zvt_widgetresolver* global_resolver = nullptr;
zvt_textcache* global_textcache = nullptr;
zvt_globalmediacache* global_mediacache = nullptr;
zvt_audiomanager* global_audiomanager = nullptr;
zvt_effectmanager* global_effectmanager = nullptr;
zvt_widgetreg* global_widgetreg = nullptr;
zvt_trackmanager* global_trackmanager = nullptr;
zvt_layermanager* global_layermanager = nullptr;
zvt_set* global_set = nullptr;
zvt_render* global_render = nullptr;
zvt_framepipeline* global_framepipeline = nullptr;
zvt_editor* global_editor = nullptr;
zvt_linksunten* global_linksunten = nullptr;
zvt_osc* global_osc = nullptr;
zvt_skin* global_skin = nullptr;
zvt_iodmx* global_iodmx = nullptr;
zvt_iomidi* global_iomidi = nullptr;
zvt_iokeyboard* global_iokeyboard = nullptr;
zvt_programmablemap* global_programmablemap = nullptr;
