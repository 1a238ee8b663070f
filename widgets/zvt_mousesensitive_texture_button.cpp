#include <GL/glew.h>

#include "widgets/zvt_mousesensitive_texture_button.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_globalmediacache.h"

namespace {

zvt_cached_media* open(const wxString& name) {
    return global_mediacache ? global_mediacache->open_media(name, false, false) : nullptr;
}

} // namespace

zvt_mousesensitive_texture_button::zvt_mousesensitive_texture_button(const wxString& normal,
                                                                     const wxString& hover,
                                                                     const wxString& on)
    : normal_media(open(normal)), hover_media(open(hover)), on_media(open(on)) {}

zvt_mousesensitive_texture_button::zvt_mousesensitive_texture_button(const wxString& name)
    : zvt_mousesensitive_texture_button(name, name, name) {}

zvt_cached_media* zvt_mousesensitive_texture_button::media_for_state() const {
    if (value > 0.5)
        return on_media;
    return is_mouse_inside() ? hover_media : normal_media;
}

void zvt_mousesensitive_texture_button::draw() {
    if (!visible || !normal_media)
        return;
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor3f(1.0f, 0.0f, 0.0f);
    zvt_button::draw();
    if (zvt_cached_media* media = media_for_state())
        draw_picture(*media);
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_mousesensitive_texture_button::draw_picture(zvt_cached_media& media) const {
    // In: the frame to show (a picture has one); out: the texture showing it.
    GLuint texture = 0;
    media.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
    const float s = media.get_tex_s(), t = media.get_tex_t();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(texture, bbox.x1, bbox.y1, bbox.x2, bbox.y2, s, t);
    glTranslatef(0.0f, 0.0f, -0.01f);
}
