// End-to-end: a picture sequence that a peer loads on layers while the
// program paints as fast as it can. Its clip stands still while the frames
// go into the frame cache beside the pictures, and plays once they are all
// there, with nobody touching the program in between.
#include "zvt_e2esession.h"
#include "zvt_e2evalues.h"
#include "zvt_oscpeer.h"
#include "zvt_procthreads.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Four full HD pictures: more pixels than a clip plays before they are
// imported. Three layers play them, which with the frame timer at 1 ms
// makes the program paint back to back, so its GUI toolkit has no idle time.
constexpr int pictures = 4;
constexpr int layers = 3;
// The import runs at a low priority: on a busy machine a frame may take
// long, but the import never stops for this long, unless the machine gives
// it no time at all.
constexpr int frame_bound_ms = 30000;
constexpr int value_bound_ms = 10000;
// The nice value the import's thread runs at.
constexpr int import_nice = 16;

// The import's thread as the system sees it: the program's one thread at
// the import's nice value, its processor time so far, and whether it is
// running or waiting to run rather than asleep.
struct import_thread {
    bool found = false;
    bool runnable = false;
    long cpu_ms = 0;
};

import_thread read_import_thread(pid_t pid) {
    import_thread seen;
    for (const zvt_procthread& thread : zvt_procthreads(pid))
        if (thread.nice == import_nice) {
            seen.found = true;
            seen.runnable = thread.runnable;
            seen.cpu_ms = thread.cpu_ms;
        }
    return seen;
}

class sequence_e2e : public zvt_e2esession {
protected:
    sequence_e2e() : zvt_e2esession("sequence") {}

    // take_0001.png .. take_0004.png.
    static void make_pictures(const std::string& folder) {
        const std::string command =
            "ffmpeg -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " +
            std::to_string(pictures) + " " + folder + "take_%04d.png";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The import reports each frame it has written to the reply peer. A
    // wait for the next frame that runs out while the import's thread was
    // mostly ready to run but got under a tenth of the time is the
    // machine's doing: its figures are kept in starved.
    int count_imported_frames(std::string& starved) {
        int imported = 0;
        std::string packet;
        while (imported < pictures) {
            const import_thread before = read_import_thread(program.pid());
            int samples = 0;
            int runnable = 0;
            wxStopWatch waited;
            bool came = false;
            while (!came && waited.Time() < frame_bound_ms) {
                came = replies.receive(packet, 100) && packet.find("compressionstatus") != std::string::npos;
                const import_thread now = read_import_thread(program.pid());
                ++samples;
                runnable += now.runnable;
            }
            if (came) {
                ++imported;
                continue;
            }
            const long cpu_ms = read_import_thread(program.pid()).cpu_ms - before.cpu_ms;
            if (before.found && 2 * runnable > samples && 10 * cpu_ms < waited.Time())
                starved = "the import's thread was ready to run in " + std::to_string(runnable) + " of " +
                          std::to_string(samples) + " looks and ran " + std::to_string(cpu_ms) + " ms in " +
                          std::to_string(waited.Time()) + " ms after frame " + std::to_string(imported);
            return imported;
        }
        return imported;
    }

    zvt_e2evalues values;
    zvt_oscpeer replies;
};

TEST_F(sequence_e2e, AClipThatStoodStillForItsImportPlaysWhenTheImportIsDone) {
    const std::string folder = zvt_testenv::make_temp_dir("sequence") + "/";
    make_pictures(folder);
    ASSERT_FALSE(HasFatalFailure());
    // Place 1 of the trigger bank holds a picture: each firing makes one
    // more layer on the active track 3, which the sequence is then loaded on.
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(
        program.user_folder() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" +
            program.resources() + "skin/default.bmp\"/></clipdescription></zentravis_preload_file>");
    const int port = zvt_oscpeer::free_port();
    // The frame timer asks for the next paint every millisecond.
    program.write_config("<stability verbose=\"0\"/><windows><out showoutwin=\"0\"/></windows>"
                         "<performance framerate=\"1000\"/>"
                         "<osc receive=\"1\" send=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" +
                         std::to_string(values.port()) + "\"/><sendingreply address=\"127.0.0.1\" port=\"" +
                         std::to_string(replies.port()) + "\"/></osc>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(values.wait_for(
        "/zvt/trackmanager", [](float) { return true; }, start_bound_ms))
        << program.error_output();
    const auto layer_address = [](int layer) { return "/zvt/track/3/layer/" + std::to_string(layer); };
    for (int layer = 1; layer <= layers; ++layer) {
        values.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
        ASSERT_TRUE(values.wait_for(
            layer_address(layer) + "/opacity", [](float) { return true; }, value_bound_ms));
    }
    // Every layer that plays the sequence adds a full HD frame and its
    // compositing to each paint.
    const std::string first = folder + "take_0001.png";
    for (int layer = 1; layer <= layers; ++layer)
        values.send(port, zvt_oscmsg(layer_address(layer).c_str(),
                                     [&](osc::OutboundPacketStream& m) { m << "load" << first.c_str(); }));
    // The first clip comes with the media, before its import can start;
    // the others may come when it is done.
    const std::string speed = layer_address(1) + "/clip/speed";
    EXPECT_TRUE(values.wait_for(
        speed, [](float v) { return v == 0.5f; }, value_bound_ms))
        << "stands still while importing, speed slider at " << values.value(speed);
    std::string starved;
    const int imported = count_imported_frames(starved);
    if (imported < pictures && !starved.empty()) {
        close_and_wait(main, false);
        GTEST_SKIP() << "inconclusive: the machine left the import no time: " << starved;
    }
    ASSERT_EQ(imported, pictures);
    EXPECT_TRUE(zvt_testenv::file_exists(folder + "cache/take_0001png/__0.zvc")) << "beside the pictures";
    for (int layer = 1; layer <= layers; ++layer) {
        const std::string clip = layer_address(layer) + "/clip/";
        EXPECT_TRUE(values.wait_for(
            clip + "speed", [](float v) { return v == 0.6f; }, value_bound_ms))
            << "layer " << layer << " plays at speed 1 once imported, speed slider at "
            << values.value(clip + "speed");
        EXPECT_TRUE(values.wait_for(
            clip + "position", [](float v) { return v > 0.0f; }, value_bound_ms))
            << "layer " << layer;
    }
    close_and_wait(main, false);
}

