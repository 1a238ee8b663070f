/*
 * Reads a movie ahead on its own thread into two queues of heap buffers, one of pictures and one
 * of sound. The thread starts with the object and polls until set_kit() hands it a movie. Each
 * pass takes video_lock and then audio_lock, tops up the sound queue and then fills the picture
 * queue up to max_pictures. Consumers pop or clear frames under the same locks, and every buffer
 * goes back to the heap manager through give_back(). The loop ends once delete_requested is set;
 * Wait() joins the thread.
 */
#include "media/t_unpacker.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "platform/zvt_moviedecoder.h"

#include <wx/log.h>

#include <chrono>
#include <cstring>

namespace {

// When the picture queue holds this many, the thread sleeps 1 ms per pass.
constexpr int max_pictures = 3;

// The queue must not be empty; every caller checks this first.
void give_back(std::deque<t_unpacked_frame>& queue) {
    Singleton<zvt_heapmanager>::scoped heap;
    heap->release(queue.front().data);
    queue.pop_front();
}

} // namespace

t_unpacker::t_unpacker() : thread(&t_unpacker::Entry, this) {}

// The thread is joined before the queues are emptied, so no pass can add frames after the clear.
t_unpacker::~t_unpacker() {
    Delete();
    Wait();
    clear_video_frames();
    clear_audio_frames();
}

// The thread begins unpacking once kit is non-null.
void t_unpacker::set_kit(zvt_moviedecoder* new_kit, bool new_yuv420) {
    yuv420 = new_yuv420;
    kit = new_kit;
}

void t_unpacker::Wait() {
    if (thread.joinable())
        thread.join();
}

void t_unpacker::pop_video_frame() {
    std::lock_guard<std::recursive_mutex> hold(video_lock);
    if (!video_frames.empty())
        give_back(video_frames);
}

void t_unpacker::pop_audio_frame() {
    std::lock_guard<std::recursive_mutex> hold(audio_lock);
    if (!audio_frames.empty())
        give_back(audio_frames);
}

// Resetting ended means a cleared queue counts as not ended until a pass reaches end of file
// again.
void t_unpacker::clear_video_frames() {
    std::lock_guard<std::recursive_mutex> hold(video_lock);
    ended = false;
    while (!video_frames.empty())
        pop_video_frame();
}

void t_unpacker::clear_audio_frames() {
    std::lock_guard<std::recursive_mutex> hold(audio_lock);
    while (!audio_frames.empty())
        pop_audio_frame();
}

void t_unpacker::Entry() {
    while (!kit) {
        if (delete_requested)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    zvt_moviedecoder& movie = *kit;
    // The packed size is read once and used for every yuv420 picture of the movie.
    packed_bytes = movie.get_yvu_bytes();
    Singleton<zvt_heapmanager>::scoped heap;

    int last_result = zvt_moviedecoder::ok;
    while (!delete_requested) {
        bool full = false;
        {
            std::lock_guard<std::recursive_mutex> hold(video_lock);
            full = video_frames.size() >= max_pictures;
        }
        if (full || last_result == zvt_moviedecoder::end_of_file)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            std::this_thread::yield();

        std::lock_guard<std::recursive_mutex> hold_video(video_lock);
        std::lock_guard<std::recursive_mutex> hold_audio(audio_lock);
        // The sound result is taken each pass; a failed picture step then overrides it, so end of
        // file from either one slows the loop.
        if (movie.has_audio() && audio_enabled)
            last_result = unpack_sound(*heap);
        const int picture_result = unpack_pictures(*heap);
        ended = picture_result == zvt_moviedecoder::end_of_file;
        if (picture_result != zvt_moviedecoder::ok)
            last_result = picture_result;
    }
}

int t_unpacker::unpack_sound(zvt_heapmanager& heap) {
    zvt_moviedecoder& movie = *kit;
    // The target is in bytes, and the division is integer: 44100 gives 44 × 250 = 11000 bytes.
    const int target = movie.get_sample_rate() / 1000 * 250;
    // Silence is made in whole sample frames, so the queue reaches the target.
    const int frame_bytes = 2 * movie.get_channels();
    int sum = 0;
    for (const t_unpacked_audioframe& block : audio_frames)
        sum += block.size;

    int result = zvt_moviedecoder::ok;
    while (sum < target) {
        result = movie.next_audio_frame();
        const bool silence = result != zvt_moviedecoder::ok;
        if (silence)
            wxLogDebug("fobs_error != OkCode");
        // A failed read queues silence up to the target, rounded up to whole frames. With 2
        // channels, 11000 − 9001 = 1999 bytes become 2000.
        const int bytes =
            silence ? (target - sum + frame_bytes - 1) / frame_bytes * frame_bytes : movie.get_audio_bytes();
        if (bytes <= 0)
            continue;
        t_unpacked_audioframe block;
        block.data = static_cast<unsigned char*>(heap.alloc(bytes));
        // The sum stays short, so the next pass tries again.
        if (!block.data) {
            // Nothing can be queued; the next pass tries again.
            report_error("t_unpacker: unpack erx");
            break;
        }
        if (silence)
            std::memset(block.data, 0, static_cast<size_t>(bytes));
        else
            std::memcpy(block.data, movie.get_audio_buffer(), static_cast<size_t>(bytes));
        block.size = bytes;
        block.time = movie.get_audio_time();
        audio_frames.push_back(block);
        sum += bytes;
    }
    // This is the result of the last read, so a pass that padded with silence reports the failure.
    return result;
}

int t_unpacker::unpack_pictures(zvt_heapmanager& heap) {
    zvt_moviedecoder& movie = *kit;
    while (video_frames.size() < max_pictures) {
        // Sound enabled means reading forward; otherwise pictures are read backward.
        const bool forward = audio_enabled;
        const int result = forward ? movie.next_video_frame() : movie.previous_frame();
        // A failure such as end of file ends the step and is passed to Entry().
        if (result != zvt_moviedecoder::ok)
            return result;
        // A picture not ahead of the sound would be late: dropped.
        if (forward && movie.has_audio() && movie.get_video_time() <= movie.get_audio_time())
            break;
        if (!queue_picture(heap))
            break;
    }
    return zvt_moviedecoder::ok;
}

bool t_unpacker::queue_picture(zvt_heapmanager& heap) {
    zvt_moviedecoder& movie = *kit;
    const unsigned char* source = nullptr;
    int bytes = 0;
    // For yuv420, packed_bytes are copied; otherwise 4 bytes a pixel are copied, so 1920 × 1080
    // gives 8294400 bytes.
    if (yuv420) {
        source = movie.get_yvu();
        bytes = packed_bytes;
    } else {
        source = movie.get_bgra();
        bytes = movie.get_width() * movie.get_height() * 4;
    }
    // On a null source, a zero size or a failed allocation, nothing is queued and
    // unpack_pictures() stops for this pass.
    if (!source || bytes <= 0)
        return false;
    t_unpacked_videoframe picture;
    picture.data = static_cast<unsigned char*>(heap.alloc(bytes));
    if (!picture.data) {
        report_error("t_unpacker: unpack erx");
        return false;
    }
    std::memcpy(picture.data, source, static_cast<size_t>(bytes));
    picture.size = bytes;
    picture.time = movie.get_video_time();
    video_frames.push_back(picture);
    return true;
}
