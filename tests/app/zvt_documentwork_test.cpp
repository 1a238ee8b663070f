// Every document kind's work that no file of the operator's keeps, across an
// exit and the next start: what the start brings back from the last run's
// copies is unsaved work whenever it holds any, a document as its file holds
// it holds none, and what a document follows by itself from the machine
// (the output's size) is none either, also in the next run at another size.
#include "app/zvt_keptdocuments.h"
#include "clips/zvt_preloadbank.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_set.h"
#include "control/zvt_iokeyboard.h"
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_outputcorrection.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistfactory.h"

#include "../control/zvt_iofixture.h"
#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

class documentwork_test;

struct t_documentkind {
    const char* name;
    zvt_filesaveable& (*document)(documentwork_test&);
    // Work of the operator's in the document, as a run makes it.
    void (*make_work)(documentwork_test&);
    // Reads a file of the operator's into the document, as Load does.
    bool (*open)(documentwork_test&, const wxString& path);
    const char* extension;
};

void PrintTo(const t_documentkind& kind, std::ostream* out) {
    *out << kind.name;
}

class documentwork_test : public zvt_gltest, public testing::WithParamInterface<t_documentkind> {
public:
    // A run's start, as the program makes the documents: the set and the
    // bank read the last run's copies as they are made, the kept documents
    // are restored once all are there.
    void start_run() {
        services.start();
        keystone2 = std::make_unique<zvt_keystone2>();
        correction = std::make_unique<zvt_outputcorrection>();
        keyboard = std::make_unique<zvt_iokeyboard>();
        kept().restore();
    }
    // A run's end, as the exit keeps what it made for the next start.
    void end_run() {
        kept().keep();
        services.live_editor->get_preload_bank().keep_default();
        services.current_set->keep_last_set();
        keyboard.reset();
        keystone2.reset();
        correction.reset();
        services.stop();
    }
    zvt_keptdocuments kept() const {
        return zvt_keptdocuments(keystone2.get(), correction.get(),
                                 services.live_editor->get_playlist_document());
    }
    zvt_playlist& playlist() {
        return dynamic_cast<zvt_playlist&>(*services.live_editor->get_playlist().get());
    }
    // The output window resized with nothing else touched, and frames
    // rendered at its size: the keystone2 editor carries its coordinates.
    void resize_output(int width, int height) {
        size_output(width, height);
        keystone2->follow_render_size();
        ASSERT_EQ(keystone2->get_element_render_size().width, width);
    }
    // A start with the output at the size, as on another projector: the
    // keystone2 editor's mask is made there.
    void start_run_at(int width, int height) {
        size_output(width, height);
        start_run();
    }
    void size_output(int width, int height) {
        services.store->set_int("/windows/out/", "sizeX", width);
        services.store->set_int("/windows/out/", "sizeY", height);
    }

    zvt_playlistfactory factory;
    zvt_testservices services{"documentwork", zvt_testservices::widget_registry |
                                                  zvt_testservices::media_cache | zvt_testservices::editor |
                                                  zvt_testservices::set};
    std::unique_ptr<zvt_keystone2> keystone2;
    std::unique_ptr<zvt_outputcorrection> correction;
    std::unique_ptr<zvt_iokeyboard> keyboard;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};

protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        services.store->set_int("/performance/", "outputres", 4);
        services.store->set_int("/windows/out/", "sizeX", 256);
        services.store->set_int("/windows/out/", "sizeY", 256);
    }
    void TearDown() override {
        keyboard.reset();
        keystone2.reset();
        correction.reset();
        services.stop();
    }
};

bool open_through_base(zvt_filesaveable& document, const wxString& path) {
    return document.open_file(path);
}

