#include "effects/zvt_effectsource.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

namespace {

TEST(effectsource_test, every_line_end_becomes_one_newline_and_the_last_line_gets_one) {
    const std::string bytes = "a;\r\nb;\rc;\nd;";
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    EXPECT_EQ(zvt_effectsource::read_lines(stream), "a;\nb;\nc;\nd;\n");
    EXPECT_EQ(zvt_effectsource::read_lines(std::string()), "");
}

struct comment_case {
    const char* text;
    const char* stripped;
};

class effectsource_comments : public testing::TestWithParam<comment_case> {};

TEST_P(effectsource_comments, comments_go_block_first_then_line_with_its_end) {
    EXPECT_EQ(zvt_effectsource::strip_comments(GetParam().text), GetParam().stripped);
}

INSTANTIATE_TEST_SUITE_P(cases, effectsource_comments,
                         testing::Values(comment_case{"a/* x */b\n", "ab\n"},
                                         comment_case{"a/* x\n y */b/**/c\n", "abc\n"},
                                         comment_case{"a // note\nb\n", "a b\n"},
                                         // A "//" inside a block comment goes with it.
                                         comment_case{"a/* // */b\n", "ab\n"},
                                         // A "/*" inside a line comment still opens a block comment,
                                         // which takes the comment line's end along, so the line
                                         // comment then reaches over what followed the "*/".
                                         comment_case{"a // x /* y\nb\nc */d\ne\n", "a e\n"},
                                         // An open block comment stays for the compiler to report; its
                                         // line comments still go.
                                         comment_case{"a /* b // c\nd\n", "a /* b d\n"}));

TEST(effectsource_test, uniforms_are_found_per_statement_with_single_blanks) {
    const std::string text = "uniform float zvt_millis_zvt;\nvoid f() { x = 1.0; }\n"
                             "uniform\tsampler2D\tzvt_tex_plus_0_zvt;\n"
                             "uniform  float zvt_twoblanks_zvt;\nuniform float zvt_blankbefore_zvt ;\n";
    const auto found = zvt_effectsource::find_uniforms(text);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].type, "float");
    EXPECT_EQ(found[0].name, "zvt_millis_zvt");
    EXPECT_EQ(found[1].type, "sampler2D");
    EXPECT_EQ(found[1].name, "zvt_tex_plus_0_zvt");
    // Extra blanks stay in the type or the name, which then match nothing.
    EXPECT_NE(found[2].type, "float");
    EXPECT_NE(found[3].name, "zvt_blankbefore_zvt");
}

} // namespace
