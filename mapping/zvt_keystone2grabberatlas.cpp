/*
 * A grab runs in a fixed order: send the newest finished read and release every read started no
 * later, give the grabbers with pixels layers in serial order, grow the texture if it is too
 * small, draw each layer, then read the whole texture into a free pixel buffer. The counter
 * reads_started orders the reads, so it decides both which read goes out and which buffer gives
 * way. The framebuffer, the one-pass program and the layer limit are made once, at the first grab
 * with a cell. A framebuffer that fails sets broken, which ends every later grab at once.
 */
#include "mapping/zvt_keystone2grabberatlas.h"

#include "core/zvt_errorreport.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_shaderprogram.h"
#include "mapping/zvt_dmx_fixture_model.h"
#include "mapping/zvt_keystone2grabber.h"

#include <algorithm>

namespace {

constexpr int atlas_side = zvt_dmx_fixture_model::max_side;
// Bytes of one layer read back as RGB. With a side of 16 this is 16*16*3 = 768, so layer 2 starts
// 1536 bytes into the read and its rows are 48 bytes apart.
constexpr std::size_t atlas_layer_bytes = std::size_t(atlas_side) * atlas_side * 3;

// texture2DProj divides the coordinates by their q as fixed-function texturing does, and the
// product with the vertex colour matches the default modulate texture environment. So one pass
// gives the same bytes as a pass per layer.
const char* const atlas_fragment_shader = R"(#version 450 compatibility
uniform sampler2D picture;
void main() {
    gl_FragColor = texture2DProj(picture, gl_TexCoord[0]) * gl_Color;
}
)";

} // namespace

const char* const zvt_keystone2grabberatlas::layered_vertex_shader = R"(#version 450 compatibility
#extension GL_ARB_shader_viewport_layer_array : require
uniform int layer;
void main() {
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Layer = layer;
}
)";

zvt_keystone2grabberatlas::zvt_keystone2grabberatlas() : zvt_keystone2grabberatlas(t_options()) {}

zvt_keystone2grabberatlas::zvt_keystone2grabberatlas(const t_options& options) : options(options) {}

zvt_keystone2grabberatlas::~zvt_keystone2grabberatlas() = default;

// Sending comes first so the finished read's buffer is released before free_read chooses one. When
// no grabber has pixels, or there are more than the driver holds, nothing is drawn or read, though
// a finished read has still been sent.
void zvt_keystone2grabberatlas::grab(const std::vector<zvt_keystone2grabber*>& grabbers, GLuint picture) {
    if (broken)
        return;
    send_finished_read(grabbers);
    t_cells cells = place(grabbers);
    if (cells.empty() || !make_room(cells.size()))
        return;
    render(grabbers, cells, picture);
    start_read(free_read(), std::move(cells));
}

// place sorts the cells by serial, so lower_bound gives the first cell not below the wanted one.
// For serials 3, 7, 9, serial 7 finds the second cell, while 8 lands on the 9 and gives null.
const zvt_keystone2grabberatlas::t_cell* zvt_keystone2grabberatlas::find(const t_cells& cells,
                                                                         unsigned serial) {
    const auto cell = std::lower_bound(cells.begin(), cells.end(), serial,
                                       [](const t_cell& c, unsigned wanted) { return c.serial < wanted; });
    return cell != cells.end() && cell->serial == serial ? &*cell : nullptr;
}

// Only the newest finished read goes out; the older ones are done with.
void zvt_keystone2grabberatlas::send_finished_read(const std::vector<zvt_keystone2grabber*>& grabbers) {
    const t_read* newest = nullptr;
    for (const t_read& read : reads)
        if (!read.cells.empty() && read.fence.passed() && (!newest || read.started > newest->started))
            newest = &read;
    if (!newest)
        return;
    send(*newest, grabbers);
    const std::uint64_t sent = newest->started;
    // Every read started no later than the one sent is released, finished or not, so an older read
    // never goes out after a newer one. With reads 4 and 5 both passed, 5 is sent and both are
    // cleared, while a pending read 6 keeps its cells.
    for (t_read& read : reads) {
        if (!read.cells.empty() && read.started <= sent) {
            read.cells.clear();
            read.fence.reset();
        }
    }
}

