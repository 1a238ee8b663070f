/*
 * Keeps every pooled texture in one owning map keyed by GL name, plus two non-owning maps that
 * split the names into handed-out and released. Every path that moves a name takes it out of one
 * map before putting it into the other. memory adds each record's bytes when it is created and
 * subtracts them when it is deleted. New textures get their filters from the configuration,
 * transparent-border clamping and zero contents. The black and placeholder textures are acquired
 * like others, and is_shared keeps release from touching them.
 */
#include "gl/zvt_texturepool.h"

#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

// Erasing an entry here destroys the record together with its zvt_gltexture. The other two maps
// hold plain pointers into these records.
std::map<GLuint, std::unique_ptr<zvt_texturepool::_tex>> zvt_texturepool::textures;
std::map<GLuint, zvt_texturepool::_tex*> zvt_texturepool::used_textures;
std::map<GLuint, zvt_texturepool::_tex*> zvt_texturepool::free_textures;
long long zvt_texturepool::memory = 0;
GLuint zvt_texturepool::blacktex = 0;
GLuint zvt_texturepool::placeholdertex = 0;

namespace {

int power_of_two(unsigned side) {
    int result = 1;
    // Example: 300 becomes 512, 256 stays 256, 0 becomes 1. The cap at 1 << 30 ends the loop for
    // larger sides.
    while (static_cast<unsigned>(result) < side && result < (1 << 30))
        result *= 2;
    return result;
}

GLint filter(int setting) {
    return setting == 0 ? GL_NEAREST : GL_LINEAR;
}

bool three_bytes(GLenum format) {
    return format == GL_RGB || format == GL_BGR;
}

// Rows of a band of zeros of at most 4 MiB, at least one row.
int band_rows(int width, int height) {
    const long long row_bytes = static_cast<long long>(width) * 4;
    // Example: width 4096 gives 16384-byte rows and 256 rows per band. A row over 4 MiB gives 0,
    // clamped to 1. A short texture is clamped to its height.
    return static_cast<int>(std::clamp<long long>((4LL << 20) / row_bytes, 1, height));
}

// The bound texture made width x height in the internal format, its
// contents the zeros of one band (rows x width) again and again.
void clear_in_bands(int width, int height, int rows, GLint internal_format, const unsigned char* zeros) {
    // A band covering the whole texture is uploaded with the image itself, in one call.
    if (rows >= height) {
        glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                     zeros);
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                 nullptr);
    // Unpack state is reset so each band's packed zeros are read from their first byte. Pushing
    // and popping the client pixel-store state leaves the caller's settings intact.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Example: height 1000 with 256-row bands uploads at rows 0, 256, 512 and 768, and the last
    // band is 232 rows.
    for (int y = 0; y < height; y += rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, std::min(rows, height - y), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8, zeros);
    glPopClientAttrib();
}

} // namespace

GLuint zvt_texturepool::acquire_texture(unsigned width, unsigned height, int owner, int mode, GLenum format,
                                        bool reuse) {
    glcontextfence fence;
    const int w = power_of_two(width), h = power_of_two(height);
    // A reused texture keeps its old contents and parameters and is not bound here. Only its owner
    // tag is replaced.
    if (reuse)
        if (_tex* taken = take_free(w, h, mode, format)) {
            taken->owner = owner;
            return taken->id.get();
        }
    auto made = std::make_unique<_tex>();
    made->mode = mode;
    made->owner = owner;
    made->width = w;
    made->height = h;
    made->format = format;
    made->id = make_texture(w, h, mode, format);
    const GLuint id = made->id.get();
    memory += texture_bytes(*made);
    // The raw pointer stays valid after the move, because moving the unique_ptr does not relocate
    // the record.
    used_textures[id] = made.get();
    textures[id] = std::move(made);
    return id;
}

zvt_gltexture zvt_texturepool::make_owned_texture(unsigned width, unsigned height, int mode, GLenum format) {
    glcontextfence fence;
    // Not entered in the maps or in memory, so the pool neither counts nor releases it.
    return make_texture(power_of_two(width), power_of_two(height), mode, format);
}

