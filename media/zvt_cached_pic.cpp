/*
 * Opens a still picture as one-frame media. open reads the "/media/images/" settings and caps the
 * decoded size at the texture limit, or at the configured edge when shrink is 1. It refuses
 * pictures whose sides, rounded up to powers of two, pass that limit, then uploads the pixels into
 * a pooled texture. loadFrameIntoTexture hands out that one texture for any frame, or the pool's
 * black texture until an open succeeds. The destructor gives the texture back under the context
 * fence.
 */
#include "media/zvt_cached_pic.h"

#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "gl/zvt_texturepool.h"
#include "gl/zvt_picturefile.h"

#include <wx/log.h>
#include "gl/zvt_freeimage.h"

#include <algorithm>
#include <memory>

namespace {

const char* const pic_settings_path = "/media/images/";

struct picture_settings {
    bool open = true;
    int shrink = 0;
    int maxedge = 1024;
    bool glcompress = false;
};

// Each call reads the config store afresh, so a changed setting applies at the next open; the
// fallbacks match the struct's defaults.
picture_settings read_settings() {
    Singleton<zvt_config>::scoped store;
    picture_settings s;
    s.open = store->get_bool(pic_settings_path, "open", true);
    s.shrink = store->get_int(pic_settings_path, "shrink", 0);
    s.maxedge = store->get_int(pic_settings_path, "maxedge", 1024);
    s.glcompress = store->get_bool(pic_settings_path, "glcompress", false);
    return s;
}

// Queried under the context fence, since glGetIntegerv needs a current context.
int max_texture_size() {
    glcontextfence fence;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Smallest power of two not below side, capped at 2^30: 1000 gives 1024, 1024 stays 1024, 0 gives
// 1.
int pic_power_of_two(unsigned side) {
    int result = 1;
    while (static_cast<unsigned>(result) < side && result < (1 << 30))
        result *= 2;
    return result;
}

} // namespace

zvt_cached_pic::zvt_cached_pic() {
    kind = zvt_mediakind::picture;
}

zvt_cached_pic::~zvt_cached_pic() {
    glcontextfence fence;
    zvt_texturepool::release_texture(texture);
}

// With a GL limit of 16384 and maxedge 1024, shrink 1 gives 1024 and any other shrink value gives
// 16384.
int zvt_cached_pic::side_limit(int max_texture_size, int shrink, int maxedge) {
    return shrink == 1 ? std::min(max_texture_size, maxedge) : max_texture_size;
}

void zvt_cached_pic::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) {
    frame_or_texture = texture ? texture : zvt_texturepool::black_texture();
}

// Everything is decoded and uploaded into a new texture before any field
// changes, so a failed reopen leaves the picture that was there.
bool zvt_cached_pic::open(const wxString& name) {
    const wxFileName file(name);
    const picture_settings settings = read_settings();
    if (!settings.open) {
        error_text = "do not open pics by prefs ";
        return false;
    }
    const int gl_limit = max_texture_size();
    // The program's own pictures keep their size, and are refused below when
    // the texture cannot hold them.
    zvt_picturefile::t_bounds bounds;
    if (!internal)
        bounds.side = unsigned(std::max(1, side_limit(gl_limit, settings.shrink, settings.maxedge)));
    const zvt_bitmap_ptr picture = zvt_picturefile::load(file.GetFullPath(), error_text, bounds);
    if (!picture)
        return false;
    const unsigned w = FreeImage_GetWidth(picture.get()), h = FreeImage_GetHeight(picture.get());
    // Sides are rounded up to a power of two before the test: with a limit of 4096, a 3000 side
    // counts as 4096 and passes, while a 4100 side counts as 8192 and is refused.
    if (pic_power_of_two(w) > gl_limit || pic_power_of_two(h) > gl_limit) {
        error_text =
            wxString::Format("picture of %u x %u is larger than the texture limit %i ", w, h, gl_limit);
        return false;
    }

    // Compression is only for listed pictures at least 1024 pixels wide; the program's own
    // pictures always upload plain.
    const bool compress = settings.glcompress && !internal && w > 1023;
    if (compress)
        wxLogDebug("Quality note: compressed static picture %s", name);
    glcontextfence fence;
    // Never a released one: what another picture left beyond this one's
    // size would show around it where a track samples the picture itself.
    GLuint uploaded = zvt_texturepool::acquire_texture(
        w, h, 2, compress ? zvt_texturepool::mode_driver_compressed : zvt_texturepool::mode_plain, GL_RGBA,
        false);
    glBindTexture(GL_TEXTURE_2D, uploaded);
    // With GL_BGRA unsigned bytes each pixel is four bytes, so every row length is a multiple of
    // this 4-byte unpack alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                    GL_UNSIGNED_BYTE, FreeImage_GetBits(picture.get()));

    set_file(file);
    set_format(w, h, 1, 1000);
    // Releasing before the assignment means repeated opens give each replaced texture back to the
    // pool instead of holding several.
    zvt_texturepool::release_texture(texture);
    texture = uploaded;
    error_text.clear();
    return true;
}
