#pragma once
// The OpenGL context every drawing test shares: a shown frame holding a
// wxGLCanvas (RGBA, double buffer, depth 24) of 256 x 256 client pixels and a
// context on it, made once per test program with GLEW initialised, and
// released before the GUI toolkit ends. Mesa gives a compatibility profile,
// so fixed-function calls work.
//
// Tests derive their fixture from zvt_gltest. Code under test that opens a
// glcontextfence releases the context when that guard ends if a main canvas
// is set (glcontextfence::set_main_canvas); the fixture sets none, so guards
// stay inert unless a test sets one, and such a test calls make_current()
// again before further OpenGL calls.

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

class wxFrame;
class wxGLCanvas;
class wxGLContext;

class zvt_gltestcontext {
public:
    static constexpr int width = 256;
    static constexpr int height = 256;

    // The program's one instance, made on first use; null when there is no
    // display or the context could not be made (failure() says why).
    static zvt_gltestcontext* shared();
    static const std::string& failure();

    wxFrame* frame() const { return frame_; }
    wxGLCanvas* canvas() const { return canvas_; }
    wxGLContext* context() const { return context_; }

    bool make_current() const;

    // Leaves no context current, then deletes the context and the frame.
    ~zvt_gltestcontext();
    zvt_gltestcontext(const zvt_gltestcontext&) = delete;
    zvt_gltestcontext& operator=(const zvt_gltestcontext&) = delete;

private:
    zvt_gltestcontext() = default;

    static std::unique_ptr<zvt_gltestcontext> create(std::string& why);
    bool wait_until_realised() const;

    wxFrame* frame_ = nullptr;
    wxGLCanvas* canvas_ = nullptr;
    wxGLContext* context_ = nullptr;
};

// One pixel as read back, compared and printed as four bytes.
struct zvt_rgba {
    unsigned char r = 0, g = 0, b = 0, a = 0;

    bool operator==(const zvt_rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const zvt_rgba& o) const { return !(*this == o); }
};

void PrintTo(const zvt_rgba& pixel, std::ostream* os);

// A shader program made for a test from GLSL sources (an empty vertex source
// keeps the fixed-function vertex stage), deleted with its owner.
class zvt_testprogram {
public:
    zvt_testprogram(const std::string& vertex_source, const std::string& fragment_source);
    ~zvt_testprogram();
    zvt_testprogram(const zvt_testprogram&) = delete;
    zvt_testprogram& operator=(const zvt_testprogram&) = delete;

    GLuint id() const { return program; }
    bool linked() const;
    // The compile and link logs, for the failure message.
    const std::string& log() const { return messages; }

private:
    void attach(GLenum kind, const std::string& source);

    GLuint program = 0;
    std::string messages;
};

// Base fixture of drawing tests. SetUp fails the test when there is no
// context (a drawing test must never pass without a display), makes the
// shared context current and resets the state tests rely on: viewport over
// the whole canvas, identity projection, modelview and texture matrices,
// scissor, depth test, blending, texturing and shader program off, colour
// white, clear colour opaque black, colour and depth cleared. Fixtures that
// override SetUp call zvt_gltest::SetUp() first and stop when it failed
// (HasFatalFailure()).
class zvt_gltest : public testing::Test {
public:
    // RGBA bytes of the current context's back buffer at (x, y), window
    // pixels from the lower-left corner.
    static zvt_rgba read_pixel(int x, int y);
    // RGBA bytes of level 0 of a 2D texture at (x, y), texels from its
    // lower-left corner.
    static zvt_rgba texel(GLuint texture, int x, int y);

protected:
    void SetUp() override;

    // The shared context; valid once SetUp has passed.
    zvt_gltestcontext& gl() const { return *context; }

    // Publishes the canvas's size as canvas_width and canvas_height, as the
    // main canvas does, for code that scales by them.
    void set_canvas_size_globals() const;

private:
    static void reset_state();

    zvt_gltestcontext* context = nullptr;
};
