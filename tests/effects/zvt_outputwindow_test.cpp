/*
 * Checks that the output window really shows the composed picture, by reading the screen pixel at
 * the centre of its canvas on the X display. SetUp installs a fresh editor as global_editor, opens
 * a slave frame whose canvas shares the test's GL context, waits until X shows it, and makes the
 * test's context current again. TearDown undoes this in reverse order.
 */
#include "zvt_rendertest.h"

#include "composition/zvt_editor.h"
#include "core/zvt_glcanvas.h"
#include "core/zvt_globals.h"
#include "core/zvt_glslavecanvas.h"
#include "core/zvt_slaveframe.h"

#include <wx/app.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The program's output window on the test's context, drawing through the
// editor as the program's paint does.
class outputwindow_test : public zvt_rendertest {
protected:
    void SetUp() override {
        zvt_rendertest::SetUp();
        if (HasFatalFailure())
            return;
        editor = std::make_unique<zvt_editor>();
        // The frame's canvas paints through global_editor, so it must be set before the frame
        // exists.
        global_editor = editor.get();
        frame = new zvtSlaveframe(nullptr, wxID_ANY, "output", wxPoint(40, 40), wxSize(160, 120),
                                  wxFRAME_NO_TASKBAR);
        frame->SetClientSize(160, 120);
        frame->set_canvas(new zvtGLSlaveCanvas(frame, *gl().context(), zvtGLCanvas::pixel_format()));
        frame->Show();
        // Yielding lets X map the window; reading the screen before that would return other
        // pixels.
        ASSERT_TRUE(zvt_testenv::wait_until([&] {
            wxTheApp->Yield(true);
            return frame->get_canvas()->IsShownOnScreen();
        }));
        gl().make_current();
    }
    void TearDown() override {
        // Destroy is deferred, and the Yield lets it finish before the editor it paints through is
        // released.
        if (frame)
            frame->Destroy();
        wxTheApp->Yield(true);
        global_editor = nullptr;
        editor.reset();
        gl().make_current();
        zvt_rendertest::TearDown();
    }

    // The colour X shows in the middle of the output canvas.
    static bool screen_colour(wxWindow& window, int& r, int& g, int& b) {
        // A separate display connection reads one pixel of the root window at the canvas centre.
        // The channels are unpacked as 0xRRGGBB, a 24-bit TrueColor layout.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        const wxPoint at = window.GetScreenPosition();
        const wxSize size = window.GetClientSize();
        XImage* image = XGetImage(display, DefaultRootWindow(display), at.x + size.x / 2, at.y + size.y / 2,
                                  1, 1, AllPlanes, ZPixmap);
        if (image) {
            const unsigned long pixel = XGetPixel(image, 0, 0);
            r = int((pixel >> 16) & 0xff);
            g = int((pixel >> 8) & 0xff);
            b = int(pixel & 0xff);
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return image != nullptr;
    }

    std::unique_ptr<zvt_editor> editor;
    zvtSlaveframe* frame = nullptr;
};

TEST_F(outputwindow_test, TheOutputWindowShowsTheComposedPicture) {
    show_colour(0, 0, 200, 0);
    show_colour(2, 0, 0, 100);
    paint();
    frame->get_canvas()->paint_output();
    int r = -1;
    int g = -1;
    int b = -1;
    // Polled because the window may show the new frame only after a few event rounds; a tolerance
    // of 3 allows for colour rounding, and the last values read are printed on failure.
    ASSERT_TRUE(zvt_testenv::wait_until([&] {
        wxTheApp->Yield(true);
        return screen_colour(*frame->get_canvas(), r, g, b) && std::abs(g - 200) <= 3 &&
               std::abs(b - 100) <= 3;
    })) << r
        << " " << g << " " << b;
    EXPECT_LE(r, 3);
}

} // namespace
