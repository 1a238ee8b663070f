// End-to-end: the built zentravis started twice on settings files damaged as
// an old version, a text editor or a failing disk leave them. Each start must
// come up and close normally, and the second start must find everything the
// first one kept: the texts, the counters and every unreadable file set
// aside.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct damage {
    const char* label;
    std::string config;      // config.xml as the first start finds it
    std::string earlier_bad; // a config.xml.bad from before, when not empty
    // "/windows/misc/" "defaultshowfile" after each start, as UTF-8: a show
    // file that exists, so start-up loads it without an error.
    std::string showfile;
    // The files set aside beside config.xml after the first start, by name.
    std::map<std::string, std::string> set_aside;
    std::string runcount_first;
    std::string runcount_second;
};

std::string settings(const std::string& declaration, const std::string& inner) {
    return declaration + "<ZentravisConfiguration20><Configuration0>" + inner +
           "</Configuration0></ZentravisConfiguration20>\n";
}

std::string showfile_setting(const std::string& bytes) {
    return "<windows><misc defaultshowfile=\"" + bytes + "\"/></windows>";
}

std::vector<damage> damages(const std::string& shows) {
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
    const std::string cafe = shows + "caf\xC3\xA9.zvtshowfile";
    const std::string deep =
        "<ZentravisConfiguration20><Configuration0>" + zvt_testenv::repeated("<a>", 100000);
    const std::string truncated = "<ZentravisConfiguration20><Configuration0><stability runcount=\"7\"";
    const std::string largest = "2147483647";
    return {
        {"Latin-1 text without a declaration",
         settings("", showfile_setting(shows + "caf\xE9.zvtshowfile")),
         "",
         cafe,
         {},
         "1",
         "2"},
        {"Latin-1 text under an ISO-8859-1 declaration",
         settings(latin1, showfile_setting(shows + "caf\xE9.zvtshowfile")),
         "",
         cafe,
         {},
         "1",
         "2"},
        {"an invalid UTF-8 byte under a UTF-8 declaration",
         settings(utf8, showfile_setting(shows + "\xFF.zvtshowfile")),
         "",
         shows + "\xC3\xBF.zvtshowfile",
         {},
         "1",
         "2"},
        {"100,000 levels of nesting", deep, "", "", {{"config.xml.bad", deep}}, "1", "2"},
        {"an earlier .bad beside a new broken file",
         truncated,
         "an older unreadable file",
         "",
         {{"config.xml.bad", "an older unreadable file"}, {"config.xml.bad.1", truncated}},
         "1",
         "2"},
        {"counters at the largest int",
         settings(utf8, "<stability runcount=\"" + largest + "\" lasterrcount=\"" + largest +
                            "\" allerrcount=\"" + largest + "\"/>"),
         "",
         "",
         {},
         largest,
         largest},
    };
}

class damaged_config_e2e : public zvt_e2esession {
protected:
    damaged_config_e2e() : zvt_e2esession("damaged_config") {}

    std::string config_folder() const { return program.user_folder() + "config/"; }
    std::string shows_folder() const { return program.resources() + "../shows/"; }

    void start_afresh(const damage& d) {
        fs::remove_all(config_folder());
        fs::create_directories(config_folder());
        zvt_testenv::write_file(program.config_path(), d.config);
        if (!d.earlier_bad.empty())
            zvt_testenv::write_file(program.config_path() + ".bad", d.earlier_bad);
        if (!d.showfile.empty()) {
            fs::create_directories(shows_folder());
            zvt_testenv::write_file(d.showfile,
                                    "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers/></zvt_showfile>");
        }
    }

    // Every file set aside in the config folder, by name, with its content.
    std::map<std::string, std::string> files_set_aside() const {
        std::map<std::string, std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(config_folder())) {
            std::string name = entry.path().filename().string();
            if (name.rfind("config.xml.bad", 0) == 0)
                found[name] = zvt_testenv::read_file(entry.path().string());
        }
        return found;
    }

    // Runs the program once and checks what it left against the damage.
    void run_and_check(const damage& d, const std::string& runcount, bool first) {
        launch();
        stop(true);
        std::string errors = program.error_output();
        for (const auto& kept : d.set_aside) {
            bool reported = errors.find("kept it as " + program.config_path() + kept.first.substr(10) +
                                        ",") != std::string::npos;
            if (first && kept.second != d.earlier_bad) {
                EXPECT_TRUE(reported) << "stderr names where the file went:\n" << errors;
            }
        }
        if (!first) {
            EXPECT_EQ(errors.find("cannot read the settings file"), std::string::npos) << errors;
        }

        std::string written = zvt_testenv::read_file(program.config_path());
        EXPECT_FALSE(wxString::FromUTF8(written.data(), written.size()).empty()) << "valid UTF-8:\n"
                                                                                 << written;
        TiXmlDocument saved = program.read_config();
        EXPECT_EQ(attribute(section(saved, {"stability"}), "runcount"), runcount);
        EXPECT_EQ(attribute(section(saved, {"stability"}), "lasterrcount"), "0");
        EXPECT_EQ(attribute(section(saved, {"stability"}), "allerrcount"), "0")
            << "no error, so the show file was found: "
            << attribute(section(saved, {"stability"}), "lasterror");
        if (!d.showfile.empty()) {
            EXPECT_EQ(attribute(section(saved, {"windows", "misc"}), "defaultshowfile"), d.showfile);
        }
        EXPECT_EQ(files_set_aside(), d.set_aside);
    }
};

TEST_F(damaged_config_e2e, every_damaged_settings_file_starts_and_a_second_start_finds_what_the_first_kept) {
    for (const damage& d : damages(shows_folder())) {
        SCOPED_TRACE(d.label);
        start_afresh(d);
        run_and_check(d, d.runcount_first, true);
        run_and_check(d, d.runcount_second, false);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
