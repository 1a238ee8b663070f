#pragma once
// The playlist tests' fixture: the stage a playlist plays on (track
// manager, editor with its trigger bank, layer manager, bottom-left panel,
// media cache and effects), the editor's playlist-less stage given a
// playlist of the test's own, and a scripted canvas clock whose paints
// advance the clips the layers play and tick every widget.

#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistelement.h"
#include "zvt_gltestcontext.h"
#include "zvt_testservices.h"

#include <memory>
#include <string>
#include <vector>

class zvt_playlisttest : public zvt_gltest {
protected:
    zvt_playlisttest();
    void SetUp() override;
    void TearDown() override;

    // Place n (from 1) of the trigger bank shows the file.
    void fill_place(int n, const std::string& path);
    // A new title at the end of the column, renumbered.
    zvt_playlistelement& add_title(zvt_playlistcontainer& column, int place);
    zvt_playlistcontainer& column(int index = 0) {
        return *playlist->get_containers().at(std::size_t(index));
    }
    // One paint at the clock value: the layers' clips step and every widget
    // ticks (conditions of running chains are tested then).
    void paint(int ms);
    // Paints every 40 ms from the clock's value up to ms.
    void play_until(int ms);
    // The layers of every track.
    std::size_t layer_count() const;
    // The button released, as a value of 0 sent to it.
    static void release(zvt_button& button) { button.set_value(0.0f); }
    std::string file(const std::string& name) const { return services.files + name; }

    zvt_testservices services;
    std::unique_ptr<zvt_playlist> playlist;
    int clock = 0;
};
