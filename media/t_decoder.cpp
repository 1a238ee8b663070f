#include "media/t_decoder.h"

#include "media/zvt_syncmaster.h"
#include "media/t_unpacker.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_singleton.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_audiooutput.h"
#include "platform/zvt_moviedecoder.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using video_hold = std::lock_guard<std::recursive_mutex>;

// Stopped decoders until the media cache deletes them.
std::mutex finished_decoders_lock;
std::vector<std::unique_ptr<t_decoder>> finished_decoders;

void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

t_decoder::t_decoder(std::unique_ptr<zvt_moviedecoder> movie, bool yuv420, zvt_audiooutput* output)
    : yuv420(yuv420), kit(std::move(movie)), unpacker(std::make_unique<t_unpacker>()), output(output) {}

t_decoder::~t_decoder() {
    if (!stop_requested)
        stop();
    if (thread.joinable())
        thread.join();
    // The unpacker ends before the movie it reads goes.
    unpacker.reset();
    if (kit)
        kit->close();
}

void t_decoder::start() {
    kit->open();
    has_sound = kit->has_audio() && kit->get_channels() > 0;
    if (has_sound) {
        sample_rate = kit->get_sample_rate();
        channels = kit->get_channels();
        if (!output) {
            // Held for the decoder's life, so the last sign-off finds it.
            audio_manager = std::make_unique<Singleton<zvt_audiomanager>::scoped>();
            output = audio_manager->get();
        }
        init_audio(*output, sample_rate, channels);
    }
    const double rate = kit->get_frame_rate();
    frame_rate = rate;
    frame_duration = rate > 0 ? 1.0 / rate : 0.0;
    seekToTime(0);
    thread = std::thread(&t_decoder::Entry, this);
    init_texture();
    unpacker->set_kit(kit.get(), yuv420);
}

void t_decoder::init_texture() {
    stream.init(kit->get_width(), kit->get_height(), true, yuv420);
}

void t_decoder::set_clip(zvt_syncmaster* new_clip) {
    std::lock_guard<std::mutex> hold(clip_lock);
    clip = new_clip;
}

GLuint t_decoder::request_texture() {
    if (waiting.exchange(false))
        post_wake();
    return stream;
}

void t_decoder::stop() {
    set_clip(nullptr);
    stop_requested = true;
    post_wake();
    // No sound goes out once the clip is gone.
    if (output)
        signoff_all(*output);
}

void t_decoder::request_seek(int ms) {
    if (ms < 0)
        return;
    {
        // Under the wake lock, so a thread about to wait sees it.
        std::lock_guard<std::mutex> hold(wake_lock);
        pending_seek_ms = ms;
    }
    wake_signal.notify_one();
}

uint64_t t_decoder::get_frame_number() const {
    const int pending = pending_seek_ms;
    return pending == no_seek ? shown_frame.load() : frame_at(pending * 0.001);
}

uint64_t t_decoder::frame_at(double seconds) const {
    const double frame = seconds * frame_rate;
    // A time computed as frame / rate lands on that frame.
    return frame > 0 ? static_cast<uint64_t>(frame + 1e-6) : 0;
}

void t_decoder::retire(std::unique_ptr<t_decoder> decoder) {
    if (!decoder)
        return;
    decoder->stop();
    std::lock_guard<std::mutex> hold(finished_decoders_lock);
    finished_decoders.push_back(std::move(decoder));
}

void t_decoder::reap_finished_decoders(bool wait_for_all) {
    std::vector<std::unique_ptr<t_decoder>> ended;
    {
        std::lock_guard<std::mutex> hold(finished_decoders_lock);
        for (auto it = finished_decoders.end(); it != finished_decoders.begin();) {
            --it;
            if (wait_for_all || (*it)->is_finished()) {
                ended.push_back(std::move(*it));
                it = finished_decoders.erase(it);
            }
        }
    }
    // Deleted outside the lock: a thread still ending is joined here.
    ended.clear();
}

void t_decoder::post_wake() {
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        woken = true;
    }
    wake_signal.notify_one();
}

bool t_decoder::wait_wake_for(int ms) {
    std::unique_lock<std::mutex> hold(wake_lock);
    wake_signal.wait_for(hold, std::chrono::milliseconds(ms),
                         [this] { return woken || pending_seek_ms != no_seek; });
    const bool was_woken = woken;
    woken = false;
    return was_woken;
}

void t_decoder::Entry() {
    while (!stop_requested) {
        // After a failed step nothing more is decoded until the decoder is
        // stopped; the thread sleeps meanwhile.
        if (last_result != zvt_moviedecoder::ok) {
            carry_out_seek();
            wait_wake_for(10);
            continue;
        }
        if (!frame_step())
            break;
    }
    unpacker->Delete();
    unpacker->Wait();
    finished = true;
}

