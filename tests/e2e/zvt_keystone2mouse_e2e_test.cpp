// End-to-end: the keystone2 page worked with the mouse through the built
// program's main window (xdotool under the test's own X server), read back
// from the canvas's pixels: a corner point pressed and dragged follows the
// mouse and stays selected (drawn red), a plain click selects the point
// under it, and the kind choice's "DMX Grabber" makes a grabber whose corner
// follows the mouse and whose "Define Fixture " opens the "DMX Grabber"
// dialog.
//
// A grabber made at the middle, where the first element's handle and delete
// button lie, takes a click anywhere on its grab, and its page fits the
// notebook. A corner dragged and a band drawn while the program is busy
// (stopped) end where the mouse was let go.
//
// "Export to picture" after "Import from picture" asks for a name, and a
// name that is taken is replaced only when the operator agrees: the
// imported picture stays as it was, byte for byte.
//
// The output window resized, as a window manager or a full-screen output
// does, leaves a document nobody touched without unsaved work: Load Output
// Correction shows its file dialog at once, also in the next run, started
// back at the first size. A corner dragged before the resize is still asked
// about, in that run and the next.
//
// Places on the page are found from the output's frame as drawn (the unit
// square's light grey outline): the points of a new element sit on its
// corners, and the page's controls keep their place relative to it.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The waits end once the canvas shows what they wait for; the sanitizer
// build on two busy cores paints a few times a second.
constexpr int k2mouse_seen_bound_ms = 30000;

class keystone2mouse_e2e : public zvt_e2ecanvassession {
protected:
    keystone2mouse_e2e() : zvt_e2ecanvassession("keystone2mouse") {}

    struct t_box {
        int x1 = 0;
        int y1 = 0;
        int x2 = -1;
        int y2 = -1;
        bool empty() const { return x2 < x1; }
        int width() const { return x2 - x1; }
        int height() const { return y2 - y1; }
        int at_x(float fraction) const { return x1 + int(float(width()) * fraction); }
        int at_y(float fraction) const { return y1 + int(float(height()) * fraction); }
    };

    static int red_of(unsigned p) { return int((p >> 16) & 0xFF); }
    static int green_of(unsigned p) { return int((p >> 8) & 0xFF); }
    static int blue_of(unsigned p) { return int(p & 0xFF); }

    // The box of the pixels in the area that pass the test; empty when none.
    t_box pixels_where(const std::vector<unsigned>& shot, const t_box& area,
                       const std::function<bool(unsigned)>& wanted) const {
        t_box found{width, height, -1, -1};
        for (int y = std::max(area.y1, 0); y <= std::min(area.y2, height - 1); ++y)
            for (int x = std::max(area.x1, 0); x <= std::min(area.x2, width - 1); ++x)
                if (wanted(shot[std::size_t(y) * std::size_t(width) + std::size_t(x)])) {
                    found.x1 = std::min(found.x1, x);
                    found.y1 = std::min(found.y1, y);
                    found.x2 = std::max(found.x2, x);
                    found.y2 = std::max(found.y2, y);
                }
        return found;
    }

    // The editor's half of the canvas above the page's notebook.
    t_box editor_area() const { return {0, 0, width / 2, height * 60 / 100}; }

    // The output's unit square: its outline is drawn light grey.
    t_box output_frame() {
        const std::vector<unsigned> shot = display.pixels(canvas);
        if (shot.size() != std::size_t(width) * std::size_t(height))
            return {};
        return pixels_where(shot, editor_area(), [](unsigned p) {
            return red_of(p) == green_of(p) && green_of(p) == blue_of(p) && red_of(p) >= 170 &&
                   red_of(p) <= 210;
        });
    }

    // A selected point's handle is tinted red.
    static bool reddish(unsigned p) {
        return red_of(p) > green_of(p) + 40 && std::abs(green_of(p) - blue_of(p)) < 12;
    }
    static bool dark(unsigned p) { return red_of(p) < 16 && green_of(p) < 16 && blue_of(p) < 16; }

