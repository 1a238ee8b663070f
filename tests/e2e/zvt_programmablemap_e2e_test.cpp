// End-to-end: the programmable map on the built program's canvas, as a user
// works it (xdotool under the test's own X server): Tab showing the map on
// the Playlist page, the output's opacity slider dragged onto the keyboard
// face's "A" key, the mapping line that leaves in config.xml, and the key
// then moving the slider; the "A" key reprogrammed through its dialog, and
// the exit after it. Every step waits for what it shows on the canvas,
// within a bound, so a busy machine only makes the test slower.
#include "zvt_e2ecanvassession.h"

#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int shown_bound_ms = 20000;
// The colour of a mapped facet's mark.
constexpr unsigned mapping_mark = 0x990000;

class programmablemap_e2e : public zvt_e2ecanvassession {
protected:
    programmablemap_e2e() : zvt_e2ecanvassession("programmablemap") {}

    // A box of canvas units, lower left to upper right.
    struct box {
        float x1, y1, x2, y2;
    };

    // The render widget's opacity slider: the first of its row of sliders,
    // a quarter unit wide and half a unit high, half a unit above the
    // widget's lower edge at the upper half's middle.
    float slider_x() const { return 13.375f; }
    float slider_y() const { return top_units / 2.0f + 0.75f; }
    box slider_box() const { return {13.25f, top_units / 2.0f + 0.5f, 13.5f, top_units / 2.0f + 1.0f}; }
    // The map lies over the editor (0 to 8.5 units, above the strip of the
    // bottom-left panel), one unit in, up to half the editor's width; the
    // "A" key of the 960 x 380 keyboard face spans x 30..86, y 130..186.
    float key_a_x() const { return 1.0f + 6.5f * 58.0f / 960.0f; }
    float key_a_y() const {
        const float strip = 30.0f * ui_width_units / float(width);
        const float y1 = strip + 1.0f;
        return y1 + (4.25f - y1) * 158.0f / 380.0f;
    }
    // The key with a margin for its mark around it.
    box key_a_box() const {
        return {key_a_x() - 0.25f, key_a_y() - 0.25f, key_a_x() + 0.25f, key_a_y() + 0.25f};
    }

