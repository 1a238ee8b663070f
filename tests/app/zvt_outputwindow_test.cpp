#include "zvt_rendertest.h"

#include "composition/zvt_editor.h"
#include "app/zvt_glcanvas.h"
#include "core/zvt_globals.h"
#include "core/zvt_outputgeometry.h"
#include "app/zvt_glslavecanvas.h"
#include "app/zvt_slaveframe.h"
#include "gl/glcontextfence.h"
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_outputcorrection.h"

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
        global_editor = editor.get();
        // Apart from every window of this and the other test programs, which
        // run at the same time on the same screen: its pixels are read off
        // the screen.
        frame = new zvtSlaveframe(nullptr, wxID_ANY, "output", wxPoint(1100, 600), wxSize(160, 120),
                                  wxDEFAULT_FRAME_STYLE);
        frame->SetClientSize(160, 120);
        frame->set_canvas(new zvtGLSlaveCanvas(frame, *gl().context(), zvtGLCanvas::pixel_format()));
        // Named as the program names its output window: the output is made
        // at the window's size, which keystone2's scene texture takes.
        zvt_outputgeometry::set_output_window(frame);
        frame->Show();
        ASSERT_TRUE(zvt_testenv::wait_until([&] {
            wxTheApp->Yield(true);
            frame->SetClientSize(160, 120);
            frame->get_canvas()->SetSize(0, 0, 160, 120);
            return frame->get_canvas()->IsShownOnScreen() &&
                   x_window_size(*frame->get_canvas()) == wxSize(160, 120);
        }));
        gl().make_current();
    }
    void TearDown() override {
        zvt_outputgeometry::set_output_window(nullptr);
        if (frame)
            frame->Destroy();
        wxTheApp->Yield(true);
        global_editor = nullptr;
        editor.reset();
        gl().make_current();
        zvt_rendertest::TearDown();
    }

    // The size of the canvas's own X window, which follows the toolkit's
    // layout some time later.
    static wxSize x_window_size(zvtGLSlaveCanvas& canvas) {
        Display* display = XOpenDisplay(nullptr);
        XWindowAttributes attributes{};
        const bool known = display && canvas.GetXWindow() &&
                           XGetWindowAttributes(display, Window(canvas.GetXWindow()), &attributes);
        if (display)
            XCloseDisplay(display);
        return known ? wxSize(attributes.width, attributes.height) : wxSize();
    }

    // The colour X shows at the fraction (u, v) of the output canvas, from
    // its top left.
    static bool screen_colour(wxWindow& window, float u, float v, int& r, int& g, int& b) {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        const wxPoint at = window.GetScreenPosition();
        const wxSize size = window.GetClientSize();
        XImage* image = XGetImage(display, DefaultRootWindow(display), at.x + int(u * float(size.x)),
                                  at.y + int(v * float(size.y)), 1, 1, AllPlanes, ZPixmap);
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
    ASSERT_TRUE(zvt_testenv::wait_until([&] {
        wxTheApp->Yield(true);
        return screen_colour(*frame->get_canvas(), 0.5f, 0.5f, r, g, b) && std::abs(g - 200) <= 3 &&
               std::abs(b - 100) <= 3;
    })) << r
        << " " << g << " " << b;
    EXPECT_LE(r, 3);
    ASSERT_TRUE(screen_colour(*frame->get_canvas(), 0.03f, 0.5f, r, g, b));
    EXPECT_NEAR(g, 200, 3) << "a render picture of the window's proportions fills it";
}

