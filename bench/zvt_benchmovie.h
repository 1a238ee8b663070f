#pragma once
// Movies the benchmarks decode, made with ffmpeg in the temporary folder:
// 10 s of the test picture at 25 fps in H.264, optionally with a stereo AAC
// tone; and the baseline of ffmpeg itself decoding a movie to nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The path, or empty when ffmpeg failed.
inline std::string zvt_bench_make_movie(const std::string& file_name, const std::string& size, bool sound) {
    const std::string file = (std::filesystem::temp_directory_path() / file_name).string();
    const std::string audio =
        sound ? " -f lavfi -i \"sine=frequency=440:sample_rate=44100\" -ac 2 -c:a aac" : "";
    const std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=size=" + size +
                                ":rate=25" + audio + " -t 10 -c:v libx264 -pix_fmt yuv420p '" + file + "'";
    return std::system(command.c_str()) == 0 ? file : std::string();
}

// `ffmpeg -i <movie> -f null -`: every frame decoded, nothing written.
inline void zvt_bench_ffmpeg_null(benchmark::State& state, const std::string& movie) {
    const std::string command = "ffmpeg -nostdin -loglevel error -i '" + movie + "' -f null -";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ffmpeg failed");
}
