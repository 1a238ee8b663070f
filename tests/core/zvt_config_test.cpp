/*
 * Tests the settings store zvt_config, reached through Singleton<zvt_config>::scoped, and the
 * zvt_numbertext helpers it reads and writes numbers with. Each fixture test gets a temporary
 * Resources folder of its own; a store acquired in a test reads config/config.xml there, and once
 * released has written its settings back, so a later store in the same test reads what the earlier
 * one left. Reads of a missing or malformed value write the default back. The tests cover the
 * file's exact layout, restarts, ranges, caches that follow every kind of write, encodings,
 * locales, path forms, element copies, unreadable files set aside, whole-file saves and threads.
 */
#include "core/zvt_config.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_singleton.h"

#include "zvt_scopedenv.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/fontmap.h>
#include <wx/intl.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using store = Singleton<zvt_config>::scoped;

// Every test gets its own Resources folder and, by acquiring and releasing
// the store inside the test, its own store instance.
class config_test : public testing::Test {
protected:
    // resources is declared after temp, so it binds to a path that already exists; paths are built
    // by appending to it, so it ends in a separator.
    zvt_tempresources temp{"config"};
    const std::string& resources = temp.path();

    std::string config_file() const { return resources + "config/config.xml"; }

    // A settings file holding the given elements below "Configuration0".
    void write_config(const std::string& settings) const {
        // The config folder is made first, so the file can be written inside it.
        mkdir_config();
        zvt_testenv::write_file(config_file(),
                                "<?xml version=\"1.0\" ?>\n<ZentravisConfiguration20><Configuration0>" +
                                    settings + "</Configuration0></ZentravisConfiguration20>\n");
    }
    void mkdir_config() const { std::filesystem::create_directories(resources + "config"); }

    // The attribute's text as the store holds it, or "(none)".
    static std::string stored(store& config, const wxString& path, const char* name) {
        // The raw attribute text of a copy of the element, so a test sees what the store keeps
        // rather than what a getter would make of it.
        TiXmlElement element = config->get_element(path);
        const char* text = element.Attribute(name);
        return text ? text : "(none)";
    }

    // The saved file parsed again, as the next start would read it.
    TiXmlElement saved_configuration() const {
        // A file that fails to load is an expected failure of the test, not a crash.
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(config_file())) << document.ErrorDesc();
        const TiXmlElement* configuration = TiXmlHandle(&document)
                                                .FirstChildElement("ZentravisConfiguration20")
                                                .FirstChildElement("Configuration0")
                                                .ToElement();
        // A missing root yields an empty element, whose FirstChildElement calls give null instead
        // of reaching through a null pointer.
        return configuration ? *configuration : TiXmlElement("");
    }
};

// Counts every child node, text nodes included.
int count_children(const TiXmlElement& element) {
    int count = 0;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
        ++count;
    return count;
}

} // namespace