    // Within the bound, the box of what the test picks in the area once the
    // check holds for it; the last box seen otherwise.
    t_box wait_for(const t_box& area, const std::function<bool(unsigned)>& wanted,
                   const std::function<bool(const t_box&)>& check) {
        t_box seen;
        wxStopWatch waited;
        do {
            const std::vector<unsigned> shot = display.pixels(canvas);
            if (shot.size() == std::size_t(width) * std::size_t(height)) {
                seen = pixels_where(shot, area, wanted);
                if (check(seen))
                    break;
            }
            wxMilliSleep(50);
        } while (waited.Time() < k2mouse_seen_bound_ms);
        return seen;
    }
    static bool overlap(const t_box& a, const t_box& b) {
        return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
    }
    static std::function<bool(const t_box&)> centred_near(int x, int y, int tolerance) {
        return [=](const t_box& b) {
            return !b.empty() && std::abs((b.x1 + b.x2) / 2 - x) <= tolerance &&
                   std::abs((b.y1 + b.y2) / 2 - y) <= tolerance;
        };
    }

    // Opens the "Keystone 2" page (the third of the editor's five tabs) and
    // waits for the output's frame.
    t_box open_keystone2_page() {
        const float thirty_pixels = 30.0f * ui_width_units / float(width);
        EXPECT_TRUE(display.click(canvas, x_of(2.5f * 8.5f / 5.0f), y_of(1.5f * thirty_pixels)));
        return frame_until([](const t_box& frame) { return frame.width() > 100 && frame.height() > 100; });
    }
    // The output's frame once the check holds for it, within the bound; the
    // last one seen otherwise.
    t_box frame_until(const std::function<bool(const t_box&)>& check) {
        t_box frame;
        wxStopWatch waited;
        do {
            frame = output_frame();
            if (check(frame))
                break;
            wxMilliSleep(100);
        } while (waited.Time() < k2mouse_seen_bound_ms);
        return frame;
    }

    // Keystone2 in use, as at a first start, and the output window shown at
    // the size, clear of the main window.
    void start_with_output(int output_width, int output_height) {
        start("<windows><out posX=\"1400\" posY=\"760\" sizeX=\"" + std::to_string(output_width) +
              "\" sizeY=\"" + std::to_string(output_height) + "\"/></windows>");
    }
    // The output window resized as a window manager does it. The page's
    // frame in the new proportions shows that a paint took the new size, and
    // the output window paints before the page: the output was rendered at
    // that size first.
    void resize_output(int output_width, int output_height) {
        const Window output =
            display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
        ASSERT_NE(output, 0u) << "no output window";
        ASSERT_TRUE(display.resize(output, output_width, output_height));
        const double proportion = double(output_height) / double(output_width);
        const auto in_proportion = [proportion](const t_box& frame) {
            return frame.width() > 100 &&
                   std::abs(double(frame.height()) / double(frame.width()) - proportion) < 0.03;
        };
        const t_box frame = frame_until(in_proportion);
        ASSERT_TRUE(in_proportion(frame))
            << "the page's frame is " << frame.width() << " x " << frame.height() << " after the resize to "
            << output_width << " x " << output_height;
    }
    // Keystone+Softedge > Load Output Correction (the menu's first item,
    // from its last): the file dialog or the question before it, whichever
    // comes (the menu, also a window of the program's, may still be up); 0
    // when neither came within the bound.
    Window load_output_correction() {
        EXPECT_TRUE(display.type(main, "alt+k Up Up Up Return"));
        wxStopWatch waited;
        do {
            for (Window window : display.windows_of(program.pid()))
                if (display.title(window) == correction_dialog || display.title(window) == question_title)
                    return window;
            wxMilliSleep(50);
        } while (waited.Time() < k2mouse_seen_bound_ms);
        return 0;
    }
    static constexpr const char* question_title = "Confirm";
    static constexpr const char* correction_dialog = "Please Select a Keystone File ";

