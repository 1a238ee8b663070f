#pragma once
// The play-mode logic of a clip: once per painted frame it moves the
// clip's playhead by the time passed at the clip's speed, between its key
// points, in its play mode, and remembers what it needs across frames (the
// mode of the last step, the speed and position kept while "stop" holds).
// GUI thread.

#include "core/zvt_wptr.h"

#include <wx/string.h>

#include <cmath>
#include <limits>

class zvt_clip;

class t_playstate {
public:
    enum t_mode { mode_stop = 0, mode_loop, mode_oneshot, mode_bounce, mode_jitter, mode_random, mode_rest };

    t_playstate();

    // Nothing happens while the clip has no media.
    void step();

    // "stop", "loop", "oneshot", "bounce", "jitter", "random", "stop": the
    // names of the Mode slider's seven positions.
    static const wxString& mode_name(int index);
    // The first position whose name equals the text exactly; -1 for none.
    static int mode_index(const wxString& name);
    static constexpr int mode_count = 7;
    // The position a Mode slider's value plays: the nearest, onto which each
    // step snaps the slider.
    static int mode_at(double value) { return int(std::round(value * 6.0)); }

    // The way the playhead runs against the Speed slider: -1 once a bounce
    // turned at an end, until it turns again; 1 in every other mode. The
    // turn is play, not a setting: the slider keeps the operator's speed.
    float play_direction() const { return direction; }

    // The Speed value as it was set (by the operator, a document, a mode
    // change), not as a play mode stopped it at an end: now is the slider's
    // value, which a stop left there unless it was set since.
    float speed_as_set(float now) const { return same_speed(now, left_speed) ? set_speed : now; }
    // The operator moved the Speed slider: whatever it shows is set.
    void take_set_speed(float now);
    // The slider computes its value in single precision, where a compiler
    // may fuse the steps at one call and not at another: values an ulp apart
    // are one setting. False for NaN.
    static bool same_speed(float a, float b) { return std::fabs(a - b) < 1e-6f; }

    zvt_wptr<zvt_clip> clip;
    double position = 0.0;
    int last_mode = mode_rest;
    float saved_speed = 0.6f;
    float saved_position = 0.0f;

private:
    // Applies a mode change; true when the saved position overrides the step.
    bool take_mode_change(int mode);

    float direction = 1.0f;
    float set_speed = 0.6f;
    // What the play mode left on the Speed slider at the last step; never
    // equal to a value before the first step.
    float left_speed = std::numeric_limits<float>::quiet_NaN();
};
