/*
 * Streams frames from a producer thread into one pooled texture through two pixel buffers. init
 * sizes the frame, takes the texture from the pool and maps the first buffer. The pointer in
 * pbo_mem is the hand-off: non-null means a mapped buffer waits for the producer, and null means
 * it has been written. The producer copies a frame there and clears the pointer. The next texture
 * request on the GL thread then flips the buffers, unmapping the written one for transfer and
 * mapping the other. Until a transfer happens, a heap copy in init_mem, guarded by init_mem_lock,
 * stands in for the frame. Where ARB_sync exists, each request first waits on the fence set after
 * the previous transfer.
 */
#include "gl/zvt_streamtexture.h"

#include "gl/zvt_texturepool.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The producer polls in 1 ms steps, so a frame waits at most about 40 ms for a mapped buffer. A
// wait of 20 ms or more is logged.
constexpr int max_wait_ms = 40;
constexpr int logged_wait_ms = 20;

} // namespace

zvt_streamtexture::zvt_streamtexture() {
    has_fence = GLEW_ARB_sync != 0;
}

zvt_streamtexture::~zvt_streamtexture() {
    // The pixel buffers go before the fence and the texture, while the GL context is still
    // required to be current.
    for (auto& pbo : pbos)
        pbo.reset();
    if (fence)
        glDeleteSync(fence);
    {
        std::lock_guard<std::mutex> hold(init_mem_lock);
        if (init_mem) {
            init_mem.reset();
            wxLogDebug("init_mem alive");
        }
    }
    // Returns the texture to the pool's released ones, and texture becomes 0.
    zvt_texturepool::release_texture(texture);
    if (uploaded_count > 0)
        wxLogDebug("streamtexture stats (discarded/uploaded) : %d/%d", discard_buffer_count.load(),
                   uploaded_count.load());
}

int zvt_streamtexture::yuv420_rows(int width, int height) {
    // Half the height brought to a multiple of 8, but never fewer rows than
    // the 1.5 bytes per pixel of the three planes need.
    const int rounded = 8 * ((height + height % 16) / 16);
    const long long plane = static_cast<long long>(width) * height;
    const long long packed = plane + 2 * (plane / 4);
    const long long row_bytes = 4LL * width;
    // Example: width 4, height 2 gives rounded 0. It needs 8 + 2·2 = 12 bytes, which over rows of
    // 16 bytes is 1 row, so the result is 1. For 640 × 480, rounded is 240 and needed is 180, so
    // 240.
    const int needed = row_bytes > 0 ? static_cast<int>((packed + row_bytes - 1) / row_bytes) : 0;
    return std::max(rounded, needed);
}

void zvt_streamtexture::init(int new_width, int new_height, bool alpha, bool new_yuv420) {
    // Set before the size check, so a zero-sized stream reports the black texture rather than 0.
    sized = true;
    if (new_width <= 0 || new_height <= 0)
        return;
    yuv420 = new_yuv420;
    // yuv420 bytes are packed into BGRA texels, so they take 4 bytes per pixel like alpha frames.
    bytes_per_pixel = alpha || yuv420 ? 4 : 3;
    width = new_width;
    height = yuv420 ? yuv420_rows(new_width, new_height) : new_height;
    // Example: 640 × 480 yuv420 gives 640 · 240 · 4 = 614400 bytes, room for the 460800 packed
    // bytes.
    frame_bytes = width * height * bytes_per_pixel;
    init_mem.reset(new unsigned char[frame_bytes]);

    // With an unpack buffer bound, the pool's zero upload would read its pointer as a buffer
    // offset. Unbinding makes it read client memory.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    texture = zvt_texturepool::acquire_texture(width, height, 2, zvt_texturepool::mode_plain,
                                               bytes_per_pixel == 4 ? GL_BGRA : GL_BGR);
    // The yuv pass reads packed bytes at texel centres: filtering them only
    // costs (four reads each on a software rasteriser).
    if (yuv420)
        zvt_texturepool::set_exact_texels(texture);
    pbos[0] = zvt_glpixelbuffer::create();
    pbos[1] = zvt_glpixelbuffer::create();
    if (has_fence)
        set_fence();

    // flip starts true with pbos[1] mapped. The flip then makes flip false, unmaps pbos[1] as the
    // source and maps pbos[0] for the producer, so after init pbo_mem points into pbos[0].
    flip = true;
    fill_pbo = pbos[1].get();
    map_fill_buffer();
    do_buffer_flip();
    discard_buffer_count = 0;
}

