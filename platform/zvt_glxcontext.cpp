#include "platform/zvt_glxcontext.h"

#include <GL/glew.h>
#include <GL/glxew.h>

const void* zvt_glxcontext::current() {
    return glXGetCurrentContext();
}

void zvt_glxcontext::release_current() {
    Display* display = glXGetCurrentDisplay();
    if (display)
        glXMakeCurrent(display, None, nullptr);
}
