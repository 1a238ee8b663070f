/*
 * Tests how effect packs are checked and unpacked. raw_zip_writer builds stored zip archives byte
 * by byte, so a test can choose the central directory names, the local header names, a missing
 * local header, or a second directory that only a 64-bit-extension reader finds. The archives go
 * to zvt_fxpack::check_archive and zvt_fxpack::load_from, and each refusal reason is compared word
 * for word. The writer's calls must run in order: add_local_headers, then add_directory, then end
 * with the directory's start. Other tests cover refused special files, where pictures are
 * unpacked, the picture folder's mode, and how often each failure is reported.
 */
#include "effects/zvt_fxpack.h"

#include "effects/zvt_fxtempfolder.h"
#include "zvt_effectstest.h"
#include "zvt_specialfile.h"
#include "zvt_testpicture.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Minimal fragment shader with one sampler uniform; the unpacking test expects exactly one sampler
// from a pack built on it.
const char* const grain_shader =
    "uniform sampler2D zvt_tex_noise_png_zvt;\n"
    "void main() { gl_FragColor = texture2D(zvt_tex_noise_png_zvt, gl_TexCoord[0].st); }\n";

using fxpack_test = zvt_effectstest;

// An entry of a stored zip archive written byte by byte, so that its central
// directory and its local header may name it differently.
struct raw_zip_entry {
    // Name written in the central directory record.
    std::string central_name;
    // Name written in the local header; it differs from central_name only when a test wants the
    // two to disagree.
    std::string local_name;
    // Stored uncompressed, so both size fields of each header equal its length.
    std::string data;
    // Without it the directory points at whatever follows.
    bool local_header = true;
};

// Appends the lowest `bytes` bytes of value, least significant first, and drops any higher bytes;
// put_le(s, 20, 2) appends 0x14 0x00.
void put_le(std::string& out, unsigned long long value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// zlib's CRC-32 seeded with 0, the checksum both zip headers carry for the data.
unsigned long crc_of(const std::string& data) {
    return crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
}

// Local headers and one directory; the last record of the directory may
// carry a comment.
class raw_zip_writer {
public:
    // Records an offset for every entry, even one without a local header, so the directory's
    // offset for that entry lands on the next entry's header or on the directory itself. Offsets
    // accumulate across calls, so a second call's entries are indexed after the first call's.
    void add_local_headers(const std::vector<raw_zip_entry>& entries) {
        for (const raw_zip_entry& entry : entries) {
            offsets.push_back(archive.size());
            if (!entry.local_header)
                continue;
            // 30-byte local header: signature, version 20, then eight zero bytes for flags, method
            // 0 (stored), time and date, then CRC, both sizes, name length and an empty extra
            // field.
            archive += "PK\x03\x04";
            put_le(archive, 20, 2);
            archive.append(8, '\0');
            put_le(archive, crc_of(entry.data), 4);
            put_le(archive, entry.data.size(), 4);
            put_le(archive, entry.data.size(), 4);
            put_le(archive, entry.local_name.size(), 2);
            put_le(archive, 0, 2);
            archive += entry.local_name + entry.data;
        }
    }
    // Of the entries added from the first'th on; where it begins.
    std::size_t add_directory(const std::vector<raw_zip_entry>& entries, std::size_t first,
                              const std::string& last_comment = "") {
        // Returned so end() can take both the directory's offset and its size, which runs from
        // here to the archive's current end.
        const std::size_t begins = archive.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const raw_zip_entry& entry = entries[i];
            // Only the last record gets the comment, which places its bytes directly before
            // whatever is appended next.
            const std::string comment = i + 1 == entries.size() ? last_comment : "";
            // 46-byte central record: versions 20 and 20, eight zeros for flags, method, time and
            // date, then CRC and sizes, the name, extra and comment lengths, eight zeros for disk,
            // internal and external attributes, then the local header offset.
            archive += "PK\x01\x02";
            put_le(archive, 20, 2);
            put_le(archive, 20, 2);
            archive.append(8, '\0');
            put_le(archive, crc_of(entry.data), 4);
            put_le(archive, entry.data.size(), 4);
            put_le(archive, entry.data.size(), 4);
            put_le(archive, entry.central_name.size(), 2);
            put_le(archive, 0, 2);
            put_le(archive, comment.size(), 2);
            archive.append(8, '\0');
            // first skips the offsets of entries added earlier; zip_hiding passes shown.size() so
            // the hidden directory points at the hidden local headers.
            put_le(archive, offsets[first + i], 4);
            archive += entry.central_name + comment;
        }
        return begins;
    }
    // 22-byte end record: four zero bytes for the two disk numbers, then the entry count twice,
    // the directory size and offset, and no comment. It must follow the directory directly, or the
    // size would take in whatever came between.
    void end(std::size_t count, std::size_t directory) {
        const std::size_t size = archive.size() - directory;
        archive += "PK\x05\x06";
        archive.append(4, '\0');
        put_le(archive, count, 2);
        put_le(archive, count, 2);
        put_le(archive, size, 4);
        put_le(archive, directory, 4);
        put_le(archive, 0, 2);
    }

    // Grows with every add_* and end call; offsets holds one position per entry passed to
    // add_local_headers, in order.
    std::string archive;
    std::vector<std::size_t> offsets;
};