const t_documentkind document_kinds[] = {
    {"set", [](documentwork_test& t) -> zvt_filesaveable& { return *t.services.current_set; },
     [](documentwork_test& t) { t.services.current_set->add_patch(0); },
     [](documentwork_test& t, const wxString& path) { return t.services.current_set->load_file(path); },
     ".zvs"},
    {"trigger bank", [](documentwork_test& t) -> zvt_filesaveable& { return *t.services.live_editor; },
     [](documentwork_test& t) {
         // A place keeps a medium it cannot open, as the bank keeps one on
         // a disk not plugged in.
         const wxString placed = t.services.files + "placed.zvtpreload";
         zvt_testenv::write_file(
             placed.utf8_string(),
             "<zentravis_preload_file version=\"1735\"><clipdescription place=\"3\"><Clip "
             "movie=\"/nowhere/green.png\"/></clipdescription></zentravis_preload_file>");
         ASSERT_TRUE(t.services.live_editor->get_preload_bank().load_file(placed));
     },
     [](documentwork_test& t, const wxString& path) {
         return open_through_base(*t.services.live_editor, path);
     },
     ".zvtpreload"},
    {"playlist", [](documentwork_test& t) -> zvt_filesaveable& { return t.playlist(); },
     [](documentwork_test& t) { t.playlist().get_containers()[0]->append_title(); },
     [](documentwork_test& t, const wxString& path) { return open_through_base(t.playlist(), path); },
     ".zvtplaylist"},
    {"keystone2", [](documentwork_test& t) -> zvt_filesaveable& { return *t.keystone2; },
     [](documentwork_test& t) { t.keystone2->create_element(wxGetTranslation("Softedge")); },
     [](documentwork_test& t, const wxString& path) { return open_through_base(*t.keystone2, path); },
     ".zvtkeystone2"},
    {"output correction", [](documentwork_test& t) -> zvt_filesaveable& { return *t.correction; },
     [](documentwork_test& t) { t.correction->get_current().winpivots.at(0).at(0)->transX = 0.25f; },
     [](documentwork_test& t, const wxString& path) { return open_through_base(*t.correction, path); },
     ".zvtkeystone"},
    {"keyboard mappings", [](documentwork_test& t) -> zvt_filesaveable& { return *t.keyboard; },
     [](documentwork_test& t) {
         t.keyboard->save_mappings(zvt_mapset(zvt_mapline(0, 60, "/zvt/render/opacity")));
     },
     [](documentwork_test& t, const wxString& path) { return open_through_base(*t.keyboard, path); },
     ".keyboardmappings"},
};

// A run that made nothing leaves the next start nothing to ask about.
TEST_P(documentwork_test, WhatTheStartBringsBackIsUnsavedWorkUntilAFileHoldsIt) {
    const t_documentkind& kind = GetParam();
    start_run();
    ASSERT_FALSE(HasFatalFailure());
    end_run();
    start_run();
    EXPECT_FALSE(kind.document(*this).holds_unsaved_work()) << "brought back empty";
    kind.make_work(*this);
    ASSERT_FALSE(HasFatalFailure());
    end_run();

    start_run();
    zvt_filesaveable& document = kind.document(*this);
    EXPECT_TRUE(document.holds_unsaved_work()) << "brought back from the last run";
    EXPECT_TRUE(answers.messages.empty()) << "the start asks nothing";
    resize_output(320, 240);
    EXPECT_TRUE(document.holds_unsaved_work()) << "brought back, then the output resized";

    const wxString mine = services.files + "mine" + kind.extension;
    answers.choose(mine);
    ASSERT_TRUE(document.save_as());
    EXPECT_FALSE(document.holds_unsaved_work()) << "as the file saved holds it";
    end_run();

    start_run();
    ASSERT_TRUE(kind.open(*this, mine));
    EXPECT_FALSE(kind.document(*this).holds_unsaved_work()) << "as the file read holds it";
    resize_output(640, 480);
    EXPECT_FALSE(kind.document(*this).holds_unsaved_work())
        << "as its file holds it, then the output resized";
    EXPECT_TRUE(answers.messages.empty());
}

