/*
 * Tests the text button family in two layers. Static helpers count the characters that fit a width
 * by a per-character advance table, and shorten or scroll captions. A GL fixture places buttons,
 * paints them and compares the caption's ink with where the drawing core puts it. Further tests
 * cover the press offset, clipping, fit measured in drawn glyphs, the hint line and scrolling,
 * toggle commands and colour, and editable and file name buttons answered by a scripted answerer.
 * The textured and mouse-sensitive buttons are also drawn, and every placed button sends its
 * commands to the fixture's target with id 4.
 */
#include "zvt_buttonfixture.h"
#include "zvt_scriptedanswerer.h"

#include "media/zvt_globalmediacache.h"
#include "media/zvt_linksunten.h"
#include "widgets/zvt_editabletextbutton.h"
#include "widgets/zvt_filenamebutton.h"
#include "widgets/zvt_mousesensitive_texture_button.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_texturedbutton.h"
#include "widgets/zvt_toggleabletextbutton.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <cmath>
#include <memory>

namespace {

// Each case gives a text, a width in units and how many leading characters fit; empty text or zero
// width fits none.
TEST(zvt_fit_chars, CountsByTheAdvanceTable) {
    const struct {
        const char* text;
        int width, fitting;
    } cases[] = {
        {"Wait", 1, 1},                                                                   // 0.7, then 1.2
        {"ill", 1, 3},                                                                    // 0.2 each
        {"", 5, 0},     {"AB", 0, 0},   {"IIIII", 1, 5},    {"WWW", 2, 2}, {"a b", 2, 2}, // 0.5 + 1.1 + 0.5
        {"mmmm", 2, 4}, {"MMMM", 2, 3}, {".:fijlrt", 1, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvt_textbutton::fit_chars(c.text, c.width), c.fitting) << c.text << " in " << c.width;
}

// Shortened text keeps 2 * (n / 2 - 1) characters around "..": n = 9 gives "abc" + ".." + "nop", 8
// characters; n = 0 gives just ".."; a path shows its file name first.
TEST(zvt_visible_text, ShortensInTheMiddleAndShowsFileNamesFirst) {
    EXPECT_EQ(zvt_textbutton::visible_text("abcdefghijklmnop", 9, false, 0), "abc..nop");
    EXPECT_EQ(zvt_textbutton::visible_text("abcdefghij", 4, false, 0), "a..j");
    EXPECT_EQ(zvt_textbutton::visible_text("abcd", 4, false, 0), "abcd");
    EXPECT_EQ(zvt_textbutton::visible_text("/media/show/clip.mov", 9, false, 0), "clip.mov");
    EXPECT_EQ(zvt_textbutton::visible_text("/media/show/a_long_clip_name.mov", 9, false, 0), "a_l..mov");
    EXPECT_EQ(zvt_textbutton::visible_text("abcdef", 0, false, 0), "..");
}

// A window of n characters over " caption " moves on every 300 ms and starts
// over after length + 2 - n steps (6 here); a path scrolls whole.
TEST(zvt_visible_text, ScrollsThroughThePaddedCaption) {
    // " abcdefgh " is 10 long, so with n = 4 there are 10 - 4 = 6 steps; at 5 * 300 ms the window
    // starts at offset 5, "efgh", and at 6 * 300 it wraps to " abc".
    const wxString caption = "abcdefgh";
    EXPECT_EQ(zvt_textbutton::visible_text(caption, 4, true, 0), " abc");
    EXPECT_EQ(zvt_textbutton::visible_text(caption, 4, true, 299), " abc");
    EXPECT_EQ(zvt_textbutton::visible_text(caption, 4, true, 300), "abcd");
    EXPECT_EQ(zvt_textbutton::visible_text(caption, 4, true, 5 * 300), "efgh");
    EXPECT_EQ(zvt_textbutton::visible_text(caption, 4, true, 6 * 300), " abc");
    // The path "/a/b" scrolls as a whole rather than by its file name.
    EXPECT_EQ(zvt_textbutton::visible_text("/a/b", 3, true, 0), " /a");
}

class zvt_textbutton_test : public zvt_buttongltest {
protected:
    // Places the button at 2, 2, 8 by 3.5 units, sends its commands to the target with id 4,
    // registers it and paints once so it is laid out before the test uses it.
    template <class T, class... Args> std::unique_ptr<T> placed(Args... args) {
        auto button = std::make_unique<T>(args...);
        button->set_rect(2, 2, 8, 3.5f);
        button->set_command_target(zvt_wptr<zvt_widget>(&target), 4);
        register_toplevel(*button);
        paint();
        return button;
    }

    // The caption's ink must be where the drawing core puts it after the
    // fitted offsets measured from the window extents' lower-left corner.
    static void expect_centred(const zvt_textbutton& button, const wxString& text, int shift_x, int shift_y) {
        t_widget_extents e;
        button.get_window_extents(e);
        const int w = shared_cache().text_width(text, 9);
        const int x = int(std::floor(e.x1 + shift_x + (e.x2 - e.x1 - w) / 2.0));
        const int y = int(std::floor(e.y1 + shift_y + (e.y2 - e.y1 - 8) / 2.0));
        const zvt_inkbox drawn = ink_box();
        const zvt_inkbox expected = core_ink(text, 9, x, y);
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.x1, expected.x1);
        EXPECT_EQ(drawn.y1, expected.y1);
        EXPECT_EQ(drawn.x2, expected.x2);
    }
};

TEST_F(zvt_textbutton_test, TheCaptionIsCentredInTheButtonsWindowExtents) {
    auto button = placed<zvt_textbutton>();
    button->set_text("HHHH");
    glClearColor(0, 0, 0, 1);
    glColor3f(0.0f, 0.0f, 1.0f);
    paint();
    expect_centred(*button, "HHHH", 0, 0);
}

// Pressed, the caption moves 4 pixels right and 4 down.
TEST_F(zvt_textbutton_test, APressedCaptionMovesFourPixels) {
    auto button = placed<zvt_textbutton>();
    button->set_text("HHHH");
    press(*button);
    glColor3f(0.0f, 0.0f, 1.0f);
    paint();
    expect_centred(*button, "HHHH", 4, -4);
    release(*button);
}

// A caption longer than the box is cut to fit and stays inside the extents.
TEST_F(zvt_textbutton_test, ALongCaptionIsShortenedAndClipped) {
    // Narrowing to 4 units makes the 52-character caption far too long; the ink must stay within
    // the extents and the shown text follows the shortening rule, for example 8 characters for n =
    // 9.
    auto button = placed<zvt_textbutton>();
    button->set_rect(2, 2, 4, 3.5f);
    paint();
    button->set_text("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
    paint();
    t_widget_extents e;
    button->get_window_extents(e);
    const int n = zvt_textbutton::visible_chars(button->get_text(), e.x2 - e.x1, 9);
    const zvt_inkbox drawn = ink_box();
    EXPECT_GE(drawn.x1, int(e.x1));
    EXPECT_LE(drawn.x2, int(e.x2));
    EXPECT_EQ(zvt_textbutton::visible_text(button->get_text(), n, false, 0).length(),
              std::size_t(2 * (n / 2 - 1) + 2));
}

// Whether a caption fits is measured in the glyphs drawn: a caption as wide
// as the box less its margins is drawn whole, one pixel more is shortened to
// the most characters that fit, and its ".." shows.
TEST_F(zvt_textbutton_test, ACaptionIsShortenedOnlyWhenItsGlyphsDoNotFit) {
    auto button = placed<zvt_textbutton>();
    t_widget_extents e;
    button->get_window_extents(e);
    // The room inside the box is its width less 8 pixels of margins.
    const float room = e.x2 - e.x1 - 8.0f;
    for (const wxString caption : {"Use Vioso Correction", "Import from picture"}) {
        SCOPED_TRACE(caption.ToStdString());
        const int width = shared_cache().text_width(caption, 9);
        ASSERT_LT(float(width), room);
        // A box exactly the caption's width plus 8 pixels shows it whole; one pixel less forces
        // shortening.
        EXPECT_EQ(zvt_textbutton::visible_chars(caption, float(width) + 8.0f, 9), int(caption.length()));
        const int n = zvt_textbutton::visible_chars(caption, float(width) + 7.0f, 9);
        ASSERT_LT(n, int(caption.length()));
        const auto shortened = [&](int count) {
            return zvt_textbutton::visible_text(caption, count, false, 0);
        };
        // n is the most characters whose shortened text still fits in width - 1 pixels; n + 1 no
        // longer fits.
        EXPECT_LE(shared_cache().text_width(shortened(n), 9), width - 1);
        EXPECT_GT(shared_cache().text_width(shortened(n + 1), 9), width - 1);

        button->set_text(caption);
        glColor3f(0.0f, 0.0f, 1.0f);
        paint();
        const std::vector<std::string> drawn = ink_rows(ink_box());
        // Ink rows are compared as shapes, so the core's drawing at 20, 20 checks the glyphs drawn
        // rather than their position.
        EXPECT_EQ(drawn, ink_rows(core_ink(caption, 9, 20, 20)));
    }
    // A larger size starts 8 pixels in and may reach the far side.
    const wxString caption = "Use Vioso Correction";
    const int wide = shared_cache().text_width(caption, 20);
    // At size 20 the same 8-pixel threshold still decides whether the caption fits.
    EXPECT_EQ(zvt_textbutton::visible_chars(caption, float(wide) + 8.0f, 20), int(caption.length()));
    EXPECT_LT(zvt_textbutton::visible_chars(caption, float(wide) + 7.0f, 20), int(caption.length()));
}

TEST_F(zvt_textbutton_test, SetTextCountsTheCharactersThatFitTheBox) {
    auto button = placed<zvt_textbutton>();
    // A new button counts 10; set_text recomputes for the box, 12 at the default size and 8 at
    // size 16.
    EXPECT_EQ(button->get_fitting_chars(), 10);
    button->set_text("Wait for it, please"); // box 6 units wide
    EXPECT_EQ(button->get_fitting_chars(), 12);
    // Empty text leaves the previous count in place; only clear_text resets it to 0.
    button->set_text("");
    EXPECT_EQ(button->get_fitting_chars(), 12);
    button->set_font_size(16); // 0.7 of the width: 4
    button->set_text("Wait for it, please");
    EXPECT_EQ(button->get_fitting_chars(), 8);
    button->clear_text();
    EXPECT_EQ(button->get_fitting_chars(), 0);
    EXPECT_EQ(button->get_text(), "");
}

TEST_F(zvt_textbutton_test, MovesPutTheCaptionOnTheHintLineAndRestingScrollsIt) {
    zvt_linksunten panel;
    // The hint panel is reached through a global, which is reset at the end so it cannot outlive
    // the local panel.
    global_linksunten = &panel;
    auto button = placed<zvt_textbutton>();
    button->set_helptext("help");
    button->set_text("a caption");
    frame_time_ms = 1000;
    // A move shows the caption in brackets with the frame time; scrolling starts only once more
    // than 500 ms have passed, at 1501 and not at 1500.
    move(*button);
    EXPECT_EQ(panel.get_hint_text(), "[ a caption ]");
    EXPECT_EQ(panel.get_hint_time(), 1000);
    frame_time_ms = 1500;
    paint();
    EXPECT_FALSE(button->is_scrolling());
    frame_time_ms = 1501;
    paint();
    EXPECT_TRUE(button->is_scrolling());
    global_linksunten = nullptr;
}

TEST_F(zvt_textbutton_test, AToggleableButtonReportsEachEventOnceWithTheNewValue) {
    auto toggle = placed<zvt_toggleabletextbutton>();
    EXPECT_EQ(toggle->get_type(), WT_CHOICE);
    // A click sends a press carrying the old value and a release carrying the new one, so turning
    // on gives 0 then 1 and turning off gives 1 then 0.
    click(*toggle);
    EXPECT_EQ(commands_of(target), (zvt_commands{{4, 0, 0, 0}, {4, 1, 0, 1}}));
    target.commands.clear();
    click(*toggle);
    EXPECT_EQ(commands_of(target), (zvt_commands{{4, 1, 0, 0}, {4, 0, 0, 1}}));
}

TEST_F(zvt_textbutton_test, AToggleableButtonIsRedWhileOn) {
    auto toggle = placed<zvt_toggleabletextbutton>();
    // On, the face is drawn red with green 0, and afterwards the current GL colour is back to the
    // grey set before drawing.
    toggle->set_value(1.0f);
    clear_canvas();
    glColor3f(0.5f, 0.5f, 0.5f);
    toggle->draw();
    const zvt_rgba face = read_pixel(px(2.5), px(2.2));
    EXPECT_NEAR(face.r, 128, 2);
    EXPECT_EQ(face.g, 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
}

TEST_F(zvt_textbutton_test, AnEditableButtonAsksForItsCaptionOnADoubleClick) {
    auto button = placed<zvt_editabletextbutton>();
    button->set_text("old");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed(answers);
    // Answers are used in order: a new text, a cancel, then the same text again.
    answers.text_answers.push_back(wxString("new"));
    answers.text_answers.push_back(std::nullopt);
    answers.text_answers.push_back(wxString("new"));
    target.commands.clear();
    double_click(*button);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0].message, "Change Text");
    EXPECT_EQ(answers.texts[0].caption, "Please enter text");
    EXPECT_EQ(answers.texts[0].default_value, "old");
    EXPECT_EQ(button->get_text(), "new");
    // The double click itself sends the last element 2; an accepted text adds a 0 command.
    EXPECT_EQ(commands_of(target), (zvt_commands{{4, 0, 0, 2}, {4, 0, 0, 0}}));

    target.commands.clear();
    double_click(*button);
    EXPECT_EQ(button->get_text(), "new");
    // A cancelled dialogue keeps the text and sends only the double-click command.
    EXPECT_EQ(commands_of(target), (zvt_commands{{4, 0, 0, 2}}));

    // The same text confirmed still tells the owner.
    target.commands.clear();
    double_click(*button);
    EXPECT_EQ(commands_of(target), (zvt_commands{{4, 0, 0, 2}, {4, 0, 0, 0}}));
}

TEST_F(zvt_textbutton_test, AFileNameButtonOffersAChooserForItsType) {
    auto button = placed<zvt_filenamebutton>(wxString("*.zvtkeystone2"));
    EXPECT_EQ(button->get_title(), "Choose a file of type  *.zvtkeystone2");
    button->set_default_folder("/shows");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed(answers);
    // First a chosen file, then a cancel; the wildcard adds a filter for ".1" kept copies and
    // hidden files are shown.
    answers.choose("/shows/hall.zvtkeystone2");
    answers.cancel_file();
    target.commands.clear();
    double_click(*button);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Choose a file of type  *.zvtkeystone2");
    EXPECT_EQ(answers.files[0].wildcard,
              "*.zvtkeystone2|*.zvtkeystone2|Kept copies (*.zvtkeystone2.1)|*.zvtkeystone2.1");
    EXPECT_TRUE(answers.files[0].style & wxFD_SHOW_HIDDEN);
    EXPECT_EQ(answers.files[0].default_dir, "/shows");
    EXPECT_EQ(button->get_text(), "/shows/hall.zvtkeystone2");
    double_click(*button);
    // The cancel leaves the chosen name, and each double click still sends one command.
    EXPECT_EQ(button->get_text(), "/shows/hall.zvtkeystone2");
    EXPECT_EQ(commands_of(target), (zvt_commands{{4, 0, 0, 2}, {4, 0, 0, 2}}));

    // A described type keeps its description.
    button->set_file_type("ZVT Keystone files (*.zvtkeystone)|*.zvtkeystone");
    double_click(*button);
    // The third dialogue, after set_file_type, is the third recorded question.
    ASSERT_EQ(answers.files.size(), 3u);
    EXPECT_EQ(
        answers.files[2].wildcard,
        "ZVT Keystone files (*.zvtkeystone)|*.zvtkeystone|Kept copies (*.zvtkeystone.1)|*.zvtkeystone.1");
}

// The owner draws the texture; the button itself neither paints nor catches
// the mouse.
TEST_F(zvt_textbutton_test, ATexturedButtonShowsItsTextureInAWhiteOutline) {
    auto button = placed<zvt_texturedbutton>();
    // Either no widget is found under the button or the first one is not the button, so the button
    // does not catch the mouse.
    EXPECT_TRUE(widgets_at(px(5), px(3)).size() == 0 ||
                widgets_at(px(5), px(3)).front() != unsigned(button->get_id()));
    GLuint texture = 0;
    // A 1-by-1 red texture with nearest filtering fills the drawn quad with exactly 255, 0, 0.
    const GLubyte red[4] = {255, 0, 0, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    clear_canvas();
    button->draw_texture(texture, 1.0, 1.0);
    EXPECT_EQ(read_pixel(px(5), px(2.75)), (zvt_rgba{255, 0, 0, 255}));
    bool outline = false;
    // The white outline is looked for within a pixel of the button's bottom edge at px(2).
    for (int y = px(2) - 1; y <= px(2) + 1; ++y)
        outline = outline || read_pixel(px(5), y) == zvt_rgba{255, 255, 255, 255};
    EXPECT_TRUE(outline);
    // Drawing must switch texturing off again afterwards.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glDeleteTextures(1, &texture);
}

// Without its normal picture the button is not drawn and catches no mouse.
TEST_F(zvt_textbutton_test, AMouseSensitiveButtonWithoutItsPictureIsInvisible) {
    zvt_globalmediacache cache;
    // The cache is installed globally for the button to load from and reset before it goes out of
    // scope.
    global_mediacache = &cache;
    zvt_mousesensitive_texture_button button("missing_normal.png", "missing_hover.png", "missing_on.png");
    button.set_rect(2, 2, 8, 8);
    register_toplevel(button);
    glColor3f(0.0f, 0.0f, 1.0f);
    paint();
    EXPECT_EQ(button.get_type(), WT_CHOICE);
    // With the pictures missing, the black clear colour stays under the button and no widget is
    // found there.
    EXPECT_EQ(read_pixel(px(5), px(5)), (zvt_rgba{0, 0, 0, 255}));
    EXPECT_TRUE(widgets_at(px(5), px(5)).empty());
    global_mediacache = nullptr;
}

} // namespace
