#pragma once
// "Create Playlist from DVD": a drive and the fades and modes of the
// titles. Nothing reads its answers: closing it with "Create" builds
// nothing. GUI thread only.

#include "playlists/zvt_playlistwizard.h"

class wxComboBox;

class zvt_dialog_dvd2playlist : public zvt_playlistwizard {
public:
    // The title given is replaced by the wizard's own.
    zvt_dialog_dvd2playlist(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    wxStaticText* drive_label = nullptr;
    wxComboBox* drive = nullptr;
};

// Shows the wizard over the main window; nothing comes of it.
void open_dvd_to_playlist_dialog();
