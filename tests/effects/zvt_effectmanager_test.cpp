/*
 * Exercises the effect manager, which scans a folder for effect packs (zip archives holding GLSL
 * passes), lists them by name, compiles a pack's shader only when it is first rendered, and draws
 * media or a given texture through it into a texture that is then read back pixel by pixel. The
 * shared fixture makes a test clip to act as the render user; each case writes packs into the
 * effects folder and then calls `scan()`, which builds the manager. TearDown detaches the clip
 * from the manager before destroying the manager and then the clip. The cases cover listing and
 * error reporting, where each problem is reported once, and how the target size follows the kind
 * of user. They also cover the system packs, including a YUV 4:2:0 pass compared byte for byte
 * with a reference shader, a decoded movie, and V4L2 capture frames.
 */
#include "effects/zvt_effectmanager.h"

#include "effects/zvt_effectbase.h"
#include "media/zvt_syncmaster.h"
#include "gl/FramebufferObject.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_ffmpegmedia.h"
#include "gl/zvt_streamtexture.h"
#include "platform/zvt_v4l2frameconverter.h"
#include "zvt_effectstest.h"
#include "zvt_scopedenv.h"
#include "zvt_specialfile.h"
#include "zvt_testmovies.h"
#include "zvt_testpicture.h"
#include "zvt_texturemovie.h"
#include "zvt_v4l2frametest.h"

#include <linux/videodev2.h>

#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// Takes the first input texture and writes 1 minus its colour with full alpha. A 10, 20, 30
// picture comes out as 245, 235, 225.
const char* const invert_shader = "uniform sampler2D zvt_tex_plus_0_zvt;\n"
                                  "void main() { vec4 c = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st);\n"
                                  "  gl_FragColor = vec4(1.0 - c.rgb, 1.0); }\n";
// The pass's target size in the colour: x and y over 1024.
const char* const size_shader =
    "uniform sampler2D zvt_tex_plus_0_zvt;\nuniform float zvt_viewportsizeX_zvt;\n"
    "uniform float zvt_viewportsizeY_zvt;\n"
    "void main() { gl_FragColor = vec4(zvt_viewportsizeX_zvt / 1024.0,\n"
    "  zvt_viewportsizeY_zvt / 1024.0, 0.0, 1.0); }\n";
// Adds the current input to a second sampler named for an earlier frame. The pass-selection case
// shows the manager flags such an effect through has_effect, while the single-sampler invert pass
// is not flagged.
const char* const two_samplers =
    "uniform sampler2D zvt_tex_plus_0_zvt;\nuniform sampler2D zvt_tex_minus_1_zvt;\n"
    "void main() { gl_FragColor = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st)\n"
    "  + texture2D(zvt_tex_minus_1_zvt, gl_TexCoord[1].st); }\n";

// Fixture shared by every case here. The clip is the widget each render is made for, and the
// manager stays null until `scan()` runs.
class effectmanager_test : public zvt_effectstest {
protected:
    void SetUp() override {
        zvt_effectstest::SetUp();
        // After a fatal failure in the base setup, no clip is made; TearDown copes, since it
        // checks the manager and deleting a null clip does nothing.
        if (HasFatalFailure())
            return;
        clip = new zvt_testclip;
    }
    void TearDown() override {
        // The clip is detached while both the manager and the clip still exist, before the manager
        // is reset and the clip is deleted.
        if (manager)
            manager->remove_user(zvt_wptr<zvt_widget>(clip));
        manager.reset();
        delete clip;
        zvt_effectstest::TearDown();
    }

    // Constructing the manager performs the scan, as the special-file case shows by timing the
    // constructor alone. Both matrices are reset to identity so that every later pass starts from
    // the same projection.
    void scan() {
        manager = std::make_unique<zvt_effectmanager>();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Converts the manager's wxString names to std::string so they compare with plain vector
    // literals. The cases expect them in sorted order, each name once.
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const wxString& name : manager->get_names())
            list.push_back(name.ToStdString());
        return list;
    }
    // Writes a flat-colour PNG whose file name depends only on the red value, so a second picture
    // with the same red overwrites the first file. It is then opened through the global media
    // cache, and that result is returned.
    zvt_cached_media* picture(unsigned char r, unsigned char g, unsigned char b, int width = 16,
                              int height = 8) {
        const std::string path = folder + "picture" + std::to_string(r) + ".png";
        zvt_testpicture(width, height, {r, g, b}).save(path);
        return global_mediacache->open_media(path);
    }
    void install_system_pack(const std::string& name) {
        // Copies a pack shipped in the bundle's Resources/effects folder into this run's effects
        // folder. A failed copy ends the case with the source path in the message.
        const std::string from = std::string(ZVT_BUNDLE_DIR) + "/Resources/effects/" + name + ".fxpack";
        ASSERT_TRUE(wxCopyFile(from, effects_folder() + name + ".fxpack")) << from;
    }

    // The GLSL programs the context holds, whoever made them.
    static int programs() {
        // There is no call that lists programs, so each name from 1 to 65535 is probed with
        // glIsProgram. This counts programs in that range, whichever code made them.
        int count = 0;
        for (GLuint name = 1; name < 65536; ++name)
            count += glIsProgram(name) == GL_TRUE;
        return count;
    }

    // Null until `scan()` runs; TearDown checks it before use.
    std::unique_ptr<zvt_effectmanager> manager;
    // Owned by the fixture: made in SetUp, deleted in TearDown.
    zvt_testclip* clip = nullptr;
};

