/*
 * Helpers of the render fixture. Setup places the render widget once the base fixture is up, and
 * the widgets can be ended and remade through the test services. Pictures are saved as PNG files
 * in the test folder, opened as clips and put on a track's bottom layer. paint draws the render
 * widget once, and output_pixel reads a texel of its output texture at a fraction of the render
 * size.
 */
#include "zvt_rendertest.h"

#include "composition/zvt_layer.h"
#include "core/zvt_outputgeometry.h"
#include "composition/zvt_track.h"
#include "core/zvt_globals.h"
#include "zvt_testpicture.h"

#include <cstdlib>

// Only red, green and blue are compared; alpha is not.
bool zvt_near(const zvt_rgba& pixel, int r, int g, int b, int tolerance) {
    return std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
           std::abs(pixel.b - b) <= tolerance;
}

void zvt_rendertest::SetUp() {
    frame_time_ms = 0;
    zvt_effectstest::SetUp();
    // After a fatal failure in the base setup, the render widget is not placed.
    if (HasFatalFailure())
        return;
    place_render();
}

void zvt_rendertest::make_widgets() {
    // The render widget is ended before the track manager and made again after it, then placed
    // again.
    drop_widgets();
    services.remake(zvt_testservices::track_manager);
    services.remake(zvt_testservices::render);
    place_render();
}

void zvt_rendertest::place_render() {
    render->set_bbox(11.0f, 5.0f, 15.0f, 10.0f);
}

void zvt_rendertest::drop_widgets() {
    services.end(zvt_testservices::render);
    services.end(zvt_testservices::track_manager);
}

void zvt_rendertest::set_output_size(int width, int height) {
    store->set_int("/windows/out/", "sizeX", width);
    store->set_int("/windows/out/", "sizeY", height);
}

void zvt_rendertest::show_picture(int index, unsigned char r1, unsigned char g1, unsigned char b1,
                                  unsigned char r2, unsigned char g2, unsigned char b2, int width, int height,
                                  float split) {
    // Numbered names would make a picture sequence, which opens only after a question.
    const std::string path = folder + "picture" + std::string(1, char('a' + picture_count++ % 26)) + ".png";
    // A picture that cannot be saved adds no clip and no layer, and fails nothing here.
    if (!zvt_testpicture(width, height, {r1, g1, b1}, {r2, g2, b2}, split).save(path))
        return;
    clips.push_back(std::make_unique<zvt_clip>());
    // clips owns the clip; the layer gets only a zvt_wptr to it.
    ASSERT_TRUE(clips.back()->open_media_file(path)) << path;
    track(index).add_layer(zvt_wptr<zvt_clip>(clips.back().get()), 0);
}

zvt_track& zvt_rendertest::track(int index) {
    return *manager->get_track(index).get();
}

void zvt_rendertest::paint() {
    ++frame_counter;
    render->draw();
}

zvt_rgba zvt_rendertest::output_pixel(float u, float v) {
    const auto [rw, rh] = zvt_outputgeometry::render_size();
    // For example, a render size of 640 x 480 with u 0.5 and v 0.25 reads texel (320, 120).
    return texel(render->get_output_texture(), int(u * float(rw)), int(v * float(rh)));
}

void zvt_rendertest::write_amount_effect() {
    write_pack("Amount.fxpack",
               "uniform sampler2D zvt_tex_plus_0_zvt;\n"
               "uniform float zvt_vertslider_Amount_0_1_0x5_zvt;\n"
               "void main() { vec4 c = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st);\n"
               "  gl_FragColor = vec4(mix(c.rgb, 1.0 - c.rgb, zvt_vertslider_Amount_0_1_0x5_zvt), "
               "1.0); }\n");
    // Scanning again lets the manager find the pack just written.
    effects->scan_effects();
}
