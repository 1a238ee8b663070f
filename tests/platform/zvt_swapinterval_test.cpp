#include "zvt_gltestcontext.h"

#include "platform/zvt_swapinterval.h"

#include <GL/glxew.h>
#include <wx/glcanvas.h>

#include <sstream>
#include <string>

namespace {

bool screen_lists(const char* extension) {
    std::istringstream names(
        glXQueryExtensionsString(glXGetCurrentDisplay(), DefaultScreen(glXGetCurrentDisplay())));
    std::string name;
    while (names >> name)
        if (name == extension)
            return true;
    return false;
}

// Any X error would reach the toolkit's handler and end the run.
int x_errors = 0;
int count_x_error(Display*, XErrorEvent*) {
    ++x_errors;
    return 0;
}

} // namespace

using swapinterval_test = zvt_gltest;

// The Xvfb driver offers no swap control although the GLX client library
// does: setting the interval must then change nothing and raise no error.
// Where the screen has the extension, the interval is read back.
TEST_F(swapinterval_test, sets_the_interval_where_the_screen_supports_it_and_is_harmless_elsewhere) {
    auto previous_handler = XSetErrorHandler(count_x_error);
    x_errors = 0;
    for (int interval : {1, 0}) {
        zvt_swapinterval::set(interval);
        XSync(glXGetCurrentDisplay(), False);
        if (screen_lists("GLX_EXT_swap_control")) {
            unsigned value = 99;
            glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &value);
            EXPECT_EQ(value, unsigned(interval));
        }
    }
    XSetErrorHandler(previous_handler);
    EXPECT_EQ(x_errors, 0);

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(read_pixel(10, 10), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_TRUE(gl().canvas()->SwapBuffers());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
