#include "effects/zvt_fxpack.h"

#include "effects/zvt_fxtempfolder.h"
#include "zvt_effectstest.h"
#include "zvt_testpicture.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

const char* const grain_shader =
    "uniform sampler2D zvt_tex_noise_png_zvt;\n"
    "void main() { gl_FragColor = texture2D(zvt_tex_noise_png_zvt, gl_TexCoord[0].st); }\n";

using fxpack_test = zvt_effectstest;

TEST_F(fxpack_test, a_pack_unpacks_its_pictures_under_its_name_and_is_read_once) {
    const std::string path = write_pack("Grain.fxpack", grain_shader,
                                        {{"noise.png", zvt_testpicture(2, 2, {1, 2, 3}).png_bytes()}});
    zvt_fxpack pack("Grain");
    ASSERT_TRUE(pack.load_from(path));
    EXPECT_TRUE(pack.is_loaded());
    EXPECT_EQ(errors(), 0) << last_error();
    ASSERT_EQ(pack.get_samplers().size(), 1u);
    EXPECT_NE(pack.get_samplers()[0]->media, nullptr);
    EXPECT_TRUE(wxFileExists(zvt_fxtempfolder::path() + "Grainnoise.png"));

    ASSERT_TRUE(wxRemoveFile(path));
    EXPECT_TRUE(pack.load()) << "a loaded pack does not read its archive again";
    EXPECT_EQ(errors(), 0);
}

TEST_F(fxpack_test, the_picture_folder_is_private_to_this_user) {
    ASSERT_FALSE(zvt_fxtempfolder::path().empty());
    wxStructStat info;
    ASSERT_EQ(wxStat(zvt_fxtempfolder::path(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

struct broken_pack {
    const char* label;
    bool zip;
    const char* shader_entry;
};

class fxpack_broken : public zvt_effectstest, public testing::WithParamInterface<broken_pack> {};

TEST_P(fxpack_broken, a_pack_without_shader_source_says_so_on_every_attempt) {
    const std::string path = effects_folder() + "Broken.fxpack";
    if (GetParam().zip)
        write_zip(path, {{GetParam().shader_entry, grain_shader},
                         {"textures/a.png", zvt_testpicture(1, 1, {0, 0, 0}).png_bytes()}});
    else
        zvt_testenv::write_file(path, "PK\x03\x04 this is not an archive");
    zvt_fxpack pack("Broken");
    EXPECT_FALSE(pack.load_from(path));
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(last_error(), "No shader source in effect pack " + path);
    EXPECT_FALSE(pack.load());
    EXPECT_EQ(errors(), 2);
    EXPECT_FALSE(pack.is_loaded());
}

INSTANTIATE_TEST_SUITE_P(cases, fxpack_broken,
                         testing::Values(broken_pack{"not_a_zip", false, ""},
                                         broken_pack{"no_zvf", true, "effects/shader.txt"},
                                         broken_pack{"zvf_elsewhere", true, "shader.zvf"}),
                         [](const testing::TestParamInfo<broken_pack>& info) { return info.param.label; });

TEST_F(fxpack_test, picture_entries_cannot_write_outside_the_picture_folder) {
    const std::string png = zvt_testpicture(1, 1, {9, 9, 9}).png_bytes();
    write_zip(effects_folder() + "Trap.fxpack", {{"textures/../../escape1.png", png},
                                                 {"textures/../escape2.png", png},
                                                 {"../escape3.png", png},
                                                 {"/tmp/escape4.png", png},
                                                 {"textures//tmp/escape5.png", png},
                                                 {"effects/trap.zvf", grain_shader}});
    zvt_fxpack pack("Trap");
    pack.load_from(effects_folder() + "Trap.fxpack");
    for (const char* name : {"escape1.png", "escape2.png", "escape3.png", "escape4.png", "escape5.png"}) {
        for (const wxString& folder : {wxFileName::GetTempDir() + "/", wxString("/tmp/"), wxString("/")}) {
            EXPECT_FALSE(wxFileExists(folder + name)) << folder << name;
            EXPECT_FALSE(wxFileExists(folder + "Trap" + name)) << folder << "Trap" << name;
        }
    }
    wxArrayString unpacked;
    wxDir::GetAllFiles(zvt_fxtempfolder::path(), &unpacked, "Trap*");
    for (const wxString& file : unpacked)
        EXPECT_EQ(wxFileName(file).GetPath() + "/", zvt_fxtempfolder::path()) << file;
}

} // namespace
