/*
 * Tests for text media: a short XML description opened through the media cache becomes a
 * single-frame square texture whose size follows the output resolution setting, and render_text
 * draws a title and subtitle into it. The fixture writes each description into the test folder
 * before opening it, reads a texture's level 0 back through OpenGL, and counts white texels in
 * bands of rows. The tests cover size and list membership, parse errors, the rendered pixels, font
 * shrinking, rendering every text media at once, and reuse of pooled textures.
 */
#include "media/zvt_cachedtext.h"
#include "zvt_mediatest.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <vector>

namespace {

const char* const description = "<ZentravisText><Text/></ZentravisText>";

class text_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        // Output resolution 2 makes text media open at 1024 by 1024, which the fixed pixel
        // positions in these tests rely on.
        store->set_int("/performance/", "outputres", 2);
    }

    // The dynamic_cast yields null both when opening fails and when the cache returns media that
    // is not text.
    zvt_cachedtext* open(const std::string& name, const std::string& content = description) {
        zvt_testenv::write_file(folder + name, content);
        return dynamic_cast<zvt_cachedtext*>(cache->open_media(folder + name));
    }

    // Level 0 of a texture, rows from the bottom.
    struct picture {
        int width = 0;
        std::vector<unsigned char> bytes;
        zvt_rgba at(int x, int y) const {
            // Each texel is four bytes, stored row after row from the bottom; with width 1024,
            // texel (2, 1) starts at byte (1024 + 2) * 4 = 4104.
            const unsigned char* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
            return zvt_rgba{p[0], p[1], p[2], p[3]};
        }
    };
    static picture read_texture(GLuint texture) {
        picture result;
        GLint h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &result.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        // The buffer is sized from the queried width and height, so glGetTexImage writes exactly
        // within it.
        result.bytes.resize(static_cast<size_t>(result.width) * h * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, result.bytes.data());
        return result;
    }
    static GLuint texture_of(zvt_cached_media& media) {
        // loadFrameIntoTexture hands back the texture name through this reference, so it starts at
        // 0.
        GLuint frame = 0;
        media.loadFrameIntoTexture(frame, zvt_wptr<zvt_widget>());
        return frame;
    }
    // Opaque white texels in the rows from y0 up to y1 (texture rows).
    static int white_texels(const picture& p, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < p.width; ++x)
                count += p.at(x, y) == zvt_rgba{255, 255, 255, 255};
        return count;
    }
    // The box's colour in the margin above the title (picture row H/3 - 5).
    static zvt_rgba box_texel(const picture& p, int w, int h) { return p.at(w / 2, h - 1 - (h / 3 - 5)); }

    static int title_width(const wxString& title, const wxFont& font) {
        // The bitmap only gives the DC a surface; just the text extent is measured.
        wxBitmap bitmap(8, 8);
        wxMemoryDC dc(bitmap);
        dc.SetFont(font);
        return dc.GetTextExtent(title).GetWidth();
    }
};

TEST_F(text_test, a_description_opens_at_the_render_resolution_in_no_list) {
    zvt_cached_media* media = open("title.zvttext");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->get_type(), zvt_mediakind::text);
    EXPECT_EQ(media->get_kind(), zvt_mediakind::text);
    EXPECT_EQ(media->get_width(), 1024u);
    EXPECT_EQ(media->get_height(), 1024u);
    EXPECT_EQ(media->get_frame_count(), 1u);
    EXPECT_EQ(media->get_frame_ms(), 1000);
    // An upper-case extension still opens as text, and markup inside Text is accepted.
    EXPECT_NE(open("CAPITALS.ZVTTEXT", "<ZentravisText><Text>anything <b/></Text></ZentravisText>"), nullptr);
    // Text media joins neither the movie list nor the picture list.
    EXPECT_TRUE(cache->get_movie_names().empty());
    EXPECT_TRUE(cache->get_picture_names().empty());
    EXPECT_EQ(errors(), 0);
}

TEST_F(text_test, broken_descriptions_say_what_is_missing_and_unreadable_files_keep_the_text) {
    const struct {
        const char* content;
        const char* error;
    } cases[] = {{"<Other><Text/></Other>", "Malformed XML: ZentravisText not defined"},
                 {"<ZentravisText><Title/></ZentravisText>", "Malformed XML: Text not defined"},
                 {"<ZentravisText/>", "Malformed XML: Text not defined"}};
    for (const auto& c : cases) {
        zvt_cachedtext media;
        zvt_testenv::write_file(folder + "bad.zvttext", c.content);
        EXPECT_FALSE(media.open(folder + "bad.zvttext")) << c.content;
        EXPECT_EQ(media.get_error_text(), c.error);
        // After a failed parse, a missing file and then an unreadable one must fail too, yet keep
        // the earlier error text.
        EXPECT_FALSE(media.open(folder + "missing.zvttext"));
        zvt_testenv::write_file(folder + "garbage.zvttext", "\x01\x02<ZentravisText><Te");
        EXPECT_FALSE(media.open(folder + "garbage.zvttext"));
        EXPECT_EQ(media.get_error_text(), c.error) << "a missing or broken file leaves the text alone";
    }
}

