#include "zvt_settest.h"

#include "composition/zvt_layermanager.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_undochain.h"
#include "widgets/zvt_widgetregistry.h"
#include "zvt_applicationstub.h"
#include "zvt_oscmessage.h"
#include "zvt_scopedenv.h"
#include "zvt_specialfile.h"

#include "core/zvt_peeranswerer.h"
#include "core/zvt_xmlfile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const two_patches = "<ZentravisSet_V2_0>"
                                "<ZentravisPatch_V2_0><Track/></ZentravisPatch_V2_0>"
                                "<Other/>"
                                "<ZentravisPatch_V2_0/>"
                                "</ZentravisSet_V2_0>";

class set_test : public zvt_settest {
protected:
    void SetUp() override {
        zvt_settest::SetUp();
        if (HasFatalFailure())
            return;
        zvt_testenv::write_file(file("two.zvs"), two_patches);
        frame_time_ms = 1000;
    }
    // Empty patches, appended.
    std::vector<zvt_patch*> add_patches(int count) {
        for (int i = 0; i < count; ++i)
            set->add_patch(0);
        return patches();
    }
    std::vector<zvt_patch*> patches() const {
        std::vector<zvt_patch*> list;
        for (std::size_t i = 0; i < set->get_patch_count(); ++i)
            list.push_back(set->get_patch(i).get());
        return list;
    }
    // One painted frame a few milliseconds after the last.
    void frame(int elapsed_ms = 1) {
        frame_time_ms += elapsed_ms;
        set->draw();
    }
    void release_over(zvt_patch& dragged, zvt_widget& target) {
        global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>(&target));
        t_mouseevent event;
        event.kind = zvt_mousekind::release;
        dragged.handle_event(&event);
        global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>());
    }
    // The patches' "name" attributes in list order, "+" for a patch made.
    std::string names() const {
        std::string list;
        for (const zvt_patch* patch : patches()) {
            const char* name = patch->get_document().Attribute("name");
            list += name ? name : "+";
        }
        return list;
    }
    zvt_patch* patch_named(const std::string& name) const {
        for (zvt_patch* patch : patches()) {
            const char* own = patch->get_document().Attribute("name");
            if ((own ? own : "+") == name)
                return patch;
        }
        return nullptr;
    }
    // The patch's ✕ released, and the frame that deletes it.
    void delete_patch(const std::string& name) {
        t_command remove;
        remove.command_id = zvt_patch::CONTROL_DELETE;
        remove.kind = float(int(zvt_mousekind::release));
        patch_named(name)->on_command(remove);
        frame();
    }
    static int track_count(const zvt_patch& patch) {
        int count = 0;
        for (const TiXmlElement* t = patch.get_document().FirstChildElement("Track"); t;
             t = t->NextSiblingElement("Track"))
            ++count;
        return count;
    }
    static std::vector<std::string> temporary_copies() {
        wxArrayString found;
        wxDir::GetAllFiles(wxFileName::GetTempDir(), &found, "zvtset*", wxDIR_FILES);
        std::vector<std::string> names;
        for (const wxString& name : found)
            names.push_back(name.ToStdString());
        return names;
    }
};

TEST_F(set_test, MovesPutThePatchRightBehindItsTarget) {
    const std::vector<zvt_patch*> p = add_patches(3);
    set->move_patch(set->get_patch(0), set->get_patch(2));
    EXPECT_EQ(patches(), (std::vector<zvt_patch*>{p[1], p[2], p[0]}));
    EXPECT_EQ(p[0]->get_number(), 2);
    release_over(*p[0], *p[1]);
    EXPECT_EQ(patches(), (std::vector<zvt_patch*>{p[1], p[0], p[2]})) << "a drop on a patch moves";
    release_over(*p[0], *p[0]);
    EXPECT_EQ(patches(), (std::vector<zvt_patch*>{p[1], p[0], p[2]})) << "a drop on itself does nothing";
    set->move_patch(set->get_patch(2), set->get_patch(0));
    EXPECT_EQ(patches(), (std::vector<zvt_patch*>{p[1], p[2], p[0]}));
    set->move_patch(zvt_wptr<zvt_patch>(), set->get_patch(0));
    EXPECT_EQ(patches(), (std::vector<zvt_patch*>{p[1], p[2], p[0]}));
    set->undo_step();
    EXPECT_EQ(patches().size(), 3u);
    EXPECT_EQ(set->get_patch(0)->get_number(), 0);
}

TEST_F(set_test, ModifiersChooseHowManyTracksAPatchHolds) {
    EXPECT_EQ(zvt_set::tracks_for_modifiers(true, true), 3);
    EXPECT_EQ(zvt_set::tracks_for_modifiers(true, false), 2);
    EXPECT_EQ(zvt_set::tracks_for_modifiers(false, false), 1);
    EXPECT_EQ(zvt_set::tracks_for_modifiers(false, true), 0);
    set->add_patch_by_modifiers(false, false);
    EXPECT_EQ(track_count(*set->get_patch(0).get()), 1) << "no key held";
}

