#pragma once
// The thread that reads one movie ahead for its decoder: up to three
// unpacked pictures and at least a quarter second's worth of bytes of sound
// (floor(rate / 1000) x 250) wait in two queues. Pictures that are not ahead
// of the sound decoded so far are dropped; with sound off the thread steps
// backwards. Sound the movie no longer gives is made up with silence, so
// the queue never runs dry.
//
// Threads: this one and the decoder's (which reads and pops the fronts and
// moves the movie in a seek). Every call into the movie decoder is made
// holding video_lock then audio_lock, in that order, so a seek taking the
// same two never interleaves with a pass.

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

class zvt_heapmanager;
class zvt_moviedecoder;

// A picture or a block of sound: a heap manager block owned by its queue
// until popped. time: seconds, of the picture, or up to which the sound was
// decoded when the block was made.
struct t_unpacked_frame {
    unsigned char* data = nullptr;
    int size = 0;
    double time = 0;
};
using t_unpacked_videoframe = t_unpacked_frame;
using t_unpacked_audioframe = t_unpacked_frame;

class t_unpacker {
public:
    // Starts the thread, which waits for its movie.
    t_unpacker();
    // Ends and joins the thread, then gives back the queued blocks.
    ~t_unpacker();
    t_unpacker(const t_unpacker&) = delete;
    t_unpacker& operator=(const t_unpacker&) = delete;

    // Hands over the movie (not owned), opened, and how pictures are
    // packed: as Y, V and U planes (yuv420) or as BGRA.
    void set_kit(zvt_moviedecoder* kit, bool yuv420);
    // Forward with sound, or backward without. Any thread.
    void set_audio_enabled(bool enabled) { audio_enabled = enabled; }
    bool get_audio_enabled() const { return audio_enabled; }

    // Asks the thread to end; Wait joins it.
    void Delete() { delete_requested = true; }
    void Wait();

    // Hold the matching lock while reading a queue; video_lock first when both.
    std::recursive_mutex& get_video_lock() { return video_lock; }
    std::recursive_mutex& get_audio_lock() { return audio_lock; }
    const std::deque<t_unpacked_videoframe>& get_video_frames() const { return video_frames; }
    const std::deque<t_unpacked_audioframe>& get_audio_frames() const { return audio_frames; }

    // The movie gave its last picture; until the pictures are cleared (a
    // seek), no more come. Any thread.
    bool has_ended() const { return ended; }

    void pop_video_frame();
    void pop_audio_frame();
    void clear_video_frames();
    void clear_audio_frames();

private:
    void Entry();
    // Each returns the movie's last result of the stage.
    int unpack_sound(zvt_heapmanager& heap);
    int unpack_pictures(zvt_heapmanager& heap);
    bool queue_picture(zvt_heapmanager& heap);

    std::atomic<zvt_moviedecoder*> kit{nullptr};
    std::deque<t_unpacked_audioframe> audio_frames;
    std::deque<t_unpacked_videoframe> video_frames;
    std::recursive_mutex video_lock;
    std::recursive_mutex audio_lock;
    std::atomic<bool> yuv420{false};
    std::atomic<bool> audio_enabled{true};
    std::atomic<bool> delete_requested{false};
    std::atomic<bool> ended{false};
    int packed_bytes = 0;
    std::thread thread;
};