// One directory listing every entry in order. With no entries the result is a lone end record
// counting 0, which the tests expect to be refused as "is no zip archive".
std::string raw_zip(const std::vector<raw_zip_entry>& entries) {
    raw_zip_writer zip;
    zip.add_local_headers(entries);
    zip.end(entries.size(), zip.add_directory(entries, 0));
    return zip.archive;
}

// The entries shown in the directory that the end record names, and others
// in a directory that only a reader of the 64-bit extension finds: its
// locator stands right before the end record, as the last bytes of the
// shown directory's last comment.
std::string zip_hiding(const std::vector<raw_zip_entry>& shown, const std::vector<raw_zip_entry>& hidden) {
    // Layout: all local headers, the hidden directory, a 56-byte 64-bit end record, the shown
    // directory whose last comment is the 20-byte locator, and the end record. The end record
    // names only the shown directory, while the locator sits in the 20 bytes right before it,
    // where 64-bit readers look.
    raw_zip_writer zip;
    zip.add_local_headers(shown);
    zip.add_local_headers(hidden);
    const std::size_t hidden_directory = zip.add_directory(hidden, shown.size());
    const std::size_t hidden_size = zip.archive.size() - hidden_directory;
    const std::size_t record = zip.archive.size();
    zip.archive += "PK\x06\x06";
    // 44 is the record's length after its signature and size field (56 − 12). Versions are 45, the
    // eight zero bytes are the two 4-byte disk numbers, and then come the counts, size and offset
    // of the hidden directory.
    put_le(zip.archive, 44, 8);
    put_le(zip.archive, 45, 2);
    put_le(zip.archive, 45, 2);
    put_le(zip.archive, 0, 8);
    put_le(zip.archive, hidden.size(), 8);
    put_le(zip.archive, hidden.size(), 8);
    put_le(zip.archive, hidden_size, 8);
    put_le(zip.archive, hidden_directory, 8);
    std::string locator = "PK\x06\x07";
    put_le(locator, 0, 4);
    put_le(locator, record, 8);
    // Locator fields: disk 0 holds the record, which lies at offset `record`, and there is 1 disk
    // in total.
    put_le(locator, 1, 4);
    // Added after the 64-bit record, so end() gives the shown directory's offset and a size that
    // includes the locator comment.
    zip.end(shown.size(), zip.add_directory(shown, 0, locator));
    return zip.archive;
}

