// End-to-end: what the operator makes outlives a quit and a rebuild. The
// keystone2 warp and the playlist of one run come back at the next start
// without the files they were loaded from; and a bundle run without a
// Resources folder of its own keeps its settings in the user's data folder,
// seeded from the bundle at the first start and never written back into it.
#include "zvt_e2esession.h"
#include "zvt_e2ewarps.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"

#include "core/zvt_xmlfile.h"
#include "mapping/t_bitmaskpixels.h"
#include "mapping/zvt_keystone2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A movie's red comes through the colour conversion nearly whole.
bool reddish(unsigned colour) {
    return (colour >> 16 & 0xFF) > 200 && (colour >> 8 & 0xFF) < 60 && (colour & 0xFF) < 60;
}

bool unlit(unsigned colour) {
    return colour == 0x000000;
}

class kept_documents_e2e : public zvt_e2esession {
protected:
    kept_documents_e2e() : zvt_e2esession("kept_documents") {}

    // The settings of both runs: quiet, silent, the output window clear of
    // the main window so X keeps its pixels, OSC in; the first run also
    // opens the show.
    std::string settings(const std::string& showfile) const {
        return "<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
               "<windows><out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/><misc "
               "defaultshowfile=\"" +
               showfile + "\"/></windows><osc receive=\"1\"><receiving port=\"" + std::to_string(port) +
               "\"/></osc>";
    }

    void send(const std::string& address, float value) const {
        peer.send(port, zvt_oscmsg(address.c_str(), [value](osc::OutboundPacketStream& m) { m << value; }));
    }

    // Whether the middle of the output's left and right halves, on its
    // middle row, both come to read a wanted colour within the bound.
    bool halves_become(bool (*wanted)(unsigned)) {
        wxStopWatch waited;
        do {
            const Window output =
                display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
            const Window canvas = output ? display.largest_child(output) : 0;
            const zvt_e2edisplay::geometry size =
                canvas ? display.geometry_of(canvas) : zvt_e2edisplay::geometry{};
            const std::vector<unsigned> shot = canvas ? display.pixels(canvas) : std::vector<unsigned>();
            const std::size_t row = std::size_t(size.height / 2) * std::size_t(size.width);
            if (size.width > 0 && shot.size() == std::size_t(size.width) * std::size_t(size.height)) {
                if (wanted(shot[row + std::size_t(size.width / 4)]) &&
                    wanted(shot[row + std::size_t(size.width * 3 / 4)]))
                    return true;
            }
            wxMilliSleep(50);
        } while (waited.Time() < start_bound_ms);
        return false;
    }

    // Bound first, so the port taken for the program cannot be the one it
    // is given.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
    std::string folder = zvt_testenv::make_temp_dir("e2e_kept") + "/";
};

// The first run opens a show (bank, warp onto the left half, a playlist of
// one red movie), spreads the warp over the whole output by OSC, plays the
// playlist and quits. The show's warp and playlist files are then deleted:
// the second run, without a show, still plays the red movie across the
// whole output from the playlist.
TEST_F(kept_documents_e2e, the_warp_and_the_playlist_of_a_run_come_back_at_the_next_start) {
    const std::string movie = folder + "red.mp4";
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i color=c=red:size=64x48:rate=25 -t 2 "
                             "-pix_fmt yuv444p " +
                             movie;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    zvt_testenv::write_file(
        folder + "show.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + movie +
            "\"/></clipdescription></zentravis_preload_file>");
    zvt_testenv::write_file(folder + "show.zvtkeystone2", left_half_keystone2);
    zvt_testenv::write_file(folder + "show.zvtplaylist",
                            "<zentravis_playlist_file version=\"1735\"><playlistcontainer>"
                            "<playlistelement preloadnumber=\"1\" playmode=\"oneshot\"/>"
                            "</playlistcontainer></zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "show.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers preloadfile=\"" + folder +
                                "show.zvtpreload\" keystonefile=\"" + folder +
                                "show.zvtkeystone2\" playlistfile=\"" + folder +
                                "show.zvtplaylist\"/></zvt_showfile>");
    program.write_config(settings(folder + "show.zvtshowfile"));
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    ASSERT_TRUE(halves_become(unlit));
    for (const char* row : {"1", "2"})
        send(std::string("/zvt/keystone/element/1/pivot/col/2/row/") + row + "/xposition", 0.5f);
    send("/zvt/playlist/play", 0.0f);
    EXPECT_TRUE(halves_become(reddish)) << "the spread warp plays; stderr:\n" << program.error_output();
    EXPECT_TRUE(halves_become(unlit)) << "the title ended";
    stop(false);
    EXPECT_TRUE(zvt_testenv::file_exists(program.user_folder() + "config/.lastkeystone2.zvtkeystone2"));
    EXPECT_TRUE(zvt_testenv::file_exists(program.user_folder() + "config/.lastplaylist.zvtplaylist"));

    fs::remove(folder + "show.zvtkeystone2");
    fs::remove(folder + "show.zvtplaylist");
    program.write_config(settings(""));
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    ASSERT_TRUE(halves_become(unlit));
    send("/zvt/playlist/play", 0.0f);
    EXPECT_TRUE(halves_become(reddish)) << "the kept playlist plays through the kept warp; stderr:\n"
                                        << program.error_output();
    stop(false);
}

