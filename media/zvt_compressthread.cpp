/*
 * Runs the compression worker. A thread started in the constructor loops in rounds: it pauses,
 * takes one queued chunk under task_lock, and either loads the chunk's existing cache file or
 * rebuilds it through write_chunk. The GUI thread adds, removes and toggles tasks under the same
 * lock, and add and remove hand the whole map to the registered view; remove_task waits on
 * task_left until the worker has left the media. A rebuild reserves pooled buffers, writes the
 * header, then for each frame loads, waits, converts to DXT1, packs with LZF and writes a linked
 * record, reporting progress after each. stop() sets delete_requested and wakes any sleep, so both
 * the loop and a chunk in progress end early.
 */
#include "media/zvt_compressthread.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_replypeer.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecachefile.h"
#include "platform/zvt_dxt1compressor.h"
#include "platform/zvt_regularfile.h"
#include "platform/zvt_threadpriority.h"

#include <lzf.h>
#include <oscpack/osc/OscOutboundPacketStream.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Every round starts with this pause, so an idle worker with no view or no task tries at most
// about ten times a second.
constexpr int round_pause_ms = 100;
// While a frame has no data yet, the worker looks again at this interval, up to frame_wait_ms in
// all: 20000 / 500 gives about 40 looks per frame.
constexpr int frame_poll_ms = 500;
constexpr int compress_thread_priority = 10;
// Stack bytes for one OSC status reply; a reply that does not fit makes the packet stream throw
// osc::Exception, which report_progress catches.
constexpr std::size_t reply_capacity = 8192;

// Lets unique_ptr close the chunk file on each early return; write_chunk releases it to fclose by
// hand where it needs the result.
struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using chunk_handle = std::unique_ptr<std::FILE, file_closer>;

// Writes little-endian whatever the host order: 0x01020304 becomes the bytes 04 03 02 01, and -1
// becomes FF FF FF FF through its unsigned bits.
void put_int32(unsigned char* at, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Seconds since 1970-01-01 00:00 of local time; -1 when the clock cannot be read.
int32_t local_seconds() {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return -1;
    std::tm local{};
    if (!localtime_r(&now, &local))
        return -1;
    // tm_gmtoff moves UTC seconds to local wall-clock seconds; at UTC+2 it adds 7200.
    return static_cast<int32_t>(now + local.tm_gmtoff);
}

// LZF may grow data that does not pack; this much room always takes it.
long long packed_room(long long bytes) {
    // Example: 1000 bytes give 1000 + 62 + 64 = 1126 bytes of room.
    return bytes + bytes / 16 + 64;
}

// abandoned: the media's task was removed while its chunk was written;
// unwritable: the file took not all its bytes (a full disk, a size limit).
enum class chunk_end { complete, failed, stopped, abandoned, unwritable };

} // namespace

// The thread member is declared last, so it starts only after the other members are built.
zvt_compressthread::zvt_compressthread() : thread([this] { Entry(); }) {}

zvt_compressthread::~zvt_compressthread() {
    // The join comes first, so the worker no longer touches the buffers that are given back next.
    stop();
    Singleton<zvt_heapmanager>::scoped pool;
    give_buffers_back(*pool);
}

void zvt_compressthread::stop() {
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        // The flag is set under wake_lock, so a worker between testing the predicate and waiting
        // cannot miss the notify.
        delete_requested = true;
    }
    wake.notify_all();
    // Skipped when the thread was already joined, so the destructor's stop after an explicit one
    // returns at once.
    if (thread.joinable())
        thread.join();
}

void zvt_compressthread::sleep_ms(int ms) {
    std::unique_lock<std::mutex> hold(wake_lock);
    // The predicate is checked again on each wake, so only a stop or the timeout ends the sleep.
    wake.wait_for(hold, std::chrono::milliseconds(ms), [this] { return delete_requested.load(); });
}

void zvt_compressthread::hand_tasks_to_editor() {
    // Callers hold task_lock; the view always receives the whole map, never a single change.
    if (editor)
        editor->set_compression_tasks(tasks);
}

void zvt_compressthread::set_editor(zvt_compressionview* shown_in) {
    std::lock_guard<std::mutex> hold(task_lock);
    editor = shown_in;
}

void zvt_compressthread::forget_editor(zvt_compressionview* going) {
    std::lock_guard<std::mutex> hold(task_lock);
    if (editor == going)
        editor = nullptr;
}

bool zvt_compressthread::has_editor() {
    std::lock_guard<std::mutex> hold(task_lock);
    return editor != nullptr;
}

