// The mapping set's work that no mapping file keeps, on each input device:
// what a Load asks before it replaces the set, and what the start brings.
#include "zvt_fakemidiports.h"
#include "zvt_iofixture.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"

#include <wx/defs.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using set_lines = std::vector<std::string>;

// One input device under test. name is both the extension of its mapping files and the branch its
// set and last file live under in the settings; work_name is the wording the Load question must
// use; make builds a fresh device each time it is called.
struct device_kind {
    const char* name;
    const char* work_name;
    std::function<std::unique_ptr<zvt_iobase>()> make;
};

// The MIDI device is built over zvt_fakemidiports with a state of its own for every call, so
// devices made one after another share nothing through the ports.
const device_kind device_kinds[] = {
    {"midimappings", "MIDI mappings",
     [] {
         return std::make_unique<zvt_iomidi>(
             nullptr, std::make_unique<zvt_fakemidiports>(std::make_shared<zvt_fakemidiports::t_state>()));
     }},
    {"dmxmappings", "DMX mappings", [] { return std::make_unique<zvt_iodmx>(); }},
    {"keyboardmappings", "keyboard mappings", [] { return std::make_unique<zvt_iokeyboard>(); }},
};

// The first file holds one line; added_line is the mapping at 0/61 that some histories append and
// remove_mappings(0, 61) takes out again. The "other" file is what every Load picks, and after a
// load the set must be its single line "1/7 /zvt/layermanager".
const std::string first_file_lines = zvt_mapline(0, 60, "/zvt/render/opacity", 0.5, 100, 3);
const std::string added_line = zvt_mapline(0, 61, "/zvt/render/scale");
const std::string other_file_lines = zvt_mapline(1, 7, "/zvt/layermanager");

