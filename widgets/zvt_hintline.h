#pragma once
// The hint line at the lower left of the canvas: one line of text that tells
// what the widget under the mouse is, fading out over three seconds of the
// canvas clock. Widgets fill it on mouse moves through show(); the
// bottom-left panel holds one and draws it. While lines exist, the one made
// last is the one show() fills. GUI thread only.

#include "core/zvt_providerlist.h"

#include <wx/string.h>

class zvt_hintline {
public:
    zvt_hintline() = default;
    zvt_hintline(const zvt_hintline&) = delete;
    zvt_hintline& operator=(const zvt_hintline&) = delete;

    // Sets the text of the current line; nothing while there is none.
    static void show(const wxString& text, int time_ms);

    // The text, and the canvas clock when it was set.
    void set(const wxString& text, int time_ms);
    const wxString& get_text() const { return text; }
    int get_time() const { return time_ms; }

    // At the panel's lower left, while the text is fading and the tooltips
    // setting shows hints.
    void draw() const;

private:
    static zvt_providerlist<zvt_hintline>& lines();

    wxString text;
    int time_ms = 0;
    zvt_providerlist<zvt_hintline>::t_entry entry{lines(), *this};
};
