/*
 * Each call gives the caller its own newly made playlist.
 */
#include "playlists/zvt_playlistfactory.h"

#include "playlists/zvt_playlist.h"

std::unique_ptr<zvt_playlistpanel> zvt_playlistfactory::make_playlist() {
    return std::make_unique<zvt_playlist>();
}
