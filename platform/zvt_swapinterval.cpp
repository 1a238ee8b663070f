#include "platform/zvt_swapinterval.h"

#include <GL/glew.h>
#include <GL/glxew.h>

#include <sstream>
#include <string>

namespace {

// GLEW reports what the client library knows; whether the driver behind the
// current context's screen supports an extension only the screen's own list
// tells (under Xvfb the client offers swap control, the driver does not).
bool screen_supports(Display* display, const char* extension) {
    int screen = DefaultScreen(display);
    if (glXQueryContext)
        glXQueryContext(display, glXGetCurrentContext(), GLX_SCREEN, &screen);
    const char* list = glXQueryExtensionsString(display, screen);
    std::istringstream names(list ? list : "");
    std::string name;
    while (names >> name)
        if (name == extension)
            return true;
    return false;
}

} // namespace

void zvt_swapinterval::set(int interval) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return;
    if (glXSwapIntervalEXT && screen_supports(display, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(display, drawable, interval);
    else if (glXSwapIntervalMESA && screen_supports(display, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(static_cast<unsigned>(interval));
}
