// The media settings as the main frame's menu opens them: what the dialog
// shows, what its controls store at once and what only OK stores, the
// capture devices' list and their test-open, all worked through the
// dialog's controls with the toolkit's events and read back from config.xml.
#include "dialogs/zvt_mediasettings.h"

#include "app/zvt_frame.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogmedia.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_livecapture.h"

#include "zvt_fakecameras.h"
#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using media_dialog = zvt_dialogmedia;

class mediasettings_test : public zvt_gltest {
protected:
    // The base fixture's SetUp runs first. On a fatal failure there, the services, frame and menus
    // are not built. frame then stays null, so TearDown skips destroying it.
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // The services are started before the frame is built. The menus are created so the media
        // settings item exists for open_settings to choose.
        services.start();
        frame = new zvtFrame(nullptr, "media settings test", wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
    }
    // The frame goes first, then the cache, then the services. end_cache clears the global before
    // freeing the cache.
    void TearDown() override {
        if (frame)
            frame->Destroy();
        end_cache();
        services.stop();
    }

    // The media cache as the program makes it, on the test's cameras.
    void start_cache(std::vector<wxString> names, std::set<wxString> failing = {}) {
        for (const wxString& name : names)
            cameras->names.Add(name);
        cameras->failing = std::move(failing);
        cache = std::make_unique<zvt_globalmediacache>(std::make_unique<zvt_fakecameras>(cameras));
        global_mediacache = cache.get();
    }
    void end_cache() {
        // The global is cleared before the cache is freed, so it never points at a destroyed
        // cache. Calling this again with no cache only resets an empty pointer.
        global_mediacache = nullptr;
        cache.reset();
    }

