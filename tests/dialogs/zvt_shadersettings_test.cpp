// The shader dialog as its command runs it: the packs of a real effects
// folder switched on and off, and the update from a real HTTP server on
// 127.0.0.1 (Python's), worked through the dialogs' own buttons.
#include "dialogs/zvt_dialog_downloading.h"
#include "dialogs/zvt_dialog_shaders.h"
#include "dialogs/zvt_shaderdownload.h"
#include "dialogs/zvt_shadersettings.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "effects/zvt_effectmanager.h"
#include "effects/zvt_packfolder.h"

#include "zvt_effectstest.h"
#include "zvt_oscpeer.h"
#include "zvt_packserver.h"
#include "zvt_scopedenv.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/zipstrm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A zip archive holding the entries given, as a pack file holds them. The
// entries carry one fixed date, so the same entries always make the same
// bytes, whenever the archive is made.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
    wxMemoryOutputStream memory;
    {
        // The inner block ends the zip stream before the size is read: its destruction finishes
        // the archive into the memory stream, so GetSize below counts every entry and the zip's
        // closing directory.
        wxZipOutputStream zip(memory);
        for (const auto& [name, content] : entries) {
            // Every entry gets the same date, so two calls with equal entries give equal bytes;
            // the tests rely on that when they compare a downloaded file with a pack made again by
            // pack().
            zip.PutNextEntry(name, wxDateTime(1, wxDateTime::Jan, 2020));
            zip.Write(content.data(), content.size());
        }
    }
    // The string is sized to the stream's length and then overwritten by CopyTo; an explicit
    // length keeps any zero bytes of the archive inside the string.
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// One shader source under effects/ and one texture, so a pack's bytes depend only on the source
// text; pack("c") served and pack("c") compared afterwards are the same bytes.
std::string pack(const std::string& source) {
    return zip_of({{"effects/x.zvf", source}, {"textures/t.png", "png"}});
}

// The first two columns of each row joined by a space, in the list's own order: "c.fxpack success"
// for the download list, "a.fxpack active" for the shader list. The order is kept so tests can
// check which row comes first.
std::vector<std::string> rows(const wxListCtrl& list) {
    std::vector<std::string> shown;
    for (int row = 0; row < list.GetItemCount(); ++row)
        shown.push_back((list.GetItemText(row, 0) + " " + list.GetItemText(row, 1)).ToStdString());
    return shown;
}

// Every column of each shader row, sorted by name: "name | state | loaded".
std::vector<std::string> pack_rows(const wxListCtrl& list) {
    std::vector<std::string> shown;
    for (int row = 0; row < list.GetItemCount(); ++row)
        shown.push_back((list.GetItemText(row, zvt_dialog_shaders::column_name) + " | " +
                         list.GetItemText(row, zvt_dialog_shaders::column_state) + " | " +
                         list.GetItemText(row, zvt_dialog_shaders::column_loaded))
                            .ToStdString());
    // Sorted so an expectation does not depend on the order the dialog lists the packs in.
    std::sort(shown.begin(), shown.end());
    return shown;
}

