/*
 * Runs the "Output Windows" settings dialog on tables of zvt_dialogoption entries, one table per
 * dialog page; each entry names a settings folder, key, control kind, control id and a default.
 * edit fills the dialog table by table from one held settings object, calls the handlers that
 * depend on the filled values, restores the dialog's place and runs it modally. Only after OK are
 * the place and the tables written back. The output placement keyword is kept apart from the
 * tables, and a changed stored output window count brings a restart notice.
 */
#include "dialogs/zvt_windowsettings.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "core/zvt_wheelsettings.h"
#include "dialogs/zvt_dialogoption.h"
#include "dialogs/zvt_dialogposition.h"
#include "dialogs/zvt_dialogwindows.h"
#include "dialogs/zvt_windowsmainpage.h"
#include "dialogs/zvt_windowsmiscpage.h"
#include "dialogs/zvt_windowsmultipage.h"
#include "dialogs/zvt_windowsoutputpage.h"
#include "dialogs/zvt_windowssdipage.h"
#include "dialogs/zvt_windowsviosopage.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <array>
#include <string>

namespace {

using option = zvt_dialogoption;
using windows_main = zvt_windowsmainpage;
using windows_output = zvt_windowsoutputpage;
using windows_misc = zvt_windowsmiscpage;
using windows_multi = zvt_windowsmultipage;
using windows_sdi = zvt_windowssdipage;
using windows_vioso = zvt_windowsviosopage;

// Folder of the output window keys, shared by the output and misc tables and by the placement
// keyword.
const char* const windows_out_path = "/windows/out/";
// Folder of the multi-window keys; stored_window_count_of reads from it too.
const char* const windows_multi_path = "/windows/deruzuzu/";

// The defaults are this dialog's own; start-up writes the window keys with
// its own defaults first, so those show once the program has run.
const std::array<option, 5> windows_main_options{{
    {"/windows/main/", "rememberorspecify", option::radio, windows_main::id_specify, 1},
    {"/windows/main/", "posX", option::number, windows_main::id_x, 10},
    {"/windows/main/", "posY", option::number, windows_main::id_y, 10},
    {"/windows/main/", "sizeX", option::number, windows_main::id_width, 1024},
    {"/windows/main/", "sizeY", option::number, windows_main::id_height, 512},
}};

// "specifyorfullscreen" 1 is the fullscreen choice.
const std::array<option, 7> windows_output_options{{
    {windows_out_path, "showoutwin", option::flag, windows_output::id_open, 1},
    {windows_out_path, "removedecoration", option::flag, windows_output::id_decoration, 0},
    {windows_out_path, "specifyorfullscreen", option::radio, windows_output::id_fullscreen, 0},
    {windows_out_path, "posX", option::number, windows_output::id_x, 10},
    {windows_out_path, "posY", option::number, windows_output::id_y, 10},
    {windows_out_path, "sizeX", option::number, windows_output::id_width, 320},
    {windows_out_path, "sizeY", option::number, windows_output::id_height, 240},
}};

// The start-up set choice and its path; both are filled before on_startup_set_choice runs.
const std::array<option, 2> windows_startup_set_options{{
    {"/windows/defaultset/", "type", option::choice, windows_misc::id_startup_set,
     windows_misc::open_last_set},
    {"/windows/defaultset/", "defaultsetpath", option::text, windows_misc::id_set_path},
}};

// The wheel's keys with the wheel's own defaults: a cancelled dialog leaves
// the wheel as it was.
const std::array<option, 14>& windows_misc_options() {
    using wheel = zvt_wheelsettings;
    // Static, so the pointer that c_str gives stays valid for as long as the static table that
    // holds it; the separator is the platform's.
    static const std::string clip =
        "footage" + std::string(1, char(wxFileName::GetPathSeparator())) + "WalkingMan_Outline_Loop_.avi";
    // Built once, on the first call, after clip exists.
    static const std::array<option, 14> options{{
        {wheel::path, wheel::sensitivity, option::slider, windows_misc::id_wheel_sensitivity,
         wheel::default_sensitivity},
        {wheel::path, wheel::target, option::text, windows_misc::id_wheel_target, 0, wheel::default_target},
        {"/windows/misc/", "defaultclip", option::text, windows_misc::id_clip, 0, clip.c_str()},
        {"/windows/misc/", "defaultshowfile", option::text, windows_misc::id_showfile},
        {"/windows/misc/", "showsplash", option::flag, windows_misc::id_splash, 1},
        {"/windows/misc/", "raiseoutwin", option::flag, windows_misc::id_raise, 0},
        {"/windows/misc/", "forceaspect", option::flag, windows_misc::id_aspect, 1},
        {"/windows/misc/", "layer_affect_preload", option::flag, windows_misc::id_affect_preload, 0},
        {"/windows/misc/", "crossfadeonstart", option::flag, windows_misc::id_crossfade, 1},
        {"/windows/misc/", "tooltips", option::choice, windows_misc::id_tooltips, 2},
        {"/windows/misc/", "scalemode", option::choice, windows_misc::id_scale_mode, 0},
        {"/windows/misc/", "repeatmode", option::choice, windows_misc::id_repeat_mode, 0},
        {windows_out_path, "showoutwincursor", option::flag, windows_misc::id_cursor, 1},
        {"/windows/misc/", "layer_default_fadein", option::number, windows_misc::id_fade_in, 1000},
    }};
    return options;
}

// The "numwin" default here must equal the one in stored_window_count_of, or a missing key would
// look like a changed count after OK.
const std::array<option, 4> windows_multi_options{{
    {windows_multi_path, "numwin", option::choice, windows_multi::id_windows, 4},
    {windows_multi_path, "stretch", option::choice, windows_multi::id_stretch, 0},
    {windows_multi_path, "resolution", option::choice, windows_multi::id_resolution,
     windows_multi::resolution_1024x768},
    {windows_multi_path, "performance", option::slider, windows_multi::id_performance, 1},
}};

// Shown, never stored: the program has no SDI output.
const std::array<option, 6> windows_sdi_options{{
    {"/windows/sdi/", "open_on_start", option::flag, windows_sdi::id_enable, 0},
    {"/windows/sdi/", "safe_area", option::choice, windows_sdi::id_safe_area, 0},
    {"/windows/sdi/", "dataformat", option::choice, windows_sdi::id_data_format, 0},
    {"/windows/sdi/", "signal_format", option::choice, windows_sdi::id_signal_format, 0},
    {"/windows/sdi/", "sync_source", option::choice, windows_sdi::id_sync_source, 0},
    {"/windows/sdi/", "sync_type", option::choice, windows_sdi::id_sync_type, 0},
}};

// Filled in edit but stored only after the window count check in store_windows.
const std::array<option, 2> windows_vioso_options{{
    {"/windows/vioso/", "open_on_start", option::flag, windows_vioso::id_enable, 0},
    {"/windows/vioso/", "spl_filename", option::text, windows_vioso::id_path},
}};

// Takes any of the std::array tables; each entry fills its own control from the settings.
template <class options>
void fill_windows_options(const options& all, zvt_config& settings, wxWindow& dialog) {
    for (const option& each : all)
        each.fill(settings, dialog);
}

// Counterpart of fill_windows_options: each entry writes its control's value back under its key.
template <class options>
void store_windows_options(const options& all, zvt_config& settings, const wxWindow& dialog) {
    for (const option& each : all)
        each.store(settings, dialog);
}

// Compared exactly; any other text marks no button and leaves the keyword
// empty.
void mark_stored_windows_placement(zvt_config& settings, zvt_dialogwindows& windows) {
    using handler = void (zvt_dialogwindows::*)(wxCommandEvent&);
    // Pairs each stored keyword with the handler of its alignment button.
    const struct {
        const char* keyword;
        handler mark;
    } placements[] = {
        {"center", &zvt_dialogwindows::on_align_center}, {"top", &zvt_dialogwindows::on_align_top},
        {"bottom", &zvt_dialogwindows::on_align_bottom}, {"left", &zvt_dialogwindows::on_align_left},
        {"right", &zvt_dialogwindows::on_align_right},
    };
    // A missing key reads as "center", so the centre button is marked.
    const wxString stored = settings.get_string(windows_out_path, "relativetomain", "center");
    for (const auto& each : placements)
        if (stored == each.keyword) {
            // The handlers take an event but are called here with an empty one.
            wxCommandEvent none;
            (windows.*each.mark)(none);
            return;
        }
}

// Reads the stored count, not the dialog's; 4 when the key is missing.
int stored_window_count_of(zvt_config& settings) {
    return settings.get_int(windows_multi_path, "numwin", 4);
}

// Fills group by group; each handler call follows the group it belongs to and gets an empty event,
// so it runs on the values just filled.
void fill_windows(zvt_config& settings, zvt_dialogwindows& windows) {
    wxCommandEvent none;
    fill_windows_options(windows_main_options, settings, windows);
    windows.on_specify_main_window(none);
    fill_windows_options(windows_output_options, settings, windows);
    windows.on_placement_mode(none);
    // Runs after on_placement_mode, so the stored button is marked last.
    mark_stored_windows_placement(settings, windows);
    fill_windows_options(windows_startup_set_options, settings, windows);
    windows.on_startup_set_choice(none);
    fill_windows_options(windows_misc_options(), settings, windows);
    fill_windows_options(windows_multi_options, settings, windows);
}

// Writes the groups in the order they were filled. window_count_before is the count stored before
// the dialog, so the notice compares one stored value with another.
void store_windows(zvt_config& settings, const zvt_dialogwindows& windows, int window_count_before) {
    store_windows_options(windows_main_options, settings, windows);
    store_windows_options(windows_output_options, settings, windows);
    // Empty while no button is marked: a keyword the dialog does not know stays.
    if (!windows.get_placement().empty())
        settings.set_string(windows_out_path, "relativetomain", windows.get_placement());
    store_windows_options(windows_startup_set_options, settings, windows);
    store_windows_options(windows_misc_options(), settings, windows);
    store_windows_options(windows_multi_options, settings, windows);
    // For example, with 4 windows stored before and 2 chosen now, the notice asks for a restart;
    // the new count stays in the settings either way.
    if (stored_window_count_of(settings) != window_count_before) {
        zvt_questions::message_request restart;
        restart.message = _("DERuzuzu output window count changed: please restart application");
        restart.style = wxOK | wxICON_INFORMATION;
        restart.parent = windows.GetParent();
        zvt_questions::message_box(restart);
    }
    // Stored last, after any restart notice has been shown.
    store_windows_options(windows_vioso_options, settings, windows);
}

} // namespace

int zvt_windowsettings::edit(wxWindow* parent) {
    const zvt_dialogposition position("Windows");
    zvt_dialogwindows windows(parent, wxID_ANY, "Output Windows");
    Singleton<zvt_config>::scoped settings;
    fill_windows(*settings, windows);
    // Read after fill_windows but before the dialog runs, so it is the count stored before any
    // change.
    const int window_count_before = stored_window_count_of(*settings);
    // The SDI and VIOSO pages are filled apart from fill_windows; SDI is never written back.
    fill_windows_options(windows_sdi_options, *settings, windows);
    fill_windows_options(windows_vioso_options, *settings, windows);
    // The place is restored after filling, just before the modal run.
    position.restore(*settings, windows);
    const int ended = zvt_questions::show_modal(windows);
    // Any end other than OK returns before the place or any option is stored.
    if (ended != wxID_OK)
        return ended;
    // OK stores the place first, then every table.
    position.store(*settings, windows);
    store_windows(*settings, windows, window_count_before);
    return ended;
}