TEST_F(config_test, fresh_store_writes_defaults_into_the_expected_file) {
    // The store is released inside the block, so it has written the file before the file is read.
    testing::internal::CaptureStderr();
    {
        store config;
        EXPECT_EQ(config->get_int("/performance/", "framerate", 25), 25);
        EXPECT_EQ(config->get_string("/windows/misc/", "defaultshowfile", "none"), "none");
        EXPECT_EQ(config->get_double("/performance/engine/", "gamma", 0.5), 0.5);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is not an error";

    // The declaration names the system encoding as wxWidgets reports it, so the expected text is
    // built from it and not fixed.
    std::string encoding = wxFontMapper::GetEncodingName(wxLocale::GetSystemEncoding()).utf8_string();
    // The three reads have written their defaults back; the engine element sits inside
    // performance, and everything is indented by four spaces per level.
    EXPECT_EQ(zvt_testenv::read_file(config_file()), "<?xml version=\"1.0\" encoding=\"" + encoding +
                                                         "\" standalone=\"no\" ?>\n"
                                                         "<ZentravisConfiguration20>\n"
                                                         "    <Configuration0>\n"
                                                         "        <performance framerate=\"25\">\n"
                                                         "            <engine gamma=\"0.5\" />\n"
                                                         "        </performance>\n"
                                                         "        <windows>\n"
                                                         "            <misc defaultshowfile=\"none\" />\n"
                                                         "        </windows>\n"
                                                         "    </Configuration0>\n"
                                                         "</ZentravisConfiguration20>\n");
    // The save leaves no temporary file behind.
    EXPECT_FALSE(zvt_testenv::file_exists(config_file() + ".tmp"));
}

// Without a Resources folder of its own a run keeps its settings in the
// operator's data folder, which no build or clean of the bundle reaches.
TEST(config_place, without_a_resources_folder_the_settings_live_in_the_users_data_folder) {
    // An empty ZENTRAVIS_RESOURCES counts as no Resources folder; XDG_DATA_HOME points at a fresh
    // folder whose zentravis subfolder exists, and the store must make config below it and write
    // the file there.
    const std::string data = zvt_testenv::make_temp_dir("config_data");
    zvt_scopedenv resources("ZENTRAVIS_RESOURCES", "");
    zvt_scopedenv data_home("XDG_DATA_HOME", data);
    std::filesystem::create_directories(data + "/zentravis");
    {
        store config;
        EXPECT_EQ(config->get_file_name(), data + "/zentravis/config/config.xml");
        config->set_int("/p/", "kept", 3);
    }
    EXPECT_NE(zvt_testenv::read_file(data + "/zentravis/config/config.xml").find("kept=\"3\""),
              std::string::npos);
}

TEST_F(config_test, settings_survive_a_restart_and_the_declaration_is_renewed) {
    mkdir_config();
    // The old file carries no XML declaration; after the two runs the saved file must begin with
    // one and hold no second.
    zvt_testenv::write_file(config_file(),
                            "<ZentravisConfiguration20><Configuration0><p keep=\"1\" /></Configuration0>"
                            "</ZentravisConfiguration20>");
    // Markup characters, a newline, a tab and non-ASCII bytes, which must come back unchanged
    // after a save and a new load.
    const wxString text = wxString::FromUTF8("Cafe\xCC\x81 <\"&'>\n\tend");
    // Run 0 writes through one store, run 1 reads through another, so every value has passed
    // through the file.
    for (int run = 0; run < 2; ++run) {
        store config;
        if (run == 0) {
            config->set_int("/p/", "i", -7);
            config->set_bool("/p/", "b", true);
            config->set_double("/p/", "d", 2.25);
            config->set_string("/p/q/", "s", text);
        } else {
            EXPECT_EQ(config->get_int("/p/", "keep", 0), 1);
            EXPECT_EQ(config->get_int("/p/", "i", 0), -7);
            EXPECT_TRUE(config->get_bool("/p/", "b", false));
            EXPECT_EQ(config->get_double("/p/", "d", 0), 2.25);
            EXPECT_EQ(config->get_string("/p/q/", "s", ""), text);
        }
    }
    std::string saved = zvt_testenv::read_file(config_file());
    // rfind at position 0 tests that the text starts with the declaration; find from position 1
    // tests there is no second one.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"", 0), 0u) << saved;
    EXPECT_EQ(saved.find("<?xml", 1), std::string::npos) << saved;
}

TEST_F(config_test, malformed_values_are_replaced_by_the_default) {
    write_config("<v leading=\"12abc\" word=\"abc\" minus=\"-1\" zero=\"0\" two=\"2\" blank=\"\" "
                 "spaced=\"  8\" real=\"x1\" />");
    store config;
    // A text that begins with digits reads as them and stays in the store as it was; "abc" has
    // none, reads as the default and is replaced by it.
    EXPECT_EQ(config->get_int("/v/", "leading", 5), 12);
    EXPECT_EQ(stored(config, "/v/", "leading"), "12abc");
    EXPECT_EQ(config->get_int("/v/", "word", 5), 5);
    EXPECT_EQ(stored(config, "/v/", "word"), "5");
    EXPECT_EQ(config->get_int("/v/", "spaced", 5), 8);

    // Booleans are read as numbers: "-1" and "0" read false and "2" true; an absent one reads as
    // its default and is stored as "1".
    EXPECT_FALSE(config->get_bool("/v/", "minus", true));
    EXPECT_FALSE(config->get_bool("/v/", "zero", true));
    EXPECT_TRUE(config->get_bool("/v/", "two", false));
    EXPECT_TRUE(config->get_bool("/v/", "absent", true));
    EXPECT_EQ(stored(config, "/v/", "absent"), "1");

    // An empty text counts as missing, so the default is returned and written in its place.
    EXPECT_EQ(config->get_string("/v/", "blank", "filled"), "filled");
    EXPECT_EQ(stored(config, "/v/", "blank"), "filled");

    // The default 1/3 is written as "0.333333" and the value is read back from that text, so the
    // getter gives 0.333333 and not 1/3.
    EXPECT_EQ(config->get_double("/v/", "real", 1.0 / 3), 0.333333)
        << "the default is read back from its text";
    EXPECT_EQ(stored(config, "/v/", "real"), "0.333333");
}

// A double read within a range, as the stream's latency in seconds is: a
// hand-edited value beyond either end counts as that end, one that is no
// number as the default. The file keeps what the operator wrote; only a
// text that begins with no number at all is replaced by the default, as
// every reader replaces it.
TEST_F(config_test, a_double_with_a_range_is_read_within_it) {
    struct case_t {
        const char* name;
        const char* text; // as the file holds it
        double read;      // within 0 .. 1, the default 0.1
        const char* kept; // the text the store and the saved file keep
    };
    const case_t cases[] = {
        {"negative", "-1", 0.0, "-1"},
        {"huge_negative", "-1e300", 0.0, "-1e300"},
        {"zero", "0", 0.0, "0"},
        {"within", "0.25", 0.25, "0.25"},
        {"upper_end", "1", 1.0, "1"},
        {"just_past", "1.000001", 1.0, "1.000001"},
        {"milliseconds", "2500", 1.0, "2500"},
        {"with_a_unit", "2500ms", 1.0, "2500ms"},
        {"past_double", "1e999", 1.0, "1e999"},
        {"inf", "inf", 1.0, "inf"},
        {"infinity", "+Infinity", 1.0, "+Infinity"},
        {"minus_inf", "-inf", 0.0, "-inf"},
        {"nan", "nan", 0.1, "nan"},
        {"minus_nan", "-NaN", 0.1, "-NaN"},
        {"empty", "", 0.1, "0.1"},
        {"blank", "  ", 0.1, "0.1"},
        {"word", "abc", 0.1, "0.1"},
    };
    // Every case becomes an attribute of one element, so a single file holds them all.
    std::string attributes;
    for (const case_t& c : cases)
        attributes += std::string(" ") + c.name + "=\"" + c.text + "\"";
    write_config("<r" + attributes + " />");
    {
        store config;
        for (const case_t& c : cases) {
            // Each value is read twice, so the second read, after any write-back, must agree with
            // the first.
            EXPECT_EQ(config->get_double_within("/r/", c.name, 0.1, 0.0, 1.0), c.read) << c.name;
            EXPECT_EQ(config->get_double_within("/r/", c.name, 0.1, 0.0, 1.0), c.read) << c.name << ", again";
            EXPECT_EQ(stored(config, "/r/", c.name), c.kept) << c.name;
        }
        // An absent value reads as the default 0.1 and is written back as "0.1".
        EXPECT_EQ(config->get_double_within("/r/", "absent", 0.1, 0.0, 1.0), 0.1);
        EXPECT_EQ(stored(config, "/r/", "absent"), "0.1") << "written back, as every reader does";
    }
    // The file written at the end keeps the texts beyond the range, such as "2500ms", as the
    // operator wrote them.
    const TiXmlElement saved = saved_configuration();
    const TiXmlElement* r = saved.FirstChildElement("r");
    ASSERT_NE(r, nullptr);
    for (const case_t& c : cases)
        EXPECT_STREQ(r->Attribute(c.name), c.kept) << c.name;
}

TEST_F(config_test, an_integer_read_follows_every_kind_of_write) {
    store config;
    // Read three times from the cache in between, each write below must still be seen by the next
    // read.
    EXPECT_EQ(config->get_int("/c/", "n", 3), 3);
    config->set_string("/c/", "n", "7");
    EXPECT_EQ(config->get_int("/c/", "n", 0), 7) << "a text write";
    config->set_double("/c/", "n", 8);
    EXPECT_EQ(config->get_int("/c/", "n", 0), 8) << "a number write";
    // The read of "/c/d/" makes d with n as 1; the replaced element then brings its own d with n
    // as 9, and the read must not give the earlier 1.
    EXPECT_EQ(config->get_int("/c/d/", "n", 1), 1);
    TiXmlElement child("d");
    child.SetAttribute("n", "9");
    TiXmlElement source("c");
    source.InsertEndChild(child);
    config->set_element("/c/", source);
    EXPECT_EQ(config->get_int("/c/d/", "n", 0), 9) << "a replaced element";
    config->remove_element("/c/");
    EXPECT_EQ(config->get_int("/c/", "n", 4), 4) << "a removed setting reads as its default again";
    EXPECT_EQ(stored(config, "/c/", "n"), "4");
}

// "/a/" with "bc" and "/a/b" with "c" join to the same text "/a/bc", so a cache keyed on path and
// name run together would mix them up.
TEST_F(config_test, integer_settings_whose_texts_run_together_stay_apart) {
    store config;
    config->set_int("/a/", "bc", 1);
    config->set_int("/a/b", "c", 2);
    EXPECT_EQ(config->get_int("/a/", "bc", 0), 1);
    EXPECT_EQ(config->get_int("/a/b", "c", 0), 2);
    EXPECT_EQ(config->get_int("/a/", "bc", 0), 1) << "read again from the cache";
}

TEST_F(config_test, texts_outside_ascii_load_back_whatever_bytes_the_file_held) {
    const std::string latin1_decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n";
    const std::string utf8_decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
    struct case_t {
        const char* label;
        std::string declaration;
        std::string stored; // the bytes of the setting's text in the file
        const char* text;   // UTF-8
    };
    // Each case pairs the bytes the file holds for the setting with the UTF-8 text the store must
    // answer, under the declaration the label names.
    for (const case_t& c :
         {case_t{"Latin-1 without declaration", "", "caf\xE9", "caf\xC3\xA9"},
          case_t{"Latin-1 under its declaration", latin1_decl, "caf\xE9", "caf\xC3\xA9"},
          case_t{"stray byte under a UTF-8 declaration", utf8_decl, "\xE9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
          case_t{"UTF-8 under a Latin-1 declaration", latin1_decl, "caf\xC3\xA9", "caf\xC3\xA9"}}) {
        SCOPED_TRACE(c.label);
        mkdir_config();
        zvt_testenv::write_file(config_file(),
                                c.declaration +
                                    "<ZentravisConfiguration20><Configuration0><windows><misc "
                                    "defaultshowfile=\"/shows/" +
                                    c.stored + "\"/></windows></Configuration0></ZentravisConfiguration20>");
        const wxString expected = "/shows/" + wxString::FromUTF8(c.text);
        // A non-ASCII text written in run 0 and read back in run 1.
        const wxString added = wxString::FromUTF8("\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAC");
        for (int run = 0; run < 2; ++run) {
            testing::internal::CaptureStderr();
            {
                store config;
                EXPECT_EQ(config->get_string("/windows/misc/", "defaultshowfile", "none"), expected);
                if (run == 0)
                    config->set_string("/windows/misc/", "added", added);
                else
                    EXPECT_EQ(config->get_string("/windows/misc/", "added", ""), added);
            }
            // Nothing may be reported on stderr, as a file set aside would be.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing is set aside";
            std::string saved = zvt_testenv::read_file(config_file());
            // FromUTF8 gives an empty string for text that is not valid UTF-8, so a non-empty
            // result shows the saved file is valid UTF-8.
            EXPECT_FALSE(wxString::FromUTF8(saved.data(), saved.size()).empty()) << "valid UTF-8:\n" << saved;
            EXPECT_NE(saved.find("encoding=\"UTF-8\""), std::string::npos) << saved;
        }
        // No run may have set the file aside as ".bad".
        EXPECT_FALSE(zvt_testenv::file_exists(config_file() + ".bad"));
    }
}

TEST_F(config_test, numbers_are_c_locale_texts_while_the_process_uses_a_decimal_comma) {
    write_config("<l stored=\"0.5\" big=\"1e+06\" />");
    // The whole locale is saved so it can be put back at the end of the test.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    std::string locale = zvt_testenv::use_decimal_comma_locale();
    // The skip comes before anything is read under the locale, so no result depends on a locale
    // that could not be set.
    if (locale.empty())
        GTEST_SKIP() << "no locale with a decimal comma can be used on this machine";
    // The probe shows the switch took effect: printf now writes a comma.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%g", 0.5);
    EXPECT_STREQ(probe, "0,5") << locale << " should use a decimal comma";

    {
        store config;
        EXPECT_EQ(config->get_double("/l/", "stored", 0), 0.5);
        EXPECT_EQ(config->get_double("/l/", "big", 0), 1e6);
        config->set_double("/l/", "half", 0.5);
        config->set_double("/l/", "million", 1000000);
        config->set_double("/l/", "third", 1.0 / 3);
        EXPECT_EQ(config->get_double("/l/", "fresh", 2.5), 2.5);
        // Stored texts use a point and the shortest "%g" form, e.g. a million as "1e+06" and 1/3
        // as "0.333333".
        EXPECT_EQ(stored(config, "/l/", "half"), "0.5");
        EXPECT_EQ(stored(config, "/l/", "million"), "1e+06");
        EXPECT_EQ(stored(config, "/l/", "third"), "0.333333");
        EXPECT_EQ(stored(config, "/l/", "fresh"), "2.5");
    }
    // Reading and writing must leave the process's numeric locale as it found it.
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), locale) << "the process locale was switched";

    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
}

