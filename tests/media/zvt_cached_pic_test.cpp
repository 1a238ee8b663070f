/*
 * Opens pictures through the shared media cache and checks the result in GL. It covers sizes,
 * texel colours, the size limits set by the settings and by the GL implementation, when textures
 * are compressed, how paths are unified, how bad files are refused and reported, how reloads
 * behave, and how dropped files reach widgets. The fixture supplies the cache, the config store,
 * the picture writer, the texel reader and the error count. picture_test adds helpers that turn a
 * media object into a texture name, query the GL texture limit and build a relative path. After an
 * open, the tests read errors() and last_error() to see what was reported.
 */
#include "media/zvt_cached_pic.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_mousesensitive_texture_button.h"
#include "zvt_mediatest.h"
#include "zvt_picturekinds.h"
#include "zvt_specialfile.h"
#include "zvt_registryscope.h"

#include <vector>

namespace {

class picture_test : public zvt_mediatest {
protected:
    // The frame number goes into a variable that loadFrameIntoTexture then leaves naming the
    // texture to draw, so the helper hands back a texture name, not a frame.
    static GLuint texture_of(zvt_cached_media& media, GLuint frame = 0) {
        media.loadFrameIntoTexture(frame, zvt_wptr<zvt_widget>());
        return frame;
    }

    // The size GL reports for the longest texture side; the strip and refusal tests go just past
    // it.
    static int max_texture_size() {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        return size;
    }

    // Relative to the working directory, so the same file can be opened under a second spelling.
    std::string relative(const std::string& path) {
        wxFileName name(path);
        name.MakeRelativeTo(wxGetCwd());
        return std::string(name.GetFullPath().utf8_str());
    }
};

// A still picture is one frame shown for 1000 ms. The texels at opposite corners, 0,0 and 299,199,
// show that the whole image reached the texture.
TEST_F(picture_test, a_red_picture_is_red_in_its_texture) {
    zvt_cached_media* media = cache->open_media(picture("red.png", 300, 200, 255, 0, 0));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->get_type(), zvt_mediakind::picture);
    EXPECT_EQ(media->get_width(), 300u);
    EXPECT_EQ(media->get_height(), 200u);
    EXPECT_EQ(media->get_frame_count(), 1u);
    EXPECT_EQ(media->get_frame_ms(), 1000);
    const GLuint texture = texture_of(*media);
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(texture, 299, 199), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(texture_of(*media, 7), texture) << "every frame is the one picture";
    EXPECT_EQ(errors(), 0);
}

// JPEG is lossy, so the colour is checked within a margin instead of exactly.
TEST_F(picture_test, a_jpeg_opens_too) {
    zvt_cached_media* media = cache->open_media(picture("blue.jpg", 64, 48, 0, 0, 255));
    ASSERT_NE(media, nullptr);
    const zvt_rgba p = texel(texture_of(*media), 10, 10);
    EXPECT_LT(p.r, 8);
    EXPECT_GT(p.b, 247);
}

// A bank place, a clip and an effect pack's picture all open through here.
TEST_F(picture_test, every_kind_of_picture_opens_with_its_colours) {
    // write_all writes one file for each kind into the folder and returns their descriptions. Each
    // file is then checked band by band on row 1 of its texture.
    for (const zvt_picturekind& kind : zvt_picturekinds::write_all(folder)) {
        SCOPED_TRACE(kind.label);
        zvt_cached_media* media = cache->open_media(folder + kind.file);
        ASSERT_NE(media, nullptr) << last_error();
        EXPECT_EQ(media->get_width(), unsigned(zvt_picturekinds::width));
        const GLuint texture = texture_of(*media);
        for (int band = 0; band < zvt_picturekinds::bands; ++band)
            EXPECT_TRUE(kind.shows(band, texel(texture, zvt_picturekinds::band_x(band), 1)));
    }
    EXPECT_EQ(errors(), 0);
}

