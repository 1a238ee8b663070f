// What an undo snapshot of the set costs once its patches' pictures are
// encoded, against a plain deep copy of the same set document in the same
// run, under the display the run is given (xvfb-run -a -s "-screen 0
// 1920x1080x24" build/bench/bench_set). The set holds 64 patches read from a
// set document, each of two "Track" elements with three clip and layer pairs
// and a stored 256 x 128 picture.
//   set_snapshot: the set document an undo step stores (zvt_set::get_state):
//     every patch writes itself, reusing its stored picture.
//   document_deep_copy: a copy of that document, the least a snapshot can
//     cost.
//   encode_64_pictures: 64 pictures encoded as the first write of each patch
//     would, for scale: a snapshot that encoded again would cost this more.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "composition/zvt_patch.h"
#include "composition/zvt_patchpicture.h"
#include "composition/zvt_set.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const int patch_count = 64;

zvt_set* bench_set = nullptr;
std::vector<unsigned char> picture;

std::vector<unsigned char> make_picture() {
    std::vector<unsigned char> rgb(std::size_t(zvt_patch::picture_width) * zvt_patch::picture_height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>((i * 7) ^ (i >> 5));
    return rgb;
}

TiXmlElement track_element(bool with_picture, const std::string& data) {
    TiXmlElement track("Track");
    for (int slot = 0; slot < 3; ++slot) {
        TiXmlElement clip("Clip");
        clip.SetAttribute("filename", "/media/show/clip_" + std::to_string(slot) + ".mov");
        clip.SetAttribute("speed", "1");
        clip.SetAttribute("keyin", "0");
        clip.SetAttribute("keyout", "1");
        TiXmlElement inner("InnerWidget");
        inner.SetAttribute("id", 100 + slot);
        clip.InsertEndChild(inner);
        track.InsertEndChild(clip);
        TiXmlElement layer("Layer");
        layer.SetAttribute("clipid", "0001" + std::to_string(slot));
        layer.SetAttribute("positioninstack", slot);
        for (const char* name : {"opacity", "scale", "ratio", "rotation", "translationx", "translationy"})
            layer.SetAttribute(name, "0.5");
        track.InsertEndChild(layer);
    }
    if (with_picture) {
        TiXmlElement stored("PreviewPic");
        stored.SetAttribute("data", data);
        track.InsertEndChild(stored);
    }
    return track;
}

TiXmlDocument set_document() {
    const std::string data =
        zvt_patchpicture::encode(picture.data(), zvt_patch::picture_width, zvt_patch::picture_height);
    TiXmlDocument document;
    TiXmlElement root("ZentravisSet_V2_0");
    for (int i = 0; i < patch_count; ++i) {
        TiXmlElement patch("ZentravisPatch_V2_0");
        patch.InsertEndChild(track_element(true, data));
        patch.InsertEndChild(track_element(false, data));
        root.InsertEndChild(patch);
    }
    document.InsertEndChild(root);
    return document;
}

void set_snapshot(benchmark::State& state) {
    for (auto _ : state) {
        TiXmlDocument snapshot = bench_set->get_state();
        benchmark::DoNotOptimize(snapshot.RootElement());
    }
}
BENCHMARK(set_snapshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void document_deep_copy(benchmark::State& state) {
    const TiXmlDocument document = bench_set->get_state();
    for (auto _ : state) {
        TiXmlDocument copy(document);
        benchmark::DoNotOptimize(copy.RootElement());
    }
}
BENCHMARK(document_deep_copy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void encode_64_pictures(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < patch_count; ++i) {
            std::string data =
                zvt_patchpicture::encode(picture.data(), zvt_patch::picture_width, zvt_patch::picture_height);
            benchmark::DoNotOptimize(data.data());
        }
}
BENCHMARK(encode_64_pictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path&) {
        picture = make_picture();
        return true;
    };
    const auto run = [] {
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        {
            zvt_set set(0);
            set.set_state(set_document());
            bench_set = &set;
            if (set.get_patch_count() == std::size_t(patch_count))
                benchmark::RunSpecifiedBenchmarks();
            bench_set = nullptr;
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_set", prepare, run);
}