// An entry named alike in both headers, holding a single byte.
raw_zip_entry same_name(const std::string& name) {
    return {name, name, "x"};
}

// Each archive is also read by the toolkit's own zip reader, which the pack
// loader unpacks with: an accepted archive must list it the very entries
// checked.
TEST(zvt_fxpack, an_archive_with_control_characters_or_two_names_for_an_entry_is_no_pack) {
    // Every case overwrites the same file. An empty reason marks an archive that must be accepted,
    // and a non-empty one the exact refusal text.
    const std::string folder = zvt_testenv::make_temp_dir("fxpack_names");
    // Built with + '\0' because a string literal would end at the zero byte; the name also carries
    // a control byte before it.
    const std::string nul_name = std::string("effects/noef\x14") + '\0' + "ct.zvf";
    const std::vector<raw_zip_entry> plain = {same_name("effects/a.zvf"), same_name("textures/t.png")};
    const struct {
        const char* what;
        std::string archive;
        const char* reason;
    } cases[] = {
        {"a plain pack", raw_zip(plain), ""},
        {"folders of their own",
         raw_zip({same_name("effects/"), same_name("effects/a.zvf"), same_name("textures/")}), ""},
        {"a zero byte in a name", raw_zip({same_name(nul_name)}),
         "holds an entry name with a control character"},
        {"a zero byte, and another name in the local header", raw_zip({{nul_name, "effects/other.zvf", "x"}}),
         "holds an entry name with a control character"},
        {"a tab", raw_zip({same_name("effects/a.zvf"), same_name("textures/a\tb.png")}),
         "holds an entry name with a control character"},
        {"a delete", raw_zip({same_name("effects/a.zvf"), same_name("textures/\x7f.png")}),
         "holds an entry name with a control character"},
        {"another name in the local header",
         raw_zip({same_name("effects/a.zvf"), {"textures/t.png", "../../t.png", "x"}}),
         "names an entry otherwise in its local header: ../../t.png"},
        {"a local header missing",
         raw_zip({same_name("effects/a.zvf"), {"textures/t.png", "textures/t.png", "x", false}}),
         "lacks the local header of its entry 2"},
        {"a name from the root", raw_zip({same_name("/effects/a.zvf")}), "holds /effects/a.zvf"},
        {"a name from the current folder", raw_zip({same_name("./effects/a.zvf")}), "holds ./effects/a.zvf"},
        {"a doubled slash", raw_zip({same_name("effects/a.zvf"), same_name("textures//t.png")}),
         "holds textures//t.png"},
        {"a step to the folder above", raw_zip({same_name("effects/a.zvf"), same_name("textures/../t.png")}),
         "holds textures/../t.png"},
        {"a backslash", raw_zip({same_name("effects\\a.zvf")}), "holds effects\\a.zvf"},
        {"outside the two folders", raw_zip({same_name("effects/a.zvf"), same_name("t.png")}), "holds t.png"},
        {"two shader sources", raw_zip({same_name("effects/a.zvf"), same_name("effects/b.ZVF")}),
         "holds 2 shader sources"},
        {"no entry", raw_zip({}), "is no zip archive"},
        {"a hidden directory with a control character",
         zip_hiding(plain, {same_name("effects/a.zvf"), same_name("textures/a\tb.png")}),
         "uses the 64-bit extension"},
        {"a hidden directory with a zero byte", zip_hiding(plain, {same_name(nul_name)}),
         "uses the 64-bit extension"},
        {"a hidden directory whose local header names another file",
         zip_hiding(plain, {same_name("effects/a.zvf"), {"textures/t.png", "../../evil.zvf", "x"}}),
         "uses the 64-bit extension"},
    };
    // The expected results fix the check order. A name with a control character is refused for
    // that even when the local name also differs, and a name outside effects/ or textures/ is
    // refused. Entry numbers in reasons count from 1. The shader extension is matched regardless
    // of case, and any 64-bit extension is refused whatever the hidden directory holds.
    for (const auto& c : cases) {
        const std::string path = folder + "/pack.fxpack";
        zvt_testenv::write_file(path, c.archive);
        wxString reason;
        // *c.reason == 0 is true only for the empty reason, so check_archive must return true
        // exactly for the accepted cases.
        EXPECT_EQ(zvt_fxpack::check_archive(path, reason), *c.reason == 0) << c.what;
        EXPECT_EQ(reason, wxString::FromUTF8(c.reason)) << c.what;
    }
}

