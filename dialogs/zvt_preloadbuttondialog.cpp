/*
 * A dialog with one learn button per input device (keyboard, MIDI, DMX) plus OK and Cancel.
 * Pressing a device button registers that button's id in the device's learn list and disables the
 * button. While any device button is disabled, the dialog counts as learning. Every child control
 * forwards its keys to the canvas through the application requests, and while learning keeps them
 * from further handling. On destruction all three ids leave every device that exists.
 */
#include "dialogs/zvt_preloadbuttondialog.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_globals.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

zvt_preloadbuttondialog::zvt_preloadbuttondialog(wxWindow* parent, wxWindowID id, const wxString&,
                                                 const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX, "dialog") {
    prompt_label = new wxStaticText(this, wxID_ANY, _("Press button and generate event for:"),
                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // A fixed sample address, shown in bold by set_properties.
    address_label = new wxStaticText(this, wxID_ANY, _("/zvt/preload/41/flipflop"), wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    devices_label = new wxStaticText(this, wxID_ANY, _("Keyboard  -  Midi  -  DMX"), wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // The button ids double as the ids registered with the devices' learn lists.
    keyboard_button = new wxButton(this, id_keyboard, _("(Keyboard)"));
    midi_button = new wxButton(this, id_midi, _("(Midi)"));
    dmx_button = new wxButton(this, id_dmx, _("(DMX)"));
    separator = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    ok_button = new wxButton(this, wxID_OK, _("OK"));
    cancel_button = new wxButton(this, wxID_CANCEL, _("Cancel"));
    set_properties();
    do_layout();
    // Key events stay with the focused control, so every control hands its
    // keys on, not the dialog alone.
    for (wxWindow* control : GetChildren()) {
        // Children are all created by now. The event table's key entries catch only keys sent to
        // the dialog itself.
        control->Bind(wxEVT_KEY_DOWN, &zvt_preloadbuttondialog::on_key_down, this);
        control->Bind(wxEVT_KEY_UP, &zvt_preloadbuttondialog::on_key_up, this);
    }
}

zvt_preloadbuttondialog::~zvt_preloadbuttondialog() {
    // Each of the three ids is removed from each existing device, whether or not it was ever added
    // there.
    for (zvt_iobase* device :
         std::initializer_list<zvt_iobase*>{global_iokeyboard, global_iomidi, global_iodmx})
        if (device)
            for (int id : {id_keyboard, id_midi, id_dmx})
                device->remove_learn_window(id);
}

void zvt_preloadbuttondialog::set_properties() {
    SetTitle(_("Programming Trigger Events"));
    address_label->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, ""));
}

void zvt_preloadbuttondialog::do_layout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(prompt_label, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    column->Add(address_label, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    auto* devices_row = new wxBoxSizer(wxHORIZONTAL);
    devices_row->Add(devices_label, 0, wxALL, 5);
    column->Add(devices_row, 1, wxALIGN_CENTER_HORIZONTAL);
    auto* buttons_row = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {keyboard_button, midi_button, dmx_button})
        buttons_row->Add(button, 0, wxALL, 5);
    column->Add(buttons_row, 1, wxEXPAND);
    column->Add(separator, 0, wxEXPAND);
    auto* answer_row = new wxBoxSizer(wxHORIZONTAL);
    answer_row->Add(ok_button, 0, wxALL, 5);
    answer_row->Add(cancel_button, 0, wxALL, 5);
    column->Add(answer_row, 1, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    // Fit sizes the dialog to its contents and SetSizeHints keeps it from shrinking below that;
    // then it is centred.
    column->Fit(this);
    column->SetSizeHints(this);
    Layout();
    Centre();
}

wxButton& zvt_preloadbuttondialog::get_button(int id) const {
    // Any id other than the keyboard or MIDI id, including unknown ones, yields the DMX button.
    return id == id_keyboard ? *keyboard_button : id == id_midi ? *midi_button : *dmx_button;
}

// The device's next event relabels the button and enables it again.
void zvt_preloadbuttondialog::learn(wxButton& button, zvt_iobase* device) {
    // With no device, the button keeps its label and stays enabled.
    if (!device)
        return;
    button.SetLabel("now generate event");
    // The disabled state is the only record of the wait; learning() reads it.
    button.Disable();
    device->add_learn_window(button.GetId());
    // The disabled button lets the focus go; without a focused control no
    // key would arrive to be learnt.
    ok_button->SetFocus();
}

bool zvt_preloadbuttondialog::learning() const {
    // A disabled device button counts as waiting, whoever disabled it.
    return !keyboard_button->IsEnabled() || !midi_button->IsEnabled() || !dmx_button->IsEnabled();
}

void zvt_preloadbuttondialog::on_learn_keyboard(wxCommandEvent&) {
    learn(*keyboard_button, global_iokeyboard);
}

void zvt_preloadbuttondialog::on_learn_midi(wxCommandEvent&) {
    learn(*midi_button, global_iomidi);
}

void zvt_preloadbuttondialog::on_learn_dmx(wxCommandEvent&) {
    learn(*dmx_button, global_iodmx);
}

// While a button waits, a key goes nowhere else: Return would press "OK".
void zvt_preloadbuttondialog::on_key_down(wxKeyEvent& event) {
    // Read before forwarding, so the answer is the one from before the key reached the devices.
    const bool taken = learning();
    zvt_applicationrequests::get().forward_key_to_canvas(event);
    if (taken)
        event.Skip(false);
}

void zvt_preloadbuttondialog::on_key_up(wxKeyEvent& event) {
    const bool taken = learning();
    zvt_applicationrequests::get().forward_key_up_to_canvas(event);
    // A key release passes on to further handling only when no button waits.
    event.Skip(!taken);
}

// clang-format off
wxBEGIN_EVENT_TABLE(zvt_preloadbuttondialog, wxDialog)
    EVT_BUTTON(zvt_preloadbuttondialog::id_keyboard, zvt_preloadbuttondialog::on_learn_keyboard)
    EVT_BUTTON(zvt_preloadbuttondialog::id_midi, zvt_preloadbuttondialog::on_learn_midi)
    EVT_BUTTON(zvt_preloadbuttondialog::id_dmx, zvt_preloadbuttondialog::on_learn_dmx)
    EVT_KEY_DOWN(zvt_preloadbuttondialog::on_key_down)
    EVT_KEY_UP(zvt_preloadbuttondialog::on_key_up)
wxEND_EVENT_TABLE()
    // clang-format on