TEST_F(set_test, TheLayerManagerTakesPatchesByItsButtonsAndByDrags) {
    zvt_layermanager panel;
    t_command command;
    command.kind = float(int(zvt_mousekind::press));
    panel.on_command(command);
    EXPECT_EQ(set->get_patch_count(), 0u) << "buttons act on the release";
    command.kind = float(int(zvt_mousekind::release));
    std::vector<int> tracks;
    for (int id : {0, 1, 2}) {
        command.command_id = float(id);
        panel.on_command(command);
        tracks.push_back(track_count(*set->get_patch(set->get_patch_count() - 1).get()));
    }
    EXPECT_EQ(tracks, (std::vector<int>{1, 2, 3}));

    zvt_widget* const targets[] = {set.get(), set->get_patch(0).get(), &panel, &track(0)};
    for (zvt_widget* target : targets) {
        t_mouseevent event;
        event.kind = zvt_mousekind::press;
        panel.handle_event(&event);
        global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>(target));
        event.kind = zvt_mousekind::release;
        panel.handle_event(&event);
        global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>());
    }
    ASSERT_EQ(set->get_patch_count(), 5u) << "only the set and a patch take one";
    EXPECT_EQ(track_count(*set->get_patch(4).get()), 1);
}

TEST_F(set_test, TwoDeletionsInOneFrameAreOneUndoStep) {
    const std::vector<zvt_patch*> p = add_patches(3);
    t_command remove;
    remove.command_id = zvt_patch::CONTROL_DELETE;
    remove.kind = float(int(zvt_mousekind::release));
    p[0]->on_command(remove);
    p[2]->on_command(remove);
    frame();
    ASSERT_EQ(set->get_patch_count(), 1u);
    EXPECT_EQ(set->get_patch(0).get(), p[1]);
    EXPECT_EQ(p[1]->get_number(), 0);
    set->undo_step();
    EXPECT_EQ(set->get_patch_count(), 3u) << "one undo brings both back";
    set->undo_step();
    EXPECT_EQ(set->get_patch_count(), 2u) << "the next takes back the third patch made";
}

// Ctrl+Z and Shift+Ctrl+Z step the program's undo chain: each undoes or
// redoes exactly one change of the set, whichever comes first in a run.
TEST_F(set_test, UndoAndRedoStepThroughEachChangeOfTheSetOneAtATime) {
    zvt_testenv::write_file(file("four.zvs"), "<ZentravisSet_V2_0>"
                                              "<ZentravisPatch_V2_0 name='a'/><ZentravisPatch_V2_0 name='b'/>"
                                              "<ZentravisPatch_V2_0 name='c'/><ZentravisPatch_V2_0 name='d'/>"
                                              "</ZentravisSet_V2_0>");
    ASSERT_TRUE(set->load_file(file("four.zvs")));
    ASSERT_EQ(names(), "abcd");
    delete_patch("b");
    delete_patch("d");
    release_over(*patch_named("a"), *patch_named("c"));
    set->add_patch(0);
    ASSERT_EQ(names(), "ca+");
    const std::vector<std::string> back = {"ca", "ac", "acd", "abcd"};
    for (const std::string& expected : back) {
        undochain_undo();
        EXPECT_EQ(names(), expected) << "undo";
    }
    undochain_undo();
    EXPECT_EQ(names(), "abcd") << "nothing older than the load";
    for (auto expected = back.rbegin() + 1; expected != back.rend(); ++expected) {
        undochain_redo();
        EXPECT_EQ(names(), *expected) << "redo";
    }
    undochain_redo();
    EXPECT_EQ(names(), "ca+") << "back where the operator was";
    undochain_redo();
    EXPECT_EQ(names(), "ca+");

    // A set that starts empty: the patches made, then a deletion.
    make_set();
    set->add_patch(0);
    set->add_patch(0);
    delete_patch("+");
    ASSERT_EQ(names(), "+");
    for (const std::string expected : {"++", "+", ""}) {
        undochain_undo();
        EXPECT_EQ(names(), expected) << "undo";
    }
    for (const std::string expected : {"+", "++", "+"}) {
        undochain_redo();
        EXPECT_EQ(names(), expected) << "redo";
    }
    answers.message_answers.push_back(wxYES);
    set->new_set();
    ASSERT_EQ(names(), "");
    undochain_undo();
    EXPECT_EQ(names(), "+") << "New Set is a change of its own";
}

