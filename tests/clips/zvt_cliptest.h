#pragma once
// The fixture of the clip tests: the shared OpenGL context, settings in a
// temporary Resources folder, the heap manager, a widget registry, a media
// cache and an effects manager that loaded the system packs, and a scripted
// canvas clock and frame counter. Media are fakes with set timing, or
// pictures made by the tests.

#include "clips/zvt_clip.h"
#include "core/zvt_globals.h"
#include "media/zvt_cached_media.h"
#include "gl/zvt_texturepool.h"
#include "zvt_gltestcontext.h"
#include "zvt_testenv.h"
#include "zvt_testservices.h"

#include <memory>
#include <string>
#include <vector>

// A medium with the timing given and no pictures; it records what its
// users ask of it.
class zvt_fakemedium : public zvt_cached_media {
public:
    // type: what get_type answers; storage: the storage kind.
    zvt_fakemedium(unsigned frames, int frame_ms, zvt_mediakind type = zvt_mediakind::picture_folder,
                   zvt_mediakind storage = zvt_mediakind::quicktime, unsigned width = 16,
                   unsigned height = 16)
        : type(type) {
        kind = storage;
        set_format(width, height, frames, frame_ms);
    }
    zvt_mediakind get_type() const override { return type; }
    bool open(const wxString&) override { return true; }
    void loadFrame(int, int) override {}
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) override {
        frame_or_texture = zvt_texturepool::black_texture();
    }
    void set_speed(zvt_wptr<zvt_widget>, double speed) override { speeds.push_back(speed); }
    void seek(zvt_wptr<zvt_widget>, int frame) override { seeks.push_back(frame); }

    std::vector<double> speeds;
    std::vector<int> seeks;

private:
    zvt_mediakind type;
};

class zvt_cliptest : public zvt_gltest {
protected:
    // parts: what a derived fixture names besides these.
    explicit zvt_cliptest(unsigned parts = 0)
        : services("clips", zvt_testservices::widget_registry | zvt_testservices::system_packs |
                                zvt_testservices::media_cache | zvt_testservices::effects_manager | parts) {}
    void SetUp() override;
    void TearDown() override;

    // The canvas clock as the paint publishes it, and one paint.
    static void set_clock(int ms) { frame_time_ms = ms; }
    static void next_frame() { ++frame_counter; }
    // A new clip at the clock's current time; deleted by TearDown.
    zvt_clip& make_clip();
    // A width x height PNG of one colour, opened through the media cache.
    zvt_cached_media* picture(unsigned char r, unsigned char g, unsigned char b, int width = 16,
                              int height = 8);

    zvt_testservices services;
    zvt_tempresources& resources = services.resources;
    Singleton<zvt_config>::scoped& store = services.store;
    zvt_registryscope& registry = *services.registry;
    const std::string& folder = services.files;
    std::unique_ptr<zvt_globalmediacache>& cache = services.cache;
    std::unique_ptr<zvt_effectmanager>& effects = services.effects;
    std::vector<std::unique_ptr<zvt_clip>>& clips = services.clips;
};