    // Chooses the menu item; the dialog is worked and ends with the id.
    void open_settings(std::function<void(media_dialog&)> work, int ended) {
        // Queues the answer the shown dialog receives. The dialog is cast to media_dialog, and the
        // reference cast throws on any other type.
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<media_dialog&>(shown));
            return ended;
        });
        // Sends the menu command to the frame as choosing the menu item would.
        wxCommandEvent chosen(wxEVT_MENU, zvtFrame::id_media_settings);
        frame->ProcessWindowEvent(chosen);
        // The queued answer is used up only when a dialog is shown. One left in the queue means
        // the menu item opened nothing.
        EXPECT_TRUE(answers.dialog_answers.empty()) << "the menu item showed no dialog";
    }

    // Sets the control as the operator does and sends the toolkit's event
    // to it, which goes up to the dialog as the operator's change would.
    static void operate(media_dialog& dialog, int id, int value) {
        // A failing ASSERT here returns from operate only. The calling test goes on, with the
        // failure recorded.
        wxWindow* control = dialog.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        // Setting a value in code sends no event, so each branch sets the value and then sends the
        // event the toolkit would send, carrying the same value. Only controls whose handlers
        // react to that event change the store at once.
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            box->SetValue(value != 0);
            wxCommandEvent clicked(wxEVT_CHECKBOX, id);
            clicked.SetInt(value);
            send(*box, clicked);
        } else if (auto* radio = dynamic_cast<wxRadioBox*>(control)) {
            radio->SetSelection(value);
            wxCommandEvent picked(wxEVT_RADIOBOX, id);
            picked.SetInt(value);
            send(*radio, picked);
        } else if (auto* field = dynamic_cast<wxSpinCtrl*>(control)) {
            field->SetValue(value);
            wxSpinEvent updated(wxEVT_SPINCTRL, id);
            updated.SetPosition(value);
            send(*field, updated);
        } else if (auto* slider = dynamic_cast<wxSlider*>(control)) {
            slider->SetValue(value);
            wxCommandEvent moved(wxEVT_SLIDER, id);
            moved.SetInt(value);
            send(*slider, moved);
        } else {
            ADD_FAILURE() << "no control to operate: " << id;
        }
    }
    // The control is set as the event's object. Processing the event runs the control's own
    // handlers first, and a command event then goes up to its parents, the dialog among them.
    static void send(wxWindow& control, wxEvent& event) {
        event.SetEventObject(&control);
        control.ProcessWindowEvent(event);
    }
    // What a control shows as a number: ticked 1, the chosen item, the value.
    static int shown(media_dialog& dialog, int id) {
        wxWindow* control = dialog.FindWindow(id);
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            return box->GetValue() ? 1 : 0;
        if (auto* radio = dynamic_cast<wxRadioBox*>(control))
            return radio->GetSelection();
        if (auto* field = dynamic_cast<wxSpinCtrl*>(control))
            return field->GetValue();
        if (auto* slider = dynamic_cast<wxSlider*>(control))
            return slider->GetValue();
        ADD_FAILURE() << "no control: " << id;
        return -1;
    }
    // The id must name an existing window in the dialog.
    static bool enabled(media_dialog& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }
    static wxListCtrl& devices(media_dialog& dialog) {
        return dynamic_cast<wxListCtrl&>(*dialog.FindWindow(media_dialog::id_live_devices));
    }
    // Reads every column of one row as text, in column order, for comparing a whole row at once.
    static std::vector<std::string> row(media_dialog& dialog, long index) {
        std::vector<std::string> cells;
        for (int column = 0; column < devices(dialog).GetColumnCount(); ++column)
            cells.push_back(devices(dialog).GetItemText(index, column).ToStdString());
        return cells;
    }
    // The text mask is set so that GetColumn fills in the heading's text.
    static std::vector<std::string> headings(media_dialog& dialog) {
        std::vector<std::string> texts;
        for (int column = 0; column < devices(dialog).GetColumnCount(); ++column) {
            wxListItem heading;
            heading.SetMask(wxLIST_MASK_TEXT);
            devices(dialog).GetColumn(column, heading);
            texts.push_back(heading.GetText().ToStdString());
        }
        return texts;
    }
    // Sends the activation event that double-clicking or pressing Enter on a row would send. It
    // goes up from the list to the dialog.
    static void activate(media_dialog& dialog, long index) {
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, media_dialog::id_live_devices);
        activated.SetIndex(index);
        send(devices(dialog), activated);
    }

    // The store as it is now.
    int number(const char* path, const char* name) { return services.store->get_int(path, name, -12345); }
    // The attribute in config.xml as a store loaded from the file reads it;
    // nothing when it is not there.
    std::optional<std::string> on_disk(const wxString& path, const char* name) {
        // Saves the shared store first, so a fresh zvt_config loaded afterwards sees every change
        // so far. A failed save is recorded, but the read still goes ahead. Returning an optional
        // tells an absent attribute apart from any value, an empty one included.
        EXPECT_TRUE(services.store->save());
        zvt_config from_disk;
        const TiXmlElement element = from_disk.get_element(path);
        const char* value = element.Attribute(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    zvt_testservices services{"mediasettings", 0};
    // The state is shared with the fake cameras each start_cache builds, so names, failures and
    // opened devices stay visible to the test.
    std::shared_ptr<zvt_fakecameras::t_state> cameras = std::make_shared<zvt_fakecameras::t_state>();
    std::unique_ptr<zvt_globalmediacache> cache;
    // answers must be declared before installed, which is built from it. installed is therefore
    // destroyed first and uninstalls the answerer before it goes.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

// One expected attribute on disk: the element path, the attribute name and its text.
struct mediasettings_value {
    const char* path;
    const char* name;
    const char* value;
};

} // namespace

// The cache lists no device, and the store starts empty. The dialog must open with its defaults,
// and Cancel must leave exactly the values the opening reads wrote.
TEST_F(mediasettings_test, CancelFromAnEmptyStoreLeavesTheDefaultsTheReadsWrote) {
    start_cache({});
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(zvtFrame::id_media_settings));
    open_settings(
        [](media_dialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Media Settings");
            EXPECT_EQ(dialog.GetPosition(), wxPoint(10, 10));
            EXPECT_EQ(dialog.GetSize(), wxSize(800, 450));
            auto& notebook = dynamic_cast<wxNotebook&>(*dialog.FindWindow(media_dialog::id_notebook));
            std::vector<std::string> tabs;
            for (std::size_t page = 0; page < notebook.GetPageCount(); ++page)
                tabs.push_back(notebook.GetPageText(page).ToStdString());
            EXPECT_EQ(tabs, (std::vector<std::string>{"Avi Clips", "Qt Clips", "Flash Movies",
                                                      "Imagesequence", "Pictures", "Live Devices",
                                                      "Virtual Camera", "FFMpeg Info"}));
            // The control's value on opening comes from the value read, not from the state the
            // control was built with.
            EXPECT_EQ(shown(dialog, media_dialog::id_quicktime_open), 1)
                << "the stored default, not the built state";
            EXPECT_EQ(shown(dialog, media_dialog::id_images_glcompress), 0)
                << "the stored default, not the built state";
            EXPECT_EQ(shown(dialog, media_dialog::id_jitter_bridges), 0)
                << "the hidden page's field is filled";
            EXPECT_EQ(
                dynamic_cast<wxTextCtrl&>(*dialog.FindWindow(media_dialog::id_ffmpeg_formats)).GetValue(),
                "not implemented");
            EXPECT_EQ(shown(dialog, media_dialog::id_virtual_pure_internal), 1);
            // In an empty store, these controls open disabled, while those in the next loop open
            // enabled.
            for (int id :
                 {media_dialog::id_virtual_pure_internal, media_dialog::id_imagesequences_shrink,
                  media_dialog::id_imagesequences_maxedge, media_dialog::id_imagesequences_maxedge_label,
                  media_dialog::id_swf_handler, media_dialog::id_images_maxedge})
                EXPECT_FALSE(enabled(dialog, id)) << id;
            for (int id : {media_dialog::id_images_shrink, media_dialog::id_images_maxedge_label,
                           media_dialog::id_virtual_width, media_dialog::id_virtual_height})
                EXPECT_TRUE(enabled(dialog, id)) << id;
            EXPECT_EQ(headings(dialog),
                      (std::vector<std::string>{"Device name ", "State ", "Use OCR", "Deinterlace"}));
            EXPECT_EQ(devices(dialog).GetItemCount(), 0);
            dialog.Move(200, 150);
        },
        wxID_CANCEL);

    // Each default the reads wrote is saved to disk even though the dialog was cancelled.
    const mediasettings_value left[] = {
        {"/media/avi/", "open", "1"},
        {"/media/avi/", "loadbehaviour", "2"},
        {"/media/avi/", "prefer_external", "1"},
        {"/media/quicktime/", "open", "1"},
        {"/media/quicktime/", "prefer_external", "1"},
        {"/media/swf/", "open", "1"},
        {"/media/swf/", "handler", "0"},
        {"/media/swf/", "ASlimit", "10"},
        {"/media/imagesequences/", "open", "1"},
        {"/media/imagesequences/", "shrink", "0"},
        {"/media/imagesequences/", "maxedge", "1024"},
        {"/media/images/", "open", "1"},
        {"/media/images/", "shrink", "0"},
        {"/media/images/", "maxedge", "1024"},
        {"/media/images/", "glcompress", "0"},
        {"/dialogMedia/", "posx", "10"},
        {"/dialogMedia/", "posy", "10"},
        {"/media/live/", "open", "1"},
        {"/media/live/", "ignoreunknown", "1"},
        {"/media/virtual/", "open", "1"},
        {"/media/jitter_bridges/", "open", "0"},
    };
    for (const mediasettings_value& each : left)
        EXPECT_EQ(on_disk(each.path, each.name), std::optional<std::string>(each.value))
            << each.path << each.name;
    // The pure-internal box shows ticked, yet its attribute was never written.
    EXPECT_EQ(on_disk("/media/virtual/", "pure_internal"), std::nullopt);
}

