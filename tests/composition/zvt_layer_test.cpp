#include "composition/zvt_editor.h"
#include "core/Zentravis_01.h"
#include "zvt_tracktest.h"

#include <cmath>

namespace {

using layer_test = zvt_tracktest;

TEST_F(layer_test, ANewLayerShowsThePictureUntransformed) {
    zvt_layer layer;
    EXPECT_FLOAT_EQ(layer.get_translation_x(), 0.0f);
    EXPECT_FLOAT_EQ(layer.get_translation_y(), 0.0f);
    EXPECT_FLOAT_EQ(layer.get_rotation_degrees(), 0.0f);
    EXPECT_NEAR(layer.get_scale_factor(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(layer.get_ratio(), 1.0f);
    EXPECT_FLOAT_EQ(layer.get_opacity(), 1.0f);
    EXPECT_EQ(layer.get_blend_mode(), 0);
    EXPECT_FALSE(layer.chain_choice.get_state());
    EXPECT_EQ(layer.mode_list.element_count, manager->get_mode_count());
    // The scale never reaches 0.
    layer.scale_slider.set_value(0.0f);
    EXPECT_FLOAT_EQ(layer.get_scale_factor(), 0.02f);
}

TEST_F(layer_test, ResetTakesTheModesFromTheSettings) {
    store->set_int("/windows/misc/", "scalemode", 1);
    store->set_int("/windows/misc/", "repeatmode", 9);
    zvt_layer layer;
    layer.translationx_slider.set_value(0.9f);
    layer.mode_list.select(2);
    layer.reset_transform();
    EXPECT_FLOAT_EQ(layer.get_translation_x(), 0.0f);
    EXPECT_EQ(layer.get_blend_mode(), 0);
    EXPECT_EQ(layer.get_scale_mode(), 1u);
    // Beyond the list: the last item.
    EXPECT_EQ(layer.get_repeat_mode(), 3u);
}

TEST_F(layer_test, UndoStepsThroughTranslationAndScale) {
    zvt_layer layer;
    layer.translationx_slider.set_value(0.8f);
    layer.scale_slider.set_value(0.3f);
    layer.store_state();
    layer.undo_step();
    EXPECT_FLOAT_EQ(layer.translationx_slider.get_value(), 0.5f);
    // At the oldest state an undo re-applies it.
    layer.undo_step();
    EXPECT_FLOAT_EQ(layer.translationx_slider.get_value(), 0.5f);
    layer.redo_step();
    EXPECT_FLOAT_EQ(layer.translationx_slider.get_value(), 0.8f);
    EXPECT_FLOAT_EQ(layer.scale_slider.get_value(), 0.3f);
}

TEST_F(layer_test, DefaultFadeInGlidesTheOpacity) {
    struct row {
        int setting;
        int after_ms;
        float opacity;
    };
    for (const row& r : {row{1000, 500, 0.5f}, row{100, 50, 1.0f}, row{101, 50, 50.0f / 101.0f}}) {
        store->set_int("/windows/misc/", "layer_default_fadein", r.setting);
        frame_time_ms = 2000;
        zvt_layer layer;
        layer.start_default_fade_in();
        frame_time_ms = 2000 + r.after_ms;
        layer.opacity_slider.tick();
        EXPECT_NEAR(layer.get_opacity(), r.opacity, 0.02f) << r.setting;
    }
}

TEST_F(layer_test, TheClipKnowsItsLayersAndIsReleasedWithTheLast) {
    zvt_editor editor;
    global_editor = &editor;
    zvt_clip* clip = editor.create_clip(nullptr).get();
    {
        auto first = std::make_unique<zvt_layer>();
        auto second = std::make_unique<zvt_layer>();
        first->set_clip(zvt_wptr<zvt_clip>(clip));
        second->set_clip(zvt_wptr<zvt_clip>(clip));
        EXPECT_EQ(clip->get_layer_count(), 2u);
        EXPECT_TRUE(first->plays_clip(zvt_wptr<zvt_clip>(clip)));
        first.reset();
        EXPECT_EQ(clip->get_layer_count(), 1u);
        EXPECT_EQ(editor.get_released_count(), 0u);
    }
    EXPECT_EQ(editor.get_released_count(), 1u);
    global_editor = nullptr;
}

// The picture drawn through the layer's texture matrix over the whole
// canvas, as the track's composition does over its output area.
class layer_draw_test : public layer_test {
protected:
    zvt_rgba drawn_at(zvt_layer& layer, float u) {
        layer.render_clip();
        glViewport(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        EXPECT_TRUE(layer.bind_transformed_texture());
        int ow = 0;
        int oh = 0;
        zvtApp::query_outwin_size(ow, oh);
        double s = 0.0;
        double t = 0.0;
        zvtApp::pow2_texcoords(ow, oh, s, t);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2d(s, 0);
        glVertex2f(1, -1);
        glTexCoord2d(s, t);
        glVertex2f(1, 1);
        glTexCoord2d(0, t);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        return read_pixel(int(u * zvt_gltestcontext::width), zvt_gltestcontext::height / 2);
    }
};

const zvt_rgba red{255, 0, 0, 255};
const zvt_rgba green{0, 255, 0, 255};

TEST_F(layer_draw_test, TranslationAndRepeatModePlaceThePicture) {
    zvt_layer layer;
    zvt_clip& clip = picture_clip(255, 0, 0, 0, 255, 0);
    layer.set_clip(zvt_wptr<zvt_clip>(&clip));
    EXPECT_EQ(drawn_at(layer, 0.25f), red);
    EXPECT_EQ(drawn_at(layer, 0.75f), green);
    // Translation 0.5 moves the picture by 0.5 of its texture extent, which
    // the fill mode's scale (64 / 320) and the texture's share of the render
    // texture (512 / 64) stretch to 0.8 of the output: 0.25 shows 1.05.
    layer.translationx_slider.set_value(0.75f);
    EXPECT_EQ(drawn_at(layer, 0.1f), green);
    // Past the picture's edge the edge texels stretch on ...
    EXPECT_EQ(drawn_at(layer, 0.25f), green);
    // ... or the picture repeats, along x only where asked.
    layer.repeatmode_button.set_index(zvt_layer::REPEAT_XY);
    EXPECT_EQ(drawn_at(layer, 0.25f), red);
    layer.repeatmode_button.set_index(zvt_layer::REPEAT_Y);
    EXPECT_EQ(drawn_at(layer, 0.25f), green);
    layer.repeatmode_button.set_index(zvt_layer::REPEAT_X);
    EXPECT_EQ(drawn_at(layer, 0.25f), red);
}

TEST_F(layer_draw_test, NothingIsBoundWithoutAPicture) {
    zvt_layer layer;
    EXPECT_FALSE(layer.bind_transformed_texture());
    zvt_clip& clip = make_clip();
    layer.set_clip(zvt_wptr<zvt_clip>(&clip));
    EXPECT_FALSE(layer.bind_transformed_texture());
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

} // namespace

namespace {

// A layer with a clip on the active track, its row 100 x 50 pixels wide.
class layer_input_test : public zvt_tracktest {
protected:
    void SetUp() override {
        zvt_tracktest::SetUp();
        if (HasFatalFailure())
            return;
        layer = manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&make_clip()), zvt_track::none);
    }
    void mouse(zvt_mousekind kind, int x, int y) {
        t_mouseevent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.extents.x2 = 100.0f;
        event.extents.y2 = 50.0f;
        layer->handle_event(&event);
    }
    zvt_track& active() { return *manager->get_active_track().get(); }

    zvt_wptr<zvt_layer> layer;
};

TEST_F(layer_input_test, ADoubleClickResets) {
    layer->translationx_slider.set_value(0.9f);
    layer->rotation_slider.set_value(0.1f);
    mouse(zvt_mousekind::double_click, 75, 25);
    EXPECT_FLOAT_EQ(layer->translationx_slider.get_value(), 0.5f);
    EXPECT_FLOAT_EQ(layer->rotation_slider.get_value(), 0.5f);
}

TEST_F(layer_input_test, CommandsResetChainAndDelete) {
    layer->chain_choice.zvt_widget::set_value(1.0f);
    layer->on_command(t_command{zvt_layer::SLIDER_OPACITY, 0.5f, 0.0f, 0.0f});
    EXPECT_TRUE(active().is_transform_set_member(layer));
    EXPECT_EQ(layer->value_field.get_bound(), &layer->opacity_slider);

    layer->translationx_slider.set_value(0.9f);
    layer->on_command(t_command{zvt_layer::CONTROL_RESET, 0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(layer->translationx_slider.get_value(), 0.9f);
    layer->on_command(t_command{zvt_layer::CONTROL_RESET, 0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(layer->translationx_slider.get_value(), 0.5f);
    // Reset switches the chain off, and the layer leaves the set.
    EXPECT_FALSE(active().is_transform_set_member(layer));

    // A pivot at the picture's edge keeps the scale; halfway in doubles it.
    layer->pivot_right.transX = 0.75f * 4.0f;
    layer->on_command(t_command{zvt_layer::CONTROL_PIVOT_RIGHT, 0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(layer->get_scale_factor(), 2.0f, 1e-3f);

    layer->on_command(t_command{zvt_layer::CONTROL_DELETE, 0.0f, 0.0f, 1.0f});
    EXPECT_NE(layer.get(), nullptr);
    active().draw();
    EXPECT_EQ(layer.get(), nullptr);
}

} // namespace