    // Presses at the start, moves there in a few steps and lets go; with a
    // handle pressed, the moves wait until it is drawn red, taken by the
    // press. The caller waits for what the drag did.
    void drag(int from_x, int from_y, int to_x, int to_y, bool on_handle = true) {
        if (on_handle)
            press_handle(from_x, from_y);
        else
            ASSERT_TRUE(display.press(canvas, from_x, from_y));
        ASSERT_FALSE(HasFatalFailure());
        move_and_release(from_x, from_y, to_x, to_y);
    }
    void press_handle(int x, int y) {
        ASSERT_TRUE(display.press(canvas, x, y));
        const t_box around{x - 12, y - 12, x + 12, y + 12};
        const t_box pressed = wait_for(around, reddish, [](const t_box& b) { return !b.empty(); });
        ASSERT_FALSE(pressed.empty()) << "the handle pressed at " << x << ", " << y << " is not drawn red";
    }
    void move_and_release(int from_x, int from_y, int to_x, int to_y) {
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(display.drag_to(canvas, from_x + (to_x - from_x) * step / 4,
                                        from_y + (to_y - from_y) * step / 4));
            wxMilliSleep(100);
        }
        ASSERT_TRUE(display.release(canvas, to_x, to_y));
    }
    // The program stopped for the scope, as busy as one that takes no
    // events: what the mouse does meanwhile reaches it all at once.
    class t_busy {
    public:
        explicit t_busy(pid_t pid) : pid(pid) { ::kill(pid, SIGSTOP); }
        ~t_busy() { ::kill(pid, SIGCONT); }
        t_busy(const t_busy&) = delete;
        t_busy& operator=(const t_busy&) = delete;

    private:
        pid_t pid;
    };

    // The controls of the page, below the frame, as fractions of the frame's
    // width and height.
    void click_below_frame(const t_box& frame, float across, float below) {
        ASSERT_TRUE(display.click(canvas, frame.at_x(across), frame.y2 + int(float(frame.height()) * below)));
    }
    // A few pixels around such a control's place.
    static t_box place_below_frame(const t_box& frame, float across, float below) {
        const int x = frame.at_x(across);
        const int y = frame.y2 + int(float(frame.height()) * below);
        return {x - 6, y - 4, x + 6, y + 4};
    }
    // A press takes what the last paint drew: a control that the step before
    // brings up (an open list's row, a page's tab or button) is clicked once
    // its place differs from the picture before that step.
    void click_once_drawn(const std::vector<unsigned>& before, const t_box& frame, float across,
                          float below) {
        ASSERT_TRUE(wait_until_differs(before, place_below_frame(frame, across, below)))
            << "nothing new drawn at " << across << " across and " << below << " below the frame";
        click_below_frame(frame, across, below);
    }
    // Opens the kind list on its arrow and picks its third row, "DMX Grabber".
    void choose_dmx_grabber(const t_box& frame) {
        wait_until_painted();
        const std::vector<unsigned> list_closed = display.pixels(canvas);
        click_below_frame(frame, 0.219f, 0.339f);
        ASSERT_FALSE(HasFatalFailure());
        click_once_drawn(list_closed, frame, 0.053f, 0.467f);
    }
    // Below the output's frame, down to just above the editor's tabs: the
    // notebook and the background around it.
    t_box below_frame(const t_box& frame) const {
        return {frame.x1, frame.y2 + 5, frame.at_x(0.6f), frame.y2 + int(float(frame.height()) * 0.72f)};
    }
    // Pixels of the page's background there, in three columns across the
    // notebook.
    int background_below(const std::vector<unsigned>& shot, const t_box& frame) const {
        const t_box area = below_frame(frame);
        int count = 0;
        for (float across : {0.05f, 0.3f, 0.6f})
            for (int y = area.y1; y <= std::min(area.y2, height - 1); ++y)
                count += shot.at(std::size_t(y) * std::size_t(width) + std::size_t(frame.at_x(across))) ==
                         0x262626u;
        return count;
    }

    // The first element's upper-left point dragged a quarter into the
    // frame, where it must show selected.
    void drag_corner_to_a_quarter(const t_box& frame) {
        const t_box view{frame.x1 - 20, frame.y1 - 20, frame.x2 + 20, frame.y2 + 12};
        const int to_x = frame.at_x(0.25f);
        const int to_y = frame.at_y(0.25f);
        drag(frame.x1, frame.y1, to_x, to_y);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(centred_near(to_x, to_y, 8)(wait_for(view, reddish, centred_near(to_x, to_y, 8))))
            << "the corner is not where the mouse let go";
    }

    // "Create Element": the caller waits for what it looks for.
    void create_element(const t_box& frame) {
        ASSERT_TRUE(display.click(canvas, frame.at_x(0.053f), frame.y2 + int(float(frame.height()) * 0.28f)));
    }
    // Within the bound, whether the canvas comes to differ from the picture
    // inside the area.
    bool wait_until_differs(const std::vector<unsigned>& before, const t_box& area) {
        wxStopWatch waited;
        do {
            if (differs_inside(before, display.pixels(canvas), area))
                return true;
            wxMilliSleep(50);
        } while (waited.Time() < k2mouse_seen_bound_ms);
        return false;
    }
    bool differs_inside(const std::vector<unsigned>& a, const std::vector<unsigned>& b,
                        const t_box& area) const {
        if (a.size() != std::size_t(width) * std::size_t(height) || b.size() != a.size())
            return false;
        for (int y = std::max(area.y1, 0); y <= std::min(area.y2, height - 1); ++y)
            for (int x = std::max(area.x1, 0); x <= std::min(area.x2, width - 1); ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
                if (a[at] != b[at])
                    return true;
            }
        return false;
    }
};