// A value a control cannot show is shown at the nearer end, or as the
// choice's default, and stays through the opening and through OK with the
// control untouched; strict feedback alone is always stored ticked.
TEST_F(mediasettings_test, StoredValuesShowWithinTheirControlsAndOkKeepsThoseNotChanged) {
    // Each row stores preset, opens the dialog and checks what the control shows, then presses OK
    // without touching the control. A value outside the control's range shows clipped but is
    // stored back unchanged. For example, images maxedge 99999 shows 4096 and stays 99999, and
    // ASlimit 500 shows 100 and stays 500.
    start_cache({});
    const struct {
        const char* path;
        const char* name;
        int preset;
        int control;
        int shown;
        // Stored after OK.
        int after_ok;
    } cases[] = {
        {"/media/images/", "shrink", 5, media_dialog::id_images_shrink, 0, 5},
        {"/media/avi/", "loadbehaviour", 5, media_dialog::id_avi_loadbehaviour, 2, 5},
        {"/media/swf/", "handler", 2, media_dialog::id_swf_handler, 2, 2},
        {"/media/jitter_bridges/", "open", 3, media_dialog::id_jitter_bridges, 3, 3},
        {"/media/jitter_bridges/", "open", 9, media_dialog::id_jitter_bridges, 4, 9},
        {"/media/virtual/", "pure_internal", 0, media_dialog::id_virtual_pure_internal, 1, 1},
        {"/media/swf/", "ASlimit", 55, media_dialog::id_swf_aslimit, 55, 55},
        {"/media/swf/", "ASlimit", 500, media_dialog::id_swf_aslimit, 100, 500},
        {"/media/imagesequences/", "maxedge", 10, media_dialog::id_imagesequences_maxedge, 64, 10},
        {"/media/images/", "maxedge", 99999, media_dialog::id_images_maxedge, 4096, 99999},
        {"/media/avi/", "prefer_external", 0, media_dialog::id_avi_prefer_external, 0, 0},
        {"/media/images/", "glcompress", 1, media_dialog::id_images_glcompress, 1, 1},
        {"/media/virtual/", "open", 7, media_dialog::id_virtual_open, 1, 7},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.path) + each.name + " " + std::to_string(each.preset));
        services.store->set_int(each.path, each.name, each.preset);
        open_settings(
            [&](media_dialog& dialog) {
                // Checked while the dialog is open and before OK. The store must still hold the
                // preset.
                EXPECT_EQ(shown(dialog, each.control), each.shown);
                EXPECT_EQ(number(each.path, each.name), each.preset) << "opening writes nothing";
            },
            wxID_OK);
        // The value on disk must be after_ok as text. This is the preset in every row but
        // pure_internal, whose 0 becomes 1.
        EXPECT_EQ(on_disk(each.path, each.name), std::to_string(each.after_ok));
    }
}

