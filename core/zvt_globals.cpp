#include "core/zvt_globals.h"

std::atomic<int> frame_time_ms{0};
double frame_time = 0.0;
int frame_counter = 0;
int canvas_width = 0;
int canvas_height = 0;

bool starting_up = false;
std::atomic<bool> shutting_down{false};
bool error_report_active = false;
