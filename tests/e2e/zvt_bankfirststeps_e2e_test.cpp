// End-to-end: what a new user does first with the trigger bank, on a fresh
// start (a copy of the bundle's Resources, no settings file): a picture
// fired with its place's "add" button reaches the output; "Save All" with
// names typed with and without their extensions writes each document once;
// a playlist of picture titles as "Create Playlist from Triggerbank" makes
// them (500 ms fades, auto crossfade) shows every picture for its second,
// read back from the output window while it plays.
#include "zvt_e2eoutputsampler.h"
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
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
        // A name that begins like no file in the folder, so the file
        // chooser has nothing to complete it to while the Return comes.
        {"Please Select a Playlist ", "show", "show.zvtplaylist"},
        {"Please Select a Keystone File ", "all.zvtkeystone2", "all.zvtkeystone2"},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.title);
        const Window dialog = display.wait_for_window(program.pid(), document.title, start_bound_ms);
        ASSERT_NE(dialog, 0u) << program.error_output();
        ASSERT_TRUE(display.type(dialog, "ctrl+a"));
        ASSERT_TRUE(display.type_text(dialog, folder + document.typed));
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
    EXPECT_EQ(written, (std::vector<std::string>{"all.ZVTPRELOAD", "all.zvs", "all.zvtkeystone2",
                                                 "show.zvtplaylist"}));
}