// Kept documents that do not load at start (a warp cut short, a
// correction that is a folder, a playlist of the wrong kind) are set aside
// as ".1" with a report of why and where; the exit writes new ones beside
// them.
TEST_F(kept_documents_e2e, kept_documents_that_do_not_load_are_set_aside_before_the_exit_writes_anew) {
    const std::string config = program.user_folder() + "config/";
    const std::string warp = config + ".lastkeystone2.zvtkeystone2",
                      correction = config + ".lastkeystone.zvtkeystone",
                      playlist = config + ".lastplaylist.zvtplaylist";
    program.write_config("<stability verbose=\"1\"/><audiomanager><out open_audio=\"0\"/></audiomanager>");
    const std::string cut = "<ZentravisKeystone2File Version=\"1735\"><Keystone2Element";
    zvt_testenv::write_file(warp, cut);
    fs::create_directories(correction + "/inside");
    zvt_testenv::write_file(playlist, "<zvtkeystone/>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    stop(true);

    const std::string said = program.error_output();
    for (const std::string& path : {warp, correction, playlist}) {
        SCOPED_TRACE(path);
        EXPECT_NE(said.find(path + " did not load; it is kept as " + path + ".1"), std::string::npos) << said;
        TiXmlDocument written;
        EXPECT_TRUE(written.LoadFile(path.c_str())) << "written anew: " << written.ErrorDesc();
    }
    EXPECT_NE(said.find("Could not load keystone " + warp + ": "), std::string::npos) << said;
    EXPECT_NE(said.find(correction + " is not a regular file"), std::string::npos) << said;
    EXPECT_NE(said.find("Could not load playlist " + playlist + ": "), std::string::npos) << said;
    EXPECT_EQ(zvt_testenv::read_file(warp + ".1"), cut);
    EXPECT_TRUE(fs::is_directory(correction + ".1/inside"));
    EXPECT_EQ(zvt_testenv::read_file(playlist + ".1"), "<zvtkeystone/>");
}

// A mask larger than any other document (noise in every channel, which LZF
// cannot shrink: about 88 MiB of text) comes back after a restart: the
// show's warp is kept at the first exit, read at the next start and kept
// again. The largest mask's round trip is a test of the keystone2 editor.
TEST_F(kept_documents_e2e, a_mask_larger_than_other_documents_comes_back_after_a_restart) {
    t_bitmaskpixels mask;
    mask.resize(4096, 4096);
    std::mt19937 random(1735);
    for (std::size_t i = 0; i < std::size_t(mask.get_byte_count()); i += 4) {
        const std::uint32_t word = std::uint32_t(random());
        std::memcpy(mask.data() + i, &word, 4);
    }
    TiXmlDocument document;
    auto* root = new TiXmlElement("ZentravisKeystone2File");
    document.LinkEndChild(root);
    mask.save_xml(root);
    const std::string stored = *root->FirstChildElement("Bitmask")->Attribute(std::string("data"));
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::save(folder + "mask.zvtkeystone2", document, error,
                                  zvt_xmlfile::previous_file::dropped, zvt_keystone2::largest_file))
        << error;
    ASSERT_GT(fs::file_size(folder + "mask.zvtkeystone2"), zvt_xmlfile::largest_document);
    zvt_testenv::write_file(folder + "mask.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers keystonefile=\"" + folder +
                                "mask.zvtkeystone2\"/></zvt_showfile>");
    const std::string kept = program.user_folder() + "config/.lastkeystone2.zvtkeystone2";
    const auto kept_mask = [&kept]() {
        TiXmlDocument read;
        wxString why;
        const TiXmlElement* bitmask =
            zvt_xmlfile::load(kept, read, why, zvt_keystone2::largest_file) && read.RootElement()
                ? read.RootElement()->FirstChildElement("Bitmask")
                : nullptr;
        const std::string* data = bitmask ? bitmask->Attribute(std::string("data")) : nullptr;
        return bitmask && data
                   ? attribute(bitmask, "width") + " x " + attribute(bitmask, "height") + " " + *data
                   : "(none: " + why.utf8_string() + ")";
    };
    program.write_config(settings(folder + "mask.zvtshowfile"));
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    stop(false);
    EXPECT_TRUE(kept_mask() == "4096 x 4096 " + stored) << "kept at the first exit; stderr:\n"
                                                        << program.error_output();
    fs::remove(folder + "mask.zvtkeystone2");

    program.write_config(settings(""));
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    stop(false);
    EXPECT_TRUE(kept_mask() == "4096 x 4096 " + stored) << "read at the start and kept again; stderr:\n"
                                                        << program.error_output();
    EXPECT_FALSE(fs::exists(kept + ".1")) << "it loaded";
}

