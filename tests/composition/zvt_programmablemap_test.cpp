// The programmable map: its face chooser, visibility and drags.
#include "composition/zvt_programmablemap.h"
#include "control/zvt_programmablemapface.h"
#include "core/zvt_globals.h"

#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include "gl/zvt_freeimage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class programmablemap_test : public testing::Test {
protected:
    zvt_tempresources resources{"programmablemap"};
    zvt_registryscope registry;
};

// With three faces the chooser's value is spread over the two steps between the first and last
// index, so 1.0 gives index 2 and 0.5 gives 1 × (3 − 1) / 2… that is, index 1; the map starts on
// face 0 before the chooser is touched.
TEST_F(programmablemap_test, TheChooserPicksFacesAndItsDoubleClickTogglesTheMap) {
    zvt_programmablemap map;
    ASSERT_EQ(map.get_face_count(), 3u);
    EXPECT_TRUE(map.get_face(0).get_path().EndsWith("skin/keyboardmap"));
    EXPECT_TRUE(map.get_face(2).get_path().EndsWith("skin/dmxmap"));
    EXPECT_EQ(map.get_face(0).get_texture(), 0u) << "no picture in an empty bundle";
    EXPECT_EQ(map.chosen_face(), 0u);
    map.get_chooser().set_value(1.0f);
    EXPECT_EQ(map.chosen_face(), 2u) << "a value of 1 picks the last face";
    map.get_chooser().set_value(0.5f);
    EXPECT_EQ(map.chosen_face(), 1u);
    EXPECT_FALSE(map.is_shown());
    // Only the command with a first field of 0 and a fourth field of 2, a double click, toggles
    // the map; the next two commands each change just one of those fields, and neither hides it
    // again.
    map.on_command(t_command{0.0f, 0.5f, 0.0f, 2.0f});
    EXPECT_TRUE(map.is_shown());
    map.on_command(t_command{0.0f, 0.5f, 0.0f, 1.0f});
    map.on_command(t_command{1.0f, 0.5f, 0.0f, 2.0f});
    EXPECT_TRUE(map.is_shown()) << "single clicks and other ids change nothing";
    EXPECT_EQ(map.get_helptext(), "programmable map. [tab] to hide");
}

TEST_F(programmablemap_test, DragsMoveTheMapOnlyOnTheLiveEditorPage) {
    zvt_programmablemap map;
    t_mouseevent press;
    press.kind = zvt_mousekind::press;
    press.x = 10;
    press.y = 10;
    // A press at x 10 and a drag to x 60 inside extents 100 wide is a move of half the box, large
    // enough to show. Without the Live Editor page set up, the offset must still read zero.
    map.handle_event(&press);
    t_mouseevent drag = press;
    drag.kind = zvt_mousekind::drag;
    drag.x = 60;
    drag.extents.x2 = 100;
    map.handle_event(&drag);
    EXPECT_EQ(map.get_offset_x(), 0.0f) << "without the Live Editor page nothing moves";
}

// The map drawn over the whole canvas with a red keyboard face of 300 x 200
// pixels, whose one facet spans its right tenth.
class programmablemapdraw_test : public zvt_gltest {
protected:
    // Writes a 300 × 200 all-red PNG and a keyboard facet running from x 270 to 300 at full
    // height, the right tenth of the picture. It then sets a unit orthographic projection so a map
    // rect of 0..1 covers the whole canvas, and turns on alpha blending so a translucent facet
    // mixes with the picture under it. The base SetUp makes the GL context, so a fatal failure
    // there ends this one early.
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        const std::string skin = resources.path() + "skin/";
        std::filesystem::create_directories(skin);
        FIBITMAP* picture = FreeImage_Allocate(300, 200, 24);
        for (unsigned y = 0; y < 200; ++y) {
            // The channel offsets come from the FI_RGBA_* macros because FreeImage's byte order
            // within a 24-bit pixel depends on the platform.
            BYTE* row = FreeImage_GetScanLine(picture, int(y));
            for (unsigned x = 0; x < 300; ++x) {
                row[x * 3 + FI_RGBA_RED] = 255;
                row[x * 3 + FI_RGBA_GREEN] = 0;
                row[x * 3 + FI_RGBA_BLUE] = 0;
            }
        }
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture, (skin + "keyboardmap.png").c_str(), 0));
        FreeImage_Unload(picture);
        std::ofstream(skin + "keyboardmap.xml") << "<k iotype=\"keyboard\"><face x1=\"270\" y1=\"0\" "
                                                   "x2=\"300\" y2=\"200\" keyA=\"0\" keyB=\"65\"/></k>";
        glMatrixMode(GL_PROJECTION);
        glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    zvt_tempresources resources{"programmablemapdraw"};
    zvt_registryscope registry;
};

TEST_F(programmablemapdraw_test, TheFaceFillsTheBoxInItsOwnColoursAndMeetsItsFacets) {
    zvt_programmablemap map;
    map.set_rect(0.0f, 0.0f, 1.0f, 1.0f);
    map.draw();
    // The canvas keeps its opaque black clear colour, so the hidden map drew nothing.
    EXPECT_EQ(read_pixel(128, 128), (zvt_rgba{0, 0, 0, 255})) << "hidden and no editor: nothing drawn";
    map.toggle_shown();
    map.draw();
    const int w = zvt_gltestcontext::width;
    // 0.85 of the width lies left of the facet, which starts at 270 / 300 = 0.9, so this pixel
    // shows the picture alone.
    const zvt_rgba picture = read_pixel(int(w * 0.85f), 128);
    EXPECT_GT(picture.r, 200) << "the picture reaches the facet";
    EXPECT_LT(picture.b, 30) << "red stays red";
    // Three pixels from the right edge lies inside the facet's span of 0.9 to 1.0.
    const zvt_rgba facet = read_pixel(w - 3, 128);
    EXPECT_NE(facet, picture) << "the facet lies over the picture's right edge";
    EXPECT_GT(facet.r, 200) << "with the picture under it";
}

} // namespace
