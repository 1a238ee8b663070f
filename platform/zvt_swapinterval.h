#pragma once
// The swap interval of the current OpenGL context's drawable, through
// whichever GLX swap-control extension the driver offers.

class zvt_swapinterval {
public:
    // 0 swaps at once, 1 waits for one vertical retrace. Needs a current
    // context and an initialised GLEW; without a swap-control extension
    // nothing happens, since vertical sync is only a preference.
    static void set(int interval);
};