TEST_F(text_test, rendered_text_is_transparent_on_black_opaque_in_letters_and_225_in_the_box) {
    zvt_cachedtext* media = open("render.zvttext");
    ASSERT_NE(media, nullptr);
    media->render_text("TITLE", "subtitle");
    const picture p = read_texture(texture_of(*media));
    EXPECT_EQ(p.at(0, 0), (zvt_rgba{0, 0, 0, 0}));
    EXPECT_EQ(p.at(1023, 1023), (zvt_rgba{0, 0, 0, 0}));
    // The box is grey 100 at alpha 225, not opaque.
    EXPECT_EQ(box_texel(p, 1024, 1024), (zvt_rgba{100, 100, 100, 225}));
    // Mirrored: the title hangs below row H/3 from the top, the subtitle below 2 x (H/3).
    EXPECT_GT(white_texels(p, 1024 - 341 - 60, 1024 - 341), 50) << "the title's letters";
    EXPECT_GT(white_texels(p, 1024 - 682 - 60, 1024 - 682), 50) << "the subtitle's letters";
    EXPECT_EQ(white_texels(p, 0, 1024 - 682 - 60), 0) << "nothing below the subtitle";
}

TEST_F(text_test, a_title_too_wide_shrinks_both_fonts_until_it_fits) {
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    const zvt_cachedtext::text_fonts narrow = zvt_cachedtext::fit_fonts(dc, "Short", 1024);
    EXPECT_EQ(narrow.title.GetPointSize(), 32);
    EXPECT_EQ(narrow.subtitle.GetPointSize(), 24);
    EXPECT_EQ(narrow.title.GetWeight(), wxFONTWEIGHT_BOLD);

    wxString title;
    // The title grows until, at 32-point bold, it is at least 900 wide, past 819.2 = 0.8 x 1024,
    // so fitting must shrink it.
    while (title_width(title, narrow.title) < 900)
        title += "M";
    const zvt_cachedtext::text_fonts fitted = zvt_cachedtext::fit_fonts(dc, title, 1024);
    const int points = fitted.title.GetPointSize();
    EXPECT_LT(points, 32);
    // Shrinking goes in steps of 2 points from 32, with the subtitle kept 8 points below the
    // title.
    EXPECT_EQ((32 - points) % 2, 0);
    EXPECT_EQ(fitted.subtitle.GetPointSize(), points - 8);
    EXPECT_LE(title_width(title, fitted.title), 819.2);
    wxFont larger = fitted.title;
    larger.SetPointSize(points + 2);
    EXPECT_GT(title_width(title, larger), 819.2) << "no more shrinking than needed";

    // Two thousand Ms never fit, so the sizes stop at their floor: title 10, subtitle 2.
    const zvt_cachedtext::text_fonts smallest = zvt_cachedtext::fit_fonts(dc, wxString('M', 2000), 1024);
    EXPECT_EQ(smallest.title.GetPointSize(), 10) << "a title that never fits stops at the smallest sizes";
    EXPECT_EQ(smallest.subtitle.GetPointSize(), 2);
}

TEST_F(text_test, every_text_media_gets_the_same_texts_at_its_own_size) {
    zvt_cachedtext* large = open("large.zvttext");
    // Only media opened after this change get 256; the large media keeps 1024.
    store->set_int("/performance/", "outputres", 0);
    zvt_cachedtext* small = open("small.zvttext");
    ASSERT_TRUE(large && small);
    ASSERT_EQ(small->get_width(), 256u);
    // One call renders into every open text media, each at its own width.
    zvt_cachedtext::render_all_texts("A", "B");
    EXPECT_EQ(box_texel(read_texture(texture_of(*large)), 1024, 1024), (zvt_rgba{100, 100, 100, 225}));
    EXPECT_EQ(box_texel(read_texture(texture_of(*small)), 256, 256), (zvt_rgba{100, 100, 100, 225}));
}

TEST_F(text_test, a_reused_pool_texture_starts_transparent_and_goes_back_to_the_pool) {
    GLuint used = zvt_texturepool::acquire_texture(1024, 1024, 2, zvt_texturepool::mode_plain, GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, used);
    const std::vector<unsigned char> red(1024 * 1024 * 4, 255);
    // Filling the texture with opaque white means any texel the media fails to clear shows up in
    // the checks below.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
    const GLuint handed_back = used;
    zvt_texturepool::release_texture(used);

    auto media = std::make_unique<zvt_cachedtext>();
    zvt_testenv::write_file(folder + "reuse.zvttext", description);
    ASSERT_TRUE(media->open(folder + "reuse.zvttext"));
    const GLuint texture = texture_of(*media);
    EXPECT_EQ(texture, handed_back) << "the pool's released texture is taken";
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(texture, 1023, 1023), (zvt_rgba{0, 0, 0, 0}));
    // Destroying the media gives its texture back, so the free count rises by exactly one.
    const size_t free_before = zvt_texturepool::free_count();
    media.reset();
    EXPECT_EQ(zvt_texturepool::free_count(), free_before + 1);
}

} // namespace
