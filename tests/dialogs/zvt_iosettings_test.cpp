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
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class iosettings_test : public testing::Test {
protected:
    // Runs before each test. The store handle here lives only for this block. The output-audio
    // flag it sets is the one value the dialog's reads find already stored; every other value they
    // read is absent and gets its default.
    void SetUp() override {
        // An empty store but for what keeps the test quiet.
        Singleton<zvt_config>::scoped store;
        store->set_bool("/audiomanager/out/", "open_audio", false);
    }
    // use_midi_devices points global_iomidi at the fixture's midi member, which is destroyed with
    // the fixture. Clearing the global here keeps it from pointing at a freed object in the next
    // test, and leaves it null for tests that list no MIDI device.
    void TearDown() override { global_iomidi = nullptr; }

    // Opens the settings and works the dialog; the dialog ends with the id.
    int edit(std::function<void(zvt_IOdialog&)> work, int ended) {
        // Queues one dialog answer. It receives the shown dialog and runs work on it as a
        // zvt_IOdialog; the reference dynamic_cast throws std::bad_cast if the dialog is of
        // another type. It then returns ended as the dialog's result. work and ended are captured
        // by value, so the answer stays valid after this call returns.
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<zvt_IOdialog&>(shown));
            return ended;
        });
        // Assigning rather than appending drops any message answers an earlier edit in the same
        // test left unused. Each later question is then answered wxNO.
        answers.message_answers = {wxNO, wxNO};
        // No parent window is passed. The id returned here is the one the queued answer gave,
        // which the Cancel test checks.
        return zvt_iosettings::edit(nullptr);
    }
    // The id must name a combo box in the dialog. A window of another kind makes the reference
    // cast throw.
    static wxComboBox& combo(zvt_IOdialog& dialog, int id) {
        return dynamic_cast<wxComboBox&>(*dialog.FindWindow(id));
    }
    static wxListBox& midi_list(zvt_IOdialog& dialog) {
        return dynamic_cast<wxListBox&>(*dialog.FindWindow(zvt_IOdialog::id_midi_devices));
    }
    // Each read takes its own store handle. The fallback "(missing)" makes an absent option fail a
    // comparison with an expected stored text instead of matching it.
    std::string text(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_string(path, name, "(missing)").ToStdString();
    }
    // -12345 is only a fallback that no expected value in these tests equals. An absent option
    // therefore shows up as a mismatch.
    int number(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_int(path, name, -12345);
    }
    // The mask is written in an inner block so that store handle ends before the MIDI object is
    // built. Each call replaces the previous devices and mask, so loop rounds do not share MIDI
    // state.
    void use_midi_devices(std::vector<zvt_midiports::t_device_info> devices, int mask) {
        {
            Singleton<zvt_config>::scoped store;
            store->set_int("/io/midi/devices/", "activedevicemask", mask);
        }
        // The fake ports are given this shared state. The devices listed in it are the ones the
        // dialog's MIDI list will show.
        auto state = std::make_shared<zvt_fakemidiports::t_state>();
        for (auto& device : devices)
            state->devices.push_back(device);
        // Reassigning midi destroys the zvt_iomidi from an earlier loop round. The next line then
        // points the global at the new one, so the global is never left on the destroyed object
        // past this call.
        midi = std::make_unique<zvt_iomidi>(nullptr, std::make_unique<zvt_fakemidiports>(state));
        global_iomidi = midi.get();
    }
    // Returns the selected item indices as GetSelections reports them, ready to compare with a
    // vector of expected indices.
    static std::vector<int> selected(wxListBox& list) {
        wxArrayInt items;
        list.GetSelections(items);
        return std::vector<int>(items.begin(), items.end());
    }

    zvt_tempresources resources{"iosettings"};
    // A store handle held for the fixture's whole lifetime, alongside the short-lived handles the
    // helpers open.
    Singleton<zvt_config>::scoped held;
    std::unique_ptr<zvt_iomidi> midi;
    // answers must be declared before installed, because installed is built from it. Members are
    // constructed in declaration order and destroyed in reverse, so the answerer is uninstalled
    // before it is destroyed.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

} // namespace

