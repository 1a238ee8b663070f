#pragma once
// A button with a caption in the bitmap font. A caption too wide for the box
// is shortened in its middle (a file path shows its file name first), and
// scrolls through the box once the mouse has rested on the button for a
// moment. Moving over it puts the caption on the hint line of the
// bottom-left panel.

#include "widgets/zvt_button.h"

class zvt_textbutton : public virtual zvt_button {
public:
    zvt_textbutton() = default;

    // The button's handling, then the caption as the hint.
    void handle_event(t_mouseevent* event) override;
    // The face, then the caption centred in the window extents.
    void draw() override;

    // An empty text keeps the count of fitting characters as it was.
    void set_text(const wxString& text);
    void clear_text();
    const wxString& get_text() const { return caption; }
    // How many leading characters of the caption fit the box, estimated by
    // the advance table when the caption was set.
    int get_fitting_chars() const { return fitting_chars; }
    // Fonts exist for 9, 16, 18 and 20; other sizes draw in size 9.
    void set_font_size(int size) { font_size = size; }
    int get_font_size() const { return font_size; }
    // Set by every draw: the caption scrolls.
    bool is_scrolling() const { return scrolling; }

    // The number of leading characters of the text that fit the width, by a
    // fixed advance per character.
    static int fit_chars(const wxString& text, int width);
    // How many characters of the caption the width in pixels shows in the
    // size's font, measured in the glyphs drawn: its length when it fits,
    // else the most whose shortened text (visible_text) fits.
    static int visible_chars(const wxString& caption, float width, int size);
    // What of the caption n characters show: the caption as it is when it
    // fits; while scrolling, a window of n characters over the caption
    // padded with a blank on each side that moves one character every
    // 300 ms of scrolled_ms; otherwise its start, "..", and its end, of a
    // file path only the file name.
    static wxString visible_text(const wxString& caption, int n, bool scrolling, int scrolled_ms);

private:
    int font_size = 9;
    wxString caption;
    bool scrolling = false;
    int fitting_chars = 10;
};
