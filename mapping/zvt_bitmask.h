#pragma once
// The paintable mask over the whole output picture. The keystone2 renderer
// multiplies its picture by the mask's rectangle texture, stretched over the
// output whatever the mask's size, so white leaves the output as it is and
// black blanks it. The operator paints it with a soft disc or a crosshair
// pen, clears it, and brings it in from and out to a picture file; keystone2
// files keep it as a "Bitmask" element.

#include "core/zvt_filesaveable.h"
#include "gl/zvt_glname.h"
#include "mapping/t_bitmaskpixels.h"
#include "widgets/zvt_widget.h"

class zvt_bitmask : public zvt_widget, public zvt_filesaveable {
public:
    // 0 x 0: neither pixels nor texture until resize.
    zvt_bitmask();

    zvt_wtype get_type() const override { return WT_BITMASK; }
    // A press paints, a move sets the cursor, a drag does both.
    void handle_event(t_mouseevent* event) override;
    // The mask over the box at opacity, in texel coordinates.
    void draw() override;
    void save_xml(TiXmlNode* parent) const override;
    // Reads the parent's "Bitmask" child; a broken one is reported, and
    // leaves the mask as it was when its size is refused, else white.
    void load_xml(const TiXmlElement* parent, int context) override;
    // A picture in the format the file name's extension names; false, with
    // a report, when there is none, the mask is empty or saving fails.
    bool save_to_file(wxFileName file) override;
    // The mask takes the picture's size and pixels, of any kind
    // zvt_picturefile reads. False, with a report, keeping the mask as it
    // was, when the picture cannot be read or a side exceeds what a texture
    // can hold.
    bool load_from_file(wxFileName file) override;

    // White, with a new texture; a side of 0 leaves neither.
    void resize(int new_width, int new_height);
    // Back to white.
    void clear();
    // The whole mask into its texture; finds out whether it is all white.
    void upload();
    // One dab where the event's mouse lies within its extents.
    void paint(const t_mouseevent& event);

    int get_width() const { return pixels.get_width(); }
    int get_height() const { return pixels.get_height(); }
    const t_bitmaskpixels& get_pixels() const { return pixels; }
    // True while the mask is known to be all white and opaque, so that
    // multiplying by it changes nothing: after resize and clear, and after a
    // load that brought only white. A dab counts as a change whatever its
    // brightness.
    bool is_all_white() const { return all_white; }
    // A GL_TEXTURE_RECTANGLE name, 0 while the mask is empty.
    GLuint get_texture() const { return texture.get(); }
    double get_cursor_u() const { return cursor_u; }
    double get_cursor_v() const { return cursor_v; }

    // Set by the keystone2 editor before it paints and draws.
    t_bitmaskpixels::t_brush brush;
    float opacity = 1.0f;

private:
    void renew_texture();
    // Gives the texture the pixels' size, its content undefined.
    void define_texture();
    // The rows into the texture; the rest of it stays.
    void upload_rows(int first_row, int end_row);
    // A side longer than this cannot be a rectangle texture here, or is
    // longer than a mask may be.
    static int max_side();

    t_bitmaskpixels pixels;
    bool all_white = false;
    zvt_gltexture texture;
    double cursor_u = 0.0;
    double cursor_v = 0.0;
};
