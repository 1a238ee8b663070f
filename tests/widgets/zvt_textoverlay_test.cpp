#include "zvt_textfixture.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "media/zvt_linksunten.h"

#include <gtest/gtest.h>

namespace {

// The two texts the canvas shows by itself: the frame rate of the widget
// layer and the hint line of the bottom-left panel.
class zvt_textoverlay_test : public zvt_textgltest {
protected:
    void warp_to(int client_x) { warp_pointer(client_x, canvas_height / 2); }

    // What draw_text alone draws of the text at window pixel (x, y).
    static std::vector<unsigned char> expected(const wxString& text, int x, int y) {
        clear_canvas();
        glColor3f(1.0f, 1.0f, 1.0f);
        glWindowPos2i(x, y);
        draw_text(text, 9);
        return read_canvas();
    }

    // Only the hint line of the panel: no analyser controls, no beat, and
    // the tests leave its own area empty.
    void SetUp() override {
        zvt_textgltest::SetUp();
        store->set_int("/generators/", "openaudioanalyzer", 0);
        store->set_int("/generators/", "showtimeloop", 0);
    }

    Singleton<zvt_config>::scoped store;
};

// 50 paints 40 ms apart: 50000 / 1960 = 25.5 frames per second.
TEST_F(zvt_textoverlay_test, TheFrameRateShowsWhileTheMouseIsNearTheLeftEdge) {
    warp_to(10);
    for (int i = 0; i < 50; ++i) {
        frame_time_ms = 40 * i;
        paint();
    }
    const std::vector<unsigned char> drawn = read_canvas();
    EXPECT_EQ(drawn, expected(".zvt  26fps", 3, 3));

    warp_to(60);
    frame_time_ms = 2000;
    paint();
    EXPECT_TRUE(ink_box().empty());
}

TEST_F(zvt_textoverlay_test, TheHintLineShowsForThreeSecondsFadingInTheLast) {
    zvt_linksunten panel;
    register_toplevel(panel);
    panel.set_bbox(0.0f, 0.0f, 0.0f, 0.0f);
    panel.set_hint("[ speed: how fast ]", 1000);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const struct {
        int at_ms;
        int red;
    } cases[] = {{1000, 255}, {3000, 255}, {3500, 128}, {3995, 0}, {4500, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at_ms);
        frame_time_ms = c.at_ms;
        paint();
        const zvt_inkbox lit = ink_box();
        int brightest = 0;
        const std::vector<unsigned char> pixels = read_canvas();
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            brightest = std::max<int>(brightest, pixels[i]);
        EXPECT_NEAR(brightest, c.red, 2);
        if (c.red > 127) {
            EXPECT_NEAR(lit.x1, px(3.0), 2);
            EXPECT_LE(lit.y1, px(0.1) + 4);
        }
    }
}

TEST_F(zvt_textoverlay_test, TheHintLineIsLeftOutWhenShortOrSwitchedOff) {
    zvt_linksunten panel;
    register_toplevel(panel);
    panel.set_bbox(0.0f, 0.0f, 0.0f, 0.0f);
    frame_time_ms = 1000;
    panel.set_hint("[  ]", 1000);
    paint();
    EXPECT_TRUE(ink_box().empty());
    panel.set_hint("[ speed ]", 1000);
    for (int setting : {0, 3, 1}) {
        store->set_int("/windows/misc/", "tooltips", setting);
        paint();
        EXPECT_EQ(ink_box().empty(), setting != 1) << setting;
    }
}

} // namespace
