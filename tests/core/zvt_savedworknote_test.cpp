// The note the exit leaves beside a copy it keeps: it tells the next start
// that the copy holds the saved work of a file, only while both files are as
// they were when it was written, and a note that is damaged, edited or
// written for another file tells nothing.
#include "core/zvt_savedworknote.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <functional>
#include <string>

namespace {

class savedworknote_test : public testing::Test {
protected:
    // Writes both files, then the note. The loop tests call SetUp again to restore this state
    // before each case.
    void SetUp() override {
        zvt_testenv::write_file(copy.utf8_string(), "<copy/>");
        zvt_testenv::write_file(file.utf8_string(), "<file/>");
        wxString error;
        ASSERT_TRUE(zvt_savedworknote::write(copy, file, error)) << error;
    }
    // The file's current stamp from zvt_diskstamps is passed in, so holds compares it with what
    // the note recorded.
    bool holds() const { return zvt_savedworknote::holds(copy, file, zvt_diskstamps::look(file)); }
    std::string note_text() const {
        return zvt_testenv::read_file(zvt_savedworknote::path_beside(copy).utf8_string());
    }
    void write_note(const std::string& text) const {
        zvt_testenv::write_file(zvt_savedworknote::path_beside(copy).utf8_string(), text);
    }
    // The note as written with one text replaced.
    void edit_note(const std::string& from, const std::string& to) const {
        std::string text = note_text();
        const std::size_t at = text.find(from);
        // A missing text fails the test here, so a change in the note's format cannot make a
        // damage case pass unnoticed.
        ASSERT_NE(at, std::string::npos) << from << " in " << text;
        write_note(text.replace(at, from.size(), to));
    }

    const wxString folder = wxString::FromUTF8(zvt_testenv::make_temp_dir("savedworknote")) + "/";
    // The copy's name starts with a dot, as the copies kept at exit do.
    const wxString copy = folder + ".lastkeystone2.zvtkeystone2";
    const wxString file = folder + "mine.zvtkeystone2";
};

TEST_F(savedworknote_test, HoldsWhileBothFilesAreAsTheNoteTells) {
    EXPECT_TRUE(holds());
    // The same stamp given under another path is refused, because the note names its file.
    EXPECT_FALSE(zvt_savedworknote::holds(copy, folder + "other.zvtkeystone2", zvt_diskstamps::look(file)))
        << "another file";
    zvt_savedworknote::remove(copy);
    EXPECT_FALSE(wxFileName::FileExists(zvt_savedworknote::path_beside(copy)));
    EXPECT_FALSE(holds()) << "removed";
    // A second remove, with the note already gone, must be tolerated.
    zvt_savedworknote::remove(copy);
}

TEST_F(savedworknote_test, AFileWrittenAgainOrGoneEndsWhatTheNoteTells) {
    // "Written again with its bytes" keeps the content, so only the disk stamp can show the
    // change.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the copy written again with its bytes",
         [&] { zvt_testenv::write_file(copy.utf8_string(), "<copy/>"); }},
        {"the file written again with its bytes",
         [&] { zvt_testenv::write_file(file.utf8_string(), "<file/>"); }},
        {"the copy gone", [&] { wxRemoveFile(copy); }},
        {"the file gone", [&] { wxRemoveFile(file); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Rewrites both files and the note, so each change starts from a note that holds.
        SetUp();
        ASSERT_TRUE(holds());
        // Past the file system's time step, so a rewrite moves the times.
        wxMilliSleep(20);
        change();
        EXPECT_FALSE(holds());
    }
}

TEST_F(savedworknote_test, ADamagedOrEditedNoteTellsNothing) {
    // Each damage leaves a file that either cannot be read as the note or has one field wrong: a
    // non-number, a negative, a value past 64 bits, a renamed attribute, or a renamed element.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"empty", [&] { write_note(""); }},
        {"cut short", [&] { write_note(note_text().substr(0, note_text().size() / 2)); }},
        {"no XML", [&] { write_note("\x01\x02 not a note"); }},
        {"another root", [&] { edit_note("<savedwork", "<other"); }},
        {"a number that is none", [&] { edit_note("inode=\"", "inode=\"x"); }},
        {"a negative number", [&] { edit_note("size=\"", "size=\"-"); }},
        {"a number past 64 bits", [&] { edit_note("device=\"", "device=\"99999999999999999999999"); }},
        {"a number missing", [&] { edit_note("changed_ns=\"", "unknown=\""); }},
        {"the copy's stamp missing", [&] { edit_note("<Copy", "<Other"); }},
        {"a folder in its place",
         [&] {
             wxRemoveFile(zvt_savedworknote::path_beside(copy));
             // A folder under the note's name must read as no note, not as an error that stops
             // holds.
             wxMkdir(zvt_savedworknote::path_beside(copy));
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Clears the folder a "folder in its place" case leaves behind, so SetUp can write the
        // note whatever the order of the cases.
        wxRmdir(zvt_savedworknote::path_beside(copy));
        SetUp();
        ASSERT_TRUE(holds());
        damage();
        EXPECT_FALSE(holds());
    }
}

} // namespace
