#include "mapping/zvt_keystone2grabberatlas.h"

#include "gl/zvt_rendertarget.h"
#include "gl/zvt_shaderprogram.h"
#include "mapping/zvt_dmx_fixture_model.h"
#include "mapping/zvt_keystone2grabber.h"

#include <algorithm>

namespace {

constexpr int atlas_side = zvt_dmx_fixture_model::max_side;
constexpr std::size_t atlas_layer_bytes = std::size_t(atlas_side) * atlas_side * 3;

// The fixed-function grab (vertex transform, texture coordinates, the
// picture modulated by the colour), each quad sent to its grabber's layer.
const char* const atlas_vertex_shader = R"(#version 450 compatibility
#extension GL_ARB_shader_viewport_layer_array : require
uniform int layer;
void main() {
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Layer = layer;
}
)";
const char* const atlas_fragment_shader = R"(#version 450 compatibility
uniform sampler2D picture;
void main() {
    gl_FragColor = texture2DProj(picture, gl_TexCoord[0]) * gl_Color;
}
)";

} // namespace

zvt_keystone2grabberatlas::zvt_keystone2grabberatlas() = default;

zvt_keystone2grabberatlas::~zvt_keystone2grabberatlas() = default;

void zvt_keystone2grabberatlas::grab(const std::vector<zvt_keystone2grabber*>& grabbers, GLuint picture) {
    send_last_read(grabbers);
    if (!place(grabbers))
        return;
    make_room();
    render(grabbers, picture);
}

const zvt_keystone2grabberatlas::t_cell* zvt_keystone2grabberatlas::find(unsigned serial) const {
    const auto cell = std::lower_bound(cells.begin(), cells.end(), serial,
                                       [](const t_cell& c, unsigned wanted) { return c.serial < wanted; });
    return cell != cells.end() && cell->serial == serial ? &*cell : nullptr;
}

void zvt_keystone2grabberatlas::send_last_read(const std::vector<zvt_keystone2grabber*>& grabbers) const {
    if (cells.empty())
        return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, read_buffer.get());
    const auto* bytes = static_cast<const unsigned char*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (bytes) {
        for (zvt_keystone2grabber* grabber : grabbers)
            if (const t_cell* cell = find(grabber->get_grab_serial()))
                grabber->send_grab(bytes + std::size_t(cell->layer) * atlas_layer_bytes,
                                   std::size_t(atlas_side) * 3);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool zvt_keystone2grabberatlas::place(const std::vector<zvt_keystone2grabber*>& grabbers) {
    cells.clear();
    for (const zvt_keystone2grabber* grabber : grabbers)
        if (grabber->get_grab_width() * grabber->get_grab_height() > 0)
            cells.push_back({grabber->get_grab_serial(), int(cells.size())});
    std::sort(cells.begin(), cells.end(),
              [](const t_cell& a, const t_cell& b) { return a.serial < b.serial; });
    return !cells.empty();
}

void zvt_keystone2grabberatlas::make_room() {
    if (!framebuffer) {
        framebuffer = std::make_unique<FramebufferObject>();
        zvt_shaderprogram::t_logs logs;
        layered = zvt_shaderprogram::link(atlas_vertex_shader, atlas_fragment_shader, logs);
        layer_location = layered ? glGetUniformLocation(layered.get(), "layer") : -1;
    }
    if (!read_buffer)
        read_buffer = zvt_glpixelbuffer::create();
    if (texture && int(cells.size()) <= layers)
        return;
    // Doubling: few grabbers read back few layers, and adding grabbers one
    // by one makes the texture anew only now and then.
    layers = std::max(1, layers);
    while (layers < int(cells.size()))
        layers *= 2;
    texture = zvt_gltexture::create();
    glBindTexture(GL_TEXTURE_3D, texture.get());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, atlas_side, atlas_side, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_3D, 0);
}

// Each layer the picture's rectangle resampled into the grab's pixels,
// unblended. Each grab keeps the viewport of its own size at the origin.
// Where the driver lets a vertex shader pick the layer, every layer is
// drawn in one pass; else each layer is attached in turn, a pass each.
void zvt_keystone2grabberatlas::render(const std::vector<zvt_keystone2grabber*>& grabbers,
                                       GLuint picture) const {
    zvt_rendertarget target;
    framebuffer->bind();
    if (layered)
        framebuffer->attach_layers(GL_COLOR_ATTACHMENT0_EXT, texture.get());
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    zvt_rendertarget::project(0.0, 1.0, 0.0, 1.0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    GLint program_before = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_before);
    if (layered)
        use_layered_program();
    else
        glUseProgram(0);
    for (const zvt_keystone2grabber* grabber : grabbers) {
        const t_cell* cell = find(grabber->get_grab_serial());
        if (!cell)
            continue;
        if (layered)
            glUniform1i(layer_location, cell->layer);
        else
            framebuffer->attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_3D, texture.get(), 0,
                                        cell->layer);
        glViewport(0, 0, grabber->get_grab_width(), grabber->get_grab_height());
        grabber->draw_grab_quad();
    }
    glUseProgram(GLuint(program_before));
    glBindTexture(GL_TEXTURE_2D, 0);
    start_read();
}

// The picture is sampled from the active texture unit, as without it.
void zvt_keystone2grabberatlas::use_layered_program() const {
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glUseProgram(layered.get());
    glUniform1i(glGetUniformLocation(layered.get(), "picture"), unit - GL_TEXTURE0);
}

// Into the pixel buffer: the call returns without waiting for the drawing.
void zvt_keystone2grabberatlas::start_read() const {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_IMAGE_HEIGHT, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, read_buffer.get());
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(atlas_layer_bytes) * layers, nullptr, GL_STREAM_READ);
    glBindTexture(GL_TEXTURE_3D, texture.get());
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_3D, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPopClientAttrib();
}
