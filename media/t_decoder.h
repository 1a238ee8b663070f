#pragma once
// Plays one FFmpeg movie for one clip: a thread that, once per texture
// request of the GUI thread, asks the clip where its media time is, emits
// the sound up to that time, copies the picture at the head of the
// unpacker's queue into the stream texture and advances the queue when that
// picture is due. The unpacker reads the movie ahead on its own thread.
//
// Between two requests the thread does not just sleep: it carries out the
// seek asked for last, and, playing forward with sound, every sound_tick_ms
// it emits the sound up to where the clip's time has got to since it was
// last asked, so the output's ring stays filled ahead of what is heard
// however late the next paint comes. A late paint delays pictures only.
//
// Threads: this one, its unpacker, and the GUI thread (start, texture
// requests, speed, seek requests, stop, destruction). After start the GUI
// thread never calls the movie: a seek is a request this thread carries
// out, and the frame number comes from an atomic. The movie is used only
// under the unpacker's video_lock then audio_lock, or under video_lock alone
// for reading its times. The clip is read and written only under
// clip_lock; the sound step takes audio_lock before clip_lock.
//
// A stopped decoder is handed to retire(); its thread ends within one
// wake-up, and the media cache deletes it with reap_finished_decoders().

#include "core/zvt_singleton.h"
#include "media/zvt_audioemitter.h"
#include "gl/zvt_streamtexture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class t_unpacker;
class zvt_audiomanager;
class zvt_audiooutput;
class zvt_moviedecoder;
class zvt_syncmaster;

class t_decoder : public zvt_audioemitter {
public:
    // Takes the movie (opened or not) and starts the unpacker, which waits
    // for it. The sound goes to the program's audio manager, or to output
    // when one is given (it must outlive the decoder).
    t_decoder(std::unique_ptr<zvt_moviedecoder> kit, bool yuv420, zvt_audiooutput* output = nullptr);
    // Stops, joins the thread and its unpacker and gives back the texture.
    // GL context current.
    ~t_decoder();
    t_decoder(const t_decoder&) = delete;
    t_decoder& operator=(const t_decoder&) = delete;

    // Opens the movie (an open one stays open), prepares its sound, goes to
    // its start, runs the thread, sizes the texture and hands the movie to
    // the unpacker. GL context current.
    void start();
    // Sizes the stream texture for the movie: width x height, 4 bytes a
    // texel, the planes packed when yuv420.
    void init_texture();

    // The clip that drives the decoder; null detaches.
    void set_clip(zvt_syncmaster* clip);
    void set_speed(double new_speed) { speed = new_speed; }
    double get_speed() const { return speed; }
    // GUI side: lets a waiting thread prepare the next picture, then gives
    // the texture to draw (the black texture until a picture arrived).
    GLuint request_texture();
    // Asks the thread to move pictures and sound to ms and returns at once;
    // of requests made before the thread gets to them only the last counts.
    // A negative time is refused: nothing changes. Any thread.
    void request_seek(int ms);
    // The frame a pending seek goes to, else that of the picture shown last
    // (or of the last seek, until a picture of it is shown). Any thread;
    // never waits for the movie.
    uint64_t get_frame_number() const;
    // Detaches the clip and lets the thread finish. GUI thread.
    void stop();
    bool is_finished() const { return finished; }
    // Pictures dropped because no texture request took the one before.
    int get_discard_count() const { return stream.get_discard_count(); }

    // Stops the decoder and keeps it until its thread has ended.
    static void retire(std::unique_ptr<t_decoder> decoder);
    // Deletes the retired decoders whose thread has ended; with wait_for_all
    // every retired one, waiting for its thread. GL context current.
    static void reap_finished_decoders(bool wait_for_all = false);

private:
    void Entry();
    // One step per texture request; false once the thread must finish.
    bool frame_step();
    // Until the next texture request (or stop): seeks and sound ticks.
    void wait_for_request();
    // The last seek requested, if any, done here on the thread.
    void carry_out_seek();
    // Moves pictures and sound to ms; a negative time is ignored. The queues
    // are cleared in any case. A seek the movie fails is reported and the
    // movie goes back to where it was. This thread, or before it runs.
    void seekToTime(int ms);
    void sound_step(double media_seconds, double jump_ms);
    void emit_due_sound(double media_seconds);
    // Sound up to where the clip's time has got to since it was last asked.
    void emit_ahead();
    // The clip's time was media_seconds just now.
    void note_clip_time(double media_seconds);
    double estimated_clip_seconds() const;
    uint64_t frame_at(double seconds) const;
    // Without sound sync: the thread moves the movie on itself.
    void own_picture_step();
    // A movie without sound: drops the pictures whose time has passed, so
    // the front is the picture of the clip's time however seldom the paints
    // come (a paint shows one picture); waits a bounded moment for the
    // unpacker when it is behind.
    void catch_up_to(double media_seconds);
    // The front picture into the texture; it leaves the queue once due.
    void show(double media_seconds);
    // The clip's media time in seconds and its jump target in ms; false
    // without a clip.
    bool ask_clip(double& media_seconds, double& jump_ms);
    // The movie's pictures, then its sound, to ms; the first failure.
    int move_kit_to(double ms);
    void recompute_sample_pos();

    void post_wake();
    // True when woken before the time ran out; a seek request also ends the
    // wait early (answering false unless woken too).
    bool wait_wake_for(int ms);

    std::atomic<bool> waiting{false};
    std::mutex wake_lock;
    std::condition_variable wake_signal;
    bool woken = false;
    std::atomic<bool> stop_requested{false};
    std::atomic<bool> finished{false};
    std::atomic<double> speed{1.0};
    // The latest seek request in ms; no_seek when none waits.
    std::atomic<int> pending_seek_ms{no_seek};
    // Frames per second, for the frame numbers of times.
    std::atomic<double> frame_rate{0.0};
    std::atomic<uint64_t> shown_frame{0};
    bool yuv420;
    std::unique_ptr<zvt_moviedecoder> kit;
    // Declared after the movie: ends before the movie it reads.
    std::unique_ptr<t_unpacker> unpacker;
    // Where the sound goes; the audio manager when none was given and the
    // movie has sound, then held here.
    zvt_audiooutput* output;
    std::unique_ptr<Singleton<zvt_audiomanager>::scoped> audio_manager;
    int sample_pos = 0;
    zvt_streamtexture stream;
    zvt_syncmaster* clip = nullptr;
    std::mutex clip_lock;
    int start_channel = unset_channel;
    std::atomic<int> last_result{0};
    double frame_duration = 0;
    int sample_rate = 0;
    int channels = 0;
    bool has_sound = false;
    // The clip's time when last asked (or sought to), and when that was;
    // whether it had moved on since the ask before. This thread only.
    double clip_seconds = 0;
    std::chrono::steady_clock::time_point clip_asked_at;
    bool clip_moving = false;
    std::thread thread;

    static constexpr int unset_channel = -33;
    static constexpr int no_seek = -1;
    // Short enough that the sound rings (about 186 ms) never run dry.
    static constexpr int sound_tick_ms = 20;
    // How far past the clip's last answer sound goes out: a paint may come
    // this late without a gap; a clip that stopped being painted falls
    // silent after it.
    static constexpr double estimate_limit_seconds = 0.4;
    // How long a step waits for the unpacker to read up to the clip's time:
    // a slow disk or a large movie costs pictures, never the next step.
    static constexpr int catch_up_limit_ms = 100;
};