// The opening reads fill the dialog from defaults, for example receive port 7000 and position (10,
// 10). The port and the position are then changed, and Cancel must leave the store as those reads
// wrote it. For example, the port stays 7000 although the spin control showed 7010.
TEST_F(iosettings_test, CancelLeavesTheDefaultsTheReadsWroteAndNothingTheOperatorChanged) {
    const int ended = edit(
        [](zvt_IOdialog& dialog) {
            EXPECT_EQ(dialog.GetPosition(), wxPoint(10, 10));
            EXPECT_EQ(dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_receive_port)).GetValue(),
                      7000);
            EXPECT_EQ(combo(dialog, zvt_IOdialog::id_reply_address).GetValue(), "192.168.1.2");
            // The changes come after the checks, so the checks see the opened state and Cancel is
            // what must discard the changes.
            dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_receive_port)).SetValue(7010);
            dialog.Move(200, 150);
        },
        wxID_CANCEL);
    EXPECT_EQ(ended, wxID_CANCEL);
    // Each value read back is one the dialog's opening wrote into the nearly empty store. The
    // store held only the audio flag before the dialog opened.
    EXPECT_EQ(number("/osc/receiving/", "port"), 7000);
    EXPECT_EQ(number("/osc/sendingreply/", "port"), 7003);
    EXPECT_EQ(text("/io/dmx/artnet/", "shortname"), "Zentravis1");
    EXPECT_EQ(text("/osc/broadcast/", "address"), "192.168.1.255");
    EXPECT_EQ(number("/generators/", "audiocontrols"), 16);
    EXPECT_EQ(number("/io/dmx/", "comport"), 12);
    EXPECT_EQ(number("/dialogIO/", "posx"), 10);
    EXPECT_EQ(number("/dialogIO/", "posy"), 10);
    // No MIDI device is listed in this test (global_iomidi is null), yet the mask still reads -1
    // after Cancel.
    EXPECT_EQ(number("/io/midi/devices/", "activedevicemask"), -1);
}

TEST_F(iosettings_test, OkStoresThePlaceAndTheChangedPort) {
    edit(
        [](zvt_IOdialog& dialog) {
            dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_receive_port)).SetValue(7010);
            dialog.Move(200, 150);
        },
        wxID_OK);
    // OK stores the changed port and the moved position. Options left alone keep the values the
    // opening wrote.
    EXPECT_EQ(number("/osc/receiving/", "port"), 7010);
    EXPECT_EQ(number("/dialogIO/", "posx"), 200);
    EXPECT_EQ(number("/dialogIO/", "posy"), 150);
    EXPECT_EQ(number("/io/midi/devices/", "activedevicemask"), -1)
        << "no MIDI device is listed: the read wrote the default, which OK keeps";
    // The second edit reopens the dialog and checks it appears where OK stored it, so the stored
    // place is also read back on opening.
    edit([](zvt_IOdialog& dialog) { EXPECT_EQ(dialog.GetPosition(), wxPoint(200, 150)); }, wxID_CANCEL);
}

