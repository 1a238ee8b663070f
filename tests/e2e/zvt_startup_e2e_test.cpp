// End-to-end: the built zentravis started on a private X display with a
// private Resources folder, talked to as the operator would (close
// requests, keys into its dialogs) and stopped within a bound, by closing its
// main window.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Title of the program's output window; the tests wait for a window of this title to know that
// start-up has got as far as making it.
const char* const startup_output_title = "zentravis output window";

// Settings that keep a run quiet: no shutdown question.
const char* const startup_quiet = "<stability verbose=\"0\"/>";

class startup_e2e : public zvt_e2esession {
protected:
    startup_e2e() : zvt_e2esession("startup") {}
};

// Two clean exits in a row: the second launch reads the file the first exit wrote, so a runcount
// of 2 at the end shows the count carried over rather than restarted.
TEST_F(startup_e2e, a_clean_exit_writes_the_settings_and_counts_the_runs) {
    launch();
    stop(true);
    TiXmlDocument first = program.read_config();
    // FirstChild is null on an empty document; the check lets the assertion below report a missing
    // declaration instead of dereferencing null.
    const TiXmlDeclaration* declaration = first.FirstChild() ? first.FirstChild()->ToDeclaration() : nullptr;
    ASSERT_NE(declaration, nullptr) << "the settings file begins with an XML declaration";
    EXPECT_STREQ(declaration->Version(), "1.0");
    EXPECT_STREQ(declaration->Standalone(), "no");
    EXPECT_STRNE(declaration->Encoding(), "");

    const TiXmlElement* stability = section(first, {"stability"});
    ASSERT_NE(stability, nullptr);
    EXPECT_EQ(attribute(stability, "runcount"), "1");
    EXPECT_EQ(attribute(stability, "lasterror"), "noerror");
    EXPECT_EQ(attribute(stability, "lasterrcount"), "0");
    EXPECT_EQ(attribute(stability, "allerrcount"), "0");
    EXPECT_EQ(attribute(stability, "verbose"), "1");

    // The main window opened with its default geometry and was stored as it
    // stood before it was minimised.
    const TiXmlElement* main = section(first, {"windows", "main"});
    EXPECT_EQ(attribute(main, "rememberorspecify"), "1");
    EXPECT_EQ(attribute(main, "sizeX"), "1024");
    EXPECT_EQ(attribute(main, "sizeY"), "650");
    EXPECT_EQ(attribute(main, "posX"), "22");
    EXPECT_EQ(attribute(main, "posY"), "22");
    EXPECT_EQ(attribute(main, "lastposX"), "22");
    EXPECT_EQ(attribute(main, "lastposY"), "22");
    // The last size is the whole frame's, the window manager's border
    // included.
    EXPECT_GE(std::stoi(attribute(main, "lastsizeX")), 1024);
    // The upper bound leaves 20 pixels for the window manager's side borders; the height gets no
    // upper bound because the frame also holds the menu bar.
    EXPECT_LE(std::stoi(attribute(main, "lastsizeX")), 1024 + 20);
    EXPECT_GE(std::stoi(attribute(main, "lastsizeY")), 650)
        << "the frame holds the menu bar above the canvas";

    launch();
    stop(true);
    EXPECT_EQ(attribute(section(program.read_config(), {"stability"}), "runcount"), "2");
}

TEST_F(startup_e2e, the_start_up_protocol_comes_in_order_on_stderr) {
    program.write_config("<stability verbose=\"0\" show_message_during_startup=\"1\"/>");
    launch();
    stop(false);
    // Only lines that begin with "Init protocol: " count; substr(15) drops that 15-character
    // prefix, so "Init protocol: init gl" is stored as "init gl".
    std::istringstream lines(program.error_output());
    std::vector<std::string> protocol;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Init protocol: ", 0) == 0)
            protocol.push_back(line.substr(15));
    // The whole list must match in order, so a step that is added, dropped or moved fails the
    // test.
    EXPECT_EQ(protocol,
              (std::vector<std::string>{"set locale", "init freeimage", "add handlers to wxfs",
                                        "create main frame", "set menu, accelerators, droptarget",
                                        "set process mask", "create main gl", "create second frame",
                                        "create second gl canvas", "set cursor", "check ext.", "init gl"}));
}