// The row listing the file, whatever the listing's order.
long row_of(const zvt_dialog_shaders& dialog, const std::string& file) {
    // The index into get_packs is taken as the list row, and a pack's file is its name on disk
    // even after a switch has changed the name shown in the row.
    const auto& packs = dialog.get_packs();
    for (std::size_t row = 0; row < packs.size(); ++row)
        if (packs[row].file == file)
            return long(row);
    // With no such pack the failure is recorded and -1 returned, so the test goes on and its later
    // checks report what differs.
    ADD_FAILURE() << "no row for " << file;
    return -1;
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    wxDir dir(folder);
    wxString name;
    // Hidden entries are listed too; the tests below also see pipes and other special entries
    // here, so a leftover of any kind shows up in the comparison.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name.ToStdString());
    // Sorted by name so the folder can be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own temp resources, a config held for the test's length, a scripted answerer
// that stands in for every dialog and message, and a fresh effects folder.
class shadersettings_test : public testing::Test {
protected:
    // Runs the command; work operates the shader dialog, which then ends
    // with the id.
    int edit(std::function<void(zvt_dialog_shaders&)> work, int ended) {
        // Pushed to the front because update_from has already queued the download dialog's answer
        // at the back; the shader dialog is shown first and so takes this one.
        answers.dialog_answers.push_front([work, ended](wxDialog& shown) {
            work(dynamic_cast<zvt_dialog_shaders&>(shown));
            return ended;
        });
        // The parent is null; the effects folder and the scan's outcomes are passed as the command
        // receives them, and the dialog's end id is returned.
        return zvt_shadersettings::edit(nullptr, folder, outcomes);
    }
    static void activate(zvt_dialog_shaders& dialog, long row) {
        // An item activation is what a double click on a row sends; it goes straight to the
        // dialog's handlers with the row index set, without a mouse.
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, zvt_dialog_shaders::id_list);
        event.m_itemIndex = row;
        dialog.ProcessWindowEvent(event);
    }
    static void click(wxDialog& dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        // The event object is set to the button, so a handler that looks at the sender finds the
        // control a real click would give.
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    // Runs the update from the server; the rows the download dialog shows
    // at its end (none when it is not shown).
    std::vector<std::string> update_from(const std::string& server) {
        std::vector<std::string> shown;
        // Queued at the back: after the shader dialog's answer, it is the next dialog shown, the
        // download dialog, whose list rows are copied when it comes up.
        answers.dialog_answers.push_back([&shown](wxDialog& progress) {
            shown = rows(dynamic_cast<zvt_dialog_downloading&>(progress).get_list());
            return int(wxID_OK);
        });
        edit(
            [&](zvt_dialog_shaders& dialog) {
                // The server text goes into the dialog's choice and the update button is pressed
                // while the shader dialog is open; the dialog then ends with Cancel, and the tests
                // find the downloaded packs written all the same.
                dialog.get_server_choice().SetValue(server);
                click(dialog, zvt_dialog_shaders::id_update);
            },
            wxID_CANCEL);
        // When no download dialog was shown its answer is still queued; clearing it keeps it from
        // answering the next dialog of the test.
        answers.dialog_answers.clear();
        return shown;
    }
    // The default content is not a zip; the shader dialog lists packs by their file names, so that
    // is enough for the listing tests.
    void add_pack(const std::string& name, const std::string& content = "pack") {
        zvt_testenv::write_file(folder + name, content);
    }
    int error_count() {
        Singleton<zvt_config>::scoped store;
        // Zero when the store has no count yet; tests compare with a count taken before the run,
        // not with a fixed number.
        return store->get_int("/stability/", "allerrcount", 0);
    }
    std::string last_error() {
        Singleton<zvt_config>::scoped store;
        return store->get_string("/stability/", "lasterror", "").ToStdString();
    }

    // Members are built in declaration order and destroyed in reverse, so the temp resources exist
    // before the config is held and are removed only after it is let go.
    zvt_tempresources resources{"shadersettings"};
    Singleton<zvt_config>::scoped held;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    // Ends with "/" so a pack's name can be appended directly.
    std::string folder = zvt_testenv::make_temp_dir("effects") + "/";
    // What the last scan of the effects made of each pack file.
    std::map<wxString, wxString> outcomes;
};

} // namespace

TEST_F(shadersettings_test, RowsToggleTheirUnderscoreAndOkRenamesAllButTheSystemPacks) {
    // A plain pack, one switched off by its leading underscore, two the dialog lists as system
    // packs, and xsysx, whose name holds "sys" yet is listed as active.
    for (const char* name : {"a", "_b", "sys1", "0-No-Effect", "xsysx"})
        add_pack(std::string(name) + ".fxpack");
    // Not a pack by its extension: it is never listed and must still be in the folder after OK.
    add_pack("notes.txt");
    // The count before the run, so the expected rise of two counts only this run's errors.
    const int before = error_count();
    edit(
        [](zvt_dialog_shaders& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Shader Management");
            std::vector<std::string> shown = rows(dialog.get_list());
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, (std::vector<std::string>{"0-No-Effect.fxpack system", "_b.fxpack inactive",
                                                       "a.fxpack active", "sys1.fxpack system",
                                                       "xsysx.fxpack active"}));
            // One double click on every row.
            for (long row = 0; row < dialog.get_list().GetItemCount(); ++row)
                activate(dialog, row);
            // The name column shows the name OK will give; the state gives the state on disk and,
            // for a row that will change, the state after OK. sys1 and xsysx show no change, and
            // the loaded column reads "not yet" because outcomes is empty, blank for the pack
            // inactive on disk.
            EXPECT_EQ(pack_rows(dialog.get_list()),
                      (std::vector<std::string>{"_0-No-Effect.fxpack | system, inactive after OK | not yet",
                                                "_a.fxpack | active, inactive after OK | not yet",
                                                "b.fxpack | inactive, active after OK | ",
                                                "sys1.fxpack | system | not yet",
                                                "xsysx.fxpack | active | not yet"}));
        },
        wxID_OK);
    // OK renamed a, _b and 0-No-Effect and left sys1, xsysx and notes.txt as they were.
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"_0-No-Effect.fxpack", "_a.fxpack", "b.fxpack",
                                                          "notes.txt", "sys1.fxpack", "xsysx.fxpack"}));
    // Two errors logged by this run, the last one the system shader text.
    EXPECT_EQ(error_count(), before + 2);
    EXPECT_EQ(last_error(), "Please do not delete or alter this system shader");
}

