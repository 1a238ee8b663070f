// The keystone2 output drawn straight into the window against the full path
// (the scene texture, then the scene over the window), both read back from
// a real window of the program's canvas format: a window's pixels may take
// their texture coordinates otherwise than a framebuffer's, which is what
// could part the two.

#include "mapping/zvt_keystone2.h"

#include "app/zvt_glcanvas.h"
#include "core/zvt_outputgeometry.h"

#include "zvt_keystone2output.h"
#include "zvt_keystone2test.h"

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the whole output-sized window as tightly packed RGBA bytes, bottom row first as
// glReadPixels returns it; for 320 x 240 that is 307200 bytes.
std::vector<unsigned char> window_pixels() {
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    // Each factor is widened to size_t before multiplying, so the byte count is computed in size_t
    // rather than int.
    std::vector<unsigned char> bytes(std::size_t(window.width) * std::size_t(window.height) * 4);
    // Packing of 1 keeps rows unpadded, so the read fills exactly the width * height * 4 bytes
    // sized above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window.width, window.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// The picture's texel (x, y) of 320 x 240.
using t_texel_at = std::function<zvt_rgba(int x, int y)>;

// How the direct pass draws.
enum class t_path { lone_surface, scene_over_clear_colour };

// One comparison: the picture, the filter used for both minification and magnification, a layout
// applied to a fresh keystone2, and which way the direct pass is expected to draw.
struct t_case {
    std::string name;
    t_texel_at picture;
    GLint filter;
    std::function<void(zvt_keystone2&)> layout;
    t_path path;
};

// A fixed byte per texel and salt: x, y and salt are multiplied by large odd constants and XORed,
// the high bits are folded down and multiplied again, and the top byte is kept. Unsigned
// arithmetic wraps, so each step is defined. Different salts give each channel its own pattern.
unsigned char hashed(int x, int y, int salt) {
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return (unsigned char)(h >> 24);
}

// Even ramps: x 0..319 maps to red 0..255, so x = 160 gives 160 * 255 / 319 = 127. Blue follows x
// + y, whose largest value is 319 + 239 = 558, giving 255 at the far corner.
zvt_rgba smooth(int x, int y) {
    return {(unsigned char)(x * 255 / 319), (unsigned char)(y * 255 / 239),
            (unsigned char)((x + y) * 255 / 558), 255};
}
zvt_rgba detailed(int x, int y) {
    return {hashed(x, y, 1), hashed(x, y, 2), hashed(x, y, 3), 255};
}
// As a track faded down leaves the output.
zvt_rgba faded(int x, int y) {
    // The colours of the smooth picture, with the same alpha of 170 in every texel.
    zvt_rgba texel = smooth(x, y);
    texel.a = 170;
    return texel;
}
// Alpha is hashed too, with its own salt, so it changes from texel to texel.
zvt_rgba detailed_translucent(int x, int y) {
    return {hashed(x, y, 1), hashed(x, y, 2), hashed(x, y, 3), hashed(x, y, 4)};
}

// Leaves the layout the keystone2 starts with.
void keep(zvt_keystone2&) {}
// Every corner pulled in by its own amount.
void keystoned(zvt_keystone2& keystone2) {
    // Takes the first element, so a fresh keystone2 must have at least one. Each corner gets a
    // different offset, so the surface has no symmetry.
    zvt_keystone2element& element = *keystone2.get_elements()[0];
    element.get_pivot(0).transX += 0.07f;
    element.get_pivot(1).transY -= 0.05f;
    element.get_pivot(2).transX -= 0.11f;
    element.get_pivot(3).transY -= 0.03f;
}
// Scales every point, with y scaled by factor * 0.93. For 2.3, x grows by 2.3 and y by 2.139. For
// 0.37, y shrinks to 0.3441 of its value.
void scaled(zvt_keystone2& keystone2, float factor) {
    zvt_keystone2element& element = *keystone2.get_elements()[0];
    for (std::size_t k = 0; k < element.get_pivot_count(); ++k) {
        element.get_pivot(k).transX *= factor;
        element.get_pivot(k).transY *= factor * 0.93f;
    }
}
// Keystones the surface first, then colours two corners with alphas 0.7 and 0.4, so colour and
// alpha vary over the surface.
void tinted(zvt_keystone2& keystone2) {
    keystoned(keystone2);
    keystone2.get_elements()[0]->get_pivot(3).set_colour(1.0f, 0.8f, 0.6f, 0.7f);
    keystone2.get_elements()[0]->get_pivot(0).set_colour(0.9f, 1.0f, 1.0f, 0.4f);
}
// Two corners swapped: the surface crosses over itself.
void folded(zvt_keystone2& keystone2) {
    zvt_keystone2element& element = *keystone2.get_elements()[0];
    // Swapping the heights of points 0 and 1 twists that side of the surface across itself.
    std::swap(element.get_pivot(0).transY, element.get_pivot(1).transY);
}
// Sets the projector count and the soft-edge check before run_panorama_wizard is called.
void beamers(zvt_keystone2& keystone2) {
    keystone2.get_beamers().set_int_value(4);
    keystone2.get_softedge_check().set_value(1.0f);
    keystone2.run_panorama_wizard();
}
// Adds a "Softedge" element on top of the keystoned picture.
void soft_edge_over_picture(zvt_keystone2& keystone2) {
    keystoned(keystone2);
    keystone2.create_element("Softedge");
}

// A frame of the program's own canvas format (8 bits a channel with alpha)
// as large as the output window, with a context that shares the test
// context's textures, current during the test.
class keystone2_directpass_test : public zvt_keystone2test {
protected:
    // Returns after the base set-up's fatal failure, so no window is opened without the test
    // context.
    void SetUp() override {
        zvt_keystone2test::SetUp();
        if (HasFatalFailure())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "keystone2 output", wxPoint(320, 32), wxDefaultSize);
        canvas = new wxGLCanvas(frame, zvtGLCanvas::pixel_format(), wxID_ANY, wxDefaultPosition,
                                wxSize(picture_width, picture_height));
        frame->SetClientSize(picture_width, picture_height);
        frame->Show();
        // Yields to the event loop, waiting up to ten seconds until the canvas is shown and has
        // its native window. The context below is created on that window.
        wxStopWatch watch;
        while (watch.Time() < 10000 && !(canvas->IsShownOnScreen() && canvas->GetXWindow() != 0)) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        // If the wait timed out, the test stops here.
        ASSERT_TRUE(canvas->IsShownOnScreen());
        // The context shares the test context's objects, so the texture made by make_texture can
        // be drawn in this window.
        context = std::make_unique<wxGLContext>(canvas, gl().context());
        ASSERT_TRUE(context->IsOK());
        ASSERT_TRUE(canvas->SetCurrent(*context));
        GLint alpha_bits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alpha_bits);
        // Eight alpha bits confirm that the window has the program's canvas format.
        ASSERT_EQ(alpha_bits, 8) << "the program's canvas format";
    }
    // The keystone2 is released first, while the window's context is still current. The test
    // context is made current before the window's context is destroyed, then the frame goes and
    // the base tear-down runs last.
    void TearDown() override {
        keystone2.reset();
        if (context) {
            ASSERT_TRUE(gl().make_current());
            context.reset();
        }
        if (frame)
            frame->Destroy();
        zvt_keystone2test::TearDown();
    }

    // Replaces the previous texture with one sampled by whole texel: u = 0.5 gives x = 160.
    void make_picture(const t_texel_at& texel, GLint filter) {
        if (texture)
            glDeleteTextures(1, &texture);
        texture = 0;
        make_texture(
            [&](float u, float v) { return texel(int(u * picture_width), int(v * picture_height)); });
        // The filter calls act on the texture make_texture leaves bound, and the texture is
        // unbound afterwards.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;
    // Held here, so TearDown can free it before the window's context goes.
    std::unique_ptr<zvt_keystone2> keystone2;
};

