#pragma once
// The bitmap fonts every text inside the main canvas is drawn with: a table
// from font size to the base of 256 display lists, one per 8-bit character
// code. One instance, reached through global_textcache; created and deleted
// with the main canvas's context current. GUI thread only.
//
// Texts start at the current raster position, which callers set in canvas
// units; the glyphs themselves are window pixels, never scaled, rotated or
// depth-tested.

#include <GL/glew.h>

#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

class zvt_textcache {
public:
    // create_bitmap_fonts: the sizes 9 (plain), 16, 18 and 20 (bold).
    zvt_textcache();
    // Releases what release_bitmap_fonts has not released yet.
    ~zvt_textcache();
    zvt_textcache(const zvt_textcache&) = delete;
    zvt_textcache& operator=(const zvt_textcache&) = delete;

    // Deletes every font's display lists and empties the table.
    void release_bitmap_fonts();

    // The list base of the size's font; a size without a font of its own
    // uses the size-9 font. 0 when the table is empty.
    GLuint list_base(int size) const;
    // The width in pixels of the text drawn in the size's font.
    int text_width(const wxString& text, int size) const;

    // Each character as the 8-bit code its display list is called with;
    // characters beyond Latin-1 become "?".
    static std::string to_codes(const wxString& text);

private:
    struct t_font {
        GLuint base = 0;
        std::vector<int> advances;
    };

    void create_bitmap_font(int size);
    const t_font* font_for(int size) const;

    std::map<int, t_font> fonts;
};

// The width in pixels of the text in the size's font of global_textcache; 0
// without one.
int measured_text_width(const wxString& text, int size);

// How wide a text may be to lie within a rectangle of the width in pixels
// where draw_text_fitted puts it, clear of the rectangle's margins.
float fitted_room(int size, float width);

// Draws the text 2 pixels above the current raster position; nothing while
// the raster position is invalid. The depth test is off for the text and the
// modelview matrix is left as it was.
void draw_text(const wxString& text, int size);

// Draws the text inside a rectangle of window pixels (a widget's recorded
// window extents), from the current raster position: size-9 texts are
// centred when they fit, other sizes start 8 pixels right and up.
void draw_text_fitted(const wxString& text, int size, float x1, float y1, float x2, float y2);

// The step both share: calls the font's lists for the text's characters at
// the current raster position, literally (a "%" is drawn as "%").
void draw_text_printf(int size, const wxString& text);
