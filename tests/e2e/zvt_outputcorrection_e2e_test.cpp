// End-to-end: the Keystone page of the output correction ("use_keystone2"
// 0) worked with the mouse in the built program's main window, read back
// from the output window, which shows a picture red on the left and green
// on the right: a corner pivot dragged in leaves the output's corner black,
// a press of "+" of "Number of Pivots per Patch" keeps it so, and after a
// pivot between the corners was moved, "-" asks before it would lose that
// place and its default answer keeps every pivot, as the document the exit
// keeps shows; the click after the answer goes where it lands. Load Output
// Correction over a dragged pivot asks before it would drop it.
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
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned oc_black = 0x000000;
constexpr unsigned oc_green = 0x00FF00;
// The waits end once they see what they wait for; the sanitizer build on
// two busy cores paints a few times a second.
constexpr int oc_seen_bound_ms = 30000;
// A count button's side in the page's units.
constexpr float oc_button = 0.035f;

class outputcorrection_e2e : public zvt_e2ecanvassession {
protected:
    outputcorrection_e2e() : zvt_e2ecanvassession("outputcorrection") {}

    // The output correction shows the output, in a window of 320 x 240
    // clear of the page, and place 1 of the bank holds the picture.
    void start_on_the_correction() {
        std::filesystem::create_directories(program.user_folder() + "preload");
        const std::string picture = program.resources() + "halves.png";
        ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}, {0, 255, 0, 255}).save(picture));
        zvt_testenv::write_file(program.user_folder() + "preload/default.zvtpreload",
                                "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip "
                                "movie=\"" +
                                    picture + "\"/></clipdescription></zentravis_preload_file>");
        start("<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out posX=\"1400\" posY=\"760\" "
              "sizeX=\"320\" sizeY=\"240\"/><keystone2 use_keystone2=\"0\"/></windows>");
    }

    struct t_frame {
        int x1 = 0;
        int y1 = 0;
        int x2 = -1;
        int y2 = -1;
        int width() const { return x2 - x1; }
        int height() const { return y2 - y1; }
        // A place of the output window's unit square, y up.
        int x_at(double u) const { return x1 + int(std::lround(double(width()) * u)); }
        int y_at(double v) const { return y2 - int(std::lround(double(height()) * v)); }
    };

    // The unit square's outline is drawn white and the grid's lines over
    // it blend it to a light grey.
    static bool outline(unsigned p) {
        const unsigned r = (p >> 16) & 0xFF;
        return r == ((p >> 8) & 0xFF) && r == (p & 0xFF) && r >= 150 && r <= 176;
    }

    // The rows of the page (the left half of the canvas, above the counts)
    // that hold long runs of the outline's colour are its top and bottom;
    // across its middle row, the first two lines of that colour are its
    // left and right sides.
    t_frame find_frame() {
        const std::vector<unsigned> shot = display.pixels(canvas);
        t_frame frame{width, height, -1, -1};
        if (shot.size() != std::size_t(width) * std::size_t(height))
            return frame;
        const auto at = [&](int x, int y) {
            return shot[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        };
        const int page_width = width / 2;
        for (int y = 0; y < height * 3 / 4; ++y) {
            int count = 0;
            for (int x = 0; x < page_width; ++x)
                count += outline(at(x, y));
            if (count > page_width / 6) {
                frame.y1 = std::min(frame.y1, y);
                frame.y2 = std::max(frame.y2, y);
            }
        }
        if (frame.y2 < frame.y1)
            return frame;
        std::vector<int> sides;
        const int middle = (frame.y1 + frame.y2) / 2;
        for (int x = 0; x < page_width && sides.size() < 2; ++x)
            if (outline(at(x, middle)) && (x == 0 || !outline(at(x - 1, middle))))
                sides.push_back(x);
        if (sides.size() == 2) {
            frame.x1 = sides[0];
            frame.x2 = sides[1];
        }
        return frame;
    }

    // The "Keystone" page is the third of the editor's five tabs.
    t_frame open_keystone_page() {
        const float thirty_pixels = 30.0f * ui_width_units / float(width);
        EXPECT_TRUE(display.click(canvas, x_of(2.5f * 8.5f / 5.0f), y_of(1.5f * thirty_pixels)));
        t_frame frame;
        wxStopWatch waited;
        do {
            frame = find_frame();
            if (frame.width() > 100 && frame.height() > 60)
                break;
            wxMilliSleep(100);
        } while (waited.Time() < oc_seen_bound_ms);
        return frame;
    }

    // The count buttons lie below the unit square in the page's own units:
    // the square spans 0.5 to 1.5 across and from 0.5 up by the output
    // window's height over its width (0.75 here); each row of buttons
    // starts at 1 across, the first at 0.2 up, each next 1.5 buttons lower.
    void click_count(const t_frame& frame, int row, bool more) {
        const double unit_x = double(frame.width());
        const double unit_y = double(frame.height()) / 0.75;
        const double across = 1.0 + (more ? 1.5 : 0.5) * oc_button;
        const double up = 0.2 - 1.5 * oc_button * row + 0.5 * oc_button;
        ASSERT_TRUE(display.click(canvas, frame.x1 + int(std::lround((across - 0.5) * unit_x)),
                                  frame.y2 + int(std::lround((0.5 - up) * unit_y))));
    }

    // Presses on the pivot's handle, moves there in a few steps and lets go.
    void drag(int from_x, int from_y, int to_x, int to_y) {
        ASSERT_TRUE(display.press(canvas, from_x, from_y));
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(display.drag_to(canvas, from_x + (to_x - from_x) * step / 4,
                                        from_y + (to_y - from_y) * step / 4));
            wxMilliSleep(100);
        }
        ASSERT_TRUE(display.release(canvas, to_x, to_y));
    }

    // Within the bound, whether the canvas around the place comes to differ
    // from the picture.
    bool canvas_changes_around(const std::vector<unsigned>& before, int x, int y) {
        wxStopWatch waited;
        do {
            const std::vector<unsigned> now = display.pixels(canvas);
            if (now.size() == before.size())
                for (int dy = -6; dy <= 6; ++dy)
                    for (int dx = -6; dx <= 6; ++dx) {
                        const std::size_t at = std::size_t(y + dy) * std::size_t(width) + std::size_t(x + dx);
                        if (now[at] != before[at])
                            return true;
                    }
            wxMilliSleep(50);
        } while (waited.Time() < oc_seen_bound_ms);
        return false;
    }

    // The picture shown through the correction on the Keystone page: its
    // unit square's frame.
    void show_the_picture_on_the_keystone_page(t_frame& frame) {
        ASSERT_NO_FATAL_FAILURE(start_on_the_correction());
        values.send(port,
                    zvt_oscmsg("/zvt/preload/1/trigger", [](osc::OutboundPacketStream& m) { m << 1.0f; }));
        EXPECT_EQ(upper_right_until(oc_green), oc_green) << "the picture's right half; stderr:\n"
                                                         << program.error_output();
        frame = open_keystone_page();
        ASSERT_GT(frame.width(), 100) << "the unit square on the Keystone page";
    }

    // The upper right corner to the middle: the output's upper right is
    // uncovered then.
    void drag_the_upper_right_corner_in(const t_frame& frame) {
        drag(frame.x2, frame.y1, frame.x_at(0.5), frame.y_at(0.5));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(upper_right_until(oc_black), oc_black) << "the corner dragged in";
    }

    // The output's upper right, where the dragged corner leaves it uncovered.
    unsigned upper_right_until(unsigned wanted) {
        return output_pixel_until(
            0.9f, 0.1f, [wanted](unsigned p) { return p == wanted; }, oc_seen_bound_ms);
    }
};

