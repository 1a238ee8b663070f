/*
 * Decodes a movie, from a path or from bytes held in memory, into pictures (BGRA or planar Y, V,
 * U) and sound (interleaved 16-bit samples), using FFmpeg. open() gives the picture stream and the
 * sound stream each a track with its own demuxer and decoder, so either can seek or read ahead
 * without moving the other. The picture and sound state keeps what was decoded last, the time
 * reached and the conversions made of it. Reading steps forward one frame or block at a time. A
 * seek rewinds a track to a key frame at or before the target, decodes forward to it and marks
 * what it reached as pending, so the next read delivers that instead of decoding more.
 */
#include "platform/zvt_moviedecoder.h"

#include "platform/zvt_regularfile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Deleters for the FFmpeg objects, so each is freed by its own library call when its owner goes.
struct format_release {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct codec_release {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct packet_release {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct frame_release {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct scaler_release {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct resampler_release {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
// The buffer is freed through the context because avio may have swapped in a buffer of its own for
// the one it was given.
struct io_release {
    void operator()(AVIOContext* context) const {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};

// One reader's position in a movie held in memory.
struct memory_reader {
    // Shared between the two tracks' readers, each keeping its own position in it.
    std::shared_ptr<const std::string> bytes;
    int64_t position = 0;

    // Copies up to size bytes from the position and advances it. Past the end it returns
    // AVERROR_EOF, never 0.
    static int read(void* opaque, uint8_t* buffer, int size) {
        auto* reader = static_cast<memory_reader*>(opaque);
        const int64_t left = static_cast<int64_t>(reader->bytes->size()) - reader->position;
        if (left <= 0)
            return AVERROR_EOF;
        const int count = static_cast<int>(std::min<int64_t>(size, left));
        std::memcpy(buffer, reader->bytes->data() + reader->position, static_cast<size_t>(count));
        reader->position += count;
        return count;
    }