    // Empty when the canvas cannot be read.
    std::vector<unsigned> pixels_in(const box& units) {
        const std::vector<unsigned> shot = display.pixels(canvas);
        std::vector<unsigned> inside;
        if (shot.size() != std::size_t(width) * std::size_t(height))
            return inside;
        for (int y = std::max(0, y_of(units.y2)); y < std::min(height, y_of(units.y1)); ++y)
            for (int x = std::max(0, x_of(units.x1)); x < std::min(width, x_of(units.x2)); ++x)
                inside.push_back(shot[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
        return inside;
    }
    // True once the box's pixels pass the check, within the bound.
    bool shows(const box& units, const std::function<bool(const std::vector<unsigned>&)>& check) {
        wxStopWatch waited;
        do {
            const std::vector<unsigned> pixels = pixels_in(units);
            if (!pixels.empty() && check(pixels))
                return true;
            wxMilliSleep(50);
        } while (waited.Time() < shown_bound_ms);
        return false;
    }
    static std::function<bool(const std::vector<unsigned>&)>
    differs_from(const std::vector<unsigned>& before) {
        return [before](const std::vector<unsigned>& now) { return now != before; };
    }
    static bool holds_mark(const std::vector<unsigned>& pixels) {
        return std::find(pixels.begin(), pixels.end(), mapping_mark) != pixels.end();
    }

    // Editor tab i of five, in the strip above the bottom-left panel. The
    // program starts on the Preload page, where the map is drawn whether
    // shown or not, so Tab changes nothing there; the Playlist page draws
    // it only while shown and leaves its place as it is.
    void click_tab(int tab) {
        const float thirty_pixels = 30.0f * ui_width_units / float(width);
        ASSERT_TRUE(
            display.click(canvas, x_of((float(tab) + 0.5f) * 8.5f / 5.0f), y_of(1.5f * thirty_pixels)));
    }

    // The pointer steps go out in order; the program finds the widget under
    // the pointer from the last frame it drew, which the map is part of by
    // now, so nothing here waits on its paints.
    void drag_slider_onto_key_a() {
        ASSERT_TRUE(display.press(canvas, x_of(slider_x()), y_of(slider_y())));
        ASSERT_TRUE(display.drag_to(canvas, x_of(5.0f), y_of(5.0f)));
        ASSERT_TRUE(display.drag_to(canvas, x_of(key_a_x()), y_of(key_a_y())));
        ASSERT_TRUE(display.release(canvas, x_of(key_a_x()), y_of(key_a_y())));
    }

    // xdotool's commands, run on the test's display.
    bool xdotool(const std::string& commands) {
        return std::system(
                   ("DISPLAY=" + display.name() + " xdotool " + commands + " >/dev/null 2>&1").c_str()) == 0;
    }

    // Place 1 of the bank takes the picture: "Import Multiple Clips", the
    // last item of the Preload menu, asks for the files, then for the place
    // to start at (1, the default).
    void fill_place_one(const std::string& picture) {
        ASSERT_TRUE(display.type(main, "alt+p Up Return"));
        const Window chooser = display.wait_for_window(program.pid(), "Open Media", start_bound_ms);
        ASSERT_NE(chooser, 0u) << "no file chooser; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.type(chooser, "ctrl+l"));
        ASSERT_TRUE(
            xdotool("windowfocus --sync " + std::to_string(chooser) + " type --delay 20 '" + picture + "'"));
        ASSERT_TRUE(display.answer(chooser, "Return"));
        const Window place = display.wait_for_window(program.pid(), "Start place:", start_bound_ms);
        ASSERT_NE(place, 0u) << "no question for the place; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.answer(place, "Return"));
    }

    // Shift and a double click on the keyboard face's "A" key (the Preload
    // page shows the map), then the dialog's key button, z, and OK; the
    // message that asks for a restart answered with OK.
    void reprogram_key_a_to_z() {
        ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(main) +
                            " keydown shift mousemove --window " + std::to_string(canvas) + " " +
                            std::to_string(x_of(key_a_x())) + " " + std::to_string(y_of(key_a_y())) +
                            " click --repeat 2 --delay 80 1 keyup shift"));
        const Window dialog = display.wait_for_window(program.pid(), "Facet Assignment", start_bound_ms);
        ASSERT_NE(dialog, 0u) << "no reprogramming dialog; stderr:\n" << program.error_output();
        // Three buttons of one width side by side, 5 pixels around each:
        // the key button, OK and Cancel.
        const zvt_e2edisplay::geometry size = display.geometry_of(dialog);
        const int key_x = size.width / 6, ok_x = size.width / 2, middle_y = size.height / 2;
        const auto key_label = [&] {
            const std::vector<unsigned> shot = display.pixels(dialog);
            std::vector<unsigned> label;
            if (shot.size() == std::size_t(size.width) * std::size_t(size.height))
                for (int x = key_x - size.width / 12; x < key_x + size.width / 12; ++x)
                    label.push_back(shot[std::size_t(middle_y) * std::size_t(size.width) + std::size_t(x)]);
            return label;
        };
        ASSERT_TRUE(display.click(dialog, key_x, middle_y));
        // The button shows the click and the pointer over it, then holds still.
        std::vector<unsigned> before_z = key_label();
        ASSERT_TRUE(zvt_testenv::wait_until(
            [&] {
                wxMilliSleep(300);
                std::vector<unsigned> now = key_label();
                const bool still = !now.empty() && now == before_z;
                before_z = std::move(now);
                return still;
            },
            start_bound_ms));
        ASSERT_TRUE(display.type(dialog, "z"));
        ASSERT_TRUE(zvt_testenv::wait_until([&] { return key_label() != before_z; }, start_bound_ms))
            << "the key button did not learn z";
        const std::vector<Window> before = display.windows_of(program.pid());
        ASSERT_TRUE(display.click(dialog, ok_x, middle_y));
        const Window restart = display.wait_for_new_window(program.pid(), before, start_bound_ms);
        ASSERT_NE(restart, 0u) << "no restart message; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.answer(restart, "Return"));
    }
};

