// The output correction's count buttons over a layout an operator set: a
// count the layout can be carried to shows the same picture without a
// question and gives every pivot back when it is pressed back; a count that
// would lose pivots' places asks first, and any answer but Yes keeps the
// count and every pivot.
#include "mapping/zvt_outputcorrection.h"

#include "zvt_correctiontest.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using command = zvt_outputcorrection::count_command;
using t_places = std::vector<std::pair<float, float>>;

// Red rises across the picture, green up it: every place shows its own
// colour.
zvt_rgba gradient(float u, float v) {
    // Each channel is lround of the coordinate times 255: (0.5, 0.25) gives red 128 and green 64,
    // with blue 0 and alpha 255.
    return {static_cast<unsigned char>(std::lround(u * 255.0f)),
            static_cast<unsigned char>(std::lround(v * 255.0f)), 0, 255};
}

class correctioncounts_test : public zvt_correctiontest {
protected:
    void SetUp() override {
        zvt_correctiontest::SetUp();
        if (HasFatalFailure())
            return;
        // The gradient becomes the texture the output shows, so a moved place shows up as
        // different colours at the sample points.
        make_texture(gradient);
    }

    const zvt_outputcorrection::t_correction& current() const { return correction->get_current(); }

    // Every window pivot, then every soft-edge pivot.
    t_places places() const {
        // Window groups come first in order, then soft-edge groups, each pivot as (transX,
        // transY); expect_places compares by index, so both lists need this order.
        t_places out;
        for (const auto* groups : {&current().winpivots, &current().softpivots})
            for (const auto& group : *groups)
                for (const auto& pivot : group)
                    out.emplace_back(pivot->transX, pivot->transY);
        return out;
    }
    static void expect_places(const t_places& actual, const t_places& expected, const std::string& what) {
        // ASSERT stops the comparison on a size mismatch before the loop could index past the
        // shorter list.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].first, expected[i].first, 1e-4) << what << ", pivot " << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 1e-4) << what << ", pivot " << i;
        }
    }

    // The output drawn and read back on a 12 x 9 grid over the window,
    // after the Keystone page's draw has taken the pivots' places.
    std::vector<zvt_rgba> picture() {
        correction->draw();
        draw_output();
        std::vector<zvt_rgba> out;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
                out.push_back(at((float(x) + 0.5f) / 12.0f, (float(y) + 0.5f) / 9.0f));
        return out;
    }
    static void expect_same_picture(const std::vector<zvt_rgba>& actual,
                                    const std::vector<zvt_rgba>& expected, const std::string& what) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // Six steps per channel allow for resampling differences between two pivot layouts
            // that show the same picture.
            EXPECT_LE(std::abs(actual[i].r - expected[i].r), 6) << what << ", sample " << i;
            EXPECT_LE(std::abs(actual[i].g - expected[i].g), 6) << what << ", sample " << i;
            EXPECT_LE(std::abs(actual[i].b - expected[i].b), 6) << what << ", sample " << i;
        }
    }

    // The first window's corners pulled in, as fitting it to a projector's
    // screen does.
    void pull_corners() {
        const auto& window = current().winpivots[0];
        // precision is the number of pivots per side, so a window holds p * p pivots row by row.
        const std::size_t p = std::size_t(current().precision);
        const std::pair<float, float> corners[4] = {
            {0.1f, 0.05f}, {0.95f, 0.1f}, {0.05f, 0.9f}, {0.85f, 0.95f}};
        // These are the corner indices of a row-major p x p grid, ordered bottom left, bottom
        // right, top left, top right: 0, 1, 2, 3 for p 2 and 0, 2, 6, 8 for p 3.
        const std::size_t at[4] = {0, p - 1, p * (p - 1), p * p - 1};
        for (int k = 0; k < 4; ++k) {
            // Only the four corners move; inner pivots stay where the standard layout put them.
            window[at[k]]->transX = corners[k].first;
            window[at[k]]->transY = corners[k].second;
        }
    }
    static void shift(const std::vector<std::unique_ptr<zvt_pivot>>& pivots, float dx, float dy) {
        for (const auto& pivot : pivots) {
            // Every pivot of the group moves by the same amount, so the group keeps its shape.
            pivot->transX += dx;
            pivot->transY += dy;
        }
    }

    // answers records each question and file dialog and replies from its queue, and installed
    // holds it in place while the fixture lives.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// before is a list of presses that set the starting counts, press is the change tested, and back
