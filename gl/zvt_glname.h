#pragma once
// Owners of OpenGL object names: one owner per name, deleting it when the
// owner goes, so no error path leaks a texture, framebuffer, pixel buffer,
// program or display list. Movable, not copyable. Owners are made and
// destroyed with the context that made the name current (the GUI thread's
// canvas context).

#include <GL/glew.h>

#include <utility>

template <class Kind> class zvt_glname {
public:
    // Holds no name.
    zvt_glname() = default;
    // Takes over a name made elsewhere.
    explicit zvt_glname(GLuint adopted) : name(adopted) {}
    ~zvt_glname() { reset(); }

    zvt_glname(zvt_glname&& other) noexcept : name(std::exchange(other.name, 0)) {}
    zvt_glname& operator=(zvt_glname&& other) noexcept {
        if (this != &other) {
            reset();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    zvt_glname(const zvt_glname&) = delete;
    zvt_glname& operator=(const zvt_glname&) = delete;

    // A fresh name of the kind.
    static zvt_glname create() { return zvt_glname(Kind::create()); }

    // 0 when the owner holds nothing. The name stays the owner's.
    GLuint get() const { return name; }
    explicit operator bool() const { return name != 0; }

    void reset() {
        if (name)
            Kind::destroy(name);
        name = 0;
    }

private:
    GLuint name = 0;
};

struct zvt_gltexture_kind {
    static GLuint create() {
        GLuint name = 0;
        glGenTextures(1, &name);
        return name;
    }
    static void destroy(GLuint name) { glDeleteTextures(1, &name); }
};

struct zvt_glframebuffer_kind {
    static GLuint create() {
        GLuint name = 0;
        glGenFramebuffersEXT(1, &name);
        return name;
    }
    static void destroy(GLuint name) { glDeleteFramebuffersEXT(1, &name); }
};

struct zvt_glbuffer_kind {
    static GLuint create() {
        GLuint name = 0;
        glGenBuffers(1, &name);
        return name;
    }
    static void destroy(GLuint name) { glDeleteBuffers(1, &name); }
};

struct zvt_glprogram_kind {
    static GLuint create() { return glCreateProgram(); }
    static void destroy(GLuint name) { glDeleteProgram(name); }
};

struct zvt_gldisplaylist_kind {
    static GLuint create() { return glGenLists(1); }
    static void destroy(GLuint name) { glDeleteLists(name, 1); }
};

using zvt_gltexture = zvt_glname<zvt_gltexture_kind>;
using zvt_glframebuffer = zvt_glname<zvt_glframebuffer_kind>;
// Pixel buffers (GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_PACK_BUFFER) and every other buffer object.
using zvt_glpixelbuffer = zvt_glname<zvt_glbuffer_kind>;
using zvt_glprogram = zvt_glname<zvt_glprogram_kind>;
// One display list.
using zvt_gldisplaylist = zvt_glname<zvt_gldisplaylist_kind>;