    // Example: for 1000 bytes, SEEK_END with offset -10 moves to 990. AVSEEK_SIZE reports the size
    // without moving, and a target outside 0..size is refused with -1 and leaves the position as
    // it was.
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* reader = static_cast<memory_reader*>(opaque);
        const int64_t size = static_cast<int64_t>(reader->bytes->size());
        // The force flag is only a hint for a memory source and is stripped before whence is
        // compared.
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return size;
        int64_t target = offset;
        if (whence == SEEK_CUR)
            target += reader->position;
        else if (whence == SEEK_END)
            target += size;
        else if (whence != SEEK_SET)
            return -1;
        if (target < 0 || target > size)
            return -1;
        reader->position = target;
        return target;
    }
};

// Size of the buffer avio reads through, allocated with av_malloc as avio requires.
constexpr int io_buffer_bytes = 32768;

// The full-range ("J") YUV formats of Motion JPEG and the like are their
// plain twins with a full source range.
AVPixelFormat plain_twin(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

// The scaler from the frame to the size and format, kept while they stay.
// Given a "J" format the scaler warns and turns it into its twin itself,
// which its cache then takes for another format: a new scaler and a warning
// for every picture. So into BGRA it is given the twin, and the full range
// once. Into YUV it would copy the twin's planes without the range change,
// so there the "J" format goes as it is.
SwsContext* scaler_for(SwsContext* old, const AVFrame& frame, int width, int height, AVPixelFormat target) {
    // Only conversion into BGRA gets the plain twin; any other target keeps the source format.
    const auto source = static_cast<AVPixelFormat>(frame.format);
    const AVPixelFormat plain = target == AV_PIX_FMT_BGRA ? plain_twin(source) : source;
    SwsContext* scaler = sws_getCachedContext(old, frame.width, frame.height, plain, width, height, target,
                                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Without a twin the range needs no change.
    if (!scaler || plain == source)
        return scaler;
    int* inverse = nullptr;
    int* table = nullptr;
    int source_range = 0, target_range = 0, brightness = 0, contrast = 0, saturation = 0;
    // In swscale a source range of 1 means full range; it is set only when not set yet, so a
    // cached scaler is not touched for every picture.
    if (sws_getColorspaceDetails(scaler, &inverse, &source_range, &table, &target_range, &brightness,
                                 &contrast, &saturation) >= 0 &&
        source_range != 1)
        sws_setColorspaceDetails(scaler, inverse, 1, table, target_range, brightness, contrast, saturation);
    return scaler;
}

// A resampler into interleaved 16-bit samples of the channels and rate;
// null when it takes no such sound.
SwrContext* resampler_for(AVSampleFormat format, const AVChannelLayout& layout, int source_rate, int channels,
                          int rate) {
    // A stream that names only its channel count has that count's usual layout.
    AVChannelLayout in_layout{};
    // Example: a stream that gives only 2 channels gets the default stereo layout.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in_layout, layout.nb_channels);
    else
        av_channel_layout_copy(&in_layout, &layout);
    AVChannelLayout out_layout{};
    av_channel_layout_default(&out_layout, channels);
    SwrContext* made = nullptr;
    // The checks come first so that nothing is allocated or initialised for a stream without
    // channels or rate. swr_alloc_set_opts2 allocates into made because made starts null.
    const bool ready = in_layout.nb_channels > 0 && source_rate > 0 && channels > 0 && rate > 0 &&
                       swr_alloc_set_opts2(&made, &out_layout, AV_SAMPLE_FMT_S16, rate, &in_layout, format,
                                           source_rate, 0, nullptr) == 0 &&
                       swr_init(made) == 0;
    // Both layouts are released on every path, since the resampler keeps its own copies.
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_uninit(&out_layout);
    // A resampler that was allocated but failed to initialise is freed, so null is returned.
    if (!ready)
        swr_free(&made);
    return made;
}

using frame_ptr = std::unique_ptr<AVFrame, frame_release>;

// Timestamps are compared with this slack, so a time computed as frame
// number x frame duration selects that frame.
constexpr double slack = 1e-6;
constexpr double unknown_frame_rate = 25.0;
// How far before a target a seek starts again when the key frame it found
// lies after the target; doubled per try.
constexpr double first_step_back = 1.0;
// With steps of 0, 1, 2, 4 and 8 seconds the furthest start is 8 s before the target; after that
// the seek reports seek_failed.
constexpr int seek_tries = 5;

} // namespace

// One stream of the file with a demuxer of its own.
struct zvt_moviedecoder::track {
    // Declared before the demuxer, which reads through them until it goes.
    memory_reader reader;
    // Set only for a track read from memory; for a path the demuxer opens the file itself.
    std::unique_ptr<AVIOContext, io_release> io;
    std::unique_ptr<AVFormatContext, format_release> format;
    std::unique_ptr<AVCodecContext, codec_release> codec;
    std::unique_ptr<AVPacket, packet_release> packet{av_packet_alloc()};
    // The frame receive() decoded last.
    frame_ptr frame{av_frame_alloc()};
    // Owned by format; only valid while format lives.
    AVStream* stream = nullptr;
    // Seconds per timestamp unit, for example 1/90000.
    double time_base = 0;
    // The stream's first timestamp, taken as zero so that times count from the start of the
    // stream.
    int64_t start = 0;
    // Set once end-of-input has been sent to the decoder, after which it can only give out what it
    // still holds.
    bool draining = false;

    // Returns ok, open_failed when the file or decoder cannot be set up, or no_stream when there
    // is no stream of the type (for video, a cover picture counts as none).
    int open(const std::string& path, const std::shared_ptr<const std::string>& memory, AVMediaType type) {
        AVFormatContext* raw = avformat_alloc_context();
        if (!raw || !packet || !frame) {
            avformat_free_context(raw);
            return open_failed;
        }
        // For memory the custom io must be attached before avformat_open_input, which then reads
        // through it instead of the path.
        if (memory && !read_from(memory, raw)) {
            avformat_free_context(raw);
            return open_failed;
        }
        // Frees the context itself when it fails.
        if (avformat_open_input(&raw, memory ? nullptr : path.c_str(), nullptr, nullptr) < 0)
            return open_failed;
        // Only from here does the unique_ptr own the context; before this point failures free it
        // by hand.
        format.reset(raw);
        if (avformat_find_stream_info(raw, nullptr) < 0)
            return open_failed;
        const AVCodec* decoder = nullptr;
        // The decoder found for the best stream is the one the codec context is made with.
        const int index = av_find_best_stream(raw, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder)
            return no_stream;
        stream = raw->streams[index];
        if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return no_stream;
        // Other streams are discarded so the demuxer does not deliver their packets.
        for (unsigned i = 0; i < raw->nb_streams; ++i)
            if (static_cast<int>(i) != index)
                raw->streams[i]->discard = AVDISCARD_ALL;
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
            return open_failed;
        // 0 lets the decoder choose its own thread count; frame and slice threading are both
        // allowed.
        codec->thread_count = 0;
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // Lets the decoder work out best_effort_timestamp in the stream's units.
        codec->pkt_timebase = stream->time_base;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return open_failed;
        time_base = av_q2d(stream->time_base);
        start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        return ok;
    }

    // Points the context at an avio reader over the shared bytes; the reader is read-only and
    // seekable.
    bool read_from(const std::shared_ptr<const std::string>& memory, AVFormatContext* context) {
        reader.bytes = memory;
        unsigned char* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_bytes));
        if (!buffer)
            return false;
        // On success the buffer belongs to io and is freed through io_release.
        io.reset(avio_alloc_context(buffer, io_buffer_bytes, 0, &reader, &memory_reader::read, nullptr,
                                    &memory_reader::seek));
        if (!io) {
            av_free(buffer);
            return false;
        }
        // Marking the io as custom keeps avformat_close_input from closing it; io_release frees it
        // instead.
        context->pb = io.get();
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        return true;
    }