TEST_F(mediasettings_test, AStoredLimitEnablesItsEdgeLengthWhenTheDialogOpens) {
    start_cache({});
    // Both rounds set both shrink flags and the virtual-open flag to the same value. The edge
    // lengths and virtual sizes must open enabled exactly when that value is 1.
    for (int shrink : {0, 1}) {
        services.store->set_int("/media/imagesequences/", "shrink", shrink);
        services.store->set_int("/media/images/", "shrink", shrink);
        services.store->set_int("/media/virtual/", "open", shrink);
        open_settings(
            [&](media_dialog& dialog) {
                for (int id : {media_dialog::id_imagesequences_maxedge, media_dialog::id_images_maxedge,
                               media_dialog::id_virtual_width, media_dialog::id_virtual_height})
                    EXPECT_EQ(enabled(dialog, id), shrink == 1) << id << " shrink " << shrink;
                // The image-sequence shrink box opens disabled whatever its stored value.
                EXPECT_FALSE(enabled(dialog, media_dialog::id_imagesequences_shrink));
            },
            wxID_CANCEL);
    }
}

TEST_F(mediasettings_test, HandledControlsStoreAtOnceAndCancelKeepsThat) {
    start_cache({});
    // Each row names a control, the value it is operated to, and the option that must hold that
    // value at once. follower, where not 0, names a control whose enabled state must follow.
    const struct {
        int control;
        int value;
        const char* path;
        const char* name;
        // The control the change enables or disables, and whether.
        int follower;
        bool follower_enabled;
    } cases[] = {
        {media_dialog::id_avi_open, 0, "/media/avi/", "open", 0, false},
        {media_dialog::id_avi_loadbehaviour, 0, "/media/avi/", "loadbehaviour", 0, false},
        {media_dialog::id_quicktime_open, 0, "/media/quicktime/", "open", 0, false},
        {media_dialog::id_swf_open, 0, "/media/swf/", "open", 0, false},
        {media_dialog::id_imagesequences_open, 0, "/media/imagesequences/", "open", 0, false},
        {media_dialog::id_images_open, 0, "/media/images/", "open", 0, false},
        {media_dialog::id_images_shrink, 1, "/media/images/", "shrink", media_dialog::id_images_maxedge,
         true},
        {media_dialog::id_images_maxedge, 2000, "/media/images/", "maxedge", 0, false},
        {media_dialog::id_images_shrink, 0, "/media/images/", "shrink", media_dialog::id_images_maxedge,
         false},
        {media_dialog::id_live_open, 0, "/media/live/", "open", 0, false},
        {media_dialog::id_live_ignoreunknown, 0, "/media/live/", "ignoreunknown", 0, false},
        {media_dialog::id_virtual_open, 0, "/media/virtual/", "open", media_dialog::id_virtual_width, false},
        {media_dialog::id_virtual_open, 1, "/media/virtual/", "open", media_dialog::id_virtual_height, true},
    };
    // All rows run in order on one open dialog, so later rows build on earlier ones. Images shrink
    // 1 enables maxedge, maxedge is set to 2000, then shrink 0 disables it again.
    open_settings(
        [&](media_dialog& dialog) {
            for (const auto& each : cases) {
                SCOPED_TRACE(std::string(each.path) + each.name + " " + std::to_string(each.value));
                operate(dialog, each.control, each.value);
                EXPECT_EQ(number(each.path, each.name), each.value);
                // A follower of 0 means the row checks no other control.
                if (each.follower) {
                    EXPECT_EQ(enabled(dialog, each.follower), each.follower_enabled);
                }
            }
        },
        wxID_CANCEL);
    // Each path-and-name text is split at its last slash. For example, "/media/avi/open" becomes
    // path "/media/avi/" and name "open". Cancel keeps the last value each row stored, here 0.
    for (const char* kept : {"/media/avi/open", "/media/live/ignoreunknown", "/media/images/shrink"})
        EXPECT_EQ(on_disk(wxString(kept).BeforeLast('/') + "/", wxString(kept).AfterLast('/')), "0") << kept;
    EXPECT_EQ(on_disk("/media/images/", "maxedge"), "2000");
    // Virtual open was operated to 0 and then 1. Only the last value, 1, remains after Cancel.
    EXPECT_EQ(on_disk("/media/virtual/", "open"), "1");
}

