// The option bindings every settings command fills and stores its dialog
// with, one control of each kind in a real dialog on a real settings store:
// what a hand-edited value shows, that filling and storing an untouched
// control keep it as the file holds it, and what the operator's change
// stores.
#include "dialogs/zvt_dialogoption.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

using option = zvt_dialogoption;

// Starting above `wxID_HIGHEST` keeps these ids clear of wx's own ids.
enum control_id {
    id_flag = wxID_HIGHEST + 1,
    id_number,
    id_choice,
    id_radiobox,
    id_slider,
    id_radio,
    id_radio_partner,
    id_text,
    id_host,
    id_address_list,
};

class dialogoption_test : public testing::Test {
protected:
    // One control of each kind the bindings handle. The spin runs from 0 to 10, the slider from 1
    // to 100, and the choice starts on item 0. `wxRB_GROUP` puts the two radio buttons in one
    // group, so ticking the partner clears the first.
    void SetUp() override {
        dialog = new wxDialog(nullptr, wxID_ANY, "options");
        new wxCheckBox(dialog, id_flag, "flag");
        new wxSpinCtrl(dialog, id_number, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                       10, 0);
        const wxString items[] = {"a", "b", "c"};
        auto* choice = new wxChoice(dialog, id_choice, wxDefaultPosition, wxDefaultSize, 3, items);
        choice->SetSelection(0);
        new wxRadioBox(dialog, id_radiobox, "box", wxDefaultPosition, wxDefaultSize, 3, items);
        new wxSlider(dialog, id_slider, 1, 1, 100);
        new wxRadioButton(dialog, id_radio, "radio", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        new wxRadioButton(dialog, id_radio_partner, "partner");
        for (int id : {id_text, id_host, id_address_list})
            new wxTextCtrl(dialog, id, wxEmptyString);
    }
    void TearDown() override { dialog->Destroy(); }

    // What the control shows, as text.
    std::string shown(int id) const {
        wxWindow* control = dialog->FindWindow(id);
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            return box->GetValue() ? "1" : "0";
        if (auto* button = dynamic_cast<wxRadioButton*>(control))
            return button->GetValue() ? "1" : "0";
        if (auto* field = dynamic_cast<wxSpinCtrl*>(control))
            return std::to_string(field->GetValue());
        if (auto* bar = dynamic_cast<wxSlider*>(control))
            return std::to_string(bar->GetValue());
        if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control))
            return std::to_string(items->GetSelection());
        return dynamic_cast<wxTextEntry&>(*control).GetValue().utf8_string();
    }

    // Reads through a handle of its own scope. "(missing)" means nothing is stored under the name.
    static std::string stored(const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_string("/options/", name, "(missing)").utf8_string();
    }

    zvt_tempresources resources{"dialogoption"};
    // Holds the store for the whole test, so each case's fill and store work on the same settings.
    Singleton<zvt_config>::scoped store;
    wxDialog* dialog = nullptr;
};

// The operator's hand on a control: the value set, as a click or a typed
// text leaves it.
std::function<void(wxWindow&)> set_number(int id, int value) {
    return [id, value](wxWindow& dialog) {
        wxWindow* control = dialog.FindWindow(id);
        if (auto* field = dynamic_cast<wxSpinCtrl*>(control))
            field->SetValue(value);
        else if (auto* bar = dynamic_cast<wxSlider*>(control))
            bar->SetValue(value);
        else
            dynamic_cast<wxItemContainerImmutable&>(*control).SetSelection(value);
    };
}
// Ticking the partner radio button clears `id_radio`, because wxRB_GROUP puts both in one group.
std::function<void(wxWindow&)> tick(int id, bool ticked) {
    return [id, ticked](wxWindow& dialog) {
        if (auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id)))
            box->SetValue(ticked);
        else
            dynamic_cast<wxRadioButton&>(*dialog.FindWindow(id)).SetValue(ticked);
    };
}
// Sets the text of the field with that id, as typing would leave it.
std::function<void(wxWindow&)> type(int id, const char* text) {
    return
        [id, text](wxWindow& dialog) { dynamic_cast<wxTextEntry&>(*dialog.FindWindow(id)).SetValue(text); };
}

} // namespace

