#include "composition/zvt_editor.h"
#include "media/zvt_linksunten.h"
#include "core/zvt_outputgeometry.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_mouseinput.h"
#include "zvt_logcapture.h"
#include "zvt_tracktest.h"

#include <tinyxml.h>

#include <array>
#include <cmath>
#include <string>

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

// The glide ends at the opacity the layer was given, 0 included; a fade-in
// started over one under way (a playlist's over a trigger's) heads there too.
TEST_F(layer_test, DefaultFadeInGlidesTheOpacityToTheOneGiven) {
    struct row {
        int setting;
        float given;
        int after_ms;
        float opacity;
    };
    for (const row& r :
         {row{1000, 1.0f, 500, 0.5f}, row{100, 1.0f, 50, 1.0f}, row{101, 1.0f, 50, 50.0f / 101.0f},
          row{1000, 0.5f, 500, 0.25f}, row{1000, 0.5f, 1000, 0.5f}, row{1000, 0.5f, 3000, 0.5f},
          row{100, 0.5f, 50, 0.5f}, row{1000, 0.0f, 500, 0.0f}, row{1000, 0.0f, 1000, 0.0f}}) {
        store->set_int("/windows/misc/", "layer_default_fadein", r.setting);
        frame_time_ms = 2000;
        zvt_layer layer;
        layer.opacity_slider.set_value(r.given);
        layer.start_default_fade_in();
        frame_time_ms = 2000 + r.after_ms;
        layer.opacity_slider.tick();
        EXPECT_NEAR(layer.get_opacity(), r.opacity, 0.02f) << r.setting << " ms to " << r.given;
    }
    store->set_int("/windows/misc/", "layer_default_fadein", 1000);
    frame_time_ms = 2000;
    zvt_layer layer;
    layer.opacity_slider.set_value(0.6f);
    layer.start_default_fade_in();
    frame_time_ms = 2500;
    layer.opacity_slider.tick();
    layer.fade_in(200.0);
    frame_time_ms = 2800;
    layer.opacity_slider.tick();
    EXPECT_NEAR(layer.get_opacity(), 0.6f, 0.001f);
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
        // Given the clip it plays, the last layer keeps it.
        second->set_clip(zvt_wptr<zvt_clip>(clip));
        EXPECT_EQ(clip->get_layer_count(), 1u);
        EXPECT_EQ(editor.get_released_count(), 0u);
    }
    EXPECT_EQ(editor.get_released_count(), 1u);

    // Played again before the next draw, it is live once more, on top.
    const zvt_wptr<zvt_clip> other = editor.create_clip(nullptr);
    zvt_layer again;
    again.set_clip(zvt_wptr<zvt_clip>(clip));
    EXPECT_EQ(editor.get_released_count(), 0u);
    EXPECT_EQ(editor.get_live_clips(), (std::vector<zvt_wptr<zvt_clip>>{other, zvt_wptr<zvt_clip>(clip)}));
    editor.delete_released_clips();
    EXPECT_TRUE(again.plays_clip(zvt_wptr<zvt_clip>(clip)));
    EXPECT_EQ(again.get_clip()->get_layer_count(), 1u);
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
        const auto [ow, oh] = zvt_outputgeometry::output_size();
        const auto [s, t] = zvt_outputgeometry::pow2_texcoords(ow, oh);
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