// The pictures are written under names taken as C strings: "textures/a.png",
// a zero byte and more would be written as, and so remove, the picture of
// "textures/a.png". A pack from the effects folder is checked as a download
// is, before anything of it is written.
TEST_F(fxpack_test, a_pack_whose_entry_names_are_refused_is_reported_and_skipped_and_writes_no_picture) {
    // Each case puts a picture entry with the given central and local names first and a valid
    // shader second, so only the picture's name can cause the refusal.
    const std::string png = zvt_testpicture(1, 1, {9, 9, 9}).png_bytes();
    const raw_zip_entry shader = {"effects/trap.zvf", "effects/trap.zvf", grain_shader};
    auto pack_with = [&](const std::string& central, const std::string& local) {
        return raw_zip({{central, local, png}, shader});
    };
    // Both halves of the name are kept. substr(0, 15) is the 14 characters of "textures/a.png"
    // plus the zero byte, a name that ends in it.
    const std::string nul_name = std::string("textures/a.png") + '\0' + "x";
    const struct {
        const char* what;
        std::string archive;
        const char* reason;
    } cases[] = {
        {"a zero byte", pack_with(nul_name, nul_name), "holds an entry name with a control character"},
        {"a zero byte in the local header only", pack_with("textures/b.png", nul_name),
         "holds an entry name with a control character"},
        {"a zero byte at the end", pack_with(nul_name.substr(0, 15), nul_name.substr(0, 15)),
         "holds an entry name with a control character"},
        {"a tab", pack_with("textures/a\t.png", "textures/a\t.png"),
         "holds an entry name with a control character"},
        {"another name in the local header", pack_with("textures/b.png", "textures/a.png"),
         "names an entry otherwise in its local header: textures/a.png"},
        {"a step to the folder above", pack_with("textures/../a.png", "textures/../a.png"),
         "holds textures/../a.png"},
        {"a doubled slash", pack_with("textures//a.png", "textures//a.png"), "holds textures//a.png"},
        {"a backslash", pack_with("textures\\a.png", "textures\\a.png"), "holds textures\\a.png"},
        {"a name from the root", pack_with("/textures/a.png", "/textures/a.png"), "holds /textures/a.png"},
        {"a hidden directory with a zero byte", zip_hiding({shader}, {{nul_name, nul_name, png}, shader}),
         "uses the 64-bit extension"},
        {"no zip archive", "PK\x03\x04 this is not an archive", "is no zip archive"},
    };
    const wxString pictures = zvt_fxtempfolder::path();
    ASSERT_FALSE(pictures.empty());
    // Pictures are written as the pack name followed by the file name, as Grainnoise.png shows
    // below, so Trapa.png is where a trap named textures/a.png would land; the test checks it is
    // neither removed nor overwritten.
    const std::string earlier = pictures.ToStdString() + "Trapa.png";
    const std::string earlier_picture = zvt_testpicture(1, 1, {1, 2, 3}).png_bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_errors();
        wxArrayString left;
        // Removes Trap files left by the previous case, so each case starts with only the earlier
        // picture.
        wxDir::GetAllFiles(pictures, &left, "Trap*");
        for (const wxString& file : left)
            wxRemoveFile(file);
        zvt_testenv::write_file(earlier, earlier_picture);
        const std::string path = effects_folder() + "Trap.fxpack";
        zvt_testenv::write_file(path, c.archive);
        zvt_fxpack pack("Trap");
        EXPECT_FALSE(pack.load_from(path));
        EXPECT_TRUE(pack.is_skipped());
        // The skip is reported once on load_from; the later load() of a skipped pack returns false
        // without another error.
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(last_error(), "effect Trap skipped: its pack " + path + " " + c.reason);
        EXPECT_FALSE(pack.load());
        EXPECT_EQ(errors(), 1) << "said once";

        wxArrayString unpacked;
        wxDir::GetAllFiles(pictures, &unpacked, "Trap*");
        // Exactly the earlier picture remains, so no picture of the refused pack was written.
        EXPECT_EQ(unpacked, wxArrayString(1, wxString(earlier))) << "no picture written";
        EXPECT_EQ(zvt_testenv::read_file(earlier), earlier_picture) << "nor one written over";
    }
}

