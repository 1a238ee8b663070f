#pragma once
// The background thread that reads frame cache files ahead of need: for
// every movie that clips use, the chunks those clips will show in their
// next eight steps, and for clips waiting in the preload bank the chunk of
// their key-in frame, kept resident. The memory housekeeping on the GUI
// thread drops the chunks the clips no longer predict. It does no OpenGL
// work: the GUI thread uploads what it loaded.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class zvt_cached_media;
class zvt_globalmediacache;

class zvt_queueingcacheloader {
public:
    static constexpr int prediction_steps = 8;

    // Starts the thread over the cache's media; the cache outlives it.
    explicit zvt_queueingcacheloader(zvt_globalmediacache& cache);
    // Stops and joins the thread.
    ~zvt_queueingcacheloader();
    zvt_queueingcacheloader(const zvt_queueingcacheloader&) = delete;
    zvt_queueingcacheloader& operator=(const zvt_queueingcacheloader&) = delete;

    // One movie's share of a round: loads the chunks its clips predict that
    // are not in memory as DXT1 yet, then checks the key-in chunks of its
    // preload clips. A clip that went while its users are walked ends the
    // walk (reported); what was gathered is still loaded.
    static void load_for_users(zvt_cached_media& movie);

private:
    void Entry();
    void run_rounds();
    bool TestDestroy() const { return delete_requested.load(); }
    // Sleeps, waking early for a stop.
    void sleep_ms(int ms);

    zvt_globalmediacache& cache;
    std::atomic<bool> delete_requested{false};
    std::mutex wake_lock;
    std::condition_variable wake;
    // Last, so it starts after everything it uses exists.
    std::thread thread;
};
