#include <GL/glew.h>

#include "mapping/zvt_keystone2render.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_outputgeometry.h"
#include "gl/zvt_shaderprogram.h"
#include "mapping/zvt_bitmask.h"
#include "mapping/zvt_keystone2element.h"

#include <GL/glu.h>

#include <algorithm>

namespace {

// The fixed pipeline's transform and both texture coordinates, which the
// mask program reads.
const char* const k2r_render_vertex_source = "void main(void)\t{\tgl_Position = ftransform();\t"
                                             "gl_TexCoord[0] = gl_MultiTexCoord0;\tgl_TexCoord[1] = "
                                             "gl_MultiTexCoord1;\tgl_FrontColor = gl_Color;\t}";

void k2r_enable_rectangle_unit(GLenum unit, GLuint texture) {
    glActiveTexture(unit);
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
}

// The scene is drawn upside down and shown the right way up by its texture
// coordinates. Mesa keeps a window's rows from the top down and turns every
// drawing into it over, a texture's from the bottom up: turned over the same
// way, the scene's pixels take the positions, and so the interpolated
// texture coordinates, that the window's would to the last bit, which lets
// the direct pass give the scene's very bytes. Exact in floating point:
// only signs change.
void k2r_push_upside_down_projection() {
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glScalef(1.0f, -1.0f, 1.0f);
    glMultMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
}

void k2r_disable_rectangle_unit(GLenum unit) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    glDisable(GL_TEXTURE_RECTANGLE);
}

} // namespace

const char* const zvt_keystone2render::mask_source =
    "uniform sampler2DRect TSAMP0;\tuniform sampler2DRect TSAMP1;\tvoid main(void)\t{\t"
    "vec4 c0 = texture2DRect(TSAMP0,gl_TexCoord[0].xy);\t"
    "vec4 c1 = texture2DRect(TSAMP1,gl_TexCoord[1].xy);\tgl_FragColor = c0 * c1;\t}";

zvt_keystone2render::zvt_keystone2render() : brush_quadric(gluNewQuadric()) {}

zvt_keystone2render::~zvt_keystone2render() {
    if (brush_quadric)
        gluDeleteQuadric(brush_quadric);
}

void zvt_keystone2render::render(const std::vector<zvt_keystone2element*>& elements, const zvt_bitmask& mask,
                                 GLuint picture, const t_marker& marker) {
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    glTranslatef(0.0f, 0.0f, depth_step);
    if (!mask.is_all_white() || !direct_pass.draw(elements, picture)) {
        ensure_render_textures(window.width, window.height);
        draw_scene(elements, picture);
        glTranslatef(0.0f, 0.0f, depth_step);
        draw_masked_scene(mask, window.width, window.height);
    }
    float z = 2.0f * depth_step + float(elements.size()) * depth_step;
    if (marker.shown) {
        glTranslatef(0.0f, 0.0f, depth_step);
        z += depth_step;
        draw_marker(mask, marker, window.height > 0 ? float(window.width) / float(window.height) : 1.0f);
    }
    glTranslatef(0.0f, 0.0f, -z);
}

void zvt_keystone2render::ensure_render_textures(int width, int height) {
    const bool created = !scene_texture;
    if (created)
        scene_texture = zvt_gltexture::create();
    glBindTexture(GL_TEXTURE_RECTANGLE, scene_texture.get());
    // The scene lies texel for pixel over the window, every pixel's centre
    // on its texel's: nearest takes the texel that linear filtering would
    // weigh in whole, without blending four.
    if (created) {
        glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    GLint defined_width = 0;
    GLint defined_height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_WIDTH, &defined_width);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_HEIGHT, &defined_height);
    if (defined_width != width || defined_height != height)
        glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
}

// Tried once: a program that does not build will not build on the next
// paint either, and one report of its logs is enough.
bool zvt_keystone2render::ensure_mask_program() {
    if (program_tried)
        return bool(mask_program);
    program_tried = true;
    zvt_shaderprogram::t_logs logs;
    mask_program = zvt_shaderprogram::link(k2r_render_vertex_source, mask_source, logs);
    if (!mask_program)
        report_error(wxString::Format("keystone2 mask program failed: %s %s %s", logs.vertex, logs.fragment,
                                      logs.program));
    return bool(mask_program);
}

void zvt_keystone2render::draw_scene(const std::vector<zvt_keystone2element*>& elements, GLuint picture) {
    if (!framebuffer)
        framebuffer = std::make_unique<FramebufferObject>();
    framebuffer->attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE, scene_texture.get());
    framebuffer->bind();
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    if (!framebuffer->is_complete() && !incomplete_reported) {
        incomplete_reported = true;
        report_error("keystone2 output: the framebuffer cannot be drawn into");
    }
    glClear(GL_COLOR_BUFFER_BIT);
    k2r_push_upside_down_projection();
    draw_surfaces(elements, picture);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    FramebufferObject::unbind();
}

void zvt_keystone2render::draw_surfaces(const std::vector<zvt_keystone2element*>& elements, GLuint picture) {
    for (zvt_keystone2element* element : elements) {
        element->draw_surface(picture);
        glTranslatef(0.0f, 0.0f, depth_step);
    }
}

// Without the program the fixed pipeline shows the scene alone. An all
// white mask multiplies every texel by one, which leaves it as it is, so
// the scene goes without the program and its second texture.
void zvt_keystone2render::draw_masked_scene(const zvt_bitmask& mask, int width, int height) {
    const bool masked = !mask.is_all_white() && ensure_mask_program();
    const float w = float(width);
    const float h = float(height);
    const float bw = float(mask.get_width());
    const float bh = float(mask.get_height());
    if (masked) {
        glUseProgram(mask_program.get());
        k2r_enable_rectangle_unit(GL_TEXTURE1, mask.get_texture());
        glUniform1i(glGetUniformLocation(mask_program.get(), "TSAMP0"), 0);
        glUniform1i(glGetUniformLocation(mask_program.get(), "TSAMP1"), 1);
    }
    k2r_enable_rectangle_unit(GL_TEXTURE0, scene_texture.get());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (const auto& corner : corners) {
        glMultiTexCoord2f(GL_TEXTURE0, corner[0] * w, (1.0f - corner[1]) * h);
        glMultiTexCoord2f(GL_TEXTURE1, corner[0] * bw, corner[1] * bh);
        glVertex2f(corner[0], corner[1]);
    }
    glEnd();
    if (masked)
        k2r_disable_rectangle_unit(GL_TEXTURE1);
    k2r_disable_rectangle_unit(GL_TEXTURE0);
    glUseProgram(0);
}

// A ring as wide as a dab and a dot at the bitmask's cursor; the scale
// keeps the ring round in a window that is not square.
void zvt_keystone2render::draw_marker(const zvt_bitmask& mask, const t_marker& marker, float aspect) const {
    glPushMatrix();
    glDisable(GL_TEXTURE_RECTANGLE);
    glTranslatef(float(mask.get_cursor_u()), float(mask.get_cursor_v()), 0.0f);
    glScalef(1.0f, aspect, 1.0f);
    const float r = mask.get_width() > 0 ? float(marker.pen_size) * 0.5f / float(mask.get_width()) : 0.0f;
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    gluDisk(brush_quadric, 0.8 * r, r, 30, 1);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(float(std::max(8, marker.pen_size / 4)));
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex2f(0.0f, 0.0f);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glPointSize(1.0f);
    glDisable(GL_POINT_SMOOTH);
    glPopMatrix();
}
