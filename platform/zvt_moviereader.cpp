/*
 * Serves frame n of a movie as bottom-up ARGB by turning n into the time n x frame_duration and
 * driving zvt_moviedecoder to the last picture shown at or before that time. read_frame chooses
 * between decoding forward and seek_to. decode_up_to keeps one picture ahead and converts it into
 * held through take_picture only once the picture after it proves it is the latest one not after
 * the target. The held picture, the one ahead and the ended flag carry over between calls, so
 * sequential reads need no seek, and once decoding runs out the held picture serves every later
 * frame.
 */
#include "platform/zvt_moviereader.h"

#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Times computed as n x frame duration are compared with this slack.
constexpr double reader_slack = 1e-6;
// Decoding forward over this much is still cheaper than a seek, which
// decodes from the key frame before the target anyway.
constexpr double forward_window = 1.0;

// B, G, R, A top row first into A, R, G, B bottom row first.
void flip_into_argb(const unsigned char* bgra, int width, int height, unsigned char* argb) {
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Output row y takes source row height-1-y: for a height of 3, rows 0, 1, 2 take 2, 1, 0.
        const unsigned char* from = bgra + static_cast<size_t>(height - 1 - y) * row;
        unsigned char* to = argb + static_cast<size_t>(y) * row;
        for (size_t x = 0; x < row; x += 4) {
            to[x] = from[x + 3];
            to[x + 1] = from[x + 2];
            to[x + 2] = from[x + 1];
            to[x + 3] = from[x];
        }
    }
}

} // namespace

zvt_moviereader::zvt_moviereader(const std::string& path) : name(path), decoder(path) {}

zvt_moviereader::zvt_moviereader(zvt_moviedecoder::memory_file file)
    : name("movie in memory"), decoder(std::move(file)) {}

int zvt_moviereader::open() {
    // A second open keeps the reading state as it is.
    if (opened)
        return zvt_moviedecoder::ok;
    const int result = decoder.open();
    if (result != zvt_moviedecoder::ok)
        return result;
    // A file with only a sound stream opens in the decoder with a size of 0, so it is closed again
    // here.
    if (decoder.get_width() <= 0 || decoder.get_height() <= 0) {
        decoder.close();
        return zvt_moviedecoder::no_stream;
    }
    const double rate = decoder.get_frame_rate();
    frame_count = decoder.get_stated_frame_count();
    if (frame_count <= 0)
        frame_count = static_cast<int64_t>(std::llround(decoder.get_duration() * rate));
    const double duration = decoder.get_duration();
    // Frames spread evenly over the duration: 250 frames over 10.0 s give 0.04 s, and a stated 240
    // give about 0.0417 s; without a count or a duration it falls back to one over the frame rate.
    frame_duration =
        frame_count > 0 && duration > 0 ? duration / static_cast<double>(frame_count) : 1.0 / rate;
    held.assign(static_cast<size_t>(decoder.get_width()) * decoder.get_height() * 4, 0);
    has_held = has_ahead = ended = false;
    last_picture_time = -1;
    seeks = 0;
    opened = true;
    return zvt_moviedecoder::ok;
}

void zvt_moviereader::close() {
    decoder.close();
    held.clear();
    held.shrink_to_fit();
    opened = false;
}

bool zvt_moviereader::is_open() const {
    return opened;
}

int zvt_moviereader::get_width() const {
    return opened ? decoder.get_width() : 0;
}

int zvt_moviereader::get_height() const {
    return opened ? decoder.get_height() : 0;
}

int64_t zvt_moviereader::get_frame_count() const {
    return opened ? frame_count : 0;
}

double zvt_moviereader::get_frame_duration() const {
    return opened ? frame_duration : 0;
}

int zvt_moviereader::get_frame_bytes() const {
    return get_width() * get_height() * 4;
}

int zvt_moviereader::get_seek_count() const {
    return seeks;
}

int zvt_moviereader::read_frame(int64_t n, unsigned char* out) {
    if (!opened)
        return zvt_moviedecoder::not_open;
    if (n < 0 || n >= frame_count)
        return zvt_moviedecoder::end_of_file;
    const double seconds = static_cast<double>(n) * frame_duration;
    const bool at_end = ended && !has_ahead;
    // Forward when the held picture is not after the target and the target lies within
    // forward_window of it, or decoding already ran out, so no later picture exists: with a
    // picture held at 2.0 s, a target of 2.5 s decodes on, while 3.5 s or 1.9 s seeks.
    const bool forward =
        has_held && seconds >= held_time - reader_slack && (at_end || seconds <= held_time + forward_window);
    int result = forward ? zvt_moviedecoder::ok : seek_to(seconds);
    if (result == zvt_moviedecoder::ok)
        result = decode_up_to(seconds);
    if (result != zvt_moviedecoder::ok)
        return result;
    std::memcpy(out, held.data(), held.size());
    return zvt_moviedecoder::ok;
}

int zvt_moviereader::seek_to(double seconds) {
    ++seeks;
    has_held = has_ahead = ended = false;
    // Beyond the last picture found earlier there is none, so the seek aims at that picture.
    if (last_picture_time >= 0)
        seconds = std::min(seconds, last_picture_time);
    // A seek beyond the last picture a cut-off file still holds finds none:
    // start further back until one is found, then decode forward to the end.
    double step_back = 0;
    for (;;) {
        const double from = std::max(0.0, seconds - step_back);
        const int result = decoder.seek_video(from * 1000.0);
        if (result != zvt_moviedecoder::end_of_file || from == 0)
            return result;
        // Steps back 1, 2, 4, 8 s and so on: a target of 10 s tries 10, 9, 8, 6, 2 and then 0 s,
        // whose result is returned as it is.
        step_back = step_back > 0 ? 2 * step_back : 1.0;
    }
}

int zvt_moviereader::decode_up_to(double seconds) {
    for (;;) {
        // At most one picture is fetched beyond the held one, and none once the decoder ran out.
        if (!has_ahead && !ended) {
            if (decoder.next_video_frame() == zvt_moviedecoder::ok) {
                has_ahead = true;
                ahead_time = decoder.get_video_time();
            } else {
                ended = true;
                // The picture held when the decoder runs out is the movie's last, unless nothing
                // was held since the seek.
                if (has_held)
                    last_picture_time = held_time;
            }
        }
        // The first picture after a seek is taken even when it is later than the target, so a
        // target before the first picture gets the first one; otherwise with 0.08 s held, 0.12 s
        // ahead and a target of 0.10 s the loop stops and 0.08 s is delivered.
        if (!has_ahead || (has_held && ahead_time > seconds + reader_slack))
            break;
        take_picture();
    }
    if (!has_held)
        return zvt_moviedecoder::decode_failed;
    if (ended && !has_ahead)
        note_early_end(seconds);
    return zvt_moviedecoder::ok;
}

void zvt_moviereader::take_picture() {
    const unsigned char* bgra = decoder.get_bgra();
    // A picture with no BGRA is dropped, so the loop fetches the next one and held keeps the
    // previous picture.
    has_ahead = false;
    if (!bgra)
        return;
    flip_into_argb(bgra, get_width(), get_height(), held.data());
    held_time = ahead_time;
    has_held = true;
}

void zvt_moviereader::note_early_end(double seconds) {
    // A last picture may stand a little longer than the others; two frames
    // short is a file cut off or damaged.
    if (early_end_logged || seconds < held_time + 2 * frame_duration)
        return;
    early_end_logged = true;
    wxLogWarning(
        "The movie %s ends at %.2f s, before its stated length; its last picture stands in for the rest",
        name, held_time);
}
