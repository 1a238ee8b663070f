#pragma once
// A run of the program whose main canvas the test works with the mouse, as
// a user does: OSC in, every changed value and every reply to a request
// out to the test's peer, the output window hidden so nothing lies over
// the main window, and canvas
// units (origin at the lower left, 17 units across) turned into the canvas
// window's pixels (from its upper left).

#include "zvt_e2esession.h"
#include "zvt_e2evalues.h"
#include "zvt_oscpeer.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class zvt_e2ecanvassession : public zvt_e2esession {
protected:
    static constexpr float ui_width_units = 17.0f;

    explicit zvt_e2ecanvassession(const std::string& label) : zvt_e2esession(label) {}

    // Starts the program and waits for its first values and its canvas,
    // those of this run: a test may start the program again after a stop.
    // settings: further settings, by default the output window hidden;
    // stability: by default no shutdown question.
    void start(const std::string& settings = "<windows><out showoutwin=\"0\"/></windows>",
               const std::string& stability = "<stability verbose=\"0\"/>") {
        port = zvt_oscpeer::free_port();
        program.write_config(
            stability + settings + "<osc receive=\"1\" send=\"1\"><receiving port=\"" + std::to_string(port) +
            "\"/><sending address=\"127.0.0.1\" port=\"" + std::to_string(values.port()) +
            "\"/><sendingreply address=\"127.0.0.1\" port=\"" + std::to_string(values.port()) + "\"/></osc>");
        values.forget();
        launch();
        main = wait_for_main_window();
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(values.wait_for(
            "/zvt/trackmanager", [](float) { return true; }, start_bound_ms))
            << "no values sent; stderr:\n"
            << program.error_output();
        canvas = display.largest_child(main);
        ASSERT_NE(canvas, 0u);
        const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
        width = size.width;
        height = size.height;
        ASSERT_GT(width, 0);
        top_units = ui_width_units * float(height) / float(width);
        wait_until_painted();
    }

    // The first paints after the window was mapped come in pieces (under a
    // window manager the window is mapped later, and the panels' pictures
    // load over a few frames): a test starts from the picture once two
    // reads a little apart agree, within the start bound. A canvas of one
    // colour is not painted yet, however often it reads the same. A canvas
    // that never holds still within the bound fails the test. The bound is
    // generous, as the wait ends once the canvas holds still: the sanitizer
    // build on two busy cores has taken 17 s from its start to hold still.
    static constexpr int still_bound_ms = 60000;
    void wait_until_painted() {
        wxStopWatch waited;
        std::vector<unsigned> last = display.pixels(canvas);
        while (waited.Time() < still_bound_ms) {
            wxMilliSleep(200);
            std::vector<unsigned> now = display.pixels(canvas);
            const bool painted =
                std::adjacent_find(now.begin(), now.end(), std::not_equal_to<unsigned>()) != now.end();
            if (painted && now == last)
                return;
            last = std::move(now);
        }
        ADD_FAILURE() << "the canvas did not hold still within " << still_bound_ms << " ms";
    }

    // A patch of one track, by "+1" of the layer manager's create-patch row.
    void create_patch() {
        const float plus_one_x = 15.0f - 0.2f - 3.0f * 1.55f * 0.3f + 0.225f;
        const float plus_one_y = top_units / 2.0f - 0.325f;
        ASSERT_TRUE(display.click(canvas, x_of(plus_one_x), y_of(plus_one_y)));
        // Two clicks on one spot further apart than the toolkit's
        // double-click time stay two clicks.
        wxMilliSleep(800);
    }

    // The canvas read until the check passes or the bound ran out: what a
    // click or a drag changes shows with a paint, which a busy machine makes
    // late. The last picture read.
    std::vector<unsigned> canvas_until(const std::function<bool(const std::vector<unsigned>&)>& check,
                                       int bound_ms = start_bound_ms) {
        wxStopWatch waited;
        std::vector<unsigned> shot = display.pixels(canvas);
        while (!check(shot) && waited.Time() < bound_ms) {
            wxMilliSleep(50);
            shot = display.pixels(canvas);
        }
        return shot;
    }

    // Rows of the track manager (upper half, between 8.5 and 11 units),
    // track 1 lowest.
    float track_row_y(int track, float fraction) const {
        return top_units / 2.0f + (float(track) + fraction) * top_units / 6.0f;
    }
    static constexpr float track_picture_x = 9.75f;
    // The set's column at the right edge: patch n's cell, as fractions of it.
    float patch_x(float fraction) const { return 15.0f + 2.0f / 12.0f * (1.0f + 8.0f * fraction); }
    float patch_y(int number, float fraction) const {
        const float h = top_units / 77.0f;
        return h + 5.0f * h * float(number) + 4.0f * h * fraction;
    }

    int x_of(float units) const { return int(std::lround(units * float(width) / ui_width_units)); }
    int y_of(float units) const { return height - int(std::lround(units * float(width) / ui_width_units)); }

    zvt_e2evalues values;
    // The program's OSC port.
    int port = 0;
    Window main = 0;
    Window canvas = 0;
    int width = 0;
    int height = 0;
    float top_units = 0.0f;
};
