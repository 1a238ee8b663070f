#include "widgets/zvt_textcache.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "platform/zvt_bitmapfont.h"

namespace {

constexpr int glyph_count = 256;
// The size every text whose size has no font of its own is drawn in.
constexpr int fallback_size = 9;
const int built_sizes[] = {9, 16, 18, 20};

// What draw_text_fitted takes the height of a size-9 text to be.
constexpr int small_text_height = 8;
constexpr int fitted_margin = 4;
constexpr int large_text_offset = 8;

// Puts the modelview back and the depth test as it was, however the text
// drawing in between ends.
class t_textstate {
public:
    t_textstate() : depth_test(glIsEnabled(GL_DEPTH_TEST)) {
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
    }
    ~t_textstate() {
        if (depth_test)
            glEnable(GL_DEPTH_TEST);
        glPopMatrix();
    }
    t_textstate(const t_textstate&) = delete;
    t_textstate& operator=(const t_textstate&) = delete;

private:
    GLboolean depth_test;
};

bool raster_position(double& x, double& y) {
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return false;
    GLdouble position[4];
    glGetDoublev(GL_CURRENT_RASTER_POSITION, position);
    x = position[0];
    y = position[1];
    return true;
}

// Centred along one side when the text is shorter than the side, else a
// fixed margin in.
double fitted_offset(double side, double extent) {
    return side > extent ? (side - extent) / 2.0 : fitted_margin;
}

} // namespace

zvt_textcache::zvt_textcache() {
    for (int size : built_sizes)
        create_bitmap_font(size);
}

zvt_textcache::~zvt_textcache() {
    release_bitmap_fonts();
}

void zvt_textcache::create_bitmap_font(int size) {
    t_font& font = fonts[size];
    font.base = glGenLists(glyph_count);
    font.advances = zvt_bitmapfont::use_font(size, size > fallback_size, 0, glyph_count, font.base);
    if (font.advances.empty())
        report_error(wxString::Format("cannot create the bitmap font of size %d", size));
}

void zvt_textcache::release_bitmap_fonts() {
    for (const auto& entry : fonts)
        glDeleteLists(entry.second.base, glyph_count);
    fonts.clear();
}

const zvt_textcache::t_font* zvt_textcache::font_for(int size) const {
    auto entry = fonts.find(size);
    if (entry == fonts.end())
        entry = fonts.find(fallback_size);
    return entry == fonts.end() ? nullptr : &entry->second;
}

GLuint zvt_textcache::list_base(int size) const {
    const t_font* font = font_for(size);
    return font ? font->base : 0;
}

int zvt_textcache::text_width(const wxString& text, int size) const {
    const t_font* font = font_for(size);
    if (!font || font->advances.empty())
        return 0;
    int width = 0;
    for (unsigned char code : to_codes(text))
        width += font->advances[code];
    return width;
}

std::string zvt_textcache::to_codes(const wxString& text) {
    std::string codes;
    codes.reserve(text.length());
    for (wxUniChar c : text)
        codes.push_back(c.GetValue() < glyph_count ? char(c.GetValue()) : '?');
    return codes;
}

int measured_text_width(const wxString& text, int size) {
    return global_textcache ? global_textcache->text_width(text, size) : 0;
}

// A size-9 text keeps the margin on both sides; a larger one starts at its
// offset and may reach the far side.
float fitted_room(int size, float width) {
    return width - float(size == fallback_size ? 2 * fitted_margin : large_text_offset);
}

void draw_text(const wxString& text, int size) {
    double x, y;
    if (!raster_position(x, y))
        return;
    t_textstate state;
    glWindowPos2d(x, y + 2.0);
    draw_text_printf(size, text);
}

void draw_text_fitted(const wxString& text, int size, float x1, float y1, float x2, float y2) {
    double x, y;
    if (!raster_position(x, y))
        return;
    t_textstate state;
    if (size == fallback_size) {
        glWindowPos2d(x + fitted_offset(x2 - x1, measured_text_width(text, size)),
                      y + fitted_offset(y2 - y1, small_text_height));
    } else {
        glWindowPos2d(x + large_text_offset, y + large_text_offset);
    }
    draw_text_printf(size, text);
}

void draw_text_printf(int size, const wxString& text) {
    if (!global_textcache || text.empty())
        return;
    const GLuint base = global_textcache->list_base(size);
    if (!base)
        return;
    const std::string codes = zvt_textcache::to_codes(text);
    glPushAttrib(GL_LIST_BIT);
    glListBase(base);
    glCallLists(GLsizei(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    glPopAttrib();
}
