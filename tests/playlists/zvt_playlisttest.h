#pragma once
// The playlist tests' fixture: the stage a playlist plays on (track
// manager, editor with its trigger bank, layer manager, bottom-left panel,
// media cache and effects), the editor owning the playlist as the program
// makes it, and a scripted canvas clock whose paints tick every widget and
// then render the clips the layers play, as the program's paint does.

#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistelement.h"
#include "playlists/zvt_playlistfactory.h"
#include "zvt_gltestcontext.h"
#include "zvt_testservices.h"

#include <chrono>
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
    // One paint at the clock value: every widget ticks (conditions of
    // running chains are tested then), then the layers render their clips,
    // which steps them, as the output's render does in the draw. The clock never
    // runs ahead of real time: a movie's decoder thread, which lives in real
    // time, has its clip rewound to key in after its first few sync queries,
    // and those must come before the clip has played far.
    void paint(int ms);
    // Paints every 40 ms from the clock's value up to ms.
    void play_until(int ms);
    // Paints every 40 ms until the clip is two frames before its key-out
    // point on its own timeline (where one-shot titles end), for at most
    // 10 s of clock: the clip's timeline, not the clock, says when a
    // title's end comes. A copy of the pointer: the chain holding it goes.
    void play_to_end(zvt_wptr<zvt_clip> clip);
    static bool before_end(const zvt_clip& clip) {
        return clip.position_as_ms < clip.end_as_ms - clip.one_frame_in_ms * 2;
    }
    // The clip of the chain started last.
    zvt_wptr<zvt_clip> newest_clip() const;
    // The layers of every track.
    std::size_t layer_count() const;
    // The button released, as a value of 0 sent to it.
    static void release(zvt_button& button) { button.set_value(0.0f); }
    std::string file(const std::string& name) const { return services.files + name; }

    zvt_playlistfactory factory;
    zvt_testservices services;
    // The editor's.
    zvt_playlist* playlist = nullptr;
    int clock = 0;
    std::chrono::steady_clock::time_point started;
};