TEST_F(shadersettings_test, ARowToggledTwiceAndCancelLeaveTheFilesAlone) {
    add_pack("a.fxpack");
    add_pack("c.fxpack");
    edit(
        [](zvt_dialog_shaders& dialog) {
            // Two double clicks on one row bring it back to its state on disk, so OK has nothing
            // to rename.
            activate(dialog, 0);
            activate(dialog, 0);
        },
        wxID_OK);
    edit(
        [](zvt_dialog_shaders& dialog) {
            // Two rows switched, then Cancel: no file may be renamed.
            activate(dialog, 0);
            activate(dialog, 1);
        },
        wxID_CANCEL);
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"a.fxpack", "c.fxpack"}));
}

TEST_F(shadersettings_test, ARenameThatFailsIsReportedWithBothNames) {
    add_pack("a.fxpack");
    edit(
        [&](zvt_dialog_shaders& dialog) {
            activate(dialog, 0);
            // The switch was accepted at the double click; the file goes before OK, so OK's rename
            // fails on a missing source.
            wxRemoveFile(folder + "a.fxpack");
        },
        wxID_OK);
    // The log line names the whole path of the pack, the rename's two names and the system's error
    // text.
    EXPECT_EQ(last_error(), "Cannot switch effect pack " + folder +
                                "a.fxpack: cannot rename a.fxpack to _a.fxpack: No such file or directory");
    // One message for the OK, listing each pack left as it was with its reason.
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "These effect packs were left as they were:\n\na.fxpack: cannot "
                                           "rename a.fxpack to _a.fxpack: No such file or directory");
}

// The rows show each pack as it is on disk and, once switched, as OK will
// leave it; what the last scan loaded stays with the file as it is.
TEST_F(shadersettings_test, ASwitchedRowShowsWhatThePackIsAndWillBe) {
    for (const char* name : {"a.fxpack", "_b.fxpack", "broken.fxpack", "new.fxpack"})
        add_pack(name);
    // a loaded, broken not loaded with a reason, new.fxpack with no entry ("not yet") and _b
    // inactive on disk, whose loaded column stays blank.
    outcomes = {{"a.fxpack", ""}, {"broken.fxpack", "the pack holds no shader source"}};
    edit(
        [](zvt_dialog_shaders& dialog) {
            EXPECT_EQ(
                pack_rows(dialog.get_list()),
                (std::vector<std::string>{"_b.fxpack | inactive | ", "a.fxpack | active | yes",
                                          "broken.fxpack | active | no: the pack holds no shader source",
                                          "new.fxpack | active | not yet"}));
            // Rows are found by their file on disk, since after a switch the name column shows the
            // other name.
            activate(dialog, row_of(dialog, "a.fxpack"));
            activate(dialog, row_of(dialog, "_b.fxpack"));
            // The loaded column stays with the file on disk: _a.fxpack still reads "yes" because
            // that is what the scan made of a.fxpack.
            EXPECT_EQ(
                pack_rows(dialog.get_list()),
                (std::vector<std::string>{"_a.fxpack | active, inactive after OK | yes",
                                          "b.fxpack | inactive, active after OK | ",
                                          "broken.fxpack | active | no: the pack holds no shader source",
                                          "new.fxpack | active | not yet"}));
            // A third double click on _b switches it back; its file is still "_b.fxpack" on disk,
            // so row_of finds the same row.
            activate(dialog, row_of(dialog, "_b.fxpack"));
            EXPECT_EQ(
                dialog.get_list().GetItemText(row_of(dialog, "_b.fxpack"), zvt_dialog_shaders::column_state),
                "inactive")
                << "switched back";
        },
        wxID_OK);
    // Only a was renamed; _b was switched back before OK.
    EXPECT_EQ(files_in(folder),
              (std::vector<std::string>{"_a.fxpack", "_b.fxpack", "broken.fxpack", "new.fxpack"}));
    // A run of renames that all succeed shows no message.
    EXPECT_TRUE(answers.messages.empty());
    // With the outcomes cleared the second run shows the state on disk after the first OK: a is
    // now inactive.
    outcomes.clear();
    edit(
        [](zvt_dialog_shaders& dialog) {
            EXPECT_EQ(
                dialog.get_list().GetItemText(row_of(dialog, "_a.fxpack"), zvt_dialog_shaders::column_state),
                "inactive");
        },
        wxID_CANCEL);
}

