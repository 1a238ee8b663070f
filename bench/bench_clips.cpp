// A clip's per-paint playhead work without drawing: one advance (the
// play-mode step, the sliders brought in line, the state the decoder
// threads read published) in each moving mode, and the loader thread's
// chunk prediction for eight seconds ahead.
#include "zvt_benchmain.h"

#include "clips/zvt_clip.h"
#include "core/zvt_globals.h"
#include "media/zvt_cached_media.h"
#include "tests/support/zvt_registryscope.h"

#include <list>

namespace {

// 250 frames of 40 ms, no pictures.
class bench_medium : public zvt_cached_media {
public:
    bench_medium() {
        kind = zvt_mediakind::quicktime;
        set_format(320, 240, 250, 40);
    }
    zvt_mediakind get_type() const override { return zvt_mediakind::picture_folder; }
    bool open(const wxString&) override { return true; }
    void loadFrame(int, int) override {}
    void loadFrameIntoTexture(GLuint&, zvt_wptr<zvt_widget>) override {}
};

void advance(benchmark::State& state) {
    zvt_registryscope registry;
    bench_medium medium;
    {
        zvt_clip clip;
        clip.set_media(&medium);
        clip.mode_slider.set_value(float(state.range(0)) / 6.0f);
        int ms = 0;
        for (auto _ : state) {
            ms += 40;
            frame_time_ms = ms;
            clip.advance();
        }
        benchmark::DoNotOptimize(clip.get_position());
        clip.set_media(nullptr);
    }
}
// loop, oneshot, bounce, jitter, random
BENCHMARK(advance)->DenseRange(1, 5);

void predict_frame_times(benchmark::State& state) {
    zvt_registryscope registry;
    bench_medium medium;
    zvt_clip clip;
    clip.set_media(&medium);
    clip.advance();
    for (auto _ : state) {
        std::list<int> chunks;
        clip.predict_frame_times(chunks, 8);
        benchmark::DoNotOptimize(chunks.size());
    }
    clip.set_media(nullptr);
}
BENCHMARK(predict_frame_times);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "bench_clips");
}
