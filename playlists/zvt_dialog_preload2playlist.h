#pragma once
// "Create Playlist from Triggerbank": the first preload place and how many
// places, with the fades and modes every title made from them gets. The
// playlist sets the place ranges before it shows the wizard and reads the
// controls after "Create". GUI thread only.

#include "playlists/zvt_playlistwizard.h"

class zvt_dialog_preload2playlist : public zvt_playlistwizard {
public:
    // The title given is replaced by the wizard's own.
    zvt_dialog_preload2playlist(wxWindow* parent, wxWindowID id, const wxString& title,
                                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    wxStaticText* start_label = nullptr;
    wxSpinCtrl* start = nullptr;
    wxStaticText* amount_label = nullptr;
    wxSpinCtrl* amount = nullptr;
};