TEST_F(config_test, paths_with_stray_slashes_name_one_element) {
    store config;
    // "/a/b/", "a/b" and "//a//b" must all name one element b below one element a.
    config->set_int("/a/b/", "x", 1);
    config->set_int("a/b", "y", 2);
    config->set_int("//a//b", "z", 3);
    TiXmlElement b = config->get_element("a/b/");
    EXPECT_STREQ(b.Value(), "b");
    EXPECT_STREQ(b.Attribute("x"), "1");
    EXPECT_STREQ(b.Attribute("y"), "2");
    EXPECT_STREQ(b.Attribute("z"), "3");
    // The saved file must hold one a with one b inside, not a second copy made by the other path
    // forms.
    config->save();
    TiXmlElement saved = saved_configuration();
    EXPECT_EQ(count_children(saved), 1);
    EXPECT_EQ(count_children(*saved.FirstChildElement("a")), 1);
}

TEST_F(config_test, path_without_segments_names_no_setting) {
    store config;
    config->set_int("/keep/", "k", 1);
    // A path with no segment names no element: reads give their default each time, writes and
    // removals change nothing.
    for (const char* path : {"", "/", "//"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(config->get_int(path, "n", 5), 5);
        // A second default differing from the first shows no value was cached for the path.
        EXPECT_EQ(config->get_int(path, "n", 6), 6) << "nothing may be cached";
        EXPECT_TRUE(config->get_bool(path, "b", true));
        EXPECT_EQ(config->get_double(path, "d", 1.5), 1.5);
        EXPECT_EQ(config->get_string(path, "s", "def"), "def");
        config->set_int(path, "n", 1);
        config->set_bool(path, "b", false);
        config->set_double(path, "d", 2);
        config->set_string(path, "s", "x");
        TiXmlElement block("block");
        block.InsertEndChild(TiXmlElement("child"));
        config->set_element(path, block);
        config->remove_element(path);
        EXPECT_EQ(config->get_element(path).FirstChild(), nullptr);
    }
    // The saved Configuration0 holds no attribute and only the keep element.
    config->save();
    TiXmlElement saved = saved_configuration();
    EXPECT_EQ(saved.FirstAttribute(), nullptr);
    EXPECT_EQ(count_children(saved), 1);
    EXPECT_STREQ(saved.FirstChildElement("keep")->Attribute("k"), "1");
}

TEST_F(config_test, element_blocks_round_trip_as_copies) {
    store config;
    config->set_string("/maps/set1/", "title", "first");
    TiXmlElement old_block("old");
    old_block.InsertEndChild(TiXmlElement("stale"));
    // set_element replaces the element's children, here with "stale", while the "title" attribute
    // set before stays.
    config->set_element("/maps/set1/", old_block);
    // The read below "stale" writes its default "yes" there, which the next set_element must
    // discard.
    EXPECT_EQ(config->get_string("/maps/set1/stale/", "seen", "yes"), "yes");

    TiXmlElement block("anything");
    TiXmlElement line("iomapline");
    line.SetAttribute("channel", "3");
    block.InsertEndChild(line);
    // The text node counts as a child, so the copy must hold three children.
    block.InsertEndChild(TiXmlText("note"));
    block.InsertEndChild(TiXmlElement("iomapline"));
    config->set_element("/maps/set1/", block);

    TiXmlElement copy = config->get_element("/maps/set1/");
    // The element keeps its own name "set1", not the name "anything" of the block given.
    EXPECT_STREQ(copy.Value(), "set1");
    EXPECT_STREQ(copy.Attribute("title"), "first") << "the element's own attributes stay";
    EXPECT_EQ(count_children(copy), 3);
    ASSERT_NE(copy.FirstChildElement("iomapline"), nullptr);
    EXPECT_STREQ(copy.FirstChildElement("iomapline")->Attribute("channel"), "3");
    EXPECT_EQ(copy.FirstChildElement("stale"), nullptr);

    // Changing the returned copy must leave the store's element untouched.
    copy.FirstChildElement("iomapline")->SetAttribute("channel", "9");
    EXPECT_STREQ(config->get_element("/maps/set1/").FirstChildElement("iomapline")->Attribute("channel"),
                 "3");
    // The removed child is made anew, empty, by the next read below it.
    EXPECT_EQ(config->get_string("/maps/set1/stale/", "seen", "again"), "again");
}

TEST_F(config_test, remove_element_takes_everything_below_it) {
    store config;
    // Reading below "/r/gone/deep/" makes the elements as it writes its default.
    config->set_int("/r/gone/deep/", "x", 1);
    config->set_string("/r/", "kept", "yes");
    EXPECT_EQ(config->get_string("/r/gone/deep/", "s", "before"), "before");
    config->remove_element("/r/gone/");
    // After the removal /r/ has no children left, while its own attribute "kept" stays.
    EXPECT_EQ(config->get_element("/r/").FirstChild(), nullptr);
    EXPECT_EQ(config->get_string("/r/gone/deep/", "s", "after"), "after") << "made anew after the removal";

    // Removing below parents that do not exist makes them: p and q appear, q without children.
    config->remove_element("/p/q/r/");
    TiXmlElement p = config->get_element("/p/");
    ASSERT_NE(p.FirstChildElement("q"), nullptr) << "missing parents are made";
    EXPECT_EQ(p.FirstChildElement("q")->FirstChild(), nullptr);
    EXPECT_STREQ(config->get_element("/r/").Attribute("kept"), "yes");
}

TEST_F(config_test, make_key_gives_names_the_parser_reads_back) {
    struct case_t {
        const char* text;
        const char* key;
    };
    // Letters are lowered, other characters become '_', a key that would start with a digit gets a
    // leading '_', an empty text gives "_", and the non-ASCII tail of the last case becomes a
    // single '_'.
    for (const case_t& c :
         {case_t{"My Clip-01.mov", "my_clip_01_mov"}, case_t{"ABCxyz09", "abcxyz09"},
          case_t{"4K Cam", "_4k_cam"}, case_t{"", "_"}, case_t{"_x", "_x"}, case_t{"Caf\xC3\xA9", "caf_"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zvt_config::make_key(wxString::FromUTF8(c.text)), c.key);
    }
    {
        store config;
        // The key written through one store is read back by its expected text through the next.
        config->set_int("/devices/" + zvt_config::make_key("4K Cam") + "/", zvt_config::make_key("9 lives"),
                        4);
    }
    store config;
    EXPECT_EQ(config->get_int("/devices/_4k_cam/", "_9_lives", 0), 4);
}

TEST_F(config_test, unreadable_file_is_kept_aside_and_defaults_are_used) {
    struct case_t {
        const char* label;
        std::string content;
        std::string reason;
    };
    mkdir_config();
    // With ".bad" taken, each unreadable file is kept as ".bad.1", ".bad.2" and so on in case
    // order, and the older ".bad" is left alone.
    zvt_testenv::write_file(config_file() + ".bad", "an older bad file");
    int number = 0;
    for (const case_t& c :
         {case_t{"truncated",
                 "<?xml version=\"1.0\" ?>\n<ZentravisConfiguration20><Configuration0><a x=\"1\">",
                 "it is not well-formed XML (line 2)"},
          case_t{"empty", "", "it is empty"},
          case_t{"not XML", "framerate = 25\n", "it is not an XML document: it holds no element"},
          case_t{"a declaration alone", "<?xml version=\"1.0\" ?>\n",
                 "it is not an XML document: it holds no element"},
          case_t{"deeply nested",
                 "<ZentravisConfiguration20><Configuration0>" + zvt_testenv::repeated("<a>", 100000),
                 "its elements nest deeper than 256 levels (line 1)"},
          case_t{"NUL byte", std::string("<ZentravisConfiguration20/>\0<x/>", 32),
                 "it holds a NUL byte, which no XML document does"}}) {
        SCOPED_TRACE(c.label);
        zvt_testenv::write_file(config_file(), c.content);
        std::string kept_as = config_file() + ".bad." + std::to_string(++number);

        testing::internal::CaptureStderr();
        {
            store config;
            EXPECT_EQ(config->get_int("/a/", "x", 25), 25);
            std::string report = testing::internal::GetCapturedStderr();
            // The report names the file, the reason and the name it was kept under, on exactly one
            // line.
            EXPECT_NE(report.find(config_file() + " (" + c.reason + "); kept it as " + kept_as + ","),
                      std::string::npos)
                << report;
            EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        }
        EXPECT_EQ(zvt_testenv::read_file(config_file() + ".bad"), "an older bad file");
        EXPECT_EQ(zvt_testenv::read_file(kept_as), c.content);
        // After each case the released store has written a new file holding the default it was
        // asked for.
        TiXmlElement saved = saved_configuration();
        ASSERT_NE(saved.FirstChildElement("a"), nullptr);
        EXPECT_STREQ(saved.FirstChildElement("a")->Attribute("x"), "25");
    }
}

// A folder or a named pipe where the settings file belongs is no missing
// file: it is reported at start and set aside, not replaced at exit.
TEST_F(config_test, a_folder_or_pipe_in_place_of_the_settings_file_is_reported_and_set_aside) {
    mkdir_config();
    for (const char* kind : {"folder", "pipe"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "folder")
            std::filesystem::create_directories(config_file() + "/inside");
        else
            ASSERT_EQ(mkfifo(config_file().c_str(), 0600), 0);
        // No ".bad" stands at first, so the folder takes ".bad"; the pipe comes second and finds
        // ".bad" taken by the folder, so it takes ".bad.1".
        const std::string kept_as = config_file() + (std::string(kind) == "folder" ? ".bad" : ".bad.1");
        testing::internal::CaptureStderr();
        {
            store config;
            EXPECT_EQ(config->get_int("/a/", "x", 25), 25);
            const std::string report = testing::internal::GetCapturedStderr();
            EXPECT_NE(report.find(config_file() + " is not a regular file"), std::string::npos) << report;
            EXPECT_NE(report.find("kept it as " + kept_as + ","), std::string::npos) << report;
        }
        EXPECT_EQ(std::filesystem::is_directory(kept_as), std::string(kind) == "folder");
        EXPECT_EQ(std::filesystem::is_fifo(kept_as), std::string(kind) == "pipe");
        // The store writes a regular file where the folder or pipe stood; it is removed so the
        // next case can put its own thing there.
        EXPECT_TRUE(std::filesystem::is_regular_file(config_file())) << "written anew at the end";
        std::filesystem::remove(config_file());
    }
}

TEST_F(config_test, save_replaces_the_file_whole_or_not_at_all) {
    {
        store config;
        config->set_int("/s/", "v", 1);
    }
    // A second name for the old file shows whether saving wrote into it or
    // put a new file in its place.
    std::string old_link = resources + "old.xml";
    // A hard link to the old file: if the save wrote into that file the link would show the new
    // content, if it put a new file in its place the link keeps the old.
    ASSERT_EQ(link(config_file().c_str(), old_link.c_str()), 0);
    std::string old_content = zvt_testenv::read_file(config_file());

    store config;
    config->set_int("/s/", "v", 2);
    EXPECT_TRUE(config->save());
    EXPECT_EQ(zvt_testenv::read_file(old_link), old_content);
    EXPECT_NE(zvt_testenv::read_file(config_file()).find("v=\"2\""), std::string::npos);
    EXPECT_FALSE(zvt_testenv::file_exists(config_file() + ".tmp"));

    // The temporary file cannot be made where a folder stands in its way.
    std::string written = zvt_testenv::read_file(config_file());
    // A folder named like the temporary file makes the save fail before the real file is touched.
    std::filesystem::create_directory(config_file() + ".tmp");
    config->set_int("/s/", "v", 3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config->save());
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(config_file()), std::string::npos) << report;
    EXPECT_EQ(zvt_testenv::read_file(config_file()), written);
    std::filesystem::remove(config_file() + ".tmp");
}

// The reason a save of a store gives, in a child process without the
// right to write into the Resources folder (root writes anywhere, so a
// child run as root becomes nobody); "(no answer)" when the child failed.
std::string reason_of_an_unprivileged_save() {
    // The parent closes its write end after the fork, so its read loop ends when the child exits
    // instead of waiting forever.
    int channel[2];
    if (pipe(channel) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // A child running as root drops to an unprivileged user and group for good, and exits with
        // 1 if it cannot.
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0)
            _exit(1);
        // "(saved)" stays in place unless the save reports a reason.
        wxString reason = "(saved)";
        {
            store config;
            config->set_int("/s/", "v", 1);
            config->save(reason);
        }
        const std::string text = reason.utf8_string();
        const bool sent = write(channel[1], text.data(), text.size()) == ssize_t(text.size());
        // _exit ends the child without running the exit handlers and destructors of the state it
        // copied from the parent.
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof(buffer))) > 0;)
        answer.append(buffer, std::size_t(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Anything short of a clean exit 0, such as a failed user switch or a short write, yields "(no
    // answer)".
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "(no answer)";
}

TEST_F(config_test, a_config_folder_that_cannot_be_made_is_reported_with_the_reason) {
    // Passable, but nobody but root may make a folder in it.
    chmod(resources.c_str(), 0555);
    const std::string reason = reason_of_an_unprivileged_save();
    chmod(resources.c_str(), 0700);
    EXPECT_NE(reason.find("Permission denied"), std::string::npos) << reason;
    EXPECT_NE(reason.find(resources + "config"), std::string::npos) << reason;
}

TEST_F(config_test, concurrent_readers_and_writers_see_whole_values) {
    store config;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            store own;
            wxString path = wxString::Format("/thread%d/sub/", t);
            for (int i = 0; i < 500; ++i) {
                own->set_int(path, "i", i);
                EXPECT_EQ(own->get_int(path, "i", -1), i);
                own->set_double("/shared/", "d", 0.5);
                EXPECT_EQ(own->get_double("/shared/", "d", 0), 0.5);
                own->set_string(path, "s", wxString::Format("%d", i));
                EXPECT_EQ(own->get_string(path, "s", ""), wxString::Format("%d", i));
                if (i % 50 == 0)
                    own->remove_element("/shared/gone/");
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The last write of thread 3 is i = 499, which must be what the store holds after the join.
    EXPECT_EQ(config->get_int("/thread3/sub/", "i", -1), 499);
}

TEST(zvt_numbertext, texts_are_read_and_written_as_the_c_library_does_in_the_c_locale) {
    struct format_case {
        double value;
        const char* text;
    };
    // Doubles are written as "%g" does: six significant digits, switching to an exponent beyond
    // that, e.g. 1234567 as "1.23457e+06".
    for (const format_case& c :
         {format_case{0.5, "0.5"}, format_case{25, "25"}, format_case{1.0 / 3, "0.333333"},
          format_case{1e6, "1e+06"}, format_case{-0.0001, "-0.0001"}, format_case{0.00001, "1e-05"},
          format_case{123456, "123456"}, format_case{1234567, "1.23457e+06"}})
        EXPECT_EQ(zvt_numbertext::from_double(c.value), c.text);
    EXPECT_EQ(zvt_numbertext::from_int(std::numeric_limits<int>::min()), "-2147483648");

    struct int_case {
        const char* text;
        std::optional<int> value;
    };
    // to_int reads leading blanks, one sign and the leading digits; no digits, two signs, a blank
    // after the sign, a value beyond int or a null pointer give no value.
    for (const int_case& c : {int_case{"12abc", 12}, int_case{" \t-3", -3}, int_case{"+4", 4},
                              int_case{"abc", {}}, int_case{"", {}}, int_case{"+-5", {}}, int_case{"- 5", {}},
                              int_case{"99999999999", {}}, int_case{nullptr, {}}}) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(zvt_numbertext::to_int(c.text), c.value);
    }

    struct double_case {
        const char* text;
        std::optional<double> value;
    };
    // "0,5" reads as 0 because reading stops at the comma, and a trailing "x" after 2.5 is
    // ignored.
    for (const double_case& c :
         {double_case{"0.5", 0.5}, double_case{"1e+06", 1e6}, double_case{" 2.5x", 2.5},
          double_case{"+.25", 0.25}, double_case{"0,5", 0.0}, double_case{"x1", {}}, double_case{"", {}},
          double_case{nullptr, {}}}) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(zvt_numbertext::to_double(c.text), c.value);
    }
}