TEST_F(layer_draw_test, AnEffectThatCannotBeUsedShowsBlack) {
    zvt_layer layer;
    zvt_clip& clip = picture_clip(255, 0, 0, 255, 0, 0);
    clip.effect_names.Clear();
    clip.effect_names.Add("Missing-Effect");
    layer.set_clip(zvt_wptr<zvt_clip>(&clip));
    const zvt_logcapture log(false);
    layer.render_clip();
    ASSERT_EQ(clip.get_output_texture(), zvt_effectmanager::no_effect);
    // -33 bound as a name would be an empty texture, which leaves the quad
    // in its plain colour.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(drawn_at(layer, 0.5f), (zvt_rgba{0, 0, 0, 255}));
    glEnable(GL_TEXTURE_2D);
    EXPECT_TRUE(layer.bind_transformed_texture());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), zvt_texturepool::black_texture());
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// A clip the effect passes and the layer take for a preload clip, whose
// small view renders at most 512 pixels wide unless it renders full size.
class preload_view_clip : public zvt_clip {
public:
    explicit preload_view_clip(bool full_size) : full_size(full_size) {}
    zvt_wtype get_type() const override { return WT_PRELOADCLIP; }
    bool renders_full_size() const override { return full_size; }

private:
    bool full_size;
};

TEST_F(layer_draw_test, APreloadViewIsPlacedAtItsReducedRenderSize) {
    // A 1024 x 512 picture; the small view renders it 512 x 256. Texture
    // coordinate u of the drawn quad reaches the picture at scale u + offset.
    struct row {
        int outputres;
        bool full_size;
        float scale;
        float offset;
    };
    const row rows[] = {
        // 2048 x 1024 at full size: the picture's texture is 1024 wide, half
        // the render texture, and fills the picture.
        {3, true, 1.0f, 0.0f},
        // 2048 x 1024 on the small view: the render size counts as 512 x 256.
        {3, false, 8.0f, 0.5f},
        // 512 x 512: nothing to reduce.
        {1, false, 2.0f, 0.5f},
    };
    for (const row& r : rows) {
        store->set_int("/performance/", "outputres", r.outputres);
        preload_view_clip clip(r.full_size);
        ASSERT_TRUE(clip.open_media_file(picture_file(255, 0, 0, 0, 255, 0, 1024, 512)));
        zvt_layer layer;
        layer.set_clip(zvt_wptr<zvt_clip>(&clip));
        ++frame_counter;
        layer.render_clip();
        ASSERT_TRUE(layer.bind_transformed_texture());
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        EXPECT_NEAR(m[0], r.scale, 1e-5f) << r.outputres << " " << r.full_size;
        EXPECT_NEAR(m[12], r.offset, 1e-5f) << r.outputres << " " << r.full_size;
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        layer.set_clip(zvt_wptr<zvt_clip>());
    }
}

TEST_F(layer_draw_test, TheFramesSizesPlaceThePictureWhateverTheSettingsSayMeanwhile) {
    const auto texture_matrix = [](zvt_layer& layer, const zvt_framecontext& frame) {
        EXPECT_TRUE(layer.bind_transformed_texture(frame));
        std::array<GLfloat, 16> m{};
        glGetFloatv(GL_TEXTURE_MATRIX, m.data());
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        return m;
    };
    // The render size is the output size, which the aspect mode reads too.
    for (const zvt_layer::t_scale_mode mode : {zvt_layer::SCALE_FILL, zvt_layer::SCALE_ASPECT}) {
        store->set_int("/performance/", "outputres", 4);
        store->set_int("/windows/out/", "sizeX", 640);
        store->set_int("/windows/out/", "sizeY", 360);
        zvt_layer layer;
        layer.set_clip(zvt_wptr<zvt_clip>(&picture_clip(255, 0, 0, 0, 255, 0)));
        layer.scalemode_button.set_index(mode);
        layer.render_clip();
        const zvt_framecontext frame = zvt_framecontext::current();
        const std::array<GLfloat, 16> placed = texture_matrix(layer, frame);
        store->set_int("/windows/out/", "sizeX", 300);
        store->set_int("/windows/out/", "sizeY", 500);
        EXPECT_EQ(texture_matrix(layer, frame), placed) << mode;
        EXPECT_NE(texture_matrix(layer, zvt_framecontext::current()), placed) << mode;
        layer.set_clip(zvt_wptr<zvt_clip>());
    }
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

TEST_F(layer_input_test, ADragMovesTheTranslationOfTheChain) {
    // The row 100 x 75 pixels from the canvas's corner.
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, zvt_gltestcontext::width / 25.0, 0.0, zvt_gltestcontext::height / 25.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    read_viewport();
    layer->measure_window_extents();
    const zvt_wptr<zvt_layer> chained = manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&make_clip()), 5);
    for (const zvt_wptr<zvt_layer>& member : {layer, chained}) {
        member->chain_choice.zvt_widget::set_value(1.0f);
        member->on_command(t_command{zvt_layer::CONTROL_CHAIN, 1.0f, 0.0f, 0.0f});
    }

    mouse(zvt_mousekind::press, 50, 30);
    mouse(zvt_mousekind::drag, 75, 45);
    // A full row width is one unit of the -1..1 range, half a slider.
    EXPECT_FLOAT_EQ(layer->translationx_slider.get_value(), 0.375f);
    EXPECT_FLOAT_EQ(layer->translationy_slider.get_value(), 0.4f);
    EXPECT_FLOAT_EQ(chained->translationx_slider.get_value(), 0.375f);
    // The right pivot follows the picture's right edge: (0.5 + 0.25 + 0.5) x 4.
    EXPECT_FLOAT_EQ(layer->pivot_right.transX, 5.0f);
    // Each drag starts from the press, not from the last drag.
    mouse(zvt_mousekind::drag, 50, 30);
    EXPECT_FLOAT_EQ(layer->translationx_slider.get_value(), 0.5f);
}

