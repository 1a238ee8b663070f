#pragma once
// Scheduling priority of the calling thread on the design's scale of 0
// (lowest) to 100 (highest), 50 being normal; background threads lower
// themselves so the frame loop keeps the processor.

class zvt_threadpriority {
public:
    // Sets the calling thread's nice value for the priority (10 gives 16,
    // 20 gives 12, 50 gives 0). False when the system refuses.
    static bool set_current(int priority);
    // The nice value for a priority.
    static int nice_for(int priority);
};
