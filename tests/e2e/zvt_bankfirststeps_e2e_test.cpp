// End-to-end: what a new user does first with the trigger bank, on a fresh
// start (a copy of the bundle's Resources, no settings file): a picture
// fired with its place's "add" button reaches the output; "Save All" with
// names typed with and without their extensions writes each document once;
// a playlist of picture titles as "Create Playlist from Triggerbank" makes
// them (500 ms fades, auto crossfade) shows every picture for its second,
// read back from the output window while it plays.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const bank_output_title = "zentravis output window";

// The colour that clearly leads a pixel: 'r', 'g' or 'b' when that channel
// is bright and more than twice each other one, '-' otherwise (dark, mixed).
char leading_colour(unsigned rgb) {
    const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (r > 80 && r > 2 * g && r > 2 * b)
        return 'r';
    if (g > 80 && g > 2 * r && g > 2 * b)
        return 'g';
    if (b > 80 && b > 2 * r && b > 2 * g)
        return 'b';
    return '-';
}

class bankfirststeps_e2e : public zvt_e2esession {
protected:
    bankfirststeps_e2e() : zvt_e2esession("bankfirststeps") {}

    std::string picture(const std::string& name, zvt_rgba colour) const {
        const std::string path = folder + name + ".png";
        EXPECT_TRUE(zvt_testpicture(64, 48, colour).save(path));
        return path;
    }
    // The bank the program starts with: the pictures in places 1, 2, ...
    void write_bank(const std::vector<std::string>& pictures) const {
        std::string bank = "<zentravis_preload_file version=\"1735\">";
        for (std::size_t place = 0; place < pictures.size(); ++place)
            bank += "<clipdescription place=\"" + std::to_string(place) + "\"><Clip movie=\"" +
                    pictures[place] + "\"/></clipdescription>";
        std::filesystem::create_directories(program.user_folder() + "preload");
        zvt_testenv::write_file(program.user_folder() + "preload/default.zvtpreload",
                                bank + "</zentravis_preload_file>");
    }
    // Text typed into the focused window as a user types it.
    bool type_text(Window window, const std::string& text) {
        const std::string command = "DISPLAY=" + display.name() + " xdotool windowfocus --sync " +
                                    std::to_string(window) + " type --delay 20 '" + text +
                                    "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // Puts the window where nothing covers it, so X keeps its pixels to read.
    void move_window(Window window, int x, int y) {
        const std::string command = "DISPLAY=" + display.name() + " xdotool windowmove " +
                                    std::to_string(window) + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // The output window's canvas, looked up anew: the window may show before
    // its canvas and take its configured size later.
    Window output_canvas() {
        const Window output = display.wait_for_window(program.pid(), bank_output_title, start_bound_ms);
        return output ? display.largest_child(output) : 0;
    }
    // The colour at the canvas's centre; ~0 when it cannot be read.
    unsigned centre_of(Window canvas) {
        if (!canvas)
            return ~0u;
        const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
        const std::vector<unsigned> shot = display.pixels(canvas);
        const std::size_t centre =
            std::size_t(size.height / 2) * std::size_t(size.width) + std::size_t(size.width / 2);
        return shot.size() == std::size_t(size.width) * std::size_t(size.height) && shot.size() > centre
                   ? shot[centre]
                   : ~0u;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_bankfirststeps") + "/";
};

// Track 3 is active with its fader up and track 2, its crossfade partner,
// down: the layer the "add" button makes goes to track 3 and shows.
TEST_F(bankfirststeps_e2e, a_picture_added_on_a_fresh_start_shows_on_the_output) {
    write_bank({picture("red", {255, 0, 0, 255})});
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    const Window output = display.wait_for_window(program.pid(), bank_output_title, start_bound_ms);
    ASSERT_NE(output, 0u) << program.error_output();
    move_window(output, 1400, 760);
    // The canvas comes small and takes the frame's default size later.
    Window canvas = 0;
    zvt_e2edisplay::geometry size;
    ASSERT_TRUE(zvt_testenv::wait_until(
        [&] {
            canvas = display.largest_child(main);
            size = display.geometry_of(canvas);
            return canvas && size.width >= 1000;
        },
        start_bound_ms))
        << size.width;
    EXPECT_EQ(leading_colour(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms)), '-')
        << "black before";
    // The track rows (8.5 to 11 canvas units across, the upper half, track 1
    // lowest): only track 3 shows the dark red mark of the active track,
    // above its letter-boxed picture, right of its text.
    const float units = 17.0f, top = units * float(size.height) / float(size.width);
    const auto marked = [&](const std::vector<unsigned>& shot, int track) {
        const float y = top / 2.0f + (float(track) + 0.88f) * top / 6.0f;
        const int px = int(10.5f * float(size.width) / units),
                  py = size.height - int(y * float(size.width) / units);
        const unsigned rgb = shot.at(std::size_t(py) * std::size_t(size.width) + std::size_t(px));
        return (rgb >> 16 & 0xFF) > 40 && (rgb >> 8 & 0xFF) < 20 && (rgb & 0xFF) < 20;
    };
    std::vector<unsigned> shot;
    EXPECT_TRUE(zvt_testenv::wait_until(
        [&] {
            shot = display.pixels(canvas);
            return shot.size() == std::size_t(size.width) * std::size_t(size.height) && marked(shot, 2);
        },
        start_bound_ms))
        << "track 3 is marked active";
    if (!shot.empty()) {
        EXPECT_FALSE(marked(shot, 0));
        EXPECT_FALSE(marked(shot, 1));
    }
    // Place 1 is the bank's upper left cell; "add" is the first of the
    // small buttons along its lower edge (17 canvas units across the width).
    const float unit = float(size.width) / 17.0f;
    ASSERT_TRUE(display.click(canvas, int(0.27f * unit), int(1.55f * unit)));
    const unsigned shown =
        output_centre_until([](unsigned rgb) { return leading_colour(rgb) == 'r'; }, start_bound_ms);
    EXPECT_EQ(leading_colour(shown), 'r') << std::hex << shown << "; stderr:\n" << program.error_output();
    stop(true);
}

// Every document of "Save All" asks for its file; a name that ends in the
// document's extension, in any letter case, is written as typed, the others
// get the extension.
TEST_F(bankfirststeps_e2e, save_all_writes_each_document_under_the_name_typed) {
    write_bank({picture("red", {255, 0, 0, 255})});
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_NE(display.wait_for_window(program.pid(), bank_output_title, start_bound_ms), 0u);
    ASSERT_TRUE(display.type(main, "ctrl+shift+s"));
    const struct {
        const char* title;
        const char* typed;
        const char* written;
    } documents[] = {
        {"Please Select a Set File ", "all.zvs", "all.zvs"},
        {"Please Select a Triggerbank File ", "all.ZVTPRELOAD", "all.ZVTPRELOAD"},
        {"Please Select a Playlist ", "all", "all.zvtplaylist"},
        {"Please Select a Keystone File ", "all.zvtkeystone2", "all.zvtkeystone2"},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.title);
        const Window dialog = display.wait_for_window(program.pid(), document.title, start_bound_ms);
        ASSERT_NE(dialog, 0u) << program.error_output();
        ASSERT_TRUE(display.type(dialog, "ctrl+a"));
        ASSERT_TRUE(type_text(dialog, folder + document.typed));
        ASSERT_TRUE(display.answer(dialog, "Return"));
        EXPECT_TRUE(zvt_testenv::wait_until(
            [&] { return zvt_testenv::file_exists(folder + document.written); }, stop_bound_ms));
    }
    // The title now names the set.
    close_and_wait(main, true);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() != ".png")
            written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"all.ZVTPRELOAD", "all.zvs", "all.zvtkeystone2", "all.zvtplaylist"}));
}

