// End-to-end: two copies of the program on one operator's folder. A second
// start says that another copy uses the folder and asks whether to go on:
// No (the default) ends it without writing anything there, Yes runs it.
// When both ran and changed the trigger bank, the later exit asks before
// writing over the bank the earlier one saved: No (the default) keeps that
// file and saves its own version beside it, Yes writes over it and the
// earlier one's stays as the previous generation; nothing either copy made
// is lost. The same holds for the documents kept for the next start (the
// warp and the playlist) that neither copy found when it started.
#include "zvt_e2esession.h"
#include "zvt_e2ewarps.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

const char* const second_start_title = "Zentravis is running already";
const char* const changed_file_title = "File changed by another program";

// Each file of the folder with its size and modification time.
std::map<std::string, std::pair<long long, long long>> folder_state(const std::string& folder) {
    std::map<std::string, std::pair<long long, long long>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat state {};
        if (lstat(entry.path().c_str(), &state) == 0)
            files[entry.path().string()] = {state.st_size,
                                            state.st_mtim.tv_sec * 1000000000LL + state.st_mtim.tv_nsec};
    }
    return files;
}

// The "clipdescription" of a bank place (counted from 1) as written, empty
// without one.
std::string place_in(const std::string& bank_file, int place) {
    TiXmlDocument bank;
    if (!bank.LoadFile(bank_file.c_str()) || !bank.RootElement())
        return {};
    for (const TiXmlElement* d = bank.RootElement()->FirstChildElement("clipdescription"); d;
         d = d->NextSiblingElement("clipdescription"))
        if (d->Attribute("place") && std::string(d->Attribute("place")) == std::to_string(place - 1)) {
            TiXmlPrinter printed;
            d->Accept(&printed);
            return printed.CStr();
        }
    return {};
}

class instances_e2e : public zvt_e2esession {
protected:
    instances_e2e() : zvt_e2esession("instances") {}

    // Quiet (no shutdown question), silent, OSC in on the port given; the
    // show file, when one is named, opens at the start.
    std::string settings(int port, const std::string& showfile = "") const {
        return "<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
               "<windows><out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/><misc "
               "defaultshowfile=\"" +
               showfile + "\"/></windows><osc receive=\"1\"><receiving port=\"" + std::to_string(port) +
               "\"/></osc>";
    }

    // The second start's question, or 0 when none came.
    Window second_start_question() {
        const Window question = display.wait_for_window(second.pid(), second_start_title, start_bound_ms);
        EXPECT_NE(question, 0u) << "no question at the second start; stderr:\n" << second.error_output();
        return question;
    }

    // Closes the copy's main window and answers every question about a
    // changed file with the key until the copy ends; how many there were.
    int close_answering(zvt_e2eprogram& copy, const std::string& key) {
        const Window main = display.wait_for_window(copy.pid(), main_title, start_bound_ms);
        EXPECT_NE(main, 0u);
        display.request_close(main);
        int asked = 0;
        int exit_code = -1;
        wxStopWatch waited;
        while (!copy.wait_exit(200, exit_code) && waited.Time() < 2 * stop_bound_ms) {
            const Window question = display.wait_for_window(copy.pid(), changed_file_title, 300);
            if (question && display.answer(question, key))
                ++asked;
        }
        EXPECT_EQ(exit_code, 0) << copy.error_output();
        return asked;
    }

    void send_twice(int port, const std::string& address, float value) {
        // The receiver opens during the start; a value sent twice is set once.
        for (int time = 0; time < 2; ++time) {
            peer.send(port,
                      zvt_oscmsg(address.c_str(), [value](osc::OutboundPacketStream& m) { m << value; }));
            wxMilliSleep(1000);
        }
    }

    void set_speed(int port, int place, float speed) {
        send_twice(port, "/zvt/preload/" + std::to_string(place) + "/speed", speed);
    }

    // Starts the first copy, then the second on the same folder, answering
    // its start's question with Yes; the first copy's settings are the
    // first given, the second's the second.
    void start_two_copies(const std::string& first_settings, const std::string& second_settings) {
        program.write_config(first_settings);
        launch();
        ASSERT_NE(wait_for_main_window(), 0u);
        program.write_config(second_settings);
        second.start({{"DISPLAY", display.name()}});
        const Window question = second_start_question();
        ASSERT_NE(question, 0u);
        ASSERT_TRUE(display.answer(question, "alt+y"));
        ASSERT_NE(display.wait_for_window(second.pid(), main_title, start_bound_ms), 0u)
            << second.error_output();
    }