// The fixture's bundle, as a run without ZENTRAVIS_RESOURCES sees it, with a
// private home folder and no XDG_DATA_HOME.
class user_folder_e2e : public zvt_e2esession {
protected:
    user_folder_e2e() : zvt_e2esession("user_folder") {}

    void run() {
        launch({{"XDG_DATA_HOME", ""}, {"HOME", home}});
        stop(false);
    }

    // Every file of the bundle's Resources with its content.
    std::map<std::string, std::string> bundled_files() const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(program.resources()))
            if (entry.is_regular_file())
                files[entry.path().string()] = zvt_testenv::read_file(entry.path().string());
        return files;
    }

    static std::string settings_marked(const std::string& by) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
               "<ZentravisConfiguration20><Configuration0><stability verbose=\"0\"/>"
               "<audiomanager><out open_audio=\"0\"/></audiomanager><marker by=\"" +
               by + "\"/></Configuration0></ZentravisConfiguration20>\n";
    }

    std::string root = zvt_testenv::make_temp_dir("e2e_user_folder") + "/";
    std::string home = root + "home";
    std::string bundled_config = program.resources() + "config/config.xml";
    std::string bundled_bank = program.resources() + "preload/default.zvtpreload";
    std::string user_config = home + "/.local/share/zentravis/config/config.xml";
};

TEST_F(user_folder_e2e, the_first_start_seeds_the_users_folder_and_later_starts_keep_the_operators_settings) {
    zvt_testenv::write_file(bundled_config, settings_marked("bundle"));
    run();
    TiXmlDocument first;
    ASSERT_TRUE(first.LoadFile(user_config.c_str())) << user_config << ": " << first.ErrorDesc();
    EXPECT_EQ(attribute(section(first, {"marker"}), "by"), "bundle") << "seeded from the bundle";
    EXPECT_EQ(attribute(section(first, {"stability"}), "runcount"), "1") << "written by the run";
    EXPECT_EQ(zvt_testenv::read_file(bundled_config), settings_marked("bundle"))
        << "the bundle is not written";
    EXPECT_TRUE(zvt_testenv::file_exists(home + "/.local/share/zentravis/preload/default.zvtpreload"));
    EXPECT_FALSE(fs::exists(program.resources() + "preload")) << "the bank is kept in the user's folder";

    // The operator changes a setting; a rebuild lays out other settings.
    std::string changed = zvt_testenv::read_file(user_config);
    const std::size_t mark = changed.find("by=\"bundle\"");
    ASSERT_NE(mark, std::string::npos) << changed;
    changed.replace(mark, 11, "by=\"operator\"");
    zvt_testenv::write_file(user_config, changed);
    zvt_testenv::write_file(bundled_config, settings_marked("rebuild"));
    run();
    TiXmlDocument second;
    ASSERT_TRUE(second.LoadFile(user_config.c_str())) << second.ErrorDesc();
    EXPECT_EQ(attribute(section(second, {"marker"}), "by"), "operator");
    EXPECT_EQ(attribute(section(second, {"stability"}), "runcount"), "2");
    EXPECT_EQ(zvt_testenv::read_file(bundled_config), settings_marked("rebuild"));
}