TEST_F(keystone2mouse_e2e, APressedCornerFollowsTheMouseAndAClickSelectsThePointUnderIt) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    const t_box view{frame.x1 - 20, frame.y1 - 20, frame.x2 + 20, frame.y2 + 12};
    const std::vector<unsigned> one_element = display.pixels(canvas);
    create_element(frame);
    ASSERT_FALSE(HasFatalFailure());
    // The new element lies over the first one. A press takes the point that
    // the last paint drew on top, so the drag waits until the new element is
    // drawn.
    ASSERT_TRUE(wait_until_differs(one_element, view)) << "the new element is not drawn";
    const t_box none = pixels_where(display.pixels(canvas), view, reddish);
    EXPECT_TRUE(none.empty()) << "nothing selected at first";

    // The upper left point goes a quarter of the way in.
    const int to_x = frame.at_x(0.25f);
    const int to_y = frame.at_y(0.25f);
    drag(frame.x1, frame.y1, to_x, to_y);
    ASSERT_FALSE(HasFatalFailure());
    const t_box dragged = wait_for(view, reddish, centred_near(to_x, to_y, 8));
    EXPECT_TRUE(centred_near(to_x, to_y, 8)(dragged))
        << "the selected point is drawn at " << (dragged.x1 + dragged.x2) / 2 << ", "
        << (dragged.y1 + dragged.y2) / 2 << ", the mouse let go at " << to_x << ", " << to_y;

    // A click without a drag selects the lower right point alone.
    ASSERT_TRUE(display.click(canvas, frame.x2, frame.y2));
    const t_box clicked = wait_for(view, reddish, centred_near(frame.x2, frame.y2, 8));
    EXPECT_TRUE(centred_near(frame.x2, frame.y2, 8)(clicked))
        << "the selected point is drawn at " << (clicked.x1 + clicked.x2) / 2 << ", "
        << (clicked.y1 + clicked.y2) / 2 << ", the click was at " << frame.x2 << ", " << frame.y2;
    close_and_wait(main, false);
}

