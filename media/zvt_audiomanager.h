#pragma once
// The audio manager: audio output of the media and the program's master
// clock. A service shared through Singleton: the canvas holds it from InitGL
// to ExitGL and acquires it once more around every clock sample.

#include <chrono>

class zvt_audiomanager {
public:
    // The clock starts at 0.
    zvt_audiomanager();
    zvt_audiomanager(const zvt_audiomanager&) = delete;
    zvt_audiomanager& operator=(const zvt_audiomanager&) = delete;

    // The master clock in milliseconds. Without an open output stream it is
    // the manager's own stopwatch. Never fails.
    double get_time_ms() const;

private:
    std::chrono::steady_clock::time_point start;
};