// Four picture titles, 500 ms fade-in and fade-out, each but the last
// starting the next as it fades out: each picture leads the output for
// about half of its second, in the order of the titles, and the output is
// black again after the last. Samples are taken as fast as the window can
// be read, so a busy machine only makes them fewer; a paint held up there
// holds its picture longer, so only the shortest times are bounded.
TEST_F(bankfirststeps_e2e, picture_titles_with_auto_crossfade_each_show_for_their_second) {
    write_bank({picture("red", {255, 0, 0, 255}), picture("green", {0, 255, 0, 255}),
                picture("blue", {0, 0, 255, 255}), picture("red2", {255, 0, 0, 255})});
    std::string titles;
    for (int place = 1; place <= 4; ++place)
        titles += "<playlistelement preloadnumber=\"" + std::to_string(place) +
                  "\" playmode=\"oneshot\" fadeintime=\"500\" fadeouttime=\"500\" crossfade=\"" +
                  (place < 4 ? "1" : "0") + "\"/>";
    zvt_testenv::write_file(folder + "pictures.zvtplaylist",
                            "<zentravis_playlist_file version=\"1735\"><playlistcontainer>" + titles +
                                "</playlistcontainer></zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "pictures.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers playlistfile=\"" + folder +
                                "pictures.zvtplaylist\"/></zvt_showfile>");
    const int port = zvt_oscpeer::free_port();
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<windows><out posX=\"1400\" posY=\"760\"/><misc defaultshowfile=\"" +
                         folder + "pictures.zvtshowfile\"/></windows><osc receive=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/></osc>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms), 0u)
        << "black before";

    zvt_oscpeer peer;
    peer.send(port, zvt_oscmsg("/zvt/playlist/play", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    struct run {
        char colour;
        long first_ms, last_ms;
    };
    std::vector<run> runs;
    wxStopWatch clock;
    // Until the output is black for a while after something was shown.
    long black_since = -1;
    while (clock.Time() < 20000) {
        const unsigned rgb = centre_of(output_canvas());
        const long now = clock.Time();
        const char colour = rgb == ~0u ? '-' : leading_colour(rgb);
        if (colour != '-') {
            if (runs.empty() || runs.back().colour != colour)
                runs.push_back({colour, now, now});
            runs.back().last_ms = now;
            black_since = -1;
        } else if (rgb == 0 && !runs.empty() && black_since < 0) {
            black_since = now;
        }
        if (black_since >= 0 && now - black_since > 1500)
            break;
    }
    std::string seen;
    for (const run& r : runs)
        seen += std::string(1, r.colour) + "(" + std::to_string(r.first_ms) + ".." +
                std::to_string(r.last_ms) + ") ";
    // A sample that catches a crossing in its middle is left out.
    std::vector<run> shown;
    for (const run& r : runs)
        if (r.last_ms - r.first_ms >= 100)
            shown.push_back(r);
    ASSERT_EQ(shown.size(), 4u) << seen;
    const char order[] = {'r', 'g', 'b', 'r'};
    // A title leads from the last sample of the one before until the first
    // of the next: samples are sparse on a busy machine (a stalled sampler
    // may miss most of a crossing), and the ones in between belong to
    // neither. A title gone within a paint still leads for a few
    // milliseconds only.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].colour, order[i]) << seen;
        const long from = i > 0 ? shown[i - 1].last_ms : shown[i].first_ms;
        const long until = i + 1 < shown.size() ? shown[i + 1].first_ms : shown[i].last_ms;
        EXPECT_GE(until - from, 300) << "title " << i + 1 << " leads for about 0.5 s: " << seen;
    }
    EXPECT_GE(shown.back().last_ms - shown.front().first_ms, 2000)
        << "about 2.5 s of pictures in all: " << seen;
    EXPECT_GE(black_since, 0) << "black after the last title: " << seen;
    stop(false);
}

} // namespace