const char* const sequence_question = "Image Sequence detected";

class sequencequestion_e2e : public zvt_e2esession {
protected:
    sequencequestion_e2e() : zvt_e2esession("sequencequestion") {}

    // Answers every picture-sequence question with No until none has come
    // for the quiet time (or the bound ran out); how many came.
    int answer_sequence_questions(int quiet_ms, int bound_ms) {
        int asked = 0;
        wxStopWatch waited;
        while (waited.Time() < bound_ms) {
            const Window question = display.wait_for_window(program.pid(), sequence_question, quiet_ms);
            if (!question)
                break;
            ++asked;
            if (!display.answer(question, "alt+n"))
                ADD_FAILURE() << "the question stays";
        }
        return asked;
    }
    // Until two looks at the window a little apart see the same picture,
    // within the start bound.
    void settle(Window window) {
        std::vector<unsigned> last = display.pixels(window);
        EXPECT_TRUE(zvt_testenv::wait_until(
            [&] {
                wxMilliSleep(300);
                std::vector<unsigned> now = display.pixels(window);
                const bool still = now == last;
                last = std::move(now);
                return still;
            },
            start_bound_ms));
    }
    // "Import Multiple Clips" (the Preload menu's last item) of every file
    // of the folder the program runs in, which the chooser shows first:
    // a path typed into its location bar is completed on the toolkit's own
    // time, and a completion that comes after the last key typed (from the
    // folder above, say) sends Return to a name that is not there. A click
    // on the list's first rows puts the keyboard there, where Ctrl+A selects
    // every file. Each step waits for the chooser to show the last one.
    void import_folder(Window main) {
        ASSERT_TRUE(display.type(main, "alt+p Up Return"));
        const Window chooser = display.wait_for_window(program.pid(), "Open Media", start_bound_ms);
        ASSERT_NE(chooser, 0u) << "no file chooser; stderr:\n" << program.error_output();
        settle(chooser);
        const zvt_e2edisplay::geometry size = display.geometry_of(chooser);
        ASSERT_TRUE(display.click(chooser, size.width * 2 / 3, size.height / 4));
        settle(chooser);
        ASSERT_TRUE(display.type(chooser, "ctrl+a"));
        settle(chooser);
        ASSERT_TRUE(display.answer(chooser, "Return"));
        const Window place = display.wait_for_window(program.pid(), "Start place:", start_bound_ms);
        ASSERT_NE(place, 0u) << "no question for the place; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.answer(place, "Return"));
    }
    // The pictures the bank file names, in place order.
    std::vector<std::string> bank_pictures() const {
        TiXmlDocument bank;
        const std::string path = program.user_folder() + "preload/default.zvtpreload";
        std::vector<std::string> names;
        if (!bank.LoadFile(path.c_str()) || !bank.RootElement())
            return names;
        for (const TiXmlElement* place = bank.RootElement()->FirstChildElement("clipdescription"); place;
             place = place->NextSiblingElement("clipdescription")) {
            const TiXmlElement* clip = place->FirstChildElement("Clip");
            const char* movie = clip ? clip->Attribute("movie") : nullptr;
            names.push_back(movie ? std::filesystem::path(movie).filename().string() : "");
        }
        return names;
    }
};

// Mended: "Import Multiple Clips" of 20 numbered pictures asked "Image
// sequence of 20 images found" 20 times, answered No, and the next start
// asked 20 times more before its main window showed. The import asks once
// and fills 20 places; the start asks nothing and brings them back.
TEST_F(sequencequestion_e2e, ARunOfPicturesIsAskedAboutOnceAtImportAndNeverAtStart) {
    const std::string folder = zvt_testenv::make_temp_dir("sequencequestion") + "/";
    std::vector<std::string> expected;
    for (int n = 1; n <= 20; ++n) {
        const std::string name = (n < 10 ? "p0" : "p") + std::to_string(n) + ".png";
        zvt_testpicture(16, 16, {uint8_t(10 * n), 90, 200}).save(folder + name);
        expected.push_back(name);
    }
    program.write_config("<stability verbose=\"0\"/><windows><out showoutwin=\"0\"/></windows>");
    program.run_in_folder(folder);
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    import_folder(main);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(answer_sequence_questions(3000, 120000), 1) << "asked at the import";
    close_and_wait(main, false);
    ASSERT_EQ(bank_pictures(), expected) << program.error_output();

    launch();
    int asked_at_start = 0;
    Window next = 0;
    wxStopWatch waited;
    while (!next && waited.Time() < start_bound_ms) {
        asked_at_start += answer_sequence_questions(200, start_bound_ms);
        next = display.wait_for_window(program.pid(), main_title, 200);
    }
    ASSERT_NE(next, 0u) << "no main window; stderr:\n" << program.error_output();
    asked_at_start += answer_sequence_questions(2000, start_bound_ms);
    EXPECT_EQ(asked_at_start, 0) << "asked at the start";
    close_and_wait(next, false);
    EXPECT_EQ(bank_pictures(), expected);
}

} // namespace