TEST_F(effectmanager_test,
       the_scan_skips_switched_off_and_other_files_and_every_broken_pack_is_reported_once) {
    // A leading underscore switches a pack off, and a ".zip" name counts as a pack just like
    // ".fxpack".
    write_pack("Invert.fxpack", invert_shader);
    write_pack("_Blur.fxpack", invert_shader);
    write_pack("Blur.zip", invert_shader);
    // Bad holds a shader that cannot compile, Odd uses an unknown zvt_ uniform, Empty holds only a
    // texture and no shader, and Garbage is no zip at all.
    write_pack("Bad.fxpack", "void main() { nonsense; }\n");
    write_pack("Odd.fxpack", "uniform float zvt_wobble_zvt;\n" + std::string(invert_shader));
    write_zip(effects_folder() + "Empty.fxpack",
              {{"textures/a.png", zvt_testpicture(1, 1, {0, 0, 0}).png_bytes()}});
    zvt_testenv::write_file(effects_folder() + "Garbage.fxpack", "not a zip at all");
    zvt_testenv::write_file(effects_folder() + "readme.txt", "effects go here");
    scan();
    EXPECT_EQ(names(), (std::vector<std::string>{"Bad", "Blur", "Empty", "Invert", "Odd"}))
        << "Garbage is no zip archive";
    // Odd, Empty and Garbage are reported during the scan; Bad is not, because nothing is compiled
    // until a pass first needs it.
    EXPECT_EQ(errors(), 3) << "one message each for Odd, Empty and Garbage; Bad is not compiled yet";

    clear_errors();
    EXPECT_TRUE(manager->check_effect("Invert"));
    EXPECT_TRUE(manager->check_effect("Blur"));
    // check_effect only requires the pack to have loaded, so a shader that fails to compile still
    // passes it.
    EXPECT_TRUE(manager->check_effect("Bad")) << "a pack whose shader fails still counts as loaded";
    EXPECT_EQ(errors(), 0);
    const zvt_wptr<zvt_widget> user(clip);
    zvt_cached_media* source = picture(10, 20, 30);
    // A pass whose shader failed still returns a positive texture name on each of three paints.
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_GT(manager->renderWithFx(source, 0, "Bad", user, 16, 8), 0) << "still usable";
    FramebufferObject::unbind();
    // The compile failure is reported once, on the first paint, not again on the two later ones.
    EXPECT_EQ(errors(), 1) << "its first pass reports it, once";
    EXPECT_TRUE(last_error().StartsWith("Zentravis Shader Load Error:\n")) << last_error();
    EXPECT_TRUE(last_error().EndsWith("\nin shader Bad.fxpack\n---------------------")) << last_error();
    // A switched-off pack and a pack that listed but could not load give two different messages.
    EXPECT_FALSE(manager->check_effect("_Blur"));
    EXPECT_EQ(last_error(), "effect _Blur does not exist");
    EXPECT_FALSE(manager->check_effect("Empty"));
    EXPECT_EQ(last_error(), "effect Empty could not be loaded");

    clear_errors();
    GLuint black = 0;
    // An unknown name returns the no_effect value instead of a texture.
    EXPECT_EQ(manager->renderWithFx(nullptr, black, "Nowhere", zvt_wptr<zvt_widget>(clip), 16, 8),
              zvt_effectmanager::no_effect);
    EXPECT_EQ(last_error(), "effect Nowhere does not exist");
    EXPECT_FALSE(manager->get_parameter("Nowhere", zvt_wptr<zvt_widget>(clip), 0).get());
    EXPECT_FALSE(manager->check_effect("_Blur"));
    // A hundred more requests for the same unknown name add no message to the one already counted.
    for (int paint = 0; paint < 100; ++paint)
        manager->renderWithFx(nullptr, black, "Nowhere", zvt_wptr<zvt_widget>(clip), 16, 8);
    EXPECT_EQ(errors(), 1) << "each missing name once a run, however often it is asked for";
    EXPECT_EQ(manager->remove_user(zvt_wptr<zvt_widget>(clip)), 5);

    // Scanning again with the same manager must not add a second copy of any name.
    manager->scan_effects();
    EXPECT_EQ(names().size(), 5u) << "a rescan lists each pack once";
}