TEST_F(set_test, ALoadIsOneUndoStepAndACancelledLoadIsNone) {
    zvt_testenv::write_file(file("three.zvs"),
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0 name='a'/>"
                            "<ZentravisPatch_V2_0 name='b'/><ZentravisPatch_V2_0 name='c'/>"
                            "</ZentravisSet_V2_0>");
    zvt_testenv::write_file(file("empty.zvs"), "<ZentravisSet_V2_0/>");
    ASSERT_TRUE(set->load_file(file("three.zvs")));
    delete_patch("b");
    ASSERT_EQ(names(), "ac");
    answers.message_answers = {wxYES, wxYES};
    answers.cancel_file();
    EXPECT_FALSE(set->open_file_or_restore());
    ASSERT_EQ(names(), "ac");
    answers.choose(file("empty.zvs"));
    EXPECT_TRUE(set->open_file_or_restore());
    ASSERT_EQ(names(), "");
    for (const std::string expected : {"ac", "abc"}) {
        undochain_undo();
        EXPECT_EQ(names(), expected) << "undo";
    }
}

// Mended: a set file dropped on the program (or named by a show file) that
// held no patch emptied the set without an undo step, so the undo of the
// next patch brought back the patches the drop had removed.
TEST_F(set_test, AFileWithoutPatchesThatReplacesTheSetIsOneUndoStep) {
    zvt_testenv::write_file(file("three.zvs"),
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0 name='a'/>"
                            "<ZentravisPatch_V2_0 name='b'/><ZentravisPatch_V2_0 name='c'/>"
                            "</ZentravisSet_V2_0>");
    zvt_testenv::write_file(file("empty.zvs"), "<ZentravisSet_V2_0/>");
    ASSERT_TRUE(set->load_file(file("three.zvs")));
    delete_patch("b");
    ASSERT_TRUE(set->load_file(file("empty.zvs")));
    ASSERT_EQ(names(), "");
    set->add_patch(0);
    ASSERT_EQ(names(), "+");
    for (const std::string expected : {"", "ac", "abc"}) {
        undochain_undo();
        EXPECT_EQ(names(), expected) << "undo";
    }
}