// A pack's archive was opened by name as it stood: a named pipe held the
// open until some writer came.
TEST_F(fxpack_test, a_pack_that_is_no_regular_file_is_refused_by_path_without_being_opened) {
    // Each special file kind is made at the pack's path in turn. returns_promptly wraps both the
    // check and the load, so an open that blocks fails the test.
    const std::string path = effects_folder() + "Stuck.fxpack";
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        clear_errors();
        wxString reason;
        EXPECT_TRUE(special.returns_promptly([&] {
            EXPECT_FALSE(zvt_fxpack::check_archive(path, reason));
            zvt_fxpack pack("Stuck");
            EXPECT_FALSE(pack.load_from(path));
            EXPECT_TRUE(pack.is_skipped());
        }));
        // check_archive gives its reason without reporting, while load_from reports once, so the
        // error count is 1.
        EXPECT_EQ(reason, "is not a regular file") << "a download is not installed";
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(last_error(), "effect Stuck skipped: its pack " + path + " is not a regular file");
    }
}

TEST_F(fxpack_test, a_pack_unpacks_its_pictures_under_its_name_and_is_read_once) {
    // The pack's noise.png must appear as Grainnoise.png in the picture folder, prefixed by the
    // pack name.
    const std::string path = write_pack("Grain.fxpack", grain_shader,
                                        {{"noise.png", zvt_testpicture(2, 2, {1, 2, 3}).png_bytes()}});
    zvt_fxpack pack("Grain");
    ASSERT_TRUE(pack.load_from(path));
    EXPECT_TRUE(pack.is_loaded());
    EXPECT_EQ(errors(), 0) << last_error();
    ASSERT_EQ(pack.get_samplers().size(), 1u);
    EXPECT_NE(pack.get_samplers()[0]->media, nullptr);
    EXPECT_TRUE(wxFileExists(zvt_fxtempfolder::path() + "Grainnoise.png"));

    // With the archive gone, a second load() can only succeed if a loaded pack does not read the
    // archive again.
    ASSERT_TRUE(wxRemoveFile(path));
    EXPECT_TRUE(pack.load()) << "a loaded pack does not read its archive again";
    EXPECT_EQ(errors(), 0);
}

TEST_F(fxpack_test, a_pack_with_a_uniform_name_not_in_ascii_says_so_once_and_stays_skipped) {
    // One uniform name with non-ASCII bytes is enough to skip the pack: no samplers or global
    // uniforms are kept, though a valid zvt_millis_zvt follows it.
    const std::string path = write_pack(
        "Cafe.fxpack",
        "uniform float zvt_caf\xc3\xa9_zvt;\nuniform float zvt_millis_zvt;\n" + std::string(grain_shader),
        {{"noise.png", zvt_testpicture(2, 2, {1, 2, 3}).png_bytes()}});
    zvt_fxpack pack("Cafe");
    EXPECT_FALSE(pack.load_from(path));
    EXPECT_TRUE(pack.is_skipped());
    EXPECT_FALSE(pack.is_loaded());
    EXPECT_TRUE(pack.get_samplers().empty() && pack.get_globaluniforms().empty());
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(last_error(),
              wxString::FromUTF8("effect Cafe skipped: its uniform name zvt_caf\xc3\xa9_zvt is not ASCII"));
    EXPECT_FALSE(pack.load());
    EXPECT_EQ(errors(), 1);
}

