#pragma once
// What the editor asks of the playlist above it (playlists/): the widget it
// draws on its "Playlist" page and that "/zvt/playlist/..." names, and the
// "*.zvtplaylist" document of the Playlist menu, "Save All" and show files.
// The editor owns the one it makes through zvt_playlistmaker. GUI thread
// only.

class zvt_filesaveable;
class zvt_widget;

class zvt_playlistpanel {
public:
    zvt_playlistpanel() = default;
    zvt_playlistpanel(const zvt_playlistpanel&) = delete;
    zvt_playlistpanel& operator=(const zvt_playlistpanel&) = delete;
    virtual ~zvt_playlistpanel() = default;

    virtual zvt_widget& get_widget() = 0;
    virtual zvt_filesaveable& get_document() = 0;
};
