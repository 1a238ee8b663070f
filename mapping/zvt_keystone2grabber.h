#pragma once
// A pixel grabber: a keystone2 element (type 5) that samples a rectangle of
// the output picture at a tiny resolution every frame and sends the
// sampled colours through its DMX fixture to the DMX device's output
// universe, so that lighting fixtures follow the video. Its two leading
// corner pivots (1 upper left, 2 lower right) span the rectangle; pivots 0
// and 3 follow them at every draw, so the grab is always axis-aligned. It
// shows what it sampled in the editor and adds nothing to the projection.
//
// The grab (all grabbers at once, zvt_keystone2grabberatlas) renders the
// rectangle at the fixture's matrix size, reads it back as RGB bytes (pixel
// i at bytes 3i..3i+2, rows from the bottom up) and hands them to the
// grabber, which shows them and sends them through the fixture. The sizes
// come from the last rebuild_grab_buffers, never from the fixture as it
// stands, so a fixture changed without a rebuild can never make the grab
// read or send past its buffers; each rebuild takes a new grab serial, so a
// read-back of the sizes before is never sent. The texture showing the grab
// is made at the first draw that needs it, so a grabber loads without
// OpenGL.
//
// Damping is stored, saved and shown, and applied to nothing yet.
//
// GUI thread only; the grab runs in the keystone2 editor's tick with the
// context current.

#include <GL/glew.h>

#include "mapping/zvt_dmx_fixture_model.h"
#include "mapping/zvt_keystone2element.h"

#include <cstddef>
#include <vector>

class zvt_keystone2grabber : public zvt_keystone2element {
public:
    static constexpr float preview_opacity = 0.8f;

    // A 0.1 x 0.1 rectangle sampling one pixel; it sends nothing until its
    // fixture has sub-fixtures.
    zvt_keystone2grabber();
    ~zvt_keystone2grabber() override;

    // A press on its handle (beside its delete button) or anywhere on the
    // grab selects it and asks for the "Grabber" page; a double click leaves
    // the construction as it is.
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

    // Sizes the texture, buffers and the pivots' texture coordinates to the
    // fixture's matrix; a matrix without pixels frees them.
    void rebuild_grab_buffers();
    // The rectangle as a quad over the unit square, its texture coordinates
    // in a picture laid out as the output texture.
    void draw_grab_quad() const;
    // Takes a grab of the sizes of the last rebuild, row by row row_stride
    // bytes apart, shows it and sends it through the fixture.
    void send_grab(const unsigned char* pixels, std::size_t row_stride);
    // Opens the "DMX Grabber" dialog on a copy of the fixture; OK takes it.
    void define_fixture();

    zvt_dmx_fixture_model& get_fixture() { return fixture; }
    const zvt_dmx_fixture_model& get_fixture() const { return fixture; }
    // The bytes of the last grab.
    const std::vector<unsigned char>& get_channel_bytes() const { return channel_bytes; }
    // 0 until needed after a rebuild with pixels.
    GLuint get_grab_texture() const { return grab_texture; }
    // Of the last rebuild; 0 x 0 without pixels.
    int get_grab_width() const { return grab_width; }
    int get_grab_height() const { return grab_height; }
    // Unique to the last rebuild among all grabbers.
    unsigned get_grab_serial() const { return grab_serial; }

    int damp_in = 0;
    int damp_out = 0;
    int dmx_start = 0;

private:
    // Pivots 0 and 3 take their places from pivots 1 and 2.
    void keep_rectangle();
    void acquire_grab_texture();
    void show_grab();
    void draw_construction_lines();
    void draw_own_handle();

    int grab_width = 0;
    int grab_height = 0;
    unsigned grab_serial = 0;
    GLuint grab_texture = 0;
    std::vector<unsigned char> channel_bytes;
    zvt_dmx_fixture_model fixture;
};