TEST_F(dialogoption_test, AnUntouchedControlKeepsTheStoredTextAndAChangedOneStoresWhatItShows) {
    const struct {
        option bound;
        // Null: missing.
        const char* before;
        const char* shown;
        // After the fill, and after a store with the control untouched.
        const char* kept;
        std::function<void(wxWindow&)> operate;
        const char* changed;
    } cases[] = {
        {{"/options/", "flag", option::flag, id_flag, 1}, nullptr, "1", "1", tick(id_flag, false), "0"},
        {{"/options/", "flag", option::flag, id_flag, 0}, "7", "1", "7", tick(id_flag, false), "0"},
        {{"/options/", "number", option::number, id_number, 5},
         "50",
         "10",
         "50",
         set_number(id_number, 3),
         "3"},
        {{"/options/", "number", option::number, id_number, 5},
         "-4",
         "0",
         "-4",
         set_number(id_number, 3),
         "3"},
        // Unreadable: read, and written, as the default.
        {{"/options/", "number", option::number, id_number, 5},
         "abc",
         "5",
         "5",
         set_number(id_number, 3),
         "3"},
        {{"/options/", "slider", option::slider, id_slider, 25},
         "500",
         "100",
         "500",
         set_number(id_slider, 42),
         "42"},
        // Moved back to where it showed: what it shows did not change.
        {{"/options/", "slider", option::slider, id_slider, 25},
         "500",
         "100",
         "500",
         set_number(id_slider, 100),
         "500"},
        {{"/options/", "choice", option::choice, id_choice, 1}, "9", "1", "9", set_number(id_choice, 2), "2"},
        {{"/options/", "choice", option::choice, id_radiobox, 2},
         "-1",
         "2",
         "-1",
         set_number(id_radiobox, 0),
         "0"},
        {{"/options/", "choice", option::choice, id_radiobox, 2},
         "1",
         "1",
         "1",
         set_number(id_radiobox, 0),
         "0"},
        {{"/options/", "radio", option::radio, id_radio, 0},
         "3",
         "1",
         "3",
         tick(id_radio_partner, true),
         "0"},
        {{"/options/", "text", option::text, id_text, 0, "default"},
         nullptr,
         "default",
         "default",
         type(id_text, "typed"),
         "typed"},
        // A host and an address list as a hand edit left them, with notes.
        {{"/options/", "host", option::host, id_host},
         "10.0.0.1/24 (note)",
         "10.0.0.1/24 (note)",
         "10.0.0.1/24 (note)",
         type(id_host, "10.0.0.2/24 (a subnet)"),
         "10.0.0.2"},
        {{"/options/", "list", option::address_list, id_address_list},
         "127.0.0.1 (here)",
         "127.0.0.1 (here)",
         "127.0.0.1 (here)",
         type(id_address_list, "10.0.0.0/8 (the subnet)"),
         "10.0.0.0/8"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.bound.name) + " " + (each.before ? each.before : "missing"));
        // Each case starts from an empty options element, so nothing is left over from the case
        // before.
        store->remove_element("/options/");
        if (each.before)
            store->set_string("/options/", each.bound.name, each.before);
        each.bound.fill(*store, *dialog);
        EXPECT_EQ(shown(each.bound.control_id), each.shown);
        EXPECT_EQ(stored(each.bound.name), each.kept) << "after the fill";
        // Stored with the control untouched; the stored text must survive as the file holds it.
        each.bound.store(*store, *dialog);
        EXPECT_EQ(stored(each.bound.name), each.kept) << "stored untouched";
        each.operate(*dialog);
        each.bound.store(*store, *dialog);
        EXPECT_EQ(stored(each.bound.name), each.changed) << "stored after the operator's change";
    }
}
