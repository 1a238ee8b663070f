#include "platform/zvt_swfinstance.h"

#include "platform/zvt_swfmovie.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

zvt_swfinstance::zvt_swfinstance(std::shared_ptr<const zvt_swfmovie> movie) : movie(std::move(movie)) {}

void zvt_swfinstance::goto_frame(int frame) {
    current_frame = std::clamp(frame, 0, std::max(movie->get_info().frame_count - 1, 0));
}

// Whole frames are counted by division, not stepped one by one: the first
// advance of a movie covers the whole canvas clock, which may be days. Times
// arrive as milliseconds turned into float seconds, so a step a rounding
// error short of a whole frame still counts as one.
void zvt_swfinstance::advance(float seconds) {
    const double rate = movie->get_info().frames_per_second;
    const int frames = movie->get_info().frame_count;
    if (!(seconds > 0.0f) || !(rate > 0.0) || frames <= 0)
        return;
    kept_seconds += seconds;
    const double rounding = 1e-6;
    const double whole = std::floor(kept_seconds * rate + rounding);
    kept_seconds -= whole / rate;
    const double next = current_frame + whole;
    if (next >= frames)
        looped = true;
    current_frame = static_cast<int>(std::fmod(next, static_cast<double>(frames)));
}

void zvt_swfinstance::restart() {
    current_frame = 0;
    kept_seconds = 0.0;
    looped = false;
}

void zvt_swfinstance::set_viewport(int x0, int y0, int width, int height) {
    viewport[0] = x0;
    viewport[1] = y0;
    viewport[2] = width;
    viewport[3] = height;
}

void zvt_swfinstance::display() const {
    const uint32_t colour = movie->background_at(current_frame);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(((colour >> 16) & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, (colour & 0xff) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

void zvt_swfinstance::notify_mouse(int x, int y, int buttons) {
    mouse_x = x;
    mouse_y = y;
    mouse_buttons = buttons;
}