TEST_F(mediasettings_test, ControlsWithoutHandlersAreStoredOnlyOnOk) {
    start_cache({});
    const struct {
        int control;
        int value;
        const char* path;
        const char* name;
        const char* before;
    } cases[] = {
        {media_dialog::id_avi_prefer_external, 0, "/media/avi/", "prefer_external", "1"},
        {media_dialog::id_quicktime_prefer_external, 0, "/media/quicktime/", "prefer_external", "1"},
        {media_dialog::id_images_glcompress, 1, "/media/images/", "glcompress", "0"},
        {media_dialog::id_swf_aslimit, 55, "/media/swf/", "ASlimit", "10"},
    };
    // The edge lengths are disabled ("/media/...shrink" 0): no event reaches
    // the dialog, yet OK stores what they show.
    const auto change_all = [&](media_dialog& dialog) {
        for (const auto& each : cases)
            operate(dialog, each.control, each.value);
        dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(media_dialog::id_imagesequences_maxedge)).SetValue(500);
        dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(media_dialog::id_images_maxedge)).SetValue(700);
    };
    open_settings(change_all, wxID_CANCEL);
    // Cancel leaves each option at its stored default, although the controls were changed and
    // their events sent.
    for (const auto& each : cases)
        EXPECT_EQ(on_disk(each.path, each.name), each.before) << each.path << each.name;
    // images maxedge stays 1024, because its control was only set, with no event, and then
    // cancelled.
    EXPECT_EQ(on_disk("/media/images/", "maxedge"), "1024");

    open_settings(
        [&](media_dialog& dialog) {
            change_all(dialog);
            dialog.Move(200, 150);
        },
        wxID_OK);
    // OK stores every changed value, the event-less edge lengths, and the dialog's moved position.
    for (const auto& each : cases)
        EXPECT_EQ(on_disk(each.path, each.name), std::to_string(each.value)) << each.path << each.name;
    EXPECT_EQ(on_disk("/media/imagesequences/", "maxedge"), "500");
    EXPECT_EQ(on_disk("/media/images/", "maxedge"), "700");
    EXPECT_EQ(on_disk("/dialogMedia/", "posx"), "200");
    EXPECT_EQ(on_disk("/dialogMedia/", "posy"), "150");
    // Reopening checks the dialog appears at the position OK stored.
    open_settings([](media_dialog& dialog) { EXPECT_EQ(dialog.GetPosition(), wxPoint(200, 150)); },
                  wxID_CANCEL);
}

