#pragma once
// Learns one event of each input device for a trigger's receiver address:
// each device button waits for its device's next event and then shows that
// event's text. The learnt texts stay in the buttons for an owner to read;
// the dialog maps and stores nothing. Keys typed in it reach the keyboard
// device as keys typed over the main canvas. GUI thread only.

#include <wx/dialog.h>

class wxButton;
class wxStaticLine;
class wxStaticText;
class zvt_iobase;

class zvt_preloadbuttondialog : public wxDialog {
public:
    static constexpr int id_keyboard = 1012;
    static constexpr int id_midi = 1014;
    static constexpr int id_dmx = 1016;

    // The title passed is replaced by the dialog's own.
    zvt_preloadbuttondialog(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    // A button still waiting leaves its device's learn list, since its id
    // may name another window by the device's next event.
    ~zvt_preloadbuttondialog() override;

    wxButton& get_button(int id) const;

private:
    void set_properties();
    void do_layout();
    void learn(wxButton& button, zvt_iobase* device);
    // A device button waits for its event.
    bool learning() const;

    void on_learn_keyboard(wxCommandEvent& event);
    void on_learn_midi(wxCommandEvent& event);
    void on_learn_dmx(wxCommandEvent& event);
    void on_key_down(wxKeyEvent& event);
    void on_key_up(wxKeyEvent& event);

    wxStaticText* prompt_label;
    wxStaticText* address_label;
    wxStaticText* devices_label;
    wxButton* keyboard_button;
    wxButton* midi_button;
    wxButton* dmx_button;
    wxStaticLine* separator;
    wxButton* ok_button;
    wxButton* cancel_button;

    wxDECLARE_EVENT_TABLE();
};