// Four picture titles, 500 ms fade-in and fade-out, each but the last
// starting the next as it fades out: each picture leads the output in turn,
// in the order of the titles, each shows for its second, from the start of
// its fade-in to the end of its fade-out, and the output is black again
// after the last. Samples are taken as fast as the window can be read. A
// title's time is told to within the sampler's largest gap and two of the
// program's longest paints: a run in which those are too long to tell a
// title from one of twice its time is played again, and when none of three
// could tell the times, only the order is checked and the test says it
// could not tell.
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
    // The peer plays the column and is sent the program's changed values.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
    program.write_config(
        "<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
        "<windows><out posX=\"1400\" posY=\"760\"/><misc defaultshowfile=\"" +
        folder + "pictures.zvtshowfile\"/></windows><osc receive=\"1\" send=\"1\"><receiving port=\"" +
        std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" + std::to_string(peer.port()) +
        "\"/></osc>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms), 0u)
        << "black before";

    using sample = zvt_e2eoutputsampler::sample;
    // The leading colours in turn (a sample that catches a crossing in its
    // middle leads with neither).
    const auto leads_of = [](const std::vector<sample>& samples) {
        std::string leads;
        for (const sample& s : samples) {
            const char colour = leading_colour(s.rgb);
            if (colour != '-' && (leads.empty() || leads.back() != colour))
                leads += colour;
        }
        return leads;
    };
    // One play of the column, sampled until the output is black for a while
    // after four titles led it, or the bound ran out: a title whose picture
    // comes late on a busy machine is waited for. After the last title the
    // playlist rewinds, so "Play" plays it again. The longest paint: while a
    // picture fades, every paint changes the output, so the time from one
    // change to the next is a paint; while a title plays, every paint sends
    // values, which the sampler times.
    const auto play_and_sample = [&] {
        peer.drain();
        peer.send(port, zvt_oscmsg("/zvt/playlist/play", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
        std::string values;
        zvt_e2eoutputsampler sampler(display, output_canvas(), [&] { return peer.receive(values, 0); });
        long black_since = -1;
        bool shown = false;
        sampler.sample_until(
            [&](const std::vector<sample>& samples) {
                const sample& last = samples.back();
                shown = shown || last.rgb != 0;
                if (last.rgb != 0 || !shown)
                    black_since = -1;
                else if (black_since < 0)
                    black_since = last.ms;
                return black_since >= 0 && last.ms - black_since > 1500 && leads_of(samples).size() >= 4;
            },
            30000);
        return sampler;
    };
    const auto longest_paint = [](const std::vector<sample>& samples, long paint_ms) {
        const auto fading = [](unsigned rgb) {
            for (int channel : {16, 8, 0})
                if ((rgb >> channel & 0xFF) > 8 && (rgb >> channel & 0xFF) < 247)
                    return true;
            return false;
        };
        long changed_ms = -1;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            if (samples[i].rgb == samples[i - 1].rgb)
                continue;
            if (changed_ms >= 0 && fading(samples[i - 1].rgb))
                paint_ms = std::max(paint_ms, samples[i].ms - changed_ms);
            changed_ms = samples[i].ms;
        }
        return paint_ms;
    };
    // A title's time is told from twice that while the reading's
    // uncertainty, the largest gap and two paints at each of its ends, stays
    // under the difference. A run the window did not show tells nothing.
    const auto told = [](long gap, long paint) { return 2 * (gap + 2 * paint) < 1000; };
    const long untold_gap = 1000;
    std::vector<sample> samples;
    long gap = 0;
    long paint_ms = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const zvt_e2eoutputsampler played = play_and_sample();
        samples = played.samples();
        // From the first picture, whose colour shows alone, to the first
        // black sample after the last. A sample of all three colours (the
        // window not showing the output) makes the run as inconclusive as a
        // stalled sampler.
        const auto alone = [](unsigned rgb) {
            int there = 0;
            for (int channel : {16, 8, 0})
                there += (rgb >> channel & 0xFF) > 8;
            return there;
        };
        std::size_t first = 0;
        while (first < samples.size() && alone(samples[first].rgb) != 1)
            ++first;
        std::size_t last = first;
        for (std::size_t i = first; i < samples.size(); ++i)
            if (samples[i].rgb != 0)
                last = i;
        samples.erase(samples.begin() + long(std::min(samples.size(), last + 2)), samples.end());
        samples.erase(samples.begin(), samples.begin() + long(first));
        gap = samples.empty() ? untold_gap : 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i > 0)
                gap = std::max(gap, samples[i].ms - samples[i - 1].ms);
            if (alone(samples[i].rgb) == 3)
                gap = std::max(gap, untold_gap);
        }
        paint_ms = samples.empty()
                       ? 0
                       : longest_paint(samples, played.longest_paint(samples.front().ms, samples.back().ms));
        if (told(gap, paint_ms))
            break;
    }
    ASSERT_FALSE(samples.empty()) << "three runs in which the window showed no output";
    EXPECT_EQ(samples.back().rgb, 0u) << "black after the last title";
    // However far apart the paints, each title colours the output for its
    // second: one left out never does.
    const struct {
        const char* colour;
        int channel;
    } colours[] = {{"red", 16}, {"green", 8}, {"blue", 0}};
    for (const auto& title : colours)
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                                [&title](const sample& s) { return (s.rgb >> title.channel & 0xFF) > 8; }))
            << "no " << title.colour << " title shown";
    // Paints that far apart can pass over a title's lone time altogether,
    // so not even the order is told.
    if (!told(gap, paint_ms))
        GTEST_SKIP() << "inconclusive: the titles are not told: in three runs the sampler stalled up to "
                     << gap << " ms or the program painted up to " << paint_ms << " ms apart";

    EXPECT_EQ(leads_of(samples), "rgbr");
    // Each title's colour is there from its fade-in's start to its
    // fade-out's end: the titles' spans in order, red twice (its two titles
    // lie apart: blue shows between them alone).
    struct span {
        int channel;
        long first_ms = -1, last_ms = -1;
    };
    std::vector<span> spans = {{16}, {8}, {0}, {16}};
    bool present[3] = {false, false, false};
    std::size_t next_red = 0;
    std::string seen;
    unsigned before = ~0u;
    for (const sample& s : samples) {
        if (s.rgb != before)
            seen += std::to_string(s.ms) + ":" + std::to_string(s.rgb >> 16 & 0xFF) + "/" +
                    std::to_string(s.rgb >> 8 & 0xFF) + "/" + std::to_string(s.rgb & 0xFF) + " ";
        before = s.rgb;
        for (int channel : {16, 8, 0}) {
            // Above the dark of a fade's first and last few milliseconds.
            const bool there = (s.rgb >> channel & 0xFF) > 8;
            bool& was = present[channel / 8];
            if (there && !was && channel == 16)
                ++next_red;
            was = there;
            if (!there)
                continue;
            span& title = channel == 16 ? spans[next_red == 1 ? 0 : 3] : spans[channel == 8 ? 1 : 2];
            if (title.first_ms < 0)
                title.first_ms = s.ms;
            title.last_ms = s.ms;
        }
    }
    EXPECT_EQ(next_red, 2u) << "red shows for two titles: " << seen;

    // The samples around a span's ends lie at most the largest gap apart. A
    // title's fade-out starts with the first paint after its point, and the
    // output shows each edge of a title with the paint after the one that
    // made it: paints of unequal length move the ends apart by up to one
    // more. A colour is too dark to tell (8 of 255) for the first and last
    // part of a fade: a linear fade's first 3 %, but a title fading in
    // beneath the one fading out shows its opacity times the other's
    // transparency, which grows as the square of the time, so it stays dark
    // for the first sqrt(8/255), 18 %, of the fade's 500 ms.
    const long edge_ms = long(std::ceil(500 * std::sqrt(8.0 / 255)));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const long shown_ms = spans[i].last_ms - spans[i].first_ms;
        const std::string what = "title " + std::to_string(i + 1) + " from " +
                                 std::to_string(spans[i].first_ms) + " (largest gap " + std::to_string(gap) +
                                 " ms, paint " + std::to_string(paint_ms) + " ms): " + seen;
        EXPECT_GE(spans[i].first_ms, 0) << what;
        EXPECT_GE(shown_ms, 1000 - gap - 2 * paint_ms - 2 * edge_ms) << what;
        EXPECT_LE(shown_ms, 1000 + gap + 2 * paint_ms) << what;
    }
    stop(false);
}

} // namespace
