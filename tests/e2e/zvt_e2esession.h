#pragma once
// The fixture of the end-to-end tests: a private X display with a window
// manager (openbox unless the test chooses another or none), one private run
// of the built program on it (from a copy of the bundle, keeping what it
// writes in an operator's folder of its own), starting it, stopping it by closing its main
// window as the operator does, and reading the settings file it left.

#include "zvt_e2edisplay.h"
#include "zvt_e2eprogram.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class zvt_e2esession : public testing::Test {
protected:
    using Window = zvt_e2edisplay::Window;

    static constexpr const char* main_title = "Zentravis 3.2 ";
    static constexpr int start_bound_ms = 20000;
    // An end writes the kept documents: under the sanitizers on two busy
    // cores an 88 MiB keystone2 document took longer than 20 s. The wait
    // ends with the program.
    static constexpr int stop_bound_ms = 60000;

    // A test that needs a prepared Resources folder asks for that layout.
    explicit zvt_e2esession(const std::string& label,
                            zvt_e2edisplay::window_manager manager = zvt_e2edisplay::window_manager::openbox,
                            bool with_glx = true,
                            zvt_e2eprogram::layout layout = zvt_e2eprogram::layout::desktop)
        : display(manager, with_glx), program(label, layout) {}

    void SetUp() override { ASSERT_TRUE(display.open()) << display.failure(); }

    // Starts the program on the test's own display.
    void launch(std::vector<std::pair<std::string, std::string>> environment = {}) {
        environment.emplace_back("DISPLAY", display.name());
        program.start(environment);
    }

    Window wait_for_main_window() {
        Window window = display.wait_for_window(program.pid(), main_title, start_bound_ms);
        EXPECT_NE(window, 0u) << "no main window; stderr:\n" << program.error_output();
        return window;
    }

    // Closes the main window (answering the shutdown question with Yes when
    // it is expected) and waits for a clean end.
    void stop(bool confirm) {
        Window window = wait_for_main_window();
        ASSERT_NE(window, 0u);
        close_and_wait(window, confirm);
    }
    // The same for a main window found before: its title has the modified
    // mark once a document changed.
    void close_and_wait(Window window, bool confirm) {
        display.request_close(window);
        if (confirm) {
            Window question = display.wait_for_window(program.pid(), "Confirm Shutdown", start_bound_ms);
            ASSERT_NE(question, 0u) << "no shutdown question";
            ASSERT_TRUE(display.answer(question, "Return"));
        }
        int exit_code = -1;
        ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "did not end after closing";
        EXPECT_EQ(exit_code, 0) << program.error_output();
    }

    // Chooses the path in the file dialog of that title once it shows, typed
    // into the chooser's location field.
    void choose_in_file_dialog(const std::string& title, const std::string& path) {
        const Window dialog = display.wait_for_window(program.pid(), title, start_bound_ms);
        ASSERT_NE(dialog, 0u) << "no file dialog \"" << title << "\"; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.type(dialog, "ctrl+l"));
        ASSERT_TRUE(display.type_text(dialog, path));
        ASSERT_TRUE(display.answer(dialog, "Return"));
    }

    // The centre of the output window's canvas as 0xRRGGBB, once it reads a
    // colour the test wants within the bound; the last colour read
    // otherwise (~0 without an output window).
    unsigned output_centre_until(const std::function<bool(unsigned)>& wanted, int bound_ms) {
        return output_pixel_until(0.5f, 0.5f, wanted, bound_ms);
    }
    // The same at a fraction of the canvas across and down from its upper
    // left corner.
    unsigned output_pixel_until(float across, float down, const std::function<bool(unsigned)>& wanted,
                                int bound_ms) {
        wxStopWatch waited;
        unsigned seen = ~0u;
        do {
            // The window may show before its canvas, and take its configured
            // size later: both are looked up again for every picture.
            const Window output = display.wait_for_window(program.pid(), "zentravis output window", bound_ms);
            const Window canvas = output ? display.largest_child(output) : 0;
            if (!canvas) {
                wxMilliSleep(50);
                continue;
            }
            const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
            const std::size_t at = std::size_t(float(size.height) * down) * std::size_t(size.width) +
                                   std::size_t(float(size.width) * across);
            const std::vector<unsigned> shot = display.pixels(canvas);
            if (shot.size() == std::size_t(size.width) * std::size_t(size.height) && shot.size() > at &&
                wanted(seen = shot[at]))
                break;
            wxMilliSleep(50);
        } while (waited.Time() < bound_ms);
        return seen;
    }

    // A place in a window, from its upper-left corner.
    struct point {
        int x;
        int y;
    };
    // Clicks there and gives the program the time to handle it.
    void click_and_wait(Window window, point at, int settle_ms) {
        ASSERT_TRUE(display.click(window, at.x, at.y));
        wxMilliSleep(settle_ms);
    }

    // The documents' last files as the settings file the run left keeps
    // them, for the settings of the next start: a test writes the settings
    // anew at each start.
    std::string last_files() const {
        const TiXmlDocument left = program.read_config();
        const TiXmlElement* files = section(left, {"filesaving"});
        if (!files)
            return "";
        TiXmlPrinter printer;
        files->Accept(&printer);
        return printer.Str();
    }

    static const TiXmlElement* section(const TiXmlDocument& document, const std::vector<std::string>& path) {
        const TiXmlElement* element = document.FirstChildElement("ZentravisConfiguration20");
        element = element ? element->FirstChildElement("Configuration0") : nullptr;
        for (const std::string& name : path)
            element = element ? element->FirstChildElement(name.c_str()) : nullptr;
        return element;
    }
    static std::string attribute(const TiXmlElement* element, const char* name) {
        const char* value = element ? element->Attribute(name) : nullptr;
        return value ? value : "(missing)";
    }

    zvt_e2edisplay display;
    zvt_e2eprogram program;
};
