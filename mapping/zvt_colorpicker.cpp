#include <GL/glew.h>

#include "mapping/zvt_colorpicker.h"

#include "core/zvt_range.h"
#include "widgets/zvt_mouseinput.h"

namespace {

enum { field_command = 4 };
constexpr float picker_width = 16.5f;
constexpr float picker_height = 6.5f;
constexpr float slider_width = 0.5f * picker_width;
constexpr float slider_height = 0.75f;
constexpr float field_lift = 0.5f;
// The triangle keeps this far from the edges of its half.
constexpr float triangle_inset = 0.25f;
constexpr float picker_lift = 0.01f;
constexpr float slider_tints[3][3] = {{0.4f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f}, {0.0f, 0.0f, 0.4f}};

float height_of(const zvt_widget& w) {
    return w.get_bbox().y2 - w.get_bbox().y1;
}

struct t_corner {
    float x, y, r, g, b;
};

void smooth_triangle(const t_corner& a, const t_corner& b, const t_corner& c) {
    glBegin(GL_POLYGON);
    for (const t_corner* p : {&a, &b, &c}) {
        glColor3f(p->r, p->g, p->b);
        glVertex2f(p->x, p->y);
    }
    glEnd();
}

} // namespace

zvt_colorpicker::zvt_colorpicker() {
    set_rect(0.0f, 0.0f, picker_width, picker_height);
    const zvt_wptr<zvt_widget> self(this);
    for (std::size_t i = 0; i < sliders.size(); ++i) {
        sliders[i]->set_command_target(self, int(i));
        sliders[i]->set_rect(0.0f, 0.0f, slider_width, slider_height);
        sliders[i]->set_horizontal(true);
    }
    field.set_command_target(self, field_command);
    field.set_x2(slider_width);
    brightness_slider.set_value(1.0f);
    red = red_slider.get_value();
    green = green_slider.get_value();
    blue = blue_slider.get_value();
}

void zvt_colorpicker::set_color(float r, float g, float b, float a) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
    red_slider.set_value(CLAMP(r, 0.0f, 1.0f));
    green_slider.set_value(CLAMP(g, 0.0f, 1.0f));
    blue_slider.set_value(CLAMP(b, 0.0f, 1.0f));
}

void zvt_colorpicker::color_from_sliders() {
    red = red_slider.get_value();
    green = green_slider.get_value();
    blue = blue_slider.get_value();
    notify_target();
}

void zvt_colorpicker::notify_target() {
    send_command(0.0f, 0.0f, zvt_mousekind::press);
}

void zvt_colorpicker::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    if (event->kind == zvt_mousekind::drag)
        sample_after_paint(event->x, event->y);
    else if (event->kind == zvt_mousekind::release && sample_pending)
        release_pending = true;
    else if (event->kind == zvt_mousekind::release)
        color_from_sliders();
}

// Between paints the back buffer holds nothing dependable and the front
// buffer is no better under X11, so the pixel is read at the end of the
// next paint, when the whole picture is drawn and not yet swapped. Drags
// until then only move the point; one read serves them all.
void zvt_colorpicker::sample_after_paint(int x, int y) {
    sample_x = x;
    sample_y = y;
    if (sample_pending)
        return;
    sample_pending = true;
    after_widget_layer(zvt_wptr<zvt_widget>(this), [this] { take_sample(); });
}

void zvt_colorpicker::take_sample() {
    sample_pending = false;
    GLint read_buffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glReadBuffer(GL_BACK);
    GLfloat pixel[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glReadPixels(sample_x, sample_y, 1, 1, GL_RGBA, GL_FLOAT, pixel);
    glReadBuffer(GLenum(read_buffer));
    set_color(pixel[0], pixel[1], pixel[2], pixel[3]);
    if (release_pending) {
        release_pending = false;
        color_from_sliders();
    }
}

// A slider's commands carry the value before its own move, so its release
// also takes the colour from the sliders: the owner ends up with what the
// sliders show. An edit in the field does the same before the owner hears
// of it.
void zvt_colorpicker::on_command(t_command command) {
    const int id = int(command.command_id);
    const zvt_mousekind kind = command.mouse_kind();
    if (id == field_command) {
        color_from_sliders();
        return;
    }
    if (id < 0 || id >= int(sliders.size()))
        return;
    if (kind == zvt_mousekind::drag || kind == zvt_mousekind::release)
        color_from_sliders();
    else if (kind == zvt_mousekind::press)
        field.bind(zvt_wptr<zvt_widget>(sliders[std::size_t(id)]));
}

void zvt_colorpicker::draw() {
    glColor3f(0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, picker_lift);
    draw_controls();
    draw_triangle();
    glTranslatef(0.0f, 0.0f, -picker_lift);
}

void zvt_colorpicker::draw_controls() {
    glPushMatrix();
    glTranslatef(0.0f, field_lift, 0.0f);
    field.draw();
    glTranslatef(0.0f, height_of(field), 0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        glColor3fv(slider_tints[i]);
        sliders[i]->draw();
        glTranslatef(0.0f, height_of(*sliders[i]), 0.0f);
    }
    const std::array<float, 4> colour = get_color();
    glColor4fv(colour.data());
    brightness_slider.draw();
    glPopMatrix();
}

// Blue at the lower left, green at the lower right, red at the top and grey
// of the brightness in the middle, as four smooth-shaded triangles.
void zvt_colorpicker::draw_triangle() const {
    glPushMatrix();
    glTranslatef(red_slider.get_bbox().x2 - red_slider.get_bbox().x1, 0.0f, 0.0f);
    const float w = slider_width - 2.0f * triangle_inset;
    const float h = (bbox.y2 - bbox.y1) - 2.0f * triangle_inset;
    const float v = brightness_slider.get_value();
    const float cx = 0.5f * w + triangle_inset;
    const float cy = 0.5f * h;
    const t_corner blue_corner{triangle_inset, triangle_inset, 0.0f, 0.0f, v};
    const t_corner green_corner{w + triangle_inset, triangle_inset, 0.0f, v, 0.0f};
    const t_corner red_corner{cx, h, v, 0.0f, 0.0f};
    const t_corner middle{cx, cy, v, v, v};
    const t_corner bottom{cx, triangle_inset, 0.0f, 0.5f * v, 0.5f * v};
    smooth_triangle(blue_corner, middle, bottom);
    smooth_triangle(bottom, middle, green_corner);
    smooth_triangle(green_corner, middle, red_corner);
    smooth_triangle(blue_corner, middle, red_corner);
    glPopMatrix();
}
