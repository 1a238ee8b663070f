#include "platform/zvt_bitmapfont.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>

namespace {

const char* const face_name = "DejaVu Sans";
constexpr int grid_columns = 16;
// Antialiased edges at least this bright become set bits; a little below
// half keeps thin strokes from breaking up.
constexpr unsigned char ink_threshold = 100;

// Every glyph of the font in one grid of equal cells, so the toolkit turns
// one picture into pixels instead of one per glyph.
struct t_fontsheet {
    std::vector<wxString> texts;
    std::vector<int> widths;
    int cell_width = 1;
    int cell_height = 1;
    // How far the cells reach below the baseline.
    int descent = 0;

    int left(int i) const { return (i % grid_columns) * cell_width; }
    int top(int i) const { return (i / grid_columns) * cell_height; }
    int rows() const { return (int(texts.size()) + grid_columns - 1) / grid_columns; }
};

bool printable(int code) {
    return (code >= 32 && code < 127) || code >= 160;
}

// The rows of one glyph cell as glBitmap wants them: bottom row first, most
// significant bit leftmost, rows packed to whole bytes; a pixel at least as
// bright as the threshold is set.
std::vector<GLubyte> glyph_bits(const wxImage& image, int left, int top, int width, int height,
                                unsigned char threshold) {
    const int row_bytes = (width + 7) / 8;
    std::vector<GLubyte> bits(std::size_t(row_bytes) * height, 0);
    for (int row = 0; row < height; ++row) {
        const int y = top + height - 1 - row;
        for (int x = 0; x < width; ++x)
            if (image.GetRed(left + x, y) >= threshold)
                bits[std::size_t(row) * row_bytes + x / 8] |= GLubyte(0x80 >> (x % 8));
    }
    return bits;
}

unsigned char brightest(const wxImage& image, int left, int top, int width, int height) {
    unsigned char most = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            most = std::max(most, image.GetRed(x, y));
    return most;
}

bool blank(const std::vector<GLubyte>& bits) {
    return std::all_of(bits.begin(), bits.end(), [](GLubyte byte) { return byte == 0; });
}

t_fontsheet measure(wxDC& dc, int first, int count) {
    t_fontsheet sheet;
    sheet.texts.resize(count);
    sheet.widths.resize(count, 0);
    for (int i = 0; i < count; ++i) {
        if (!printable(first + i))
            continue;
        sheet.texts[i] = wxString(wxUniChar(first + i));
        sheet.widths[i] = dc.GetTextExtent(sheet.texts[i]).x;
        sheet.cell_width = std::max(sheet.cell_width, sheet.widths[i]);
    }
    sheet.cell_height = std::max(1, dc.GetCharHeight());
    dc.GetTextExtent("g", nullptr, nullptr, &sheet.descent);
    return sheet;
}

// White glyphs on black.
wxImage draw_sheet(wxMemoryDC& dc, const t_fontsheet& sheet, bool antialiased) {
    wxBitmap picture(sheet.cell_width * grid_columns, sheet.cell_height * sheet.rows(), 24);
    dc.SelectObject(picture);
    if (dc.GetGraphicsContext())
        dc.GetGraphicsContext()->SetAntialiasMode(antialiased ? wxANTIALIAS_DEFAULT : wxANTIALIAS_NONE);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (std::size_t i = 0; i < sheet.texts.size(); ++i)
        if (!sheet.texts[i].empty())
            dc.DrawText(sheet.texts[i], sheet.left(int(i)), sheet.top(int(i)));
    dc.SelectObject(wxNullBitmap);
    return picture.ConvertToImage();
}

// Thresholded antialiased glyphs lose the hairlines of small plain text, so
// plain glyphs are drawn without antialiasing; bold ones keep it, since
// monochrome hinting would snap their stems to plain widths. At the smallest
// size monochrome hinting in turn drops the small marks (. , : ; ' ") whole;
// such a glyph takes the core of its antialiased picture, the pixels at least
// half as bright as its brightest.
class t_glyphpictures {
public:
    t_glyphpictures(wxMemoryDC& dc, const t_fontsheet& sheet, bool bold)
        : smooth(draw_sheet(dc, sheet, true)), crisp(bold ? smooth : draw_sheet(dc, sheet, false)) {}

    std::vector<GLubyte> bits(int left, int top, int width, int height) const {
        std::vector<GLubyte> drawn = glyph_bits(crisp, left, top, width, height, ink_threshold);
        if (!blank(drawn))
            return drawn;
        const unsigned char core = (brightest(smooth, left, top, width, height) + 1) / 2;
        return core > 0 ? glyph_bits(smooth, left, top, width, height, core) : drawn;
    }

private:
    wxImage smooth;
    wxImage crisp;
};

void compile_lists(const t_fontsheet& sheet, const t_glyphpictures& pictures, GLuint base) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    for (std::size_t i = 0; i < sheet.texts.size(); ++i) {
        const int width = sheet.widths[i];
        const std::vector<GLubyte> bits =
            pictures.bits(sheet.left(int(i)), sheet.top(int(i)), width, sheet.cell_height);
        glNewList(base + GLuint(i), GL_COMPILE);
        if (width > 0)
            glBitmap(width, sheet.cell_height, 0.0f, float(sheet.descent), float(width), 0.0f, bits.data());
        glEndList();
    }
    glPopClientAttrib();
}

} // namespace

std::vector<int> zvt_bitmapfont::use_font(int size, bool bold, int first, int count, GLuint base) {
    const wxFont font(wxFontInfo(wxSize(0, size)).FaceName(face_name).Bold(bold));
    if (!font.IsOk() || count <= 0)
        return {};
    wxBitmap probe(1, 1, 24);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    const t_fontsheet sheet = measure(dc, first, count);
    compile_lists(sheet, t_glyphpictures(dc, sheet, bold), base);
    return sheet.widths;
}