TEST_F(programmablemap_e2e, ASliderDroppedOnAKeyIsMappedOnceAndTheKeyMovesIt) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<unsigned> on_preload = pixels_in(key_a_box());
    ASSERT_FALSE(on_preload.empty());
    const int playlist = 1;
    click_tab(playlist);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(shows(key_a_box(), differs_from(on_preload))) << "the Playlist page has no map";
    wait_until_painted();
    const std::vector<unsigned> without_map = pixels_in(key_a_box());
    ASSERT_FALSE(without_map.empty());
    ASSERT_TRUE(display.type(canvas, "Tab"));
    ASSERT_TRUE(shows(key_a_box(), differs_from(without_map))) << "Tab shows the map";
    ASSERT_FALSE(holds_mark(pixels_in(key_a_box()))) << "the key is not mapped yet";

    drag_slider_onto_key_a();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shows(key_a_box(), holds_mark)) << "the key carries the mapping's mark";
    drag_slider_onto_key_a();
    ASSERT_FALSE(HasFatalFailure());

    // The render widget sends no values to peers: its slider shows its level,
    // read once the drops are painted, so only the key can change it.
    wait_until_painted();
    const std::vector<unsigned> before = pixels_in(slider_box());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(display.type(canvas, "a"));
    EXPECT_TRUE(shows(slider_box(), differs_from(before))) << "the key moves the slider";
    close_and_wait(main, false);

    TiXmlDocument config;
    ASSERT_TRUE(config.LoadFile(program.config_path().c_str()));
    const TiXmlElement* keyboard = section(config, {"keyboardmappings"});
    ASSERT_NE(keyboard, nullptr);
    const TiXmlElement* set = keyboard->FirstChildElement("config0");
    ASSERT_NE(set, nullptr);
    int lines = 0;
    for (const TiXmlElement* line = set->FirstChildElement("iomapline"); line;
         line = line->NextSiblingElement("iomapline")) {
        if (attribute(line, "receiver") != "/zvt/render/opacity")
            continue;
        ++lines;
        EXPECT_EQ(attribute(line, "keyA"), "0");
        EXPECT_EQ(attribute(line, "keyB"), "65");
        EXPECT_EQ(attribute(line, "delta"), "0.1");
        EXPECT_EQ(attribute(line, "time"), "100");
        EXPECT_EQ(attribute(line, "type"), "6");
    }
    EXPECT_EQ(lines, 1) << "two drops, one line";
}

// Ctrl+O shows the Live Editor page for the media it opens, as the page's
// tab does, even when the file dialog is cancelled: the map that the
// Preload page showed goes with the Preload page.
TEST_F(programmablemap_e2e, OpenMovieFromThePreloadPageLeavesNoMapOverTheLiveEditor) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const int preload = 0;
    const int live_editor = 3;
    const std::vector<unsigned> on_preload = pixels_in(key_a_box());
    click_tab(live_editor);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(shows(key_a_box(), differs_from(on_preload))) << "the Live Editor page has no map";
    wait_until_painted();
    const std::vector<unsigned> live_page = pixels_in(key_a_box());
    click_tab(preload);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(shows(key_a_box(), differs_from(live_page))) << "the Preload page shows the map";

    ASSERT_TRUE(display.type(main, "ctrl+o"));
    const Window dialog = display.wait_for_window(program.pid(), "Open Media", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "no \"Open Media\" dialog";
    ASSERT_TRUE(display.answer(dialog, "Escape"));
    EXPECT_TRUE(shows(key_a_box(), [&](const std::vector<unsigned>& now) { return now == live_page; }))
        << "the Live Editor page without the map";
    close_and_wait(main, false);
}

// A key reprogrammed to another leaves a facet that showed the other one
// behind: the exit that follows ends like any other, and keeps what the run
// made: a place filled and a patch made are there at the next start.
TEST_F(programmablemap_e2e, AfterAKeyWasReprogrammedTheExitEndsAndKeepsThePlaceAndThePatch) {
    const std::string picture = zvt_testenv::make_temp_dir("e2e_programmablemap") + "/green.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(picture));
    start("<windows><out showoutwin=\"0\"/></windows>", "<stability verbose=\"1\"/>");
    ASSERT_FALSE(HasFatalFailure());
    fill_place_one(picture);
    ASSERT_FALSE(HasFatalFailure());
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    reprogram_key_a_to_z();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+x"));
    const Window question = display.wait_for_window(program.pid(), "Confirm Shutdown", start_bound_ms);
    ASSERT_NE(question, 0u) << "no shutdown question; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(question, "Return"));
    int exit_code = -1;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "did not end after Ctrl+X and Return";
    EXPECT_EQ(exit_code, 0) << program.error_output();

    // The next start reads them and writes them back at its own end.
    launch();
    stop(true);
    TiXmlDocument bank;
    ASSERT_TRUE(bank.LoadFile((program.user_folder() + "preload/default.zvtpreload").c_str()));
    const TiXmlElement* place = bank.RootElement()->FirstChildElement("clipdescription");
    ASSERT_NE(place, nullptr) << "the place was kept";
    EXPECT_EQ(attribute(place, "place"), "0");
    EXPECT_EQ(attribute(place->FirstChildElement("Clip"), "movie"), picture);
    TiXmlDocument set;
    ASSERT_TRUE(set.LoadFile((program.user_folder() + "config/.lastset.zvs").c_str()));
    int patches = 0;
    for (const TiXmlElement* patch = set.RootElement()->FirstChildElement("ZentravisPatch_V2_0"); patch;
         patch = patch->NextSiblingElement("ZentravisPatch_V2_0"))
        ++patches;
    EXPECT_EQ(patches, 1) << "the patch was kept";
}

} // namespace