void zvt_compressthread::add_task(zvt_cached_media* media, int frame) {
    if (!media || !uses_frame_cache(media->get_type()))
        return;
    // Frames map to their chunk's start, so adding frames 3 and 10 of one chunk counts its frames
    // only once in total_frames.
    const int start = zvt_framecachefile::chunk_start(frame);
    std::lock_guard<std::mutex> hold(task_lock);
    // Creates the task if the media has none; an existing suspended task stays suspended.
    t_cachetask& task = tasks[media];
    if (task.chunks.insert(start).second)
        task.total_frames += zvt_framecachefile::frames_in_chunk(media->get_frame_count(), start);
    hand_tasks_to_editor();
}

void zvt_compressthread::remove_task(zvt_cached_media* media) {
    std::unique_lock<std::mutex> hold(task_lock);
    // Erasing first lets the worker's between-frame check see the removal and leave the chunk as
    // abandoned.
    tasks.erase(media);
    hand_tasks_to_editor();
    // On the worker thread itself the wait is skipped: the worker cannot leave a media while it
    // blocks here.
    if (std::this_thread::get_id() != thread.get_id())
        task_left.wait(hold, [this, media] { return busy_with != media; });
}

void zvt_compressthread::leave_task() {
    {
        std::lock_guard<std::mutex> hold(task_lock);
        busy_with = nullptr;
    }
    // Notified after unlocking; every round that took a task calls this, whatever write_chunk
    // returned.
    task_left.notify_all();
}

bool zvt_compressthread::task_removed(zvt_cached_media* media) {
    std::lock_guard<std::mutex> hold(task_lock);
    return tasks.find(media) == tasks.end();
}

void zvt_compressthread::toggle_task(zvt_cached_media* media) {
    std::lock_guard<std::mutex> hold(task_lock);
    auto found = tasks.find(media);
    // Unlike add and remove, no hand-over to the view follows a toggle.
    if (found == tasks.end())
        tasks[media].suspended = true;
    else
        found->second.suspended = !found->second.suspended;
}

int zvt_compressthread::count_pending_tasks() {
    std::lock_guard<std::mutex> hold(task_lock);
    return static_cast<int>(
        std::count_if(tasks.begin(), tasks.end(), [](const auto& entry) { return !entry.second.suspended; }));
}

zvt_compressthread::task_map zvt_compressthread::copy_tasks() {
    std::lock_guard<std::mutex> hold(task_lock);
    // The copy lets callers read the tasks without holding the lock.
    return tasks;
}

// The media's opening flag is read under the lock: a media whose open fails
// loses its task under the same lock before it is deleted, so the thread
// never takes a media that is about to go.
bool zvt_compressthread::next_task(zvt_cached_media*& media, int& chunk) {
    std::lock_guard<std::mutex> hold(task_lock);
    // Tasks are walked in map order, by media address. The first unsuspended one decides the
    // round: an empty chunk set erases it, and a media still opening keeps its chunk queued for a
    // later round; either way no task behind it runs this round.
    for (auto entry = tasks.begin(); entry != tasks.end(); ++entry) {
        if (entry->second.suspended)
            continue;
        if (entry->second.chunks.empty()) {
            tasks.erase(entry);
            return false;
        }
        media = entry->first;
        chunk = static_cast<int>(*entry->second.chunks.begin());
        if (media->is_opening())
            return false;
        // The chunk leaves the queue before any work, so a failed chunk is not retried unless
        // added again.
        entry->second.chunks.erase(entry->second.chunks.begin());
        busy_with = media;
        return true;
    }
    return false;
}

void zvt_compressthread::Entry() {
    zvt_threadpriority::set_current(compress_thread_priority);
    try {
        run_rounds();
    } catch (...) {
        // Any exception ends the thread with only this debug line; nothing restarts it.
        wxLogDebug("compressor: exception left its loop");
    }
}