TEST_F(mediasettings_test, DevicesAreTestOpenedFromTheListAndOkStoresTheirStates) {
    // Whatever is stored, the loopback's name reads "known".
    services.store->set_string("/media/live/zentravis_01", "opening_state", "unknown");
    services.store->set_int("/media/live/cam_a", "use_ocr", 1);
    services.store->set_int("/media/live/_4k_cam", "use_deinterlace", 1);
    start_cache({"Cam A", "4K Cam", "My Cam #2", "Broken Cam", zvt_livecapture::loopback_name},
                {"Broken Cam"});
    EXPECT_TRUE(cameras->opened.empty()) << "unknown devices stay closed at start";
    // Each row is activated in order on one open dialog, and the row's state must then read as
    // given. An "unknown" row asks first, and yes opens it: "known", or "TEST AND FAIL" for the
    // failing camera. Any other state goes back to "unknown" without a question, as the loopback
    // row and row 0 show.
    const struct {
        long row;
        // wxYES, wxNO, or 0 where no question may come.
        int answer;
        const char* state;
    } activations[] = {
        {0, wxYES, "known"}, {3, wxYES, "TEST AND FAIL"}, {2, wxNO, "unknown"}, {4, 0, "unknown"},
        {3, 0, "unknown"},   {1, wxYES, "known"},         {0, 0, "unknown"},    {0, wxYES, "known"},
    };
    open_settings(
        [&](media_dialog& dialog) {
            EXPECT_EQ(row(dialog, 0),
                      (std::vector<std::string>{"Cam A", "unknown", "OCR", "Do not deinterlace"}));
            EXPECT_EQ(row(dialog, 1),
                      (std::vector<std::string>{"4K Cam", "unknown", "No OCR", "Deinterlace"}));
            EXPECT_EQ(row(dialog, 2),
                      (std::vector<std::string>{"My Cam #2", "unknown", "No OCR", "Do not deinterlace"}));
            EXPECT_EQ(row(dialog, 3),
                      (std::vector<std::string>{"Broken Cam", "unknown", "No OCR", "Do not deinterlace"}));
            EXPECT_EQ(row(dialog, 4),
                      (std::vector<std::string>{"Zentravis_01", "known", "No OCR", "Do not deinterlace"}));
            for (const auto& each : activations) {
                SCOPED_TRACE(std::to_string(each.row) + " " + each.state);
                const std::size_t asked = answers.messages.size();
                if (each.answer)
                    answers.message_answers.push_back(each.answer);
                activate(dialog, each.row);
                // One message is shown exactly when an answer was queued. A row that may not ask
                // therefore fails if it asks.
                EXPECT_EQ(answers.messages.size(), asked + (each.answer ? 1u : 0u));
                EXPECT_EQ(devices(dialog).GetItemText(each.row, media_dialog::column_state), each.state);
            }
        },
        wxID_OK);
    ASSERT_FALSE(answers.messages.empty());
    EXPECT_EQ(answers.messages[0].message, "Try to open the device now?");
    EXPECT_EQ(answers.messages[0].caption, "Open Capture Device");
    EXPECT_EQ(answers.messages[0].style & wxYES_NO, wxYES_NO);
    // Cam A appears once, though row 0 was answered yes twice.
    EXPECT_EQ(cameras->opened, (std::vector<wxString>{"Cam A", "4K Cam"})) << "an open camera stays open";
    // The failed opening is recorded with the failing device's name.
    EXPECT_EQ(services.store->get_string("/stability/", "lasterror", ""),
              "not opening Broken Cam  / the fake camera gives no picture");
    // After OK, each row's stored state is the one it last showed. The loopback is stored
    // "unknown" after being reset.
    const mediasettings_value states[] = {
        {"/media/live/cam_a", "opening_state", "known"},
        {"/media/live/_4k_cam", "opening_state", "known"},
        {"/media/live/my_cam__2", "opening_state", "unknown"},
        {"/media/live/broken_cam", "opening_state", "unknown"},
        {"/media/live/zentravis_01", "opening_state", "unknown"},
        // The list's reads wrote what was missing.
        {"/media/live/my_cam__2", "use_ocr", "0"},
        {"/media/live/my_cam__2", "use_deinterlace", "0"},
        {"/media/live/cam_a", "use_ocr", "1"},
    };
    for (const mediasettings_value& each : states)
        EXPECT_EQ(on_disk(each.path, each.name), std::optional<std::string>(each.value)) << each.path;

    // Cancel stores no state, but a device opened meanwhile stays open.
    answers.message_answers.push_back(wxYES);
    open_settings([&](media_dialog& dialog) { activate(dialog, 2); }, wxID_CANCEL);
    EXPECT_EQ(on_disk("/media/live/my_cam__2", "opening_state"), "unknown");
    EXPECT_EQ(cameras->opened.back(), "My Cam #2");
    EXPECT_NE(cache->get_live_names().Index("My Cam #2"), wxNOT_FOUND);

    // Rows left alone keep their stored states through OK, though they read
    // otherwise: the loopback always "known", anything but exactly "known"
    // "unknown".
    services.store->set_string("/media/live/my_cam__2", "opening_state", "Known");
    open_settings(
        [&](media_dialog& dialog) {
            EXPECT_EQ(devices(dialog).GetItemText(2, media_dialog::column_state), "unknown");
            EXPECT_EQ(devices(dialog).GetItemText(4, media_dialog::column_state), "known");
        },
        wxID_OK);
    EXPECT_EQ(on_disk("/media/live/my_cam__2", "opening_state"), "Known");
    EXPECT_EQ(on_disk("/media/live/zentravis_01", "opening_state"), "unknown");
}

