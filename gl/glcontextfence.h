#pragma once
// Scope guard for OpenGL work on the GUI thread: makes the main canvas's
// context current when no context is, and leaves no context current when the
// outermost guard ends. It never brings back a context that was current
// before it; code that needs that keeps and restores it itself.

class wxGLCanvas;
class wxGLContext;

class glcontextfence {
public:
    glcontextfence();
    ~glcontextfence();
    glcontextfence(const glcontextfence&) = delete;
    glcontextfence& operator=(const glcontextfence&) = delete;

    // The main frame hands over its canvas and the canvas's context; null,
    // null while it holds none (before start-up and once the exit sequence
    // has cleared it), and guards are then inert.
    static void set_main_canvas(wxGLCanvas* canvas, wxGLContext* context);

    // How many guards that found a canvas are alive. Paint handlers warn when
    // a paint starts while this is not 0.
    static int nesting();

private:
    // Set when the constructor found a canvas and counted itself.
    bool counted = false;
};
