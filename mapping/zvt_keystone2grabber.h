#pragma once
// A pixel grabber: a keystone2 element (type 5) that samples a rectangle of
// the output picture at a tiny resolution every frame and sends the
// sampled colours through its DMX fixture to the DMX device's output
// universe, so that lighting fixtures follow the video. Its two leading
// corner pivots (1 upper left, 2 lower right) span the rectangle; pivots 0
// and 3 follow them at every draw, so the grab is always axis-aligned. It
// shows what it sampled in the editor and adds nothing to the projection.
//
// The grab renders the rectangle into a texture of the fixture's matrix
// size through a framebuffer object, reads it back as RGB bytes (pixel i at
// bytes 3i..3i+2, rows from the bottom up) and hands them to the fixture.
// The sizes come from the last rebuild_grab_buffers, never from the
// fixture as it stands, so a fixture changed without a rebuild can never
// make the grab read or send past its buffers. The texture and the
// framebuffer are made at the first grab or draw that needs them, so a
// grabber loads without OpenGL.
//
// Damping is stored, saved and shown, and applied to nothing yet.
//
// GUI thread only; the grab runs in the tick pass with the context current.

#include <GL/glew.h>

#include "gl/FramebufferObject.h"
#include "mapping/zvt_dmx_fixture_model.h"
#include "mapping/zvt_keystone2element.h"

#include <memory>
#include <vector>

class zvt_keystone2grabber : public zvt_keystone2element {
public:
    static constexpr float preview_opacity = 0.8f;

    // A 0.1 x 0.1 rectangle sampling one pixel; it sends nothing until its
    // fixture has sub-fixtures.
    zvt_keystone2grabber();
    ~zvt_keystone2grabber() override;

    // A press selects it and asks for the "Grabber" page; a double click
    // leaves the construction as it is.
    void handle_event(t_mouseevent* event) override;
    // What it sampled, over its rectangle.
    void draw() override;
    // "Keystone2Grabber": "damp_in", "damp_out", "dmx_start_value", then the
    // fixture's "ZVT_DMX_Fixture" and the element's "Keystone2Element".
    void save_xml(TiXmlNode* parent) const override;
    // The attributes; the element and the fixture only when both are there.
    void load_xml(const TiXmlElement* element, int context) override;
    // Nothing: a grabber is not projected.
    void draw_surface(GLuint) override {}
    // The widget's tick, then the grab of the render widget's output.
    void tick() override;

    // Sizes the texture, buffers and the pivots' texture coordinates to the
    // fixture's matrix; a matrix without pixels frees them.
    void rebuild_grab_buffers();
    // Samples the rectangle of the picture (a texture laid out as the output
    // texture) and sends it through the fixture.
    void grab(GLuint picture);
    // Opens the "DMX Grabber" dialog on a copy of the fixture; OK takes it.
    void define_fixture();

    zvt_dmx_fixture_model& get_fixture() { return fixture; }
    const zvt_dmx_fixture_model& get_fixture() const { return fixture; }
    // The bytes of the last grab.
    const std::vector<unsigned char>& get_channel_bytes() const { return channel_bytes; }
    // 0 until needed after a rebuild with pixels.
    GLuint get_grab_texture() const { return grab_texture; }

    int damp_in = 0;
    int damp_out = 0;
    int dmx_start = 0;

private:
    // Pivots 0 and 3 take their places from pivots 1 and 2.
    void keep_rectangle();
    void acquire_grab_texture();
    void render_rectangle(GLuint picture);
    void read_back();
    void draw_construction_lines();

    int grab_width = 0;
    int grab_height = 0;
    GLuint grab_texture = 0;
    std::unique_ptr<FramebufferObject> framebuffer;
    std::vector<unsigned char> channel_bytes;
    std::vector<unsigned char> read_bytes;
    zvt_dmx_fixture_model fixture;
};