TEST_F(outputcorrection_e2e, ACountChangeKeepsTheDraggedPivotsAndAskedDefaultsToKeepingThem) {
    t_frame frame;
    ASSERT_NO_FATAL_FAILURE(show_the_picture_on_the_keystone_page(frame));

    ASSERT_NO_FATAL_FAILURE(drag_the_upper_right_corner_in(frame));

    // "+" of "Number of Pivots per Patch": the new pivots halfway along the
    // edges show that the press was taken.
    std::vector<unsigned> before = display.pixels(canvas);
    click_count(frame, 0, true);
    ASSERT_TRUE(canvas_changes_around(before, frame.x1, frame.y_at(0.5))) << "no pivot on the left edge";
    EXPECT_EQ(upper_right_until(oc_black), oc_black) << "more pivots keep the corner";

    // The middle of the 3 x 3 patch, at the mean of its corners, moved: a
    // patch of 2 x 2 cannot hold that.
    const double mid_u = (0.0 + 1.0 + 0.0 + 0.5) / 4.0;
    const double mid_v = (0.0 + 0.0 + 1.0 + 0.5) / 4.0;
    before = display.pixels(canvas);
    drag(frame.x_at(mid_u), frame.y_at(mid_v), frame.x_at(0.2), frame.y_at(0.7));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(canvas_changes_around(before, frame.x_at(0.2), frame.y_at(0.7)))
        << "the middle pivot not moved";

    click_count(frame, 0, false);
    const Window question =
        display.wait_for_window(program.pid(), "Change output correction", oc_seen_bound_ms);
    ASSERT_NE(question, 0u) << "no question before the pivots' places are lost";
    ASSERT_TRUE(display.answer(question, "Return"));
    EXPECT_EQ(upper_right_until(oc_black), oc_black);

    // The question took the press's release: no button is left held, so a
    // click on track 1's row makes it the active track and asks nothing.
    ASSERT_TRUE(display.click(canvas, x_of(track_picture_x), y_of(track_row_y(0, 0.5f))));
    EXPECT_TRUE(values.wait_for(
        "/zvt/trackmanager", [](float v) { return v == 0.0f; }, oc_seen_bound_ms))
        << "the click went to track 1";
    const Window again = display.wait_for_window(program.pid(), "Change output correction", 0);
    EXPECT_EQ(again, 0u) << "the click ran \"-\" again";
    if (again)
        display.answer(again, "Return");
    close_and_wait(main, false);

    // What the exit kept: three pivots per side, the corner and the middle
    // where they were dragged.
    TiXmlDocument kept;
    ASSERT_TRUE(kept.LoadFile((program.user_folder() + "config/.lastkeystone.zvtkeystone").c_str()));
    const TiXmlElement* root = kept.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("precision"), "3");
    std::vector<std::pair<double, double>> pivots;
    const TiXmlElement* window = root->FirstChildElement("outputwindow");
    ASSERT_NE(window, nullptr);
    for (const TiXmlElement* p = window->FirstChildElement("Pivot"); p; p = p->NextSiblingElement("Pivot"))
        pivots.emplace_back(std::atof(p->Attribute("transX")), std::atof(p->Attribute("transY")));
    ASSERT_EQ(pivots.size(), 9u);
    EXPECT_NEAR(pivots[8].first, 0.5, 0.03) << "the upper right corner";
    EXPECT_NEAR(pivots[8].second, 0.5, 0.03) << "the upper right corner";
    EXPECT_NEAR(pivots[4].first, 0.2, 0.03) << "the middle";
    EXPECT_NEAR(pivots[4].second, 0.7, 0.03) << "the middle";
}