// While the program is busy, the toolkit passes on a drag's first move
// alone; where the mouse was let go still counts.
TEST_F(keystone2mouse_e2e, ADragMadeWhileTheProgramIsBusyEndsWhereTheMouseLetGo) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    const t_box view{frame.x1 - 20, frame.y1 - 20, frame.x2 + 20, frame.y2 + 12};

    // The first element's upper left point, pressed and seen red, goes a
    // quarter of the way in.
    const int to_x = frame.at_x(0.25f);
    const int to_y = frame.at_y(0.25f);
    press_handle(frame.x1, frame.y1);
    ASSERT_FALSE(HasFatalFailure());
    {
        const t_busy busy(program.pid());
        move_and_release(frame.x1, frame.y1, to_x, to_y);
    }
    ASSERT_FALSE(HasFatalFailure());
    const t_box dragged = wait_for(view, reddish, centred_near(to_x, to_y, 8));
    EXPECT_TRUE(centred_near(to_x, to_y, 8)(dragged))
        << "the dragged point is drawn at " << (dragged.x1 + dragged.x2) / 2 << ", "
        << (dragged.y1 + dragged.y2) / 2 << ", the mouse let go at " << to_x << ", " << to_y;

    // A band from inside the frame to past its lower right corner selects
    // the point there alone.
    {
        const t_busy busy(program.pid());
        drag(frame.at_x(0.9f), frame.at_y(0.9f), frame.x2 + 12, frame.y2 + 8, false);
    }
    ASSERT_FALSE(HasFatalFailure());
    const t_box banded = wait_for(view, reddish, centred_near(frame.x2, frame.y2, 8));
    EXPECT_TRUE(centred_near(frame.x2, frame.y2, 8)(banded))
        << "the selected point is drawn at " << (banded.x1 + banded.x2) / 2 << ", "
        << (banded.y1 + banded.y2) / 2 << ", the band's corner at " << frame.x2 << ", " << frame.y2;
    close_and_wait(main, false);
}

TEST_F(keystone2mouse_e2e, TheKindChoicesDmxGrabberMakesAGrabberThatDefinesItsFixture) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    const int centre_x = frame.at_x(0.5f);
    const int centre_y = frame.at_y(0.5f);
    const t_box middle{frame.at_x(0.2f), frame.at_y(0.2f), frame.at_x(0.8f), frame.at_y(0.8f)};

    choose_dmx_grabber(frame);
    ASSERT_FALSE(HasFatalFailure());
    create_element(frame);
    ASSERT_FALSE(HasFatalFailure());
    // The grabber shows what it samples, the black output, over a tenth of
    // the output around the middle.
    const t_box grabbed = wait_for(middle, dark, centred_near(centre_x, centre_y, 6));
    ASSERT_TRUE(centred_near(centre_x, centre_y, 6)(grabbed)) << "no grabber in the middle";
    EXPECT_NEAR(grabbed.width(), frame.width() / 10, 6);

    // Its upper left corner follows the mouse: the grab grows up and left.
    const int to_x = frame.at_x(0.3f);
    const int to_y = frame.at_y(0.3f);
    drag(grabbed.x1, grabbed.y1, to_x, to_y);
    ASSERT_FALSE(HasFatalFailure());
    const t_box grown = wait_for(middle, dark, [&](const t_box& b) {
        return !b.empty() && std::abs(b.x1 - to_x) <= 6 && std::abs(b.y1 - to_y) <= 6;
    });
    EXPECT_NEAR(grown.x1, to_x, 6);
    EXPECT_NEAR(grown.y1, to_y, 6);
    EXPECT_NEAR(grown.x2, grabbed.x2, 6) << "the opposite corner stays";

    // A band around the middle selects the grabber: the red leaves the
    // dragged corner, selected by the drag, for the grabber's own handle, and
    // the "Grabber" tab takes the place of the "Pivot" tab the corner put up.
    // On its page, in place of the Keystone page's controls, "Define
    // Fixture " opens the dialog.
    const std::vector<unsigned> corner_selected = display.pixels(canvas);
    drag(frame.at_x(0.15f), frame.at_y(0.15f), frame.at_x(0.85f), frame.at_y(0.85f), false);
    ASSERT_FALSE(HasFatalFailure());
    const t_box corner{to_x - 8, to_y - 8, to_x + 8, to_y + 8};
    const auto off_corner = [&](const t_box& b) { return !b.empty() && !overlap(b, corner); };
    ASSERT_TRUE(off_corner(wait_for(middle, reddish, off_corner))) << "the band selects the grabber";
    click_once_drawn(corner_selected, frame, 0.44f, 0.207f);
    ASSERT_FALSE(HasFatalFailure());
    click_once_drawn(corner_selected, frame, 0.08f, 0.44f);
    ASSERT_FALSE(HasFatalFailure());
    const Window dialog = display.wait_for_window(program.pid(), "DMX Grabber", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "no \"DMX Grabber\" dialog";
    EXPECT_TRUE(display.answer(dialog, "Escape"));
    close_and_wait(main, false);
}

