#pragma once
// One stored option of a settings dialog and the control that shows it: the
// opener (or the dialog itself) fills the control from the settings store,
// which writes only a missing or unreadable option's default, and, on OK (or
// at once), stores the control's value back. The control is found in the
// dialog by its window id. Spin controls and sliders have their ranges before
// they are filled, so a value outside shows at the nearer end; a choice shows
// its default for an index it does not have. A control that still shows what
// the stored value fills it with is not stored, so such a value stays as the
// file holds it until the operator changes what its control shows. GUI
// thread only.

#include <wx/string.h>

class wxWindow;
class zvt_config;

struct zvt_dialogoption {
    enum t_kind {
        // A check box: the integer 1 or 0.
        flag,
        // A spin control: an integer.
        number,
        // A radio box or a choice: the chosen item's index.
        choice,
        // A slider: its position, shown within the slider's range.
        slider,
        // A text field or drop-down field: the text as it stands.
        text,
        // A host field: the text up to its first "/" or blank, so a preset's
        // note and a typed prefix length are left out.
        host,
        // An address list: the text without a preset's note in parentheses.
        address_list,
        // A radio button of a group of two: 1 when it is chosen, 0 when its
        // partner is.
        radio,
    };

    const char* path;
    const char* name;
    t_kind kind;
    int control_id;
    int number_default = 0;
    // UTF-8.
    const char* text_default = "";

    void fill(zvt_config& store, wxWindow& dialog) const;
    // Nothing when the control shows what fill would show for the stored
    // value.
    void store(zvt_config& store, const wxWindow& dialog) const;

    // What a host or address-list field's text is stored as.
    static wxString stored_host(const wxString& text);
    static wxString stored_address_list(const wxString& text);

private:
    // What fill shows for the stored value, read as fill reads it.
    bool stored_flag(zvt_config& store) const;
    int stored_within(zvt_config& store, int least, int most) const;
    int stored_item(zvt_config& store, unsigned count) const;
    wxString stored_text(zvt_config& store) const;
    // True when the control shows other than what fill would show now.
    bool changed(zvt_config& store, const wxWindow& dialog) const;
    void write(zvt_config& store, const wxWindow& dialog) const;
};
