/*
 * Checks the bitmap-font text cache and the text drawing calls built on it by drawing white text
 * into the shared test context and reading the back buffer. Placement is never checked in absolute
 * pixels. Each test first takes core_ink, the ink draw_text_printf leaves at a window position,
 * and compares the ink of the call under test with it, so only the offset that call adds is
 * asserted. The fixture publishes the shared cache as global_textcache for each test, and that is
 * what the drawing calls read. The last test swaps in a released cache of its own.
 */
#include "zvt_textfixture.h"

#include "platform/zvt_bitmapfont.h"
#include "widgets/zvt_textcache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <string>

namespace {

const wxString sample = "HHHH";

class zvt_textcache_test : public zvt_textgltest {
protected:
    // Reads the x of the current raster position; after pixel_projection that is a window pixel,
    // so a difference of two readings is how far text moved the raster.
    static double raster_x() {
        GLdouble position[4];
        glGetDoublev(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }

    // A 2D projection in window pixels, so raster positions are pixels too.
    static void pixel_projection() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, zvt_gltestcontext::width, 0, zvt_gltestcontext::height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// Sets aside 256 display lists only so the bitmap font reports its advances, one int per code 0 to
// 255, then frees them; the widths a test adds up come from the font itself, not from the cache
// under test.
std::vector<int> advances_of(int size, bool bold) {
    GLuint base = glGenLists(256);
    std::vector<int> advances = zvt_bitmapfont::use_font(size, bold, 0, 256, base);
    glDeleteLists(base, 256);
    return advances;
}

// Each size must get its own display lists (four distinct bases), and text_width must equal the
// summed font advances: plain for size 9, bold for 16, 18 and 20. The strict plain-below-bold
// check on "Wait mmm" is what keeps the two branches of the expected width apart.
TEST_F(zvt_textcache_test, BuildsSizeNinePlainAndTheLargerSizesBold) {
    const zvt_textcache& cache = shared_cache();
    const wxString text = "Wait mmm";
    for (int size : {9, 16, 18, 20}) {
        SCOPED_TRACE(size);
        EXPECT_NE(cache.list_base(size), 0u);
        std::vector<int> plain = advances_of(size, false), bold = advances_of(size, true);
        ASSERT_EQ(plain.size(), 256u);
        int plain_width = 0, bold_width = 0;
        for (unsigned char c : zvt_textcache::to_codes(text)) {
            plain_width += plain[c];
            bold_width += bold[c];
        }
        EXPECT_LT(plain_width, bold_width);
        EXPECT_EQ(cache.text_width(text, size), size > 9 ? bold_width : plain_width);
    }
    std::set<GLuint> bases;
    for (int size : {9, 16, 18, 20})
        bases.insert(cache.list_base(size));
    EXPECT_EQ(bases.size(), 4u);
}

// A size without a font of its own would call arbitrary display lists; it
// draws in the size-9 font instead.
TEST_F(zvt_textcache_test, SizesWithoutAFontDrawInSizeNine) {
    // Sizes 12 and 0 share size 9's list base, and the identical canvases show the drawn pixels
    // match too, not just the base.
    EXPECT_EQ(shared_cache().list_base(12), shared_cache().list_base(9));
    EXPECT_EQ(shared_cache().list_base(0), shared_cache().list_base(9));
    core_ink("Ab", 9, 20, 20);
    const std::vector<unsigned char> nine = read_canvas();
    core_ink("Ab", 12, 20, 20);
    EXPECT_EQ(read_canvas(), nine);
}

// Draws through draw_text with a translated modelview in both depth-test states: the ink must sit
// at the core_ink x and 2 pixels higher, depth testing must be as before the call, and the
// translation 1, 2 must still be in the matrix, so the call restores the matrix rather than
// leaving it at identity.
TEST_F(zvt_textcache_test, DrawTextStartsTwoPixelsAboveTheRasterPositionAndRestoresState) {
    const zvt_inkbox reference = core_ink(sample, 9, 20, 30);
    ASSERT_FALSE(reference.empty());
    for (bool depth : {true, false}) {
        SCOPED_TRACE(depth);
        clear_canvas();
        depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1.0f, 2.0f, 3.0f);
        // glWindowPos places the raster in window pixels without the translated matrix, so any
        // shift in the ink comes from draw_text alone.
        glWindowPos2i(20, 30);
        draw_text(sample, 9);
        const zvt_inkbox drawn = ink_box();
        EXPECT_EQ(drawn.x1, reference.x1);
        EXPECT_EQ(drawn.y1, reference.y1 + 2);
        EXPECT_EQ(bool(glIsEnabled(GL_DEPTH_TEST)), depth);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], 1.0f);
        EXPECT_FLOAT_EQ(m[13], 2.0f);
    }
}

