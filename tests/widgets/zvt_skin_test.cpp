/*
 * Checks that the skin picture loads into a texture and that each sprite-drawing function shows
 * its own rectangle of that picture, using a generated position-coded picture, the shipped
 * picture, and missing, unreadable and non-regular files. The fixture points a pixel-exact
 * orthographic projection at the test context, resets the stored last error so that load failures
 * can be read back, and clears the global skin after each test because the skins live on the
 * test's stack. Tests install a skin by building a zvt_skin after the picture is written and then
 * setting global_skin, and the sprites draw through that pointer.
 */
#include "zvt_gltestcontext.h"
#include "zvt_picturekinds.h"
#include "zvt_specialfile.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_skin.h"

#include "gl/zvt_freeimage.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Each sprite by its drawing function and its rectangle in the picture.
struct t_sprite_case {
    // Used only in SCOPED_TRACE, so a failing sprite is named in the output.
    const char* name;
    void (*draw)();
    // Picture coordinates in texels, with y counted from the bottom row, as in
    // write_position_picture.
    int x0, x1, y0, y1;
};

// The two clip sprites are stacked strips: clip 1 ends at row 452, where clip 2 begins.
const t_sprite_case sprites[] = {
    {"track 1", draw_track_sprite_1, 91, 105, 497, 512}, {"track 2", draw_track_sprite_2, 76, 90, 497, 512},
    {"layer", draw_layer_sprite, 106, 210, 497, 512},    {"render", draw_render_sprite, 211, 330, 497, 512},
    {"clip 1", draw_clip_sprite_1, 0, 240, 437, 452},    {"clip 2", draw_clip_sprite_2, 0, 240, 452, 467},
};

class zvt_skin_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // Gives the loading code a known prior value, so the error tests see only what the skin
        // wrote.
        store->set_string("/stability/", "lasterror", "noerror");
        glMatrixMode(GL_PROJECTION);
        // One unit is one window pixel with the origin at the lower left, which is what draw_at
        // and read_pixel coordinates assume.
        glOrtho(0, zvt_gltestcontext::width, 0, zvt_gltestcontext::height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    // The skins are locals of each test, so leaving the pointer set would let a later test draw
    // through a dead object.
    void TearDown() override { global_skin = nullptr; }

    std::string skin_folder() const {
        const std::string folder = resources.path() + "skin/";
        // The temporary resource folder may not hold a skin folder yet; create_directories does
        // nothing if it exists.
        std::filesystem::create_directories(folder);
        return folder;
    }

    // A picture whose every pixel tells where it is: red x / 2, green y / 2
    // (rows counted from the bottom), blue 0.
    void write_position_picture() const {
        FIBITMAP* picture = FreeImage_Allocate(512, 512, 24);
        for (unsigned y = 0; y < 512; ++y) {
            BYTE* row = FreeImage_GetScanLine(picture, int(y));
            for (unsigned x = 0; x < 512; ++x) {
                // Each value is at most 511 / 2 = 255, so it fits in a byte; for example, pixel
                // (300, 100) holds red 150 and green 50.
                row[x * 3 + FI_RGBA_RED] = BYTE(x / 2);
                row[x * 3 + FI_RGBA_GREEN] = BYTE(y / 2);
                row[x * 3 + FI_RGBA_BLUE] = 0;
            }
        }
        ASSERT_TRUE(FreeImage_Save(FIF_BMP, picture, (skin_folder() + "default.bmp").c_str(), 0));
        FreeImage_Unload(picture);
    }

    // Draws a sprite onto the pixel rectangle (x, y, w, h).
    static void draw_at(void (*sprite)(), int x, int y, int w, int h) {
        glPushMatrix();
        glTranslatef(float(x), float(y), 0.0f);
        // Scaling by the rectangle's size means that a sprite covering the unit square fills the
        // whole rectangle.
        glScalef(float(w), float(h), 1.0f);
        sprite();
        // The push and pop keep the modelview matrix unchanged for the next draw.
        glPopMatrix();
    }

    zvt_tempresources resources{"skin"};
    Singleton<zvt_config>::scoped store;
};

