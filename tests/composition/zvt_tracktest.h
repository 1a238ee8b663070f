#pragma once
// The fixture of the layer and track tests: the shared OpenGL context,
// settings in a temporary Resources folder holding the bundle's layer mode
// list, a widget registry, a media cache, an effects manager with the
// system packs, and a track manager as global_trackmanager. Clips play
// pictures the tests make.

#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_globals.h"
#include "zvt_gltestcontext.h"
#include "zvt_testenv.h"
#include "zvt_testservices.h"

#include <memory>
#include <string>
#include <vector>

class zvt_tracktest : public zvt_gltest {
protected:
    // parts: what a derived fixture names besides these.
    explicit zvt_tracktest(unsigned parts = 0)
        : services("tracks", zvt_testservices::widget_registry | zvt_testservices::system_packs |
                                 zvt_testservices::media_cache | zvt_testservices::effects_manager |
                                 zvt_testservices::track_manager | parts) {}
    void SetUp() override;
    void TearDown() override;

    // Writes the mode list the manager reads when it is made.
    void write_modes(const std::string& text);
    // A new track manager as global_trackmanager.
    void make_manager();
    // A clip, deleted by TearDown after the manager.
    zvt_clip& make_clip();
    // A width x height picture, left half (r1, g1, b1), right half (r2, g2,
    // b2); its path.
    std::string picture_file(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2,
                             unsigned char g2, unsigned char b2, int width = 64, int height = 32);
    // A clip playing such a picture.
    zvt_clip& picture_clip(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2,
                           unsigned char g2, unsigned char b2, int width = 64, int height = 32);
    zvt_track& track(int index = 0) { return *manager->get_track(index).get(); }
    // One paint's worth of work for the track: its layers' clips render,
    // then it composes.
    void compose(zvt_track& t);
    // The composed picture at the fraction of the output area.
    zvt_rgba track_pixel(zvt_track& t, float u, float v);
    int error_count() { return store->get_int("/stability/", "allerrcount", 0); }

    zvt_testservices services;
    zvt_tempresources& resources = services.resources;
    Singleton<zvt_config>::scoped& store = services.store;
    zvt_registryscope& registry = *services.registry;
    const std::string& folder = services.files;
    std::unique_ptr<zvt_globalmediacache>& cache = services.cache;
    std::unique_ptr<zvt_effectmanager>& effects = services.effects;
    std::vector<std::unique_ptr<zvt_clip>>& clips = services.clips;
    std::unique_ptr<zvt_trackmanager>& manager = services.tracks;
    int picture_count = 0;
};

// With an editor as global_editor, which makes the clips that layers load.
class zvt_editortracktest : public zvt_tracktest {
protected:
    explicit zvt_editortracktest(unsigned parts = 0) : zvt_tracktest(zvt_testservices::editor | parts) {}
    void SetUp() override;
    // A live clip of the editor playing a picture.
    zvt_clip& live_picture_clip();

    std::unique_ptr<zvt_editor>& editor = services.live_editor;
};