// is its reverse.
struct carry_case {
    const char* what;
    std::vector<command> before;
    // Whether the first soft edge is moved off its standard place before the press.
    bool soft_edge_placed;
    command press;
    command back;
    // A new soft edge darkens its band.
    bool same_picture;
};

TEST_F(correctioncounts_test, ACountTheLayoutCarriesShowsTheSamePictureAndPressedBackGivesThePivotsBack) {
    const carry_case cases[] = {
        {"more pivots between the corners set", {}, false, command::more_pivots, command::fewer_pivots, true},
        {"more pivots over a bent patch",
         {command::more_pivots},
         false,
         command::more_pivots,
         command::fewer_pivots,
         true},
        {"the window split in two", {}, false, command::more_windows, command::fewer_windows, true},
        {"more pivots with a soft edge placed",
         {command::more_soft_vertical},
         true,
         command::more_pivots,
         command::fewer_pivots,
         true},
        {"a second soft edge beside a placed one",
         {command::more_soft_vertical},
         true,
         command::more_soft_vertical,
         command::fewer_soft_vertical,
         false},
    };
    for (const carry_case& c : cases) {
        // A fresh correction for each case, so counts and places from the last case do not carry
        // over; the fixture's texture stays.
        correction = std::make_unique<zvt_outputcorrection>();
        for (command id : c.before)
            press(id);
        // Corners are pulled after the before presses, so in the bent-patch case a 3 x 3 window
        // has moved corners but inner pivots still in their standard places.
        pull_corners();
        if (c.soft_edge_placed)
            shift(current().softpivots[0], 0.1f, 0.0f);
        // Places and picture are recorded before the press, for the checks after the press and
        // after pressing back.
        const t_places set = places();
        const std::vector<zvt_rgba> shown = picture();
        // x of the soft edge's first pivot, used to check that the press leaves a placed edge
        // where it is; it stays 0 and is not read when no edge was placed.
        const float soft_edge_start = c.soft_edge_placed ? current().softpivots[0].front()->transX : 0.0f;

        press(c.press);
        // No answer is queued, so a carrying change must ask nothing.
        EXPECT_TRUE(answers.messages.empty()) << c.what << ": nothing to ask";
        EXPECT_NE(places().size(), set.size()) << c.what << ": the count changed";
        // Skipped for the second soft edge, whose band darkens part of the picture.
        if (c.same_picture)
            expect_same_picture(picture(), shown, c.what);
        if (c.soft_edge_placed) {
            EXPECT_NEAR(current().softpivots[0].front()->transX, soft_edge_start, 1e-4)
                << c.what << ": the placed soft edge stays";
        }

        press(c.back);
        EXPECT_TRUE(answers.messages.empty()) << c.what << ": pressed back";
        // Pressing back must give every recorded place again within 1e-4, pivot by pivot in the
        // same order.
        expect_places(places(), set, std::string(c.what) + ", pressed back");
        answers.messages.clear();
    }
}

// before raises a count, and press then takes it back after a place that needs the higher count
// has been set.
struct loss_case {
    const char* what;
    command before;
    command press;
};

