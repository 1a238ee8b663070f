#pragma once
// Movies the benchmarks decode, made with ffmpeg before any timing starts:
// the test picture at 25 fps in H.264 4:2:0, optionally with a stereo AAC
// tone. And the peer our decoding is measured against: libavcodec decoding
// every picture of the movie in a plain loop in this process, with the
// thread settings zvt_moviedecoder opens its decoder with (an ffmpeg process
// would add its start-up, 0.3 to 0.8 s, to what it decodes).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The path of the movie in the folder, or empty when ffmpeg failed.
inline std::string zvt_bench_make_movie(const std::filesystem::path& folder, const std::string& size,
                                        int seconds, bool sound) {
    const std::string file = (folder / ("movie_" + size + ".mp4")).string();
    const std::string audio =
        sound ? " -f lavfi -i \"sine=frequency=440:sample_rate=44100\" -ac 2 -c:a aac" : "";
    const std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=size=" + size +
                                ":rate=25" + audio + " -t " + std::to_string(seconds) +
                                " -c:v libx264 -pix_fmt yuv420p '" + file + "'";
    return std::system(command.c_str()) == 0 ? file : std::string();
}

// The main of the benchmark programs that decode one silent movie of the
// size and length, made into movie in a temporary folder removed at exit.
inline int zvt_bench_movie_main(int argc, char** argv, const char* label, const std::string& size,
                                int seconds, std::string& movie) {
    benchmark::Initialize(&argc, argv);
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string("zvt_") + label + "_XXXXXX")).string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "%s: cannot create a temporary folder\n", label);
        return 1;
    }
    movie = zvt_bench_make_movie(folder, size, seconds, false);
    if (!movie.empty())
        benchmark::RunSpecifiedBenchmarks();
    else
        std::fprintf(stderr, "%s: ffmpeg could not make the movie\n", label);
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return movie.empty() ? 1 : 0;
}

struct zvt_bench_format_release {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct zvt_bench_codec_release {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct zvt_bench_packet_release {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct zvt_bench_frame_release {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Opens the movie and decodes its picture stream to the end; the pictures
// decoded, -1 when the movie does not open.
inline int zvt_bench_libavcodec_decode(const std::string& movie) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, movie.c_str(), nullptr, nullptr) < 0)
        return -1;
    const std::unique_ptr<AVFormatContext, zvt_bench_format_release> format(raw);
    const AVCodec* decoder = nullptr;
    const int index = avformat_find_stream_info(raw, nullptr) < 0
                          ? -1
                          : av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return -1;
    const std::unique_ptr<AVCodecContext, zvt_bench_codec_release> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), raw->streams[index]->codecpar) < 0)
        return -1;
    codec->thread_count = 0;
    codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return -1;
    const std::unique_ptr<AVPacket, zvt_bench_packet_release> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, zvt_bench_frame_release> frame(av_frame_alloc());
    int pictures = 0;
    bool more = true;
    while (more) {
        more = av_read_frame(raw, packet.get()) >= 0;
        if (!more)
            avcodec_send_packet(codec.get(), nullptr);
        else if (packet->stream_index == index)
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0)
            ++pictures;
    }
    return pictures;
}

// The peer as a benchmark: one decode of the whole movie per iteration.
inline void zvt_bench_libavcodec_loop(benchmark::State& state, const std::string& movie) {
    for (auto _ : state) {
        const int pictures = zvt_bench_libavcodec_decode(movie);
        if (pictures < 0)
            state.SkipWithError("libavcodec cannot open the movie");
        state.counters["frames"] = pictures;
    }
}
