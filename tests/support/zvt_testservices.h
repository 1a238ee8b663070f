#pragma once
// The services of the program that a test names, assembled as the program's
// start-up assembles them: settings in a temporary Resources folder and the
// heap manager always, then the parts named, each installed as its
// program-wide pointer. start() makes them in the program's order once the
// test has put its own files and settings in place; stop() takes them down
// with the track manager before the editor (layers give their clips back to
// it), and the test's clips before the effects manager and media cache they
// use. The parts are public: a test ends or remakes one as the program
// would. Started and stopped with the test's OpenGL context current.

#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_layermanager.h"
#include "composition/zvt_framepipeline.h"
#include "composition/zvt_render.h"
#include "composition/zvt_set.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "effects/zvt_effectmanager.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_linksunten.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class zvt_testservices {
public:
    enum part : unsigned {
        // A widget registry of the test's own, from construction on.
        widget_registry = 1u << 0,
        // The effects folder in Resources, packs read through the zip file system.
        effect_packs = 1u << 1,
        // The bundle's system packs in that folder.
        system_packs = 1u << 2 | effect_packs,
        // Its cache folder among the test's files.
        media_cache = 1u << 3,
        effects_manager = 1u << 4,
        // Reading the bundle's layer mode list.
        track_manager = 1u << 5,
        // Reading the bundle's wipe mode list; with the frame pipeline, as the program makes them.
        render = 1u << 6,
        editor = 1u << 7,
        layer_manager = 1u << 8,
        bottom_panel = 1u << 9,
        set = 1u << 10,
    };

    // label names the temporary folders.
    zvt_testservices(const std::string& label, unsigned parts);
    ~zvt_testservices();
    zvt_testservices(const zvt_testservices&) = delete;
    zvt_testservices& operator=(const zvt_testservices&) = delete;

    void start();
    // Drawing goes back to the window too, once started.
    void stop();
    // Ends the part if it is there and makes it anew.
    void remake(part which);
    void end(part which);

    zvt_tempresources resources;
    Singleton<zvt_config>::scoped store;
    Singleton<zvt_heapmanager>::scoped heap;
    std::optional<zvt_registryscope> registry;
    // The test's own files, with a trailing separator.
    const std::string files;

    std::unique_ptr<zvt_globalmediacache> cache;
    std::unique_ptr<zvt_effectmanager> effects;
    std::unique_ptr<zvt_trackmanager> tracks;
    std::unique_ptr<zvt_render> render_widget;
    std::unique_ptr<zvt_framepipeline> pipeline;
    std::unique_ptr<zvt_editor> live_editor;
    std::unique_ptr<zvt_layermanager> layers;
    std::unique_ptr<zvt_linksunten> panel;
    std::unique_ptr<zvt_set> current_set;
    std::vector<std::unique_ptr<zvt_clip>> clips;

private:
    bool named(part which) const { return (parts & which) == which; }
    void lay_out_resources();
    void copy_from_bundle(const std::string& from, const std::string& relative);

    unsigned parts;
    bool started = false;
};
