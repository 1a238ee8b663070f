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
    if (chosen) {
        button.SetValue(true);
        return;
    }
    for (wxRadioButton* each = button.GetFirstInGroup(); each; each = each->GetNextInGroup())
        if (each != &button) {
            each->SetValue(true);
            return;
        }
}

} // namespace

void zvt_dialogoption::fill(zvt_config& settings, wxWindow& dialog) const {
    switch (kind) {
    case flag: {
        const bool value = settings.get_bool(path, name, number_default != 0);
        if (auto* box = control_of<wxCheckBox>(dialog, control_id))
            box->SetValue(value);
        break;
    }
    case number: {
        const int value = settings.get_int(path, name, number_default);
        if (auto* field = control_of<wxSpinCtrl>(dialog, control_id))
            field->SetValue(value);
        break;
    }
    case choice: {
        // A hand-edited index the control does not have keeps its choice.
        const int value = settings.get_int(path, name, number_default);
        auto* items = items_of(dialog, control_id);
        if (items && value >= 0 && unsigned(value) < items->GetCount())
            items->SetSelection(value);
        break;
    }
    case slider: {
        const int value = settings.get_int(path, name, number_default);
        if (auto* bar = control_of<wxSlider>(dialog, control_id))
            bar->SetValue(std::clamp(value, bar->GetMin(), bar->GetMax()));
        break;
    }
    case radio: {
        const bool value = settings.get_bool(path, name, number_default != 0);
        if (auto* button = control_of<wxRadioButton>(dialog, control_id))
            choose_radio(*button, value);
        break;
    }
    case text:
    case host:
    case address_list: {
        const wxString value = settings.get_string(path, name, wxString::FromUTF8(text_default));
        if (wxTextEntry* entry = text_entry_of(dialog, control_id))
            entry->ChangeValue(value);
        break;
    }
    }
}

void zvt_dialogoption::store(zvt_config& settings, const wxWindow& dialog) const {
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
    wxString list = text.BeforeFirst('(');
    list.Trim(true).Trim(false);
    return list;
}
