#pragma once
// The keyboard input device. Both canvases hand it every key press and
// release; it posts them as events whose first key holds the modifiers
// (Shift 1, Control 2) and whose second key is the classic key code, with 1
// for a press and 0 for a release. Keys are shown and typed in the dialogs
// by their names ("(shift+)(ctrl+)(f1)"). One instance, kept in
// global_iokeyboard; created last of the input devices. GUI thread only.

#include "control/zvt_iobase.h"

#include <map>

class wxKeyEvent;

class zvt_iokeyboard : public zvt_iobase {
public:
    zvt_iokeyboard();

    // The event's key code is already in the classic numbering. Nothing
    // happens while a spin control has the keyboard focus. Ctrl+F puts the
    // output window into full screen and Escape brings it back to its
    // placement; neither is posted while the output window exists. Shift and
    // Control alone, repeated presses of a held key and second releases post
    // nothing.
    void on_key(const wxKeyEvent& event, bool pressed);

    // "--/--" for no key; otherwise the modifiers, then the key's name, or
    // the one character of the code's low byte for a key without a name.
    wxString event_to_text(int keyA, int keyB) const override;
    // The reverse; a text that is no name gives its first character's code.
    void text_to_event(const wxString& text, int& keyA, int& keyB) const override;

private:
    // True when the key switched the output window's full-screen mode.
    static bool switch_output_fullscreen(const wxKeyEvent& event);

    // Ordered by name; several names may share a code, the first one shows.
    std::map<wxString, int> key_names;
    std::map<int, wxString> names_by_code;
    // The value last posted per key pair.
    std::map<int, std::map<int, float>> key_states;
    // Declared last: route formulas read the device through keyboard() only while
    // all its members exist.
    zvt_providerlist<const zvt_route::t_last_values>::t_entry route_input{
        zvt_route::last_values(zvt_route::t_input::keyboard), *this};
};