bool t_decoder::frame_step() {
    {
        std::unique_lock<std::mutex> hold(clip_lock);
        while (!clip) {
            hold.unlock();
            if (stop_requested)
                return false;
            carry_out_seek();
            wait_wake_for(1);
            hold.lock();
        }
    }
    carry_out_seek();
    const double now_speed = speed;
    unpacker->set_audio_enabled(now_speed >= 0);
    double media_seconds = 0;
    double jump_ms = -1;
    if (now_speed >= 1) {
        if (!ask_clip(media_seconds, jump_ms))
            return true;
        if (get_synctype() == 2) {
            sound_step(media_seconds, jump_ms);
            catch_up_to(media_seconds);
        } else {
            own_picture_step();
        }
    } else if (now_speed > -1) {
        bool empty = false;
        {
            video_hold video(unpacker->get_video_lock());
            empty = unpacker->get_video_frames().empty();
        }
        if (empty) {
            sleep_ms(30);
            return true;
        }
    } else {
        if (!ask_clip(media_seconds, jump_ms))
            return true;
        if (jump_ms >= 0)
            seekToTime(static_cast<int>(jump_ms));
    }
    show(media_seconds);
    if (stop_requested) {
        sleep_ms(10);
        return false;
    }
    waiting = true;
    wait_for_request();
    return true;
}

void t_decoder::wait_for_request() {
    while (!wait_wake_for(sound_tick_ms)) {
        carry_out_seek();
        emit_ahead();
    }
}

void t_decoder::carry_out_seek() {
    int ms = pending_seek_ms;
    if (ms == no_seek)
        return;
    seekToTime(ms);
    // Let go only after the seek set the position, so no one reads the old
    // one between; a request that came meanwhile stays for the next time.
    pending_seek_ms.compare_exchange_strong(ms, no_seek);
    // The clip's next answer tells where it went; until then the sound goes
    // on from here.
    note_clip_time(ms * 0.001);
}

bool t_decoder::ask_clip(double& media_seconds, double& jump_ms) {
    std::lock_guard<std::mutex> hold(clip_lock);
    if (!clip)
        return false;
    double media_ms = 0;
    clip->get_audio_sync(media_ms, jump_ms);
    media_seconds = media_ms * 0.001;
    return true;
}

void t_decoder::sound_step(double media_seconds, double jump_ms) {
    if (jump_ms >= 0)
        seekToTime(static_cast<int>(jump_ms));
    // A time that stands (a paused clip) or went back is not carried on
    // between paints.
    clip_moving = media_seconds > clip_seconds;
    note_clip_time(media_seconds);
    emit_due_sound(media_seconds);
    last_result = zvt_moviedecoder::ok;
}

void t_decoder::note_clip_time(double media_seconds) {
    clip_seconds = media_seconds;
    clip_asked_at = std::chrono::steady_clock::now();
}

double t_decoder::estimated_clip_seconds() const {
    if (!clip_moving)
        return clip_seconds;
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clip_asked_at).count();
    return clip_seconds + std::min(since, estimate_limit_seconds) * speed;
}

void t_decoder::emit_ahead() {
    if (speed < 1 || get_synctype() != 2 || stop_requested)
        return;
    emit_due_sound(estimated_clip_seconds());
}

void t_decoder::emit_due_sound(double media_seconds) {
    std::unique_lock<std::recursive_mutex> audio(unpacker->get_audio_lock());
    std::unique_lock<std::mutex> hold(clip_lock);
    if (!clip || !output)
        return;
    const int target = static_cast<int>(sample_rate * channels * media_seconds);
    const auto& queue = unpacker->get_audio_frames();
    while (!queue.empty() && sample_pos < target) {
        const t_unpacked_audioframe& block = queue.front();
        const int channel = clip->getAudioStartChannel();
        if (channel != start_channel && start_channel != unset_channel) {
            signoff_all(*output);
            wxLogDebug("getAudioStartChannel() change");
        }
        start_channel = channel;
        const float gain = static_cast<float>(clip->get_audio_gain());
        const short* samples = reinterpret_cast<const short*>(block.data);
        const unsigned int bytes = static_cast<unsigned int>(block.size);
        emit_samples(*output, channels, start_channel, bytes, samples, gain);
        sample_pos += block.size / 2;
        unpacker->pop_audio_frame();
        if (queue.empty() && sample_pos < target) {
            // Give the unpacker a moment to catch up; both locks go, so they
            // are taken again in their order.
            hold.unlock();
            audio.unlock();
            std::this_thread::yield();
            audio.lock();
            hold.lock();
            if (!clip)
                return;
            wxLogDebug("auQ was empty, has now %i", static_cast<int>(queue.size()));
        }
    }
}