zvt_texturepool::_tex* zvt_texturepool::take_free(int width, int height, int mode, GLenum format) {
    for (auto it = free_textures.begin(); it != free_textures.end(); ++it) {
        _tex* candidate = it->second;
        if (candidate->width != width || candidate->height != height || candidate->mode != mode ||
            candidate->format != format)
            continue;
        const GLuint id = it->first;
        free_textures.erase(it);
        // The first matching record is checked. If its name is no longer a texture, the record is
        // deleted and nullptr sends the caller to make a fresh one, without looking at further
        // matches.
        if (!glIsTexture(id)) {
            // The name was lost behind the pool's back: a fresh texture serves instead.
            std::printf("warning: invalid tex %u\n", id);
            used_textures[id] = candidate;
            delete_texture(id);
            return nullptr;
        }
        used_textures[id] = candidate;
        return candidate;
    }
    return nullptr;
}

void zvt_texturepool::set_edges(GLuint id, bool transparent_border) {
    glBindTexture(GL_TEXTURE_2D, id);
    apply_edges(transparent_border);
}

void zvt_texturepool::set_exact_texels(GLuint id) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    apply_edges(false);
}

void zvt_texturepool::apply_edges(bool transparent_border) {
    const GLint wrap = transparent_border ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The border colour matters only for GL_CLAMP_TO_BORDER, so edge clamping leaves it as it is.
    if (!transparent_border)
        return;
    const GLfloat border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
}

zvt_gltexture zvt_texturepool::make_texture(int width, int height, int mode, GLenum format) {
    zvt_gltexture texture = zvt_gltexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    {
        Singleton<zvt_config>::scoped store;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        filter(store->get_int("/performance/engine/", "texture_min_mode", 1)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        filter(store->get_int("/performance/engine/", "texture_mag_mode", 1)));
    }
    // Every new texture starts with a transparent border. set_edges changes it.
    apply_edges(true);

    // Zero contents, made a band of rows at a time: zeros for the whole
    // texture at once would double what a large texture costs while it is
    // made.
    const int rows = mode == mode_dxt1 ? height : band_rows(width, height);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(rows) * 4;
    // nothrow makes a failed allocation return null instead of throwing, and the trailing ()
    // zero-fills the bytes.
    std::unique_ptr<unsigned char[]> zeros(new (std::nothrow) unsigned char[bytes]());
    if (!zeros) {
        // On failure the texture is returned bound, with its parameters set but no image.
        report_error("maketexture: memory allocation error");
        return texture;
    }
    // Pending errors are drained so the check after the upload sees only errors this upload
    // caused.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The zeros are always passed as BGRA bytes. The internal format is driver-compressed RGBA, or
    // 3 or 4 components depending on whether the caller's format has three bytes.
    if (mode == mode_dxt1)
        glCompressedTexImage2D(
            GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, width, height, 0,
            static_cast<GLsizei>(s3tc_image_size(width, height, GL_COMPRESSED_RGB_S3TC_DXT1_EXT)),
            zeros.get());
    else
        clear_in_bands(width, height, rows,
                       mode == mode_driver_compressed ? GL_COMPRESSED_RGBA : (three_bytes(format) ? 3 : 4),
                       zeros.get());
    if (!glIsTexture(texture.get()) || glGetError() == GL_OUT_OF_MEMORY)
        report_error("Could not create texture - probably texture memory too low");
    // The logged total does not yet include this texture, because acquire_texture adds its bytes
    // only after make_texture returns.
    wxLogDebug("texmemory: %.2f MB (created ( no %u ) %ix%i)", static_cast<double>(memory) / (1 << 20),
               texture.get(), width, height);
    return texture;
}

void zvt_texturepool::release_texture(GLuint& id) {
    if (id == 0)
        return;
    // The shared textures stay handed out. Only the caller's variable is cleared.
    if (is_shared(id)) {
        wxLogDebug("someone tried to release a shared texture");
        id = 0;
        return;
    }
    auto used = used_textures.find(id);
    // A name not handed out by the pool, or already released, changes nothing but the variable.
    if (used != used_textures.end()) {
        used->second->owner = 0;
        free_textures[id] = used->second;
        used_textures.erase(used);
        wxLogDebug("releasing tex %u in frame %i", id, frame_counter);
    }
    id = 0;
}

