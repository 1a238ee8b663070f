#pragma once
// What a movie decoder thread asks the clip that drives it: where the sound
// should be, how loud, and on which output channels it starts. The decoder
// reaches it by a dynamic cast of its user widget; a widget that is no sync
// master drives no decoder.
//
// Threads: the three questions come from the decoder's own thread while the
// GUI thread owns the clip; the clip answers from values it publishes once
// per paint. The query counter is reset by the GUI thread when the clip's
// media changes and counted up by the decoder thread.

#include <atomic>

class zvt_syncmaster {
public:
    zvt_syncmaster() = default;
    zvt_syncmaster(const zvt_syncmaster&) = delete;
    zvt_syncmaster& operator=(const zvt_syncmaster&) = delete;
    virtual ~zvt_syncmaster() { sync_seen_frame = 0.0; }

    // 1.0, or with cascading fade the smallest layer opacity below it.
    virtual double get_audio_gain() = 0;
    // The media time the sound belongs at (ms of the movie) and a jump target
    // that is 0 or more only right after the position jumped or wrapped,
    // else -1.0. Without media: 0 and -1.0.
    virtual void get_audio_sync(double& media_ms, double& jump_ms) = 0;
    // The first output channel of the sound, 0-based.
    virtual int getAudioStartChannel() = 0;

protected:
    // get_audio_sync queries since the last media change.
    std::atomic<int> sync_queries{0};
    // The clip's current frame as seen at the last query; decoder thread only.
    double sync_seen_frame = 0.0;
};
