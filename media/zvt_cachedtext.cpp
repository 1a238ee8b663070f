/*
 * Draws a title and a subtitle into an RGB image with wxWidgets, turns it into RGBA with alpha
 * taken from brightness, and uploads it into the media's single pooled texture. The constructor
 * adds each instance to text_media and the destructor removes it, so render_all_texts reaches
 * every live one. open only checks the XML and sets a one-frame format at the render size. The
 * texture is acquired and zeroed by the first get_texture call and released under a context fence
 * when the media goes.
 */
#include "media/zvt_cachedtext.h"

#include "gl/glcontextfence.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "gl/zvt_texturepool.h"

#include <tinyxml.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

const char* const face = "DejaVu Sans";
const int title_points = 32;
const int subtitle_points = 24;
const int shrink_step = 2;
// Shrinking stops before the subtitle would drop below this size.
const int smallest_subtitle_points = 2;
const int box_margin = 10;
const double box_radius = 5.0;
// Alpha for every pixel that is neither pure black nor pure white.
const unsigned char partial_alpha = 225;

wxFont font_of(int points, bool bold) {
    wxFontInfo info(points);
    info.Family(wxFONTFAMILY_SWISS).Style(wxFONTSTYLE_NORMAL).FaceName(face);
    if (bold)
        info.Bold();
    return wxFont(info);
}

// Heap manager blocks, given back when the holder goes.
class heap_block {
public:
    // The block can be null, and render_text checks for that before use.
    explicit heap_block(int bytes) : block(static_cast<unsigned char*>(pool->alloc(bytes))) {}
    ~heap_block() { pool->release(block); }
    heap_block(const heap_block&) = delete;
    heap_block& operator=(const heap_block&) = delete;
    unsigned char* get() const { return block; }

private:
    // The manager is held for the block's lifetime, so the release goes to the same manager that
    // allocated it.
    Singleton<zvt_heapmanager>::scoped pool;
    unsigned char* block;
};

void draw_texts(wxDC& dc, const wxString& title, const wxString& subtitle, int width, int height) {
    // fit_fonts leaves the title font selected, so the extent measured next is that of the fitted
    // title.
    const zvt_cachedtext::text_fonts fonts = zvt_cachedtext::fit_fonts(dc, title, width);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(title, &w, &h);
    dc.SetTextForeground(*wxWHITE);
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(100, 100, 100), wxBRUSHSTYLE_SOLID));
    // The title is centred at a third of the height; a 1920 wide picture with an 800 pixel title
    // gives x = 560 and a box from 550 that is 820 wide.
    const int x = width / 2 - w / 2;
    const int y = height / 3;
    dc.DrawRoundedRectangle(x - box_margin, y - box_margin, w + 2 * box_margin, h + 2 * box_margin,
                            box_radius);
    dc.DrawText(title, x, y);
    dc.SetFont(fonts.subtitle);
    wxCoord w2 = 0, h2 = 0;
    dc.GetTextExtent(subtitle, &w2, &h2);
    // The subtitle is centred on its own width at two thirds of the height.
    dc.DrawText(subtitle, width / 2 - w2 / 2, 2 * (height / 3));
}

} // namespace

// Every live text media, kept by its constructor and destructor.
std::set<zvt_cachedtext*> zvt_cachedtext::text_media;

// The texture starts as the pool's black texture, which get_texture treats as the sign that none
// has been acquired yet.
zvt_cachedtext::zvt_cachedtext() : texture(zvt_texturepool::black_texture()) {
    kind = zvt_mediakind::text;
    text_media.insert(this);
}

zvt_cachedtext::~zvt_cachedtext() {
    // Removed first, so render_all_texts no longer reaches a media that is being destroyed.
    text_media.erase(this);
    glcontextfence fence;
    zvt_texturepool::release_texture(texture);
}

bool zvt_cachedtext::open(const wxString& name) {
    set_file(wxFileName(name));
    TiXmlDocument document;
    wxString why;
    if (!zvt_xmlfile::load(name, document, why))
        return false;
    const TiXmlElement* root = document.FirstChildElement("ZentravisText");
    if (!root) {
        error_text = "Malformed XML: ZentravisText not defined";
        return false;
    }
    if (!root->FirstChildElement("Text")) {
        error_text = "Malformed XML: Text not defined";
        return false;
    }
    // One frame of 1000 ms at the render size; the text itself is not read here, it comes from
    // render_text's arguments.
    const auto [render_width, render_height] = zvt_outputgeometry::render_size();
    return set_format(render_width, render_height, 1, 1000);
}

