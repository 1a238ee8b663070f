// End-to-end: a folder the program keeps its documents in but cannot write.
// On a full disk the start says so, naming the folder and the system's
// reason, and the run keeps nothing; a disk that fills during the run makes
// the exit list every document it could not save in one message, leaving
// the files as they were. A $ZENTRAVIS_RESOURCES folder that is read-only is
// told at start the same way, and two copies on it still meet the question
// of the second copy.
//
// The full disk and the read-only folder are mounts in a namespace of the
// test's own, which needs root (as the test command runs in CI); elsewhere
// those tests are skipped, and the test command names them.
#include "zvt_e2esession.h"
#include "zvt_privatemounts.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const nothing_kept_title = "Nothing will be kept";
const char* const not_saved_title = "Not saved";
const char* const full = "No space left on device";

// Silent; the log goes on to stderr, and the shutdown is asked about. The
// show file given is opened at start.
std::string telling(const std::string& showfile = "") {
    return "<stability verbose=\"1\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
           "<windows><out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/><misc defaultshowfile=\"" +
           showfile + "\"/></windows>";
}

// Every file below the folder with its content.
std::map<std::string, std::string> files_in(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = zvt_testenv::read_file(entry.path().string());
    return files;
}

// The first line of the text that names the path; empty when none does.
std::string line_naming(const std::string& text, const std::string& path) {
    const std::size_t named = text.find(path);
    if (named == std::string::npos)
        return {};
    const std::size_t start = text.rfind('\n', named);
    const std::size_t start_of_line = start == std::string::npos ? 0 : start + 1;
    return text.substr(start_of_line, text.find('\n', named) - start_of_line);
}

std::string without_separator(const std::string& folder) {
    return folder.substr(0, folder.find_last_not_of('/') + 1);
}

class full_disk_e2e : public zvt_e2esession {
protected:
    full_disk_e2e() : zvt_e2esession("full_disk") {}

    void SetUp() override {
        zvt_e2esession::SetUp();
        if (HasFatalFailure())
            return;
        if (!mounts.ready())
            GTEST_SKIP() << "no mounts of the test's own: " << mounts.why();
        program.run_in_mounts(mounts.namespace_file());
    }

    // The run's window titled so, answered with Return; false when none came.
    bool answer_window(const char* title) {
        const Window shown = display.wait_for_window(program.pid(), title, start_bound_ms);
        return shown && display.answer(shown, "Return");
    }

    zvt_privatemounts mounts;
};

// The operator's folder exists, with everything a run keeps in it, on a
// small disk: first full at the start, then filled during a run.
TEST_F(full_disk_e2e, a_full_disk_is_told_at_start_and_an_exit_lists_what_it_could_not_save_in_one_message) {
    program.write_config(telling());
    program.run_in_mounts("");
    launch();
    stop(true);
    program.run_in_mounts(mounts.namespace_file());
    const std::string user = program.user_folder();
    const std::string data_home = fs::path(without_separator(user)).parent_path().string();
    std::string error;
    ASSERT_TRUE(mounts.mount_small_disk(data_home, 1024, error)) << error;
    fs::copy(user, mounts.outside(user), fs::copy_options::recursive);
    ASSERT_TRUE(mounts.fill(data_home, error)) << error;
    const std::map<std::string, std::string> kept = files_in(mounts.outside(user));

    launch();
    EXPECT_TRUE(answer_window(nothing_kept_title)) << "told at start; stderr:\n" << program.error_output();
    const std::string said = program.error_output();
    EXPECT_NE(said.find("cannot write in " + without_separator(user) + ": " + full), std::string::npos)
        << said;
    stop(true);
    EXPECT_EQ(program.error_output().find("Could not"), std::string::npos) << program.error_output();
    EXPECT_TRUE(files_in(mounts.outside(user)) == kept) << "a run that keeps nothing writes nothing";

    // The disk fills while the program runs.
    mounts.make_room(data_home);
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(mounts.fill(data_home, error)) << error;
    const std::map<std::string, std::string> before = files_in(mounts.outside(user));
    display.request_close(main);
    ASSERT_TRUE(answer_window("Confirm Shutdown"));
    EXPECT_TRUE(answer_window(not_saved_title)) << "stderr:\n" << program.error_output();
    int exit_code = -1;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "one message, then the end";
    EXPECT_EQ(exit_code, 0);
    const std::string reported = program.error_output();
    for (const char* document :
         {"config/config.xml", "config/.lastkeystone2.zvtkeystone2", "config/.lastkeystone.zvtkeystone",
          "config/.lastplaylist.zvtplaylist", "config/.lastset.zvs", "preload/default.zvtpreload"}) {
        SCOPED_TRACE(document);
        EXPECT_NE(line_naming(reported, user + document).find(full), std::string::npos) << reported;
    }
    EXPECT_EQ(reported.find("Could not keep"), std::string::npos) << "no report without its reason";
    EXPECT_TRUE(files_in(mounts.outside(user)) == before) << "a failed save changes nothing on disk";
}

