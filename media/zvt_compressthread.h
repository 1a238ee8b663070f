#pragma once
// The background thread that writes the frame cache files of imported
// movies, one chunk of 50 frames per round: the first media in address
// order that is not suspended, its lowest chunk still queued. A chunk whose
// file reads back valid is only loaded; otherwise the media decodes each
// frame, which is compressed to DXT1 and LZF and written. Every compressed
// frame is counted in the media's task, shown in the editor's progress view
// and sent to the OSC reply peer as "compressionstatus".
//
// task_lock guards the tasks; the hand-overs to the editor happen under it,
// so it comes before the progress view's own lock.

#include "media/t_cachetask.h"
#include "media/zvt_compressionview.h"

#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class zvt_cached_media;
class zvt_heapmanager;

class zvt_compressthread {
public:
    using task_map = zvt_compressionview::task_map;

    // A frame over this many bytes in three-byte form leaves memory once written.
    static constexpr long long keep_in_memory_bytes = 2097152;
    static constexpr int frame_wait_ms = 20000;

    // Starts the thread; it waits for the editor and for tasks.
    zvt_compressthread();
    // Stops and joins the thread.
    ~zvt_compressthread();
    // Stops and joins the thread before the editor and the OSC sender it
    // reports to go; the tasks stay and take no more work.
    void stop();
    zvt_compressthread(const zvt_compressthread&) = delete;
    zvt_compressthread& operator=(const zvt_compressthread&) = delete;

    // Queues the chunk of the frame (kinds that use the frame cache only).
    void add_task(zvt_cached_media* media, int frame);
    // Forgets the media's task and waits until the thread has left any chunk
    // of it, so the media may go once this returns. The thread gives up such
    // a chunk between two frames.
    void remove_task(zvt_cached_media* media);
    // Suspends or resumes the media's task; a media without one gets a
    // suspended, empty one.
    void toggle_task(zvt_cached_media* media);
    // Tasks not suspended.
    int count_pending_tasks();
    task_map copy_tasks();
    // The editor that shows the tasks and the progress; the thread does no
    // work without one.
    void set_editor(zvt_compressionview* shown_in);
    // An editor that goes is forgotten, after any hand-over in progress.
    void forget_editor(zvt_compressionview* going);

    // Writes the 332-byte header of the frame's chunk at the stream's
    // position; returns the offset of the first record.
    static int write_cache_header(std::FILE* stream, const zvt_cached_media& media, int frame);

private:
    void Entry();
    void run_rounds();
    bool TestDestroy() const { return delete_requested.load(); }
    // Sleeps, waking early for a stop.
    void sleep_ms(int ms);
    // The media becomes the one the thread is busy with.
    bool next_task(zvt_cached_media*& media, int& chunk);
    void leave_task();
    bool task_removed(zvt_cached_media* media);
    bool has_editor();
    // False when a stop was asked inside the chunk.
    bool write_chunk(zvt_cached_media* media, int start);
    void mark_chunk(bool mark, zvt_cached_media* media, int frame);
    bool reserve_buffers(zvt_heapmanager& pool, long long dxt_bytes, long long packed_bytes,
                         long long raw_bytes);
    void give_buffers_back(zvt_heapmanager& pool);
    void report_progress(zvt_cached_media* media);
    // "Compression of <name> frames <first>-<last> failed." and the reason.
    void report_failure(const zvt_cached_media& media, int start, const wxString& reason);
    void hand_tasks_to_editor();

    std::mutex task_lock;
    task_map tasks;
    // Written and used under task_lock.
    zvt_compressionview* editor = nullptr;
    zvt_cached_media* busy_with = nullptr;
    // Told whenever the thread leaves a media.
    std::condition_variable task_left;

    unsigned char* dxt_buffer = nullptr;
    long long dxt_capacity = 0;
    unsigned char* rgb_buffer = nullptr;
    long long rgb_capacity = 0;
    std::vector<unsigned char> raw_buffer;
    // Paths of chunk files that could not be created, each reported once.
    std::set<wxString> unwritable;

    std::atomic<bool> delete_requested{false};
    std::mutex wake_lock;
    std::condition_variable wake;
    // Last, so it starts after everything it uses exists.
    std::thread thread;
};
