/*
 * Tests the choice between decoding a movie through FFmpeg and taking it into the frame cache.
 * ffmpeg_accepts_file weighs a stored choice per file, the per-format prefer_external settings,
 * the first-run state and the file's location. When none of these decides, it asks through a
 * dialog. Settings live under a key made from the file path, and a call stores the file name there
 * and may write the choice back. SetUp sets the run count to 1 and copies a short movie to a .mov
 * name. The scripted answerer is installed for the fixture's life, so each dialog is recorded and
 * answered without a person.
 */
#include "media/zvt_ffmpegcodecchoice.h"
#include "media/zvt_ffmpegdialog.h"

#include "core/zvt_config.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_globalmediacache.h"
#include "zvt_mediatest.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testmovies.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <thread>

namespace {

namespace movies = zvt_testmovies;

class codecchoice_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        store->set_int("/stability/", "runcount", 1);
        // An extension the frame cache takes too, so that there is a choice.
        movie = folder + "choice.mov";
        zvt_testenv::write_file(movie, zvt_testenv::read_file(movies::silent()));
        path = "/media/mediafilesettings/" + zvt_config::make_key(movie);
    }

    // A setting of this file, or "(none)" when absent.
    wxString stored(const char* name) { return store->get_string(path, name, "(none)"); }
    void set_choice(const wxString& choice) { store->set_string(path, "internal_externalcodec", choice); }
    // Set in both the avi and quicktime sections, so whichever one applies to the movie sees it.
    void prefer_external(bool on) {
        store->set_int("/media/avi/", "prefer_external", on);
        store->set_int("/media/quicktime/", "prefer_external", on);
    }

    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    std::string movie;
    wxString path;
};

TEST_F(codecchoice_test, stored_choices_and_preferences_decide_without_asking) {
    struct choice_case {
        const char* stored;
        bool prefer;
        bool accepted;
    };
    // A stored "unknown" follows the preference, a stored "external" is accepted even without it,
    // and a stored "internal" is refused whatever the preference.
    for (const choice_case& c : {choice_case{"unknown", true, true},
                                 {"external", false, true},
                                 {"internal", true, false},
                                 {"internal", false, false}}) {
        set_choice(c.stored);
        prefer_external(c.prefer);
        EXPECT_EQ(ffmpeg_accepts_file(wxFileName(movie)), c.accepted) << c.stored;
        // Each decision stores the file's name under its key.
        EXPECT_EQ(stored("filename"), movie);
        EXPECT_EQ(stored("internal_externalcodec"), c.stored) << "unchanged";
    }
    EXPECT_TRUE(answers.dialogs.empty());

    // An empty stored choice with external preferred is accepted.
    store->set_string(path, "internal_externalcodec", "");
    prefer_external(true);
    EXPECT_TRUE(ffmpeg_accepts_file(wxFileName(movie)));
    EXPECT_EQ(stored("internal_externalcodec"), "unknown") << "the default is written back";
}

TEST_F(codecchoice_test, footage_below_the_working_folders_parent_goes_internal_before_the_first_exit) {
    store->set_int("/stability/", "runcount", 0);
    const wxString previous = wxGetCwd();
    const std::string work = folder + "program";
    // The working folder becomes folder/program, so the movie, in folder, lies below the working
    // folder's parent.
    ASSERT_TRUE(wxMkdir(work));
    ASSERT_TRUE(wxSetWorkingDirectory(work));
    const bool accepted = ffmpeg_accepts_file(wxFileName(movie));
    // The working folder is restored right after the call, so the checks and later tests run in
    // the original folder.
    wxSetWorkingDirectory(previous);
    EXPECT_FALSE(accepted);
    // The first-run refusal is stored as "internal".
    EXPECT_EQ(stored("internal_externalcodec"), "internal");

    EXPECT_TRUE(ffmpeg_accepts_file(wxFileName(movies::counted()))) << "other places: the preferences";
}

// No frame-cache media takes these extensions: refusing the file would leave
// it unopened, so neither the first-run mark, nor a stored "internal", nor a
// question comes between it and its decoding.
TEST_F(codecchoice_test, movies_only_ffmpeg_opens_are_accepted_whatever_was_marked) {
    prefer_external(false);
    store->set_int("/stability/", "runcount", 0);
    const wxString previous = wxGetCwd();
    const std::string work = folder + "program";
    ASSERT_TRUE(wxMkdir(work));
    ASSERT_TRUE(wxSetWorkingDirectory(work));
    // The upper-case MKV shows that the extension is matched regardless of case.
    for (const char* name : {"beside.mp4", "beside.MKV", "beside.m4v"}) {
        const std::string other = folder + name;
        zvt_testenv::write_file(other, zvt_testenv::read_file(movies::silent()));
        const wxString other_path = "/media/mediafilesettings/" + zvt_config::make_key(other);
        EXPECT_TRUE(ffmpeg_accepts_file(wxFileName(other))) << name << ": first run, beside the program";
        // Even on a first run beside the program, the stored choice is "unknown", not "internal".
        EXPECT_EQ(store->get_string(other_path, "internal_externalcodec", "(none)"), "unknown") << name;
        // A choice forced to "internal" is then overridden as well.
        store->set_string(other_path, "internal_externalcodec", "internal");
        EXPECT_TRUE(ffmpeg_accepts_file(wxFileName(other))) << name << ": marked internal before";
    }
    wxSetWorkingDirectory(previous);
    EXPECT_TRUE(answers.dialogs.empty());
}