// Mended: Import Set made the file imported from the set's own, so the next
// Save wrote the merged set over it; and New Set kept the last file, so the
// next Save wrote the empty set over that. The set imported into keeps its
// own file, or asks for one when it has none; a new set asks.
TEST_F(set_test, SaveWritesOnlyTheSetsOwnFileAfterAnImportOrANewSet) {
    zvt_testenv::write_file(file("one.zvs"),
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0 name='x'/></ZentravisSet_V2_0>");
    const std::string imported = zvt_testenv::read_file(file("one.zvs"));
    const auto patches_in = [](const std::string& path) {
        TiXmlDocument document;
        wxString error;
        int count = 0;
        if (zvt_xmlfile::load(path, document, error))
            for (const TiXmlElement* p = document.RootElement()->FirstChildElement("ZentravisPatch_V2_0"); p;
                 p = p->NextSiblingElement("ZentravisPatch_V2_0"))
                ++count;
        return count;
    };
    add_patches(2);
    answers.choose(file("a.zvs"));
    ASSERT_TRUE(set->save());
    answers.choose(file("one.zvs"));
    ASSERT_TRUE(set->open_file());
    ASSERT_EQ(set->get_patch_count(), 3u);
    ASSERT_TRUE(set->save());
    EXPECT_EQ(answers.files.size(), 2u) << "the set's own file is written without a question";
    EXPECT_EQ(patches_in(file("a.zvs")), 3);
    EXPECT_EQ(zvt_testenv::read_file(file("one.zvs")), imported) << "the file imported from is only read";

    set->new_set();
    EXPECT_TRUE(answers.messages.empty()) << "a saved set goes without a question";
    answers.cancel_file();
    EXPECT_FALSE(set->save());
    ASSERT_EQ(answers.files.size(), 3u) << "a new set asks for a name";
    EXPECT_EQ(answers.files[2].default_file, "");
    EXPECT_EQ(wxFileName::DirName(answers.files[2].default_dir), wxFileName::DirName(folder));
    EXPECT_EQ(patches_in(file("a.zvs")), 3);

    // An untitled set imported into asks for its name.
    answers.choose(file("one.zvs"));
    ASSERT_TRUE(set->open_file());
    answers.cancel_file();
    EXPECT_FALSE(set->save());
    EXPECT_EQ(answers.files.size(), 5u);
    EXPECT_EQ(zvt_testenv::read_file(file("one.zvs")), imported);
}

TEST_F(set_test, RemoteNumbersLoadAtTheNextDrawAndARepeatIsIgnoredOnce) {
    const std::vector<zvt_patch*> p = add_patches(3);
    const zvt_oscmessage three("/zvt/set", [](osc::OutboundPacketStream& s) { s << 3.0f; });
    std::vector<zvt_patch*> loaded;
    for (int i = 0; i < 3; ++i) {
        set->set_current_patch(zvt_wptr<zvt_patch>());
        EXPECT_TRUE(set->receive_osc(three.received(), ""));
        frame();
        loaded.push_back(set->get_current_patch().get());
    }
    EXPECT_EQ(loaded, (std::vector<zvt_patch*>{p[2], nullptr, p[2]}));

    const zvt_oscmessage with_id("/zvt/set", [](osc::OutboundPacketStream& s) { s << 77 << 2; });
    EXPECT_TRUE(set->receive_osc(with_id.received(), "77"));
    frame();
    EXPECT_EQ(set->get_current_patch().get(), p[1]) << "past the message id, 2 is patch 1";
    const zvt_oscmessage text("/zvt/set", [](osc::OutboundPacketStream& s) { s << "two"; });
    EXPECT_FALSE(set->receive_osc(text.received(), ""));
}

TEST_F(set_test, NormalisedValuesWaitForTheDelay) {
    const std::vector<zvt_patch*> p = add_patches(64);
    set->set_value(0.5f);
    frame(200);
    EXPECT_EQ(set->get_current_patch().get(), nullptr);
    frame(51);
    EXPECT_EQ(set->get_current_patch().get(), p[63]);
    EXPECT_FLOAT_EQ(set->scrollbar.get_value(), 63.0f / 64.0f);

    // OSC 1 and nothing at all both ask for patch 0, with the delay.
    const zvt_oscmessage one("/zvt/set", [](osc::OutboundPacketStream& s) { s << 1; });
    EXPECT_TRUE(set->receive_osc(one.received(), ""));
    frame(251);
    EXPECT_EQ(set->get_current_patch().get(), p[0]);
    store->set_int("/io/dmx/", "patchloadingdelay", 40);
    const zvt_oscmessage bare("/zvt/set", [](osc::OutboundPacketStream&) {});
    set->set_current_patch(zvt_wptr<zvt_patch>());
    EXPECT_TRUE(set->receive_osc(bare.received(), ""));
    frame(41);
    EXPECT_EQ(set->get_current_patch().get(), nullptr) << "patch 0 again: ignored once";
}

TEST_F(set_test, NaNInfiniteAndBeyondIntValuesChangeNothing) {
    const std::vector<zvt_patch*> p = add_patches(40);
    set->set_value(0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float bad : {nan, inf, -inf, 3e9f, -3e9f, 2147483648.0f, 1e30f})
        set->set_value(bad);
    for (const float bad : {nan, inf, 1e30f}) {
        const zvt_oscmessage message("/zvt/set", [bad](osc::OutboundPacketStream& s) { s << bad; });
        set->receive_osc(message.received(), "");
    }
    EXPECT_FLOAT_EQ(set->get_value(), 0.25f);
    frame(1000);
    EXPECT_EQ(set->get_current_patch().get(), p[31]) << "the request of 0.25 stands";
}

TEST_F(set_test, ImportAppendsLoadReplacesAndAFileThatDoesNotLoadChangesNothing) {
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    EXPECT_EQ(set->get_patch_count(), 2u) << "only patch elements are read";
    answers.choose(file("two.zvs"));
    ASSERT_TRUE(set->open_file());
    ASSERT_EQ(set->get_patch_count(), 4u);
    EXPECT_EQ(set->get_patch(3)->get_number(), 3);

    zvt_testenv::write_file(file("broken.zvs"), "<ZentravisSet_V2_0><ZentravisPatch_V2_0>");
    zvt_testenv::write_file(file("old.zvs"), "<ZentravisSet_V1_0><ZentravisPatch_V2_0/></ZentravisSet_V1_0>");
    EXPECT_FALSE(set->load_file(file("broken.zvs")));
    EXPECT_FALSE(set->load_file(file("old.zvs")));
    EXPECT_EQ(set->get_patch_count(), 4u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.lines()[0].StartsWith("Cannot load set " + file("broken.zvs") + ": ")) << log.lines()[0];
    EXPECT_EQ(log.lines()[1], "Cannot load set " + file("old.zvs") +
                                  ": the root is not \"ZentravisSet_V2_0\", maybe a set of another version");
    EXPECT_EQ(wxFileName(set->get_current_file()).GetFullName(), "two.zvs");

    zvt_testenv::write_file(file("none.zvs"), "<ZentravisSet_V2_0><Other/></ZentravisSet_V2_0>");
    answers.choose(file("none.zvs"));
    EXPECT_TRUE(set->open_file());
    EXPECT_EQ(set->get_patch_count(), 4u);
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    EXPECT_EQ(set->get_patch_count(), 2u);
    set->clear_patches();
    EXPECT_EQ(set->get_patch_count(), 0u);
}

TEST_F(set_test, ACancelledLoadBringsThePatchesBackAndLeavesNoCopy) {
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    const std::vector<std::string> copies_before = temporary_copies();
    // Loaded patches count as changed: each load asks first.
    answers.message_answers = {wxYES, wxYES};
    answers.cancel_file();
    EXPECT_FALSE(set->open_file_or_restore());
    EXPECT_EQ(set->get_patch_count(), 2u);
    EXPECT_EQ(wxFileName(set->get_current_file()).GetFullName(), "two.zvs");
    EXPECT_EQ(temporary_copies(), copies_before);

    answers.choose(file("two.zvs"));
    EXPECT_TRUE(set->open_file_or_restore());
    EXPECT_EQ(set->get_patch_count(), 2u) << "replaced, not appended";
    EXPECT_EQ(temporary_copies(), copies_before);
    EXPECT_EQ(error_count(), 0);
}

struct giving_up_case {
    const char* label;
    // The answer to "Discard the unsaved changes of the set?"; none for a
    // question nobody answered (its window closed).
    std::optional<int> answer;
    bool discarded;
};

// New Set and Load Set ask before unsaved patches go, and keep them unless
// the operator says Yes.
TEST_F(set_test, NewSetAndLoadSetAskBeforeUnsavedPatchesGo) {
    for (const giving_up_case& c :
         {giving_up_case{"No", wxNO, false}, giving_up_case{"closed", std::nullopt, false},
          giving_up_case{"Yes", wxYES, true}}) {
        SCOPED_TRACE(c.label);
        set->clear_patches();
        add_patches(2);
        answers.messages.clear();
        answers.files.clear();
        if (c.answer)
            answers.message_answers.push_back(*c.answer);
        set->new_set();
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message, "Discard the unsaved changes of the set?");
        EXPECT_EQ(answers.messages[0].caption, "Confirm");
        EXPECT_EQ(zvt_peeranswerer::default_answer(answers.messages[0].style), wxNO)
            << "keeping is the default";
        EXPECT_EQ(set->get_patch_count(), c.discarded ? 0u : 2u);

        set->clear_patches();
        add_patches(3);
        if (c.answer)
            answers.message_answers.push_back(*c.answer);
        answers.choose(file("two.zvs"));
        EXPECT_EQ(set->open_file_or_restore(), c.discarded);
        EXPECT_EQ(answers.messages.size(), 2u);
        EXPECT_EQ(answers.files.size(), c.discarded ? 1u : 0u) << "no file is asked for when kept";
        EXPECT_EQ(set->get_patch_count(), c.discarded ? 2u : 3u) << "the file's two, or the three made";
        answers.file_answers.clear();
    }
    EXPECT_EQ(error_count(), 0);
}