// With shrink on and maxedge 512, a 2000 x 1000 picture comes out 512 x 512, both sides at the
// limit, and is still green at its far corner.
TEST_F(picture_test, the_settings_limit_the_longest_side) {
    store->set_int("/media/images/", "shrink", 1);
    store->set_int("/media/images/", "maxedge", 512);
    const std::string path = picture("wide.png", 2000, 1000, 0, 255, 0);
    zvt_cached_media* shrunk = cache->open_media(path);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk->get_width(), 512u);
    EXPECT_EQ(shrunk->get_height(), 512u);
    EXPECT_EQ(texel(texture_of(*shrunk), 511, 511), (zvt_rgba{0, 255, 0, 255}));

    // The second argument opens the picture as internal: it is not shrunk and it gets no entry
    // among the picture names.
    zvt_cached_media* internal = cache->open_media(picture("wide2.png", 2000, 1000, 0, 255, 0), true);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->get_width(), 2000u) << "the program's own pictures keep their size";
    EXPECT_EQ(cache->get_picture_names().size(), 1u) << "internal pictures are not listed";

    struct limit_case {
        int gl, shrink, maxedge, limit;
    };
    // side_limit is the GL limit when shrink is 0, and otherwise the smaller of the GL limit and
    // maxedge: 16384 with 512 gives 512, and 256 with 1024 gives 256.
    for (limit_case c : {limit_case{16384, 0, 512, 16384}, {16384, 1, 512, 512}, {256, 1, 1024, 256}})
        EXPECT_EQ(zvt_cached_pic::side_limit(c.gl, c.shrink, c.maxedge), c.limit);
}

// A strip longer than the texture limit is brought down to it along its
// length and keeps its rows: it costs the pixels it has, not a square of the
// limit.
TEST_F(picture_test, a_strip_past_the_texture_limit_keeps_its_rows) {
    // 3616 pixels past the limit, only the long side is cut down to the limit. The GL texture
    // height of 16 shows that no square texture was allocated.
    const int limit = max_texture_size();
    zvt_cached_media* strip = cache->open_media(picture("strip.png", limit + 3616, 16, 255, 0, 0));
    ASSERT_NE(strip, nullptr) << last_error();
    EXPECT_EQ(strip->get_width(), unsigned(limit));
    EXPECT_EQ(strip->get_height(), 16u);
    const GLuint texture = texture_of(*strip);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint rows = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &rows);
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(texel(texture, limit - 1, 15), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(errors(), 0);
}

// With glcompress on, a listed picture 1024 wide is compressed, while one 1023 wide is not, and
// neither is an internal picture 1024 wide.
TEST_F(picture_test, compression_is_for_wide_listed_pictures_only) {
    store->set_bool("/media/images/", "glcompress", true);
    struct compress_case {
        const char* name;
        int width;
        bool internal;
        bool compressed;
    };
    for (compress_case c : {compress_case{"c1024.png", 1024, false, true},
                            {"c1023.png", 1023, false, false},
                            {"i1024.png", 1024, true, false}}) {
        zvt_cached_media* media = cache->open_media(picture(c.name, c.width, 8, 0, 0, 255), c.internal);
        ASSERT_NE(media, nullptr);
        glBindTexture(GL_TEXTURE_2D, texture_of(*media));
        // Plain textures keep the internal format they were made with (4 components).
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format != 4, c.compressed) << c.name << " " << format;
    }
}

// The absolute path, a path relative to the working directory and one with ./sub/.. all resolve to
// one object. The picture list holds only the absolute spelling.
TEST_F(picture_test, two_spellings_of_a_path_give_one_object) {
    const std::string path = picture("shared.png", 16, 16, 1, 2, 3);
    zvt_cached_media* absolute = cache->open_media(path);
    zvt_cached_media* by_relative = cache->open_media(relative(path));
    zvt_cached_media* with_dots = cache->open_media(folder + "./sub/../shared.png");
    ASSERT_NE(absolute, nullptr);
    EXPECT_EQ(by_relative, absolute);
    EXPECT_EQ(with_dots, absolute);
    ASSERT_EQ(cache->get_picture_names().size(), 1u);
    EXPECT_EQ(cache->get_picture_names()[0], path);
}