void zvt_texturepool::release_tagged_textures(int owner) {
    for (auto it = used_textures.begin(); it != used_textures.end();) {
        // Only handed-out textures are visited. Released ones with the same tag are left where
        // they are.
        if (it->second->owner != owner || is_shared(it->first)) {
            ++it;
            continue;
        }
        free_textures[it->first] = it->second;
        it = used_textures.erase(it);
    }
}

void zvt_texturepool::purge_free_textures() {
    // Names are collected first, because erasing from free_textures during the range loop would
    // invalidate its iterator.
    std::vector<GLuint> doomed;
    // Textures released one by one carry owner 0, and release_tagged_textures keeps tags. So
    // textures released through a tag of 2 or more survive the purge.
    for (const auto& [id, texture] : free_textures)
        if (texture->owner <= 1)
            doomed.push_back(id);
    for (GLuint id : doomed) {
        free_textures.erase(id);
        delete_texture(id);
    }
}

void zvt_texturepool::delete_texture(GLuint id) {
    auto held = textures.find(id);
    if (held == textures.end())
        return;
    // Subtracted before the erase, while the record is still alive.
    memory -= texture_bytes(*held->second);
    used_textures.erase(id);
    free_textures.erase(id);
    textures.erase(held);
}

void zvt_texturepool::clear_textures() {
    glcontextfence fence;
    used_textures.clear();
    free_textures.clear();
    textures.clear();
    memory = 0;
    // Zeroing the shared names stops is_shared matching them. black_texture returns 0 until
    // make_shared_textures runs again.
    blacktex = 0;
    placeholdertex = 0;
}

void zvt_texturepool::make_shared_textures() {
    glcontextfence fence;
    // Owner 2 and the normal acquire path: a released 1 × 1 RGB plain texture may be reused here.
    blacktex = acquire_texture(1, 1, 2, mode_plain, GL_RGB);
    const GLubyte black[3] = {0, 0, 0};
    glBindTexture(GL_TEXTURE_2D, blacktex);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, black);

    placeholdertex = acquire_texture(1, 128, 2, mode_plain, GL_RGBA);
    // Transparent at the foot, half-transparent grey above: the bar that
    // shows a frame is on its way.
    std::vector<GLubyte> column(128 * 4, 0);
    // Texels 0 to 34 stay all zero. From texel 35 upwards, every byte is 128, giving grey at half
    // alpha.
    for (size_t i = 35 * 4; i < column.size(); ++i)
        column[i] = 128;
    glBindTexture(GL_TEXTURE_2D, placeholdertex);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 128, GL_RGBA, GL_UNSIGNED_BYTE, column.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool zvt_texturepool::texture_has_format(GLuint id, GLenum format) {
    auto held = textures.find(id);
    return held != textures.end() && held->second->format == format;
}

long long zvt_texturepool::texture_bytes(const _tex& texture) {
    if (texture.mode == mode_dxt1)
        return s3tc_image_size(texture.width, texture.height, GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    // Example: 512 × 512 BGR is 786432 bytes, and 512 × 512 DXT1 is 131072.
    return static_cast<long long>(texture.width) * texture.height * (three_bytes(texture.format) ? 3 : 4);
}

long long zvt_texturepool::s3tc_image_size(unsigned width, unsigned height, GLenum format) {
    const long long area =
        ((static_cast<long long>(width) + 3) / 4 * 4) * ((static_cast<long long>(height) + 3) / 4 * 4);
    switch (format) {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_RGB_S3TC:
    case GL_RGB4_S3TC:
        // Rounded sides make the area a multiple of 16 unless a side is 0, so the 8- and 16-byte
        // floors apply only to a zero side. Example: 5 × 3 rounds to 8 × 4 = 32, giving 16 bytes
        // for DXT1.
        return area > 14 ? area / 2 : 8;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case GL_RGBA_S3TC:
    case GL_RGBA4_S3TC:
        return area > 14 ? area : 16;
    default:
        return 0;
    }
}