// One option at a time: its control is set to a value other than the one the
// dialog opened with, and OK stores it under the option's own name (two
// options stored from each other's controls would each stay as they were).
// The label is the check box's, or the radio item's chosen, so each row's
// control is the one its option names.
TEST_F(iosettings_test, OkStoresEveryOptionFromItsControl) {
    // Each row gives the option's path and name, the control id, and the text expected as the
    // control's label. The label is null for spin, text and combo controls, and for the audio
    // check box. It also gives the value to set, as text, and the text expected in the store after
    // OK. Address rows set a value with a suffix such as "/8" and expect it stored without it.
    const struct {
        const char* path;
        const char* name;
        int control;
        const char* label;
        const char* set;
        const char* stored;
    } options[] = {
        {"/osc/broadcast/", "timesync", zvt_IOdialog::id_timesync,
         "Broadcast And Receive Time Over OSC(r)(s)", "1", "1"},
        {"/osc/broadcast/", "address", zvt_IOdialog::id_broadcast_address, nullptr, "10.1.2.255/8",
         "10.1.2.255"},
        {"/osc/", "receive", zvt_IOdialog::id_receive, "Receive OSC(r)(s)(p)", "1", "1"},
        {"/osc/", "dump_received", zvt_IOdialog::id_dump_received, "Log received data", "1", "1"},
        {"/osc/receiving/", "port", zvt_IOdialog::id_receive_port, nullptr, "7010", "7010"},
        {"/osc/", "send", zvt_IOdialog::id_send, "Send OSC(s)(p)", "1", "1"},
        {"/osc/sending/", "address", zvt_IOdialog::id_sending_address, nullptr, "10.1.2.3/32", "10.1.2.3"},
        {"/osc/sending/", "port", zvt_IOdialog::id_sending_port, nullptr, "7011", "7011"},
        {"/osc/", "sendingreply", zvt_IOdialog::id_sendingreply, "Send OSC command replies", "1", "1"},
        {"/osc/sendingreply/", "address", zvt_IOdialog::id_reply_address, nullptr, "10.1.2.4/32", "10.1.2.4"},
        {"/osc/sendingreply/", "port", zvt_IOdialog::id_reply_port, nullptr, "7012", "7012"},
        {"/io/dmx/", "comport", zvt_IOdialog::id_comport, nullptr, "5", "5"},
        {"/io/dmx/", "connectonstart", zvt_IOdialog::id_connectonstart, "Connect on Application Start", "1",
         "1"},
        {"/io/dmx/", "enttecreceiveorsend", zvt_IOdialog::id_enttecreceiveorsend, "Send Only", "1", "1"},
        {"/io/dmx/", "preferDEDMX", zvt_IOdialog::id_preferDEDMX,
         "Prefer Digital Enlightenment equipment if available(r)", "1", "1"},
        {"/io/dmx/", "preferSOUNDLIGHT", zvt_IOdialog::id_preferSOUNDLIGHT,
         "Prefer SoundLight Equipment if available (r)", "1", "1"},
        {"/io/dmx/ecue/", "startRENDER2BUTLER", zvt_IOdialog::id_startRENDER2BUTLER,
         "Start e:cue DMX to Butler Output", "1", "1"},
        {"/io/dmx/", "dmx_merge_mode", zvt_IOdialog::id_dmx_merge_mode,
         "Merge ( use incoming if incoming is mayor )", "4", "4"},
        {"/io/dmx/", "interpret_dmx_as_percent", zvt_IOdialog::id_interpret_dmx_as_percent,
         "Treat DMX Value as percent value ( checked: 0 .. 100% range, unchecked: 0 .. 255 range )", "1",
         "1"},
        {"/io/dmx/ecue/", "patchelorfile", zvt_IOdialog::id_patchelorfile, nullptr, "/shows/patch.txt",
         "/shows/patch.txt"},
        {"/io/dmx/artnet/", "networkinterface", zvt_IOdialog::id_networkinterface, nullptr, "2.0.0.9",
         "2.0.0.9"},
        {"/io/dmx/artnet/", "shortname", zvt_IOdialog::id_shortname, nullptr, "Stage Left", "Stage Left"},
        {"/io/dmx/artnet/", "longname", zvt_IOdialog::id_longname, nullptr, "The one beside the stage",
         "The one beside the stage"},
        {"/io/dmx/artnet/", "port", zvt_IOdialog::id_artnet_port, nullptr, "3", "3"},
        {"/io/dmx/artnet/", "subnet", zvt_IOdialog::id_artnet_subnet, nullptr, "7", "7"},
        {"/io/dmx/artnet/", "open_artnet", zvt_IOdialog::id_open_artnet, "Open Artnet", "1", "1"},
        {"/generators/", "openaudioanalyzer", zvt_IOdialog::id_openaudioanalyzer, "Open Audio Analyzer(r)(p)",
         "0", "0"},
        {"/generators/", "audiocontrols", zvt_IOdialog::id_audiocontrols, nullptr, "32", "32"},
        {"/generators/", "showtimeloop", zvt_IOdialog::id_showtimeloop, "Show beat loop(r)", "0", "0"},
        {"/generators/", "beatdetectiontype", zvt_IOdialog::id_beatdetectiontype, "midi sync", "2", "2"},
        // Its label stands beside it.
        {"/audiomanager/out/", "open_audio", zvt_IOdialog::id_open_audio, nullptr, "1", "1"},
        {"/audiomanager/clips/", "silent_if_no_layer", zvt_IOdialog::id_silent_if_no_layer,
         "Clips without Layers are silent", "0", "0"},
        {"/audiomanager/clips/", "use_cascading_fade", zvt_IOdialog::id_use_cascading_fade,
         "Use Cascading Fade", "0", "0"},
    };
    for (const auto& each : options) {
        SCOPED_TRACE(std::string(each.path) + each.name);
        edit(
            [&](zvt_IOdialog& dialog) {
                // The option must differ from its expected value before OK. Otherwise a control
                // that stored nothing would still pass.
                EXPECT_NE(text(each.path, each.name), each.stored) << "stored before";
                wxWindow* control = dialog.FindWindow(each.control);
                ASSERT_NE(control, nullptr);
                const wxString value = wxString::FromUTF8(each.set);
                // The control's kind decides how the text value is applied. wxTextEntry covers
                // both text controls and combo boxes such as the address fields, so it is tried
                // last.
                if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
                    EXPECT_EQ(box->GetLabel(), each.label);
                    box->SetValue(value == "1");
                } else if (auto* radio = dynamic_cast<wxRadioBox*>(control)) {
                    // The label is checked after the selection, because the expected label is the
                    // text of the item chosen. For example, merge mode set to 4 must show the
                    // merge item's text.
                    radio->SetSelection(wxAtoi(value));
                    EXPECT_EQ(radio->GetStringSelection(), each.label);
                } else if (auto* number = dynamic_cast<wxSpinCtrl*>(control)) {
                    number->SetValue(wxAtoi(value));
                } else if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
                    entry->SetValue(value);
                } else {
                    ADD_FAILURE() << "no control of a known kind";
                }
            },
            wxID_OK);
        // Every option is read back as text, so an integer option compares as its digits, for
        // example "32" for the audio controls.
        EXPECT_EQ(text(each.path, each.name), each.stored);
    }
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
                // Each field must be enabled when the dialog opens, before it is picked from or
                // typed into.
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

