// The input and output settings command: what it fills the dialog with, what
// OK stores and what Cancel leaves, worked through the dialog's own controls.
#include "dialogs/zvt_iosettings.h"

#include "control/zvt_IOdialog.h"
#include "control/zvt_iomidi.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

#include "../control/zvt_fakemidiports.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class iosettings_test : public testing::Test {
protected:
    void SetUp() override {
        // An empty store but for what keeps the test quiet.
        Singleton<zvt_config>::scoped store;
        store->set_bool("/audiomanager/out/", "open_audio", false);
    }
    void TearDown() override { global_iomidi = nullptr; }

    // Opens the settings and works the dialog; the dialog ends with the id.
    int edit(std::function<void(zvt_IOdialog&)> work, int ended) {
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<zvt_IOdialog&>(shown));
            return ended;
        });
        answers.message_answers = {wxNO, wxNO};
        return zvt_iosettings::edit(nullptr);
    }
    static wxComboBox& combo(zvt_IOdialog& dialog, int id) {
        return dynamic_cast<wxComboBox&>(*dialog.FindWindow(id));
    }
    static wxListBox& midi_list(zvt_IOdialog& dialog) {
        return dynamic_cast<wxListBox&>(*dialog.FindWindow(zvt_IOdialog::id_midi_devices));
    }
    std::string text(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_string(path, name, "(missing)").ToStdString();
    }
    int number(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_int(path, name, -12345);
    }
    void use_midi_devices(std::vector<zvt_midiports::t_device_info> devices, int mask) {
        {
            Singleton<zvt_config>::scoped store;
            store->set_int("/io/midi/devices/", "activedevicemask", mask);
        }
        auto state = std::make_shared<zvt_fakemidiports::t_state>();
        for (auto& device : devices)
            state->devices.push_back(device);
        midi = std::make_unique<zvt_iomidi>(nullptr, std::make_unique<zvt_fakemidiports>(state));
        global_iomidi = midi.get();
    }
    static std::vector<int> selected(wxListBox& list) {
        wxArrayInt items;
        list.GetSelections(items);
        return std::vector<int>(items.begin(), items.end());
    }

    zvt_tempresources resources{"iosettings"};
    Singleton<zvt_config>::scoped held;
    std::unique_ptr<zvt_iomidi> midi;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

} // namespace

TEST_F(iosettings_test, CancelLeavesTheDefaultsTheReadsWroteAndNothingTheOperatorChanged) {
    const int ended = edit(
        [](zvt_IOdialog& dialog) {
            EXPECT_EQ(dialog.GetPosition(), wxPoint(10, 10));
            EXPECT_EQ(dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_receive_port)).GetValue(),
                      7000);
            EXPECT_EQ(combo(dialog, zvt_IOdialog::id_reply_address).GetValue(), "192.168.1.2");
            dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_receive_port)).SetValue(7010);
            dialog.Move(200, 150);
        },
        wxID_CANCEL);
    EXPECT_EQ(ended, wxID_CANCEL);
    EXPECT_EQ(number("/osc/receiving/", "port"), 7000);
    EXPECT_EQ(number("/osc/sendingreply/", "port"), 7003);
    EXPECT_EQ(text("/io/dmx/artnet/", "shortname"), "Zentravis1");
    EXPECT_EQ(text("/osc/broadcast/", "address"), "192.168.1.255");
    EXPECT_EQ(number("/generators/", "audiocontrols"), 16);
    EXPECT_EQ(number("/io/dmx/", "comport"), 12);
    EXPECT_EQ(number("/dialogIO/", "posx"), 10);
    EXPECT_EQ(number("/dialogIO/", "posy"), 10);
    EXPECT_EQ(number("/io/midi/devices/", "activedevicemask"), -1);
}

