/*
 * Makes one hidden-from-tests frame with an OpenGL canvas and context, created at most once per
 * run and torn down at shutdown. Tests see it through zvt_gltest, which makes the context current
 * and resets the fixed-function state before each test. It also provides helpers that read pixels
 * back and compile small shader programs, gathering their logs.
 */
#include "zvt_gltestcontext.h"

#include "zvt_testenv.h"

#include "core/zvt_globals.h"
#include "platform/zvt_glxcontext.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace {

// Realising a window under Xvfb takes a few event-loop rounds; a bound keeps
// a broken display from hanging the run.
constexpr long realise_timeout_ms = 5000;

// The state of the single attempt: the context if it was made, whether it was tried, and why it
// failed.
std::unique_ptr<zvt_gltestcontext> instance;
bool attempted = false;
std::string failure_reason;

} // namespace

zvt_gltestcontext* zvt_gltestcontext::shared() {
    // Later calls return the same context, or null, without trying again; failure() keeps giving
    // the first reason.
    if (attempted)
        return instance.get();
    attempted = true;
    if (!zvt_testenv::gui_available()) {
        failure_reason = "no display: the GUI toolkit did not start (is DISPLAY set? run under xvfb-run)";
        return nullptr;
    }
    instance = create(failure_reason);
    // Shutdown teardown is registered only when a context exists.
    if (instance)
        zvt_testenv::at_shutdown([] { instance.reset(); });
    return instance.get();
}

const std::string& zvt_gltestcontext::failure() {
    return failure_reason;
}

std::unique_ptr<zvt_gltestcontext> zvt_gltestcontext::create(std::string& why) {
    // On every early return, made is destroyed, which also destroys the frame built so far.
    std::unique_ptr<zvt_gltestcontext> made(new zvt_gltestcontext);
    made->frame_ = new wxFrame(nullptr, wxID_ANY, "zvt OpenGL tests", wxPoint(32, 32), wxDefaultSize);
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    if (!wxGLCanvas::IsDisplaySupported(attributes)) {
        why = "the display offers no RGBA, double-buffered visual with a 24-bit depth buffer";
        return nullptr;
    }
    made->canvas_ =
        new wxGLCanvas(made->frame_, attributes, wxID_ANY, wxDefaultPosition, wxSize(width, height));
    // The frame's client area is sized to match the canvas so that the canvas ends up at exactly
    // width x height.
    made->frame_->SetClientSize(width, height);
    made->frame_->Show();
    if (!made->wait_until_realised()) {
        why = "the OpenGL canvas was not realised at 256 x 256 pixels within the time allowed";
        return nullptr;
    }
    made->context_ = new wxGLContext(made->canvas_);
    if (!made->context_->IsOK() || !made->make_current()) {
        why = "no OpenGL context could be made current on the canvas";
        return nullptr;
    }
    // glewInit needs a current context, so it runs only after make_current has succeeded.
    GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        why = std::string("GLEW did not initialise: ") +
              reinterpret_cast<const char*>(glewGetErrorString(glew));
        return nullptr;
    }
    return made;
}

bool zvt_gltestcontext::wait_until_realised() const {
    wxStopWatch watch;
    while (watch.Time() < realise_timeout_ms) {
        wxTheApp->Yield(true);
        // Realised means shown on screen, owning an X window and already at the full size. Until
        // then it polls every 5 ms up to the bound.
        if (canvas_->IsShownOnScreen() && canvas_->GetXWindow() != 0 &&
            canvas_->GetClientSize() == wxSize(width, height))
            return true;
        wxMilliSleep(5);
    }
    return false;
}

zvt_gltestcontext::~zvt_gltestcontext() {
    // The context is released before it is deleted. Destroy leaves the frame and its canvas child
    // to the toolkit's deferred deletion.
    zvt_glxcontext::release_current();
    delete context_;
    if (frame_)
        frame_->Destroy();
}

bool zvt_gltestcontext::make_current() const {
    return canvas_->SetCurrent(*context_);
}

zvt_rgba zvt_gltest::texel(GLuint texture, int x, int y) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Rows count from the bottom. (x=1, y=2) in a 4-wide texture starts at byte (2*4+1)*4 = 36.
    const unsigned char* p = &pixels[(size_t(y) * w + x) * 4];
    return zvt_rgba{p[0], p[1], p[2], p[3]};
}

// Google Test uses this to print a pixel as (r, g, b, a) in failure messages.
void PrintTo(const zvt_rgba& pixel, std::ostream* os) {
    *os << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a) << ")";
}

zvt_testprogram::zvt_testprogram(const std::string& vertex_source, const std::string& fragment_source)
    : program(glCreateProgram()) {
    // Without a vertex source, only a fragment shader is linked, so the fixed-function vertex
    // stage stays in use.
    if (!vertex_source.empty())
        attach(GL_VERTEX_SHADER, vertex_source);
    attach(GL_FRAGMENT_SHADER, fragment_source);
    glLinkProgram(program);
    // Logs are truncated to 1023 characters each. messages holds the compile logs followed by the
    // link log.
    char text[1024] = {};
    glGetProgramInfoLog(program, sizeof(text), nullptr, text);
    messages += text;
}

zvt_testprogram::~zvt_testprogram() {
    glDeleteProgram(program);
}

bool zvt_testprogram::linked() const {
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok == GL_TRUE;
}

void zvt_testprogram::attach(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    char log_text[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log_text), nullptr, log_text);
    messages += log_text;
    glAttachShader(program, shader);
    // The program keeps the shader alive as long as it needs it.
    glDeleteShader(shader);
}

void zvt_gltest::SetUp() {
    context = zvt_gltestcontext::shared();
    // An ASSERT in SetUp is a fatal failure, so the test body is skipped.
    ASSERT_NE(context, nullptr) << "no OpenGL context for this drawing test: "
                                << zvt_gltestcontext::failure();
    ASSERT_TRUE(context->make_current()) << "the shared OpenGL context could not be made current";
    reset_state();
}

void zvt_gltest::reset_state() {
    // Each test starts with identity matrices, the listed capabilities disabled, no program, a
    // white colour and a cleared black buffer.
    glViewport(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height);
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    for (GLenum capability : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D})
        glDisable(capability);
    glUseProgram(0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // glGetError clears one flag per call, so it loops until none remain and later checks see only
    // new errors.
    while (glGetError() != GL_NO_ERROR) {
    }
}

zvt_rgba zvt_gltest::read_pixel(int x, int y) {
    unsigned char bytes[4] = {};
    // Drawing goes to the back buffer, which is never swapped. Alignment 1 keeps the four bytes
    // packed, and y counts from the bottom.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return zvt_rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

void zvt_gltest::set_canvas_size_globals() const {
    // The canvas's present client size is copied into the program's globals canvas_width and
    // canvas_height.
    wxSize size = context->canvas()->GetClientSize();
    canvas_width = size.GetWidth();
    canvas_height = size.GetHeight();
}