    // The next decoded frame into frame. A read error ends the input like
    // its end does: what the decoder holds still comes out.
    int receive() {
        // Pulls frames first and feeds packets only when the decoder asks for more (EAGAIN), so
        // frames held by frame-threaded decoding come out before more is read.
        for (;;) {
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            if (received == 0)
                return ok;
            // Only after draining does the decoder report its end.
            if (received == AVERROR_EOF)
                return end_of_file;
            // EAGAIN while draining cannot be answered with more input, so it counts as a failure.
            if (received != AVERROR(EAGAIN) || draining)
                return decode_failed;
            // A failed read starts draining; the decoder's flush is the null packet.
            if (av_read_frame(format.get(), packet.get()) < 0) {
                draining = true;
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            // Packets of other streams are dropped here as well as by the discard flags.
            if (packet->stream_index != stream->index) {
                av_packet_unref(packet.get());
                continue;
            }
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
            // A damaged packet is skipped; the decoder goes on with the next.
            if (sent < 0 && sent != AVERROR_INVALIDDATA)
                return decode_failed;
        }
    }

    // To the key frame at or before the time.
    int rewind_to(double seconds) {
        // Example: time base 1/90000, start 0 and 2.5 s give the timestamp 225000; floor keeps the
        // target from landing after the time.
        const int64_t target = start + static_cast<int64_t>(std::floor(seconds / time_base));
        // The target is passed as both the wanted and the highest timestamp, so only a key frame
        // at or before it is accepted. The older seek with the backward flag is tried when the
        // newer call fails.
        if (avformat_seek_file(format.get(), stream->index, INT64_MIN, target, target, 0) < 0 &&
            av_seek_frame(format.get(), stream->index, target, AVSEEK_FLAG_BACKWARD) < 0)
            return seek_failed;
        // Frames decoded before the seek must not come out after it, and draining is reset so that
        // receive reads packets again.
        avcodec_flush_buffers(codec.get());
        draining = false;
        return ok;
    }

    // Seconds since the stream's first timestamp; NAN when the frame has none.
    double frame_seconds() const {
        // best_effort_timestamp also covers frames whose pts is missing or out of order; pts is
        // the fallback.
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = frame->pts;
        return pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(pts - start) * time_base;
    }
};

struct zvt_moviedecoder::pictures {
    // The size the stream had at open. The decoder follows a stream whose
    // pictures change size; every picture is delivered at this one, which
    // the callers sized their buffers by.
    int width = 0;
    int height = 0;
    // Holds a reference to the decoded frame rather than a copy; receive moves it here.
    frame_ptr current{av_frame_alloc()};
    // Seconds of the current picture since the stream's start.
    double time = 0;
    // Replaced at open by 1 over the frame rate; used to step times and to spot the frame that
    // holds a target time.
    double frame_duration = 1.0 / unknown_frame_rate;
    bool has_picture = false;
    // The current picture was reached by a seek and is what the next
    // next_video_frame delivers.
    bool pending = false;
    // Reused between pictures through sws_getCachedContext, both for BGRA and for YUV output.
    std::unique_ptr<SwsContext, scaler_release> scaler;
    // Converted lazily by get_bgra and get_yvu; the ready flags are cleared for each new picture.
    std::vector<unsigned char> bgra;
    std::vector<unsigned char> yvu;
    bool bgra_ready = false;
    bool yvu_ready = false;
};

struct zvt_moviedecoder::sound {
    // Into interleaved 16-bit samples of the channels and rate of the open,
    // from the format, layout and rate it was set up for.
    std::unique_ptr<SwrContext, resampler_release> converter;
    // The format, layout and rate of the source that the converter was set up for; takes()
    // compares each frame against them.
    AVSampleFormat source_format = AV_SAMPLE_FMT_NONE;
    AVChannelLayout source_layout{};
    int source_rate = 0;
    // The output channel count (at most 2) and rate, fixed at open.
    int channels = 0;
    int rate = 0;
    // The block decoded last, from block_start to block_end.
    std::vector<unsigned char> buffer;
    // Seconds of the block's first and last sample; block_end also stands in as the start of a
    // following block that has no timestamp.
    double block_start = 0;
    double block_end = 0;
    // The block lies ahead of time and is what next_audio_frame delivers.
    bool pending = false;
    // The time up to which sound has been delivered; the end of the block that was delivered last.
    double time = 0;

