// End-to-end: a show file started with the program names a trigger bank of
// a 2 s red movie (place 1) and a 2 s blue one (place 2) and a playlist of
// two one-shot titles playing them, without fades or crossfade. A peer
// presses "Play" by sending 0 to "/zvt/playlist/play" and is sent the
// program's changed values; the output window shows what plays. The output
// window is placed clear of the main window, so X keeps its pixels to read.
// A looping title of the counted movie is paused and resumed as a peer
// presses "Pause" (1, then 0): the output shows which picture plays. A
// playlist file of two columns is shown on the editor's "Playlist" page,
// at two sizes of the main window and after a restart: what the main window
// shows beside the editor stays as it was.
#include "zvt_e2ecanvassession.h"
#include "zvt_e2eoutputsampler.h"
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace {

bool is_red(unsigned colour) {
    return (colour >> 16 & 0xFF) > 200 && (colour >> 8 & 0xFF) < 60 && (colour & 0xFF) < 60;
}

bool is_blue(unsigned colour) {
    return (colour >> 16 & 0xFF) < 60 && (colour >> 8 & 0xFF) < 60 && (colour & 0xFF) > 200;
}

bool is_black(unsigned colour) {
    return colour == 0x000000;
}

class playlist_e2e : public zvt_e2esession {
protected:
    playlist_e2e() : zvt_e2esession("playlist") {}

    // 2 s of one colour at 25 pictures a second.
    static std::string make_movie(const std::string& folder, const std::string& colour) {
        const std::string path = folder + colour + ".mp4";
        const std::string command = "ffmpeg -loglevel error -y -f lavfi -i color=c=" + colour +
                                    ":size=64x48:rate=25 -t 2 -pix_fmt yuv444p " + path;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    void play() {
        peer.send(port, zvt_oscmsg("/zvt/playlist/play", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    }

    unsigned output_becomes(bool (*wanted)(unsigned), int bound_ms = start_bound_ms) {
        return output_centre_until(wanted, bound_ms);
    }
    Window output_canvas() {
        const Window output =
            display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
        return output ? display.largest_child(output) : 0;
    }

    // A button pressed and released as a peer's fader or key sends it.
    void press(const char* address) {
        for (float value : {1.0f, 0.0f})
            peer.send(port, zvt_oscmsg(address, [value](osc::OutboundPacketStream& m) { m << value; }));
    }

    // Writes the show: the bank's place 1 plays the movie, the playlist holds
    // its column elements; the program starts with it.
    void start_show(const std::string& folder, const std::string& movie, const std::string& columns,
                    const std::string& settings = "") {
        zvt_testenv::write_file(folder + "show.zvtpreload",
                                "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip "
                                "movie=\"" +
                                    movie + "\"/></clipdescription></zentravis_preload_file>");
        zvt_testenv::write_file(folder + "show.zvtplaylist", "<zentravis_playlist_file version=\"1735\">" +
                                                                 columns + "</zentravis_playlist_file>");
        zvt_testenv::write_file(folder + "show.zvtshowfile",
                                "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers preloadfile=\"" +
                                    folder + "show.zvtpreload\" playlistfile=\"" + folder +
                                    "show.zvtplaylist\"/></zvt_showfile>");
        program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                             "<windows>" +
                             settings + "<misc defaultshowfile=\"" + folder +
                             "show.zvtshowfile\"/></windows><osc receive=\"1\"><receiving port=\"" +
                             std::to_string(port) + "\"/></osc>");
        launch();
    }

    // The counted picture the output shows, once it shows one the test
    // wants within the bound; the last one read otherwise (-1 for none).
    int frame_until(const std::function<bool(int)>& wanted, int bound_ms = start_bound_ms) {
        return frame_of(output_centre_until([&](unsigned rgb) { return wanted(frame_of(rgb)); }, bound_ms));
    }
    static int frame_of(unsigned rgb) {
        return rgb == ~0u ? -1
                          : zvt_testmovies::frame_of_colour(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF),
                                                            int(rgb & 0xFF));
    }
    // The picture once the output has shown the same one for the time;
    // -1 when it never did within the bound.
    int frame_held_for(int ms, int bound_ms = start_bound_ms) {
        wxStopWatch waited;
        wxStopWatch held;
        int frame = -1;
        while (waited.Time() < bound_ms) {
            const int now = frame_until([](int) { return true; }, 1000);
            if (now < 0 || now != frame) {
                frame = now;
                held.Start();
            } else if (held.Time() >= ms) {
                return frame;
            }
        }
        return -1;
    }

    // Bound first, so the port taken for the program cannot be the one it
    // is given.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
};

TEST_F(playlist_e2e, play_runs_the_titles_one_by_one_and_stops_them) {
    const std::string folder = zvt_testenv::make_temp_dir("e2e_playlist") + "/";
    const std::string red = make_movie(folder, "red");
    const std::string blue = make_movie(folder, "blue");
    ASSERT_FALSE(HasFailure());
    zvt_testenv::write_file(
        folder + "show.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + red +
            "\"/></clipdescription><clipdescription place=\"1\"><Clip movie=\"" + blue +
            "\"/></clipdescription></zentravis_preload_file>");
    zvt_testenv::write_file(folder + "show.zvtplaylist",
                            "<zentravis_playlist_file version=\"1735\"><playlistcontainer>"
                            "<playlistelement preloadnumber=\"1\" playmode=\"oneshot\"/>"
                            "<playlistelement preloadnumber=\"2\" playmode=\"oneshot\"/>"
                            "</playlistcontainer></zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "show.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers preloadfile=\"" + folder +
                                "show.zvtpreload\" playlistfile=\"" + folder +
                                "show.zvtplaylist\"/></zvt_showfile>");
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<windows><out posX=\"1400\" posY=\"760\"/><misc defaultshowfile=\"" +
                         folder +
                         "show.zvtshowfile\"/></windows><osc receive=\"1\" send=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" +
                         std::to_string(peer.port()) + "\"/></osc>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_TRUE(is_black(output_becomes(is_black))) << "black before";

    wxStopWatch played;
    play();
    EXPECT_TRUE(is_red(output_becomes(is_red))) << "the first title plays; stderr:\n"
                                                << program.error_output();
    EXPECT_TRUE(is_black(output_becomes(is_black)));
    EXPECT_GT(played.Time(), 1500) << "the red title plays for about 2 s";

    play();
    EXPECT_TRUE(is_blue(output_becomes(is_blue))) << "the next title was made current when the first ended";
    EXPECT_TRUE(is_black(output_becomes(is_black)));

    played.Start();
    play();
    EXPECT_TRUE(is_red(output_becomes(is_red))) << "the playlist rewound after its last title";
    const long red_for_ms = played.Time();
    // "Play" is taken by the next paint, which leaves the title out, and
    // the output shows that with the paint after: black comes within three
    // paints. A title that went on would stay red for the rest of its time
    // on the program's clock, which started after the third "Play": 49
    // steps of 40 ms, less the two frames before its end. A run whose paints
    // come too far apart for the two to differ says so.
    peer.drain();
    zvt_e2eoutputsampler sampler(display, output_canvas(), [this] {
        std::string values;
        return peer.receive(values, 0);
    });
    play();
    sampler.sample_until([](const auto& samples) { return is_black(samples.back().rgb); }, start_bound_ms);
    const long stopped_ms = sampler.samples().empty() ? -1 : sampler.samples().back().ms;
    EXPECT_TRUE(stopped_ms >= 0 && is_black(sampler.samples().back().rgb)) << "the title stops";
    const long gap = sampler.largest_gap(0, stopped_ms);
    const long paint = sampler.longest_paint(0, stopped_ms);
    const long at_once_ms = 3 * paint + gap;
    const long went_on_ms = 49 * 40 - 2 * 40 - red_for_ms;
    const std::string figures = "black " + std::to_string(stopped_ms) + " ms after \"Play\", samples up to " +
                                std::to_string(gap) + " ms apart, paints up to " + std::to_string(paint) +
                                " ms apart, the title red " + std::to_string(red_for_ms) +
                                " ms after it started";
    if (at_once_ms < went_on_ms) {
        EXPECT_LE(stopped_ms, at_once_ms)
            << "Play while a title without crossfade plays stops it at once: " << figures;
    }
    stop(false);
    if (at_once_ms >= went_on_ms)
        GTEST_SKIP() << "inconclusive: a stop at once is not told from the title's end: " << figures;
}

// 25 pictures a second played on after the first "Pause", and the second
// held the picture: at speed 0 the decoder dropped pictures.
TEST_F(playlist_e2e, pause_holds_the_picture_of_a_playing_title_and_a_second_press_goes_on_from_it) {
    const std::string folder = zvt_testenv::make_temp_dir("e2e_playlistpause") + "/";
    start_show(
        folder, zvt_testmovies::counted(),
        "<playlistcontainer><playlistelement preloadnumber=\"1\" playmode=\"loop\"/></playlistcontainer>",
        "<out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/>");
    ASSERT_NE(wait_for_main_window(), 0u);
    ASSERT_TRUE(is_black(output_becomes(is_black))) << "black before";

    press("/zvt/playlist/Play");
    const int playing = frame_until([](int f) { return f >= 10; });
    ASSERT_GE(playing, 10) << "the title plays; stderr:\n" << program.error_output();
    press("/zvt/playlist/Pause");
    // A picture 40 ms long held for a second: the movie stands.
    const int held = frame_held_for(1000);
    EXPECT_GE(held, playing) << "paused, the picture holds";
    EXPECT_LE(held, playing + 25) << "where it was paused";

    press("/zvt/playlist/Pause");
    const int resumed = frame_until([held](int f) { return f > held; });
    EXPECT_GT(resumed, held) << "resumed, the title moves on";
    EXPECT_LE(resumed, held + 12) << "from where it stood";
    EXPECT_GE(frame_until([held](int f) { return f >= held + 10; }), held + 10);
    stop(false);
}

class playlistcolumns_e2e : public zvt_e2ecanvassession {
protected:
    playlistcolumns_e2e() : zvt_e2ecanvassession("playlistcolumns") {}

    // A large main window may come at its size after its first paints:
    // the test goes on once the canvas is as wide as the window and painted.
    void wait_for_canvas_width(int wanted) {
        wxStopWatch waited;
        while (display.geometry_of(canvas).width != wanted && waited.Time() < start_bound_ms)
            wxMilliSleep(50);
        const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
        ASSERT_EQ(size.width, wanted) << "the canvas did not come at the window's width";
        width = size.width;
        height = size.height;
        top_units = ui_width_units * float(height) / float(width);
        wait_until_painted();
    }

    // The selected column's face.
    static bool is_dark_red(unsigned rgb) { return rgb == 0x400000; }

    // The editor's tab value for its second tab, the "Playlist" page; the
    // picture once the page shows its selected column.
    std::vector<unsigned> show_playlist_page() {
        values.send(port, zvt_oscmsg("/zvt/editor", [](osc::OutboundPacketStream& m) { m << 0.25f; }));
        return canvas_until(
            [this](const std::vector<unsigned>& shot) { return right_end_of_dark_red(shot) >= 0; });
    }
    // The rightmost pixel column of the selected column's face; -1 without.
    int right_end_of_dark_red(const std::vector<unsigned>& shot) const {
        int right = -1;
        for (std::size_t i = 0; i < shot.size(); ++i)
            if (is_dark_red(shot[i]))
                right = std::max(right, int(i % std::size_t(width)));
        return right;
    }
    // The main window's picture right of the editor, which ends 8.5 units
    // across: the tracks, the layers, the output's preview and the set.
    std::vector<unsigned> right_of_editor(const std::vector<unsigned>& shot) const {
        std::vector<unsigned> right;
        const int from = x_of(8.5f) + 2;
        for (std::size_t i = 0; i < shot.size(); ++i)
            if (int(i % std::size_t(width)) >= from)
                right.push_back(shot[i]);
        return right;
    }
};

struct columns_run {
    const char* what;
    int width, height;
    // A run that names no show file shows the playlist kept from the run
    // before.
    bool show_file;
};

TEST_F(playlistcolumns_e2e, two_columns_stand_in_the_editor_at_any_size_and_after_a_restart) {
    const std::string folder = zvt_testenv::make_temp_dir("e2e_playlistcolumns") + "/";
    const std::string column = "<playlistcontainer><playlistelement preloadnumber=\"1\"/>"
                               "<playlistelement preloadnumber=\"2\"/></playlistcontainer>";
    zvt_testenv::write_file(folder + "two.zvtplaylist", "<zentravis_playlist_file version=\"1735\">" +
                                                            column + column + "</zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "two.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers playlistfile=\"" + folder +
                                "two.zvtplaylist\"/></zvt_showfile>");
    for (const columns_run& run : {columns_run{"1024 x 650", 1024, 650, true},
                                   columns_run{"1800 x 1000, restarted", 1800, 1000, false}}) {
        start("<windows><main sizeX=\"" + std::to_string(run.width) + "\" sizeY=\"" +
              std::to_string(run.height) + "\"/><out showoutwin=\"0\"/>" +
              (run.show_file ? "<misc defaultshowfile=\"" + folder + "two.zvtshowfile\"/>" : std::string()) +
              "</windows>");
        ASSERT_FALSE(HasFatalFailure()) << run.what;
        wait_for_canvas_width(run.width);
        ASSERT_FALSE(HasFatalFailure()) << run.what;
        const std::vector<unsigned> before = display.pixels(canvas);
        const std::vector<unsigned> page = show_playlist_page();
        // Side by side within the editor, the first of two columns ends
        // left of its middle.
        const int right_end = right_end_of_dark_red(page);
        EXPECT_GE(right_end, 0) << run.what << ": the page shows";
        EXPECT_LT(right_end, x_of(4.25f)) << run.what << ": two columns side by side";
        EXPECT_TRUE(right_of_editor(page) == right_of_editor(before))
            << run.what << ": the tracks, the layers, the output's preview and the set as they were";
        close_and_wait(main, false);
        ASSERT_FALSE(HasFatalFailure()) << run.what;
    }
}

// The show file at start names only a DMX mapping file: the DMX mapping
// set the program keeps holds that file's lines, and only those.
class showfile_e2e : public zvt_e2esession {
protected:
    showfile_e2e() : zvt_e2esession("showfile") {}

    static std::vector<std::string> lines_of(const TiXmlElement& set) {
        std::vector<std::string> lines;
        for (const TiXmlElement* line = set.FirstChildElement("iomapline"); line;
             line = line->NextSiblingElement("iomapline")) {
            TiXmlPrinter printer;
            line->Accept(&printer);
            lines.push_back(printer.CStr());
        }
        return lines;
    }
};

TEST_F(showfile_e2e, a_default_show_file_of_a_dmx_mapping_file_sets_the_dmx_mappings) {
    const std::string folder = zvt_testenv::make_temp_dir("e2e_showfile") + "/";
    const std::string mappings =
        "<config0>"
        "<iomapline keyA=\"0\" keyB=\"5\" receiver=\"/zvt/playlist/Play\" delta=\"0\" "
        "time=\"0\" type=\"1\" />"
        "<iomapline keyA=\"0\" keyB=\"6\" receiver=\"/zvt/render/opacity\" "
        "delta=\"0.5\" time=\"100\" type=\"6\" />"
        "</config0>";
    zvt_testenv::write_file(folder + "show.dmxmappings", mappings);
    zvt_testenv::write_file(
        folder + "show.zvtshowfile",
        "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers setfile=\"\" preloadfile=\"\" "
        "playlistfile=\"\" keystonefile=\"\" midifile=\"\" dmxfile=\"" +
            folder + "show.dmxmappings\" keyboardfile=\"\"/></zvt_showfile>");
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<windows><misc defaultshowfile=\"" +
                         folder +
                         "show.zvtshowfile\"/></windows><dmxmappings currentconfig=\"0\"><config0>"
                         "<iomapline keyA=\"0\" keyB=\"9\" receiver=\"/zvt/preload/1/trigger\" delta=\"0\" "
                         "time=\"0\" type=\"1\"/></config0></dmxmappings>");
    launch();
    stop(false);

    TiXmlDocument config;
    ASSERT_TRUE(config.LoadFile(program.config_path().c_str()));
    const TiXmlElement* dmx = section(config, {"dmxmappings", "config0"});
    ASSERT_NE(dmx, nullptr);
    TiXmlDocument file;
    file.Parse(mappings.c_str());
    ASSERT_NE(file.RootElement(), nullptr);
    EXPECT_EQ(lines_of(*dmx), lines_of(*file.RootElement()));
}

} // namespace