// Load Output Correction over a dragged pivot asks first; Return, the
// default No, keeps the correction as dragged: no file is asked for, the
// output keeps the corner in, and the exit keeps it.
TEST_F(outputcorrection_e2e, LoadOverADraggedPivotAsksAndTheDefaultKeepsIt) {
    t_frame frame;
    ASSERT_NO_FATAL_FAILURE(show_the_picture_on_the_keystone_page(frame));
    ASSERT_NO_FATAL_FAILURE(drag_the_upper_right_corner_in(frame));

    // The Keystone+Softedge menu's first item, from its last.
    ASSERT_TRUE(display.type(main, "alt+k Up Up Up Return"));
    const Window question = display.wait_for_window(program.pid(), "Confirm", oc_seen_bound_ms);
    ASSERT_NE(question, 0u) << "no question before the dragged pivot goes; stderr:\n"
                            << program.error_output();
    EXPECT_EQ(display.title(question), "Confirm");
    ASSERT_TRUE(display.answer(question, "Return"));
    const std::vector<Window> known = display.windows_of(program.pid());
    const Window chooser = display.wait_for_new_window(program.pid(), known, 3000);
    EXPECT_EQ(chooser, 0u) << "a file was asked for: " << (chooser ? display.title(chooser) : "");
    if (chooser)
        display.answer(chooser, "Escape");
    EXPECT_EQ(upper_right_until(oc_black), oc_black) << "the corner stays in";
    close_and_wait(main, false);

    TiXmlDocument kept;
    ASSERT_TRUE(kept.LoadFile((program.user_folder() + "config/.lastkeystone.zvtkeystone").c_str()));
    const TiXmlElement* window =
        kept.RootElement() ? kept.RootElement()->FirstChildElement("outputwindow") : nullptr;
    ASSERT_NE(window, nullptr);
    std::vector<std::pair<double, double>> pivots;
    for (const TiXmlElement* p = window->FirstChildElement("Pivot"); p; p = p->NextSiblingElement("Pivot"))
        pivots.emplace_back(std::atof(p->Attribute("transX")), std::atof(p->Attribute("transY")));
    ASSERT_EQ(pivots.size(), 4u);
    EXPECT_NEAR(pivots[3].first, 0.5, 0.03) << "the upper right corner";
    EXPECT_NEAR(pivots[3].second, 0.5, 0.03) << "the upper right corner";
}

} // namespace