// Both forms of one pack's name in the folder: a switch of either would
// replace the other, whatever it is (a pack, a pipe, a device, a socket, a
// dangling link). Refused at the double click with a message; OK renames
// nothing.
TEST_F(shadersettings_test, ASwitchToANameTakenIsRefusedWithAMessageAndReplacesNothing) {
    const std::string on = folder + "myfx.fxpack";
    const std::string off = folder + "_myfx.fxpack";
    // Each run double-clicks both names; both are refused with a message parented to the shader
    // dialog and no row changes, and the OK after adds no message.
    auto refused = [&] {
        answers.messages.clear();
        edit(
            [&](zvt_dialog_shaders& dialog) {
                const std::vector<std::string> before = pack_rows(dialog.get_list());
                activate(dialog, row_of(dialog, "myfx.fxpack"));
                activate(dialog, row_of(dialog, "_myfx.fxpack"));
                EXPECT_EQ(pack_rows(dialog.get_list()), before);
                ASSERT_EQ(answers.messages.size(), 2u);
                EXPECT_EQ(answers.messages[0].message, "The effect pack myfx.fxpack cannot be switched off: "
                                                       "_myfx.fxpack is in the effects folder already.");
                EXPECT_EQ(answers.messages[1].message, "The effect pack _myfx.fxpack cannot be switched on: "
                                                       "myfx.fxpack is in the effects folder already.");
                EXPECT_EQ(answers.messages[0].parent, &dialog);
            },
            wxID_OK);
        // Still two after OK: a refused switch leaves nothing for OK to rename or report.
        EXPECT_EQ(answers.messages.size(), 2u) << "OK has nothing to say";
    };
    {
        SCOPED_TRACE("two packs");
        // Different contents, so a rename of either onto the other would show in what the files
        // hold afterwards.
        add_pack("myfx.fxpack", "on");
        add_pack("_myfx.fxpack", "off");
        refused();
        EXPECT_EQ(zvt_testenv::read_file(on), "on");
        EXPECT_EQ(zvt_testenv::read_file(off), "off");
        wxRemoveFile(on);
        wxRemoveFile(off);
    }
    // Both names taken by a special entry of the same kind; the refusal runs inside
    // stuck.returns_promptly_here, which the test expects to give true.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile stuck(kind, on);
        const zvt_specialfile other(kind, off);
        ASSERT_TRUE(stuck.made() && other.made()) << stuck.why() << other.why();
        EXPECT_TRUE(stuck.returns_promptly_here(refused));
        struct stat state {};
        // lstat does not follow links, so each entry itself must still be there, whatever it is.
        ASSERT_EQ(::lstat(on.c_str(), &state), 0);
        ASSERT_EQ(::lstat(off.c_str(), &state), 0);
        // Nothing else appeared in the folder and neither entry was replaced.
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{"_myfx.fxpack", "myfx.fxpack"}));
    }
    {
        SCOPED_TRACE("a dangling link");
        add_pack("myfx.fxpack", "on");
        // The off name is a link to a missing file: the link exists while its target does not.
        ASSERT_EQ(::symlink((folder + "gone").c_str(), off.c_str()), 0);
        answers.messages.clear();
        // Only myfx.fxpack is switched, so the one refusal message is the only one, and OK adds
        // none.
        edit([](zvt_dialog_shaders& dialog) { activate(dialog, row_of(dialog, "myfx.fxpack")); }, wxID_OK);
        EXPECT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(zvt_testenv::read_file(on), "on");
        char target[256] = {};
        // The link still points where it did: readlink returns the target path's length; one byte
        // is kept back so the buffer stays terminated.
        EXPECT_EQ(::readlink(off.c_str(), target, sizeof target - 1), ssize_t((folder + "gone").size()));
    }
}

