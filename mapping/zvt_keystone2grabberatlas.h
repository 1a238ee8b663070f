#pragma once
// The pixel grabbers' grab, all of them at once: every grabber's rectangle
// of the output picture is rendered into its own layer of one 3D texture,
// and the texture is read back once a frame into a pixel buffer, without
// waiting for it. The next frame's grab maps that buffer and sends each
// grabber's layer through its fixture, so the channels go out one frame
// after the picture they come from. A grabber sized anew in between (its
// grab serial changed) or no longer handed over gets nothing from that read.
// Each layer is drawn exactly as a grab into a framebuffer of its own would
// be (a viewport of the grabber's size at the origin, the same quad, the
// fixed-function steps as a program), so the bytes sent are the same: cells
// side by side in one 2D texture would be rasterized at other window
// positions, and texture coordinates landing on a texel edge (a whole
// picture split in 20) could then pick the neighbour.
//
// The texture, framebuffer and pixel buffer are made at the first grab, so
// an atlas is made without OpenGL. GUI thread, canvas context current.

#include <GL/glew.h>

#include "gl/FramebufferObject.h"
#include "gl/zvt_glname.h"

#include <memory>
#include <vector>

class zvt_keystone2grabber;

class zvt_keystone2grabberatlas {
public:
    zvt_keystone2grabberatlas();
    ~zvt_keystone2grabberatlas();
    zvt_keystone2grabberatlas(const zvt_keystone2grabberatlas&) = delete;
    zvt_keystone2grabberatlas& operator=(const zvt_keystone2grabberatlas&) = delete;

    // Sends the last grab's read-back through the grabbers it still fits,
    // then renders the grabbers' rectangles of the picture (a texture laid
    // out as the output texture) and starts reading them back.
    void grab(const std::vector<zvt_keystone2grabber*>& grabbers, GLuint picture);

private:
    struct t_cell {
        unsigned serial = 0;
        int layer = 0;
    };

    // The cell of the read in flight for the serial; null when it has none.
    const t_cell* find(unsigned serial) const;
    void send_last_read(const std::vector<zvt_keystone2grabber*>& grabbers) const;
    // A layer for each grabber with pixels; false when none has any.
    bool place(const std::vector<zvt_keystone2grabber*>& grabbers);
    void make_room();
    void render(const std::vector<zvt_keystone2grabber*>& grabbers, GLuint picture) const;
    void use_layered_program() const;
    void start_read() const;

    // Of the read in flight, in serial order; empty when none is.
    std::vector<t_cell> cells;
    int layers = 0;
    zvt_gltexture texture;
    std::unique_ptr<FramebufferObject> framebuffer;
    // Empty where the driver cannot pick a layer in the vertex shader.
    zvt_glprogram layered;
    GLint layer_location = -1;
    zvt_glpixelbuffer read_buffer;
};
