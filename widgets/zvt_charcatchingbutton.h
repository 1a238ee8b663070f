#pragma once
// A push button of the GUI toolkit placed in the facet reprogramming dialog:
// the keys typed while it has the focus go on to the main canvas's key
// handling, so the keyboard device and the programmable map still see them
// while the dialog is open. Clicks on it do nothing.

#include <wx/button.h>

class zvt_charcatchingbutton : public wxButton {
public:
    explicit zvt_charcatchingbutton(wxWindow* parent);

private:
    void OnKeyDown(wxKeyEvent& event);
};
