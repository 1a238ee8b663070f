// Load Output Correction over the operator's work, for both correction
// documents the editor reaches (keystone2 while it is in use, else the
// output correction): asked about only when a pivot moved since the
// document was last read or written, with keeping it the default; never by
// a playlist step switching the correction, which replaces the document,
// nor by a resize of the output, which the keystone2 editor's coordinates
// (and its mask's size) follow by themselves: neither within a run nor in
// the next one, which reads the copy the exit kept at another output size.
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_outputcorrection.h"

#include "app/zvt_frame.h"
#include "core/zvt_peeranswerer.h"
#include "core/zvt_questions.h"
#include "platform/zvt_bundle.h"

#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct t_correctionkind {
    const char* name;
    bool keystone2;
    const char* extension;
    const char* work_name;
    // As the exit keeps it for the next start.
    const char* kept_name;
};

void PrintTo(const t_correctionkind& kind, std::ostream* out) {
    *out << kind.name;
}

const t_correctionkind correction_kinds[] = {
    {"keystone2", true, ".zvtkeystone2", "keystone2 correction", ".lastkeystone2.zvtkeystone2"},
    {"outputcorrection", false, ".zvtkeystone", "output correction", ".lastkeystone.zvtkeystone"},
};

class correctionwork_test : public zvt_gltest, public testing::WithParamInterface<t_correctionkind> {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        services.store->set_int("/windows/keystone2/", "use_keystone2", GetParam().keystone2 ? 1 : 0);
        services.store->set_int("/performance/", "outputres", 4);
        size_output(256, 256);
        services.start();
        frame = new zvtFrame(nullptr, "correction work test", wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
        for (const auto& [name, x] : {std::pair{"a", 0.25f}, {"b", 0.75f}, {"c", 0.5f}}) {
            remake();
            pivot().transX = x;
            save_as(path(name));
        }
        wxFileName::Mkdir(zvt_bundle::user_dir() + "config", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void TearDown() override {
        if (frame)
            frame->Destroy();
        keystone2.reset();
        correction.reset();
        services.stop();
    }

    // A new document, which the editor finds as the one in use.
    void remake() {
        keystone2.reset();
        correction.reset();
        if (GetParam().keystone2)
            keystone2 = std::make_unique<zvt_keystone2>();
        else
            correction = std::make_unique<zvt_outputcorrection>();
    }
    zvt_filesaveable& document() {
        return keystone2 ? keystone2->get_document() : correction->get_document();
    }
    zvt_pivot& pivot() {
        return keystone2 ? static_cast<zvt_pivot&>(keystone2->get_elements().at(0)->get_pivot(0))
                         : *correction->get_current().winpivots.at(0).at(0);
    }
    // As the arrow keys move the picked pivots.
    void move_pivot() {
        const float before = pivot().transX;
        zvt_pivot::set_drag_selection({&pivot()});
        zvt_pivot::remember_selection_start();
        zvt_pivot::move_selection(0.0625f, 0.0f);
        zvt_pivot::set_drag_selection({});
        EXPECT_NE(pivot().transX, before);
    }
    // Frames go by: what moves by itself has moved. The keystone2 editor's
    // tick evaluates its animation controller; the correction's page draw
    // refills its stores from the pivots.
    void show() {
        for (int frame_count = 0; frame_count < 3; ++frame_count) {
            if (keystone2)
                keystone2->tick();
            else
                correction->draw();
        }
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // No output window here: the render size is the output's stored size.
    void size_output(int width, int height) {
        services.store->set_int("/windows/out/", "sizeX", width);
        services.store->set_int("/windows/out/", "sizeY", height);
    }
    // The output window resized, as a window manager or a full-screen output
    // does, and frames rendered at its size: the keystone2 editor carries
    // its coordinates to it.
    void resize_output(int width = 320, int height = 240) {
        size_output(width, height);
        if (keystone2) {
            keystone2->follow_render_size();
            EXPECT_EQ(keystone2->get_element_render_size().width, width);
        }
        show();
    }
    // A start at the output size: a new document, its mask made there.
    void start_at(int width, int height) {
        size_output(width, height);
        remake();
    }
    // An orderly exit keeps the document, and the next start, at the output
    // size it has then, reads it back.
    void next_start_at(int width, int height) {
        ASSERT_TRUE(document().write_copy(kept_path()));
        start_at(width, height);
        ASSERT_TRUE(document().read_copy(kept_path()));
        show();
    }
    void save_as(const wxString& file) {
        answers.choose(file);
        ASSERT_TRUE(document().save_as());
        answers.files.clear();
    }
    wxString path(const std::string& name) const {
        return wxString::FromUTF8(services.files + name) + GetParam().extension;
    }
    void forget_answers() {
        answers.messages.clear();
        answers.files.clear();
        answers.message_answers.clear();
        answers.file_answers.clear();
    }
    wxString kept_path() const { return zvt_bundle::user_dir() + "config/" + GetParam().kept_name; }
    // The main frame's Load Output Correction, choosing b if asked for a file.
    void load_b() {
        answers.choose(path("b"));
        wxCommandEvent event(wxEVT_MENU, zvtFrame::id_load_correction);
        frame->ProcessWindowEvent(event);
    }
    // A playlist step's switch of the correction: from the cache where the
    // correction keeps one, else read anew.
    void switch_to_c() {
        services.live_editor->preload_correction_file(path("c"));
        ASSERT_TRUE(services.live_editor->load_correction_cached(path("c")) || keystone2);
        EXPECT_FLOAT_EQ(pivot().transX, 0.5f);
    }

    zvt_testservices services{"correctionwork", zvt_testservices::widget_registry | zvt_testservices::editor};
    std::unique_ptr<zvt_keystone2> keystone2;
    std::unique_ptr<zvt_outputcorrection> correction;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

TEST_P(correctionwork_test, LoadAsksOnlyOverPivotsNoFileHolds) {
    struct t_case {
        const char* name;
        std::function<void()> before;
        std::optional<int> answer;
        bool asked;
        bool loads;
    };
    const auto open_a = [this] { ASSERT_TRUE(document().open_file(path("a"))); };
    const t_case cases[] = {
        {"a new document", [] {}, std::nullopt, false, true},
        {"as read from its file", open_a, std::nullopt, false, true},
        {"read from its file and shown for a while",
         [&] {
             open_a();
             show();
         },
         std::nullopt, false, true},
        {"a pivot moved since it was read, No",
         [&] {
             open_a();
             move_pivot();
         },
         wxNO, true, false},
        {"a pivot moved since it was read, Yes",
         [&] {
             open_a();
             move_pivot();
         },
         wxYES, true, true},
        {"a pivot moved, then saved",
         [&] {
             open_a();
             move_pivot();
             save_as(path("saved"));
         },
         std::nullopt, false, true},
        {"a pivot moved, then kept for the next start",
         [&] {
             open_a();
             move_pivot();
             ASSERT_TRUE(document().write_copy(kept_path()));
         },
         wxNO, true, false},
        {"read from the copy kept for the next start, which its last file holds",
         [&] {
             open_a();
             ASSERT_TRUE(wxCopyFile(path("a"), kept_path()));
             remake();
             ASSERT_TRUE(document().read_copy(kept_path()));
         },
         std::nullopt, false, true},
        {"read from the copy kept for the next start, which its last file does not hold",
         [&] {
             open_a();
             ASSERT_TRUE(wxCopyFile(path("c"), kept_path()));
             remake();
             ASSERT_TRUE(document().read_copy(kept_path()));
         },
         wxNO, true, false},
        {"a pivot moved, then a playlist step switched the correction",
         [&] {
             open_a();
             move_pivot();
             switch_to_c();
         },
         std::nullopt, false, true},
        {"a playlist step switched the correction, then a pivot moved",
         [&] {
             open_a();
             switch_to_c();
             move_pivot();
         },
         wxNO, true, false},
        {"a new document, then the output resized", [&] { resize_output(); }, std::nullopt, false, true},
        {"read from its file, then the output resized",
         [&] {
             open_a();
             resize_output();
         },
         std::nullopt, false, true},
        {"a pivot moved, then saved, then the output resized",
         [&] {
             open_a();
             move_pivot();
             save_as(path("saved before the resize"));
             resize_output();
         },
         std::nullopt, false, true},
        {"a pivot moved, then the output resized",
         [&] {
             open_a();
             move_pivot();
             resize_output();
         },
         wxNO, true, false},
        {"read from the copy kept for the next start, which its last file holds, then the output resized",
         [&] {
             open_a();
             ASSERT_TRUE(wxCopyFile(path("a"), kept_path()));
             remake();
             ASSERT_TRUE(document().read_copy(kept_path()));
             resize_output();
         },
         std::nullopt, false, true},
        {"read from the copy kept for the next start, which its last file does not hold, then the output "
         "resized",
         [&] {
             open_a();
             ASSERT_TRUE(wxCopyFile(path("c"), kept_path()));
             remake();
             ASSERT_TRUE(document().read_copy(kept_path()));
             resize_output();
         },
         wxNO, true, false},
        {"read from its file, then the output resized and back",
         [&] {
             start_at(320, 240);
             open_a();
             resize_output(900, 300);
             resize_output(320, 240);
         },
         std::nullopt, false, true},
        {"untouched, the next start at the same size",
         [&] {
             start_at(320, 240);
             next_start_at(320, 240);
         },
         std::nullopt, false, true},
        {"untouched, the output resized, then the next start back at the first size",
         [&] {
             start_at(320, 240);
             resize_output(900, 300);
             next_start_at(320, 240);
         },
         std::nullopt, false, true},
        {"untouched, the output resized, then starts back at the first size and at another",
         [&] {
             start_at(320, 240);
             resize_output(900, 300);
             next_start_at(320, 240);
             next_start_at(400, 300);
         },
         std::nullopt, false, true},
        {"a pivot moved, the output resized, then the next start back at the first size",
         [&] {
             start_at(320, 240);
             open_a();
             move_pivot();
             resize_output(900, 300);
             next_start_at(320, 240);
         },
         wxNO, true, false},
        {"saved, the output resized, then the next start back at the first size, which the file holds",
         [&] {
             start_at(320, 240);
             open_a();
             move_pivot();
             const wxString saved = path("saved at 320x240");
             save_as(saved);
             resize_output(900, 300);
             next_start_at(320, 240);
             EXPECT_FALSE(document().is_untitled()) << "titled by its file";
             EXPECT_EQ(document().get_current_file().GetFullPath(), saved);
         },
         std::nullopt, false, true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(kept_path().utf8_string());
        size_output(256, 256);
        remake();
        c.before();
        EXPECT_TRUE(answers.messages.empty()) << "nothing before the Load asks";
        forget_answers();
        if (c.answer)
            answers.message_answers.push_back(*c.answer);
        const float before = pivot().transX;
        ASSERT_NE(before, 0.75f);

        load_b();

        ASSERT_EQ(answers.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.messages[0].message,
                      wxString("Discard the unsaved changes of the ") + GetParam().work_name + "?");
            EXPECT_EQ(zvt_peeranswerer::default_answer(answers.messages[0].style), wxNO)
                << "keeping is the default";
        }
        EXPECT_EQ(answers.files.size(), c.loads ? 1u : 0u)
            << "the file dialog opens only when the work may go";
        EXPECT_FLOAT_EQ(pivot().transX, c.loads ? 0.75f : before);
        forget_answers();
    }
}

INSTANTIATE_TEST_SUITE_P(kinds, correctionwork_test, testing::ValuesIn(correction_kinds),
                         [](const testing::TestParamInfo<t_correctionkind>& info) {
                             return info.param.name;
                         });

} // namespace
