// The "Grabber" page: its controls, and "Define Fixture " opening the
// fixture dialog for exactly one selected grabber, whose OK alone changes it.
#include "mapping/zvt_keystone2grabbercontrol.h"

#include "mapping/zvt_fixturedialog.h"

#include "zvt_grabbertest.h"

#include <gtest/gtest.h>

namespace {

// Answers as the dialog would: a 2 x 1 layout from channel 30, then OK or
// Cancel.
class zvt_answeringfixturedialog : public zvt_fixturedialog {
public:
    // Counts each showing and writes a 2 x 1 matrix, two sub-fixtures and start 30 into what it is
    // handed, whatever ok says.
    bool define(zvt_dmx_fixture_model& fixture, int& start_channel) override {
        ++shown;
        fixture.matrix_width = 2;
        fixture.matrix_height = 1;
        fixture.subfixtures.resize(2);
        start_channel = 30;
        return ok;
    }
    bool ok = true;
    int shown = 0;

private:
    // Enters this dialog into servers()'s list for as long as the dialog lives.
    zvt_providerlist<zvt_fixturedialog>::t_entry entry{servers(), *this};
};

} // namespace

class keystone2grabbercontrol_test : public zvt_grabbertest {
protected:
    // Sends a command as a mouse release: the control's id first, the mouse kind last.
    void release(int id) { panel.on_command({float(id), 0.0f, 0.0f, float(int(zvt_mousekind::release))}); }

    zvt_keystone2grabbercontrol panel;
    zvt_answeringfixturedialog dialog;
};

TEST_F(keystone2grabbercontrol_test, ItsControlsAndBoxAreThePagesOwn) {
    EXPECT_EQ(panel.get_up_damp().value, 0);
    EXPECT_EQ(panel.get_down_damp().value, 0);
    EXPECT_EQ(panel.get_define_button().get_text(), "Define Fixture ");
    EXPECT_FLOAT_EQ(panel.get_define_button().get_bbox().x2, 8.0f);
    EXPECT_FLOAT_EQ(panel.get_bbox().x2, 17.25f);
    EXPECT_FLOAT_EQ(panel.get_bbox().y2, 7.0f);
    EXPECT_EQ(panel.get_type(), WT_KEYSTONE2CONTROL);
}

TEST_F(keystone2grabbercontrol_test, DefineFixtureOpensTheDialogForExactlyOneGrabberOnRelease) {
    zvt_keystone2grabber& first = add_grabber();
    zvt_keystone2grabber& second = add_grabber();
    panel.set_elements({&first, &second});
    release(zvt_keystone2grabbercontrol::define_command);
    EXPECT_EQ(dialog.shown, 0) << "two selected";
    panel.set_elements({&first});
    // A fourth value of 0 is not a release, so this press opens nothing; nor does releasing a damp
    // control.
    panel.on_command({float(zvt_keystone2grabbercontrol::define_command), 0.0f, 0.0f, 0.0f});
    release(zvt_keystone2grabbercontrol::damp_command);
    EXPECT_EQ(dialog.shown, 0) << "a press, a damp control";
    release(zvt_keystone2grabbercontrol::define_command);
    EXPECT_EQ(dialog.shown, 1);
    // OK writes the dialog's start and fixture into the grabber and rebuilds it: 2 pixels of 3
    // bytes give 6.
    EXPECT_EQ(first.dmx_start, 30);
    EXPECT_EQ(first.get_fixture().subfixtures.size(), 2u);
    EXPECT_EQ(first.get_channel_bytes().size(), 6u) << "rebuilt";
}

TEST_F(keystone2grabbercontrol_test, CancelLeavesFixtureStartAndBuffersAsTheyWere) {
    zvt_keystone2grabber& grabber = add_grabber();
    grabber.dmx_start = 5;
    panel.set_elements({&grabber});
    dialog.ok = false;
    // The dialog still writes 2 x 1 and 30 into what it is handed, yet on Cancel the grabber keeps
    // start 5, width 1, no sub-fixtures and three bytes.
    release(zvt_keystone2grabbercontrol::define_command);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(grabber.dmx_start, 5);
    EXPECT_EQ(grabber.get_fixture().matrix_width, 1);
    EXPECT_TRUE(grabber.get_fixture().subfixtures.empty());
    EXPECT_EQ(grabber.get_channel_bytes().size(), 3u);
}