// scanf "%lf" in the C locale is the reference; strtod reads some of these
// differently ("0x" is 0 to strtod and no number to scanf).
TEST(zvt_numbertext, tricky_number_texts_read_as_scanf_reads_them) {
    struct case_t {
        const char* text;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A C locale object to make sscanf, the reference, read as it does in the C locale.
    locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    ASSERT_NE(c_locale, locale_t(0));
    for (const case_t& c :
         {case_t{"0x", {}},       case_t{"0X", {}},          case_t{"-0x", {}},      case_t{"0xp1", {}},
          case_t{"0x1p", 1.0},    case_t{"1e", 1.0},         case_t{"1e+", 1.0},     case_t{".", {}},
          case_t{"-", {}},        case_t{"+", {}},           case_t{".e1", {}},      case_t{"e5", {}},
          case_t{"inf", inf},     case_t{"-Infinity", -inf}, case_t{"0x1.8p1", 3.0}, case_t{" 1", 1.0},
          case_t{"\t\n-2", -2.0}, case_t{"0x1g", 1.0},       case_t{"00x1", 0.0},    case_t{"1e999", inf},
          case_t{"0.e", 0.0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zvt_numbertext::to_double(c.text), c.value);

        // uselocale switches only this thread's locale, and it is restored right after the scan.
        locale_t previous = uselocale(c_locale);
        double scanned = 0;
        bool read = std::sscanf(c.text, "%lf", &scanned) == 1;
        uselocale(previous);
        EXPECT_EQ(read, c.value.has_value());
        // Values are compared only where both read a number, since a failed scan leaves scanned at
        // 0.
        if (read && c.value) {
            EXPECT_EQ(scanned, *c.value);
        }
    }
    // NaN is checked on its own, as it never compares equal to itself.
    for (const char* text : {"nan", "NAN(12)"}) {
        std::optional<double> value = zvt_numbertext::to_double(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(std::isnan(*value)) << text;
    }
    freelocale(c_locale);
}
