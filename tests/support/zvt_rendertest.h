#pragma once
// The fixture of the output render tests: the effect tests' fixture with
// the bundle's layer and wipe mode lists and the system effect packs in its
// Resources folder, an effects manager, a track manager as
// global_trackmanager and the render widget as global_render. Tracks show
// pictures of one or two colours that the tests make.

#include "clips/zvt_clip.h"
#include "composition/zvt_trackmanager.h"
#include "effects/zvt_effectmanager.h"
#include "composition/zvt_render.h"
#include "zvt_effectstest.h"

#include <memory>
#include <string>
#include <vector>

class zvt_track;

class zvt_rendertest : public zvt_effectstest {
protected:
    zvt_rendertest()
        : zvt_effectstest(zvt_testservices::system_packs | zvt_testservices::effects_manager |
                          zvt_testservices::track_manager | zvt_testservices::render) {}
    void SetUp() override;

    // An output effect pack "Amount.fxpack" that turns the picture to its
    // negative by its one parameter, "Amount"; the effects are scanned again.
    void write_amount_effect();

    // Makes the manager and the render widget, reading the wipe modes.
    void make_widgets();
    void drop_widgets();
    void place_render();
    // The output window's size as the settings give it without an output frame.
    void set_output_size(int width, int height);
    // A track showing a width x height picture on its bottom layer: (r1, g1,
    // b1) left of split × width, (r2, g2, b2) from there on.
    void show_picture(int track, unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2,
                      unsigned char g2, unsigned char b2, int width = 64, int height = 48,
                      float split = 0.5f);
    void show_colour(int track, unsigned char r, unsigned char g, unsigned char b) {
        show_picture(track, r, g, b, r, g, b);
    }
    zvt_track& track(int index);
    // One paint of the render widget.
    void paint();
    // The output texture at the fraction of the render picture.
    zvt_rgba output_pixel(float u, float v);

    std::unique_ptr<zvt_effectmanager>& effects = services.effects;
    std::vector<std::unique_ptr<zvt_clip>>& clips = services.clips;
    std::unique_ptr<zvt_trackmanager>& manager = services.tracks;
    std::unique_ptr<zvt_render>& render = services.render_widget;
    int picture_count = 0;
};

// Near within a small tolerance, for colours that went through texture filtering.
bool zvt_near(const zvt_rgba& pixel, int r, int g, int b, int tolerance = 3);
