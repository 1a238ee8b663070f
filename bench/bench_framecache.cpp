// The frame cache's two hot paths at 1280 x 720:
//   load_chunk_and_unpack: a 50-frame chunk file read whole into memory by
//     the frame cache file reader, then every frame's LZF-packed DXT1 blocks
//     unpacked into an upload buffer, as the pooled upload does per frame.
//   memcpy_unpacked_chunk: the same 50 chunk_frames' unpacked DXT1 bytes copied
//     into the same buffer, the floor for the path above.
//   compress_frame: one frame's DXT1 encoding and LZF packing, as the
//     compression thread does it, in pixels per second; the import dialog's
//     "Very Fast" estimate assumes 5242880.
// The chunk file is made at the start with the same encoder, from a picture
// with gradients and noise, and lies in a throw-away folder.
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "platform/zvt_dxt1compressor.h"
#include "zvt_benchmain.h"

#include <lzf.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int frame_width = 1280;
constexpr int frame_height = 720;
// Frames per chunk file; each frame lasts 40 ms in the format set below.
constexpr int chunk_frames = 50;

// A media that opens nothing and loads no frames. Only its format and file location matter: they
// fix the DXT1 size and the cache path of chunk 0.
class bench_movie : public zvt_cached_media {
public:
    bench_movie() {
        kind = zvt_mediakind::picture_folder;
        set_format(frame_width, frame_height, chunk_frames, 40);
    }
    // The file location is what chunk_file derives the chunk's path from, so it must be set before
    // write_chunk_file.
    void place(const wxString& path) { set_file(wxFileName(path)); }
    zvt_mediakind get_type() const override { return zvt_mediakind::picture_folder; }
    bool open(const wxString&) override { return true; }
    void loadFrame(int, int) override {}
    void loadFrameIntoTexture(GLuint&, zvt_wptr<zvt_widget>) override {}
};

std::unique_ptr<bench_movie> movie;
std::vector<unsigned char> argb;
std::vector<unsigned char> unpacked;

// Little-endian: 0x00000132 becomes the bytes 32 01 00 00.
void put_int32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The fixed seed gives every run the same picture, and so the same packed size.
void make_picture() {
    std::mt19937 noise(7);
    argb.resize(size_t(frame_width) * frame_height * 4);
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x) {
            unsigned char* p = &argb[(size_t(y) * frame_width + x) * 4];
            p[0] = 255;
            p[1] = static_cast<unsigned char>(x * 255 / frame_width + noise() % 8);
            p[2] = static_cast<unsigned char>(y * 255 / frame_height + noise() % 8);
            // Diagonal gradient: (1279 + 719) / 8 = 249 at the far corner, plus up to 7 of noise.
            p[3] = static_cast<unsigned char>((x + y) / 8 + noise() % 8);
        }
}