    // Copying is deleted because source_layout holds memory that the destructor releases.
    sound() = default;
    sound(const sound&) = delete;
    sound& operator=(const sound&) = delete;
    ~sound() { av_channel_layout_uninit(&source_layout); }

    // False, and no converter, when the resampler takes no such sound.
    bool convert_from(AVSampleFormat format, const AVChannelLayout& layout, int source) {
        // The old converter goes first, so a failure leaves none and takes() is false.
        converter.reset();
        av_channel_layout_uninit(&source_layout);
        // The layout is copied before the converter is made, so takes() compares later frames
        // against what this frame had.
        if (av_channel_layout_copy(&source_layout, &layout) < 0)
            return false;
        source_format = format;
        source_rate = source;
        converter.reset(resampler_for(format, layout, source, channels, rate));
        return converter != nullptr;
    }

    // True only when a converter exists and the frame's format, rate and layout all match what it
    // was set up for.
    bool takes(const AVFrame& frame) const {
        return converter && frame.format == source_format && frame.sample_rate == source_rate &&
               av_channel_layout_compare(&frame.ch_layout, &source_layout) == 0;
    }
};

zvt_moviedecoder::zvt_moviedecoder(const std::string& file) : path(file) {}

// Takes over the file's bytes; path stays empty, which tracks read as reading from memory.
zvt_moviedecoder::zvt_moviedecoder(memory_file file) : memory(std::move(file.bytes)) {}

zvt_moviedecoder::~zvt_moviedecoder() = default;

// Returns ok also when already open, without reopening.
int zvt_moviedecoder::open() {
    if (is_open())
        return ok;
    // FFmpeg opens the path itself: a pipe there would hold the open, a
    // device feed it without end.
    wxString reason;
    if (!memory && !zvt_regularfile::check(wxString::FromUTF8(path), reason))
        return open_failed;
    auto new_video = std::make_unique<track>();
    // Video is tried first. When the file itself cannot be opened, audio is not tried.
    const int video_result = new_video->open(path, memory, AVMEDIA_TYPE_VIDEO);
    auto new_audio = std::make_unique<track>();
    const int audio_result =
        video_result == open_failed ? open_failed : new_audio->open(path, memory, AVMEDIA_TYPE_AUDIO);
    // no_stream only when neither stream exists; any real failure wins over a missing stream.
    if (video_result != ok && audio_result != ok)
        return video_result == no_stream && audio_result == no_stream ? no_stream : open_failed;

    if (audio_result == ok) {
        auto new_sound = std::make_unique<sound>();
        const AVCodecContext* codec = new_audio->codec.get();
        // Sound comes out as mono or stereo at the source's own rate.
        new_sound->channels = std::min(codec->ch_layout.nb_channels, 2);
        new_sound->rate = codec->sample_rate;
        // Sound the resampler cannot take is dropped, and open fails only when there are no
        // pictures either.
        if (new_sound->convert_from(codec->sample_fmt, codec->ch_layout, codec->sample_rate)) {
            audio = std::move(new_audio);
            samples = std::move(new_sound);
        } else if (video_result != ok) {
            return open_failed;
        }
    }
    if (video_result == ok) {
        video = std::move(new_video);
        picture = std::make_unique<pictures>();
        picture->width = video->codec->width;
        picture->height = video->codec->height;
        // The frame rate is read from the track just stored, as get_frame_rate needs video set.
        picture->frame_duration = 1.0 / get_frame_rate();
    }
    return ok;
}

// Every member is reset, so is_open turns false and the getters fall back to their defaults.
void zvt_moviedecoder::close() {
    video.reset();
    audio.reset();
    picture.reset();
    samples.reset();
}

bool zvt_moviedecoder::is_open() const {
    return video || audio;
}

// The size stated at open; 0 without a picture stream.
int zvt_moviedecoder::get_width() const {
    return picture ? picture->width : 0;
}

int zvt_moviedecoder::get_height() const {
    return picture ? picture->height : 0;
}

// Falls back to 25 when FFmpeg cannot guess the rate.
double zvt_moviedecoder::get_frame_rate() const {
    if (!video)
        return 0;
    const double rate = av_q2d(av_guess_frame_rate(video->format.get(), video->stream, nullptr));
    return rate > 0 ? rate : unknown_frame_rate;
}

// The container's duration (in AV_TIME_BASE units, microseconds) is preferred over the stream's; 0
// when neither is stated. Example: 12500000 gives 12.5 s.
double zvt_moviedecoder::get_duration() const {
    const track* any = video ? video.get() : audio.get();
    if (!any)
        return 0;
    if (any->format->duration != AV_NOPTS_VALUE && any->format->duration > 0)
        return static_cast<double>(any->format->duration) / AV_TIME_BASE;
    if (any->stream->duration != AV_NOPTS_VALUE && any->stream->duration > 0)
        return static_cast<double>(any->stream->duration) * any->time_base;
    return 0;
}

// 0 when the container does not state the count.
int64_t zvt_moviedecoder::get_stated_frame_count() const {
    return video && video->stream->nb_frames > 0 ? video->stream->nb_frames : 0;
}

int zvt_moviedecoder::get_pixel_format() const {
    return video ? video->codec->pix_fmt : -1;
}

// The full-range YUVJ420P does not count.
bool zvt_moviedecoder::is_yuv420() const {
    return get_pixel_format() == AV_PIX_FMT_YUV420P;
}

// Returns ok with the next picture current, end_of_file after the last, or an error code.
int zvt_moviedecoder::next_video_frame() {
    if (!video)
        return is_open() ? no_stream : not_open;
    // A picture reached by a seek is delivered once without decoding.
    if (picture->pending) {
        picture->pending = false;
        return ok;
    }
    const int result = video->receive();
    if (result != ok)
        return result;
    const double seconds = video->frame_seconds();
    // A frame without a timestamp is placed one frame duration after the previous one.
    picture->time = std::isnan(seconds) ? picture->time + picture->frame_duration : seconds;
    // The old reference is dropped before the new frame is moved in, so the decoder's frame is
    // left empty for the next receive.
    av_frame_unref(picture->current.get());
    av_frame_move_ref(picture->current.get(), video->frame.get());
    picture->has_picture = true;
    picture->bgra_ready = false;
    picture->yvu_ready = false;
    return ok;
}

// Lands on the frame that holds the time, leaving it pending.
int zvt_moviedecoder::land_video(double seconds) {
    double step_back = 0;
    for (int tries = 0; tries < seek_tries; ++tries) {
        const double from = std::max(0.0, seconds - step_back);
        // pending is cleared before decoding, so next_video_frame really decodes a frame rather
        // than returning the old one.
        int result = video->rewind_to(from);
        picture->pending = false;
        if (result == ok)
            result = next_video_frame();
        if (result != ok)
            return result;
        // The key frame found lies after the target. A start at 0 cannot go further back, so from
        // there the first frame is taken.
        if (picture->time > seconds + slack && from > 0) {
            step_back = step_back > 0 ? 2 * step_back : first_step_back;
            continue;
        }
        // Steps forward while the next frame would start at or before the target. Example at 25
        // fps with target 10.0: from the frame at 9.96, 9.96 + 0.04 ≤ 10.000001, so it moves on to
        // 10.0 and stops there.
        while (picture->time + picture->frame_duration <= seconds + slack) {
            result = next_video_frame();
            if (result != ok)
                return result;
        }
        // The landed picture is what next_video_frame delivers next.
        picture->pending = true;
        return ok;
    }
    return seek_failed;
}

int zvt_moviedecoder::previous_frame() {
    if (!video)
        return is_open() ? no_stream : not_open;
    // One frame duration back from the current picture's time.
    const double target = picture->time - picture->frame_duration;
    // Before the first picture, or when already at time 0, there is no earlier frame.
    if (!picture->has_picture || target < -slack)
        return end_of_file;
    const int result = land_video(std::max(0.0, target));
    // The landed picture is already the current one, so the next read decodes the frame after it.
    picture->pending = false;
    return result;
}

double zvt_moviedecoder::get_video_time() const {
    return picture ? picture->time : 0;
}

// Example: 2.0 s at 25 fps gives frame 50; the slack keeps a product like 49.9999999 from
// truncating to 49.
uint64_t zvt_moviedecoder::get_frame_number() const {
    const double frame = get_video_time() * get_frame_rate();
    return frame > 0 ? static_cast<uint64_t>(frame + slack) : 0;
}

int zvt_moviedecoder::set_frame_number(uint64_t n) {
    if (!video)
        return is_open() ? no_stream : not_open;
    // Example: frame 50 at 25 fps becomes 2000 ms.
    return seek_video(static_cast<double>(n) * 1000.0 / get_frame_rate());
}

int zvt_moviedecoder::seek_video(double ms) {
    if (!video)
        return is_open() ? no_stream : not_open;
    // Written so that a NaN is refused as well as a negative time.
    if (!(ms >= 0))
        return seek_failed;
    return land_video(ms / 1000.0);
}

// Converts the current picture once and scales it to the size stated at open, whatever size the
// frame has.
const unsigned char* zvt_moviedecoder::get_bgra() {
    if (!picture || !picture->has_picture)
        return nullptr;
    if (!picture->bgra_ready) {
        const AVFrame* frame = picture->current.get();
        const int width = get_width(), height = get_height();
        // The scaler is handed over by release() to sws_getCachedContext, which returns it or a
        // new one for a different frame size or format, and ownership comes back through reset().
        picture->scaler.reset(scaler_for(picture->scaler.release(), *frame, width, height, AV_PIX_FMT_BGRA));
        if (!picture->scaler)
            return nullptr;
        // Tightly packed: 4 bytes a pixel with no row padding.
        picture->bgra.resize(static_cast<size_t>(width) * height * 4);
        uint8_t* planes[4] = {picture->bgra.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {width * 4, 0, 0, 0};
        sws_scale(picture->scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
        picture->bgra_ready = true;
    }
    return picture->bgra.data();
}

// A full luma plane plus two quarter planes. Example: 640 x 480 gives 307200 + 2 x 76800 = 460800
// bytes.
int zvt_moviedecoder::get_yvu_bytes() const {
    const int plane = get_width() * get_height();
    return plane + 2 * (plane / 4);
}

const unsigned char* zvt_moviedecoder::get_yvu() {
    if (!picture || !picture->has_picture)
        return nullptr;
    const int width = get_width(), height = get_height();
    // With odd sides the half-size chroma planes would not cover the picture, so none are given.
    if (width % 2 || height % 2)
        return nullptr;
    if (!picture->yvu_ready) {
        const AVFrame* frame = picture->current.get();
        const int plane = width * height;
        picture->yvu.resize(static_cast<size_t>(get_yvu_bytes()));
        unsigned char* y = picture->yvu.data();
        // swscale and av_image_copy take the planes in the order Y, U, V, so U is written after V:
        // the buffer holds Y, then V, then U.
        uint8_t* planes[4] = {y, y + plane + plane / 4, y + plane, nullptr};
        int strides[4] = {width, width / 2, width / 2, 0};
        // Plain YUV420P at the open size is copied plane by plane without scaling; anything else,
        // including the full-range variant, goes through the scaler.
        if (frame->format == AV_PIX_FMT_YUV420P && frame->width == width && frame->height == height) {
            av_image_copy(planes, strides, const_cast<const uint8_t**>(frame->data), frame->linesize,
                          AV_PIX_FMT_YUV420P, width, height);
        } else {
            picture->scaler.reset(
                scaler_for(picture->scaler.release(), *frame, width, height, AV_PIX_FMT_YUV420P));
            if (!picture->scaler)
                return nullptr;
            sws_scale(picture->scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
        }
        picture->yvu_ready = true;
    }
    return picture->yvu.data();
}

// Y is the first plane of the buffer from get_yvu.
const unsigned char* zvt_moviedecoder::get_y() {
    return get_yvu();
}

// V follows the luma plane.
const unsigned char* zvt_moviedecoder::get_v() {
    const unsigned char* planes = get_yvu();
    return planes ? planes + get_width() * get_height() : nullptr;
}

// U follows V, a quarter plane further on.
const unsigned char* zvt_moviedecoder::get_u() {
    const unsigned char* planes = get_yvu();
    const int plane = get_width() * get_height();
    return planes ? planes + plane + plane / 4 : nullptr;
}

bool zvt_moviedecoder::has_audio() const {
    return audio != nullptr;
}

int zvt_moviedecoder::get_channels() const {
    return samples ? samples->channels : 0;
}

int zvt_moviedecoder::get_sample_rate() const {
    return samples ? samples->rate : 0;
}

// The stream's stated bit rate, 0 when it states none.
int64_t zvt_moviedecoder::get_audio_bitrate() const {
    return audio ? audio->stream->codecpar->bit_rate : 0;
}

// Decodes one frame into buffer as 16-bit samples and sets the block's times; callers check that
// audio is open first.
int zvt_moviedecoder::decode_audio_block() {
    const int result = audio->receive();
    if (result != ok)
        return result;
    const AVFrame* frame = audio->frame.get();
    // A stream may change its format, channels or rate midway (MP3 switches
    // between mono and stereo): the converter is set up anew for it, and the
    // few samples the old one held back are dropped. Sound the resampler
    // cannot take is a decoding failure; the pictures go on.
    if (!samples->takes(*frame) && !samples->convert_from(static_cast<AVSampleFormat>(frame->format),
                                                          frame->ch_layout, frame->sample_rate))
        return decode_failed;
    // The most samples the converter can give for this frame, counting those it holds back.
    const int capacity = swr_get_out_samples(samples->converter.get(), frame->nb_samples);
    if (capacity < 0)
        return decode_failed;
    // 2 bytes per sample and channel; shrunk below to what was actually converted.
    samples->buffer.resize(static_cast<size_t>(capacity) * samples->channels * 2);
    uint8_t* out[1] = {samples->buffer.data()};
    const int converted = swr_convert(samples->converter.get(), out, capacity,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0)
        return decode_failed;
    samples->buffer.resize(static_cast<size_t>(converted) * samples->channels * 2);
    const double seconds = audio->frame_seconds();
    // A frame without a timestamp follows straight after the previous block.
    samples->block_start = std::isnan(seconds) ? samples->block_end : seconds;
    // Example: 1024 samples at 48000 Hz make a block of about 21.3 ms.
    samples->block_end = samples->block_start + static_cast<double>(converted) / samples->rate;
    return ok;
}

int zvt_moviedecoder::next_audio_frame() {
    if (!audio)
        return is_open() ? no_stream : not_open;
    // A block left pending by a seek is delivered instead of decoding a new one.
    if (!samples->pending) {
        const int result = decode_audio_block();
        if (result != ok) {
            // An empty buffer makes get_audio_bytes 0 after a failure.
            samples->buffer.clear();
            return result;
        }
    }
    samples->pending = false;
    // After delivery the sound has been read up to the block's end.
    samples->time = samples->block_end;
    return ok;
}

int zvt_moviedecoder::get_audio_bytes() const {
    return samples ? static_cast<int>(samples->buffer.size()) : 0;
}

const unsigned char* zvt_moviedecoder::get_audio_buffer() const {
    return samples ? samples->buffer.data() : nullptr;
}

double zvt_moviedecoder::get_audio_time() const {
    return samples ? samples->time : 0;
}

// Decodes forward until a block reaches past the time, then trims that block to start there and
// leaves it pending.
int zvt_moviedecoder::read_audio_to(double seconds) {
    for (;;) {
        if (!samples->pending) {
            const int result = decode_audio_block();
            if (result != ok)
                return result;
            samples->pending = true;
        }
        // A block that ends at or before the target is skipped whole.
        if (samples->block_end <= seconds + slack) {
            samples->pending = false;
            samples->time = samples->block_end;
            continue;
        }
        // The block holds the target: what lies before it is dropped.
        const size_t frame_bytes = static_cast<size_t>(samples->channels) * 2;
        // Example: block starting at 2.0 s, target 2.01 s, 48000 Hz stereo: 0.01 s is 480 samples
        // of 4 bytes, so 1920 bytes are dropped.
        const double before = std::max(0.0, seconds - samples->block_start);
        // The cut never exceeds the buffer, and is a whole number of samples of all channels.
        const size_t cut = std::min(samples->buffer.size(),
                                    static_cast<size_t>(std::llround(before * samples->rate)) * frame_bytes);
        samples->buffer.erase(samples->buffer.begin(),
                              samples->buffer.begin() + static_cast<std::ptrdiff_t>(cut));
        samples->block_start = std::max(samples->block_start, seconds);
        // The trimmed block stays pending, and next_audio_frame delivers it.
        samples->time = seconds;
        return ok;
    }
}

// Reads forward from the current sound time without seeking the demuxer.
int zvt_moviedecoder::seek_audio_forward(double ms) {
    if (!audio)
        return is_open() ? no_stream : not_open;
    // A time earlier than what has been read already is refused; NaN is refused too.
    if (!(ms / 1000.0 >= samples->time - slack))
        return seek_failed;
    return read_audio_to(ms / 1000.0);
}

int zvt_moviedecoder::seek_audio(double ms) {
    if (!audio)
        return is_open() ? no_stream : not_open;
    if (!(ms >= 0))
        return seek_failed;
    // Seeks like land_video, but decides whether to step back by where the first decoded block
    // starts.
    const double seconds = ms / 1000.0;
    double step_back = 0;
    for (int tries = 0; tries < seek_tries; ++tries) {
        const double from = std::max(0.0, seconds - step_back);
        int result = audio->rewind_to(from);
        samples->pending = false;
        // A first block without a timestamp is taken to start where the seek began.
        samples->block_end = from;
        if (result == ok)
            result = decode_audio_block();
        if (result != ok)
            return result;
        // Pending so read_audio_to trims this block rather than decoding past it.
        samples->pending = true;
        // The block begins after the target. Not at 0 yet, so the seek starts further back and
        // tries again.
        if (samples->block_start > seconds + slack && from > 0) {
            step_back = step_back > 0 ? 2 * step_back : first_step_back;
            continue;
        }
        return read_audio_to(seconds);
    }
    return seek_failed;
}
