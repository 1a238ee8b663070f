/*
 * Implements the playlist fixture. The constructor asks the test services for the stage a playlist
 * needs, and SetUp starts them and takes the editor's playlist. paint() is the scripted canvas
 * clock: it waits for real time, sets the shared frame-time globals, ticks and draws every widget,
 * then renders each layer's clip. play_until and play_to_end repeat paint in 40 ms steps, one
 * until a clock value and the other until a clip nears its end. layer_count and newest_clip read
 * what the playing produced.
 */
#include "zvt_playlisttest.h"

#include "clips/zvt_preloadbank.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_widgetregistry.h"

#include <thread>

zvt_playlisttest::zvt_playlisttest()
    : services("playlists", zvt_testservices::widget_registry | zvt_testservices::system_packs |
                                zvt_testservices::media_cache | zvt_testservices::effects_manager |
                                zvt_testservices::track_manager | zvt_testservices::editor |
                                zvt_testservices::layer_manager | zvt_testservices::bottom_panel) {}

// GL comes first, then the frame-time globals are reset before the services start, so playback
// begins at time zero.
void zvt_playlisttest::SetUp() {
    zvt_gltest::SetUp();
    if (HasFatalFailure())
        return;
    frame_time_ms = 0;
    frame_time = 0.0;
    services.start();
    // Taken after the services start, so paint's sleep_until counts from there.
    started = std::chrono::steady_clock::now();
    // A null result from the cast fails the assertion, and every test stops before using playlist.
    playlist = dynamic_cast<zvt_playlist*>(services.live_editor->get_playlist().get());
    ASSERT_NE(playlist, nullptr);
}

void zvt_playlisttest::TearDown() {
    services.stop();
}

void zvt_playlisttest::fill_place(int n, const std::string& path) {
    // Places are numbered from 0 in the bank, so n = 1 is place(0).
    zvt_preloadclip& clip = services.live_editor->get_preload_bank().place(std::size_t(n - 1)).clip;
    ASSERT_TRUE(clip.open_media_file(path)) << path;
}

zvt_playlistelement& zvt_playlisttest::add_title(zvt_playlistcontainer& column, int place) {
    zvt_playlistelement& title = column.append_title();
    title.preloadnumber.set_int_value(place);
    // Renumbering after the append keeps each title's number equal to its position.
    column.renumber();
    return title;
}

void zvt_playlisttest::paint(int ms) {
    // Returns at once if that moment has passed, so the clock never runs ahead of real time.
    std::this_thread::sleep_until(started + std::chrono::milliseconds(ms));
    clock = ms;
    frame_time_ms = ms;
    frame_time = ms;
    ++frame_counter;
    global_widgetreg->tick_and_draw();
    // Rendering the layers' clips after the tick steps them as the output's render does.
    for (int t = 0; t < zvt_trackmanager::track_count; ++t) {
        const zvt_track& track = *global_trackmanager->get_track(t);
        for (int slot = 0; slot < track.max_layers(); ++slot)
            if (zvt_layer* layer = track.get_layer(slot).get())
                layer->render_clip();
    }
}

// Stops at the last 40 ms step not past ms. From 0 with ms 1500, the paints run at 40..1480; 1520
// would overshoot.
void zvt_playlisttest::play_until(int ms) {
    while (clock + 40 <= ms)
        paint(clock + 40);
}

std::size_t zvt_playlisttest::layer_count() const {
    std::size_t count = 0;
    for (int t = 0; t < zvt_trackmanager::track_count; ++t)
        count += global_trackmanager->get_track(t)->count_layers();
    return count;
}

// The pointer is checked on every pass because the chain holding the clip can end while painting.
void zvt_playlisttest::play_to_end(zvt_wptr<zvt_clip> clip) {
    const int bound = clock + 10000;
    while (clip.get() && before_end(*clip) && clock < bound)
        paint(clock + 40);
}

zvt_wptr<zvt_clip> zvt_playlisttest::newest_clip() const {
    const auto& chains = playlist->get_chains();
    // The last entry of the chains map, the one with the greatest key; an empty pointer when no
    // chain runs.
    return chains.empty() ? zvt_wptr<zvt_clip>() : chains.rbegin()->second.clip;
}