TEST_F(zvt_skin_test, EachSpriteShowsItsRectangleOfThePicture) {
    write_position_picture();
    zvt_skin skin;
    global_skin = &skin;
    ASSERT_TRUE(skin.is_loaded());
    // The picture written above is 512 pixels on each side.
    EXPECT_EQ(skin.get_size(), 512.0f);
    for (const t_sprite_case& s : sprites) {
        SCOPED_TRACE(s.name);
        glClear(GL_COLOR_BUFFER_BIT);
        // The window rectangle runs from 20 to 220 on both axes, so pixels 21 and 218 lie one or
        // two pixels inside its corners.
        draw_at(s.draw, 20, 20, 200, 200);
        // Pixels just inside the drawn rectangle show the texels at the
        // sprite's edges: red = x / 2, green = y / 2.
        const zvt_rgba lower_left = read_pixel(21, 21), upper_right = read_pixel(218, 218);
        // For "track 1", x0 = 91 gives red 45 and y0 = 497 gives green 248; the tolerance of 2
        // covers sampling one texel in from the edge.
        EXPECT_NEAR(lower_left.r, s.x0 / 2, 2);
        EXPECT_NEAR(lower_left.g, s.y0 / 2, 2);
        EXPECT_NEAR(upper_right.r, s.x1 / 2, 2);
        // Edge y1 = 512 would give 256, which no byte holds; the picture's top row stores 255, so
        // the expected value is clamped.
        EXPECT_NEAR(upper_right.g, std::min(255, s.y1 / 2), 2);
        // A blue of 0 shows that the texel colour came through untinted.
        EXPECT_EQ(upper_right.b, 0);
    }
}

TEST_F(zvt_skin_test, TheShippedSkinFillsEverySprite) {
    const std::string source = ZVT_SOURCE_DIR;
    ASSERT_TRUE(zvt_testenv::file_exists(source + "/Resources/skin/default.bmp")) << source;
    // The skin loads only from the temporary folder, so the shipped picture is copied there byte
    // for byte.
    zvt_testenv::write_file(skin_folder() + "default.bmp",
                            zvt_testenv::read_file(source + "/Resources/skin/default.bmp"));
    zvt_skin skin;
    global_skin = &skin;
    ASSERT_TRUE(skin.is_loaded());
    EXPECT_EQ(skin.get_size(), 512.0f);
    for (const t_sprite_case& s : sprites) {
        SCOPED_TRACE(s.name);
        glClear(GL_COLOR_BUFFER_BIT);
        // The wide 250 by 60 rectangle gives each sprite enough room to show its label or glyph.
        draw_at(s.draw, 0, 0, 250, 60);
        // Not the plain background the rest of the picture is: the sprite
        // shows a strip with an edge, shading and a glyph or a label.
        std::set<int> shades;
        // Sampling every third pixel from 2 up to 247 horizontally and 56 vertically skips the
        // two-pixel edge.
        for (int y = 2; y < 58; y += 3)
            for (int x = 2; x < 248; x += 3) {
                const zvt_rgba p = read_pixel(x, y);
                // Each colour is packed into one int so that the set counts distinct colours.
                shades.insert(p.r << 16 | p.g << 8 | p.b);
            }
        EXPECT_GT(shades.size(), 8u);
        // No sampled pixel may be the flat grey 48, 48, 48.
        EXPECT_EQ(shades.count(48 << 16 | 48 << 8 | 48), 0u);
    }
}

// No picture is written here, so the skin folder is empty.
TEST_F(zvt_skin_test, AMissingSkinIsReportedAndTheSpritesDrawWhite) {
    zvt_skin skin;
    global_skin = &skin;
    EXPECT_FALSE(skin.is_loaded());
    EXPECT_EQ(skin.get_texture(), 0u);
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""),
              "cannot load skin texture: No such file or directory");
    glColor3f(0.0f, 0.0f, 1.0f);
    draw_at(draw_layer_sprite, 10, 10, 50, 20);
    // The point (30, 20) lies inside the 10 to 60 by 10 to 30 rectangle, and it comes out white
    // even though the current colour was blue.
    EXPECT_EQ(read_pixel(30, 20), (zvt_rgba{255, 255, 255, 255}));
}

