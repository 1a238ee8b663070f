#pragma once
// The colour editor of the keystone2 pivot panel: sliders for red, green and
// blue, a fourth that shows the colour and sets the brightness of a colour
// triangle beside them, and a numeric field for the slider last pressed. A
// press inside the picker and a drag across the screen sample the colour
// under the pointer. The owner is told by a command (its command id, 0, 0,
// 0) whenever the colour may have changed, and reads it with get_color.

#include "widgets/zvt_slider.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_widget.h"

#include <array>

class zvt_colorpicker : public zvt_widget {
public:
    // The colour starts as the sliders show it, opaque; brightness 1.
    zvt_colorpicker();

    zvt_wtype get_type() const override { return WT_COLORPICKER; }
    // A drag samples the screen under the pointer, a release takes the
    // colour from the sliders and tells the owner.
    void handle_event(t_mouseevent* event) override;
    // The sliders and the field on the left half, the triangle on the right.
    void draw() override;
    void on_command(t_command command) override;

    // Red, green, blue and always 1 for alpha.
    std::array<float, 4> get_color() const { return {red, green, blue, 1.0f}; }
    // Silent: the owner is not told. The sliders show the colour clamped to
    // 0..1, the colour itself is kept as given.
    void set_color(float r, float g, float b, float a);
    // Red, green and blue as the sliders show them; alpha stays. Tells the
    // owner.
    void color_from_sliders();
    void notify_target();

    zvt_slider& get_slider(int index) { return *sliders[std::size_t(index)]; }
    zvt_spinctrl& get_field() { return field; }

private:
    void draw_controls();
    void draw_triangle() const;
    // The drag's pixel is read once the next paint has drawn everything,
    // from the back buffer: what the swap then shows.
    void sample_after_paint(int x, int y);
    void take_sample();

    zvt_slider red_slider;
    zvt_slider green_slider;
    zvt_slider blue_slider;
    zvt_slider brightness_slider;
    zvt_spinctrl field;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
    std::array<zvt_slider*, 4> sliders = {&red_slider, &green_slider, &blue_slider, &brightness_slider};
    // The window pixel of the latest drag while its sample waits for the
    // end of the paint.
    int sample_x = 0;
    int sample_y = 0;
    bool sample_pending = false;
    // A release that came before the sample was taken: the colour is taken
    // from the sliders once the sample set them.
    bool release_pending = false;
};
