/*
 * Moves a clip's playhead once per step call: the time since the clip's last advance, scaled by
 * its speed, becomes a fraction of the media, and the play mode decides where that lands between
 * the key points. take_mode_change keeps the previous step's mode and the speed and position saved
 * on entering stop, which the next change to another mode puts back. The Speed value a mode leaves
 * is remembered, so that a value set afterwards can be told apart from it.
 */
#include "clips/t_playstate.h"

#include "clips/zvt_clip.h"
#include "core/zvt_range.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Position 6 repeats "stop", so mode_index finds position 0 for that name and never returns 6.
const wxString play_mode_names[t_playstate::mode_count] = {"stop",   "loop",   "oneshot", "bounce",
                                                           "jitter", "random", "stop"};

// 0..1 from the C library's generator, as the jitter and random modes use it.
double random_fraction() {
    return double(std::rand()) / 2147483647.0;
}

} // namespace

t_playstate::t_playstate() = default;

const wxString& t_playstate::mode_name(int index) {
    // Out-of-range indices clamp, so -3 gives "stop" and 9 gives the last name.
    return play_mode_names[std::clamp(index, 0, mode_count - 1)];
}

int t_playstate::mode_index(const wxString& name) {
    for (int i = 0; i < mode_count; ++i)
        if (play_mode_names[i] == name)
            return i;
    return -1;
}

bool t_playstate::take_mode_change(int mode) {
    zvt_clip& c = *clip;
    // While the last mode is still the rest mode, the step only records the mode and the current
    // speed and position, and moves nothing.
    if (last_mode == mode_rest) {
        last_mode = mode;
        saved_speed = c.speed_slider.get_value();
        saved_position = c.position_slider.get_value();
        return false;
    }
    if (mode == last_mode)
        return false;
    // Entering stop saves speed and position, then sets the Speed slider to 0.5, which is zero
    // speed.
    if (mode == mode_stop) {
        saved_speed = c.speed_slider.get_value();
        saved_position = c.position_slider.get_value();
        c.speed_slider.set_value(0.5f);
        last_mode = mode_stop;
        return false;
    }
    // Any other change restores the speed saved at the last stop, and the true result makes step
    // put the playhead back at the saved position.
    c.speed_slider.set_value(CLAMP(saved_speed, 0.0f, 1.0f));
    last_mode = mode;
    return true;
}

void t_playstate::take_set_speed(float now) {
    set_speed = now;
    left_speed = std::numeric_limits<float>::quiet_NaN();
}

void t_playstate::step() {
    zvt_clip* c = clip.get();
    if (!c || !c->get_media())
        return;
    const unsigned frames = c->get_frame_total();
    const unsigned frame_ms = c->get_frame_ms();
    const double keyin = c->keyin_slider.get_value();
    const double keyout = c->keyout_slider.get_value();
    const int mode = mode_at(c->mode_slider.get_value());
    // Only bounce keeps a reversed direction from one step to the next.
    if (mode != mode_bounce)
        direction = 1.0f;
    const float speed = c->get_play_speed();
    // A media without frames has no last frame to stop before.
    const double frame_width = frames > 0 ? 1.0 / frames : 0.0;
    // With 100 frames and key-out 1.0, last is 0.99999, so the one-shot stops just short of
    // key-out.
    const double last = std::max(0.0, keyout - 0.001 * frame_width);
    const double at = CLAMP(double(c->position_slider.get_value()), keyin, keyout);
    const bool restore_position = take_mode_change(mode);

    const int elapsed = c->get_elapsed_ms();
    // Media without timing have nowhere to move. A still picture's playhead
    // runs through its one frame's time, which its playlist title and clock
    // count down.
    double delta = 0.0;
    if (frame_ms > 0 && frames > 0)
        delta = double(elapsed - c->last_advance_ms) * speed / frame_ms / frames;
    const double range = keyout - keyin;
    // Wraps the moved playhead onto the key range. With key points 0.2 and 0.8, at 0.7 and delta
    // 0.2, the sum is 1.3, fmod 0.6 leaves 0.1, and the result is 0.3. An empty range pins the
    // playhead at key-in.
    const double wrapped = range > 0.0 ? keyin + std::fmod(range - keyin + at + delta, range) : keyin;
    const double next = at + delta;

    double result = wrapped;
    // A value the play mode did not leave there was set meanwhile.
    set_speed = speed_as_set(c->speed_slider.get_value());
    switch (mode) {
    case mode_oneshot:
        // At zero speed the one-shot holds. Running past the end in its direction stops it there
        // by setting zero speed.
        if (c->speed_slider.get_value() == 0.5f)
            result = at;
        if (c->speed_slider.get_value() > 0.5f && next >= last) {
            c->speed_slider.set_value(0.5f);
            result = last;
        }
        if (c->speed_slider.get_value() < 0.5f && keyin >= next) {
            c->speed_slider.set_value(0.5f);
            result = keyin;
        }
        break;
    case mode_bounce:
        if (next > keyout || keyin > next) {
            result = next > keyout ? keyout : keyin;
            direction = -direction;
        }
        break;
    case mode_jitter:
        // Adds a random offset, scaled to ten frame widths, around the looped position.
        result = wrapped + (random_fraction() - 0.5) * 10.0 * frame_width;
        break;
    case mode_random:
        result = keyin + range * random_fraction();
        break;
    case mode_rest:
        result = 0.0;
        break;
    default:
        break;
    }
    // Recorded after the mode's own changes, so that the next step's speed_as_set recognises them.
    left_speed = c->speed_slider.get_value();
    // Snaps the slider to the exact value of its mode, the index divided by 6.
    c->mode_slider.set_value(float(CLAMP(mode * 0.16666666666666666, 0.0, 1.0)));
    if (speed == 0.0f)
        c->last_advance_ms = elapsed;
    // The saved position overrides whatever the mode computed.
    if (restore_position)
        result = saved_position;
    position = result;
    c->apply_speed_to_media();
}