void zvt_compressthread::run_rounds() {
    // Held for the whole run, so the services are not made and unmade per chunk.
    Singleton<zvt_config>::scoped store;
    Singleton<zvt_heapmanager>::scoped pool;
    while (!TestDestroy()) {
        sleep_ms(round_pause_ms);
        zvt_cached_media* media = nullptr;
        int start = 0;
        // Without a view no task is taken, and queued chunks wait.
        if (!has_editor() || !next_task(media, start))
            continue;
        const wxString path = zvt_framecachefile::chunk_file(*media, start).GetFullPath();
        wxLogDebug("compressor checks file: %s", path);
        bool go_on = true;
        // A file the reader takes may still lack frames at its end: an
        // import stopped inside it. Its frames in memory are written again
        // with the missing ones.
        if (!zvt_framecachefile::load_cache_chunk(media, start) ||
            !zvt_framecachefile::holds_whole_chunk(*media, start)) {
            wxLogDebug("corrupt or missing cache, re-build");
            // go_on turns false only when a stop was asked inside the chunk.
            go_on = write_chunk(media, start);
        }
        // Runs after both branches, so remove_task waiters wake even when the chunk was only
        // loaded.
        leave_task();
        if (!go_on)
            return;
    }
}

// The header's fields sit at fixed offsets in a zeroed buffer; the magic strings go in without
// terminators and the file name is cut to 255 bytes. The frame count is that of the frame's chunk,
// so any frame of a chunk gives the same header. The returned first record offset is where
// write_chunk puts the first link.
int zvt_compressthread::write_cache_header(std::FILE* stream, const zvt_cached_media& media, int frame) {
    unsigned char header[zvt_framecachefile::header_bytes] = {};
    std::memcpy(header, "zentravis", 9);
    put_int32(header + 32, zvt_framecachefile::version);
    put_int32(header + 36, zvt_framecachefile::build);
    put_int32(header + 40, local_seconds());
    const int start = zvt_framecachefile::chunk_start(frame);
    put_int32(header + 44, zvt_framecachefile::frames_in_chunk(media.get_frame_count(), start));
    put_int32(header + 48, zvt_framecachefile::first_record);
    std::memcpy(header + 52, "zvt2", 4);
    put_int32(header + 56, static_cast<int32_t>(media.get_width()));
    put_int32(header + 60, static_cast<int32_t>(media.get_height()));
    put_int32(header + 64, media.get_frame_ms() * 1000);
    const std::string name(media.get_file_name().GetFullName().utf8_str());
    std::memcpy(header + 68, name.data(), std::min<std::size_t>(name.size(), 255));
    std::memcpy(header + 324, "osx", 3);
    std::fwrite(header, 1, sizeof(header), stream);
    return zvt_framecachefile::first_record;
}

void zvt_compressthread::mark_chunk(bool mark, zvt_cached_media* media, int frame) {
    const int start = zvt_framecachefile::chunk_start(frame);
    const int end = start + zvt_framecachefile::frames_in_chunk(media->get_frame_count(), start);
    // A last chunk may be shorter, and frames without a record are skipped.
    for (int f = start; f < end; ++f) {
        zvt_cachedmediaframe* record = media->get_frame(static_cast<unsigned>(f));
        if (!record)
            continue;
        record->set_marked(mark);
        wxLogDebug(mark ? "marked %i for compression" : "unmarked %i for compression", f);
    }
}