TEST_F(fxpack_test, the_picture_folder_is_private_to_this_user) {
    ASSERT_FALSE(zvt_fxtempfolder::path().empty());
    wxStructStat info;
    ASSERT_EQ(wxStat(zvt_fxtempfolder::path(), &info), 0);
    // The 0777 mask drops the file-type bits, leaving owner read, write and search only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

struct broken_pack {
    const char* label;
    const char* shader_entry;
};

// The fixture with a parameter naming where the pack's shader entry lies.
class fxpack_broken : public zvt_effectstest, public testing::WithParamInterface<broken_pack> {};

TEST_P(fxpack_broken, a_pack_without_shader_source_says_so_on_every_attempt) {
    // Neither effects/shader.txt (wrong extension) nor shader.zvf (not under effects/) counts as a
    // shader source.
    const std::string path = effects_folder() + "Broken.fxpack";
    write_zip(path, {{GetParam().shader_entry, grain_shader},
                     {"textures/a.png", zvt_testpicture(1, 1, {0, 0, 0}).png_bytes()}});
    zvt_fxpack pack("Broken");
    EXPECT_FALSE(pack.load_from(path));
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(last_error(), "No shader source in effect pack " + path);
    // Unlike a skipped pack, this failure is reported again on each load(), so the count goes from
    // 1 to 2.
    EXPECT_FALSE(pack.load());
    EXPECT_EQ(errors(), 2);
    EXPECT_FALSE(pack.is_loaded());
}

INSTANTIATE_TEST_SUITE_P(cases, fxpack_broken,
                         testing::Values(broken_pack{"no_zvf", "effects/shader.txt"},
                                         broken_pack{"zvf_elsewhere", "shader.zvf"}),
                         [](const testing::TestParamInfo<broken_pack>& info) { return info.param.label; });

TEST_F(fxpack_test, picture_entries_cannot_write_outside_the_picture_folder) {
    const std::string png = zvt_testpicture(1, 1, {9, 9, 9}).png_bytes();
    // Names that climb out with .., start at the root, or double a slash. The load result is
    // ignored, since only where files land is tested.
    write_zip(effects_folder() + "Trap.fxpack", {{"textures/../../escape1.png", png},
                                                 {"textures/../escape2.png", png},
                                                 {"../escape3.png", png},
                                                 {"/tmp/escape4.png", png},
                                                 {"textures//tmp/escape5.png", png},
                                                 {"effects/trap.zvf", grain_shader}});
    zvt_fxpack pack("Trap");
    pack.load_from(effects_folder() + "Trap.fxpack");
    for (const char* name : {"escape1.png", "escape2.png", "escape3.png", "escape4.png", "escape5.png"}) {
        // Each escape name is looked for as-is and with the pack prefix, in the temporary folder,
        // /tmp and the root.
        for (const wxString& folder : {wxFileName::GetTempDir() + "/", wxString("/tmp/"), wxString("/")}) {
            EXPECT_FALSE(wxFileExists(folder + name)) << folder << name;
            EXPECT_FALSE(wxFileExists(folder + "Trap" + name)) << folder << "Trap" << name;
        }
    }
    wxArrayString unpacked;
    wxDir::GetAllFiles(zvt_fxtempfolder::path(), &unpacked, "Trap*");
    // Every Trap file that was written lies directly in the picture folder, whose path ends with a
    // separator.
    for (const wxString& file : unpacked)
        EXPECT_EQ(wxFileName(file).GetPath() + "/", zvt_fxtempfolder::path()) << file;
}

} // namespace