void zvt_cachedtext::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) {
    // Every frame number maps to the same texture, and the frame value is overwritten with it.
    frame_or_texture = get_texture(width, height);
}

// A texture the pool hands out again still holds its last user's picture.
GLuint zvt_cachedtext::get_texture(unsigned texture_width, unsigned texture_height) {
    // Only the first call acquires a texture; later calls return it whatever size they ask for.
    if (texture != zvt_texturepool::black_texture())
        return texture;
    glcontextfence fence;
    texture = zvt_texturepool::acquire_texture(texture_width, texture_height, 2, zvt_texturepool::mode_plain,
                                               GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint side_x = 0, side_y = 0;
    // The clear uses the texture's own level-0 size rather than the requested one, so the whole
    // texture is zeroed whatever size the pool gives.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side_x);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &side_y);
    const std::vector<unsigned char> clear(static_cast<size_t>(side_x) * side_y * 4, 0);
    // With no unpack buffer bound, glTexSubImage2D reads from client memory; an alignment of 4
    // fits rows of 4-byte pixels.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side_x, side_y, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    return texture;
}

zvt_cachedtext::text_fonts zvt_cachedtext::fit_fonts(wxDC& dc, const wxString& title, int picture_width) {
    int points = title_points;
    // The subtitle stays 8 points below the title.
    text_fonts fonts{font_of(points, true), font_of(points - (title_points - subtitle_points), false)};
    const int subtitle_gap = title_points - subtitle_points;
    for (;;) {
        dc.SetFont(fonts.title);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(title, &w, &h);
        // For a 1000 pixel picture the title must measure 800 or less. The smallest pair is 10 and
        // 2, because the next step would give a subtitle of 0.
        if (w <= 0.8 * picture_width || points - subtitle_gap - shrink_step < smallest_subtitle_points)
            return fonts;
        points -= shrink_step;
        fonts = text_fonts{font_of(points, true), font_of(points - subtitle_gap, false)};
    }
}

void zvt_cachedtext::render_text(const wxString& title, const wxString& subtitle) {
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // The size is refused before allocating if the RGBA byte count would overflow int; 1920 x 1080
    // x 4 = 8,294,400 passes.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h * 4 > std::numeric_limits<int>::max())
        return;
    heap_block rgb(w * h * 3);
    heap_block rgba(w * h * 4);
    if (!rgb.get() || !rgba.get())
        return;
    // The black background becomes fully transparent in the conversion below.
    std::memset(rgb.get(), 0, static_cast<size_t>(w) * h * 3);
    // With static data the image uses rgb's memory without owning it, and heap_block frees it.
    wxBitmap bitmap(wxImage(w, h, rgb.get(), true));
    {
        // The DC is scoped so the bitmap is deselected before ConvertToImage reads it.
        wxMemoryDC dc(bitmap);
        draw_texts(dc, title, subtitle, w, h);
    }
    // Mirroring vertically puts the bottom row first, as the texture expects.
    const wxImage drawn = bitmap.ConvertToImage().Mirror(false);
    const unsigned char* source = drawn.GetData();
    unsigned char* target = rgba.get();
    for (long i = 0; i < static_cast<long>(w) * h; ++i, source += 3, target += 4) {
        const int sum = source[0] + source[1] + source[2];
        std::memcpy(target, source, 3);
        // For example, a sum of 0 gives alpha 0, 765 (pure white) gives 255, and the grey box's
        // 300 gives 225.
        target[3] = sum == 0 ? 0 : sum == 765 ? 255 : partial_alpha;
    }
    glcontextfence fence;
    // On the first render this also acquires and clears the texture.
    glBindTexture(GL_TEXTURE_2D, get_texture(width, height));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.get());
}

void zvt_cachedtext::render_all_texts(const wxString& title, const wxString& subtitle) {
    for (zvt_cachedtext* media : text_media)
        media->render_text(title, subtitle);
}