// Each bad file must fail with exactly one error, which starts with "not opening" and the path and
// names the reason. The good picture's object, texture and cache entry stay as they were.
TEST_F(picture_test, bad_pictures_are_refused_by_name_and_change_nothing) {
    const std::string good = picture("good.png", 32, 32, 255, 0, 0);
    zvt_cached_media* open = cache->open_media(good);
    ASSERT_NE(open, nullptr);
    const GLuint good_texture = texture_of(*open);

    const std::string png = zvt_testenv::read_file(picture("full.png", 64, 64, 9, 9, 9));
    const std::string jpeg = zvt_testenv::read_file(picture("full.jpg", 256, 256, 9, 9, 9));
    // A valid one-pixel PNG with its eight bytes at offset 16 set to zero.
    std::string zero = zvt_testenv::read_file(picture("one.png", 1, 1, 9, 9, 9));
    zero.replace(16, 8, std::string(8, '\0'));
    zvt_testenv::write_file(folder + "text.png", "this is no picture at all");
    // Half of a valid file. PNG and JPEG are cut separately because they fail with different
    // reasons.
    zvt_testenv::write_file(folder + "cut.png", png.substr(0, png.size() / 2));
    zvt_testenv::write_file(folder + "cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    zvt_testenv::write_file(folder + "zero.png", zero);
    struct bad_case {
        std::string name;
        const char* reason;
    };
    for (const bad_case& c : {bad_case{"missing.png", "No such file or directory"},
                              {"text.png", "unknown image format"},
                              {"cut.png", "cannot open image format"},
                              {"cut.jpg", "damaged image"},
                              {"zero.png", "cannot open image format"}}) {
        const int before = errors();
        EXPECT_EQ(cache->open_media(folder + c.name), nullptr) << c.name;
        EXPECT_EQ(errors(), before + 1) << c.name;
        EXPECT_TRUE(last_error().StartsWith("not opening " + folder + c.name)) << last_error();
        EXPECT_TRUE(last_error().Contains(c.reason)) << last_error();
    }
    EXPECT_EQ(cache->get_picture_names().size(), 1u);
    EXPECT_EQ(texture_of(*open), good_texture);
    EXPECT_EQ(texel(good_texture, 5, 5), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(cache->open_media(good), open);
}

// Internal pictures are never shrunk, so one a pixel wider than the GL limit is refused with a
// message.
TEST_F(picture_test, an_internal_picture_over_the_texture_limit_is_refused) {
    const int limit = max_texture_size();
    const std::string path = picture("long.png", limit + 1, 1, 1, 1, 1);
    EXPECT_EQ(cache->open_media(path, true), nullptr);
    EXPECT_TRUE(last_error().Contains("larger than the texture limit")) << last_error();
}

// With the open setting off every picture is refused, and the message ends in a fixed phrase.
TEST_F(picture_test, pictures_can_be_refused_by_the_settings) {
    store->set_bool("/media/images/", "open", false);
    EXPECT_EQ(cache->open_media(picture("any.png", 4, 4, 1, 1, 1)), nullptr);
    EXPECT_TRUE(last_error().EndsWith("/ do not open pics by prefs ")) << last_error();
}

// reload_media reads the file again into the object it returned before, so the pointer stays the
// same while size and texels change.
TEST_F(picture_test, a_reload_reads_the_file_again_in_the_same_object) {
    const std::string path = picture("changing.png", 32, 32, 255, 0, 0);
    zvt_cached_media* media = cache->open_media(path);
    ASSERT_NE(media, nullptr);
    picture("changing.png", 64, 16, 0, 255, 0);
    EXPECT_EQ(cache->reload_media(path), media);
    EXPECT_EQ(media->get_width(), 64u);
    EXPECT_EQ(texel(texture_of(*media), 3, 3), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_EQ(cache->get_picture_names().size(), 1u) << "reloading lists nothing again";

    // A file that no longer decodes costs one error and leaves the last good picture and its
    // texture.
    zvt_testenv::write_file(path, "broken now");
    const int before = errors();
    EXPECT_EQ(cache->reload_media(path), media);
    EXPECT_EQ(errors(), before + 1);
    EXPECT_EQ(media->get_width(), 64u) << "a failed reload keeps the picture";
    EXPECT_EQ(texel(texture_of(*media), 3, 3), (zvt_rgba{0, 255, 0, 255}));

    {
        // A named pipe at the path must not hold up the reload. returns_promptly_here fails if the
        // call waits. The reload is refused with its own message and the picture is kept.
        const zvt_specialfile pipe(zvt_specialfile::kind::pipe, path);
        ASSERT_TRUE(pipe.made()) << pipe.why();
        EXPECT_TRUE(pipe.returns_promptly_here([&] { EXPECT_EQ(cache->reload_media(path), media); }))
            << "the reload waited on a named pipe";
    }
    EXPECT_EQ(last_error(), "Cannot open this media type: " + path);
    EXPECT_EQ(media->get_width(), 64u) << "a refused reload keeps the picture";

    // A path that was never opened has nothing to reload.
    EXPECT_EQ(cache->reload_media(folder + "never_opened.png"), nullptr);
}

// The user interface's space on the square test canvas: 17 units each way.
void load_ui_space() {
    // Resets both matrices so drawing uses a 17 x 17 unit space with its origin at the bottom
    // left.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Converts UI units to canvas pixels on the square canvas, truncating: 5 units is 5/17 of the
// canvas width.
int pixel_of(float units) {
    return static_cast<int>(units * zvt_gltestcontext::width / 17.0f);
}

// Dropping at 5,5 units, inside the probe's rect, hands it the two readable files in order. The
// unreadable one is skipped with one error. A drop at 12,12 lies outside it: the file still opens,
// but no widget receives it.
TEST_F(picture_test, dropped_pictures_go_to_the_widget_under_the_drop_and_bad_ones_are_skipped) {
    zvt_registryscope registry;
    set_canvas_size_globals();
    load_ui_space();
    struct drop_probe : zvt_button {
        std::vector<wxString> dropped;
        bool drop_file(const wxString& path) override {
            dropped.push_back(path);
            return true;
        }
    } probe;
    probe.set_rect(2, 2, 8, 8);
    register_toplevel(probe);
    // Cleared before drawing so only the probe can be hit, and again at the end so no hit extent
    // outlives the probe.
    clear_hit_extents();
    draw_widget_layer();

    wxArrayString files;
    files.Add(picture("first.png", 8, 8, 1, 1, 1));
    files.Add(folder + "broken.png");
    files.Add(picture("second.png", 8, 8, 2, 2, 2));
    // The broken file is written after its path is listed but before the drop reads it.
    zvt_testenv::write_file(folder + "broken.png", "no picture");
    cache->open_dropped_files(files, pixel_of(5), pixel_of(5));
    EXPECT_EQ(probe.dropped, (std::vector<wxString>{files[0], files[2]}));
    EXPECT_EQ(errors(), 1);

    files.Clear();
    files.Add(picture("third.png", 8, 8, 3, 3, 3));
    cache->open_dropped_files(files, pixel_of(12), pixel_of(12));
    EXPECT_EQ(probe.dropped.size(), 2u) << "nothing lies there";
    EXPECT_EQ(cache->get_picture_names().size(), 3u) << "the file is open all the same";
    clear_hit_extents();
}

// The button loads its picture by path and draws it; the canvas pixel under the middle of its rect
// must be the picture's red.
TEST_F(picture_test, the_texture_button_shows_its_picture) {
    zvt_registryscope registry;
    set_canvas_size_globals();
    load_ui_space();
    zvt_mousesensitive_texture_button button(picture("button.png", 16, 16, 255, 0, 0));
    button.set_rect(2, 2, 8, 8);
    button.draw();
    EXPECT_EQ(read_pixel(pixel_of(5), pixel_of(5)), (zvt_rgba{255, 0, 0, 255}));
}

} // namespace
