#pragma once
// The clip tests' fixture with the stage the clips play on: a track manager
// reading the bundle's layer mode list, an editor owning the live clips, a
// layer manager and the bottom-left panel, each as its global. Mouse events
// reach a clip through the registry, with the drop target set as the
// canvas's mouse handling sets it.

#include "composition/zvt_editor.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_layermanager.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "media/zvt_linksunten.h"
#include "zvt_cliptest.h"

class zvt_clipstagetest : public zvt_cliptest {
protected:
    zvt_clipstagetest()
        : zvt_cliptest(zvt_testservices::track_manager | zvt_testservices::editor |
                       zvt_testservices::layer_manager | zvt_testservices::bottom_panel) {}
    static constexpr int canvas_w = 1700;
    static constexpr int canvas_h = 1000;

    void SetUp() override;

    // A live clip of the editor, showing the media when one is given.
    zvt_clip& live_clip(zvt_cached_media* media = nullptr);
    // The event of that kind at (x, y) on a canvas_w x canvas_h canvas,
    // aimed at the widget through the registry while the drop target is
    // what lies under the mouse (none for null). The widget's extents are
    // (100, 100) to (300, 300).
    void mouse(zvt_widget& widget, zvt_mousekind kind, int x, int y, zvt_widget* under = nullptr);
    zvt_track& active_track() { return *manager->get_active_track().get(); }

    std::unique_ptr<zvt_trackmanager>& manager = services.tracks;
    std::unique_ptr<zvt_editor>& editor = services.live_editor;
    std::unique_ptr<zvt_layermanager>& layermanager = services.layers;
    std::unique_ptr<zvt_linksunten>& panel = services.panel;
};
