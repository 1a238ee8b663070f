// End-to-end: a click on a filled place of the trigger bank opens its full
// view, where the playing picture and the preview of the place's layer
// stand side by side at one size. A picture of three coloured quadrants
// (red, green, blue, the fourth black), as a still and as a movie wider
// than the 512 pixels a closed place renders at, shows each colour over as
// much of the layer's preview as of the playing picture: the whole picture,
// not its reduced render in a corner over black.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// 'r', 'g' or 'b' for a pixel of clearly that colour, '-' otherwise.
char quadrant_colour(unsigned rgb) {
    const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (r > 150 && g < 80 && b < 80)
        return 'r';
    if (g > 150 && r < 80 && b < 80)
        return 'g';
    if (b > 150 && r < 80 && g < 80)
        return 'b';
    return '-';
}

class bankfullview_e2e : public zvt_e2ecanvassession {
protected:
    bankfullview_e2e() : zvt_e2ecanvassession("bankfullview") {}

    // The pixels of each colour in the rows of the two pictures (those of
    // a hundred coloured pixels or more in the editor, which ends 8.5 units
    // across), in the first columns coloured in those rows and right of
    // them: the playing picture, then, past its frame, the layer's preview.
    struct counts {
        std::string colours = "rgb";
        long left[3] = {0, 0, 0};
        long right[3] = {0, 0, 0};
        std::string text() const {
            std::string said;
            for (int c = 0; c < 3; ++c)
                said += std::string(1, colours[std::size_t(c)]) + " " + std::to_string(left[c]) + " | " +
                        std::to_string(right[c]) + "; ";
            return said;
        }
        // Both show every colour over about as many pixels: their captions
        // and the layer's pivots cover a little of each, up to a fifth. A
        // picture in a quarter of the box covers a sixteenth.
        bool alike() const {
            for (int c = 0; c < 3; ++c)
                if (left[c] < 500 || right[c] * 4 < left[c] * 3 || right[c] * 3 > left[c] * 4)
                    return false;
            return true;
        }
    };
    counts count(const std::vector<unsigned>& shot) const {
        const int editor_end = x_of(8.5f);
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < editor_end; ++x)
                row += quadrant_colour(shot[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
            if (std::count(row.begin(), row.end(), '-') <= editor_end - 100)
                rows.push_back(row);
        }
        std::vector<bool> coloured(std::size_t(editor_end), false);
        for (const std::string& row : rows)
            for (std::size_t x = 0; x < row.size(); ++x)
                coloured[x] = coloured[x] || row[x] != '-';
        const auto first = std::find(coloured.begin(), coloured.end(), true);
        const std::size_t split = std::size_t(std::find(first, coloured.end(), false) - coloured.begin());
        counts seen;
        for (const std::string& row : rows)
            for (std::size_t x = 0; x < row.size(); ++x)
                if (const std::size_t c = seen.colours.find(row[x]); c != std::string::npos)
                    ++(x < split ? seen.left : seen.right)[c];
        return seen;
    }

    // Opens the place of the bank's top row at place_x (canvas units: 0.8 is
    // place 1, 2.4 place 2); the counts once both pictures are alike, or
    // when the bound ran out.
    counts open_place(float place_x) {
        EXPECT_TRUE(display.click(canvas, x_of(place_x), y_of(top_units - 0.8f)));
        return count(canvas_until([this](const std::vector<unsigned>& shot) { return count(shot).alike(); }));
    }
    // The close button above the full view.
    void close_place() {
        EXPECT_TRUE(display.click(canvas, x_of(0.7f), y_of(top_units - 0.7f)));
        wait_until_painted();
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_bankfullview") + "/";
};

TEST_F(bankfullview_e2e, the_layer_preview_shows_the_whole_picture_as_the_playing_picture_does) {
    const std::string still = folder + "quadrants.png";
    ASSERT_TRUE(zvt_testpicture::four_quadrants(
                    640, 480, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}})
                    .save(still));
    const std::string movie = folder + "quadrants.mp4";
    const std::string command =
        "ffmpeg -loglevel error -f lavfi -i \"color=red:size=640x480:rate=25:duration=4,"
        "drawbox=x=320:y=0:w=320:h=240:color=lime:t=fill,"
        "drawbox=x=0:y=240:w=320:h=240:color=blue:t=fill,"
        "drawbox=x=320:y=240:w=320:h=240:color=black:t=fill\""
        " -c:v libx264 -qp 0 -pix_fmt yuv444p " +
        movie;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(
        program.user_folder() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + still +
            "\"/></clipdescription><clipdescription place=\"1\"><Clip movie=\"" + movie +
            "\"/></clipdescription></zentravis_preload_file>");
    start("<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out showoutwin=\"0\"/></windows>");
    ASSERT_FALSE(HasFatalFailure());

    const counts of_still = open_place(0.8f);
    EXPECT_TRUE(of_still.alike()) << "the still, playing | layer: " << of_still.text();
    close_place();
    const counts of_movie = open_place(2.4f);
    EXPECT_TRUE(of_movie.alike()) << "the movie, playing | layer: " << of_movie.text();
    close_and_wait(main, false);
}

} // namespace
