#pragma once
// The pixel grabbers' grab, all of them at once: every grabber's rectangle
// of the output picture is rendered into its own layer of one 3D texture,
// and the texture is read back once a frame into a pixel buffer, without
// waiting for it. A later frame's grab sends each grabber's layer of the
// newest read the driver has finished through its fixture: on a driver
// that keeps up that is the next frame's, so the channels go out one frame
// after the picture they come from. Two pixel buffers take the reads in
// turn, each behind a fence, so a read still under way is never mapped
// (mapping it would stall the frame until the driver is done) and the next
// read need not wait for it either; a read not yet done when two newer ones
// are wanted is given up. A grabber sized anew in between (its grab serial
// changed) or no longer handed over gets nothing from that read.
// Each layer is drawn exactly as a grab into a framebuffer of its own would
// be (a viewport of the grabber's size at the origin, the same quad, the
// fixed-function steps as a program), so the bytes sent are the same: cells
// side by side in one 2D texture would be rasterized at other window
// positions, and texture coordinates landing on a texel edge (a whole
// picture split in 20) could then pick the neighbour.
//
// What the driver may refuse is checked and reported once: more grabbers
// than its 3D textures have layers (nothing is sent while there are), a
// framebuffer it cannot draw into the layers through (nothing is sent from
// then on), a one-pass program it does not link (each layer is then drawn
// in a pass of its own, as on a driver that cannot pick a layer in the
// vertex shader). No grabber is ever sent bytes the driver did not draw.
//
// The texture, framebuffer and pixel buffers are made at the first grab, so
// an atlas is made without OpenGL. GUI thread, canvas context current.

#include <GL/glew.h>

#include "gl/FramebufferObject.h"
#include "gl/zvt_glfence.h"
#include "gl/zvt_glname.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class zvt_keystone2grabber;

class zvt_keystone2grabberatlas {
public:
    // The fixed-function grab (vertex transform, texture coordinates, the
    // colour), each quad sent to the layer of the uniform "layer".
    static const char* const layered_vertex_shader;

    // How the layers are made and drawn; the defaults are what the driver
    // offers.
    struct t_options {
        // Each layer drawn in a pass of its own, as where the driver lacks
        // GL_ARB_shader_viewport_layer_array.
        bool layer_by_layer = false;
        // At most this many layers (one per grabber with pixels); 0 for as
        // many as the driver's 3D textures hold.
        int most_layers = 0;
        // The layers' texel format, which the framebuffer draws into.
        GLenum layer_format = GL_RGBA8;
        // The vertex shader of the one-pass drawing.
        const char* vertex_shader = layered_vertex_shader;
    };

    zvt_keystone2grabberatlas();
    explicit zvt_keystone2grabberatlas(const t_options& options);
    ~zvt_keystone2grabberatlas();
    zvt_keystone2grabberatlas(const zvt_keystone2grabberatlas&) = delete;
    zvt_keystone2grabberatlas& operator=(const zvt_keystone2grabberatlas&) = delete;

    // Sends the newest finished read-back through the grabbers it still
    // fits, then renders the grabbers' rectangles of the picture (a texture
    // laid out as the output texture) and starts reading them back.
    void grab(const std::vector<zvt_keystone2grabber*>& grabbers, GLuint picture);

private:
    struct t_cell {
        unsigned serial = 0;
        int layer = 0;
    };
    using t_cells = std::vector<t_cell>;
    struct t_read {
        zvt_glpixelbuffer buffer;
        zvt_glfence fence;
        // Of the grabbers read, in serial order; empty while no read is in
        // the buffer.
        t_cells cells;
        std::uint64_t started = 0;
    };

    // The cell for the serial; null when there is none.
    static const t_cell* find(const t_cells& cells, unsigned serial);
    void send_finished_read(const std::vector<zvt_keystone2grabber*>& grabbers);
    static void send(const t_read& read, const std::vector<zvt_keystone2grabber*>& grabbers);
    // A layer for each grabber with pixels, in serial order.
    static t_cells place(const std::vector<zvt_keystone2grabber*>& grabbers);
    // False when the driver cannot hold or draw the layers.
    bool make_room(std::size_t needed);
    void make_program();
    int layer_limit();
    bool framebuffer_complete();
    void render(const std::vector<zvt_keystone2grabber*>& grabbers, const t_cells& cells,
                GLuint picture) const;
    void use_layered_program() const;
    // The buffer without a read, else the one of the older read, given up.
    t_read& free_read();
    void start_read(t_read& read, t_cells cells);

    t_options options;
    std::array<t_read, 2> reads;
    std::uint64_t reads_started = 0;
    int layers = 0;
    int most_layers = 0;
    zvt_gltexture texture;
    std::unique_ptr<FramebufferObject> framebuffer;
    // Empty where each layer is drawn in a pass of its own.
    zvt_glprogram layered;
    GLint layer_location = -1;
    // The driver cannot draw into the layers: nothing more is grabbed.
    bool broken = false;
    bool told_too_many = false;
};
