#include "zvt_tracktest.h"

#include "composition/zvt_layermanager.h"
#include "app/Zentravis_01.h"
#include "media/zvt_linksunten.h"
#include "widgets/zvt_widgetresolver.h"

#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cmath>
#include <limits>

namespace {

// A layer manager beside the track manager; the active track is track 3.
class layermanager_test : public zvt_tracktest {
protected:
    void SetUp() override {
        zvt_tracktest::SetUp();
        if (HasFatalFailure())
            return;
        panel = std::make_unique<zvt_layermanager>();
    }
    void TearDown() override {
        panel.reset();
        zvt_tracktest::TearDown();
    }
    zvt_track& active() { return *manager->get_active_track().get(); }
    // An empty layer in each slot, so that every slot can be selected.
    void fill_slots() {
        for (int slot = 0; slot < zvt_track::slot_count; ++slot)
            manager->add_layer_for_clip(zvt_wptr<zvt_clip>(), slot);
    }
    // A press on the preview button of the slot and its release over the
    // widget (or over nothing).
    void drag_button(int slot, zvt_widget* onto) {
        t_mouseevent event;
        event.kind = zvt_mousekind::press;
        panel->preview_button(slot).handle_event(&event);
        global_widgetreg->set_drop_target(onto ? zvt_wptr<zvt_widget>(onto) : zvt_wptr<zvt_widget>());
        event.kind = zvt_mousekind::release;
        panel->preview_button(slot).handle_event(&event);
        global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>());
    }

    std::unique_ptr<zvt_layermanager> panel;
};

TEST_F(layermanager_test, AValueSelectsASlotByNumberOrFraction) {
    fill_slots();
    struct value_case {
        float value;
        int slot;
        float stored;
    };
    for (const value_case& c :
         {value_case{0.5f, 4, 0.5f}, value_case{3.0f, 2, 1.0f}, value_case{0.999f, 7, 0.999f},
          value_case{0.0f, 0, 0.0f}, value_case{0.124f, 0, 0.124f}, value_case{0.875f, 7, 0.875f},
          value_case{1.0f, 0, 1.0f}, value_case{-2.0f, 0, 0.0f}, value_case{8.0f, 7, 1.0f}}) {
        panel->set_value(c.value);
        EXPECT_EQ(active().get_active_layer_index(), c.slot) << c.value;
        EXPECT_FLOAT_EQ(panel->get_value(), c.stored) << c.value;
    }
    // A slot number past the track leaves no active layer.
    panel->set_value(9.0f);
    EXPECT_EQ(active().get_active_layer_index(), zvt_track::none);
}

TEST_F(layermanager_test, NaNInfiniteAndBeyondIntValuesChangeNothing) {
    fill_slots();
    panel->set_value(0.5f);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 3e9f, -3e9f, 1e30f}) {
        panel->set_value(bad);
        EXPECT_EQ(active().get_active_layer_index(), 4) << bad;
        EXPECT_FLOAT_EQ(panel->get_value(), 0.5f) << bad;
    }
}

// As a peer sends them: one float to the address the resolver names.
TEST_F(layermanager_test, RemoteValuesBeyondIntChangeNeitherManager) {
    fill_slots();
    global_layermanager = panel.get();
    Singleton<zvt_widgetresolver>::scoped resolver;
    const auto send = [&](const char* address, float value) {
        char buffer[256];
        osc::OutboundPacketStream stream(buffer, sizeof buffer);
        stream << osc::BeginMessage(address) << value << osc::EndMessage;
        osc::ReceivedPacket packet(stream.Data(), osc::osc_bundle_element_size_t(stream.Size()));
        zvt_widget* receiver = resolver->resolve(address).get();
        ASSERT_NE(receiver, nullptr) << address;
        receiver->receive_osc(osc::ReceivedMessage(packet), wxString());
    };
    send("/zvt/layermanager", 0.5f);
    ASSERT_EQ(active().get_active_layer_index(), 4);
    send("/zvt/trackmanager", 0.4f);
    ASSERT_EQ(manager->get_active_track_index(), 1);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            3e9f, -3e9f, 2147483648.0f, 1e38f}) {
        send("/zvt/layermanager", bad);
        send("/zvt/trackmanager", bad);
        EXPECT_EQ(manager->get_active_track_index(), 1) << bad;
    }
    manager->set_active_track(2);
    EXPECT_EQ(active().get_active_layer_index(), 4);
    global_layermanager = nullptr;
}