// Everything in a prepared Resources folder ($ZENTRAVIS_RESOURCES), which
// is mounted read-only (its permissions would not stop root), with a show
// of the documents a run kept there before (bank, playlist, keystone2),
// loaded at start.
class read_only_resources_e2e : public zvt_e2esession {
protected:
    read_only_resources_e2e()
        : zvt_e2esession("read_only_resources", zvt_e2edisplay::window_manager::openbox, true,
                         zvt_e2eprogram::layout::prepared_resources) {}

    void SetUp() override {
        zvt_e2esession::SetUp();
        if (HasFatalFailure())
            return;
        if (!mounts.ready())
            GTEST_SKIP() << "no mounts of the test's own: " << mounts.why();
        program.write_config(telling());
        program.start(environment());
        stop(true);
        // A kept copy read is no document's file (its save would ask for a
        // name): the show names copies of them under names of their own.
        for (const char* kind : {"preload", "playlist", "keystone"})
            zvt_testenv::write_file(shown(kind), zvt_testenv::read_file(kept(kind)));
        zvt_testenv::write_file(program.resources() + "show.zvtshowfile",
                                "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers preloadfile=\"" +
                                    shown("preload") + "\" playlistfile=\"" + shown("playlist") +
                                    "\" keystonefile=\"" + shown("keystone") + "\"/></zvt_showfile>");
        program.write_config(telling(program.resources() + "show.zvtshowfile"));
        std::string error;
        ASSERT_TRUE(mounts.make_read_only(without_separator(program.resources()), error)) << error;
        program.run_in_mounts(mounts.namespace_file());
    }

    // The show's document of that kind.
    std::string shown(const std::string& kind) const {
        const std::map<std::string, std::string> files = {{"preload", "show.zvtpreload"},
                                                          {"playlist", "show.zvtplaylist"},
                                                          {"keystone", "show.zvtkeystone2"}};
        return program.resources() + files.at(kind);
    }

    // The document of that kind the first run kept for the next start.
    std::string kept(const std::string& kind) const {
        const std::map<std::string, std::string> files = {{"preload", "preload/default.zvtpreload"},
                                                          {"playlist", "config/.lastplaylist.zvtplaylist"},
                                                          {"keystone", "config/.lastkeystone2.zvtkeystone2"}};
        return program.resources() + files.at(kind);
    }

    // A runtime folder of the test's own.
    std::vector<std::pair<std::string, std::string>> environment() const {
        return {{"DISPLAY", display.name()}, {"XDG_RUNTIME_DIR", runtime}};
    }

    zvt_privatemounts mounts;
    std::string runtime = zvt_testenv::make_temp_dir("e2e_runtime");
};

TEST_F(read_only_resources_e2e,
       a_read_only_folder_is_told_at_start_meets_a_second_copy_and_save_all_fails_in_one_message) {
    const std::map<std::string, std::string> before = files_in(program.resources());
    program.start(environment());
    const Window told = display.wait_for_window(program.pid(), nothing_kept_title, start_bound_ms);
    ASSERT_NE(told, 0u) << "told at start; stderr:\n" << program.error_output();
    EXPECT_NE(program.error_output().find("cannot write in " + without_separator(program.resources()) +
                                          ": Read-only file system"),
              std::string::npos)
        << program.error_output();
    ASSERT_TRUE(display.answer(told, "Return"));
    ASSERT_NE(wait_for_main_window(), 0u);

    zvt_e2eprogram second("read_only_second", program);
    second.run_in_mounts(mounts.namespace_file());
    second.start(environment());
    const Window question =
        display.wait_for_window(second.pid(), "Zentravis is running already", start_bound_ms);
    ASSERT_NE(question, 0u) << "the second copy is asked about; stderr:\n" << second.error_output();
    ASSERT_TRUE(display.answer(question, "Return"));
    int exit_code = -1;
    ASSERT_TRUE(second.wait_exit(stop_bound_ms, exit_code)) << "No ends the second copy";
    EXPECT_EQ(exit_code, 255);

    // Save All writes the show's bank, playlist and keystone2 document into
    // the read-only folder: one message lists them, and the shutdown
    // question follows.
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "ctrl+shift+s"));
    // The set is untitled (a show's set is added to it), so its save asks
    // for a file: cancelled.
    const Window set_file =
        display.wait_for_window(program.pid(), "Please Select a Set File ", start_bound_ms);
    ASSERT_NE(set_file, 0u) << program.error_output();
    ASSERT_TRUE(display.answer(set_file, "Escape"));
    const Window failed = display.wait_for_window(program.pid(), not_saved_title, start_bound_ms);
    ASSERT_NE(failed, 0u) << program.error_output();
    ASSERT_TRUE(display.answer(failed, "Return"));
    stop(true);
    const std::string reported = program.error_output();
    for (const char* kind : {"preload", "playlist", "keystone"}) {
        SCOPED_TRACE(kind);
        EXPECT_NE(line_naming(reported, shown(kind)).find("Read-only file system"), std::string::npos)
            << reported;
    }
    EXPECT_TRUE(files_in(program.resources()) == before);
}

} // namespace
