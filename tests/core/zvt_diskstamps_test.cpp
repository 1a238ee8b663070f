// Whether a file changed on disk since this process read or wrote it: what
// another process may do to it meanwhile, against what the process saw.
#include "core/zvt_diskstamps.h"

#include "core/zvt_xmlfile.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each case below writes a fresh numbered file, lets this process load it, save it, or both
// through zvt_xmlfile, has change_on_disk play what another process does meanwhile, and then
// checks zvt_diskstamps::changed_elsewhere against the expected answer. The cases are chosen so
// that size and modification time alone cannot separate all of them: a rename over the file and a
// rewrite that restores the old modification time must still count as changes. A path that was
// missing at the first look, and one path spelled two ways, are checked separately. document_with
// builds the one-element document the saves write.
TiXmlDocument document_with(const std::string& text) {
    TiXmlDocument document;
    TiXmlElement root("r");
    root.SetAttribute("t", text);
    document.InsertEndChild(root);
    return document;
}

// What this process did to the file before another process acts; never means no load, save or note
// at all.
enum class seen_by_us { loaded, saved, loaded_then_saved, never };

// Each value is one action change_on_disk performs on a file this process has already seen.
enum class meanwhile {
    nothing,
    // Another copy's save: a new file renamed over it, here with the same bytes.
    replaced_with_the_same_bytes,
    // An editor writing in place.
    rewritten_longer,
    // The same length, only the time tells.
    rewritten_same_length,
    // The same length and modification time, as a copy or a sync that keeps
    // a file's times leaves it.
    rewritten_with_its_times_kept,
    deleted,
};

// Truncates and rewrites the same file, then sets both its access and modification times to the
// given time, so only the change time still moves on; a failed assertion here returns from this
// helper only, not from the test.
void rewrite_in_place(const std::string& path, const std::string& bytes, timespec modified) {
    const int file = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(file, 0) << path;
    ASSERT_EQ(write(file, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    const timespec times[2] = {modified, modified};
    ASSERT_EQ(futimens(file, times), 0);
    close(file);
}

// File times come from the coarse clock: a change within its tick may keep
// the time a file had.
void wait_past(const timespec& time) {
    // Compares seconds first, then nanoseconds: for a time of 5.900 s, a clock reading of 5.950 s
    // counts as later and 5.900 s does not.
    const auto later = [&time] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > time.tv_sec || (now.tv_sec == time.tv_sec && now.tv_nsec > time.tv_nsec);
    };
    // Polls every millisecond, for at most about a second, before giving up.
    for (int waited_ms = 0; !later() && waited_ms < 1000; ++waited_ms)
        usleep(1000);
    ASSERT_TRUE(later());
}

void change_on_disk(const std::string& path, meanwhile what) {
    const std::string bytes = zvt_testenv::read_file(path);
    switch (what) {
    case meanwhile::nothing:
        break;
    case meanwhile::replaced_with_the_same_bytes:
        // A sibling file renamed over the path replaces the directory entry with a new file that
        // has the same bytes.
        zvt_testenv::write_file(path + ".other", bytes);
        ASSERT_EQ(std::rename((path + ".other").c_str(), path.c_str()), 0);
        break;
    case meanwhile::rewritten_longer:
        // A fixed modification time unrelated to the file's own, so length and time both differ.
        rewrite_in_place(path, bytes + "<!-- -->", {1000000000, 0});
        break;
    case meanwhile::rewritten_same_length: {
        struct stat state {};
        ASSERT_EQ(stat(path.c_str(), &state), 0);
        // Same bytes and length, with the modification time ten seconds before the one just read,
        // so only that time differs.
        rewrite_in_place(path, bytes, {state.st_mtim.tv_sec - 10, 0});
        break;
    }
    case meanwhile::rewritten_with_its_times_kept: {
        struct stat state {};
        ASSERT_EQ(stat(path.c_str(), &state), 0);
        // Lets the clock pass the last change time first, so this rewrite gets a new change time
        // even though its modification time is set back.
        wait_past(state.st_ctim);
        rewrite_in_place(path, bytes, state.st_mtim);
        break;
    }
    case meanwhile::deleted:
        ASSERT_EQ(std::remove(path.c_str()), 0);
        break;
    }
}

TEST(diskstamps_test, AFileCountsAsChangedWhenAnotherProcessWroteItSinceThisOneReadOrWroteIt) {
    const struct {
        const char* name;
        seen_by_us by_us;
        meanwhile by_another;
        bool changed;
    } cases[] = {
        {"read, untouched", seen_by_us::loaded, meanwhile::nothing, false},
        {"read, replaced by the same bytes", seen_by_us::loaded, meanwhile::replaced_with_the_same_bytes,
         true},
        {"read, rewritten longer in place", seen_by_us::loaded, meanwhile::rewritten_longer, true},
        {"read, rewritten in place, same length", seen_by_us::loaded, meanwhile::rewritten_same_length, true},
        {"read, rewritten with its times kept", seen_by_us::loaded, meanwhile::rewritten_with_its_times_kept,
         true},
        {"written, rewritten with its times kept", seen_by_us::saved,
         meanwhile::rewritten_with_its_times_kept, true},
        {"read, deleted: nothing to lose", seen_by_us::loaded, meanwhile::deleted, false},
        {"written, untouched", seen_by_us::saved, meanwhile::nothing, false},
        {"written, replaced", seen_by_us::saved, meanwhile::replaced_with_the_same_bytes, true},
        {"read, then written by us", seen_by_us::loaded_then_saved, meanwhile::nothing, false},
        {"never looked at", seen_by_us::never, meanwhile::replaced_with_the_same_bytes, false},
    };
    // Each case gets its own numbered file, so what one case recorded cannot affect the next.
    const std::string folder = zvt_testenv::make_temp_dir("diskstamps") + "/";
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + std::to_string(++number) + ".xml";
        // Written by the test helper, so the only stamps this process has are the ones load or
        // save record.
        zvt_testenv::write_file(path, "<r t=\"before\" />\n");
        TiXmlDocument document;
        wxString error;
        if (c.by_us == seen_by_us::loaded || c.by_us == seen_by_us::loaded_then_saved) {
            ASSERT_TRUE(zvt_xmlfile::load(path, document, error)) << error;
        }
        if (c.by_us == seen_by_us::saved || c.by_us == seen_by_us::loaded_then_saved) {
            ASSERT_TRUE(zvt_xmlfile::save(path, document_with("ours"), error)) << error;
        }
        change_on_disk(path, c.by_another);
        // The never case expects false even after a replacement: with no record for the path,
        // nothing counts as lost.
        EXPECT_EQ(zvt_diskstamps::changed_elsewhere(path), c.changed);
    }
}