TEST_F(iosettings_test, OkStoresThePlaceAndEveryOption) {
    edit(
        [](zvt_IOdialog& dialog) {
            dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_receive_port)).SetValue(7010);
            dialog.Move(200, 150);
        },
        wxID_OK);
    EXPECT_EQ(number("/osc/receiving/", "port"), 7010);
    EXPECT_EQ(number("/dialogIO/", "posx"), 200);
    EXPECT_EQ(number("/dialogIO/", "posy"), 150);
    EXPECT_EQ(number("/io/midi/devices/", "activedevicemask"), 0) << "no MIDI device is listed";
    edit([](zvt_IOdialog& dialog) { EXPECT_EQ(dialog.GetPosition(), wxPoint(200, 150)); }, wxID_CANCEL);
}

TEST_F(iosettings_test, HostFieldsStoreTheAddressAloneAndTheAllowListKeepsItsPrefixes) {
    const struct {
        int field;
        bool pick;
        const char* typed;
        int preset;
        const char* path;
        const char* name;
        const char* stored;
    } cases[] = {
        {zvt_IOdialog::id_broadcast_address, true, "", 0, "/osc/broadcast/", "address", "192.168.1.255"},
        {zvt_IOdialog::id_sending_address, false, "10.0.0.0/8", 0, "/osc/sending/", "address", "10.0.0.0"},
        {zvt_IOdialog::id_reply_address, false, "10.0.0.5 (localhost)", 0, "/osc/sendingreply/", "address",
         "10.0.0.5"},
        {zvt_IOdialog::id_reply_address, true, "", 3, "/osc/sendingreply/", "address", "192.168.255.255"},
        {zvt_IOdialog::id_allow_hosts, true, "", 1, "/osc/receiving/", "allowhosts", "192.168.1.0/24"},
        {zvt_IOdialog::id_allow_hosts, false, "127.0.0.2, 127.0.1.0/24", 0, "/osc/receiving/", "allowhosts",
         "127.0.0.2, 127.0.1.0/24"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored);
        edit(
            [&](zvt_IOdialog& dialog) {
                wxComboBox& field = combo(dialog, each.field);
                EXPECT_TRUE(field.IsEnabled());
                if (each.pick)
                    field.SetSelection(each.preset);
                else
                    field.SetValue(each.typed);
            },
            wxID_OK);
        EXPECT_EQ(text(each.path, each.name), each.stored);
    }
}

TEST_F(iosettings_test, TheMidiListShowsTheMasksInputsAndOkStoresTheSelection) {
    using info = zvt_midiports::t_device_info;
    const struct {
        std::vector<info> devices;
        int mask;
        std::vector<int> shown;
        std::vector<int> choose;
        int stored;
    } cases[] = {
        {{{"a", true, false}, {"b", true, false}, {"c", true, false}}, 0, {}, {0, 2}, 5},
        // The output device's bit is set, but it is not shown chosen.
        {{{"in", true, false}, {"out", false, true}}, 3, {0}, {}, 1},
        // Item 32 answers to bit 0.
        {std::vector<info>(33, info{"pad", true, false}), 1, {0, 32}, {}, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored);
        use_midi_devices(each.devices, each.mask);
        edit(
            [&](zvt_IOdialog& dialog) {
                wxListBox& list = midi_list(dialog);
                EXPECT_EQ(list.GetCount(), each.devices.size());
                EXPECT_EQ(selected(list), each.shown);
                for (int item : each.choose)
                    list.SetSelection(item);
            },
            wxID_OK);
        EXPECT_EQ(number("/io/midi/devices/", "activedevicemask"), each.stored);
    }
}

TEST_F(iosettings_test, APlaceOnNoDisplayOpensTheDialogOnScreenAndKeepsWhatWasStored) {
    {
        Singleton<zvt_config>::scoped store;
        store->set_int("/dialogIO/", "posx", -5000);
        store->set_int("/dialogIO/", "posy", -5000);
    }
    edit(
        [](zvt_IOdialog& dialog) {
            EXPECT_NE(wxDisplay::GetFromPoint(dialog.GetRect().GetPosition() + dialog.GetSize() / 2),
                      wxNOT_FOUND);
        },
        wxID_CANCEL);
    EXPECT_EQ(number("/dialogIO/", "posx"), -5000);
    EXPECT_EQ(number("/dialogIO/", "posy"), -5000);
}