// Each case is rendered twice: once with the default bitmask, then again after the bitmask is
// painted white, which makes the full path draw with its scene texture and mask. The two readbacks
// must differ by at most one step in any byte.
TEST_F(keystone2_directpass_test, TheDirectPassAgreesWithTheFullPathWithinOneStepPerChannel) {
    const t_case cases[] = {
        {"smooth", smooth, GL_LINEAR, keep, t_path::lone_surface},
        {"smooth, keystoned", smooth, GL_LINEAR, keystoned, t_path::lone_surface},
        {"detailed, keystoned", detailed, GL_LINEAR, keystoned, t_path::lone_surface},
        {"detailed, nearest texels, keystoned", detailed, GL_NEAREST, keystoned, t_path::lone_surface},
        {"detailed, magnified", detailed, GL_LINEAR, [](zvt_keystone2& k) { scaled(k, 2.3f); },
         t_path::lone_surface},
        {"detailed, minified", detailed, GL_LINEAR, [](zvt_keystone2& k) { scaled(k, 0.37f); },
         t_path::lone_surface},
        {"alpha below 1 throughout, keystoned", faded, GL_LINEAR, keystoned, t_path::lone_surface},
        {"alpha below 1, keystoned", detailed_translucent, GL_LINEAR, keystoned, t_path::lone_surface},
        {"alpha below 1, tinted points", detailed_translucent, GL_LINEAR, tinted, t_path::lone_surface},
        {"alpha below 1, folded", detailed_translucent, GL_LINEAR, folded, t_path::scene_over_clear_colour},
        {"detailed, a soft edge over it", detailed, GL_LINEAR, soft_edge_over_picture,
         t_path::scene_over_clear_colour},
        {"detailed, four projectors with soft edges", detailed, GL_LINEAR, beamers,
         t_path::scene_over_clear_colour},
        {"alpha below 1, four projectors with soft edges", detailed_translucent, GL_LINEAR, beamers,
         t_path::scene_over_clear_colour},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_picture(c.picture, c.filter);
        // A fresh keystone2 for each case, so no layout carries over from the case before.
        keystone2 = std::make_unique<zvt_keystone2>();
        c.layout(*keystone2);
        render_keystone2_output(*keystone2, texture);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<unsigned char> one_pass = window_pixels();
        const zvt_keystone2render& render = keystone2->get_render();
        // No scene texture after the first render, so the first readback did not come from the
        // full path.
        EXPECT_EQ(render.get_scene_texture(), 0u) << "the full path drew";
        // The direct-pass program exists exactly for the lone_surface cases; the other cases must
        // leave it at 0.
        EXPECT_EQ(render.get_direct_pass().get_program() != 0, c.path == t_path::lone_surface);

        paint_white_on_white(keystone2->get_bitmask());
        render_keystone2_output(*keystone2, texture);
        ASSERT_NE(render.get_scene_texture(), 0u);
        ASSERT_NE(render.get_mask_program(), 0u) << "the full path drew without its mask";
        const std::vector<unsigned char> full = window_pixels();

        ASSERT_EQ(one_pass.size(), full.size());
        int largest = 0;
        std::size_t differing = 0;
        std::size_t worst = 0;
        // Tracks the largest difference and the first byte that reaches it; worst / 4 is the pixel
        // and worst % 4 its channel.
        for (std::size_t i = 0; i < full.size(); ++i) {
            const int step = std::abs(int(one_pass[i]) - int(full[i]));
            differing += step != 0;
            if (step > largest) {
                largest = step;
                worst = i;
            }
        }
        EXPECT_LE(largest, 1) << differing << " bytes differ; byte " << worst << ": " << int(one_pass[worst])
                              << " against " << int(full[worst]);
        // Guards against comparing a blank or saturated window: more than a sixteenth of the bytes
        // must be neither 0 nor 255, so over 19200 of 307200 bytes.
        EXPECT_GT(std::count_if(full.begin(), full.end(), [](unsigned char b) { return b != 0 && b != 255; }),
                  std::ptrdiff_t(full.size() / 16))
            << "a picture to compare";
    }
}

} // namespace