    // Both copies run on a bank with pictures in places 3 and 5; the first
    // sets the speed of place 3, the second that of place 5; the first
    // quits, then the second, answering the questions with the key.
    void run_two_copies(const std::string& second_answer) {
        const std::string pictures = zvt_testenv::make_temp_dir("e2e_instances_pictures") + "/";
        ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(pictures + "red.png"));
        ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(pictures + "green.png"));
        fs::create_directories(program.user_folder() + "preload");
        zvt_testenv::write_file(bank, "<zentravis_preload_file version=\"1735\">"
                                      "<clipdescription place=\"2\"><Clip movie=\"" +
                                          pictures +
                                          "red.png\"/></clipdescription><clipdescription place=\"4\">"
                                          "<Clip movie=\"" +
                                          pictures +
                                          "green.png\"/></clipdescription></zentravis_preload_file>");
        // The second copy listens on a port of its own.
        const auto [first_port, second_port] = zvt_oscpeer::two_free_ports();
        ASSERT_NO_FATAL_FAILURE(start_two_copies(settings(first_port), settings(second_port)));

        set_speed(first_port, 3, 0.125f);
        set_speed(second_port, 5, 0.375f);
        // The settings file the test wrote for the second copy is written over.
        close_answering(program, "alt+y");
        ASSERT_NE(place_in(bank, 3).find("0.125"), std::string::npos) << "the first copy's bank:\n"
                                                                      << zvt_testenv::read_file(bank);
        second_questions = close_answering(second, second_answer);
    }

    // Files of the folder whose names start so, as the second copy writes
    // its version beside a file it keeps.
    std::vector<std::string> files_aside(const std::string& folder, const std::string& start) const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(program.user_folder() + folder))
            if (entry.path().filename().string().rfind(start, 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }

    // Banks the second copy wrote beside the default bank.
    std::vector<std::string> banks_aside() const { return files_aside("preload", "default.conflict-"); }

    zvt_oscpeer peer;
    zvt_e2eprogram second{"instances_second", program};
    std::string bank = program.user_folder() + "preload/default.zvtpreload";
    int second_questions = 0;
};

TEST_F(instances_e2e, a_second_start_answered_no_ends_without_writing_anything) {
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    // The first copy has made what it makes at its start once its output
    // window shows.
    ASSERT_NE(display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms), 0u);
    const auto before = folder_state(program.user_folder());
    second.start({{"DISPLAY", display.name()}});
    const Window question = second_start_question();
    ASSERT_NE(question, 0u);
    EXPECT_EQ(display.windows_of(second.pid()).size(), 1u) << "asked before any window of its own";
    ASSERT_TRUE(display.answer(question, "Return"));
    int exit_code = -1;
    ASSERT_TRUE(second.wait_exit(stop_bound_ms, exit_code)) << "No ends the second copy";
    EXPECT_EQ(exit_code, 255) << "a start given up, not killed";
    EXPECT_EQ(folder_state(program.user_folder()), before) << "nothing written";
    EXPECT_TRUE(program.running()) << "the first copy goes on";
    stop(false);
}

TEST_F(instances_e2e, a_second_start_answered_yes_runs_beside_the_first) {
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    second.start({{"DISPLAY", display.name()}});
    const Window question = second_start_question();
    ASSERT_NE(question, 0u);
    ASSERT_TRUE(display.answer(question, "alt+y"));
    ASSERT_NE(display.wait_for_window(second.pid(), main_title, start_bound_ms), 0u) << second.error_output();
    EXPECT_EQ(close_answering(second, "Return"), 0) << "the first copy wrote nothing yet";
    EXPECT_GE(close_answering(program, "Return"), 1) << "the second copy wrote the settings";
}