TEST_F(mediasettings_test, AnyDeviceNameGetsAKeyTheStoreReadsBackAndOneKeysLaterRowWins) {
    // A 1000-character name, all 'x', is used as a key as it stands.
    const wxString long_name(wxUniChar('x'), 1000);
    start_cache({"Cam A", "!!!", wxString::FromUTF8("Kämera"), "1234", long_name, "CAM-A"});
    // Five yes answers for activating rows 0 to 4. Row 5, "CAM-A", is never activated.
    answers.message_answers = {wxYES, wxYES, wxYES, wxYES, wxYES};
    open_settings(
        [&](media_dialog& dialog) {
            ASSERT_EQ(devices(dialog).GetItemCount(), 6);
            EXPECT_EQ(devices(dialog).GetItemText(2, media_dialog::column_name),
                      wxString::FromUTF8("Kämera"));
            EXPECT_EQ(devices(dialog).GetItemText(4, media_dialog::column_name), long_name);
            for (long each = 0; each < 5; ++each)
                activate(dialog, each);
        },
        wxID_OK);
    // Row 0 was opened, yet "cam_a" reads "unknown": row 5, "CAM-A", shares that key, and its
    // untouched state is stored later. The other keys follow the names, for example "!!!" becomes
    // "___" and "1234" becomes "_1234".
    const struct {
        const char* key;
        const char* state;
    } stored[] = {{"cam_a", "unknown"}, {"___", "known"}, {"k_mera", "known"}, {"_1234", "known"}};
    for (const auto& each : stored)
        EXPECT_EQ(on_disk(wxString("/media/live/") + each.key, "opening_state"), each.state) << each.key;
    EXPECT_EQ(on_disk("/media/live/" + long_name, "opening_state"), "known");
}

TEST_F(mediasettings_test, WithoutListedDevicesTheListHasItsHeadingsAlone) {
    // The list is empty both without a media cache and when live devices are off as the dialog
    // opens with a camera in the cache.
    const struct {
        const char* label;
        bool cache;
        bool live_open;
    } cases[] = {{"no media cache", false, true}, {"live devices off at start", true, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        services.store->set_int("/media/live/", "open", each.live_open ? 1 : 0);
        if (each.cache)
            start_cache({"Cam A"});
        open_settings(
            [](media_dialog& dialog) {
                EXPECT_EQ(headings(dialog).size(), 4u);
                EXPECT_EQ(devices(dialog).GetItemCount(), 0);
                // Ticking live devices while the dialog is open stores the option but does not
                // fill the list.
                operate(dialog, media_dialog::id_live_open, 1);
                EXPECT_EQ(devices(dialog).GetItemCount(), 0) << "devices are listed at start only";
            },
            wxID_OK);
        EXPECT_EQ(on_disk("/media/live/", "open"), "1");
        // Each round ends its cache, so the next round starts with no cache and no camera left
        // over. The cameras' names persist in the shared state, however.
        end_cache();
    }
}