void zvt_streamtexture::map_fill_buffer() {
    // Fresh storage first, so mapping does not wait for a transfer still
    // reading the old contents.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, fill_pbo);
    // Orphaning with null data gives the buffer fresh storage of frame_bytes. The release store
    // publishes the mapping to the producer's acquire loads.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, frame_bytes, nullptr, GL_STREAM_DRAW);
    pbo_mem.store(static_cast<unsigned char*>(glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY)),
                  std::memory_order_release);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void zvt_streamtexture::do_buffer_flip() {
    flip = !flip;
    source_pbo = flip ? pbos[0].get() : pbos[1].get();
    fill_pbo = flip ? pbos[1].get() : pbos[0].get();

    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, source_pbo);
    GLint mapped = GL_FALSE;
    // Unmapping a buffer that is not mapped is a GL error, so the state is checked first. On the
    // first flip after init, and after a failed mapping, the source may be unmapped.
    glGetBufferParameteriv(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_MAPPED, &mapped);
    if (mapped)
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
    map_fill_buffer();
    // A failed mapping leaves pbo_mem null. The producer then waits, and drops its frame after 40
    // ms.
    if (!pbo_mem.load(std::memory_order_acquire))
        wxLogDebug("Quality warning: zvt_streamtexture::do_buffer_flip() pbo_mem == 0");
}

bool zvt_streamtexture::upload_frame(const unsigned char* src) {
    return upload_data(src, frame_bytes);
}

bool zvt_streamtexture::upload_data(const unsigned char* src, int len) {
    if (frame_bytes <= 0 || !src || len <= 0)
        return false;
    const size_t bytes = static_cast<size_t>(std::min(len, frame_bytes));

    int waited = 0;
    // A null pointer here means the GL thread has not yet remapped after the last frame.
    while (!pbo_mem.load(std::memory_order_acquire) && waited < max_wait_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++waited;
    }
    // waited + 1 > 20 means waited is at least 20.
    if (waited + 1 > logged_wait_ms)
        wxLogDebug("zvt_streamtexture::upload_data: waited %i ms", waited);

    {
        std::lock_guard<std::mutex> hold(init_mem_lock);
        // While init_mem exists, every frame also goes there and counts as an upload. That lets
        // the GL thread show it even when no pixel buffer was free.
        if (init_mem) {
            wxLogDebug("zvt_streamtexture::upload_data: using init mem");
            std::memcpy(init_mem.get(), src, bytes);
            ++uploaded_count;
        }
    }

    if (unsigned char* target = pbo_mem.load(std::memory_order_acquire)) {
        std::memcpy(target, src, bytes);
        // Clearing the pointer marks the buffer as written. The next texture request sees null and
        // transfers it.
        pbo_mem.store(nullptr, std::memory_order_release);
        return true;
    }
    ++discard_buffer_count;
    wxLogDebug("zvt_streamtexture::upload_data: discard_buffer_count %i", discard_buffer_count.load());
    return false;
}

void zvt_streamtexture::transfer(const void* source) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Alignment 1 because BGR rows of width · 3 bytes need not be a multiple of 4. The caller's
    // value is restored afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, bytes_per_pixel == 4 ? GL_BGRA : GL_BGR,
                    GL_UNSIGNED_BYTE, source);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void zvt_streamtexture::set_fence() {
    if (fence)
        glDeleteSync(fence);
    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void zvt_streamtexture::finish_fence() {
    if (!fence)
        return;
    constexpr GLuint64 one_second_ns = 1000000000ULL;
    // The wait result is ignored, so after one second the request goes on regardless.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, one_second_ns);
}

void zvt_streamtexture::free_init_mem() {
    std::lock_guard<std::mutex> hold(init_mem_lock);
    init_mem.reset();
}

zvt_streamtexture::operator GLuint() {
    if (!sized)
        return 0;
    if (frame_bytes <= 0)
        return zvt_texturepool::black_texture();
    if (has_fence)
        finish_fence();

    // Null means the producer filled the mapped buffer. The flip unmaps it as the source, and
    // transfer(nullptr) reads from offset 0 of that bound buffer.
    if (!pbo_mem.load(std::memory_order_acquire)) {
        do_buffer_flip();
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, source_pbo);
        transfer(nullptr);
        if (has_fence)
            set_fence();
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        ++uploaded_count;
    }

    // Example: the first frame goes into init_mem (count 1) and into a pixel buffer, and the next
    // request transfers it (count 2). From then on, init_mem is freed and only the texture is
    // returned.
    if (uploaded_count > 1) {
        free_init_mem();
        return texture;
    }
    std::lock_guard<std::mutex> hold(init_mem_lock);
    // Reached when a frame went only into init_mem, for instance because no buffer was mapped. The
    // unpack buffer is unbound here, so the pointer is read as client memory.
    if (init_mem && uploaded_count > 0) {
        transfer(init_mem.get());
        wxLogDebug("Quality warning: zvt_streamtexture::operator GLuint() use init_mem");
        return texture;
    }
    wxLogDebug("Quality warning: zvt_streamtexture::operator GLuint() delivered blacktex");
    return zvt_texturepool::black_texture();
}