// A first run finds no file; a file there at its end came from elsewhere.
TEST(diskstamps_test, AFileMadeWhereNoneWasFoundCountsAsChanged) {
    const std::string folder = zvt_testenv::make_temp_dir("diskstamps_missing") + "/";
    TiXmlDocument document;
    wxString error;
    // The load fails on the missing file, yet the loop below shows it still counts as a look.
    EXPECT_FALSE(zvt_xmlfile::load(folder + "loaded.xml", document, error));
    zvt_diskstamps::note_current(folder + "looked.xml");
    // No file existed then and none exists now, so nothing has changed.
    EXPECT_FALSE(zvt_diskstamps::changed_elsewhere(folder + "loaded.xml"));
    for (const char* name : {"loaded.xml", "looked.xml"}) {
        zvt_testenv::write_file(folder + name, "<r />\n");
        EXPECT_TRUE(zvt_diskstamps::changed_elsewhere(folder + name)) << name;
    }
}

TEST(diskstamps_test, OnePathSpelledTwoWaysIsOneFile) {
    const std::string folder = zvt_testenv::make_temp_dir("diskstamps_spelling");
    zvt_testenv::write_file(folder + "/a.xml", "<r />\n");
    // The doubled slash and the dot name the same file, so this record must be found under the
    // plain spelling below.
    zvt_diskstamps::note_current(folder + "//./a.xml");
    EXPECT_FALSE(zvt_diskstamps::changed_elsewhere(folder + "/a.xml"));
    change_on_disk(folder + "/a.xml", meanwhile::rewritten_longer);
    EXPECT_TRUE(zvt_diskstamps::changed_elsewhere(folder + "/a.xml"));
}

} // namespace