// The name was free at the double click and taken by OK (an update, another
// program): that pack stays as it was and OK says so; the others switch.
TEST_F(shadersettings_test, ANameTakenBeforeOkLeavesThatPackAndSaysSo) {
    add_pack("a.fxpack", "a");
    add_pack("c.fxpack", "c");
    edit(
        [&](zvt_dialog_shaders& dialog) {
            activate(dialog, row_of(dialog, "a.fxpack"));
            activate(dialog, row_of(dialog, "c.fxpack"));
            // Made after both double clicks and before OK, so the name was free when the switch
            // was accepted.
            add_pack("_a.fxpack", "came later");
        },
        wxID_OK);
    // c was switched off; a stayed as it was, and the file that came later keeps its content.
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"_a.fxpack", "_c.fxpack", "a.fxpack"}));
    EXPECT_EQ(zvt_testenv::read_file(folder + "_a.fxpack"), "came later");
    ASSERT_EQ(answers.messages.size(), 1u);
    // The message and the log line name the pack and the name that is now taken.
    EXPECT_EQ(answers.messages[0].message, "These effect packs were left as they were:\n\na.fxpack: "
                                           "_a.fxpack is in the effects folder already");
    EXPECT_EQ(last_error(),
              "Cannot switch effect pack " + folder + "a.fxpack: _a.fxpack is in the effects folder already");
}

TEST_F(shadersettings_test, AnUpdateFetchesTheListedPacksNewestFirst) {
    zvt_packserver server;
    server.put("c.fxpack", pack("c"));
    server.put("d.fxpack", pack("d"));
    // Lines ended by "\r\n", with none after the last name.
    server.put("fxpack.txt", "c.fxpack\r\nd.fxpack");
    // The rows come in the reverse of the listed order: d, listed second, is the first row.
    EXPECT_EQ(update_from(server.address()),
              (std::vector<std::string>{"d.fxpack success", "c.fxpack success"}));
    EXPECT_EQ(zvt_testenv::read_file(folder + "c.fxpack"), pack("c"));
    EXPECT_EQ(zvt_testenv::read_file(folder + "d.fxpack"), pack("d"));
    // Nothing else is left in the folder once the update ends, neither the list nor any part file.
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"c.fxpack", "d.fxpack"}));
}

TEST_F(shadersettings_test, AnUpdatedPackLandsInTheOperatorsFolderAndOutlivesARebuild) {
    const std::string data = zvt_testenv::make_temp_dir("shaders_data");
    // The resources variable is set empty and the data home is the temp folder, so the pack folder
    // comes from XDG_DATA_HOME: data + "/zentravis/effects/".
    const zvt_scopedenv unnamed("ZENTRAVIS_RESOURCES", "");
    const zvt_scopedenv data_home("XDG_DATA_HOME", data);
    // The fixture's folder is replaced, so update_from hands the dialog this folder.
    folder = zvt_packfolder::path().utf8_string();
    ASSERT_EQ(folder, data + "/zentravis/effects/");
    const std::string bundle = zvt_testenv::make_temp_dir("shaders_bundle") + "/";
    const std::string bundled = pack("bundled");
    const std::string served = pack("c");
    zvt_testenv::write_file(bundle + "c.fxpack", bundled);
    wxString error;
    // receive fills the operator's folder from the bundle; c.fxpack there holds the bundled pack
    // before the update.
    ASSERT_TRUE(zvt_packfolder::receive(bundle, folder, error)) << error;
    zvt_packserver server;
    server.put("c.fxpack", served);
    server.put("fxpack.txt", "c.fxpack");
    EXPECT_EQ(update_from(server.address()), (std::vector<std::string>{"c.fxpack success"}));
    // The served pack replaced the one taken from the bundle in the operator's folder.
    EXPECT_EQ(zvt_testenv::read_file(folder + "c.fxpack"), served);
    EXPECT_EQ(zvt_testenv::read_file(bundle + "c.fxpack"), bundled) << "the bundle is not written";

    // The bundle gets a new c.fxpack, and receive is run again.
    zvt_testenv::write_file(bundle + "c.fxpack", pack("rebuilt"));
    ASSERT_TRUE(zvt_packfolder::receive(bundle, folder, error)) << error;
    // The pack from the server stays; the rebuilt bundle's copy does not replace it.
    EXPECT_EQ(zvt_testenv::read_file(folder + "c.fxpack"), served);
}