TEST_F(zvt_skin_test, AnUnreadableSkinIsReported) {
    // The file begins like a BMP but holds no image data, so the failure comes from decoding
    // rather than from opening.
    zvt_testenv::write_file(skin_folder() + "default.bmp", "BM this is no picture");
    zvt_skin skin;
    EXPECT_FALSE(skin.is_loaded());
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""),
              "cannot load skin texture: cannot open image format");
}

// The skin's picture and the map faces' come in through load: a picture of
// any kind gives its colours, its size known before.
TEST_F(zvt_skin_test, APictureOfEveryKindLoadsWithItsColours) {
    // write_all writes one picture of each kind into the folder and returns their descriptions.
    for (const zvt_picturekind& kind : zvt_picturekinds::write_all(skin_folder())) {
        SCOPED_TRACE(kind.label);
        const wxString path = skin_folder() + kind.file;
        unsigned width = 0, height = 0;
        wxString error;
        // picture_size reads only the dimensions, so the test can check them before any texture
        // exists.
        ASSERT_TRUE(zvt_skin::picture_size(path, width, height, error)) << error;
        EXPECT_EQ(width, unsigned(zvt_picturekinds::width));
        GLuint texture = 0;
        glGenTextures(1, &texture);
        // load calls this to get a texture with RGBA8 storage of the size it reports, and then
        // fills it; the lambda always hands back the one texture made above.
        const auto make_texture = [texture](unsigned w, unsigned h) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            return texture;
        };
        ASSERT_TRUE(zvt_skin::load(path, make_texture, width, height, error)) << error;
        EXPECT_EQ(height, unsigned(zvt_picturekinds::height));
        for (int band = 0; band < zvt_picturekinds::bands; ++band)
            EXPECT_TRUE(kind.shows(band, texel(texture, zvt_picturekinds::band_x(band), 1)));
        glDeleteTextures(1, &texture);
    }
}

// FreeImage opened the skin's pictures (the map faces' too) by name as they
// stood: a named pipe held the open until some writer came.
TEST_F(zvt_skin_test, APictureThatIsNoRegularFileIsRefusedByPathWithoutBeingOpened) {
    const std::string path = skin_folder() + "default.bmp";
    // The same path is reused for each kind; zvt_specialfile creates the special file there for
    // that pass.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        const wxString expected = "cannot load skin texture: " + path + " is not a regular file";
        wxString loading, sizing;
        bool texture_asked = false;
        // Both calls must fail without blocking on the file, so they run inside returns_promptly.
        EXPECT_TRUE(special.returns_promptly([&] {
            unsigned width = 0, height = 0;
            const auto maker = [&](unsigned, unsigned) -> GLuint {
                texture_asked = true;
                return 0;
            };
            EXPECT_FALSE(zvt_skin::load(path, maker, width, height, loading));
            EXPECT_FALSE(zvt_skin::picture_size(path, width, height, sizing));
        }));
        // A refusal by path must come before any texture is asked for.
        EXPECT_FALSE(texture_asked);
        EXPECT_EQ(loading, expected);
        // Both entry points give the same message, naming the path.
        EXPECT_EQ(sizing, expected);
    }
}

TEST_F(zvt_skin_test, ASpriteLeavesTheStateAsItFoundIt) {
    write_position_picture();
    zvt_skin skin;
    global_skin = &skin;
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    // A program that writes plain white is made current, to see how the sprite leaves the current
    // program.
    zvt_testprogram program("", "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_TRUE(program.linked()) << program.log();
    glUseProgram(program.id());

    draw_at(draw_render_sprite, 0, 0, 10, 10);

    GLint bound = 0, current_program = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current_program);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The sprite binds its own texture, and afterwards the test's texture must be bound again.
    EXPECT_EQ(GLuint(bound), other);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    EXPECT_EQ(current_program, 0);
    glDeleteTextures(1, &other);
}

TEST_F(zvt_skin_test, SpritesDrawNothingWithoutASkin) {
    global_skin = nullptr;
    draw_at(draw_layer_sprite, 0, 0, 100, 100);
    // Without a skin, the cleared black (opaque alpha) remains at the rectangle's centre.
    EXPECT_EQ(read_pixel(50, 50), (zvt_rgba{0, 0, 0, 255}));
}

} // namespace