TEST_F(startup_e2e, a_missing_extension_asks_and_no_ends_the_program) {
    program.write_config(startup_quiet);
    // The leading minus makes Mesa report the driver without GL_ARB_pixel_buffer_object, so the
    // extension check raises its question.
    launch({{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_pixel_buffer_object"}});
    Window question = display.wait_for_window(program.pid(), "OpenGL init problems", start_bound_ms);
    ASSERT_NE(question, 0u) << "no question; stderr:\n" << program.error_output();
    // By the protocol order above, both frames exist before "check ext.", so the question comes
    // with at least one other window of the process.
    EXPECT_TRUE(display.windows_of(program.pid()).size() >= 2u);
    // alt+n presses No through its mnemonic.
    ASSERT_TRUE(display.answer(question, "alt+n"));
    int exit_code = 0;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "No must end the program";
    EXPECT_NE(exit_code, 0);
    // runcount is absent, not "0": the run ended before anything counted it.
    EXPECT_EQ(section(program.read_config(), {"stability"})->Attribute("runcount"), nullptr)
        << "no long-lived object was made, so no run was counted";
}

TEST_F(startup_e2e, a_missing_extension_answered_yes_goes_on) {
    program.write_config(startup_quiet);
    launch({{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_pixel_buffer_object"}});
    Window question = display.wait_for_window(program.pid(), "OpenGL init problems", start_bound_ms);
    ASSERT_NE(question, 0u) << "no question; stderr:\n" << program.error_output();
    // Return takes the dialog's default button, which goes on with the start.
    ASSERT_TRUE(display.answer(question, "Return"));
    ASSERT_NE(display.wait_for_window(program.pid(), startup_output_title, start_bound_ms), 0u);
    stop(false);
    // Answering the question does not stop the run from being counted once.
    EXPECT_EQ(attribute(section(program.read_config(), {"stability"}), "runcount"), "1");
}

TEST_F(startup_e2e, the_output_window_takes_its_place_and_refuses_to_close) {
    program.write_config(std::string(startup_quiet) +
                         "<windows><out sizeX=\"400\" sizeY=\"300\" posX=\"600\" posY=\"200\"/></windows>");
    launch();
    Window output = display.wait_for_window(program.pid(), startup_output_title, start_bound_ms);
    ASSERT_NE(output, 0u) << program.error_output();
    ASSERT_NE(wait_for_main_window(), 0u);
    // The window is mapped first and then placed, as the toolkit gets to it.
    zvt_e2edisplay::geometry placed;
    // Polls up to 100 times at 50 ms, about 5 seconds, leaving early once all four values match;
    // if they never do, the expectations below show the last geometry read.
    for (int attempt = 0; attempt < 100; ++attempt) {
        placed = display.geometry_of(output);
        if (placed.x == 600 && placed.y == 200 && placed.width == 400 && placed.height == 300)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(placed.x, 600);
    EXPECT_EQ(placed.y, 200);
    EXPECT_EQ(placed.width, 400);
    EXPECT_EQ(placed.height, 300);

    // The windows before the close request, so that wait_for_new_window can pick out the message
    // box as the window not in this list.
    std::vector<Window> before = display.windows_of(program.pid());
    display.request_close(output);
    Window message = display.wait_for_new_window(program.pid(), before, start_bound_ms);
    ASSERT_NE(message, 0u) << "closing the output window shows a message; stderr:\n"
                           << program.error_output();
    // The message box has an empty title, which is why it is found as the new window rather than
    // by title like the other dialogs.
    EXPECT_EQ(display.title(message), "");
    ASSERT_TRUE(display.answer(message, "Return"));
    // After the message is answered the output window must still be mapped and the process alive:
    // the close request was refused, not carried out.
    EXPECT_TRUE(display.is_mapped(output)) << "the output window stays open";
    EXPECT_TRUE(program.running());
    stop(false);
}

TEST_F(startup_e2e, an_unreadable_settings_file_is_kept_aside) {
    // The settings text stops inside a start tag, so it cannot parse.
    const std::string broken = "<ZentravisConfiguration20><Configuration0><stability verbose=\"0\"";
    std::filesystem::create_directories(program.user_folder() + "config");
    zvt_testenv::write_file(program.config_path(), broken);
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    stop(true);
    // The broken file is moved to the same path with ".bad" appended, byte for byte, and a new
    // settings file is written in its place whose runcount of 1 counts this run as the first.
    ASSERT_TRUE(zvt_testenv::file_exists(program.config_path() + ".bad"));
    EXPECT_EQ(zvt_testenv::read_file(program.config_path() + ".bad"), broken);
    EXPECT_EQ(attribute(section(program.read_config(), {"stability"}), "runcount"), "1");
}

} // namespace
