// End-to-end: movies in a folder beside the program's working folder, in the
// trigger bank before the first run. The first run plays the H.264 movie
// through FFmpeg and imports the MJPEG one into the frame cache; a later
// start that finds the import incomplete asks nothing and imports on.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/filefn.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class firstrunmedia_e2e : public zvt_e2esession {
protected:
    firstrunmedia_e2e() : zvt_e2esession("firstrunmedia") {}

    void SetUp() override {
        zvt_e2esession::SetUp();
        fs::create_directories(movies);
        fs::create_directories(work);
        make_movie("a.mp4", "-c:v libx264 -pix_fmt yuv420p");
        make_movie("b.avi", "-c:v mjpeg");
        fs::create_directories(program.user_folder() + "preload");
        zvt_testenv::write_file(program.user_folder() + "preload/default.zvtpreload",
                                "<zentravis_preload_file version=\"1735\">" + place(0, "a.mp4") +
                                    place(1, "b.avi") + "</zentravis_preload_file>");
    }

    void make_movie(const std::string& name, const std::string& codec) {
        const std::string command =
            "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25 -t 10 " + codec + " " +
            movies + name;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::string place(int number, const std::string& name) const {
        return "<clipdescription place=\"" + std::to_string(number) + "\"><Clip movie=\"" + movies + name +
               "\"/></clipdescription>";
    }

    // The program starts in the working folder beside the movies' folder.
    void launch_beside() {
        const wxString previous = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(work));
        launch({{"XDG_CACHE_HOME", cache_home}});
        wxSetWorkingDirectory(previous);
    }

    std::string codec_choice(const TiXmlDocument& settings, const std::string& name) const {
        const std::string key = "_" + root_key + "_movies_" + name;
        return attribute(section(settings, {"media", "mediafilesettings", key}), "internal_externalcodec");
    }

    bool chunk_written() const {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cache_home, ignored))
            if (entry.path().filename() == "__0.zvc")
                return true;
        return false;
    }

    const std::string root = zvt_testenv::make_temp_dir("e2e_beside");
    const std::string movies = root + "/movies/";
    const std::string work = root + "/work";
    const std::string cache_home = root + "/cache";
    // The settings key of the folder: every character but letters and
    // digits made "_", in lower case.
    std::string root_key = [this] {
        std::string key = root.substr(1);
        for (char& c : key)
            c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
        return key;
    }();
};

TEST_F(firstrunmedia_e2e, MoviesBesideTheProgramOpenOnTheFirstRunAndTheNextStartAsksNothing) {
    program.write_config("<audiomanager><out open_audio=\"0\"/></audiomanager>");
    launch_beside();
    ASSERT_NE(wait_for_main_window(), 0u);
    stop(true);
    EXPECT_EQ(program.error_output().find("Cannot open this media type"), std::string::npos)
        << program.error_output();
    const TiXmlDocument first = program.read_config();
    EXPECT_EQ(codec_choice(first, "a_mp4"), "unknown") << "played through FFmpeg";
    EXPECT_EQ(codec_choice(first, "b_avi"), "internal") << "the program's own footage, on a first run";

    // The next start finds none of the import on disk.
    fs::remove_all(cache_home);
    launch_beside();
    ASSERT_NE(wait_for_main_window(), 0u);
    // The compression thread runs at a low priority: on a busy machine its
    // first chunk may take a while.
    wxStopWatch waited;
    while (!chunk_written() && waited.Time() < 180000)
        wxMilliSleep(100);
    EXPECT_TRUE(chunk_written()) << "the import goes on";
    EXPECT_EQ(display.wait_for_window(program.pid(), "Compress To Hardware", 0), 0u) << "asked at start";
    stop(true);
}

} // namespace