// The open of a named pipe in the place of the transfer's draft waited for
// a reader. The pack beside it still arrives.
TEST_F(shadersettings_test, ADraftPlaceThatHoldsNoRegularFileFailsThatPackByPath) {
    zvt_packserver server;
    server.put("c.fxpack", pack("c"));
    server.put("d.fxpack", pack("d"));
    server.put("fxpack.txt", "c.fxpack\nd.fxpack");
    // The name the test expects the transfer of c.fxpack to write to first.
    const std::string draft = folder + "_c.fxpack.part";
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, draft);
        ASSERT_TRUE(special.made()) << special.why();
        const int before = error_count();
        std::vector<std::string> shown;
        // The update runs inside special.returns_promptly_here, which the test expects to give
        // true for each kind.
        EXPECT_TRUE(special.returns_promptly_here([&] { shown = update_from(server.address()); }));
        // d still arrives and is the first row; c fails.
        EXPECT_EQ(shown, (std::vector<std::string>{"d.fxpack success", "c.fxpack fail"}));
        EXPECT_EQ(error_count(), before + 1);
        // The log names the draft's path, so the operator can find what is in the way.
        EXPECT_EQ(last_error(), "Cannot download c.fxpack: " + draft + " is not a regular file");
        EXPECT_FALSE(zvt_testenv::file_exists(folder + "c.fxpack"));
        EXPECT_EQ(zvt_testenv::read_file(folder + "d.fxpack"), pack("d"));
        struct stat state {};
        // The entry in the draft's place is left there after the run.
        EXPECT_EQ(::lstat(draft.c_str(), &state), 0) << "what is there is not the program's to remove";
    }
}

TEST_F(shadersettings_test, ListedNamesRowsAndRequests) {
    zvt_packserver server;
    server.put("a.fxpack", pack("a"));
    server.put("b.fxpack", pack("b"));
    server.put("nozip.fxpack", "not a zip");
    server.put("escape.fxpack", zip_of({{"effects/x.zvf", "x"}, {"../x", "y"}}));
    server.put("two.fxpack", zip_of({{"effects/x.zvf", "x"}, {"effects/y.zvf", "y"}}));
    add_pack("_b.fxpack", "kept");
    // Each case gives the served list, the download rows expected, the requests it should make and
    // the files in the folder afterwards.
    const struct {
        std::string list;
        std::vector<std::string> rows;
        std::vector<std::string> requests;
        std::vector<std::string> files;
    } cases[] = {
        {"a.fxpack\n", {"a.fxpack success"}, {"/fxpack.txt", "/a.fxpack"}, {"_b.fxpack", "a.fxpack"}},
        {"a.fxpack\na.fxpack",
         {"a.fxpack success", "a.fxpack success"},
         {"/fxpack.txt", "/a.fxpack", "/a.fxpack"},
         {"_b.fxpack", "a.fxpack"}},
        {"../e.fxpack\n/abs.fxpack\ns/x.fxpack\nx.txt\n.fxpack\\x",
         {".fxpack\\x fail", "x.txt fail", "s/x.fxpack fail", "/abs.fxpack fail", "../e.fxpack fail"},
         {"/fxpack.txt"},
         {"_b.fxpack"}},
        {"missing.fxpack\nnozip.fxpack\nescape.fxpack\ntwo.fxpack",
         {"two.fxpack fail", "escape.fxpack fail", "nozip.fxpack fail", "missing.fxpack fail"},
         {"/fxpack.txt", "/missing.fxpack", "/nozip.fxpack", "/escape.fxpack", "/two.fxpack"},
         {"_b.fxpack"}},
        {"b.fxpack", {"b.fxpack success"}, {"/fxpack.txt", "/b.fxpack"}, {"_b.fxpack", "b.fxpack"}},
    };
    // The server keeps every request of the test, so each case looks only at those made after the
    // previous case.
    std::size_t asked = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.list);
        // Each case starts from a folder holding only _b.fxpack.
        for (const std::string& name : files_in(folder))
            if (name != "_b.fxpack")
                wxRemoveFile(folder + name);
        server.put("fxpack.txt", each.list);
        EXPECT_EQ(update_from(server.address()), each.rows);
        const std::vector<std::string> requests = server.requests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + long(asked), requests.end()), each.requests);
        asked = requests.size();
        EXPECT_EQ(files_in(folder), each.files);
    }
    // No case touched the switched-off pack's content.
    EXPECT_EQ(zvt_testenv::read_file(folder + "_b.fxpack"), "kept");
}