TEST_F(instances_e2e, the_later_exit_keeps_the_earlier_copys_bank_by_default_and_its_own_beside_it) {
    run_two_copies("Return");
    EXPECT_GE(second_questions, 1) << "the later exit asked";
    EXPECT_NE(place_in(bank, 3).find("0.125"), std::string::npos) << "the first copy's bank stays:\n"
                                                                  << zvt_testenv::read_file(bank);
    const std::vector<std::string> aside = banks_aside();
    ASSERT_EQ(aside.size(), 1u) << "the second copy's bank is kept beside it";
    EXPECT_NE(place_in(aside[0], 5).find("0.375"), std::string::npos) << zvt_testenv::read_file(aside[0]);
}

TEST_F(instances_e2e, the_later_exit_answered_yes_writes_over_and_keeps_the_earlier_bank_as_the_previous) {
    run_two_copies("alt+y");
    EXPECT_GE(second_questions, 1) << "the later exit asked";
    EXPECT_NE(place_in(bank, 5).find("0.375"), std::string::npos) << zvt_testenv::read_file(bank);
    EXPECT_NE(place_in(bank + ".1", 3).find("0.125"), std::string::npos)
        << zvt_testenv::read_file(bank + ".1");
    EXPECT_TRUE(banks_aside().empty());
}

// Neither copy finds a kept warp or playlist at its start. The first opens
// a show (a warp and a playlist of one title), moves a pivot of the warp by
// OSC and quits, keeping both; the second, with its empty playlist and
// its own warp, quits after it: its exit asks, and No keeps the first
// copy's documents and writes its own beside them.
TEST_F(instances_e2e, kept_documents_neither_copy_found_are_kept_from_both) {
    const std::string folder = zvt_testenv::make_temp_dir("e2e_instances_show") + "/";
    zvt_testenv::write_file(folder + "show.zvtkeystone2", left_half_keystone2);
    zvt_testenv::write_file(folder + "show.zvtplaylist",
                            "<zentravis_playlist_file version=\"1735\"><playlistcontainer>"
                            "<playlistelement preloadnumber=\"1\" playmode=\"oneshot\"/>"
                            "</playlistcontainer></zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "show.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers keystonefile=\"" + folder +
                                "show.zvtkeystone2\" playlistfile=\"" + folder +
                                "show.zvtplaylist\"/></zvt_showfile>");
    const auto [first_port, second_port] = zvt_oscpeer::two_free_ports();
    ASSERT_NO_FATAL_FAILURE(
        start_two_copies(settings(first_port, folder + "show.zvtshowfile"), settings(second_port)));
    send_twice(first_port, "/zvt/keystone/element/1/pivot/col/2/row/1/xposition", 0.75f);

    const std::string config = program.user_folder() + "config/";
    const std::string warp = config + ".lastkeystone2.zvtkeystone2";
    const std::string playlist = config + ".lastplaylist.zvtplaylist";
    // The settings file the test wrote for the second copy is written over.
    close_answering(program, "alt+y");
    const std::string first_warp = zvt_testenv::read_file(warp);
    const std::string first_playlist = zvt_testenv::read_file(playlist);
    ASSERT_NE(first_warp.find("transX=\"0.75\""), std::string::npos) << "the first copy moved a pivot";
    ASSERT_NE(first_playlist.find("playlistelement"), std::string::npos) << first_playlist;

    EXPECT_GE(close_answering(second, "Return"), 2) << "the later exit asked";
    // Compared whole, but not printed: a warp holds its mask.
    EXPECT_TRUE(zvt_testenv::read_file(warp) == first_warp) << "the first copy's warp stays";
    EXPECT_TRUE(zvt_testenv::read_file(playlist) == first_playlist) << "the first copy's playlist stays";
    const std::vector<std::string> warps = files_aside("config", ".lastkeystone2.conflict-");
    ASSERT_EQ(warps.size(), 1u) << "the second copy's warp is kept beside it";
    EXPECT_EQ(zvt_testenv::read_file(warps[0]).find("transX=\"0.75\""), std::string::npos)
        << "the second copy's own warp";
    const std::vector<std::string> playlists = files_aside("config", ".lastplaylist.conflict-");
    ASSERT_EQ(playlists.size(), 1u) << "the second copy's playlist is kept beside it";
    EXPECT_EQ(zvt_testenv::read_file(playlists[0]).find("playlistelement"), std::string::npos)
        << zvt_testenv::read_file(playlists[0]);
}

} // namespace