// Mended: a failed Import Set marked the set saved, so the next New Set
// dropped the operator's patches without asking. A file that does not load,
// whatever it is, and one that adds no patch leave the patches and their
// mark as they were; a failed Load Set brings back the mark the patches had.
TEST_F(set_test, AFailedOrEmptyImportOrLoadKeepsThePatchesAndTheirMark) {
    zvt_testenv::write_file(file("garbage.zvs"), "garbage");
    zvt_testenv::write_file(file("empty.zvs"), "<ZentravisSet_V2_0/>");
    const zvt_specialfile pipe(zvt_specialfile::kind::pipe, file("pipe.zvs"));
    ASSERT_TRUE(pipe.made()) << pipe.why();
    for (const std::string name : {"garbage.zvs", "pipe.zvs", "missing.zvs", "empty.zvs"}) {
        SCOPED_TRACE(name);
        set->clear_patches();
        add_patches(2);
        answers.messages.clear();
        answers.choose(file(name));
        EXPECT_TRUE(pipe.returns_promptly_here([&] { EXPECT_EQ(set->open_file(), name == "empty.zvs"); }));
        EXPECT_EQ(set->get_patch_count(), 2u);
        ASSERT_EQ(answers.messages.size(), name == "empty.zvs" ? 0u : 1u) << "a failed open is told";
        if (!answers.messages.empty()) {
            EXPECT_EQ(answers.messages[0].caption, "Error");
        }
        answers.messages.clear();
        answers.message_answers.push_back(wxNO);
        set->new_set();
        EXPECT_EQ(answers.messages.size(), 1u) << "New Set asks";
        EXPECT_EQ(set->get_patch_count(), 2u);
    }
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "unsaved");
        set->clear_patches();
        add_patches(2);
        if (saved) {
            answers.choose(file("saved.zvs"));
            ASSERT_TRUE(set->save_as());
        }
        answers.messages.clear();
        answers.message_answers.clear();
        answers.choose(file("garbage.zvs"));
        answers.message_answers.push_back(wxYES);
        EXPECT_FALSE(set->open_file_or_restore());
        EXPECT_EQ(set->get_patch_count(), 2u);
        answers.message_answers.push_back(wxNO);
        set->new_set();
        EXPECT_EQ(answers.messages.size(), saved ? 1u : 3u)
            << "the load asks and New Set asks only when unsaved; the failure is told either way";
        EXPECT_EQ(set->get_patch_count(), saved ? 0u : 2u);
    }
}