void zvt_keystone2grabberatlas::send(const t_read& read, const std::vector<zvt_keystone2grabber*>& grabbers) {
    // The fence has passed, so mapping does not wait for the driver. When mapping fails nothing is
    // sent, and the caller releases the read all the same.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer.get());
    const auto* bytes = static_cast<const unsigned char*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (bytes) {
        for (zvt_keystone2grabber* grabber : grabbers)
            if (const t_cell* cell = find(read.cells, grabber->get_grab_serial()))
                grabber->send_grab(bytes + std::size_t(cell->layer) * atlas_layer_bytes,
                                   std::size_t(atlas_side) * 3);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

zvt_keystone2grabberatlas::t_cells
zvt_keystone2grabberatlas::place(const std::vector<zvt_keystone2grabber*>& grabbers) {
    t_cells cells;
    // Layers follow the grabbers' order, and the cells are then sorted for find; a 0 x 0 grab gets
    // none. Serials 9, a 0 x 0 grabber and 4 give {9, 0}, {4, 1}, sorted to {4, 1}, {9, 0}.
    for (const zvt_keystone2grabber* grabber : grabbers)
        if (grabber->get_grab_width() * grabber->get_grab_height() > 0)
            cells.push_back({grabber->get_grab_serial(), int(cells.size())});
    std::sort(cells.begin(), cells.end(),
              [](const t_cell& a, const t_cell& b) { return a.serial < b.serial; });
    return cells;
}

bool zvt_keystone2grabberatlas::make_room(std::size_t needed) {
    if (!framebuffer) {
        framebuffer = std::make_unique<FramebufferObject>();
        make_program();
    }
    const int limit = layer_limit();
    if (needed > std::size_t(limit)) {
        if (!told_too_many)
            report_error(
                wxString::Format("Pixel grabbers: %d of them have pixels, but the driver holds at most "
                                 "%d; nothing is sent while there are more",
                                 int(needed), limit));
        told_too_many = true;
        return false;
    }
    if (texture && int(needed) <= layers)
        return true;
    // Doubling: few grabbers read back few layers, and adding grabbers one
    // by one makes the texture anew only now and then.
    layers = std::max(1, layers);
    // Here needed is at most the limit, so the loop ends. For 5 needed from 0 it goes 1, 2, 4, 8,
    // and with a limit of 6 the last step stops at 6.
    while (layers < int(needed))
        layers = std::min(layers * 2, limit);
    texture = zvt_gltexture::create();
    glBindTexture(GL_TEXTURE_3D, texture.get());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage3D(GL_TEXTURE_3D, 0, GLint(options.layer_format), atlas_side, atlas_side, layers, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_3D, 0);
    // broken stays set from then on, so a driver that cannot draw into the texture is reported
    // once.
    broken = !framebuffer_complete();
    return !broken;
}

// Where the driver lets a vertex shader pick the layer, every layer is
// drawn in one pass; else each layer is attached in turn, a pass each.
void zvt_keystone2grabberatlas::make_program() {
    if (options.layer_by_layer || !GLEW_ARB_shader_viewport_layer_array)
        return;
    zvt_shaderprogram::t_logs logs;
    layered = zvt_shaderprogram::link(options.vertex_shader, atlas_fragment_shader, logs);
    if (!layered) {
        report_error("Pixel grabbers: the program that draws all of them in one pass does not link, so each "
                     "is drawn in a pass of its own:\n" +
                     wxString::FromUTF8(logs.vertex + logs.fragment + logs.program));
        return;
    }
    layer_location = glGetUniformLocation(layered.get(), "layer");
}

int zvt_keystone2grabberatlas::layer_limit() {
    // A value of 0 means the driver has not been asked yet, and the answer is kept. An option of 8
    // with a driver of 2048 gives 8; an option of 0 gives 2048.
    if (most_layers == 0) {
        GLint driver = 0;
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &driver);
        most_layers = options.most_layers > 0 ? std::min(options.most_layers, int(driver)) : int(driver);
    }
    return most_layers;
}

bool zvt_keystone2grabberatlas::framebuffer_complete() {
    // The one-pass drawing needs every layer attached at once so that gl_Layer can choose among
    // them. Otherwise layer 0 stands in for the check, and render attaches each layer in turn.
    if (layered)
        framebuffer->attach_layers(GL_COLOR_ATTACHMENT0_EXT, texture.get());
    else
        framebuffer->attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_3D, texture.get(), 0, 0);
    const GLenum status = framebuffer->status();
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return true;
    report_error(wxString::Format("Pixel grabbers: the driver cannot draw into their layers (framebuffer "
                                  "status 0x%04x); nothing is sent",
                                  unsigned(status)));
    return false;
}

// Each layer the picture's rectangle resampled into the grab's pixels,
// unblended. Each grab keeps the viewport of its own size at the origin.
void zvt_keystone2grabberatlas::render(const std::vector<zvt_keystone2grabber*>& grabbers,
                                       const t_cells& cells, GLuint picture) const {
    zvt_rendertarget target;
    framebuffer->bind();
    if (layered)
        framebuffer->attach_layers(GL_COLOR_ATTACHMENT0_EXT, texture.get());
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    zvt_rendertarget::project(0.0, 1.0, 0.0, 1.0);
    // Without blending, a grab's bytes are the picture's alone, not mixed with what its layer held
    // from an earlier frame. Without the depth test, no quad is rejected.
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
        const t_cell* cell = find(cells, grabber->get_grab_serial());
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
}

// The picture is sampled from the active texture unit, as without it.
void zvt_keystone2grabberatlas::use_layered_program() const {
    // glUniform1i sets the uniform of the program in use, so the program is made current first.
    // With GL_TEXTURE2 active, the sampler reads unit 2.
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glUseProgram(layered.get());
    glUniform1i(glGetUniformLocation(layered.get(), "picture"), unit - GL_TEXTURE0);
}

zvt_keystone2grabberatlas::t_read& zvt_keystone2grabberatlas::free_read() {
    // When both are busy, started 6 and 7, the buffer of 6 is given up and start_read overwrites
    // its cells.
    t_read& first = reads[0];
    t_read& second = reads[1];
    if (first.cells.empty())
        return first;
    if (second.cells.empty())
        return second;
    return first.started < second.started ? first : second;
}

// Into the pixel buffer: the call returns without waiting for the drawing.
// The buffer's storage is given anew, so a read given up that the driver
// still writes keeps its own.
void zvt_keystone2grabberatlas::start_read(t_read& read, t_cells cells) {
    if (!read.buffer)
        read.buffer = zvt_glpixelbuffer::create();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows are packed without padding and the image is read as stored, so each row is exactly
    // atlas_side*3 bytes, as send expects. The pushed client state is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_IMAGE_HEIGHT, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer.get());
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(atlas_layer_bytes) * layers, nullptr, GL_STREAM_READ);
    glBindTexture(GL_TEXTURE_3D, texture.get());
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_3D, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPopClientAttrib();
    // The fence goes in after the read, so once it has passed the bytes are in the buffer.
    read.fence = zvt_glfence::insert();
    read.cells = std::move(cells);
    read.started = ++reads_started;
}
