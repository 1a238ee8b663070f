// The widget value dialog on a real slider, worked through its own controls'
// events.
#include "dialogs/zvt_widgetdialog.h"

#include "widgets/zvt_slider.h"

#include "zvt_registryscope.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <clocale>

namespace {

// A real slider and a dialog without a parent, worked through events sent to the dialog itself.
class widgetdialog_test : public testing::Test {
protected:
    // The slider's range is 10 to 20 before every test, so a stored value of 0.5 shows as 15.
    void SetUp() override { slider.set_range(10, 20); }

    void choose(int id) {
        auto& button = dynamic_cast<wxRadioButton&>(*dialog.FindWindow(id));
        // The button is checked first, as a click would leave it, then the event tells the dialog.
        button.SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        dialog.ProcessWindowEvent(event);
    }
    void type(const wxString& text) {
        // ChangeValue sets the text without an event; the one sent next makes the dialog's handler
        // run exactly once.
        dialog.get_value_field().ChangeValue(text);
        wxCommandEvent event(wxEVT_TEXT, zvt_widgetdialog::id_value);
        dialog.ProcessWindowEvent(event);
    }
    void arrow(bool up) {
        // The dialog refuses the spin event and makes its own step, which the expectation below
        // checks.
        wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, zvt_widgetdialog::id_value);
        dialog.ProcessWindowEvent(event);
        EXPECT_FALSE(event.IsAllowed()) << "the arrows' own step is refused";
    }
    void click_update_while_typing() {
        // The checkbox beside the update button is found by its type and flipped, then told to the
        // dialog.
        for (wxWindow* child : dialog.FindWindow(zvt_widgetdialog::id_update)->GetParent()->GetChildren())
            if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
                box->SetValue(!box->GetValue());
                wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
                dialog.ProcessWindowEvent(event);
            }
    }
    wxString field() const { return dialog.get_value_field().GetValue(); }
    wxString label() const { return dialog.get_value_label().GetLabel(); }

    zvt_tempresources resources{"widgetdialog"};
    zvt_registryscope registry;
    zvt_slider slider;
    zvt_widgetdialog dialog{nullptr, wxID_ANY, ""};
};

} // namespace

TEST_F(widgetdialog_test, ShowsTheValueInEitherRangeAndStepsByAHundredth) {
    EXPECT_EQ(dialog.GetTitle(), "Widget Settings");
    slider.set_value(0.5f);
    dialog.set_widget(zvt_wptr<zvt_widget>(&slider));
    // 0.5 of 10..20 is 15, shown with four decimals.
    EXPECT_EQ(field(), "15.0000");
    EXPECT_EQ(label(), "Enter Value\n10.0000 .. 20.0000");
    // In the 0..1 range the same value shows as 0.5, and the label gives that range.
    choose(zvt_widgetdialog::id_range01);
    EXPECT_EQ(field(), "0.5000");
    EXPECT_EQ(label(), "Enter Value\n0.0000 .. 1.0000");

    type("0.9950");
    // 0.995 plus a hundredth of the range is 1.005, clamped to 1.
    arrow(true);
    EXPECT_EQ(field(), "1.0000") << "clamped to the range";
    EXPECT_FLOAT_EQ(slider.get_value(), 1.0f);
    // 1.5 lies beyond 0..1, so the slider keeps 1.
    type("1.5");
    EXPECT_FLOAT_EQ(slider.get_value(), 1.0f);
    type("0.25");
    type("abc");
    EXPECT_FLOAT_EQ(slider.get_value(), 0.25f) << "no number: the value stays";
    // Neither "nan" nor "1e40" is applied; the last good value, 0.25, stays.
    type("nan");
    type("1e40");
    EXPECT_FLOAT_EQ(slider.get_value(), 0.25f);

    slider.set_range(0, 250);
    choose(zvt_widgetdialog::id_real);
    type("125.0000");
    // A step is a hundredth of the real range: 0..250 gives 2.5, so 125 becomes 127.5, and 127.5 /
    // 250 is 0.51.
    arrow(true);
    EXPECT_EQ(field(), "127.5000");
    EXPECT_NEAR(slider.get_value(), 0.51f, 1e-6);
    arrow(false);
    EXPECT_EQ(field(), "125.0000");
}

TEST_F(widgetdialog_test, WithoutUpdateWhileTypingOnlyUpdateApplies) {
    slider.set_value(0.0f);
    dialog.set_widget(zvt_wptr<zvt_widget>(&slider));
    // The update button is disabled while update while typing is on.
    EXPECT_FALSE(dialog.FindWindow(zvt_widgetdialog::id_update)->IsEnabled());
    click_update_while_typing();
    EXPECT_TRUE(dialog.FindWindow(zvt_widgetdialog::id_update)->IsEnabled());
    // With update while typing off, the typed 15 is not applied until Update.
    type("15");
    EXPECT_FLOAT_EQ(slider.get_value(), 0.0f);
    wxCommandEvent update(wxEVT_BUTTON, zvt_widgetdialog::id_update);
    dialog.ProcessWindowEvent(update);
    // (15 - 10) / 10 gives 0.5 on Update.
    EXPECT_FLOAT_EQ(slider.get_value(), 0.5f);
}

TEST_F(widgetdialog_test, WithoutAWidgetOrWithAnEmptyRangeNothingIsApplied) {
    // With no widget the step works on the range 0..1.
    arrow(true);
    EXPECT_EQ(field(), "0.0100") << "a step within 0..1 from 0";
    {
        zvt_slider short_lived;
        // A range of a single point: the typed 7 changes nothing.
        short_lived.set_range(5, 5);
        short_lived.set_value(0.3f);
        dialog.set_widget(zvt_wptr<zvt_widget>(&short_lived));
        type("7");
        EXPECT_FLOAT_EQ(short_lived.get_value(), 0.3f) << "a range of one point maps nothing";
    }
    // The widget is gone; typing and the arrows still step the field without it.
    type("0.5");
    arrow(true);
    EXPECT_EQ(field(), "0.5100");
}

TEST_F(widgetdialog_test, NumbersAreWrittenAndReadInTheCLocaleUnderAnyLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (zvt_testenv::use_decimal_comma_locale().empty())
        GTEST_SKIP() << "no locale with a decimal comma can be used on this machine";
    slider.set_value(0.5f);
    dialog.set_widget(zvt_wptr<zvt_widget>(&slider));
    EXPECT_EQ(field(), "15.0000");
    // "12.5" is read with a decimal point: (12.5 - 10) / 10 is 0.25.
    type("12.5");
    EXPECT_FLOAT_EQ(slider.get_value(), 0.25f);
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
}
