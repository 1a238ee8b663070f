// The programmable map: its face chooser, visibility and drags.
#include "composition/zvt_programmablemap.h"
#include "control/zvt_programmablemapface.h"
#include "core/zvt_globals.h"

#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>

namespace {

class programmablemap_test : public testing::Test {
protected:
    zvt_tempresources resources{"programmablemap"};
    zvt_registryscope registry;
};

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
    map.handle_event(&press);
    t_mouseevent drag = press;
    drag.kind = zvt_mousekind::drag;
    drag.x = 60;
    drag.extents.x2 = 100;
    map.handle_event(&drag);
    EXPECT_EQ(map.get_offset_x(), 0.0f) << "without the Live Editor page nothing moves";
}

} // namespace
