/*
 * Fills each settings-dialog control from the settings store and writes it back, one option at a
 * time, choosing by the option's kind. The control is found by id and cast to the class its kind
 * expects; when no such control exists, fill, changed and write do nothing, and changed reports
 * false. store writes only after changed has re-read the store through the same stored_ helpers
 * fill uses, bounded by the control's current range or item count, so a control the operator left
 * alone compares equal and is not written. Host and address-list texts are cut down only when
 * written.
 */
#include "dialogs/zvt_dialogoption.h"

#include "core/zvt_config.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Gives null when no window has the id or it is not a T; every caller checks for that.
template <class T> T* control_of(const wxWindow& dialog, int id) {
    return dynamic_cast<T*>(dialog.FindWindow(id));
}

// Text fields and drop-down fields both edit a text.
wxTextEntry* text_entry_of(const wxWindow& dialog, int id) {
    return dynamic_cast<wxTextEntry*>(dialog.FindWindow(id));
}

// Radio boxes and choices both list items and have one chosen.
wxItemContainerImmutable* items_of(const wxWindow& dialog, int id) {
    return dynamic_cast<wxItemContainerImmutable*>(dialog.FindWindow(id));
}

// A radio button cannot be switched off by itself: another of its group is
// chosen instead.
void choose_radio(wxRadioButton& button, bool chosen) {
    // In a group of one there is no other button to choose, so a false value leaves the button as
    // it is.
    if (chosen) {
        button.SetValue(true);
        return;
    }
    // The first other button found is chosen, which matches the two-button groups that the radio
    // kind is meant for.
    for (wxRadioButton* each = button.GetFirstInGroup(); each; each = each->GetNextInGroup())
        if (each != &button) {
            each->SetValue(true);
            return;
        }
}

} // namespace

void zvt_dialogoption::fill(zvt_config& settings, wxWindow& dialog) const {
    switch (kind) {
    case flag:
        if (auto* box = control_of<wxCheckBox>(dialog, control_id))
            box->SetValue(stored_flag(settings));
        break;
    case number:
        if (auto* field = control_of<wxSpinCtrl>(dialog, control_id))
            field->SetValue(stored_within(settings, field->GetMin(), field->GetMax()));
        break;
    case choice:
        if (auto* items = items_of(dialog, control_id)) {
            const int item = stored_item(settings, items->GetCount());
            // When the default index is also out of range, the control keeps whatever choice it
            // already had.
            if (item >= 0 && unsigned(item) < items->GetCount())
                items->SetSelection(item);
        }
        break;
    case slider:
        if (auto* bar = control_of<wxSlider>(dialog, control_id))
            bar->SetValue(stored_within(settings, bar->GetMin(), bar->GetMax()));
        break;
    case radio:
        if (auto* button = control_of<wxRadioButton>(dialog, control_id))
            choose_radio(*button, stored_flag(settings));
        break;
    case text:
    case host:
    case address_list:
        if (wxTextEntry* entry = text_entry_of(dialog, control_id))
            entry->ChangeValue(stored_text(settings));
        break;
    }
}

void zvt_dialogoption::store(zvt_config& settings, const wxWindow& dialog) const {
    if (changed(settings, dialog))
        write(settings, dialog);
}

bool zvt_dialogoption::stored_flag(zvt_config& settings) const {
    // Any nonzero number_default means the default is true.
    return settings.get_bool(path, name, number_default != 0);
}

int zvt_dialogoption::stored_within(zvt_config& settings, int least, int most) const {
    return std::clamp(settings.get_int(path, name, number_default), least, most);
}

// An index the control does not have shows the default's item.
int zvt_dialogoption::stored_item(zvt_config& settings, unsigned count) const {
    const int value = settings.get_int(path, name, number_default);
    // With count 3 and default 1, a stored 5 or -1 gives 1, and a stored 2 gives 2.
    return value >= 0 && unsigned(value) < count ? value : number_default;
}

wxString zvt_dialogoption::stored_text(zvt_config& settings) const {
    // The default is converted from UTF-8, as the header states.
    return settings.get_string(path, name, wxString::FromUTF8(text_default));
}

// Compared with the read fill makes, on the store as it stands now.
bool zvt_dialogoption::changed(zvt_config& settings, const wxWindow& dialog) const {
    switch (kind) {
    case flag:
        if (auto* box = control_of<wxCheckBox>(dialog, control_id))
            return box->GetValue() != stored_flag(settings);
        break;
    case number:
        if (auto* field = control_of<wxSpinCtrl>(dialog, control_id))
            return field->GetValue() != stored_within(settings, field->GetMin(), field->GetMax());
        break;
    case choice:
        if (auto* items = items_of(dialog, control_id))
            return items->GetSelection() != stored_item(settings, items->GetCount());
        break;
    case slider:
        if (auto* bar = control_of<wxSlider>(dialog, control_id))
            return bar->GetValue() != stored_within(settings, bar->GetMin(), bar->GetMax());
        break;
    case radio:
        if (auto* button = control_of<wxRadioButton>(dialog, control_id))
            return button->GetValue() != stored_flag(settings);
        break;
    case text:
    case host:
    case address_list:
        if (wxTextEntry* entry = text_entry_of(dialog, control_id))
            return entry->GetValue() != stored_text(settings);
        break;
    }
    // A missing or wrongly typed control is never changed, so store does not write it.
    return false;
}

void zvt_dialogoption::write(zvt_config& settings, const wxWindow& dialog) const {
    switch (kind) {
    case flag:
        if (auto* box = control_of<wxCheckBox>(dialog, control_id))
            settings.set_bool(path, name, box->GetValue());
        break;
    case number:
        if (auto* field = control_of<wxSpinCtrl>(dialog, control_id))
            settings.set_int(path, name, field->GetValue());
        break;
    case choice:
        if (auto* items = items_of(dialog, control_id))
            settings.set_int(path, name, items->GetSelection());
        break;
    case slider:
        if (auto* bar = control_of<wxSlider>(dialog, control_id))
            settings.set_int(path, name, bar->GetValue());
        break;
    case radio:
        if (auto* button = control_of<wxRadioButton>(dialog, control_id))
            settings.set_bool(path, name, button->GetValue());
        break;
    case text:
        if (wxTextEntry* entry = text_entry_of(dialog, control_id))
            settings.set_string(path, name, entry->GetValue());
        break;
    case host:
        if (wxTextEntry* entry = text_entry_of(dialog, control_id))
            settings.set_string(path, name, stored_host(entry->GetValue()));
        break;
    case address_list:
        if (wxTextEntry* entry = text_entry_of(dialog, control_id))
            settings.set_string(path, name, stored_address_list(entry->GetValue()));
        break;
    }
}

wxString zvt_dialogoption::stored_host(const wxString& text) {
    const std::size_t end = text.find_first_of("/ ");
    return end == wxString::npos ? text : text.substr(0, end);
}

wxString zvt_dialogoption::stored_address_list(const wxString& text) {
    // " a, b (preset) " becomes "a, b"; text without "(" is only trimmed at both ends.
    wxString list = text.BeforeFirst('(');
    list.Trim(true).Trim(false);
    return list;
}