TEST_F(shadersettings_test, AServerNobodyListensOnIsReportedOnceWithoutADialog) {
    // A port taken as free, so the connection finds nobody listening.
    const int port = zvt_oscpeer::free_port();
    const int before = error_count();
    // No rows, since the download dialog never showed; only the shader dialog took an answer.
    EXPECT_TRUE(update_from("127.0.0.1:" + std::to_string(port)).empty());
    EXPECT_EQ(answers.dialogs.size(), 1u) << "only the shader dialog showed";
    EXPECT_EQ(error_count(), before + 1);
    // The log gives the server text and error_text(3)'s text.
    EXPECT_EQ(last_error(), "Downloading shaders from 127.0.0.1:" + std::to_string(port) +
                                " failed: " + zvt_shaderdownload::error_text(3).ToStdString());
}

TEST_F(shadersettings_test, AnEmptyServerTextFailsNamingAnEmptyHost) {
    // An empty server text still runs the update and fails; the log shows two spaces where the
    // host would be.
    EXPECT_TRUE(update_from("").empty());
    EXPECT_TRUE(wxString(last_error()).StartsWith("Downloading shaders from  failed: ")) << last_error();
}

TEST_F(shadersettings_test, ReadyDuringATransferGivesThatPackUpAndEndsTheUpdate) {
    // The server is made with "/b.fxpack" as its slow path.
    zvt_packserver server("/b.fxpack");
    for (const char* name : {"a.fxpack", "b.fxpack", "c.fxpack"})
        server.put(name, pack(name));
    server.put("fxpack.txt", "a.fxpack\nb.fxpack\nc.fxpack\n");
    // Presses "Ready" of the download dialog once the slow pack is asked for.
    wxTimer watch;
    // Checks every 20 ms whether b was asked for; the timer is stopped before the click, so Ready
    // is pressed only once.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!server.slow_path_asked())
            return;
        watch.Stop();
        // The download dialog is found among the top-level windows, since the test holds no
        // pointer to it.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<zvt_dialog_downloading*>(window))
                click(*progress, zvt_dialog_downloading::id_ready);
    });
    watch.Start(20);
    const int before = error_count();
    // The answer queued for the download dialog never ran, so no rows come back.
    EXPECT_TRUE(update_from(server.address()).empty()) << "an ended update waits for no Ready";
    EXPECT_EQ(error_count(), before + 1);
    EXPECT_EQ(last_error(), "Download aborted");
    // c was never requested: the update ended at b.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/fxpack.txt", "/a.fxpack", "/b.fxpack"}));
    // a arrived before Ready and stays; b was given up and left nothing.
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"a.fxpack"});
}

TEST_F(shadersettings_test, OkAndCancelEndTheModalRunAsTheToolkitsOwn) {
    for (int button : {wxID_OK, wxID_CANCEL}) {
        // The dialog really runs modally: the click is queued with CallAfter, runs inside the
        // modal loop and ends it; the run's result must be the button's id.
        answers.dialog_answers.push_back([button](wxDialog& shown) {
            shown.CallAfter([&shown, button] { click(shown, button); });
            return shown.ShowModal();
        });
        EXPECT_EQ(zvt_shadersettings::edit(nullptr, folder, outcomes), button);
    }
}

namespace {

// The packs as the effects manager's scan left them.
class shadersscan_test : public zvt_effectstest {};

} // namespace

