// A cached setting answers what the store holds after every kind of change,
// and the store's change count moves on changes only, never on reads.
#include "core/zvt_cachedsetting.h"

#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace {

using store = Singleton<zvt_config>::scoped;

class cachedsetting_test : public testing::Test {
protected:
    zvt_tempresources temp{"cachedsetting"};
};

TEST_F(cachedsetting_test, follows_every_change_of_the_store) {
    store config;
    zvt_cachedsetting<int> level("/hot/", "level", 3);
    zvt_cachedsetting<bool> on("/hot/", "on", true);
    zvt_cachedsetting<double> gain("/hot/", "gain", 0.5);
    EXPECT_EQ(level.get(), 3) << "the default, written back";
    EXPECT_TRUE(on.get());
    EXPECT_EQ(gain.get(), 0.5);

    TiXmlElement replaced("hot");
    TiXmlElement inner("inner");
    replaced.InsertEndChild(inner);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"set_int", [&] { config->set_int("/hot/", "level", 7); }},
        {"set_bool", [&] { config->set_bool("/hot/", "on", false); }},
        {"set_double", [&] { config->set_double("/hot/", "gain", 0.25); }},
        {"set_string", [&] { config->set_string("/hot/", "gain", "0.125"); }},
        {"remove_element", [&] { config->remove_element("/hot/"); }},
        {"set_int after removal", [&] { config->set_int("/hot/", "level", 9); }},
        {"set_element", [&] { config->set_element("/hot/", replaced); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // What the store answers now, integer cache and all.
        EXPECT_EQ(level.get(), config->get_int("/hot/", "level", 3)) << what;
        EXPECT_EQ(on.get(), config->get_bool("/hot/", "on", true)) << what;
        EXPECT_EQ(gain.get(), config->get_double("/hot/", "gain", 0.5)) << what;
    }
    EXPECT_EQ(level.get(), 9);
    EXPECT_EQ(gain.get(), 0.5) << "removed, then the default";

    const std::uint64_t before = zvt_config::change_count();
    for (int i = 0; i < 3; ++i) {
        level.get();
        config->get_int("/hot/", "level", 0);
        config->get_string("/hot/", "level", "");
    }
    EXPECT_EQ(zvt_config::change_count(), before) << "reads change nothing";
}

// What a hand-edited file holds beyond the range counts as the nearer end;
// the file keeps it.
TEST_F(cachedsetting_test, an_int_with_a_range_is_read_within_it) {
    store config;
    zvt_cachedsetting<int> percent("/hot/", "percent", 75, 0, 100);
    EXPECT_EQ(percent.get(), 75) << "the default, written back";
    const std::pair<const char*, int> cases[] = {
        {"-1", 0}, {"-2147483648", 0}, {"0", 0}, {"40", 40}, {"100", 100}, {"101", 100}, {"2147483647", 100}};
    for (const auto& [text, read] : cases) {
        config->set_string("/hot/", "percent", text);
        EXPECT_EQ(percent.get(), read) << text;
        EXPECT_EQ(config->get_string("/hot/", "percent", ""), text);
    }
}

TEST_F(cachedsetting_test, a_new_store_is_read_again) {
    zvt_cachedsetting<int> level("/hot/", "level", 3);
    {
        store config;
        config->set_int("/hot/", "level", 4);
        EXPECT_EQ(level.get(), 4);
    }
    // Edited on disk between two runs of the store.
    std::filesystem::remove(temp.path() + "config/config.xml");
    store config;
    EXPECT_EQ(level.get(), 3);
}

} // namespace