// Text is not depth-tested: it shows in front of what was drawn nearer.
TEST_F(zvt_textcache_test, TextShowsOverNearerDrawing) {
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.0f, 0.0f, 1.0f);
    glRectf(0.0f, 0.0f, 17.0f, 17.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos3f(1.0f, 1.0f, -0.5f);
    draw_text(sample, 9);
    EXPECT_FALSE(ink_box().empty());
}

TEST_F(zvt_textcache_test, NothingIsDrawnWithoutAValidRasterPosition) {
    for (bool depth : {true, false}) {
        clear_canvas();
        depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        // The ASSERT confirms this position leaves the raster invalid; an empty canvas afterwards
        // then shows that all three calls, fitted text of both sizes included, draw nothing, and
        // the depth-test state is kept.
        glRasterPos2f(-5.0f, -5.0f);
        GLboolean valid = GL_TRUE;
        glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
        ASSERT_FALSE(valid);
        draw_text(sample, 9);
        draw_text_fitted(sample, 9, 0, 0, 100, 100);
        draw_text_fitted(sample, 20, 0, 0, 100, 100);
        EXPECT_TRUE(ink_box().empty());
        EXPECT_EQ(bool(glIsEnabled(GL_DEPTH_TEST)), depth);
    }
}

// (size, rectangle width, rectangle height, expected offset right, up), the
// size-9 offsets centring when the text fits and falling back to 4 when not.
struct t_fitted_case {
    int size;
    float width, height;
    // true expects the centring offset floor((extent - text size) / 2) on that axis; false expects
    // the fixed 4 pixels.
    bool centred_x, centred_y;
};

TEST_F(zvt_textcache_test, FittedTextIsCentredWhenItFitsAndOtherwiseFourPixelsIn) {
    const int w = shared_cache().text_width(sample, 9);
    // w must exceed 8 so that the w - 5 case still has a positive width.
    ASSERT_GT(w, 8);
    const t_fitted_case cases[] = {
        {9, 100.0f, 20.0f, true, true},
        {9, float(w + 10), 6.0f, true, false},
        {9, float(w - 5), 30.0f, false, true},
        {9, float(w), 8.0f, false, false},
    };
    const zvt_inkbox reference = core_ink(sample, 9, 40, 50);
    for (const t_fitted_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        clear_canvas();
        glWindowPos2i(40, 50);
        // The rectangle lies at 1000, far from the raster at (40, 50), yet offsets are measured
        // from the raster: only the rectangle's width and height decide the placement.
        draw_text_fitted(sample, c.size, 1000.0f, 1000.0f, 1000.0f + c.width, 1000.0f + c.height);
        const zvt_inkbox drawn = ink_box();
        // Worked through: height 20 centres at floor((20 - 8) / 2) = 6 up and height 30 at 11;
        // width w + 10 centres at 5 right; height 6 and width w - 5 are too small and take 4.
        // Width exactly w and height exactly 8 also take 4, so text that just fills the rectangle
        // counts as not fitting.
        const int dx = c.centred_x ? int(std::floor((c.width - w) / 2.0)) : 4;
        const int dy = c.centred_y ? int(std::floor((c.height - 8.0) / 2.0)) : 4;
        EXPECT_EQ(drawn.x1 - reference.x1, dx);
        EXPECT_EQ(drawn.y1 - reference.y1, dy);
    }
}