// A pack skipped by the scan (a pipe) was listed as "active" like any other.
TEST_F(shadersscan_test, APackTheScanDidNotLoadSaysWhyInItsRow) {
    // A shader source the tests treat as one the scan loads.
    const char* const shader =
        "uniform sampler2D zvt_tex_plus_0_zvt;\n"
        "void main() { gl_FragColor = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st); }\n";
    write_pack("Good.fxpack", shader);
    write_pack("_Off.fxpack", shader);
    // A zip with only a texture: the scan finds no shader source in it.
    write_zip(effects_folder() + "Empty.fxpack", {{"textures/a.png", "png"}});
    // A named pipe in place of a pack.
    const zvt_specialfile stuck(zvt_specialfile::kind::pipe, effects_folder() + "Stuck.fxpack");
    ASSERT_TRUE(stuck.made()) << stuck.why();
    std::unique_ptr<zvt_effectmanager> manager;
    // Making the manager scans the folder; the pipe in it must not hold the scan up.
    ASSERT_TRUE(stuck.returns_promptly_here([&] { manager = std::make_unique<zvt_effectmanager>(); }));
    // Written after the scan, so its row reads "not yet".
    write_pack("Later.fxpack", shader);

    zvt_scriptedanswerer answers;
    const zvt_questions::scoped_answerer installed(answers);
    std::vector<std::string> shown;
    answers.dialog_answers.push_back([&](wxDialog& dialog) {
        shown = pack_rows(dynamic_cast<zvt_dialog_shaders&>(dialog).get_list());
        return int(wxID_CANCEL);
    });
    // The dialog is given the manager's folder and the outcomes its scan left.
    EXPECT_TRUE(stuck.returns_promptly_here([&] {
        zvt_shadersettings::edit(nullptr, manager->get_effects_folder(), manager->get_pack_outcomes());
    }));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Empty.fxpack | active | no: the pack holds no shader source",
                                        "Good.fxpack | active | yes", "Later.fxpack | active | not yet",
                                        "Stuck.fxpack | active | no: the pack is not a regular file",
                                        "_Off.fxpack | inactive | "}));
}

TEST(shaderdownload, ServersAndLines) {
    // Without a port the server's port is 80.
    EXPECT_EQ(zvt_shaderdownload::parse_server("host.example").port, 80);
    EXPECT_EQ(zvt_shaderdownload::parse_server("127.0.0.1:8080").host, "127.0.0.1");
    EXPECT_EQ(zvt_shaderdownload::parse_server("127.0.0.1:8080").port, 8080);
    // A port beyond the range is not split off: the whole text stays the host.
    EXPECT_EQ(zvt_shaderdownload::parse_server("h:99999").host, "h:99999");
    // "\r", "\r\n" and "\n" each end a line, so the text splits into a, b, c, an empty line, d;
    // the final "\n" adds no line.
    EXPECT_EQ(zvt_shaderdownload::split_lines("a\rb\r\nc\n\nd\n").size(), 5u);
    EXPECT_EQ(zvt_shaderdownload::split_lines("a\rb\r\nc\n\nd\n")[3], "");
    // Empty, a path or a bare "..", a backslash, or another extension: none is a bare pack name.
    for (const char* bad : {"", ".fxpack/..", "..", "a/b.fxpack", "a\\b.fxpack", "a.fxpak"})
        EXPECT_FALSE(zvt_shaderdownload::is_bare_pack_name(bad)) << bad;
    // 250 letters and ".fxpack" make 257 characters, too long for a pack name.
    EXPECT_FALSE(zvt_shaderdownload::is_bare_pack_name(wxString(250, 'a') + ".fxpack"));
    // The length 10 keeps the zero byte inside the name; tab, DEL and ESC are refused too.
    for (const std::string& bad : {std::string("ab\0.fxpack", 10), std::string("a\tb.fxpack"),
                                   std::string("a\x7f.fxpack"), std::string("\x1b.fxpack")})
        EXPECT_FALSE(zvt_shaderdownload::is_bare_pack_name(wxString::From8BitData(bad.data(), bad.size())))
            << "a control character";
    // A leading underscore is allowed: a switched-off pack's name is a bare pack name.
    EXPECT_TRUE(zvt_shaderdownload::is_bare_pack_name("_b.fxpack"));
}