// Before the first orderly exit, with the movies in a folder beside the
// program's working folder: the H.264 movie plays, the MJPEG one goes into the
// frame cache with its 250 pictures of 40 ms, and nothing is asked.
TEST_F(codecchoice_test, a_first_run_opens_movies_beside_the_program) {
    store->set_int("/stability/", "runcount", 0);
    const std::string played = folder + "a.mp4";
    zvt_testenv::write_file(played, zvt_testenv::read_file(movies::silent()));
    const std::string imported = folder + "b.avi";
    // A 10 s MJPEG AVI at 25 frames per second: 10 × 25 = 250 frames of 1000 / 25 = 40 ms. The
    // ffmpeg tool must be on the path.
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25 -t 10 "
                             "-c:v mjpeg " +
                             imported;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const wxString previous = wxGetCwd();
    const std::string work = folder + "program";
    ASSERT_TRUE(wxMkdir(work));
    ASSERT_TRUE(wxSetWorkingDirectory(work));
    // Both movies are opened while the working folder is program, so both lie beside it.
    zvt_cached_media* movie = cache->open_media(played);
    zvt_cached_media* cached = cache->open_media(imported);
    wxSetWorkingDirectory(previous);

    ASSERT_NE(movie, nullptr) << last_error();
    EXPECT_EQ(movie->get_type(), zvt_mediakind::ffmpeg);
    ASSERT_NE(cached, nullptr) << last_error();
    // The cached movie's compression task is removed at once, before its properties are checked.
    cache->get_compressthread().remove_task(cached);
    EXPECT_EQ(cached->get_type(), zvt_mediakind::quicktime);
    EXPECT_EQ(cached->get_frame_count(), 250u);
    EXPECT_EQ(cached->get_frame_ms(), 40);
    // The file taken into the frame cache on the first run is stored as "internal".
    EXPECT_EQ(store->get_string("/media/mediafilesettings/" + zvt_config::make_key(imported),
                                "internal_externalcodec", "(none)"),
              "internal");
    EXPECT_EQ(errors(), 0) << last_error();
    EXPECT_TRUE(answers.dialogs.empty());
}

TEST_F(codecchoice_test, without_a_preference_the_operator_is_asked) {
    prefer_external(false);
    // Closed with the close box, remember ticked as it comes.
    EXPECT_TRUE(ffmpeg_accepts_file(wxFileName(movie)));
    ASSERT_EQ(answers.dialogs.size(), 1u);
    // The dialog is titled with the file's name alone, without its folder.
    EXPECT_EQ(answers.dialogs[0], "choice.mov") << "titled with the file's name";
    EXPECT_EQ(stored("internal_externalcodec"), "external");

    // "Internal" with a capital letter is not a choice the code recognises, so the dialog is shown
    // again.
    set_choice("Internal");
    // This answer unticks every check box before choosing internal, so the choice applies to this
    // call only.
    answers.dialog_answers.push_back([](wxDialog& dialog) {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                box->SetValue(false);
        return int(zvt_ffmpegdialog::internal_id);
    });
    EXPECT_FALSE(ffmpeg_accepts_file(wxFileName(movie))) << "another case is no stored choice";
    EXPECT_EQ(answers.dialogs.size(), 2u);
    EXPECT_EQ(stored("internal_externalcodec"), "Internal") << "not remembered";

    // Answering internal with remember left ticked stores "internal" in lower case.
    answers.dialog_answers.push_back([](wxDialog&) { return int(zvt_ffmpegdialog::internal_id); });
    EXPECT_FALSE(ffmpeg_accepts_file(wxFileName(movie)));
    EXPECT_EQ(stored("internal_externalcodec"), "internal");
}

TEST_F(codecchoice_test, off_the_gui_thread_and_for_unreadable_files_the_answer_is_no) {
    prefer_external(false);
    bool accepted = true;
    // Called from a thread other than the GUI thread, no dialog is shown and the answer is no. The
    // stored choice stays "unknown".
    std::thread elsewhere([&] { accepted = ffmpeg_accepts_file(wxFileName(movie)); });
    elsewhere.join();
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(answers.dialogs.empty());
    EXPECT_EQ(stored("internal_externalcodec"), "unknown");

    const std::string garbage = movies::garbage();
    const wxString garbage_path = "/media/mediafilesettings/" + zvt_config::make_key(garbage);
    // A file that cannot be read is refused before anything is stored, not even its name.
    EXPECT_FALSE(ffmpeg_accepts_file(wxFileName(garbage)));
    EXPECT_EQ(store->get_string(garbage_path, "filename", "(none)"), "(none)") << "nothing stored";
}

TEST_F(codecchoice_test, the_dialog_offers_both_codecs_and_remembers_by_default) {
    // The title passed in is ignored: the dialog sets its own. The ids 5101 and 5100 are the
    // external and internal buttons, and remember is ticked by default.
    zvt_ffmpegdialog dialog(nullptr, wxID_ANY, "given");
    EXPECT_EQ(dialog.GetTitle(), "Load Cached or Uncached");
    auto* external = dynamic_cast<wxButton*>(dialog.FindWindow(5101));
    auto* internal = dynamic_cast<wxButton*>(dialog.FindWindow(5100));
    ASSERT_NE(external, nullptr);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(external->GetLabel(), "External Codec");
    EXPECT_EQ(internal->GetLabel(), "Internal Codec");
    EXPECT_TRUE(dialog.remember());
}

} // namespace