TEST_F(keystone2mouse_e2e, AClickOnANewGrabberSelectsItAndItsPageLiesInsideTheNotebook) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    const t_box middle{frame.at_x(0.2f), frame.at_y(0.2f), frame.at_x(0.8f), frame.at_y(0.8f)};
    choose_dmx_grabber(frame);
    ASSERT_FALSE(HasFatalFailure());
    create_element(frame);
    ASSERT_FALSE(HasFatalFailure());
    const t_box grabbed = wait_for(middle, dark, centred_near(frame.at_x(0.5f), frame.at_y(0.5f), 6));
    ASSERT_FALSE(grabbed.empty()) << "no grabber in the middle";
    wait_until_painted();
    const std::vector<unsigned> keystone_page = display.pixels(canvas);
    ASSERT_TRUE(pixels_where(keystone_page, middle, reddish).empty()) << "nothing selected at first";

    // Its left part, clear of its corners, its delete button and handles.
    ASSERT_TRUE(display.click(canvas, grabbed.at_x(0.2f), grabbed.at_y(0.5f)));
    const t_box selected = wait_for(middle, reddish, [](const t_box& b) { return !b.empty(); });
    EXPECT_FALSE(selected.empty()) << "the click selects the grabber: its handle is drawn red";

    // Its page, made by the selection, hangs inside the notebook: the
    // background around the notebook stays as the Keystone page left it.
    click_once_drawn(keystone_page, frame, 0.44f, 0.207f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_until_differs(keystone_page, place_below_frame(frame, 0.08f, 0.44f)))
        << "no Grabber page";
    wait_until_painted();
    const std::vector<unsigned> grabber_page = display.pixels(canvas);
    ASSERT_TRUE(differs_inside(keystone_page, grabber_page, below_frame(frame))) << "no Grabber page";
    EXPECT_EQ(background_below(grabber_page, frame), background_below(keystone_page, frame))
        << "the Grabber page covers the background around the notebook";
    close_and_wait(main, false);
}

// The steps of a show whose output goes full screen on a projector: the
// coordinates follow the output's size by themselves, and that is no work
// of the operator's to ask about.
TEST_F(keystone2mouse_e2e, AResizedOutputLeavesAnUntouchedCorrectionWithoutUnsavedWork) {
    ASSERT_NO_FATAL_FAILURE(start_with_output(256, 256));
    ASSERT_GT(open_keystone2_page().width(), 100) << "the output's frame on the Keystone 2 page";
    const Window before = load_output_correction();
    ASSERT_NE(before, 0u) << "Load Output Correction brought nothing up";
    EXPECT_EQ(display.title(before), correction_dialog) << "before the resize";
    ASSERT_TRUE(display.answer(before, "Escape"));

    ASSERT_NO_FATAL_FAILURE(resize_output(320, 240));
    const Window after = load_output_correction();
    ASSERT_NE(after, 0u) << "Load Output Correction brought nothing up";
    EXPECT_EQ(display.title(after), correction_dialog) << "after the resize";
    ASSERT_TRUE(display.answer(after, "Escape"));
    close_and_wait(main, false);
}

TEST_F(keystone2mouse_e2e, ACornerDraggedBeforeTheOutputIsResizedIsStillAskedAbout) {
    ASSERT_NO_FATAL_FAILURE(start_with_output(256, 256));
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    ASSERT_NO_FATAL_FAILURE(drag_corner_to_a_quarter(frame));

    ASSERT_NO_FATAL_FAILURE(resize_output(320, 240));
    const Window question = load_output_correction();
    ASSERT_NE(question, 0u) << "Load Output Correction brought nothing up";
    ASSERT_EQ(display.title(question), question_title) << "no question before the dragged corner goes";
    ASSERT_TRUE(display.answer(question, "Return"));
    close_and_wait(main, false);
}