TEST_F(layermanager_test, PreviewButtonsSelectSwapAndDelete) {
    const zvt_wptr<zvt_layer> first = manager->add_layer_for_clip(zvt_wptr<zvt_clip>(), 0);
    const zvt_wptr<zvt_layer> sixth = manager->add_layer_for_clip(zvt_wptr<zvt_clip>(), 5);
    manager->select_layer(0);

    // A click only selects.
    drag_button(5, nullptr);
    EXPECT_EQ(active().get_active_layer_index(), 5);
    drag_button(5, &panel->preview_button(5));
    EXPECT_EQ(active().get_layer(5).get(), sixth.get());

    // Slot 5 dropped on slot 0 exchanges the two layers.
    drag_button(5, &panel->preview_button(0));
    EXPECT_EQ(active().get_layer(0).get(), sixth.get());
    EXPECT_EQ(active().get_layer(5).get(), first.get());

    // A drop anywhere else changes nothing more; one on the bottom-left panel deletes.
    drag_button(5, panel.get());
    EXPECT_EQ(active().get_layer(5).get(), first.get());
    zvt_linksunten bottom_left;
    drag_button(5, &bottom_left);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(active().count_layers(), 1u);

    // Presses and the "+n" row leave the layers alone.
    panel->on_command(t_command{3.0f, 0.0f, 0.0f, float(int(zvt_mousekind::press))});
    panel->on_command(t_command{1.0f, 0.0f, 0.0f, float(int(zvt_mousekind::release))});
    EXPECT_EQ(active().get_layer(0).get(), sixth.get());
}

TEST_F(layermanager_test, APressLightensThePanelUntilTheRelease) {
    EXPECT_EQ(panel->get_helptext(), "layermanager - drop Live Editor clips here to create layer");
    EXPECT_EQ(panel->preview_button(3).get_type(), WT_LAYERPREVIEWBUTTON);
    EXPECT_EQ(panel->preview_button(3).get_command_id(), 6);
    t_mouseevent event;
    event.kind = zvt_mousekind::press;
    panel->handle_event(&event);
    EXPECT_FLOAT_EQ(panel->get_brightness(), 0.55f);
    event.kind = zvt_mousekind::release;
    panel->handle_event(&event);
    EXPECT_FLOAT_EQ(panel->get_brightness(), 0.4f);
}

// The panel fills the canvas: x 8.5 to 15, y 0 to 8 canvas units.
class layermanager_draw_test : public layermanager_test {
protected:
    zvt_rgba pixel_at(float x, float y) {
        return read_pixel(int((x - 8.5f) / 6.5f * float(zvt_gltestcontext::width)),
                          int(y / 8.0f * float(zvt_gltestcontext::height)));
    }
    void draw_panel() {
        compose(active());
        glViewport(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(8.5, 15.0, 0.0, 8.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        panel->set_bbox(8.5f, 0.0f, 15.0f, 8.0f);
        panel->draw();
        glFinish();
    }
    // Centre of slot i's picture, and a point of its button left of the picture.
    static float picture_x() { return 15.0f - 6.5f / 8.0f; }
    static float button_edge_x() { return 15.0f - 1.45f * 6.5f / 8.0f; }
    static float slot_y(int i) { return 1.0f + (float(i) + 0.4f) * 6.5f / 8.0f; }
};

TEST_F(layermanager_draw_test, EachSlotShowsItsLayersPictureAndTheActiveOneIsRed) {
    manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&picture_clip(0, 0, 255, 0, 0, 255)), 0);
    manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&picture_clip(0, 255, 0, 0, 255, 0)), 3);
    manager->add_layer_for_clip(zvt_wptr<zvt_clip>(), 5);
    manager->select_layer(3);
    draw_panel();

    EXPECT_EQ(pixel_at(picture_x(), slot_y(0)), (zvt_rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel_at(picture_x(), slot_y(3)), (zvt_rgba{0, 255, 0, 255}));
    // The active layer's button is dark red, the others grey.
    const zvt_rgba active_face = pixel_at(button_edge_x(), slot_y(3));
    const zvt_rgba other_face = pixel_at(button_edge_x(), slot_y(0));
    EXPECT_GT(active_face.r, 80);
    EXPECT_LT(active_face.g, 10);
    EXPECT_NEAR(other_face.g, other_face.r, 2);
    EXPECT_GT(other_face.g, 80);
    // A layer without a clip, or no layer, shows no picture: the panel shows through.
    EXPECT_EQ(pixel_at(picture_x(), slot_y(5)), pixel_at(picture_x(), slot_y(6)));
    EXPECT_NE(pixel_at(picture_x(), slot_y(5)), (zvt_rgba{0, 255, 0, 255}));
}

} // namespace
