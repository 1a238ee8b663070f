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
#include "zvt_testpicture.h"
#include "zvt_testservices.h"

#include "core/zvt_numbertext.h"
#include "core/zvt_xmlfile.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
    // The file as an earlier version of the program writes it: without
    // something the kind's reader makes the same without it.
    std::function<void(TiXmlElement& root)> earlier_form;
    // The copy the exit keeps of the document for the next start; null
    // where the settings keep it.
    wxString (*kept_copy)();
    // A file of the kind the form rows read, for a kind whose work as
    // make_work makes it has nothing to write otherwise; null: make_work.
    const char* form_sample;
};

void PrintTo(const t_documentkind& kind, std::ostream* out) {
    *out << kind.name;
}

void each_element(TiXmlElement& element, const std::function<void(TiXmlElement&)>& change) {
    change(element);
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        each_element(*child, change);
}

// Left out wherever it holds the value its reader takes without it.
std::function<void(TiXmlElement&)> attribute_left_out(const char* name, const char* value) {
    return [name, value](TiXmlElement& root) {
        each_element(root, [name, value](TiXmlElement& element) {
            const char* held = element.Attribute(name);
            if (held && std::string(held) == value)
                element.RemoveAttribute(name);
        });
    };
}

std::function<void(TiXmlElement&)> element_left_out(const char* name) {
    return [name](TiXmlElement& root) {
        each_element(root, [name](TiXmlElement& element) {
            while (TiXmlElement* child = element.FirstChildElement(name))
                element.RemoveChild(child);
        });
    };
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
        services.live_editor->keep_default_bank();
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
    // A picture a bank place opens.
    wxString blue_picture() {
        const wxString path = services.files + "blue.png";
        if (!wxFileExists(path)) {
            EXPECT_TRUE(zvt_testpicture(16, 8, zvt_rgba{0, 0, 255, 255}).save(path.utf8_string()));
        }
        return path;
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
     ".zvs", element_left_out("PreviewPic"), &zvt_set::lastset_path,
     // Patches are kept as read; the first write adds each its picture.
     "<ZentravisSet_V2_0><ZentravisPatch_V2_0><Track opacity=\"0.5\" name=\"one\"/></ZentravisPatch_V2_0>"
     "</ZentravisSet_V2_0>"},
    {"trigger bank", [](documentwork_test& t) -> zvt_filesaveable& { return *t.services.live_editor; },
     [](documentwork_test& t) {
         // Place 3 keeps a medium it cannot open, as the bank keeps one on
         // a disk not plugged in; the next empty place after it opens a
         // picture.
         zvt_preloadbank& bank = t.services.live_editor->get_preload_bank();
         if (!bank.place(2).clip.has_description()) {
             const wxString placed = t.services.files + "placed.zvtpreload";
             zvt_testenv::write_file(
                 placed.utf8_string(),
                 "<zentravis_preload_file version=\"1735\"><clipdescription place=\"3\"><Clip "
                 "movie=\"/nowhere/green.png\"/></clipdescription></zentravis_preload_file>");
             ASSERT_TRUE(bank.load_file(placed));
         }
         std::size_t next = 3;
         while (bank.place(next).clip.has_description())
             ++next;
         ASSERT_TRUE(bank.place(next).clip.open_media_file(t.blue_picture()));
     },
     [](documentwork_test& t, const wxString& path) {
         return open_through_base(*t.services.live_editor, path);
     },
     ".zvtpreload", attribute_left_out("asio_index_channel", "0"), &zvt_preloadbank::default_path, nullptr},
    {"playlist", [](documentwork_test& t) -> zvt_filesaveable& { return t.playlist(); },
     [](documentwork_test& t) { t.playlist().get_containers()[0]->append_title(); },
     [](documentwork_test& t, const wxString& path) { return open_through_base(t.playlist(), path); },
     ".zvtplaylist", attribute_left_out("crossfade_manual", "0"),
     [] { return zvt_keptdocuments::kept_path("playlist.zvtplaylist"); }, nullptr},
    {"keystone2", [](documentwork_test& t) -> zvt_filesaveable& { return *t.keystone2; },
     [](documentwork_test& t) { t.keystone2->create_element(wxGetTranslation("Softedge")); },
     [](documentwork_test& t, const wxString& path) { return open_through_base(*t.keystone2, path); },
     ".zvtkeystone2", attribute_left_out("transZ", "0"),
     [] { return zvt_keptdocuments::kept_path("keystone2.zvtkeystone2"); }, nullptr},
    {"output correction", [](documentwork_test& t) -> zvt_filesaveable& { return *t.correction; },
     [](documentwork_test& t) { t.correction->get_current().winpivots.at(0).at(0)->transX += 0.125f; },
     [](documentwork_test& t, const wxString& path) { return open_through_base(*t.correction, path); },
     ".zvtkeystone", attribute_left_out("transZ", "0"),
     [] { return zvt_keptdocuments::kept_path("keystone.zvtkeystone"); }, nullptr},
    {"keyboard mappings", [](documentwork_test& t) -> zvt_filesaveable& { return *t.keyboard; },
     [](documentwork_test& t) {
         t.keyboard->save_mappings(zvt_mapset(zvt_mapline(0, 60, "/zvt/render/opacity")));
     },
     [](documentwork_test& t, const wxString& path) { return open_through_base(*t.keyboard, path); },
     ".keyboardmappings", attribute_left_out("time", "0"), nullptr, nullptr},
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

// Ways a script, another tool, a hand edit or an earlier version of the
// program writes a file the kind reads as the same document. A form that
// finds nothing to change in a file (no number with a fraction) leaves it.
struct t_fileform {
    const char* name;
    void (*rewrite)(TiXmlElement& root, const t_documentkind& kind);
    bool always_changes;
};

const t_fileform file_forms[] = {
    {"as the program writes it", [](TiXmlElement&, const t_documentkind&) {}, false},
    {"as an earlier version writes it",
     [](TiXmlElement& root, const t_documentkind& kind) { kind.earlier_form(root); }, true},
    {"the attributes in another order",
     [](TiXmlElement& root, const t_documentkind&) {
         each_element(root, [](TiXmlElement& element) {
             std::vector<std::pair<std::string, std::string>> attributes;
             for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
                 attributes.emplace_back(a->NameTStr(), a->ValueStr());
             for (const auto& [name, value] : attributes)
                 element.RemoveAttribute(name);
             for (auto a = attributes.rbegin(); a != attributes.rend(); ++a)
                 element.SetAttribute(a->first, a->second);
         });
     },
     true},
    {"numbers with a trailing zero (0.50 for 0.5)",
     [](TiXmlElement& root, const t_documentkind&) {
         each_element(root, [](TiXmlElement& element) {
             for (TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
                 if (a->ValueStr().find('.') != std::string::npos &&
                     a->ValueStr().find('e') == std::string::npos &&
                     zvt_numbertext::to_double_whole(a->ValueStr()))
                     a->SetValue(a->ValueStr() + "0");
         });
     },
     false},
};

// The file the run saved, written again in the form by another program.
void rewrite_in_form(const wxString& path, const t_fileform& form, const t_documentkind& kind) {
    TiXmlDocument document;
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::load(path, document, error)) << error;
    const std::string before = zvt_xmlfile::print(document);
    form.rewrite(*document.RootElement(), kind);
    const std::string after = zvt_xmlfile::print(document);
    if (form.always_changes) {
        ASSERT_NE(after, before) << "the form changes how the file is written";
    }
    zvt_testenv::write_file(path.utf8_string(), after);
}

// A run of its own saves the operator's file of the kind, which another
// program then writes again in the form.
void save_in_form(documentwork_test& test, const wxString& mine, const t_fileform& form) {
    const t_documentkind& kind = test.GetParam();
    test.start_run();
    if (kind.form_sample) {
        zvt_testenv::write_file(mine.utf8_string(), kind.form_sample);
        ASSERT_TRUE(kind.open(test, mine));
        ASSERT_TRUE(kind.document(test).save());
    } else {
        kind.make_work(test);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        test.answers.choose(mine);
        ASSERT_TRUE(kind.document(test).save_as());
    }
    test.end_run();
    ASSERT_NO_FATAL_FAILURE(rewrite_in_form(mine, form, kind));
}

// A run reads the operator's file, in whatever form the kind reads, and
// changes nothing: the next start brings the document back as that file's,
// and Save writes it without a dialog.
TEST_P(documentwork_test, AFileInAnyFormItsKindReadsHoldsWhatTheNextStartBringsBackAfterARunThatReadIt) {
    const t_documentkind& kind = GetParam();
    int number = 0;
    for (const t_fileform& form : file_forms) {
        SCOPED_TRACE(form.name);
        const wxString mine = services.files + "form" + std::to_string(++number) + kind.extension;
        ASSERT_NO_FATAL_FAILURE(save_in_form(*this, mine, form));

        start_run();
        ASSERT_TRUE(kind.open(*this, mine));
        EXPECT_FALSE(kind.document(*this).holds_unsaved_work()) << "as the file read holds it";
        end_run();

        // And again in the run after a run that only started.
        for (const char* run : {"the next start", "the start after"}) {
            start_run();
            zvt_filesaveable& document = kind.document(*this);
            EXPECT_FALSE(document.holds_unsaved_work()) << run << ": brought back as mine holds it";
            EXPECT_FALSE(document.is_untitled()) << run;
            EXPECT_EQ(document.get_current_file().GetFullPath(), mine) << run;
            end_run();
        }
        start_run();
        answers.files.clear();
        EXPECT_TRUE(kind.document(*this).save());
        EXPECT_TRUE(answers.files.empty()) << "Save writes mine without a dialog";
        EXPECT_TRUE(answers.messages.empty()) << "nothing asked";
        end_run();
    }
}

// What tells the next start that the document is its file's holds only
// for a run that changed nothing after it read the file, and only while
// that file and the copy the exit kept are as they were then: otherwise the
// start compares the file as written, which an earlier version's is not.
TEST_P(documentwork_test, TheStartTakesTheDocumentAsItsFilesOnlyWhileNothingChangedSinceTheRunThatReadIt) {
    const t_documentkind& kind = GetParam();
    const wxString mine = services.files + "earlier" + kind.extension;
    ASSERT_NO_FATAL_FAILURE(save_in_form(*this, mine, file_forms[1]));
    const auto rewritten = [](const wxString& path) {
        return [path] {
            zvt_testenv::write_file(path.utf8_string(), zvt_testenv::read_file(path.utf8_string()));
        };
    };
    struct t_case {
        const char* what;
        std::function<void()> in_the_run;
        std::function<void()> after_the_run;
    };
    std::vector<t_case> cases = {
        {"work made after the read", [this, &kind] { kind.make_work(*this); }, [] {}}};
    if (kind.kept_copy) {
        cases.push_back(
            {"the kept copy written again by another program", [] {}, rewritten(kind.kept_copy())});
        cases.push_back({"mine written again by another program, as it was", [] {}, rewritten(mine)});
    }
    for (const t_case& each : cases) {
        SCOPED_TRACE(each.what);
        start_run();
        ASSERT_TRUE(kind.open(*this, mine));
        each.in_the_run();
        ASSERT_FALSE(HasFatalFailure());
        end_run();
        each.after_the_run();

        start_run();
        EXPECT_TRUE(kind.document(*this).holds_unsaved_work());
        EXPECT_TRUE(kind.document(*this).is_untitled());
        EXPECT_TRUE(answers.messages.empty()) << "the start asks nothing";
        end_run();
    }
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