// The output window resized before an orderly exit, and the next start at
// the size the settings give, which the test sets back to the first as an
// operator moving to another projector would: the copy the exit kept,
// carried to the resized output and back, holds no work of the operator's.
// A corner dragged before a resize and an exit is asked about in the next
// run.
TEST_F(keystone2mouse_e2e, AnOutputResizedBeforeTheExitLeavesOnlyADraggedCornerToAskAboutNextTime) {
    ASSERT_NO_FATAL_FAILURE(start_with_output(320, 240));
    ASSERT_GT(open_keystone2_page().width(), 100) << "the output's frame on the Keystone 2 page";
    ASSERT_NO_FATAL_FAILURE(resize_output(900, 300));
    close_and_wait(main, false);

    ASSERT_NO_FATAL_FAILURE(start_with_output(320, 240));
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    const Window untouched = load_output_correction();
    ASSERT_NE(untouched, 0u) << "Load Output Correction brought nothing up";
    EXPECT_EQ(display.title(untouched), correction_dialog) << "untouched in the run before";
    ASSERT_TRUE(display.answer(untouched, "Escape"));
    ASSERT_NO_FATAL_FAILURE(drag_corner_to_a_quarter(frame));
    ASSERT_NO_FATAL_FAILURE(resize_output(900, 300));
    close_and_wait(main, false);

    ASSERT_NO_FATAL_FAILURE(start_with_output(320, 240));
    const Window question = load_output_correction();
    ASSERT_NE(question, 0u) << "Load Output Correction brought nothing up";
    ASSERT_EQ(display.title(question), question_title) << "no question before the dragged corner goes";
    ASSERT_TRUE(display.answer(question, "Return"));
    close_and_wait(main, false);
}

// The Bitmap tab's right column: "Import from picture", then "Export to
// picture". Each file dialog is answered by typing a path into it as the
// operator does.
TEST_F(keystone2mouse_e2e, ExportAfterAnImportAsksForANameAndKeepsTheImportedPicture) {
    const std::string picture = zvt_testenv::make_temp_dir("e2e_maskexport") + "/picture.png";
    ASSERT_TRUE(zvt_testpicture(320, 240, {200, 40, 40, 255}, {20, 20, 20, 255}).save(picture));
    const std::string imported = zvt_testenv::read_file(picture);
    start();
    ASSERT_FALSE(HasFatalFailure());
    const t_box frame = open_keystone2_page();
    ASSERT_GT(frame.width(), 100) << "the output's frame on the Keystone 2 page";
    wait_until_painted();
    const std::vector<unsigned> keystone_page = display.pixels(canvas);
    click_below_frame(frame, 0.11f, 0.207f);
    ASSERT_FALSE(HasFatalFailure());
    click_once_drawn(keystone_page, frame, 0.4f, 0.28f);
    ASSERT_FALSE(HasFatalFailure());
    const char* const title = "Please Select a PNG File ";
    const Window opening = display.wait_for_window(program.pid(), title, start_bound_ms);
    ASSERT_NE(opening, 0u) << "no dialog for \"Import from picture\"";
    ASSERT_TRUE(display.type(opening, "ctrl+l"));
    ASSERT_TRUE(display.type_text(opening, picture));
    ASSERT_TRUE(display.answer(opening, "Return"));

    click_below_frame(frame, 0.4f, 0.339f);
    ASSERT_FALSE(HasFatalFailure());
    const Window saving = display.wait_for_window(program.pid(), title, start_bound_ms);
    EXPECT_TRUE(zvt_testenv::read_file(picture) == imported) << "the imported picture was written over";
    ASSERT_NE(saving, 0u) << "\"Export to picture\" asked for no name; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.type_text(saving, picture));
    ASSERT_TRUE(display.answer(saving, "Return"));
    const Window replace = display.wait_for_window(program.pid(), "Replace File", start_bound_ms);
    ASSERT_NE(replace, 0u) << "no question before the picture is replaced";
    // No is the question's default; the name is asked for again.
    ASSERT_TRUE(display.answer(replace, "Return"));
    const Window again = display.wait_for_window(program.pid(), title, start_bound_ms);
    ASSERT_NE(again, 0u) << "the dialog is not shown again after No";
    ASSERT_TRUE(display.answer(again, "Escape"));
    close_and_wait(main, false);
    EXPECT_TRUE(zvt_testenv::read_file(picture) == imported) << "the imported picture was written over";
    EXPECT_EQ(program.error_output().find("cannot open image"), std::string::npos) << program.error_output();
}

} // namespace