// No GLSL name holds such a byte, and comparing it with the built-in words
// as text would stop at a toolkit assertion for each of its bytes.
TEST_F(effectmanager_test, a_pack_whose_uniform_name_is_not_ascii_is_reported_once_and_skipped) {
    // Cafe spells é in UTF-8, while Latin writes it as single Latin-1 bytes. Both packs are
    // skipped.
    write_pack("Cafe.fxpack", "uniform float zvt_caf\xc3\xa9_zvt;\n" + std::string(invert_shader));
    write_pack("Latin.fxpack",
               "uniform float zvt_vertslider_\xe9t\xe9_0_1_1_zvt;\n" + std::string(invert_shader));
    write_pack("Invert.fxpack", invert_shader);
    scan();
    EXPECT_EQ(names(), (std::vector<std::string>{"Invert"}));
    // The expected text spells the reported uniform name in UTF-8, so the Latin-1 bytes come out
    // in the message as the characters they stand for.
    EXPECT_EQ(errors(), 2) << "one message for each skipped pack";
    EXPECT_EQ(last_error(), wxString::FromUTF8("effect Latin skipped: its uniform name "
                                               "zvt_vertslider_\xc3\xa9t\xc3\xa9_0_1_1_zvt is not ASCII"));
    clear_errors();
    EXPECT_TRUE(manager->check_effect("Invert"));
    // Ten requests for the skipped Cafe give one "does not exist" message.
    for (int paint = 0; paint < 10; ++paint)
        EXPECT_FALSE(manager->check_effect("Cafe"));
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(last_error(), "effect Cafe does not exist");
}

// Every name holding "fxpack" or "zip" that is no folder is taken for a
// pack: a named pipe among them held the start in its open for good.
TEST_F(effectmanager_test, a_pack_that_is_no_regular_file_is_told_by_path_and_the_scan_goes_on) {
    write_pack("Invert.fxpack", invert_shader);
    write_pack("Wobble.zip", invert_shader);
    const std::string path = effects_folder() + "Stuck.fxpack";
    // Places each kind of special file, one at a time, at a path that looks like a pack. Each
    // round builds a fresh manager with cleared errors.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        clear_errors();
        manager.reset();
        // Since constructing the manager performs the scan, only the constructor is timed; a scan
        // that blocked while opening the special file would fail this check.
        EXPECT_TRUE(special.returns_promptly([&] { manager = std::make_unique<zvt_effectmanager>(); }));
        ASSERT_TRUE(manager);
        EXPECT_EQ(names(), (std::vector<std::string>{"Invert", "Wobble"}));
        EXPECT_EQ(errors(), 1);
        // The message names the full path, so the file can be found on disk.
        EXPECT_EQ(last_error(), "effect Stuck skipped: its pack " + path + " is not a regular file");
        EXPECT_TRUE(manager->check_effect("Invert"));
        EXPECT_TRUE(manager->check_effect("Wobble"));
    }
}

TEST_F(effectmanager_test, a_run_without_a_named_resources_folder_scans_the_operators_effects_folder) {
    const std::string data = zvt_testenv::make_temp_dir("effects_data");
    // With an empty resources name, the effects folder is taken from XDG_DATA_HOME under
    // zentravis/effects/.
    const zvt_scopedenv unnamed("ZENTRAVIS_RESOURCES", "");
    const zvt_scopedenv data_home("XDG_DATA_HOME", data);
    const std::string own = data + "/zentravis/effects/";
    std::filesystem::create_directories(own);
    write_zip(own + "Invert.fxpack", {{"effects/invert.zvf", invert_shader}});
    write_zip(own + "_Off.fxpack", {{"effects/invert.zvf", invert_shader}});
    scan();
    EXPECT_EQ(manager->get_effects_folder(), own);
    EXPECT_TRUE(manager->check_effect("Invert"));
    const std::vector<std::string> scanned = names();
    // The underscore pack must not show up under its name without the underscore.
    EXPECT_EQ(std::count(scanned.begin(), scanned.end(), "Off"), 0) << "switched off";
}

