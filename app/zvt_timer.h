#pragma once
// The frame timer of the main canvas. Every tick reads the frame rate again,
// restarts itself with the matching interval, samples the canvas clock and
// asks for a repaint.

#include <wx/timer.h>

class zvt_timer : public wxTimer {
public:
    zvt_timer() = default;

    void Notify() override;

    // int(1000 / framerate) in single precision, the frame rate held within
    // 1..1000, so a broken setting neither divides by zero nor stops the loop.
    static int interval_for(int framerate);

    int get_interval() const { return interval; }

private:
    int interval = 0;
};