struct title_case {
    const char* label;
    std::function<void()> request;
    // The title after the request, past the program's name.
    wxString shown;
};

// Mended: after Load Set the title named the file the set had before,
// marked unsaved, though the next save wrote the file loaded; a show file's
// set that was not there, chosen anew in the dialog, was named as the show
// file wrote it; a failed or cancelled Load Set marked the last run's set
// unsaved. The title names the file the next save writes, marked as the
// patches are against it.
TEST_F(set_test, TheTitleNamesTheFileTheSetNowBelongsTo) {
    zvt_applicationstub application;
    zvt_testenv::write_file(file("garbage.zvs"), "garbage");
    zvt_testenv::write_file(file("kept.zvs.1"), two_patches);
    const wxString own = file("own.zvs");
    const wxString two = file("two.zvs");
    const std::vector<title_case> cases = {
        {"Load Set",
         [&] {
             answers.choose(two);
             set->open_file_or_restore();
         },
         two + " "},
        {"a dropped set file", [&] { set->load_file(two); }, two + " "},
        {"a show file's set that is not there",
         [&] {
             answers.choose(two);
             set->load_file(file("gone.zvs"));
         },
         two + " "},
        {"a kept copy loaded: the next save asks",
         [&] {
             answers.choose(file("kept.zvs.1"));
             set->open_file_or_restore();
         },
         "*"},
        {"Import Set",
         [&] {
             answers.choose(two);
             set->open_file();
         },
         own + "*"},
        {"a failed Load Set",
         [&] {
             answers.choose(file("garbage.zvs"));
             set->open_file_or_restore();
         },
         own + " "},
        {"a cancelled Load Set",
         [&] {
             answers.cancel_file();
             set->open_file_or_restore();
         },
         own + " "},
        {"a failed drop", [&] { set->load_file(file("garbage.zvs")); }, own + " "},
        {"New Set", [&] { set->new_set(); }, " "},
    };
    for (const title_case& c : cases) {
        SCOPED_TRACE(c.label);
        make_set();
        add_patches(2);
        // Saved anew, with no question about the file of the case before.
        wxRemoveFile(own);
        answers.choose(own);
        ASSERT_TRUE(set->save());
        ASSERT_EQ(application.title.utf8_string(), (own + " ").utf8_string());
        c.request();
        EXPECT_EQ(application.title.utf8_string(), c.shown.utf8_string());
        answers.file_answers.clear();
    }

    ASSERT_TRUE(wxFileName::Mkdir(resources.path() + "config", 0755, wxPATH_MKDIR_FULL));
    zvt_testenv::write_file(zvt_set::lastset_path().ToStdString(), two_patches);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "the last set, a cancelled Load Set" : "the last set, a failed Load Set");
        application.title.clear();
        make_set();
        ASSERT_EQ(set->get_patch_count(), 2u);
        // Mended: the last run's patches are in no file the operator saved,
        // yet the start showed no mark.
        EXPECT_EQ(application.title.utf8_string(), "*") << "unsaved from the start, as a kept copy loaded";
        // Cleared, so that any title a held Load Set writes shows.
        application.title.clear();
        answers.message_answers.push_back(wxYES);
        if (cancelled)
            answers.cancel_file();
        else
            answers.choose(file("garbage.zvs"));
        EXPECT_FALSE(set->open_file_or_restore());
        EXPECT_EQ(application.title.utf8_string(), "")
            << "the title is held: a cancelled or failed Load Set writes none";
        answers.messages.clear();
        answers.message_answers.push_back(wxNO);
        set->new_set();
        EXPECT_EQ(answers.messages.size(), 1u) << "still unsaved: New Set asks";
    }
}

// Saved patches, and an empty set, have nothing to lose: no question.
TEST_F(set_test, NewSetAsksNothingWhenNoChangeIsUnsaved) {
    add_patches(2);
    answers.choose(file("saved.zvs"));
    ASSERT_TRUE(set->save_as());
    set->new_set();
    EXPECT_EQ(set->get_patch_count(), 0u);
    set->new_set();
    EXPECT_TRUE(answers.messages.empty());
}

// A request that reaches the set from a peer takes the question's default.
TEST_F(set_test, APeersRequestKeepsUnsavedPatches) {
    add_patches(2);
    zvt_peeranswerer peer;
    zvt_questions::scoped_answerer as_peer(peer);
    set->new_set();
    EXPECT_FALSE(set->open_file_or_restore());
    EXPECT_EQ(set->get_patch_count(), 2u);
}

