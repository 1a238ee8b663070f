#pragma once
// The calling thread's current OpenGL context, as GLX sees it. The program
// runs wxGLCanvas on X11, so every context it makes is a GLX context.

class zvt_glxcontext {
public:
    // An identity of the current context (only good for comparing), or null
    // when no context is current.
    static const void* current();

    static bool has_current() { return current() != nullptr; }

    // Leaves no context current on this thread; nothing to do when none is.
    static void release_current();

    // Whether the X display (an Xlib Display) offers GLX at all; false for
    // none.
    static bool display_has_glx(void* x_display);
};