// The run before saved the document, or loaded it, and changed nothing
// after: the start finds it as the operator's file holds it, and Save
// writes that file without a dialog. A file another program changed since
// leaves what the start brought back unsaved.
TEST_P(documentwork_test, WhatTheStartBringsBackAsTheOperatorsFileHoldsItIsThatFilesSavedWork) {
    const t_documentkind& kind = GetParam();
    const wxString empty = services.files + "empty" + kind.extension;
    const wxString mine = services.files + "mine" + kind.extension;
    const auto expect_owned_by = [this, &kind](const wxString& file, const char* how) {
        zvt_filesaveable& document = kind.document(*this);
        EXPECT_FALSE(document.holds_unsaved_work()) << how;
        EXPECT_FALSE(document.is_untitled()) << how;
        EXPECT_EQ(document.get_current_file().GetFullPath(), file) << how;
    };
    start_run();
    answers.choose(empty);
    ASSERT_TRUE(kind.document(*this).save_as());
    kind.make_work(*this);
    ASSERT_FALSE(HasFatalFailure());
    answers.choose(mine);
    ASSERT_TRUE(kind.document(*this).save_as());
    end_run();

    start_run();
    expect_owned_by(mine, "saved as mine in the run before");
    answers.files.clear();
    EXPECT_TRUE(kind.document(*this).save());
    EXPECT_TRUE(answers.files.empty()) << "Save writes mine without a dialog";
    ASSERT_TRUE(kind.open(*this, empty));
    ASSERT_TRUE(kind.open(*this, mine));
    end_run();

    start_run();
    expect_owned_by(mine, "loaded from mine in the run before");
    end_run();
    ASSERT_TRUE(wxCopyFile(empty, mine)) << "another program changes mine";

    start_run();
    EXPECT_TRUE(kind.document(*this).holds_unsaved_work())
        << "mine no longer holds what the start brought back";
    EXPECT_TRUE(kind.document(*this).is_untitled());
    EXPECT_TRUE(answers.messages.empty()) << "the start asks nothing";
}

// A run resizes its output, as a window manager or a full-screen output
// does, and the next starts back at the first size or at another: what the
// start brings back is unsaved only where the operator made work.
TEST_P(documentwork_test, AnOutputResizedInOneRunIsNoWorkInTheNext) {
    const t_documentkind& kind = GetParam();
    start_run_at(320, 240);
    ASSERT_NO_FATAL_FAILURE(resize_output(900, 300));
    end_run();
    start_run_at(320, 240);
    EXPECT_FALSE(kind.document(*this).holds_unsaved_work()) << "untouched, started back at the first size";
    end_run();
    start_run_at(400, 300);
    EXPECT_FALSE(kind.document(*this).holds_unsaved_work()) << "untouched, started at another size";
    kind.make_work(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(resize_output(900, 300));
    end_run();

    start_run_at(320, 240);
    EXPECT_TRUE(kind.document(*this).holds_unsaved_work()) << "work made before the resize";
    EXPECT_TRUE(answers.messages.empty()) << "the starts ask nothing";
}

// Saved as the operator's file at the first size, then the output resized:
// the next starts, at the first size and at another, find the document as
// that file holds it.
TEST_P(documentwork_test, AFileSavedBeforeTheOutputWasResizedHoldsWhatTheNextStartBringsBack) {
    const t_documentkind& kind = GetParam();
    const wxString mine = services.files + "mine" + kind.extension;
    start_run_at(320, 240);
    kind.make_work(*this);
    ASSERT_FALSE(HasFatalFailure());
    answers.choose(mine);
    ASSERT_TRUE(kind.document(*this).save_as());
    ASSERT_NO_FATAL_FAILURE(resize_output(900, 300));
    end_run();
    for (const auto& [width, height] : {std::pair{320, 240}, {400, 300}}) {
        SCOPED_TRACE("started at " + std::to_string(width) + "x" + std::to_string(height));
        start_run_at(width, height);
        zvt_filesaveable& document = kind.document(*this);
        EXPECT_FALSE(document.holds_unsaved_work());
        EXPECT_FALSE(document.is_untitled());
        EXPECT_EQ(document.get_current_file().GetFullPath(), mine);
        ASSERT_NO_FATAL_FAILURE(resize_output(900, 300));
        end_run();
    }
}

INSTANTIATE_TEST_SUITE_P(kinds, documentwork_test, testing::ValuesIn(document_kinds),
                         [](const testing::TestParamInfo<t_documentkind>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

} // namespace
