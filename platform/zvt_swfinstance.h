#pragma once
// A running copy of a SWF movie: its current frame on the movie's own
// timeline, a loop flag, the viewport it draws into and the last mouse state
// the program reported. Displaying fills the viewport with the background
// colour in effect at the current frame. GUI thread; display needs a
// current OpenGL context.

#include <memory>

class zvt_swfmovie;

class zvt_swfinstance {
public:
    explicit zvt_swfinstance(std::shared_ptr<const zvt_swfmovie> movie);

    // Clamped to the movie's frames.
    void goto_frame(int frame);
    // Moves on by the frames the time covers at the movie's rate; running
    // past the last frame wraps and sets the loop flag. Time the rate does
    // not turn into a whole frame is kept for the next call; negative time
    // and a rate of 0 move nothing.
    void advance(float seconds);
    bool has_looped() const { return looped; }
    // Back to frame 0 with no time kept and the loop flag cleared.
    void restart();
    void set_viewport(int x0, int y0, int width, int height);
    // Into the current framebuffer; leaves the OpenGL state as it found it.
    void display() const;
    // Pixels from the top left; buttons 1 pressed, 0 not.
    void notify_mouse(int x, int y, int buttons);

    int get_current_frame() const { return current_frame; }
    int get_mouse_x() const { return mouse_x; }
    int get_mouse_y() const { return mouse_y; }
    int get_mouse_buttons() const { return mouse_buttons; }

private:
    std::shared_ptr<const zvt_swfmovie> movie;
    int current_frame = 0;
    double kept_seconds = 0.0;
    bool looped = false;
    int viewport[4] = {0, 0, 0, 0};
    int mouse_x = 0;
    int mouse_y = 0;
    int mouse_buttons = 0;
};
