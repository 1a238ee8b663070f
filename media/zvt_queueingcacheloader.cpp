/*
 * Runs one thread that, in rounds, walks the cache's media and, for each that uses the frame
 * cache, gathers its clips' predicted frames and preload key-in frames, then asks the frame cache
 * file reader to load or check those chunks. Stopping sets a flag under the wake lock and
 * notifies, and each sleep returns early on it, so the destructor's join waits at most for the
 * step under way.
 */
#include "media/zvt_queueingcacheloader.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_syncmaster.h"
#include "platform/zvt_threadpriority.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <vector>

namespace {

constexpr int loader_thread_priority = 20;
constexpr int pause_ms = 10;

} // namespace

zvt_queueingcacheloader::zvt_queueingcacheloader(zvt_globalmediacache& cache)
    : cache(cache), thread([this] { Entry(); }) {}

zvt_queueingcacheloader::~zvt_queueingcacheloader() {
    {
        // Set under wake_lock so a sleeper that has just tested its predicate cannot miss the
        // notify and wait out its full pause.
        std::lock_guard<std::mutex> hold(wake_lock);
        delete_requested = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void zvt_queueingcacheloader::sleep_ms(int ms) {
    std::unique_lock<std::mutex> hold(wake_lock);
    // The predicate makes the wait end at once when a stop is requested, and makes it ignore
    // spurious wakeups.
    wake.wait_for(hold, std::chrono::milliseconds(ms), [this] { return delete_requested.load(); });
}

void zvt_queueingcacheloader::Entry() {
    zvt_threadpriority::set_current(loader_thread_priority);
    try {
        run_rounds();
    } catch (...) {
        wxLogDebug("cache loader: exception left its loop");
    }
}

void zvt_queueingcacheloader::run_rounds() {
    // Held for the whole run, so the pool is not made and unmade per chunk.
    Singleton<zvt_heapmanager>::scoped pool;
    while (!TestDestroy()) {
        sleep_ms(pause_ms);
        // Each media costs one pause, so a round over 5 media takes at least 60 ms including the
        // pause before the loop.
        for (zvt_cached_media* movie : cache.copy_media()) {
            sleep_ms(pause_ms);
            // Checked after every sleep, so a stop takes effect within about one pause.
            if (TestDestroy())
                return;
            if (uses_frame_cache(movie->get_type()))
                load_for_users(*movie);
        }
    }
}

void zvt_queueingcacheloader::load_for_users(zvt_cached_media& movie) {
    const int last_frame = static_cast<int>(movie.get_frame_count()) - 1;
    // A media with no frames gives -1 here and is skipped.
    if (last_frame < 0)
        return;
    std::list<int> ahead;
    std::vector<int> keyins;
    try {
        // Under the user lock a clip cannot finish going while it is asked.
        movie.visit_users([&](const zvt_wptr<zvt_widget>& user) {
            zvt_syncmaster* clip = media_user_of(&*user);
            if (!clip)
                return;
            // Several clips may predict the same frame; ahead then holds it more than once, and
            // each copy is passed to the reader.
            clip->predict_frame_times(ahead, prediction_steps);
            if (clip->waits_in_bank())
                keyins.push_back(std::clamp(clip->get_published_keyin_frame(), 0, last_frame));
        });
    } catch (...) {
        report_error("you trigger too heavy ...");
    }
    for (int frame : ahead) {
        zvt_cachedmediaframe* record = movie.get_frame(static_cast<unsigned>(frame));
        // Frames already held as DXT1 are skipped; a missing record or any other format asks for
        // the chunk.
        if (!record || record->get_format() != GL_COMPRESSED_RGB_S3TC_DXT1_EXT)
            zvt_framecachefile::load_cache_chunk(&movie, frame);
    }
    for (int frame : keyins)
        zvt_framecachefile::check_cache_chunk(&movie, frame);
}