TEST_F(iosettings_test, TheMidiListShowsTheMasksInputsAndOkStoresAChangedSelection) {
    using info = zvt_midiports::t_device_info;
    // Each row gives the listed devices, the stored mask, the items expected selected when the
    // dialog opens, the items the test adds to the selection, and the mask expected after OK.
    const struct {
        std::vector<info> devices;
        int mask;
        std::vector<int> shown;
        std::vector<int> choose;
        int stored;
    } cases[] = {
        {{{"a", true, false}, {"b", true, false}, {"c", true, false}}, 0, {}, {0, 2}, 5},
        // The output device's bit is set, but it is not shown chosen; the
        // mask stays as it is until the operator changes the choice.
        {{{"in", true, false}, {"out", false, true}}, 3, {0}, {}, 3},
        {{{"in", true, false}, {"out", false, true}}, 1, {0}, {1}, 3},
        // Item 32 answers to bit 0.
        {std::vector<info>(33, info{"pad", true, false}), 1, {0, 32}, {}, 1},
        {std::vector<info>(2, info{"pad", true, false}), -1, {0, 1}, {}, -1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored);
        // The mask and devices are set before the dialog opens, since the list's contents and
        // selection are checked at opening.
        use_midi_devices(each.devices, each.mask);
        edit(
            [&](zvt_IOdialog& dialog) {
                wxListBox& list = midi_list(dialog);
                // The list shows one item per device, inputs and outputs alike, though only inputs
                // are shown selected.
                EXPECT_EQ(list.GetCount(), each.devices.size());
                EXPECT_EQ(selected(list), each.shown);
                // On a multiple-selection list, SetSelection adds the item without clearing
                // earlier selections. The chosen items therefore join the ones shown at opening.
                for (int item : each.choose)
                    list.SetSelection(item);
            },
            wxID_OK);
        EXPECT_EQ(number("/io/midi/devices/", "activedevicemask"), each.stored);
    }
}

// The stored position lies off every display. The dialog must still open on one, and Cancel must
// leave the stored -5000 untouched.
TEST_F(iosettings_test, APlaceOnNoDisplayOpensTheDialogOnScreenAndKeepsWhatWasStored) {
    {
        Singleton<zvt_config>::scoped store;
        store->set_int("/dialogIO/", "posx", -5000);
        store->set_int("/dialogIO/", "posy", -5000);
    }
    edit(
        [](zvt_IOdialog& dialog) {
            // The dialog's centre, its top-left corner plus half its size, must fall on some
            // display. A position on no display gives wxNOT_FOUND.
            EXPECT_NE(wxDisplay::GetFromPoint(dialog.GetRect().GetPosition() + dialog.GetSize() / 2),
                      wxNOT_FOUND);
        },
        wxID_CANCEL);
    EXPECT_EQ(number("/dialogIO/", "posx"), -5000);
    EXPECT_EQ(number("/dialogIO/", "posy"), -5000);
}