TEST_F(correctioncounts_test, ACountThatLosesPlacesAsksAndOnlyYesChangesIt) {
    const loss_case cases[] = {
        {"fewer pivots than a bent patch needs", command::more_pivots, command::fewer_pivots},
        {"one window of two moved alone", command::more_windows, command::fewer_windows},
        {"a placed soft edge taken away", command::more_soft_vertical, command::fewer_soft_vertical},
    };
    for (const loss_case& c : cases) {
        correction = std::make_unique<zvt_outputcorrection>();
        press(c.before);
        pull_corners();
        const auto& windows = current().winpivots;
        // The middle of a 3 x 3 patch, a corner of the second window, or the
        // soft edge.
        if (c.before == command::more_pivots) {
            // Index 4 is the middle of a 3 x 3 window, a place no 2 x 2 grid has.
            windows[0][4]->transX += 0.1f;
            windows[0][4]->transY += 0.1f;
        } else if (c.before == command::more_windows) {
            // Index 3 is the top-right corner of the second 2 x 2 window, which fewer windows
            // would drop.
            windows[1][3]->transX -= 0.1f;
        } else {
            shift(current().softpivots[0], 0.1f, 0.0f);
        }
        const t_places set = places();
        // Counts before the change, for the check after Yes that exactly one of them fell.
        const int precision = current().precision;
        const std::size_t windows_before = windows.size();
        const std::size_t softedges_before = current().softpivots.size();

        // No and Cancel are each queued before their own press, and each must leave precision and
        // every place as set.
        for (int answer : {wxNO, wxCANCEL}) {
            answers.message_answers.push_back(answer);
            press(c.press);
            ASSERT_EQ(answers.messages.size(), 1u) << c.what;
            EXPECT_EQ(answers.messages[0].message,
                      "The new count cannot keep every pivot where it was set: some go back to the standard "
                      "layout. Change the count anyway?");
            EXPECT_EQ(answers.messages[0].caption, "Change output correction");
            // Yes and No buttons with No as the default, so a plain Enter keeps the count.
            EXPECT_EQ(answers.messages[0].style, long(wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION));
            answers.messages.clear();
            EXPECT_EQ(current().precision, precision) << c.what << ", " << answer;
            expect_places(places(), set, std::string(c.what) + ", not agreed");
        }

        answers.message_answers.push_back(wxYES);
        press(c.press);
        EXPECT_EQ(answers.messages.size(), 1u) << c.what;
        answers.messages.clear();
        // The sum of precision, windows and soft edges must fall by one: in the pivot case, 3 + 1
        // + 0 = 4 becomes 2 + 1 + 0 = 3.
        EXPECT_EQ(current().precision + int(current().winpivots.size() + current().softpivots.size()),
                  precision + int(windows_before + softedges_before) - 1)
            << c.what << ": one count went down";
        if (c.before == command::more_pivots) {
            const auto& w = current().winpivots[0];
            // At precision 2 the corners are indices 0 and 3, still where pull_corners put them: x
            // 0.1 and y 0.95.
            EXPECT_NEAR(w[0]->transX, 0.1f, 1e-4) << "the corners stay";
            EXPECT_NEAR(w[3]->transY, 0.95f, 1e-4) << "the corners stay";
        }
    }
}

// A file may hold more windows than the buttons make; a press of "+" that
// would give them more points than the output can draw does nothing.
TEST_F(correctioncounts_test, MorePivotsForAFileOfManyWindowsStayWithinWhatTheOutputDraws) {
    // Twenty windows of 49 pivots each, 7 x 7 at precision 7: more windows than the buttons make.
    std::string text = "<zvtkeystone precision=\"7\" numsoftvert=\"0\" numsofthoriz=\"0\">";
    for (int window = 0; window < 20; ++window) {
        text += "<outputwindow>";
        for (int pivot = 0; pivot < 49; ++pivot)
            text += "<Pivot scale=\"1\" transX=\"0.5\" transY=\"0.25\" transZ=\"0\" />";
        text += "</outputwindow>";
    }
    const std::string path = resources.path() + "/many.zvtkeystone";
    zvt_testenv::write_file(path, text + "</zvtkeystone>");
    ASSERT_TRUE(correction->get_document().read_copy(path));
    // The window count comes from the file: 20.
    ASSERT_EQ(current().numwin, 20);
    press(command::more_pivots);
    // At 20 windows, precision 8 would be more than the output draws, so the press leaves 7.
    EXPECT_EQ(current().precision, 7);
    press(command::fewer_pivots);
    // A step down is still allowed, to 6, and asks no question here.
    EXPECT_EQ(current().precision, 6) << "fewer still";
    EXPECT_TRUE(answers.messages.empty());
    // The output is drawn once at 20 windows of 6 x 6.
    draw_output();
}

} // namespace
