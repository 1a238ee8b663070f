#include "platform/zvt_glxcontext.h"

#include <GL/glew.h>
#include <GL/glxew.h>

// GLEW maps this GLX 1.2 entry point to a pointer it loads only in glewInit,
// while a context may have to be released where GLEW could not load (or has
// not loaded yet): the library's own function is called.
#undef glXGetCurrentDisplay
extern "C" Display* glXGetCurrentDisplay();

const void* zvt_glxcontext::current() {
    return glXGetCurrentContext();
}

void zvt_glxcontext::release_current() {
    Display* display = glXGetCurrentDisplay();
    if (display)
        glXMakeCurrent(display, None, nullptr);
}

bool zvt_glxcontext::display_has_glx(void* x_display) {
    int error_base = 0;
    int event_base = 0;
    return x_display && glXQueryExtension(static_cast<Display*>(x_display), &error_base, &event_base);
}