TEST_F(effectmanager_test,
       an_invert_pass_compiles_on_first_use_reads_back_inverted_and_a_second_pass_takes_the_first_result) {
    write_pack("Invert.fxpack", invert_shader);
    write_pack("Trail.fxpack", two_samplers);
    // The program count taken before the scan shows that scanning compiles nothing.
    const int programs_before = programs();
    scan();
    EXPECT_EQ(programs(), programs_before) << "a scan compiles nothing";
    zvt_cached_media* source = picture(10, 20, 30);
    ASSERT_NE(source, nullptr);
    const zvt_wptr<zvt_widget> user(clip);
    // Passing 0 as the texture lets the pass read the medium's picture.
    const int first = manager->renderWithFx(source, 0, "Invert", user, 16, 8);
    ASSERT_GT(first, 0);
    EXPECT_NE(GLuint(first), zvt_texturepool::black_texture());
    // With no medium, the first result's texture is used as input, so the second pass inverts the
    // inverted picture.
    const int second = manager->renderWithFx(nullptr, GLuint(first), "Invert", user, 16, 8);
    FramebufferObject::unbind();
    // Invert is compiled once and reused by the second pass; Trail is never drawn, so it is never
    // compiled.
    EXPECT_EQ(programs(), programs_before + 1) << "Invert once, Trail never used";
    // Worked example: 255 minus 10, 20 and 30 gives 245, 235 and 225, read at two corners of the
    // 16 x 8 result.
    EXPECT_EQ(texture_pixel(GLuint(first), 0, 0), (std::vector<unsigned char>{245, 235, 225, 255}));
    EXPECT_EQ(texture_pixel(GLuint(first), 15, 7), (std::vector<unsigned char>{245, 235, 225, 255}));
    // Inverting twice restores 10, 20, 30. The first result still reads inverted, so the second
    // pass drew into a different texture.
    EXPECT_EQ(texture_pixel(GLuint(second), 15, 7), (std::vector<unsigned char>{10, 20, 30, 255}));
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(effectmanager_test,
       a_pass_whose_frame_is_missing_gives_the_black_texture_and_multi_sampler_effects_are_told) {
    write_pack("Invert.fxpack", invert_shader);
    write_pack("Trail.fxpack", two_samplers);
    scan();
    zvt_texturemovie movie;
    // The movie gets a format but no frame texture, so the pass has no picture to read.
    movie.set_format(16, 8, 10, 40);
    const zvt_wptr<zvt_widget> user(clip);
    EXPECT_EQ(GLuint(manager->renderWithFx(&movie, 0, "Invert", user, 16, 8)),
              zvt_texturepool::black_texture());
    // Only the two-sampler pack is flagged; a one-sampler pack and an unknown name both report
    // false.
    EXPECT_TRUE(manager->has_effect("Trail"));
    EXPECT_FALSE(manager->has_effect("Invert"));
    EXPECT_FALSE(manager->has_effect("Nowhere"));
}

// One row of the size table: the user's widget kind, whether it asks for full size, the size
// passed to the render, and the target size the shader should see.
struct size_case {
    zvt_wtype kind;
    bool full_size;
    double width, height;
    int target_width, target_height;
};

class effectmanager_sizes : public effectmanager_test, public testing::WithParamInterface<size_case> {};

// The size shader writes the target width and height divided by 1024 into red and green. A 480
// pixel target reads back as 480 x 255 / 1024, about 119.5, within a tolerance of 1.
TEST_P(effectmanager_sizes, the_target_size_follows_the_user) {
    write_pack("Size.fxpack", size_shader);
    scan();
    zvt_testclip user(GetParam().kind);
    user.full_size = GetParam().full_size;
    zvt_cached_media* source = picture(1, 2, 3);
    // The paint's render size: the output render widget's target, which no
    // other user takes.
    const zvt_outputgeometry::t_size render_size{640, 360};
    const int result = manager->renderWithFx(source, 0, "Size", zvt_wptr<zvt_widget>(&user), GetParam().width,
                                             GetParam().height, render_size);
    FramebufferObject::unbind();
    const std::vector<unsigned char> pixel = texture_pixel(GLuint(result), 0, 0);
    ASSERT_EQ(pixel.size(), 4u);
    EXPECT_NEAR(pixel[0], GetParam().target_width * 255.0 / 1024.0, 1.0);
    EXPECT_NEAR(pixel[1], GetParam().target_height * 255.0 / 1024.0, 1.0);
    // Detaches this local user before it goes out of scope.
    manager->remove_user(zvt_wptr<zvt_widget>(&user));
}

// The table shows how the target is chosen. A preload clip halves both sides until the width is at
// most 512, so 1920 x 1080 becomes 480 x 270 and 16384 x 16 becomes 512 x 1, a height kept at one
// row. At full size it keeps 1000 x 1000, a plain clip keeps its own size, and the render widget
// takes 640 x 360 whatever size is passed.
INSTANTIATE_TEST_SUITE_P(cases, effectmanager_sizes,
                         testing::Values(size_case{WT_PRELOADCLIP, false, 1920, 1080, 480, 270},
                                         size_case{WT_PRELOADCLIP, false, 512, 384, 512, 384},
                                         size_case{WT_PRELOADCLIP, false, 1000, 100, 500, 50},
                                         // A strip keeps a row where the halving leaves none.
                                         size_case{WT_PRELOADCLIP, false, 16384, 16, 512, 1},
                                         size_case{WT_PRELOADCLIP, true, 1000, 1000, 1000, 1000},
                                         size_case{WT_CLIP, false, 720, 576, 720, 576},
                                         size_case{WT_RENDER, false, 256, 192, 640, 360}));

TEST_F(effectmanager_test, the_system_packs_load_and_pass_plain_pictures_through) {
    for (const char* name : {"0-No-Effect", "sys_SlowMotion", "sys_yuv420bgra", "sys_jitter"})
        install_system_pack(name);
    scan();
    EXPECT_EQ(names(),
              (std::vector<std::string>{"0-No-Effect", "sys_SlowMotion", "sys_jitter", "sys_yuv420bgra"}));
    EXPECT_EQ(errors(), 0) << last_error();
    // has_effect is false for the plain pass-through and true for slow motion, which samples the
    // medium's neighbouring frames.
    EXPECT_FALSE(manager->has_effect("0-No-Effect"));
    EXPECT_TRUE(manager->has_effect("sys_SlowMotion")) << "it samples the medium's neighbouring frames";
    zvt_cached_media* source = picture(10, 20, 30);
    const zvt_wptr<zvt_widget> user(clip);
    // Places the clip halfway between two frames. On a still picture, slow motion must blend to
    // the same flat colour.
    clip->frame = 0.5f;
    const int plain = manager->renderWithFx(source, 0, "0-No-Effect", user, 16, 8);
    const int slow = manager->renderWithFx(source, 0, "sys_SlowMotion", user, 16, 8);
    FramebufferObject::unbind();
    EXPECT_EQ(texture_pixel(GLuint(plain), 3, 3), (std::vector<unsigned char>{10, 20, 30, 255}));
    EXPECT_EQ(texture_pixel(GLuint(slow), 3, 3), (std::vector<unsigned char>{10, 20, 30, 255}));

    // Bytes A, R, G, B per pixel, uploaded as BGRA, come out as R, G, B, A.
    const std::vector<unsigned char> argb = {255, 10, 20, 30, 255, 10, 20, 30,
                                             255, 10, 20, 30, 255, 10, 20, 30};
    // A 2 x 2 BGRA texture from the pool is filled directly and handed to the jitter pass with no
    // medium, which puts the bytes back into R, G, B, A order.
    const GLuint frame = zvt_texturepool::acquire_texture(2, 2, 1, zvt_texturepool::mode_plain, GL_BGRA);
    glBindTexture(GL_TEXTURE_2D, frame);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    const int jitter = manager->renderWithFx(nullptr, frame, "sys_jitter", user, 2, 2);
    FramebufferObject::unbind();
    EXPECT_EQ(texture_pixel(GLuint(jitter), 1, 1), (std::vector<unsigned char>{10, 20, 30, 255}));
    EXPECT_EQ(errors(), 0) << last_error();
}

// Video-range ITU-R BT.601, as a decoder's YUV 4:2:0 pictures come.
std::vector<int> expected_rgb(int y, int u, int v) {
    const double l = 1.164 * (y - 16);
    const double r = l + 1.596 * (v - 128), g = l - 0.813 * (v - 128) - 0.391 * (u - 128),
                 b = l + 2.018 * (u - 128);
    // Clamps each component to the 0 to 255 range and rounds it, as the shader's clamp on the
    // colour does.
    auto clamp = [](double c) { return int(std::lround(std::min(255.0, std::max(0.0, c)))); };
    return {clamp(r), clamp(g), clamp(b)};
}

TEST_F(effectmanager_test, the_yuv_pack_turns_packed_planes_into_colour_the_right_way_up) {
    install_system_pack("sys_yuv420bgra");
    scan();
    ASSERT_TRUE(manager->check_effect("sys_yuv420bgra"));
    // Four quadrants of known Y, U, V: top left, top right, bottom left, bottom right.
    const int yuv[4][3] = {{82, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
    // The 64 x 32 picture packs into 16 rows of 64 BGRA texels, 4096 bytes. Its 2048 Y bytes and
    // two planes of 512 chroma bytes fill 3072 of them, and the reference formula gives 8 x
    // floor(32 / 16) = 16 rows.
    const int width = 64, height = 32, rows = 16;
    std::vector<unsigned char> packed(size_t(width) * rows * 4, 0);
    const int chroma = width * height / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Chooses the quadrant row from the picture's lower half and adds 1 for the right
            // half.
            const int* q = yuv[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            packed[size_t(y * width + x)] = (unsigned char)q[0];
            // One chroma sample covers each 2 x 2 block, so only even rows and columns write V and
            // U.
            if (y % 2 == 0 && x % 2 == 0) {
                const int c = (y / 2) * (width / 2) + x / 2;
                // V comes right after the Y plane and U after V, the order the pass reads them in.
                packed[size_t(width * height + c)] = (unsigned char)q[2];
                packed[size_t(width * height + chroma + c)] = (unsigned char)q[1];
            }
        }
    zvt_texturemovie movie;
    movie.set_format(width, height, 1, 40);
    // The texture is only as tall as the packed rows, not the picture's height.
    movie.frame = zvt_texturepool::acquire_texture(width, rows, 2, zvt_texturepool::mode_plain, GL_BGRA);
    glBindTexture(GL_TEXTURE_2D, movie.frame);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, GL_BGRA, GL_UNSIGNED_BYTE, packed.data());
    const int result =
        manager->renderWithFx(&movie, 0, "sys_yuv420bgra", zvt_wptr<zvt_widget>(clip), width, height);
    FramebufferObject::unbind();
    EXPECT_EQ(errors(), 0) << last_error();
    // Read back rows count from the bottom: the picture's top is at the top.
    const int probes[4][2] = {{8, 24}, {56, 24}, {8, 8}, {56, 8}};
    for (int q = 0; q < 4; ++q) {
        const std::vector<unsigned char> pixel = texture_pixel(GLuint(result), probes[q][0], probes[q][1]);
        const std::vector<int> want = expected_rgb(yuv[q][0], yuv[q][1], yuv[q][2]);
        ASSERT_EQ(pixel.size(), 4u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[size_t(c)], want[size_t(c)], 2) << "quadrant " << q << " component " << c;
    }
    zvt_texturepool::release_texture(movie.frame);
}

// The colour pass as it was first written, one fetch at a time; what it
// draws is what the system pack must draw, byte for byte.
const char* const reference_yuv_pass =
    "// Movie frames decoded as planar YUV 4:2:0 travel as their bytes packed into\n"
    "// a BGRA texture as wide as the picture: the Y plane (width x height bytes),\n"
    "// then the V plane, then the U plane (each a quarter of that), row after\n"
    "// row, four bytes per texel. The texture is about half the picture's\n"
    "// height: 8 x floor((height + height mod 16) / 16) rows. This pass reads\n"
    "// the three bytes of each pixel back and turns them into colour (ITU-R\n"
    "// BT.601, video range). Rows come top first; the pass turns them over.\n"
    "uniform sampler2D zvt_tex_plus_0_zvt;\n"
    "uniform float zvt_maxU_zvt;\n"
    "uniform float zvt_maxV_zvt;\n"
    "uniform float zvt_footagesizeX_zvt;\n"
    "uniform float zvt_footagesizeY_zvt;\n"
    "\n"
    "float packed_rows(float height)\n"
    "{\n"
    "    return 8.0 * floor((height + mod(height, 16.0)) / 16.0);\n"
    "}\n"
    "\n"
    "// Byte number index of the packed planes, 0..1.\n"
    "float packed_byte(float index, float width, vec2 texture_size)\n"
    "{\n"
    "    float texel = floor(index / 4.0);\n"
    "    float channel = index - texel * 4.0;\n"
    "    // Half a texel up, so a row's first texel does not round down onto the\n"
    "    // row before.\n"
    "    float row = floor((texel + 0.5) / width);\n"
    "    float column = texel - row * width;\n"
    "    vec4 c = texture2D(zvt_tex_plus_0_zvt, (vec2(column, row) + 0.5) / texture_size);\n"
    "    if (channel < 0.5)\n"
    "        return c.b;\n"
    "    if (channel < 1.5)\n"
    "        return c.g;\n"
    "    if (channel < 2.5)\n"
    "        return c.r;\n"
    "    return c.a;\n"
    "}\n"
    "\n"
    "void main()\n"
    "{\n"
    "    float width = floor(zvt_maxU_zvt * zvt_footagesizeX_zvt + 0.5);\n"
    "    float height = floor(zvt_maxV_zvt * zvt_footagesizeY_zvt + 0.5);\n"
    "    vec2 texture_size = vec2(zvt_footagesizeX_zvt, exp2(ceil(log2(packed_rows(height)))));\n"
    "    vec2 where = gl_TexCoord[0].st / vec2(zvt_maxU_zvt, zvt_maxV_zvt);\n"
    "    float x = clamp(floor(where.x * width), 0.0, width - 1.0);\n"
    "    float y = clamp(floor(where.y * height), 0.0, height - 1.0);\n"
    "    float luma_bytes = width * height;\n"
    "    float chroma_bytes = floor(luma_bytes / 4.0);\n"
    "    float chroma_index = floor(y / 2.0) * floor(width / 2.0) + floor(x / 2.0);\n"
    "\n"
    "    float luma = packed_byte(y * width + x, width, texture_size);\n"
    "    float v = packed_byte(luma_bytes + chroma_index, width, texture_size);\n"
    "    float u = packed_byte(luma_bytes + chroma_bytes + chroma_index, width, texture_size);\n"
    "\n"
    "    float l = 1.164 * (luma * 255.0 - 16.0);\n"
    "    float cr = v * 255.0 - 128.0;\n"
    "    float cb = u * 255.0 - 128.0;\n"
    "    vec3 rgb = vec3(l + 1.596 * cr, l - 0.813 * cr - 0.391 * cb, l + 2.018 * cb) / 255.0;\n"
    "    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);\n"
    "}\n";

// One picture of FFmpeg's test pattern, packed as a movie decoder hands it
// over (its Y, V and U planes; drawn in RGB first, so an odd size stays
// odd); noise fills the texture's bytes past them,
// so a byte read from a wrong place shows.
std::vector<unsigned char> packed_test_frame(const std::string& folder, int width, int height, int rows) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string path = folder + "frame" + size + ".yuv";
    // testsrc2 draws the pattern in rgb24 at the requested size and then converts it to yuv420p,
    // written as raw planes in Y, U, V order.
    const std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=size=" + size +
                                ":rate=25,format=rgb24 -frames:v 1 -pix_fmt yuv420p -f rawvideo '" + path +
                                "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string planes = zvt_testenv::read_file(path);
    const size_t luma = size_t(width) * size_t(height);
    // Chroma planes round each side up for odd sizes, so 17 x 9 has 9 x 5 = 45 chroma bytes per
    // plane.
    const size_t chroma = size_t((width + 1) / 2) * size_t((height + 1) / 2);
    std::vector<unsigned char> packed(size_t(width) * size_t(rows) * 4);
    // Fills with a fixed pseudo-random pattern, the same every run, so the bytes past the planes
    // differ from any plane content.
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    // With a wrong file size the noise-only buffer is returned and the case fails.
    if (planes.size() != luma + 2 * chroma) {
        ADD_FAILURE() << path << " holds " << planes.size() << " bytes";
        return packed;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(planes.data());
    std::copy_n(bytes, luma, packed.begin());
    // ffmpeg writes U before V; the packing wants V first, so the second plane of the file goes
    // last.
    std::copy_n(bytes + luma + chroma, chroma, packed.begin() + long(luma));
    std::copy_n(bytes + luma, chroma, packed.begin() + long(luma + chroma));
    return packed;
}

// The RGBA bytes of a texture's first width x height pixels.
std::vector<unsigned char> texture_bytes(GLuint texture, int width, int height) {
    GLint texture_width = 0, texture_height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture_height);
    // The whole level is read because glGetTexImage cannot read a sub-rectangle; rows then come
    // from the bottom, as in GL.
    std::vector<unsigned char> all(size_t(texture_width) * size_t(texture_height) * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<unsigned char> picture;
    // Both limits are clamped to the texture, so a texture smaller than requested gives fewer
    // bytes and the size assertion catches it.
    for (int y = 0; y < std::min(height, texture_height); ++y) {
        const auto row = all.begin() + long(y) * texture_width * 4;
        picture.insert(picture.end(), row, row + std::min(width, texture_width) * 4);
    }
    return picture;
}

TEST_F(effectmanager_test, the_yuv_pack_draws_every_byte_its_reference_draws) {
    install_system_pack("sys_yuv420bgra");
    write_pack("Reference.fxpack", reference_yuv_pass);
    scan();
    ASSERT_TRUE(manager->check_effect("sys_yuv420bgra"));
    ASSERT_TRUE(manager->check_effect("Reference"));
    // Sizes whose rows and planes do not come out even in the packing; a
    // preload clip draws a reduced picture, its pixels' centres falling
    // between picture columns.
    const struct {
        zvt_wtype kind;
        int width, height, drawn_width, drawn_height;
    } cases[] = {{WT_CLIP, 1280, 720, 1280, 720}, {WT_CLIP, 322, 242, 322, 242},
                 {WT_CLIP, 17, 9, 17, 9},         {WT_CLIP, 321, 241, 321, 241},
                 {WT_CLIP, 1000, 6, 1000, 6},     {WT_PRELOADCLIP, 1920, 1080, 480, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const int rows = zvt_streamtexture::yuv420_rows(c.width, c.height);
        const std::vector<unsigned char> packed = packed_test_frame(folder, c.width, c.height, rows);
        zvt_texturemovie movie;
        movie.set_format(unsigned(c.width), unsigned(c.height), 1, 40);
        movie.frame = zvt_texturepool::acquire_texture(unsigned(c.width), unsigned(rows), 2,
                                                       zvt_texturepool::mode_plain, GL_BGRA);
        zvt_texturepool::set_exact_texels(movie.frame);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, c.width, rows, GL_BGRA, GL_UNSIGNED_BYTE, packed.data());
        zvt_testclip user(c.kind);
        std::vector<unsigned char> drawn[2];
        const char* const passes[2] = {"Reference", "sys_yuv420bgra"};
        // Draws the reference shader first and the system pack second, from the same packed frame
        // and the same user.
        for (int pass = 0; pass < 2; ++pass) {
            const int result = manager->renderWithFx(&movie, 0, passes[pass], zvt_wptr<zvt_widget>(&user),
                                                     c.width, c.height);
            FramebufferObject::unbind();
            drawn[pass] = texture_bytes(GLuint(result), c.drawn_width, c.drawn_height);
        }
        EXPECT_EQ(errors(), 0) << last_error();
        ASSERT_EQ(drawn[0].size(), size_t(c.drawn_width) * size_t(c.drawn_height) * 4);
        ASSERT_EQ(drawn[1].size(), drawn[0].size());
        // Counts distinct colours in the reference drawing, so two drawings that both came out a
        // single flat colour would not pass as equal.
        std::set<std::vector<unsigned char>> colours;
        for (size_t at = 0; at < drawn[0].size(); at += 4)
            colours.insert({drawn[0].begin() + long(at), drawn[0].begin() + long(at) + 4});
        EXPECT_GT(colours.size(), 1u) << "the pattern's colours, not one flat colour";
        // Finds the first byte where the two drawings differ; none may differ anywhere.
        const auto first_difference = std::mismatch(drawn[0].begin(), drawn[0].end(), drawn[1].begin());
        EXPECT_TRUE(first_difference.first == drawn[0].end())
            << "first difference at byte " << (first_difference.first - drawn[0].begin());
        // Detaches the local user and returns the frame texture to the pool before the next size.
        manager->remove_user(zvt_wptr<zvt_widget>(&user));
        zvt_texturepool::release_texture(movie.frame);
    }
}

// A clip that drives a movie decoder, its media time held at the start.
class playing_testclip : public zvt_testclip, public zvt_syncmaster {
public:
    double get_audio_gain() override { return 1.0; }
    void get_audio_sync(double& media, double& jump) override {
        media = 0.0;
        jump = -1.0;
    }
    int getAudioStartChannel() override { return 0; }
};

TEST_F(effectmanager_test, a_yuv_movies_decoded_planes_come_out_in_their_colours) {
    install_system_pack("sys_yuv420bgra");
    scan();
    // Audio output is switched off in the settings store before the movie opens.
    store->set_int("/audiomanager/out/", "open_audio", 0);
    auto* movie = dynamic_cast<zvt_ffmpegmedia*>(global_mediacache->open_media(zvt_testmovies::counted()));
    ASSERT_NE(movie, nullptr);
    // The movie chooses the YUV pack as its own system effect.
    ASSERT_EQ(movie->get_system_effect(), "sys_yuv420bgra");
    playing_testclip player;
    const zvt_wptr<zvt_widget> user(&player);
    movie->set_user(true, user);
    movie->seek(user, 100);
    int frame = -1;
    // Paints until the decoder thread has the sought frame; a busy machine
    // may take a while over the seek.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each round updates the media cache, draws, reads the centre pixel and maps its colour back
    // to a frame number. The loop ends once frame 100 shows, or after ten seconds.
    while (frame < 100 && std::chrono::steady_clock::now() < bound) {
        global_mediacache->update();
        const int result = manager->renderWithFx(movie, 0, "sys_yuv420bgra", user, 320, 240);
        FramebufferObject::unbind();
        const std::vector<unsigned char> centre = texture_pixel(GLuint(result), 160, 120);
        if (centre.size() == 4)
            frame = zvt_testmovies::frame_of_colour(centre[0], centre[1], centre[2]);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Each frame of the counted movie is coloured to match its number, so the decoded frame must
    // be 100 to 103.
    EXPECT_GE(frame, 100) << "a counted colour within a few levels";
    EXPECT_LE(frame, 103);
    movie->set_user(false, user);
    manager->remove_user(user);
}

} // namespace

// Capture devices hand over A, R, G, B bytes, which "sys_jitter" puts back in
// place: frames of known colours come out in their colours, from YUYV and
// from Motion JPEG alike.
TEST_F(effectmanager_test, capture_frames_keep_their_colours_through_the_jitter_pass) {
    install_system_pack("sys_jitter");
    scan();
    const int width = 64, height = 48;
    // The left half of each frame is one known colour and the right half another; x 8 and x 56
    // probe the middle of each half.
    const zvt_v4l2frametest::rgb left{200, 30, 60}, right{20, 180, 240};
    const struct {
        uint32_t fourcc;
        std::vector<uint8_t> frame;
    } cases[] = {{V4L2_PIX_FMT_YUYV, zvt_v4l2frametest::yuyv_frame(width, height, left, right)},
                 {V4L2_PIX_FMT_MJPEG, zvt_v4l2frametest::mjpeg_frame(width, height, left, right)}};
    const zvt_wptr<zvt_widget> user(clip);
    for (const auto& c : cases) {
        zvt_v4l2frameconverter converter(c.fourcc, width, height);
        std::vector<uint8_t> argb(std::size_t(width) * height * 4);
        // The converter turns YUYV or Motion JPEG into A, R, G, B bytes, four per pixel.
        ASSERT_TRUE(converter.convert(c.frame.data(), c.frame.size(), argb.data())) << c.fourcc;
        zvt_streamtexture stream;
        stream.init(width, height, true, false);
        ASSERT_TRUE(stream.upload_frame(argb.data()));
        // The stream's texture is used as the input with no medium.
        const int result = manager->renderWithFx(nullptr, GLuint(stream), "sys_jitter", user, width, height);
        FramebufferObject::unbind();
        for (const auto& [x, colour] : {std::make_pair(8, left), std::make_pair(56, right)}) {
            const std::vector<unsigned char> pixel = texture_pixel(GLuint(result), x, 20);
            ASSERT_EQ(pixel.size(), 4u);
            // A tolerance of 6 per component allows for the YUV rounding and the loss in JPEG.
            EXPECT_NEAR(pixel[0], colour.r, 6) << c.fourcc << " x " << x;
            EXPECT_NEAR(pixel[1], colour.g, 6) << c.fourcc << " x " << x;
            EXPECT_NEAR(pixel[2], colour.b, 6) << c.fourcc << " x " << x;
            EXPECT_EQ(pixel[3], 255);
        }
    }
    EXPECT_EQ(errors(), 0) << last_error();
}