void write_chunk_file() {
    const int dxt_bytes = zvt_dxt1compressor::encoded_bytes(frame_width, frame_height);
    std::vector<unsigned char> blocks(dxt_bytes);
    zvt_dxt1compressor::compress(argb.data(), frame_width, frame_height,
                                 zvt_dxt1compressor::source_layout::argb, blocks.data());
    // Room past the DXT1 size, so that LZF output which does not shrink still fits.
    std::vector<unsigned char> packed(dxt_bytes + dxt_bytes / 16 + 64);
    const unsigned length = lzf_compress(blocks.data(), dxt_bytes, packed.data(), unsigned(packed.size()));
    // A zeroed header of first_record bytes, then the magic text and three 32-bit fields at
    // offsets 32, 44 and 48; the records follow from first_record on.
    std::vector<unsigned char> file(zvt_framecachefile::first_record, 0);
    std::memcpy(file.data(), "zentravis", 9);
    put_int32(file, 32, 3);
    put_int32(file, 44, chunk_frames);
    put_int32(file, 48, zvt_framecachefile::first_record);
    // Each record is a 32-bit offset and then the packed frame. The offset is where the record
    // ends: starting at first_record F, it is F + 4 + length.
    for (int i = 0; i < chunk_frames; ++i) {
        const size_t at = file.size();
        file.resize(at + 4 + length);
        put_int32(file, at, uint32_t(file.size()));
        std::memcpy(&file[at + 4], packed.data(), length);
    }
    const wxString path = zvt_framecachefile::chunk_file(*movie, 0).GetFullPath();
    std::FILE* out = std::fopen(path.fn_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    // Fifty copies of the unpacked blocks. This is what memcpy_unpacked_chunk copies and the byte
    // count both chunk benchmarks report.
    unpacked.clear();
    for (int i = 0; i < chunk_frames; ++i)
        unpacked.insert(unpacked.end(), blocks.begin(), blocks.end());
}

// Order matters: the picture feeds the encoder, and the chunk path needs the cache folder setting
// and the movie's location.
void prepare() {
    make_picture();
    movie = std::make_unique<bench_movie>();
    Singleton<zvt_config>::scoped store;
    store->set_string("/filecache/", "abspath", wxString(getenv("ZENTRAVIS_RESOURCES")) + "/cache/");
    movie->place(wxString(getenv("ZENTRAVIS_RESOURCES")) + "/movie.mov");
    write_chunk_file();
}

void load_chunk_and_unpack(benchmark::State& state) {
    Singleton<zvt_heapmanager>::scoped heap;
    std::vector<unsigned char> upload(movie->get_dxt1_bytes());
    for (auto _ : state) {
        // A failed load stops the run, so nothing gets timed against missing frames.
        if (!zvt_framecachefile::load_cache_chunk(movie.get(), 0)) {
            state.SkipWithError("the chunk did not load");
            break;
        }
        for (int i = 0; i < chunk_frames; ++i) {
            // Each frame unpacks its LZF data into the upload buffer, which is sized to the
            // movie's DXT1 bytes.
            movie->get_frame(unsigned(i))->get_data(upload.data(), int(upload.size()));
            benchmark::DoNotOptimize(upload.data());
        }
        // The dropped frames and cleared load records are untimed, so every iteration reads and
        // unpacks the file afresh.
        state.PauseTiming();
        zvt_framecache::drop_all();
        zvt_loadrecords::clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(unpacked.size()));
}
BENCHMARK(load_chunk_and_unpack)->Unit(benchmark::kMillisecond);

void memcpy_unpacked_chunk(benchmark::State& state) {
    std::vector<unsigned char> upload(movie->get_dxt1_bytes());
    for (auto _ : state) {
        for (int i = 0; i < chunk_frames; ++i) {
            // Frame i's slice of the fifty unpacked copies.
            std::memcpy(upload.data(), &unpacked[size_t(i) * upload.size()], upload.size());
            benchmark::DoNotOptimize(upload.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(unpacked.size()));
}
BENCHMARK(memcpy_unpacked_chunk)->Unit(benchmark::kMillisecond);

void compress_frame(benchmark::State& state) {
    const int dxt_bytes = zvt_dxt1compressor::encoded_bytes(frame_width, frame_height);
    std::vector<unsigned char> blocks(dxt_bytes);
    // Three bytes per pixel, far above what DXT1 and LZF produce for one frame.
    std::vector<unsigned char> packed(size_t(frame_width) * frame_height * 3);
    for (auto _ : state) {
        zvt_dxt1compressor::compress(argb.data(), frame_width, frame_height,
                                     zvt_dxt1compressor::source_layout::argb, blocks.data());
        benchmark::DoNotOptimize(
            lzf_compress(blocks.data(), dxt_bytes, packed.data(), unsigned(packed.size())));
    }
    // Counting pixels as items makes items per second read as pixels per second, next to the
    // estimate counter below.
    state.SetItemsProcessed(int64_t(state.iterations()) * frame_width * frame_height);
    state.counters["very_fast_estimate_px_per_s"] = 5242880;
}
BENCHMARK(compress_frame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // prepare writes the chunk file before any benchmark runs. The movie is released once they are
    // done.
    const int result = zvt_bench_main(argc, argv, "bench_framecache", prepare);
    movie.reset();
    return result;
}
