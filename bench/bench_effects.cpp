// The cost of one effect pass against a bare textured quad of the same size,
// under the display the run is given (Xvfb: xvfb-run -a -s "-screen 0
// 1920x1080x24" build/bench/bench_effects). Both draw a 1920 x 1080 source
// texture into a 1920 x 1080 pool texture through a framebuffer object and
// finish with glFinish.
//   effect_pass_1080p: renderWithFx of an invert pack for a clip: the
//     lookup, the pool texture, the framebuffer set-up, the program's
//     uniforms and the quad.
//   textured_quad_1080p: the same target drawn with fixed-function
//     texturing and no program.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "gl/FramebufferObject.h"
#include "effects/zvt_effectmanager.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/fs_zip.h>
#include <wx/glcanvas.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class bench_clip : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_CLIP; }
};

const int width = 1920;
const int height = 1080;
GLuint source = 0;
zvt_effectmanager* manager = nullptr;
bench_clip* clip = nullptr;

bool write_invert_pack(const std::string& path) {
    const std::string shader = "uniform sampler2D zvt_tex_plus_0_zvt;\n"
                               "void main() { vec4 c = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st);\n"
                               "  gl_FragColor = vec4(1.0 - c.rgb, 1.0); }\n";
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    zip.PutNextEntry("effects/invert.zvf");
    zip.Write(shader.data(), shader.size());
    return zip.Close() && file.IsOk();
}

void effect_pass_1080p(benchmark::State& state) {
    const zvt_wptr<zvt_widget> user(clip);
    for (auto _ : state) {
        zvt_bench_identity_matrices();
        benchmark::DoNotOptimize(manager->renderWithFx(nullptr, source, "Invert", user, width, height));
        glFinish();
        zvt_texturepool::release_tagged_textures(1);
    }
    FramebufferObject::unbind();
}
BENCHMARK(effect_pass_1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void textured_quad_1080p(benchmark::State& state) {
    FramebufferObject framebuffer;
    for (auto _ : state)
        zvt_bench_textured_quad(framebuffer, source, width, height, float(width) / 2048.0f,
                                float(height) / 2048.0f);
    FramebufferObject::unbind();
}
BENCHMARK(textured_quad_1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path& folder) {
        wxFileSystem::AddHandler(new wxZipFSHandler);
        std::filesystem::create_directories(folder / "effects");
        return write_invert_pack((folder / "effects" / "Invert.fxpack").string());
    };
    const auto run = [] {
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        source = zvt_texturepool::acquire_texture(width, height, 2, zvt_texturepool::mode_plain, GL_RGBA);
        std::vector<unsigned char> pixels(size_t(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 7);
        glBindTexture(GL_TEXTURE_2D, source);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        {
            zvt_effectmanager effects;
            bench_clip user;
            manager = &effects;
            clip = &user;
            benchmark::RunSpecifiedBenchmarks();
            effects.remove_user(zvt_wptr<zvt_widget>(&user));
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_effects", prepare, run);
}