void t_decoder::own_picture_step() {
    video_hold video(unpacker->get_video_lock());
    video_hold audio(unpacker->get_audio_lock());
    int result = kit->next_video_frame();
    if (result == zvt_moviedecoder::end_of_file) {
        kit->set_frame_number(0);
        result = zvt_moviedecoder::ok;
    }
    last_result = result;
}

void t_decoder::catch_up_to(double media_seconds) {
    std::unique_lock<std::recursive_mutex> video(unpacker->get_video_lock());
    // With sound the unpacker drops the pictures the sound overtook.
    if (kit->has_audio())
        return;
    const double reference = media_seconds;
    const auto& queue = unpacker->get_video_frames();
    const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(catch_up_limit_ms);
    for (;;) {
        while (queue.size() > 1 && queue[1].time <= reference)
            unpacker->pop_video_frame();
        const bool behind = queue.empty() || queue.front().time + frame_duration <= reference;
        if (!behind || unpacker->has_ended() || stop_requested || pending_seek_ms != no_seek ||
            std::chrono::steady_clock::now() >= give_up_at)
            return;
        // The unpacker reads under the same lock: it gets a moment to read
        // the pictures the clip's time has got to.
        video.unlock();
        sleep_ms(1);
        video.lock();
    }
}

void t_decoder::show(double media_seconds) {
    video_hold video(unpacker->get_video_lock());
    const auto& queue = unpacker->get_video_frames();
    if (queue.empty())
        return;
    const t_unpacked_videoframe& front = queue.front();
    stream.upload_data(front.data, front.size);
    shown_frame = frame_at(front.time);
    // A clip that stands (a "stop" mode, a paused playlist) holds its
    // picture: dropping pictures here would play the movie on while the
    // clip's time stands, and leave it ahead when the clip goes on.
    if (speed == 0)
        return;
    if (unpacker->get_audio_enabled()) {
        // Once the movie's sound has ended its time stands still; the
        // pictures after it follow the clip's time.
        const double reference =
            kit->has_audio() ? std::max(kit->get_audio_time(), media_seconds) : media_seconds;
        if (frame_duration > front.time - reference)
            unpacker->pop_video_frame();
    } else {
        unpacker->pop_video_frame();
    }
}

void t_decoder::seekToTime(int ms) {
    if (ms < 0)
        return;
    const uint64_t before_frame = shown_frame;
    // The position until a picture of the target is shown.
    shown_frame = frame_at(ms * 0.001);
    video_hold video(unpacker->get_video_lock());
    video_hold audio(unpacker->get_audio_lock());
    if (kit->get_video_time() == 0 && ms == 0) {
        recompute_sample_pos();
        return;
    }
    unpacker->clear_video_frames();
    unpacker->clear_audio_frames();
    const int result = move_kit_to(ms);
    if (result != zvt_moviedecoder::ok) {
        // A movie left wherever the failed seek stopped reading would jump;
        // it goes back to the picture it showed, and the operator learns why.
        const double before_ms = double(before_frame) * frame_duration * 1000.0;
        report_error(wxString::Format("Movie seek to %.3f s failed (code %d): it stays at %.3f s", ms * 0.001,
                                      result, before_ms * 0.001));
        move_kit_to(before_ms);
        shown_frame = before_frame;
    }
    recompute_sample_pos();
}

int t_decoder::move_kit_to(double ms) {
    // The end itself (a clip at its key-out) is the last picture: past it
    // there is none to land on.
    const double last_ms = (kit->get_duration() - frame_duration) * 1000.0;
    if (frame_duration > 0 && last_ms > 0)
        ms = std::min(ms, last_ms);
    int result = kit->seek_video(ms);
    // Sound alone has no pictures to move.
    if (result == zvt_moviedecoder::no_stream)
        result = zvt_moviedecoder::ok;
    if (result != zvt_moviedecoder::ok || !kit->has_audio())
        return result;
    // The sound is read forward when the target lies ahead of it, else
    // sought; either way it lands on the target itself.
    if (kit->seek_audio_forward(ms) == zvt_moviedecoder::ok)
        return zvt_moviedecoder::ok;
    return kit->seek_audio(ms);
}

void t_decoder::recompute_sample_pos() {
    sample_pos = static_cast<int>(kit->get_audio_time() * sample_rate * channels);
}
