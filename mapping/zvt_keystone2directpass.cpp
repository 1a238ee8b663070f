#include <GL/glew.h>

#include "mapping/zvt_keystone2directpass.h"

#include "gl/FramebufferObject.h"
#include "gl/zvt_shaderprogram.h"
#include "mapping/zvt_beziergrid.h"
#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_keystone2pivot.h"
#include "mapping/zvt_keystone2render.h"

#include <vector>

namespace {

// Every byte value against every alpha.
constexpr int dp_side = 256;

const char* const dp_vertex_source = "void main(void)\t{\tgl_Position = ftransform();\t"
                                     "gl_TexCoord[0] = gl_MultiTexCoord0;\tgl_FrontColor = gl_Color;\t}";

// The calibration picture: red runs through every byte along x, alpha
// along y, green and blue mix both.
std::vector<unsigned char> dp_calibration_texels() {
    std::vector<unsigned char> texels;
    texels.reserve(std::size_t(dp_side * dp_side * 4));
    for (int y = 0; y < dp_side; ++y)
        for (int x = 0; x < dp_side; ++x) {
            texels.push_back((unsigned char)x);
            texels.push_back((unsigned char)(255 - x));
            texels.push_back((unsigned char)((x * 37 + y * 11) & 255));
            texels.push_back((unsigned char)y);
        }
    return texels;
}

zvt_gltexture dp_texture(const unsigned char* texels) {
    zvt_gltexture texture = zvt_gltexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, dp_side, dp_side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return texture;
}

// The framebuffer drawn into, cleared to opaque black.
void dp_clear_into(const FramebufferObject& framebuffer, const zvt_gltexture& target) {
    framebuffer.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target.get());
    framebuffer.bind();
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glClear(GL_COLOR_BUFFER_BIT);
}

void dp_textured_square(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
}

std::vector<unsigned char> dp_read() {
    std::vector<unsigned char> bytes(std::size_t(dp_side * dp_side * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, dp_side, dp_side, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

bool dp_window_has_byte_channels() {
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    GLint alpha = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    return red == 8 && green == 8 && blue == 8 && (alpha == 0 || alpha == 8);
}

} // namespace

// The blend of a fragment with source alpha over a destination, in bytes,
// is a + b, at most 255, where each product p * q of bytes is
// (pq + pq / 256 + 128) / 256 rounded down; the fragment's colour becomes
// bytes by rounding to the nearest, halves to even.
const char* const zvt_keystone2directpass::fragment_source =
    "#version 130\n"
    "uniform sampler2D picture;\n"
    "ivec4 product(ivec4 p, ivec4 q) {\n"
    "    ivec4 pq = p * q;\n"
    "    return (pq + (pq >> 8) + 128) >> 8;\n"
    "}\n"
    "ivec4 over_opaque_black(ivec4 s) {\n"
    "    ivec4 blended = product(s, s.aaaa);\n"
    "    int behind = 255 * (255 - s.a);\n"
    "    blended.a = min(255, blended.a + ((behind + (behind >> 8) + 128) >> 8));\n"
    "    return blended;\n"
    "}\n"
    "void main(void) {\n"
    "    vec4 colour = clamp(gl_Color * texture2D(picture, gl_TexCoord[0].xy), 0.0, 1.0);\n"
    "    ivec4 fragment = ivec4(roundEven(colour * 255.0));\n"
    "    gl_FragColor = vec4(over_opaque_black(over_opaque_black(fragment))) / 255.0;\n"
    "}\n";

bool zvt_keystone2directpass::draw(const std::vector<zvt_keystone2element*>& elements, GLuint picture) {
    if (elements.size() == 1 && draw_lone_surface(*elements.front(), picture)) {
        glTranslatef(0.0f, 0.0f, 2.0f * zvt_keystone2render::depth_step);
        return true;
    }
    if (!window_has_alpha())
        return false;
    draw_scene_over_clear_colour(elements, picture);
    return true;
}

bool zvt_keystone2directpass::draw_lone_surface(zvt_keystone2element& element, GLuint picture) {
    if (element.is_softedge() || !window_holds_opaque_black() || !draws_each_pixel_once(element) || !usable())
        return false;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program.get());
    glUniform1i(glGetUniformLocation(program.get(), "picture"), 0);
    element.draw_surface(picture);
    glUseProgram(0);
    glPopAttrib();
    return true;
}

void zvt_keystone2directpass::draw_scene_over_clear_colour(const std::vector<zvt_keystone2element*>& elements,
                                                           GLuint picture) {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    zvt_keystone2render::draw_surfaces(elements, picture);
    glTranslatef(0.0f, 0.0f, zvt_keystone2render::depth_step);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glColor4fv(clear);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(1.0f, 0.0f);
    glEnd();
    glPopAttrib();
}

// Decided at the first paint that asks and kept: the driver does not
// change its arithmetic. A program that does not build only means the full
// path draws, as it always could.
bool zvt_keystone2directpass::usable() {
    if (state == t_state::untried) {
        state = t_state::declined;
        zvt_shaderprogram::t_logs logs;
        program = zvt_shaderprogram::link(dp_vertex_source, fragment_source, logs);
        if (program && dp_window_has_byte_channels() && calibrate())
            state = t_state::usable;
        else
            program.reset();
    }
    return state == t_state::usable;
}

// The calibration picture through the full path's two blends and through
// the program.
bool zvt_keystone2directpass::calibrate() const {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, dp_side, dp_side);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    const std::vector<unsigned char> texels = dp_calibration_texels();
    const zvt_gltexture picture = dp_texture(texels.data());
    const zvt_gltexture scene = dp_texture(nullptr);
    const zvt_gltexture window = dp_texture(nullptr);
    const FramebufferObject framebuffer;
    glEnable(GL_BLEND);
    dp_clear_into(framebuffer, scene);
    dp_textured_square(picture.get());
    dp_clear_into(framebuffer, window);
    dp_textured_square(scene.get());
    const std::vector<unsigned char> blended = dp_read();
    glDisable(GL_BLEND);
    dp_clear_into(framebuffer, window);
    glUseProgram(program.get());
    glUniform1i(glGetUniformLocation(program.get(), "picture"), 0);
    dp_textured_square(picture.get());
    glUseProgram(0);
    const bool same = dp_read() == blended;

    FramebufferObject::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return same;
}

// A surface drawn over itself (folded, wrapped, collapsed) blends its own
// fragments in the scene, which the program cannot give.
bool zvt_keystone2directpass::draws_each_pixel_once(const zvt_keystone2element& element) {
    std::vector<zvt_beziergrid::t_point> net;
    for (std::size_t k = 0; k < element.get_pivot_count(); ++k)
        net.push_back({double(element.get_pivot(k).transX), double(element.get_pivot(k).transY)});
    return zvt_beziergrid::covers_each_point_once(net, element.inumpivots, element.iprecision);
}

// As the output window's paint leaves it, cleared to opaque black, which
// the program's arithmetic assumes under the surface.
bool zvt_keystone2directpass::window_holds_opaque_black() {
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    return clear[0] == 0.0f && clear[1] == 0.0f && clear[2] == 0.0f && clear[3] == 1.0f;
}

bool zvt_keystone2directpass::window_has_alpha() {
    GLint alpha = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    return alpha >= 8;
}
