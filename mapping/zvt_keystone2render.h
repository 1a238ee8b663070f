#pragma once
// The keystone2 editor's output: every element's surface, in drawing order,
// into a rectangle texture of the output window's size through a
// framebuffer object, then that texture over the whole window multiplied
// texel by texel with the bitmask, unless the mask is all white and would
// leave every texel as it is. Under a white mask the direct pass draws the
// same bytes straight into the window where it can, which saves the scene
// texture's pass (zvt_keystone2directpass). The texture follows the
// window's size;
// the mask program is built at the first mask that is not all white, and
// when it cannot be built (or the framebuffer cannot be drawn into) the
// reason is reported once and the scene is shown unmasked rather than not
// at all.
//
// GUI thread, inside the output window's paint with its context current.

#include <GL/glew.h>

#include "gl/FramebufferObject.h"
#include "gl/zvt_glname.h"
#include "mapping/zvt_keystone2directpass.h"

#include <memory>
#include <vector>

class zvt_bitmask;
class zvt_keystone2element;

class zvt_keystone2render {
public:
    // Where the red brush marker goes while the "Bitmap" page is open.
    struct t_marker {
        bool shown = false;
        int pen_size = 0;
    };

    // Between successive elements, towards the viewer.
    static constexpr float depth_step = 0.01f;

    zvt_keystone2render();
    ~zvt_keystone2render();
    zvt_keystone2render(const zvt_keystone2render&) = delete;
    zvt_keystone2render& operator=(const zvt_keystone2render&) = delete;

    // picture: the output picture's texture, which the elements sample.
    void render(const std::vector<zvt_keystone2element*>& elements, const zvt_bitmask& mask, GLuint picture,
                const t_marker& marker);

    // Every element's surface in drawing order, a depth step after each.
    static void draw_surfaces(const std::vector<zvt_keystone2element*>& elements, GLuint picture);

    const zvt_keystone2directpass& get_direct_pass() const { return direct_pass; }
    // 0 until the full path drew.
    GLuint get_scene_texture() const { return scene_texture.get(); }
    // 0 until a mask that is not all white was drawn, or while it cannot be
    // built.
    GLuint get_mask_program() const { return mask_program.get(); }

    // The fragment program's text, one statement after another.
    static const char* const mask_source;

private:
    void ensure_render_textures(int width, int height);
    // Whether the mask program is there, built at the first call.
    bool ensure_mask_program();
    // The elements into scene_texture; the depth buffer is not touched.
    void draw_scene(const std::vector<zvt_keystone2element*>& elements, GLuint picture);
    void draw_masked_scene(const zvt_bitmask& mask, int width, int height);
    void draw_marker(const zvt_bitmask& mask, const t_marker& marker, float aspect) const;

    zvt_keystone2directpass direct_pass;
    std::unique_ptr<FramebufferObject> framebuffer;
    zvt_gltexture scene_texture;
    zvt_glprogram mask_program;
    bool program_tried = false;
    bool incomplete_reported = false;
    GLUquadric* brush_quadric = nullptr;
};
