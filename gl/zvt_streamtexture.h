#pragma once
// One OpenGL texture fed with frames by a producer thread (a movie decoder,
// a capture thread, a video bridge). The producer only copies bytes into
// memory mapped from one of two pixel buffers; the GUI thread, when it asks
// for the texture, swaps the buffers' roles and transfers the one just
// written, so the copy, the transfer and drawing overlap. Until a transfer
// has happened a heap copy of the first frames stands in, and the pool's
// black texture while nothing has arrived.
//
// Threads: construction, init, the texture request and destruction on the
// thread with the GL context current; upload_data and upload_frame from one
// producer thread, without GL calls.

#include <GL/glew.h>

#include "gl/zvt_glname.h"

#include <atomic>
#include <memory>
#include <mutex>

class zvt_streamtexture {
public:
    // A GL context must be current.
    zvt_streamtexture();
    virtual ~zvt_streamtexture();
    zvt_streamtexture(const zvt_streamtexture&) = delete;
    zvt_streamtexture& operator=(const zvt_streamtexture&) = delete;

    // Once per object. A yuv420 frame is its Y, V and U planes packed into
    // BGRA texels of a texture of the same width and about half the height.
    // A zero side leaves the stream empty: it shows the black texture.
    virtual void init(int width, int height, bool alpha, bool yuv420);
    // Producer side. True when the frame went into a pixel buffer; a frame
    // that finds the last one still untaken waits up to 40 ms, then is
    // dropped. Bytes beyond frame_bytes are not copied.
    virtual bool upload_frame(const unsigned char* src);
    virtual bool upload_data(const unsigned char* src, int len);

    // GUI side: 0 before init, the black texture until a frame arrived, then
    // the stream's texture holding the latest frame.
    operator GLuint();
    void do_buffer_flip();

    int get_width() const { return width; }
    int get_height() const { return height; }
    int get_frame_bytes() const { return frame_bytes; }
    // Frames the producer dropped because the last one was still untaken.
    int get_discard_count() const { return discard_buffer_count; }

    // Texture rows a yuv420 frame of the given height is packed into.
    static int yuv420_rows(int width, int height);

private:
    void map_fill_buffer();
    void transfer(const void* source);
    void set_fence();
    void finish_fence();
    void free_init_mem();

    GLuint texture = 0;
    zvt_glpixelbuffer pbos[2];
    GLuint source_pbo = 0;
    GLuint fill_pbo = 0;
    // Handed from the GUI thread (mapped) to the producer and back (written).
    std::atomic<unsigned char*> pbo_mem{nullptr};
    std::unique_ptr<unsigned char[]> init_mem;
    std::mutex init_mem_lock;
    bool flip = false;
    GLsync fence = nullptr;
    bool yuv420 = false;
    bool sized = false;
    int bytes_per_pixel = 0;
    int width = 0;
    int height = 0;
    int frame_bytes = 0;
    std::atomic<int> uploaded_count{0};
    std::atomic<int> discard_buffer_count{0};
    bool has_fence = false;
};
