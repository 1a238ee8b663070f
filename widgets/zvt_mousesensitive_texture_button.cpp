/*
 * Draws a button as one of up to three pictures opened by name from the current picture source.
 * The constructors open all three at once. Each draw draws the button's face lifted 0.01 forward,
 * picks the picture that matches the state, draws it as a texture over the box, then drops back to
 * the caller's depth.
 */
#include <GL/glew.h>

#include "widgets/zvt_mousesensitive_texture_button.h"

#include "gl/zvt_glhelpers.h"

namespace {

// Without a current source the picture is null, so that state is drawn without one.
std::unique_ptr<zvt_picturesource::t_picture> open_picture(const wxString& name) {
    zvt_picturesource* source = zvt_picturesource::current();
    return source ? source->open_picture(name) : nullptr;
}

} // namespace

zvt_mousesensitive_texture_button::zvt_mousesensitive_texture_button(const wxString& normal,
                                                                     const wxString& hover,
                                                                     const wxString& on)
    : normal_picture(open_picture(normal)), hover_picture(open_picture(hover)), on_picture(open_picture(on)) {
}

zvt_mousesensitive_texture_button::zvt_mousesensitive_texture_button(const wxString& name)
    : zvt_mousesensitive_texture_button(name, name, name) {}

zvt_mousesensitive_texture_button::t_picture* zvt_mousesensitive_texture_button::picture_for_state() const {
    if (value > 0.5)
        return on_picture.get();
    return is_mouse_inside() ? hover_picture.get() : normal_picture.get();
}

void zvt_mousesensitive_texture_button::draw() {
    if (!visible || !normal_picture)
        return;
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor3f(1.0f, 0.0f, 0.0f);
    zvt_button::draw();
    if (t_picture* picture = picture_for_state())
        draw_picture(*picture);
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_mousesensitive_texture_button::draw_picture(t_picture& picture) const {
    float s = 0.0f;
    float t = 0.0f;
    // load_texture fills s and t, which go with the texture to draw_textured_rect.
    const GLuint texture = picture.load_texture(s, t);
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(texture, bbox.x1, bbox.y1, bbox.x2, bbox.y2, s, t);
    glTranslatef(0.0f, 0.0f, -0.01f);
}
