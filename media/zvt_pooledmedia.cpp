#include "media/zvt_pooledmedia.h"

#include "gl/glcontextfence.h"
#include "core/zvt_globals.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_syncmaster.h"
#include "gl/zvt_texturepool.h"

#include <wx/thread.h>

#include <algorithm>
#include <vector>

namespace {

// Every pooled upload passes through this one buffer, so an upload
// allocates nothing once it has grown to the largest frame uploaded, where it
// stays; made by the first upload, so media only opened (a live source
// nothing shows) take none. GUI thread.
std::vector<unsigned char> upload_buffer;

void grow_upload_buffer(size_t bytes) {
    if (upload_buffer.size() < bytes)
        upload_buffer.resize(bytes);
}

int round_up_4(unsigned side) {
    return static_cast<int>((side + 3) / 4 * 4);
}

// The pool's pixel format for a record's storage format; 0 for an empty record.
GLenum pool_format(GLenum stored) {
    switch (stored) {
    case GL_RGB:
    case GL_BGR:
        return GL_RGB;
    case GL_RGBA:
    case GL_BGRA:
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        return stored;
    default:
        return 0;
    }
}

} // namespace

zvt_pooledmedia::zvt_pooledmedia() {
    kind = zvt_mediakind::movie;
}

zvt_pooledmedia::~zvt_pooledmedia() {
    glcontextfence fence;
    for (auto& [widget, record] : textures)
        zvt_texturepool::release_texture(record.texture);
}

void zvt_pooledmedia::free_upload_buffer() {
    std::vector<unsigned char>().swap(upload_buffer);
}

bool zvt_pooledmedia::set_format(unsigned new_width, unsigned new_height, unsigned new_frame_count,
                                 int new_frame_ms) {
    std::lock_guard<std::recursive_mutex> hold(frame_lock);
    zvt_cached_media::set_format(new_width, new_height, new_frame_count, new_frame_ms);
    dxt1_upload_width = std::min(round_up_4(width), tex_width);
    dxt1_upload_height = std::min(round_up_4(height), tex_height);
    return true;
}

int zvt_pooledmedia::rgb_frame_bytes() {
    std::lock_guard<std::recursive_mutex> hold(frame_lock);
    return static_cast<int>(width * height * 3);
}

int zvt_pooledmedia::rgba_frame_bytes() {
    std::lock_guard<std::recursive_mutex> hold(frame_lock);
    return static_cast<int>(width * height * 4);
}

// A widget's first upload, and the first after its texture was lost or the
// frames changed form, goes into its own texture, which keeps that picture
// for the frames that are not loaded yet; later uploads go into per-paint
// textures.
GLuint zvt_pooledmedia::get_widget_texture(zvt_cachedmediaframe& frame, zvt_widget* widget) {
    const GLenum stored = frame.get_format();
    w_accesspattern& record = textures[widget];
    int owner = 1;
    if (stored != 0 && !zvt_texturepool::texture_has_format(record.texture, stored)) {
        zvt_texturepool::release_texture(record.texture);
        owner = 2;
    }
    record.last_frame = frame_counter;
    const GLenum format = pool_format(stored);
    if (format == 0) {
        if (record.texture == 0 || !glIsTexture(record.texture))
            record.texture = zvt_texturepool::black_texture();
        return record.texture;
    }
    const bool plain = stored != GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    const GLuint texture = zvt_texturepool::acquire_texture(
        width, height, owner, plain ? zvt_texturepool::mode_plain : zvt_texturepool::mode_dxt1, format);
    if (owner == 2)
        record.texture = texture;
    return texture;
}

void zvt_pooledmedia::upload(zvt_cachedmediaframe& frame, GLenum format) {
    grow_upload_buffer(std::max<size_t>(static_cast<size_t>(rgba_frame_bytes()), dxt1_bytes));
    unsigned char* buffer = upload_buffer.data();
    const GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    switch (format) {
    case GL_RGB:
    case GL_BGR:
        frame.get_data(buffer, rgb_frame_bytes());
        // Rows of three-byte pixels are packed, not padded to four bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, buffer);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        break;
    case GL_RGBA:
    case GL_BGRA:
        frame.get_data(buffer, rgba_frame_bytes());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, buffer);
        break;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        frame.get_data(buffer, static_cast<int>(dxt1_bytes));
        glCompressedTexSubImage2D(
            GL_TEXTURE_2D, 0, 0, 0, dxt1_upload_width, dxt1_upload_height, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
            static_cast<GLsizei>(zvt_texturepool::s3tc_image_size(dxt1_upload_width, dxt1_upload_height,
                                                                  GL_COMPRESSED_RGB_S3TC_DXT1_EXT)),
            buffer);
        break;
    default:
        break;
    }
}

void zvt_pooledmedia::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) {
    glcontextfence fence;
    untouched = false;
    zvt_cachedmediaframe* frame = get_frame(frame_or_texture);
    if (!frame) {
        frame_or_texture = zvt_texturepool::black_texture();
        return;
    }
    const GLenum format = frame->get_format();
    const GLuint texture = get_widget_texture(*frame, user.get());
    glBindTexture(GL_TEXTURE_2D, texture);
    if (pool_format(format) != 0)
        upload(*frame, format);
    frame_or_texture = texture;
}

void zvt_pooledmedia::set_user(bool attach, zvt_wptr<zvt_widget> clip) {
    if (!attach) {
        glcontextfence fence;
        w_accesspattern& record = textures[clip.get()];
        if (record.texture != 0 && glIsTexture(record.texture))
            zvt_texturepool::release_texture(record.texture);
    }
    zvt_cached_media::set_user(attach, clip);
}

void zvt_pooledmedia::set_compressed(bool all_frames_on_disk) {
    const bool finished = all_frames_on_disk && uses_frame_cache(kind) && !compressed;
    if (finished)
        for (unsigned i = 0; i < frame_count; ++i)
            if (zvt_cachedmediaframe* frame = get_frame(i))
                frame->setData(nullptr, 0, 0);
    compressed = all_frames_on_disk;
    if (!finished)
        return;
    controls_reset_due = true;
    if (wxThread::IsMain())
        frame_update();
}

// The sliders belong to the GUI thread, and the compression thread reports
// the last frame. The reset waits for the paint rather than for the
// toolkit's idle time, which a show that paints back to back never leaves.
// The clips are those registered at the paint, so one made while the last
// frame was reported is reset too.
void zvt_pooledmedia::frame_update() {
    if (!controls_reset_due.exchange(false))
        return;
    for (const zvt_wptr<zvt_widget>& widget : registered_clips())
        if (zvt_syncmaster* user = media_user_of(widget.get()))
            user->frames_compressed();
}
