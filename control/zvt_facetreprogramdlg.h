#pragma once
// The dialog that reprograms a facet of the programmable map: its catching
// button shows the facet's event and is relabelled by the next event the
// facet's device delivers (the device's learn list names the button by its
// id). Keys pressed in the dialog reach the keyboard device. Modal, for
// one reprogramming; GUI thread.

#include <wx/dialog.h>

class wxButton;
class wxKeyEvent;
class zvt_charcatchingbutton;

class zvt_facetreprogramdlg : public wxDialog {
public:
    // The catching button's window id, which the device's learn list holds.
    static constexpr int catching_id = 6999;

    zvt_facetreprogramdlg(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // The keyboard's button is the default one; a MIDI facet's waits,
    // disabled, for an event.
    void set_event_text(const wxString& text, bool keyboard);
    wxString get_event_text() const;

    zvt_charcatchingbutton* get_catching_button() const { return catching; }
    wxButton* get_ok_button() const { return ok; }
    wxButton* get_cancel_button() const { return cancel; }

private:
    void apply_properties();
    void arrange_controls();
    void OnCatchButton(wxCommandEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    zvt_charcatchingbutton* catching;
    wxButton* ok;
    wxButton* cancel;
};