// Public: the table's steps reach the fixture through a reference.
class unsavedmappings_test : public zvt_iotest {
public:
    // Path of a mapping file in the fixture's temporary folder, e.g. stem "first" for the MIDI
    // kind gives folder + "/first.midimappings".
    std::string file(const device_kind& kind, const std::string& stem) const {
        return folder + "/" + stem + "." + kind.name;
    }
    // The lines are wrapped in one config0 root, the same root name leave_for_start uses for the
    // set kept in the settings.
    void write_set(const std::string& path, const std::string& lines) {
        zvt_testenv::write_file(path, "<?xml version=\"1.0\" ?><config0>" + lines + "</config0>");
    }
    // What a run left in the settings for the next start: the device's set
    // and its last mapping file.
    void leave_for_start(const device_kind& kind, const std::string& lines, const std::string& last_file) {
        // The last file is split into its bare name and its folder, the folder kept with its
        // trailing separator; a history with an empty last_file writes both as empty.
        Singleton<zvt_config>::scoped store;
        store->set_element("/" + std::string(kind.name) + "/config0/", zvt_mapset(lines));
        const wxFileName last(last_file);
        const wxString keys = "/filesaving/lastfile/settings_" + wxString(kind.name);
        store->set_string(keys, "lastfilename", last.GetFullName());
        store->set_string(keys, "lastdirname", last.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    }
    // The questions are checked right after construction; the loop clears the answerer before each
    // history, so anything found here was asked by this start.
    std::unique_ptr<zvt_iobase> started(const device_kind& kind) {
        std::unique_ptr<zvt_iobase> device = kind.make();
        EXPECT_TRUE(answers.messages.empty()) << "the start asks nothing";
        EXPECT_TRUE(answers.files.empty()) << "the start asks nothing";
        return device;
    }
    // A device that read the first file, from a start with an empty set.
    std::unique_ptr<zvt_iobase> read_first_file(const device_kind& kind) {
        // An empty set and no last file, so what the set holds afterwards comes from open_file
        // alone.
        leave_for_start(kind, "", "");
        std::unique_ptr<zvt_iobase> device = started(kind);
        EXPECT_TRUE(device->open_file(file(kind, "first")));
        return device;
    }

    // Each fixture gets a new folder. answers is declared before installed, so it is built first
    // and destroyed last, and the installed answerer never outlives it.
    std::string folder = zvt_testenv::make_temp_dir("unsavedmappings");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// How the set came to be what it is when the operator asks for a Load.
struct history {
    // label goes into the trace; make brings a device into the history's state; asked is both what
    // holds_unsaved_work must report and whether the Load must put its question.
    const char* label;
    std::function<std::unique_ptr<zvt_iobase>(unsavedmappings_test&, const device_kind&)> make;
    bool asked;
};

} // namespace

// Every history runs on every device kind; a history that asks runs once with No and once with
// Yes, one that does not ask only with Yes, since no answer would be read.
TEST_F(unsavedmappings_test, ALoadAsksOnlyOverLinesNoFileKeepsAndNoKeepsThem) {
    ASSERT_TRUE(zvt_testenv::gui_available()) << "the file dialog seam needs the toolkit";
    const history histories[] = {
        {"fresh from a file",
         [](unsavedmappings_test& t, const device_kind& kind) { return t.read_first_file(kind); }, false},
        {"a line added since",
         [](unsavedmappings_test& t, const device_kind& kind) {
             std::unique_ptr<zvt_iobase> device = t.read_first_file(kind);
             device->save_mappings(zvt_mapset(first_file_lines + added_line));
             return device;
         },
         true},
        {"a line added and removed again",
         [](unsavedmappings_test& t, const device_kind& kind) {
             std::unique_ptr<zvt_iobase> device = t.read_first_file(kind);
             device->save_mappings(zvt_mapset(first_file_lines + added_line));
             device->remove_mappings(0, 61);
             return device;
         },
         false},
        {"a line added, then saved",
         [](unsavedmappings_test& t, const device_kind& kind) {
             std::unique_ptr<zvt_iobase> device = t.read_first_file(kind);
             device->save_mappings(zvt_mapset(first_file_lines + added_line));
             // Save As is answered with the "saved" path, and an overwrite question, if that file
             // already stands, with Yes; the save's own questions and dialogs are then cleared so
             // that the Load's are counted from zero.
             t.answers.choose(t.file(kind, "saved"));
             if (zvt_testenv::file_exists(t.file(kind, "saved")))
                 t.answers.message_answers.push_back(wxYES);
             EXPECT_TRUE(device->save_as());
             t.answers.messages.clear();
             t.answers.files.clear();
             return device;
         },
         false},
        {"emptied since",
         [](unsavedmappings_test& t, const device_kind& kind) {
             std::unique_ptr<zvt_iobase> device = t.read_first_file(kind);
             // Saving an empty element leaves an empty set, which must count as no unsaved work
             // although it differs from the first file.
             device->save_mappings(TiXmlElement("empty"));
             return device;
         },
         false},
        {"from the settings, as its last file holds it",
         [](unsavedmappings_test& t, const device_kind& kind) {
             t.leave_for_start(kind, first_file_lines, t.file(kind, "first"));
             return t.started(kind);
         },
         false},
        {"from the settings, with a line its last file lacks",
         [](unsavedmappings_test& t, const device_kind& kind) {
             t.leave_for_start(kind, first_file_lines + added_line, t.file(kind, "first"));
             return t.started(kind);
         },
         true},
        {"from the settings, without a last file",
         [](unsavedmappings_test& t, const device_kind& kind) {
             // "gone" is never written, so the set has no file to match and must count as unsaved
             // work.
             t.leave_for_start(kind, first_file_lines, t.file(kind, "gone"));
             return t.started(kind);
         },
         true},
    };
    for (const device_kind& kind : device_kinds) {
        // Both files are written anew for each kind, before any history reads them.
        write_set(file(kind, "first"), first_file_lines);
        write_set(file(kind, "other"), other_file_lines);
        for (const history& each : histories)
            for (int answer : {wxNO, wxYES}) {
                if (!each.asked && answer == wxNO)
                    continue;
                SCOPED_TRACE(std::string(kind.name) + ", " + each.label +
                             (answer == wxYES ? ", Yes" : ", No"));
                answers.messages.clear();
                answers.files.clear();
                // The device of the last round is replaced here, so each history starts from a
                // device of its own.
                std::unique_ptr<zvt_iobase> device = each.make(*this, kind);
                EXPECT_EQ(device->holds_unsaved_work(), each.asked);
                // Snapshot of the set, so a refused Load can be shown to leave it exactly as it
                // was.
                const set_lines before = zvt_setlines(*device);
                // One answer for the question and one file for the dialog; a Load that asks
                // nothing leaves the message answer unread.
                answers.message_answers = {answer};
                answers.choose(file(kind, "other"));

                // open puts the question, if any, before the file dialog, so a No must end it
                // before any file is asked for.
                const bool loaded = device->open();

                if (each.asked) {
                    ASSERT_EQ(answers.messages.size(), 1u);
                    EXPECT_EQ(answers.messages[0].message.ToStdString(),
                              "Discard the unsaved changes of the " + std::string(kind.work_name) + "?");
                    EXPECT_EQ(answers.messages[0].style & wxNO_DEFAULT, wxNO_DEFAULT)
                        << "keeping is the default";
                } else {
                    EXPECT_TRUE(answers.messages.empty());
                }
                // A No refuses the whole Load: open returns false, the dialog never opens, and the
                // set and its unsaved state stay as they were.
                if (each.asked && answer == wxNO) {
                    EXPECT_FALSE(loaded);
                    EXPECT_TRUE(answers.files.empty()) << "no file is asked for";
                    EXPECT_EQ(zvt_setlines(*device), before);
                    EXPECT_TRUE(device->holds_unsaved_work());
                } else {
                    EXPECT_TRUE(loaded);
                    EXPECT_EQ(zvt_setlines(*device), set_lines{"1/7 /zvt/layermanager"});
                    EXPECT_FALSE(device->holds_unsaved_work()) << "as the file loaded holds it";
                }
                // Answers left unread, such as the Yes of a Load that asked nothing, are dropped
                // so the next round starts from an empty script.
                answers.message_answers.clear();
                answers.file_answers.clear();
            }
    }
}