TEST_F(set_test, AFailedWriteIsReportedAndShownWithPathAndReason) {
    set->add_patch(0);
    answers.choose(file("missing/folder.zvs"));
    EXPECT_FALSE(set->save_as());
    const wxString expected = "Cannot save set " + file("missing/folder.zvs") + ": No such file or directory";
    EXPECT_EQ(log.lines(), std::vector<wxString>{expected});
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, expected);
    EXPECT_EQ(error_count(), 1);
}

// What "Load Set" keeps of the patches until the new ones are in is the
// operator's alone.
TEST_F(set_test, TheCopyKeptDuringALoadIsPrivateAndNamedAfterTheProcess) {
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    const std::vector<std::string> copies_before = temporary_copies();
    std::vector<std::string> seen;
    std::vector<mode_t> modes;
    // The copy exists while the dialog is open.
    struct watching : zvt_scriptedanswerer {
        std::function<void()> on_file;
        zvt_questions::file_answer choose_file(const zvt_questions::file_request& request) override {
            on_file();
            return zvt_scriptedanswerer::choose_file(request);
        }
    } watcher;
    watcher.choose(file("two.zvs"));
    watcher.message_answers.push_back(wxYES);
    watcher.on_file = [&] {
        for (const std::string& copy : temporary_copies())
            if (std::find(copies_before.begin(), copies_before.end(), copy) == copies_before.end()) {
                struct stat info {};
                stat(copy.c_str(), &info);
                seen.push_back(copy);
                modes.push_back(info.st_size > 0 ? info.st_mode & 0777 : 0);
            }
    };
    zvt_questions::scoped_answerer scope(watcher);
    EXPECT_TRUE(set->open_file_or_restore());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(wxFileName(seen[0]).GetFullName().BeforeLast('-'),
              wxString::Format("zvtset-%d", int(getpid())));
    EXPECT_EQ(modes[0], 0600u) << "written, and for the owner only";
    struct stat info {};
    EXPECT_EQ(stat(seen[0].c_str(), &info), -1) << "gone after the load";
}

TEST_F(set_test, TheScrollBarShowsFromTheSixteenthPatch) {
    set->set_bbox(15.0f, 0.0f, 17.0f, 16.0f);
    add_patches(15);
    frame();
    EXPECT_NE(set->scrollbar.get_bbox().x1, 16.75f) << "not drawn";
    add_patches(1);
    frame();
    EXPECT_FLOAT_EQ(set->scrollbar.get_bbox().x1, 16.75f);
    EXPECT_FLOAT_EQ(set->scrollbar.get_bbox().y2, 15.0f);
}

// The exit keeps the last set before it tears anything down; a set that goes
// writes nothing itself.
TEST_F(set_test, TheLastSetIsReadAtStartAndKeptAtTheExit) {
    const std::string lastset = zvt_set::lastset_path().ToStdString();
    EXPECT_EQ(lastset, resources.path() + "config/.lastset.zvs");
    ASSERT_TRUE(wxFileName::Mkdir(resources.path() + "config", 0755, wxPATH_MKDIR_FULL));
    const auto restart_with = [&](const std::string& content) {
        global_set = nullptr;
        set.reset();
        zvt_testenv::write_file(lastset, content);
        make_set();
    };
    restart_with(two_patches);
    EXPECT_EQ(set->get_patch_count(), 2u);
    set->add_patch(0);
    set->keep_last_set();
    set->add_patch(0);
    make_set();
    EXPECT_EQ(set->get_patch_count(), 3u) << "as kept, not as the set went";
    EXPECT_EQ(zvt_testenv::read_file(lastset + zvt_xmlfile::backup_suffix), two_patches)
        << "the last set it replaced is kept";

    restart_with("<ZentravisSet_V2_0><broken");
    EXPECT_EQ(set->get_patch_count(), 0u);
    restart_with("<Other/>");
    EXPECT_EQ(set->get_patch_count(), 0u);

    store->set_int("/windows/defaultset/", "type", 2);
    restart_with(two_patches);
    EXPECT_EQ(set->get_patch_count(), 0u) << "an empty defaultsetpath";
    store->set_string("/windows/defaultset/", "defaultsetpath", file("two.zvs"));
    restart_with("");
    EXPECT_EQ(set->get_patch_count(), 2u);
    set->keep_last_set();
    EXPECT_EQ(zvt_testenv::read_file(lastset), "") << "only type 1 writes the last set";
    EXPECT_EQ(error_count(), 0);
    EXPECT_TRUE(log.lines().empty());
}

// Mended: the patches of the last run's set counted as saved, so New Set
// let them go without a word. The last set is the program's copy, in no
// file the operator saved.
TEST_F(set_test, ThePatchesOfTheLastSetAreAskedAboutBeforeTheyGo) {
    ASSERT_TRUE(wxFileName::Mkdir(resources.path() + "config", 0755, wxPATH_MKDIR_FULL));
    global_set = nullptr;
    set.reset();
    zvt_testenv::write_file(zvt_set::lastset_path().ToStdString(), two_patches);
    make_set();
    ASSERT_EQ(set->get_patch_count(), 2u);
    answers.message_answers.push_back(wxNO);
    set->new_set();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "Discard the unsaved changes of the set?");
    EXPECT_EQ(set->get_patch_count(), 2u);
}