// For sizes 16 and 20 the fitted offset is a fixed 8 right and 8 up, even in a 500 by 500
// rectangle with room to centre.
TEST_F(zvt_textcache_test, FittedTextOfTheLargerSizesStartsEightPixelsRightAndUp) {
    for (int size : {16, 20}) {
        SCOPED_TRACE(size);
        const zvt_inkbox reference = core_ink(sample, size, 30, 40);
        clear_canvas();
        glWindowPos2i(30, 40);
        draw_text_fitted(sample, size, 0.0f, 0.0f, 500.0f, 500.0f);
        const zvt_inkbox drawn = ink_box();
        EXPECT_EQ(drawn.x1 - reference.x1, 8);
        EXPECT_EQ(drawn.y1 - reference.y1, 8);
    }
}

TEST_F(zvt_textcache_test, APercentSignIsDrawnAsItIs) {
    // Draws "%" with core_ink, then "d" from where the raster was left. Matching the canvas of
    // "%d" drawn at once shows the percent sign is not swallowed or used as a format, and that
    // draw_text_printf continues from the advanced raster position.
    core_ink("%d", 9, 20, 20);
    const std::vector<unsigned char> together = read_canvas();
    core_ink("%", 9, 20, 20);
    draw_text_printf(9, "d");
    EXPECT_EQ(read_canvas(), together);
    EXPECT_EQ(shared_cache().text_width("%d", 9),
              shared_cache().text_width("%", 9) + shared_cache().text_width("d", 9));
}

// Texts are not cut at some buffer size: every character moves the raster on.
TEST_F(zvt_textcache_test, LongTextsAreDrawnWhole) {
    // Makes raster x a window pixel count, so the raster's advance can be compared with
    // text_width, which is in pixels.
    pixel_projection();
    const wxString text(wxUniChar('i'), 600);
    glRasterPos2i(0, 10);
    const double start = raster_x();
    draw_text_printf(9, text);
    // 600 characters must move the raster by the full width, and that width must be exactly 600
    // single widths.
    EXPECT_DOUBLE_EQ(raster_x() - start, shared_cache().text_width(text, 9));
    EXPECT_EQ(shared_cache().text_width(text, 9), 600 * shared_cache().text_width("i", 9));
}

// The smallest marks (. , : ; ' ") are what a shortened caption's ".." and
// every number are drawn with: each printable glyph of every size leaves
// ink. The soft hyphen is invisible by design.
TEST_F(zvt_textcache_test, EveryPrintableGlyphLeavesInk) {
    // Codes 0x7F to 0xA0 are skipped, as is the soft hyphen. Collecting the blank codes, rather
    // than failing once per code, lets one message list every inkless glyph of a size.
    constexpr int soft_hyphen = 0xAD;
    for (int size : {9, 16, 18, 20}) {
        std::vector<int> blank;
        for (int code = '!'; code <= 0xFF; ++code) {
            if ((code > '~' && code <= 0xA0) || code == soft_hyphen)
                continue;
            if (core_ink(wxString(wxUniChar(code), 1), size, 20, 20).empty())
                blank.push_back(code);
        }
        EXPECT_EQ(blank, std::vector<int>{}) << "codes without ink in size " << size;
    }
}

TEST_F(zvt_textcache_test, CharactersBeyondLatinOneBecomeQuestionMarks) {
    EXPECT_EQ(zvt_textcache::to_codes(wxString::FromUTF8("a\xc3\xa9\xe2\x82\xac")), std::string("a\xe9?"));
}

// Uses a cache of its own so that releasing leaves the shared one intact. After
// release_bitmap_fonts the list for 'A' of size 20 is gone and list_base reports 0 even for size
// 9. Publishing the released cache then makes drawing leave no ink; TearDown later sets
// global_textcache back to nullptr.
TEST_F(zvt_textcache_test, ReleasingDeletesEveryFontsLists) {
    zvt_textcache cache;
    const GLuint base = cache.list_base(20);
    ASSERT_TRUE(glIsList(base + 'A'));
    cache.release_bitmap_fonts();
    EXPECT_FALSE(glIsList(base + 'A'));
    EXPECT_EQ(cache.list_base(9), 0u);
    global_textcache = &cache;
    core_ink(sample, 9, 20, 20);
    EXPECT_TRUE(ink_box().empty());
}

} // namespace