bool zvt_compressthread::reserve_buffers(zvt_heapmanager& pool, long long dxt_bytes, long long packed_bytes,
                                         long long raw_bytes) {
    // pool.alloc takes an int, so larger sizes are refused outright.
    if (dxt_bytes > INT32_MAX || packed_bytes > INT32_MAX || raw_bytes > INT32_MAX)
        return false;
    // Buffers only grow: a smaller request reuses them, and a failed alloc leaves capacity 0 so
    // the next call tries again.
    if (!dxt_buffer || dxt_capacity < dxt_bytes) {
        pool.release(dxt_buffer);
        dxt_buffer = static_cast<unsigned char*>(pool.alloc(static_cast<int>(dxt_bytes)));
        dxt_capacity = dxt_buffer ? dxt_bytes : 0;
    }
    if (!rgb_buffer || rgb_capacity < packed_bytes) {
        pool.release(rgb_buffer);
        rgb_buffer = static_cast<unsigned char*>(pool.alloc(static_cast<int>(packed_bytes)));
        rgb_capacity = rgb_buffer ? packed_bytes : 0;
    }
    try {
        if (raw_buffer.size() < static_cast<std::size_t>(raw_bytes))
            raw_buffer.resize(static_cast<std::size_t>(raw_bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // raw_buffer is checked by its resize; only the two pooled buffers can still be null here.
    return dxt_buffer && rgb_buffer;
}

// Called after every rebuilt chunk and in the destructor, so pooled memory is held only while a
// chunk is written.
void zvt_compressthread::give_buffers_back(zvt_heapmanager& pool) {
    pool.release(dxt_buffer);
    pool.release(rgb_buffer);
    dxt_buffer = rgb_buffer = nullptr;
    dxt_capacity = rgb_capacity = 0;
}

bool zvt_compressthread::write_chunk(zvt_cached_media* media, int start) {
    const long long pixels = static_cast<long long>(media->get_width()) * media->get_height();
    const long long dxt_bytes = media->get_dxt1_bytes();
    // For 640x480, pixels is 307200, rgb_bytes 921600 and raw_bytes 1228800.
    const long long rgb_bytes = pixels * 3;
    const wxString path = zvt_framecachefile::chunk_file(*media, start).GetFullPath();

    // Taken before the open and released on every path that follows, including a failed create.
    zvt_framecachefile::lock_for_writing(path);
    // The open of a pipe in the cache folder would hold the thread.
    wxString reason;
    const bool special = zvt_regularfile::is_special(path, reason);
    chunk_handle file(special ? nullptr : std::fopen(path.fn_str(), "wb"));
    if (!file) {
        zvt_framecachefile::release_write_lock();
        // Only the first failure of each path is reported; returning true lets the worker go on,
        // and the chunk already left the queue.
        if (unwritable.insert(path).second)
            report_error("compressor: cannot create the frame cache file " + path +
                         (special ? ": " + reason : wxString()));
        return true;
    }
    // Each record is a 4-byte link holding the next record's offset, then the packed bytes: a
    // record at R with 1000 packed bytes links to R + 1004.
    long offset = write_cache_header(file.get(), *media, start);

    Singleton<zvt_heapmanager>::scoped pool;
    chunk_end end = chunk_end::complete;
    int write_error = 0;
    // The packed buffer takes whichever is larger, three bytes per pixel or LZF's worst case for
    // the DXT1 data.
    if (!reserve_buffers(*pool, dxt_bytes, std::max(rgb_bytes, packed_room(dxt_bytes)), pixels * 4)) {
        report_error("compressor: no memory allocable");
        end = chunk_end::failed;
    }
    // Frames are marked only once buffers exist; they are unmarked at the end unless the chunk
    // stopped.
    if (end == chunk_end::complete)
        mark_chunk(true, media, start);
    const int frames = zvt_framecachefile::frames_in_chunk(media->get_frame_count(), start);
    // Asked before each frame and while waiting for one.
    auto interruption = [this, media] {
        if (TestDestroy())
            return chunk_end::stopped;
        return task_removed(media) ? chunk_end::abandoned : chunk_end::complete;
    };
    // Runs chunk_frames times but breaks once i reaches frames, for a last chunk that
    // frames_in_chunk makes shorter.
    for (int i = 0; end == chunk_end::complete && i < zvt_framecachefile::chunk_frames; ++i) {
        const int f = start + i;
        end = interruption();
        if (end != chunk_end::complete || i >= frames)
            break;
        try {
            media->loadFrame(f, 4);
        } catch (...) {
            // Any exception from the decoder fails the chunk, and its file is removed below.
            report_error("compressor: _crm->loadFrame crashed, restart, recommended");
            end = chunk_end::failed;
            break;
        }
        zvt_cachedmediaframe* record = media->get_frame(static_cast<unsigned>(f));
        const auto waited_from = std::chrono::steady_clock::now();
        // Polls while the frame has no format, until frame_wait_ms passes or a stop or removal
        // arrives; a null record skips the wait and fails just below.
        while (record && record->get_format() == 0 &&
               std::chrono::steady_clock::now() - waited_from < std::chrono::milliseconds(frame_wait_ms)) {
            sleep_ms(frame_poll_ms);
            if (interruption() != chunk_end::complete)
                break;
        }
        // Checked again so a stop or removal during the wait wins over "no frame data".
        end = interruption();
        if (end != chunk_end::complete)
            break;
        const GLenum format = record ? record->get_format() : 0;
        if (format == 0) {
            wxLogDebug("no frame data");
            end = chunk_end::failed;
            break;
        }
        if (format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT) {
            wxLogDebug("was about to re-compress!");
            // Data already in DXT1 is copied as it is instead of being compressed again.
            record->get_data(dxt_buffer, static_cast<int>(dxt_bytes));
        } else {
            record->get_data(raw_buffer.data(), static_cast<int>(pixels * 4));
            // GL_RGB data is read as rgb; every other format as argb.
            const auto layout = format == GL_RGB ? zvt_dxt1compressor::source_layout::rgb
                                                 : zvt_dxt1compressor::source_layout::argb;
            zvt_dxt1compressor::compress(raw_buffer.data(), static_cast<int>(media->get_width()),
                                         static_cast<int>(media->get_height()), layout, dxt_buffer);
        }
        const unsigned packed = lzf_compress(dxt_buffer, static_cast<unsigned>(dxt_bytes), rgb_buffer,
                                             static_cast<unsigned>(rgb_capacity));
        unsigned char link[4];
        const long next = offset + 4 + static_cast<long>(packed);
        put_int32(link, static_cast<int32_t>(next));
        // lzf_compress returns 0 when the output does not fit the buffer, which fails the chunk.
        if (packed == 0) {
            end = chunk_end::failed;
            break;
        }
        // Each record seeks to its own offset, the next value of the previous link.
        if (std::fseek(file.get(), offset, SEEK_SET) != 0 || std::fwrite(link, 1, 4, file.get()) != 4 ||
            std::fwrite(rgb_buffer, 1, packed, file.get()) != packed) {
            write_error = errno;
            end = chunk_end::unwritable;
            break;
        }
        offset = next;
        // Example: 1024x768 gives 2359296 bytes, over the limit, so the frame's data is dropped;
        // 800x600 gives 1440000 and stays.
        if (rgb_bytes > keep_in_memory_bytes)
            record->setData(nullptr, 0, 0);
        report_progress(media);
        wxLogDebug("compressed frame %i", f);
    }
    // Buffered bytes meet a full disk only here.
    if (end == chunk_end::complete && std::fflush(file.get()) != 0) {
        write_error = errno;
        end = chunk_end::unwritable;
    }
    // release() hands the handle to fclose so it is not closed twice; an fclose error changes only
    // an end that was complete.
    if (std::fclose(file.release()) != 0 && end == chunk_end::complete) {
        write_error = errno;
        end = chunk_end::unwritable;
    }
    // After a stop the chunk's frames stay marked.
    if (end != chunk_end::stopped)
        mark_chunk(false, media, start);
    // Gone before it is reported: whoever reads the report finds no half file.
    if (end == chunk_end::failed || end == chunk_end::abandoned || end == chunk_end::unwritable)
        std::remove(path.fn_str());
    if (end == chunk_end::failed)
        report_failure(*media, start, "Built in encoder failed. Please use the standalone encoder.");
    if (end == chunk_end::unwritable)
        report_failure(*media, start,
                       wxString::Format("Cannot write the frame cache file %s: %s", path,
                                        wxSysErrorMsgStr(static_cast<unsigned long>(write_error))));
    // Every path past the open arrives here, so the lock and the buffers go back even after a
    // failure.
    zvt_framecachefile::release_write_lock();
    give_buffers_back(*pool);
    // Only a stop returns false, which makes run_rounds leave its loop.
    return end != chunk_end::stopped;
}

void zvt_compressthread::report_failure(const zvt_cached_media& media, int start, const wxString& reason) {
    // The range counts 50 frames: start 100 gives "frames 100-149".
    report_error(wxString::Format("Compression of %s frames %d-%d failed.\n", media.get_file_name().GetName(),
                                  start, start + 49) +
                 reason);
}

void zvt_compressthread::report_progress(zvt_cached_media* media) {
    {
        // The view is called under task_lock, which is why the progress view's own lock comes
        // after it.
        std::lock_guard<std::mutex> hold(task_lock);
        auto found = tasks.find(media);
        // A task removed meanwhile gets no count and sends no reply.
        if (found == tasks.end())
            return;
        t_cachetask& task = found->second;
        ++task.done_frames;
        if (editor)
            editor->update_compression_progress(media, task.total_frames, task.done_frames);
        // The media counts as compressed once every queued frame of its task is written.
        if (task.done_frames == task.total_frames)
            media->set_compressed(true);
    }
    // The reply goes out after the lock is released, and only when a peer is present.
    if (!zvt_replypeer::present())
        return;
    char buffer[reply_capacity];
    try {
        osc::OutboundPacketStream packet(buffer, sizeof(buffer));
        const std::string path(media->get_file_name().GetFullPath().utf8_str());
        packet << osc::BeginBundle(1) << osc::BeginMessage("/zvt/reply") << osc::TimeTag(1)
               << "compressionstatus" << path.c_str() << 1.0f << osc::EndMessage << osc::EndBundle;
        zvt_replypeer::send(packet);
    } catch (const osc::Exception&) {
        wxLogDebug("compressor: status reply does not fit its packet");
    }
}
