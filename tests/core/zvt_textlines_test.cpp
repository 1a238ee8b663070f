#include "core/zvt_textlines.h"

#include "zvt_specialfile.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The blend and wipe mode lists are read whole: a pipe in their place held
// the first paint in its open, /dev/zero filled the memory.
TEST(zvt_textlines, a_mode_list_that_is_no_regular_file_is_refused_by_path) {
    const std::string folder = zvt_testenv::make_temp_dir("textlines") + "/";
    const std::string path = folder + "layermodes.txt";
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        std::string text = "left over";
        wxString error;
        EXPECT_TRUE(
            special.returns_promptly([&] { EXPECT_FALSE(zvt_textlines::read_file(path, text, error)); }));
        EXPECT_EQ(error, path + " is not a regular file");
        EXPECT_EQ(text, "");
    }
    zvt_testenv::write_file(path, "comment\r\nBUFCOL = LAYCOL; //replace\n");
    std::string text;
    wxString error;
    ASSERT_TRUE(zvt_textlines::read_file(path, text, error)) << error;
    EXPECT_EQ(zvt_textlines::after_first(text), std::vector<std::string>{"BUFCOL = LAYCOL; //replace"});
}

} // namespace