// Each run loads a set file of one patch (a clip played on a layer) and
// keeps it as the exit does: a set with the same patch taken at another
// play position and in another run (other widget ids) leaves the copy of
// the last set before the last real change; a patch with another speed
// replaces it.
TEST_F(set_test, OnlyTheOperatorsChangeReplacesTheKeptLastSet) {
    const std::string lastset = zvt_set::lastset_path().ToStdString();
    const std::string kept = lastset + zvt_xmlfile::backup_suffix;
    const auto set_of = [](int first_id, const std::string& frame, const std::string& position,
                           const std::string& speed) {
        const auto id = [first_id](int n) { return "\"" + std::to_string(first_id + n) + "\""; };
        return "<ZentravisSet_V2_0><ZentravisPatch_V2_0><Track><Clip movie=\"clip.mp4\" currentFrame=\"" +
               frame + "\"><slider_pos><Slider value=\"" + position + "\"><InnerWidget id=" + id(1) +
               "/></Slider></slider_pos><slider_speed><Slider value=\"" + speed +
               "\"><InnerWidget id=" + id(2) + "/></Slider></slider_speed><InnerWidget id=" + id(0) +
               "/></Clip><Layer clipid=" + id(0) + "><InnerWidget id=" + id(3) +
               "/></Layer></Track></ZentravisPatch_V2_0></ZentravisSet_V2_0>";
    };
    const auto next_run_after_loading = [&](const std::string& name, const std::string& content) {
        zvt_testenv::write_file(file(name), content);
        ASSERT_TRUE(set->load_file(file(name)));
        set->keep_last_set();
        make_set();
    };
    ASSERT_TRUE(wxFileName::Mkdir(resources.path() + "config", 0755, wxPATH_MKDIR_FULL));
    const std::string before_change = set_of(100, "0", "0", "0.6");
    global_set = nullptr;
    set.reset();
    zvt_testenv::write_file(lastset, before_change);
    make_set();
    next_run_after_loading("changed.zvs", set_of(200, "0", "0", "0.8"));
    ASSERT_EQ(zvt_testenv::read_file(kept), before_change);

    next_run_after_loading("played.zvs", set_of(300, "41", "0.5", "0.8"));
    EXPECT_NE(zvt_testenv::read_file(lastset).find("currentFrame=\"41\""), std::string::npos);
    EXPECT_EQ(zvt_testenv::read_file(kept), before_change);

    const std::string played = zvt_testenv::read_file(lastset);
    next_run_after_loading("faster.zvs", set_of(400, "41", "0.5", "0.9"));
    EXPECT_EQ(zvt_testenv::read_file(kept), played);
}

// A run started from another set file does not read the last set; the
// operator may switch to the last set during the run, and the exit then
// keeps it: one another copy of the program wrote meanwhile is asked
// about, and No keeps it with this run's beside it.
TEST_F(set_test, ALastSetWrittenElsewhereDuringARunStartedFromAnotherSetIsAskedAbout) {
    // A folder whose last set no set of this test program has read.
    const std::string folder = zvt_testenv::make_temp_dir("set_started_elsewhere") + "/";
    zvt_scopedenv pointed("ZENTRAVIS_RESOURCES", folder);
    const std::string lastset = zvt_set::lastset_path().ToStdString();
    ASSERT_EQ(lastset, folder + "config/.lastset.zvs");
    store->set_int("/windows/defaultset/", "type", 2);
    store->set_string("/windows/defaultset/", "defaultsetpath", file("two.zvs"));
    make_set();
    ASSERT_EQ(set->get_patch_count(), 2u);
    ASSERT_TRUE(wxFileName::Mkdir(folder + "config", 0755, wxPATH_MKDIR_FULL));
    zvt_testenv::write_file(lastset, "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    store->set_int("/windows/defaultset/", "type", 1);
    answers.message_answers.push_back(wxNO);
    set->keep_last_set();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "File changed by another program");
    EXPECT_EQ(zvt_testenv::read_file(lastset),
              "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    wxArrayString aside;
    wxDir::GetAllFiles(folder + "config", &aside, ".lastset.conflict-*.zvs", wxDIR_FILES | wxDIR_HIDDEN);
    ASSERT_EQ(aside.size(), 1u) << "this run's set is kept beside it";
    EXPECT_NE(zvt_testenv::read_file(aside[0].ToStdString()).find("ZentravisPatch_V2_0"), std::string::npos);
}

} // namespace
