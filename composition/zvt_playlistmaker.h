#pragma once
// Makes the editor's playlist, which lives in a layer above the editor. The
// maker enters itself for as long as it exists; an editor made while none
// is entered (test programs that do without playlists) has no playlist, and
// the playlist's address and file commands then find nothing. GUI thread
// only.

#include "core/zvt_providerlist.h"

#include <memory>

class zvt_playlistpanel;

class zvt_playlistmaker {
public:
    zvt_playlistmaker() = default;
    zvt_playlistmaker(const zvt_playlistmaker&) = delete;
    zvt_playlistmaker& operator=(const zvt_playlistmaker&) = delete;
    virtual ~zvt_playlistmaker() = default;

    virtual std::unique_ptr<zvt_playlistpanel> make_playlist() = 0;

    // Null while no maker exists.
    static zvt_playlistmaker* current() { return makers().current(); }
    static zvt_providerlist<zvt_playlistmaker>& makers();
};
