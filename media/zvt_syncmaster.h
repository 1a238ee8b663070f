#pragma once
// What media ask of the clips that use them. A movie decoder thread asks
// where the sound should be, how loud, and on which output channels it
// starts; the media cache and its loader ask which frames the clip will
// show soon and whether it only waits in the preload bank; a media whose
// frames are all compressed tells its clips. Media reach it through
// media_user_of their user widget; a widget that is no sync master drives no
// decoder, predicts nothing and hears of no compression.
//
// Threads: the sound questions come from the decoder's own thread and the
// predictions from the loader's while the GUI thread owns the clip; the clip
// answers from values it publishes once per paint. The query counter is
// reset by the GUI thread when the clip's media changes and counted up by
// the decoder thread. frames_compressed comes on the GUI thread.

#include "widgets/zvt_widget.h"

#include <atomic>
#include <list>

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
    // Appends the first frames of the frame cache chunks playback needs in
    // each of the next count seconds; false when there is nothing to
    // predict. Any thread.
    virtual bool predict_frame_times(std::list<int>& /*chunks*/, int /*count*/) const { return false; }
    // The key-in frame as of the last paint. Any thread.
    virtual int get_published_keyin_frame() const { return 0; }
    // A clip in the preload bank shows nothing yet: its predictions are not
    // worth keeping chunks for, its key-in frame is.
    virtual bool waits_in_bank() const { return false; }
    // Every frame of the media is now in its disk frame cache. GUI thread.
    virtual void frames_compressed() {}

protected:
    // get_audio_sync queries since the last media change.
    std::atomic<int> sync_queries{0};
    // The clip's current frame as seen at the last query; decoder thread only.
    double sync_seen_frame = 0.0;
};

// The sync master a user widget is; null for any other widget.
inline zvt_syncmaster* media_user_of(zvt_widget* user) {
    return dynamic_cast<zvt_syncmaster*>(user);
}