TEST_F(user_folder_e2e, a_first_start_cut_short_is_completed_at_the_next_start) {
    zvt_testenv::write_file(bundled_config, settings_marked("bundle"));
    fs::create_directories(program.resources() + "preload");
    zvt_testenv::write_file(bundled_bank, "<zentravis_preload_file version=\"1735\"><clipdescription "
                                          "place=\"4\"><Clip movie=\"/nowhere/take.mp4\"/></clipdescription>"
                                          "</zentravis_preload_file>");
    // The seeding of the first start failed; the effect packs came alone.
    fs::create_directories(home + "/.local/share/zentravis/effects");
    run();
    TiXmlDocument settings;
    ASSERT_TRUE(settings.LoadFile(user_config.c_str())) << user_config << ": " << settings.ErrorDesc();
    EXPECT_EQ(attribute(section(settings, {"marker"}), "by"), "bundle") << "seeded from the bundle";
    const std::string bank =
        zvt_testenv::read_file(home + "/.local/share/zentravis/preload/default.zvtpreload");
    EXPECT_NE(bank.find("/nowhere/take.mp4"), std::string::npos) << "the bundle's bank arrived: " << bank;
}

// $XDG_DATA_HOME below a file: no folder can be made there, whoever runs it.
TEST_F(user_folder_e2e,
       a_folder_that_cannot_be_made_plays_on_the_bundle_says_so_at_start_and_asks_nothing_at_exit) {
    const std::string movie = root + "red.mp4";
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i color=c=red:size=64x48:rate=25 -t 30 "
                             "-c:v libx264 -pix_fmt yuv420p " +
                             movie;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    // Bound before the program's port is taken, so the two differ.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
    zvt_testenv::write_file(
        bundled_config,
        "<?xml version=\"1.0\" ?>\n<ZentravisConfiguration20><Configuration0><stability verbose=\"0\"/>"
        "<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out posX=\"1400\" posY=\"760\" "
        "sizeX=\"320\" sizeY=\"240\"/></windows><osc receive=\"1\"><receiving port=\"" +
            std::to_string(port) + "\"/></osc></Configuration0></ZentravisConfiguration20>\n");
    fs::create_directories(program.resources() + "preload");
    zvt_testenv::write_file(bundled_bank, "<zentravis_preload_file version=\"1735\"><clipdescription "
                                          "place=\"0\"><Clip movie=\"" +
                                              movie + "\"/></clipdescription></zentravis_preload_file>");
    const std::string not_a_folder = root + "data";
    zvt_testenv::write_file(not_a_folder, "a file");
    const std::map<std::string, std::string> before = bundled_files();

    launch({{"ZENTRAVIS_RESOURCES", ""}, {"XDG_DATA_HOME", not_a_folder + "/share"}, {"HOME", home}});
    const Window told = display.wait_for_window(program.pid(), "Nothing will be kept", start_bound_ms);
    ASSERT_NE(told, 0u) << "told at start; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(told, "Return"));
    ASSERT_NE(wait_for_main_window(), 0u);

    peer.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    const unsigned seen = output_centre_until(reddish, start_bound_ms);
    EXPECT_TRUE(reddish(seen)) << std::hex << seen << " the movie shows through its colour pass; stderr:\n"
                               << program.error_output();

    // The packs are the bundle's: the shader dialog changes none of them.
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "shift+3"));
    const Window refused = display.wait_for_window(program.pid(), "Nothing will be kept", start_bound_ms);
    ASSERT_NE(refused, 0u) << "no shader dialog";
    ASSERT_TRUE(display.answer(refused, "Return"));

    stop(false);
    EXPECT_EQ(program.error_output().find("Could not"), std::string::npos) << program.error_output();
    EXPECT_TRUE(bundled_files() == before) << "nothing is written into the bundle";
    EXPECT_EQ(zvt_testenv::read_file(not_a_folder), "a file");
}

// A run on a prepared Resources folder ($ZENTRAVIS_RESOURCES) keeps
// everything it writes there and makes no operator's folder of its own.
class prepared_resources_e2e : public zvt_e2esession {
protected:
    prepared_resources_e2e()
        : zvt_e2esession("prepared_resources", zvt_e2edisplay::window_manager::openbox, true,
                         zvt_e2eprogram::layout::prepared_resources) {}
};

TEST_F(prepared_resources_e2e, what_a_run_writes_stays_in_the_resources_folder) {
    const std::string data = zvt_testenv::make_temp_dir("e2e_prepared_data");
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>");
    launch({{"XDG_DATA_HOME", data}});
    stop(false);
    EXPECT_EQ(program.user_folder(), program.resources());
    for (const char* written : {"config/config.xml", "config/.lastset.zvs", "preload/default.zvtpreload"})
        EXPECT_TRUE(zvt_testenv::file_exists(program.resources() + written)) << written;
    EXPECT_FALSE(fs::exists(data + "/zentravis"));
}

} // namespace
