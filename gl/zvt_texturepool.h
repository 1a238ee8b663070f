#pragma once
// The program-wide pool of OpenGL textures every frame, effect result and
// picture lives in. Sides are powers of two; released textures wait for a
// request of the same size, storage mode and pixel format; every texture is
// counted in bytes; owner tags release groups at once (tag 1: needed until
// the next paint). The pool owns every name it hands out: callers bind,
// fill and release them, never delete them. GUI thread only, inside OpenGL
// work (acquire_texture takes the context guard itself).

#include <GL/glew.h>

#include "gl/zvt_glname.h"

#include <map>
#include <memory>

class zvt_texturepool {
public:
    // Storage modes.
    static constexpr int mode_dxt1 = 0;
    static constexpr int mode_plain = 1;
    static constexpr int mode_driver_compressed = 2;

    struct _tex {
        int mode = mode_plain;
        // 1 per paint, 2 and above held by an object, 0 released one by one.
        int owner = 0;
        int width = 0;
        int height = 0;
        zvt_gltexture id;
        // The format callers upload with: GL_RGB, GL_BGR, GL_RGBA, GL_RGBA8 or GL_BGRA.
        GLenum format = GL_RGBA;
    };

    // A texture of at least width x height (sides raised to powers of two),
    // taken from the released ones of the same size, mode and format unless
    // reuse is false, else made with zero contents. It is left bound to
    // GL_TEXTURE_2D only when made here.
    static GLuint acquire_texture(unsigned width, unsigned height, int owner, int mode, GLenum format,
                                  bool reuse = true);
    // How sampling past the picture's edge reads: transparent black (the
    // pool's default, for a picture drawn smaller than its place) or the edge
    // pixels (cheaper to sample on some drivers, where nothing past the edge
    // is ever read). Textures come back from the pool as their last user
    // left them, so a user that relies on one sets it.
    static void set_edges(GLuint id, bool transparent_border);
    // Each texel read as it is stored, never blended with its neighbours:
    // for textures that carry bytes rather than a picture (packed planes).
    // Drawn pictures keep the filtering the settings choose.
    static void set_exact_texels(GLuint id);
    // A texture the caller owns, outside the pool, made as the pool makes
    // its own (sides raised to powers of two, zero contents): for an object
    // that draws into the same texture every paint for its life.
    static zvt_gltexture make_owned_texture(unsigned width, unsigned height, int mode, GLenum format);
    // Back to the released ones; the variable becomes 0. 0, the black and
    // the placeholder texture and names the pool does not hand out are
    // ignored (the variable is cleared all the same).
    static void release_texture(GLuint& id);
    // Releases every handed-out texture with the tag; the tag stays on it.
    static void release_tagged_textures(int owner);
    static void release_frame_textures() { release_tagged_textures(0); }
    // Deletes the released textures whose tag is 1 or less.
    static void purge_free_textures();
    // Deletes every texture, the shared ones included.
    static void clear_textures();

    // The 1 x 1 black texture and the 1 x 128 placeholder (transparent at the
    // bottom, grey above) that stand in for missing frames. make_shared_textures
    // creates both; neither is ever released.
    static void make_shared_textures();
    static GLuint black_texture() { return blacktex; }
    static GLuint placeholder_texture() { return placeholdertex; }

    // Whether the pool holds the texture and its format is the given one.
    static bool texture_has_format(GLuint id, GLenum format);
    static long long texture_bytes(const _tex& texture);
    // Bytes of every texture the pool holds.
    static long long texture_memory() { return memory; }
    static size_t free_count() { return free_textures.size(); }

    // Bytes of one S3TC image: sides rounded up to 4; DXT1 half a byte per
    // pixel (at least 8), DXT3 and DXT5 one byte (at least 16); 0 for other
    // formats.
    static long long s3tc_image_size(unsigned width, unsigned height, GLenum format);

private:
    static zvt_gltexture make_texture(int width, int height, int mode, GLenum format);
    // On the texture bound to GL_TEXTURE_2D.
    static void apply_edges(bool transparent_border);
    static _tex* take_free(int width, int height, int mode, GLenum format);
    static void delete_texture(GLuint id);
    static bool is_shared(GLuint id) { return id != 0 && (id == blacktex || id == placeholdertex); }

    static std::map<GLuint, std::unique_ptr<_tex>> textures;
    static std::map<GLuint, _tex*> used_textures;
    static std::map<GLuint, _tex*> free_textures;
    static long long memory;
    static GLuint blacktex;
    static GLuint placeholdertex;
};