TEST_F(layer_input_test, AReleaseOverTheDeletionAreaRemovesTheLayer) {
    zvt_linksunten deletion_area;
    zvt_track other;
    for (zvt_widget* target : std::initializer_list<zvt_widget*>{&other, layer.get(), &deletion_area}) {
        global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>(target));
        mouse(zvt_mousekind::release, 10, 10);
        active().draw();
        EXPECT_EQ(layer.get() != nullptr, target != &deletion_area) << target->get_type();
    }
    global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>());
}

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

namespace {

// A layer on the active track drawn as its row, the track panel's units
// (-0.5, -1.5) to (4.5, 3.5) over the whole canvas, the layer's box (0, 0) to
// (4, 3) inside.
class layer_row_test : public zvt_tracktest {
protected:
    void SetUp() override {
        zvt_tracktest::SetUp();
        if (HasFatalFailure())
            return;
        glMatrixMode(GL_PROJECTION);
        glOrtho(-0.5, 4.5, -1.5, 3.5, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    }
    zvt_wptr<zvt_layer> add(zvt_clip& clip) {
        return manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&clip), zvt_track::none);
    }
    void draw_row(zvt_layer& layer) {
        ++frame_counter;
        layer.render_clip();
        glClear(GL_COLOR_BUFFER_BIT);
        layer.draw();
    }
    // The canvas at the panel's point (x, y).
    static zvt_rgba at(float x, float y) {
        return read_pixel(int((x + 0.5f) / 5.0f * zvt_gltestcontext::width),
                          int((y + 1.5f) / 5.0f * zvt_gltestcontext::height));
    }
    zvt_track& active() { return *manager->get_active_track().get(); }
};

