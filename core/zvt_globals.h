#pragma once
// Program-wide values the frame loop publishes for the rest of the program.
// Values read by worker threads are atomics; the rest belong to the GUI thread.

#include <atomic>

// The canvas clock in milliseconds, published by every paint that draws.
extern std::atomic<int> frame_time_ms;
extern double frame_time;
// Number of painted frames.
extern int frame_counter;
// The main canvas's size in pixels.
extern int canvas_width;
extern int canvas_height;

extern bool starting_up;
extern std::atomic<bool> shutting_down;
extern bool error_report_active;