// With a render size other than the window's, the whole render picture is
// shown in its own proportions.
TEST_F(outputwindow_test, ASquareRenderPictureIsShownWholeBetweenBars) {
    store->set_int("/performance/", "outputres", 1);
    show_picture(2, 250, 0, 0, 0, 250, 0, 64, 64, 0.9f);
    paint();
    frame->get_canvas()->paint_output();
    int r = -1;
    int g = -1;
    int b = -1;
    // 512 x 512 in 160 x 120: the picture spans the middle 120 x 120. The
    // window reaches the screen in pieces on a loaded machine, so all three
    // places are waited for together.
    std::string seen;
    const bool shown = zvt_testenv::wait_until([&] {
        wxTheApp->Yield(true);
        seen.clear();
        bool all = true;
        for (const auto& [x, expected] :
             {std::pair{0.5f, "the middle"}, {0.05f, "the bar"}, {0.86f, "the right edge"}}) {
            const bool read = screen_colour(*frame->get_canvas(), x, 0.5f, r, g, b);
            seen += std::string(expected) + ": " + std::to_string(r) + " " + std::to_string(g) + " " +
                    std::to_string(b) + "; ";
            const bool right = x == 0.5f    ? std::abs(r - 250) <= 3
                               : x == 0.05f ? r == 0 && g == 0 && b == 0
                                            : r < 5 && std::abs(g - 250) <= 3;
            all = all && read && right;
        }
        return all;
    });
    EXPECT_TRUE(shown) << seen;
}

// While keystone2 is not in use the window shows the output through the
// output correction: its standard record shows the whole picture, and a
// soft edge darkens the middle.
TEST_F(outputwindow_test, WithoutKeystone2TheOutputGoesThroughTheCorrection) {
    store->set_int("/windows/keystone2/", "use_keystone2", 0);
    global_editor = nullptr;
    editor = std::make_unique<zvt_editor>();
    global_editor = editor.get();
    zvt_outputcorrection correction;
    show_colour(0, 0, 200, 0);
    paint();
    // What the window shows at x across its middle once green reaches the
    // value there; empty when it does.
    const auto missing = [&](float x, int green) {
        int r = -1;
        int g = -1;
        int b = -1;
        const bool shown = zvt_testenv::wait_until([&] {
            frame->get_canvas()->paint_output();
            wxTheApp->Yield(true);
            return screen_colour(*frame->get_canvas(), x, 0.5f, r, g, b) && std::abs(g - green) <= 3;
        });
        return shown ? std::string() : std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
    };
    EXPECT_EQ(missing(0.02f, 200), "");
    EXPECT_EQ(missing(0.5f, 200), "");
    correction.on_command({float(zvt_outputcorrection::more_soft_vertical), 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(missing(0.5f, 6), "") << "200 x (1 - 0.9688)";
    EXPECT_EQ(missing(0.2f, 200), "");
    gl().make_current();
}

// The warped output's soft edges take their ramp textures from the pool
// during the window's paint, and the pool takes the context guard: the guard
// must nest inside the paint's own, not leave the window without a context
// (the swap then failed with an X error that ended the program).
TEST_F(outputwindow_test, ATextureMadeWhileTheWindowPaintsLeavesItsBindingAlone) {
    zvt_keystone2 keystone2;
    keystone2.get_beamers().set_int_value(2);
    keystone2.get_softedge_check().set_value(1.0f);
    keystone2.on_command({float(zvt_keystone2::wizard_command), 0.0f, 0.0f, 1.0f});
    show_colour(0, 0, 200, 0);
    paint();
    // Guards bind the test's context as the program's bind the main canvas.
    glcontextfence::set_main_canvas(gl().canvas(), gl().context());
    // Away from the overlap in the middle, the picture shows through.
    int r = -1;
    int g = -1;
    int b = -1;
    const bool shown = zvt_testenv::wait_until([&] {
        frame->get_canvas()->paint_output();
        wxTheApp->Yield(true);
        return screen_colour(*frame->get_canvas(), 0.1f, 0.5f, r, g, b) && g > 100;
    });
    glcontextfence::set_main_canvas(nullptr, nullptr);
    EXPECT_TRUE(shown) << r << " " << g << " " << b;
    EXPECT_EQ(glcontextfence::nesting(), 0);
    gl().make_current();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