TEST_F(layer_row_test, TheRowShowsThePictureByItsOpacity) {
    const zvt_wptr<zvt_layer> layer = add(picture_clip(255, 0, 0, 0, 255, 0));
    draw_row(*layer);
    EXPECT_EQ(at(1.0f, 1.5f), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(3.0f, 1.5f), (zvt_rgba{0, 255, 0, 255}));

    layer->opacity_slider.set_value(0.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_row(*layer);
    const zvt_rgba mixed = at(1.0f, 1.5f);
    // Over the row's black box, not the canvas behind it.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_EQ(mixed.b, 0);
    glDisable(GL_BLEND);

    // The matrices come back as they were, the texture matrix unloaded.
    GLfloat texture_matrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture_matrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(texture_matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[14], 0.0f);
}

// A peer's track state or a set file whose layer box no drawing takes, read
// as the layer reads its state: the box keeps what it had, and the row draws
// as the canvas's draw pass draws it, which records the window extents that
// the scissor box of its pivots is made of: finite.
TEST_F(layer_row_test, AnEndlessBoxInTheLayersStateIsRefusedAndTheRowDraws) {
    const zvt_wptr<zvt_layer> layer = add(picture_clip(255, 0, 0, 0, 255, 0));
    registry.get().add_toplevel(zvt_wptr<zvt_widget>(layer.get()));
    // The pass draws its top-level widgets 50 units deep.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 4.5, -1.5, 3.5, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    const t_widget_extents before = layer->get_bbox();
    const struct {
        const char* attribute;
        const char* value;
        float x2, y2;
    } cases[] = {
        {"bboxx2", "inf", before.x2, before.y2},   {"bboxx2", "nan", before.x2, before.y2},
        {"bboxx2", "1e308", before.x2, before.y2}, {"bboxx2", "2147483648", before.x2, before.y2},
        {"bboxy2", "inf", before.x2, before.y2},   {"bboxy2", "-inf", before.x2, before.y2},
        {"bboxx2", "4", 4.0f, before.y2},
    };
    for (const auto& c : cases) {
        TiXmlElement patch("Patch");
        layer->save_xml(&patch);
        TiXmlElement* inner =
            TiXmlHandle(&patch).FirstChildElement("Layer").FirstChildElement("InnerWidget").ToElement();
        ASSERT_NE(inner, nullptr);
        inner->SetAttribute(c.attribute, c.value);
        layer->load_xml(patch.FirstChildElement("Layer"), 1);
        const std::string what = std::string(c.attribute) + "=" + c.value;
        EXPECT_EQ(layer->get_bbox().x1, before.x1) << what;
        EXPECT_EQ(layer->get_bbox().x2, c.x2) << what;
        EXPECT_EQ(layer->get_bbox().y2, c.y2) << what;
        ++frame_counter;
        layer->render_clip();
        glClear(GL_COLOR_BUFFER_BIT);
        clear_hit_extents();
        draw_widget_layer();
        clear_hit_extents();
        EXPECT_EQ(at(1.0f, 1.5f), (zvt_rgba{255, 0, 0, 255})) << what;
        t_widget_extents window;
        layer->get_window_extents(window);
        for (const float v : {window.x1, window.y1, window.x2, window.y2})
            EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 2.0f * zvt_gltestcontext::width)
                << what << ": " << v;
    }
}

TEST_F(layer_row_test, AClipWithoutAFrameShowsDarkAndNoClipNothing) {
    const zvt_wptr<zvt_layer> layer = add(make_clip());
    draw_row(*layer);
    EXPECT_EQ(at(1.0f, 1.5f), (zvt_rgba{0, 0, 0, 255}));
    layer->set_clip(zvt_wptr<zvt_clip>());
    draw_row(*layer);
    EXPECT_EQ(at(1.0f, 1.5f), (zvt_rgba{0, 0, 255, 255}));
}

TEST_F(layer_row_test, AModePickedWithTheMouseRebuildsTheShaderAtTheNextDraw) {
    const zvt_wptr<zvt_layer> layer = add(picture_clip(255, 0, 0, 255, 0, 0));
    compose(active());
    ASSERT_FALSE(active().needs_rebuild());
    t_mouseevent press;
    press.kind = zvt_mousekind::press;
    press.extents.x2 = 10.0f;
    press.extents.y2 = 100.0f;
    press.y = 35;
    layer->mode_list.handle_event(&press);
    ASSERT_NE(layer->get_blend_mode(), 0);
    EXPECT_FALSE(active().needs_rebuild());
    active().draw_active_layer();
    EXPECT_TRUE(active().needs_rebuild());
    compose(active());
    active().draw_active_layer();
    EXPECT_FALSE(active().needs_rebuild());
}

} // namespace
