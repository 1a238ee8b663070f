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
using main_page = zvt_windowsmainpage;
using output_page = zvt_windowsoutputpage;
using misc_page = zvt_windowsmiscpage;
using multi_page = zvt_windowsmultipage;
using sdi_page = zvt_windowssdipage;
using vioso_page = zvt_windowsviosopage;

const char* const out_path = "/windows/out/";
const char* const multi_path = "/windows/deruzuzu/";

// The defaults are this dialog's own; start-up writes the window keys with
// its own defaults first, so those show once the program has run.
const std::array<option, 5> main_window_options{{
    {"/windows/main/", "rememberorspecify", option::radio, main_page::id_specify, 1},
    {"/windows/main/", "posX", option::number, main_page::id_x, 10},
    {"/windows/main/", "posY", option::number, main_page::id_y, 10},
    {"/windows/main/", "sizeX", option::number, main_page::id_width, 1024},
    {"/windows/main/", "sizeY", option::number, main_page::id_height, 512},
}};

// "specifyorfullscreen" 1 is the fullscreen choice.
const std::array<option, 7> output_window_options{{
    {out_path, "showoutwin", option::flag, output_page::id_open, 1},
    {out_path, "removedecoration", option::flag, output_page::id_decoration, 0},
    {out_path, "specifyorfullscreen", option::radio, output_page::id_fullscreen, 0},
    {out_path, "posX", option::number, output_page::id_x, 10},
    {out_path, "posY", option::number, output_page::id_y, 10},
    {out_path, "sizeX", option::number, output_page::id_width, 320},
    {out_path, "sizeY", option::number, output_page::id_height, 240},
}};

const std::array<option, 2> startup_set_options{{
    {"/windows/defaultset/", "type", option::choice, misc_page::id_startup_set, misc_page::open_last_set},
    {"/windows/defaultset/", "defaultsetpath", option::text, misc_page::id_set_path},
}};

// The wheel's keys with the wheel's own defaults: a cancelled dialog leaves
// the wheel as it was.
const std::array<option, 14>& misc_options() {
    using wheel = zvt_wheelsettings;
    static const std::string clip =
        "footage" + std::string(1, char(wxFileName::GetPathSeparator())) + "WalkingMan_Outline_Loop_.avi";
    static const std::array<option, 14> options{{
        {wheel::path, wheel::sensitivity, option::slider, misc_page::id_wheel_sensitivity,
         wheel::default_sensitivity},
        {wheel::path, wheel::target, option::text, misc_page::id_wheel_target, 0, wheel::default_target},
        {"/windows/misc/", "defaultclip", option::text, misc_page::id_clip, 0, clip.c_str()},
        {"/windows/misc/", "defaultshowfile", option::text, misc_page::id_showfile},
        {"/windows/misc/", "showsplash", option::flag, misc_page::id_splash, 1},
        {"/windows/misc/", "raiseoutwin", option::flag, misc_page::id_raise, 0},
        {"/windows/misc/", "forceaspect", option::flag, misc_page::id_aspect, 1},
        {"/windows/misc/", "layer_affect_preload", option::flag, misc_page::id_affect_preload, 0},
        {"/windows/misc/", "crossfadeonstart", option::flag, misc_page::id_crossfade, 1},
        {"/windows/misc/", "tooltips", option::choice, misc_page::id_tooltips, 2},
        {"/windows/misc/", "scalemode", option::choice, misc_page::id_scale_mode, 0},
        {"/windows/misc/", "repeatmode", option::choice, misc_page::id_repeat_mode, 0},
        {out_path, "showoutwincursor", option::flag, misc_page::id_cursor, 1},
        {"/windows/misc/", "layer_default_fadein", option::number, misc_page::id_fade_in, 1000},
    }};
    return options;
}

const std::array<option, 4> multi_window_options{{
    {multi_path, "numwin", option::choice, multi_page::id_windows, 4},
    {multi_path, "stretch", option::choice, multi_page::id_stretch, 0},
    {multi_path, "resolution", option::choice, multi_page::id_resolution, multi_page::resolution_1024x768},
    {multi_path, "performance", option::slider, multi_page::id_performance, 1},
}};

// Shown, never stored: the program has no SDI output.
const std::array<option, 6> sdi_options{{
    {"/windows/sdi/", "open_on_start", option::flag, sdi_page::id_enable, 0},
    {"/windows/sdi/", "safe_area", option::choice, sdi_page::id_safe_area, 0},
    {"/windows/sdi/", "dataformat", option::choice, sdi_page::id_data_format, 0},
    {"/windows/sdi/", "signal_format", option::choice, sdi_page::id_signal_format, 0},
    {"/windows/sdi/", "sync_source", option::choice, sdi_page::id_sync_source, 0},
    {"/windows/sdi/", "sync_type", option::choice, sdi_page::id_sync_type, 0},
}};

const std::array<option, 2> vioso_options{{
    {"/windows/vioso/", "open_on_start", option::flag, vioso_page::id_enable, 0},
    {"/windows/vioso/", "spl_filename", option::text, vioso_page::id_path},
}};

template <class options> void fill_all(const options& all, zvt_config& settings, wxWindow& dialog) {
    for (const option& each : all)
        each.fill(settings, dialog);
}

template <class options> void store_all(const options& all, zvt_config& settings, const wxWindow& dialog) {
    for (const option& each : all)
        each.store(settings, dialog);
}

// Compared exactly; any other text marks no button and leaves the keyword
// empty.
void mark_stored_placement(zvt_config& settings, zvt_dialogwindows& windows) {
    using handler = void (zvt_dialogwindows::*)(wxCommandEvent&);
    const struct {
        const char* keyword;
        handler mark;
    } placements[] = {
        {"center", &zvt_dialogwindows::on_align_center}, {"top", &zvt_dialogwindows::on_align_top},
        {"bottom", &zvt_dialogwindows::on_align_bottom}, {"left", &zvt_dialogwindows::on_align_left},
        {"right", &zvt_dialogwindows::on_align_right},
    };
    const wxString stored = settings.get_string(out_path, "relativetomain", "center");
    for (const auto& each : placements)
        if (stored == each.keyword) {
            wxCommandEvent none;
            (windows.*each.mark)(none);
            return;
        }
}

int stored_window_count(zvt_config& settings) {
    return settings.get_int(multi_path, "numwin", 4);
}

void fill(zvt_config& settings, zvt_dialogwindows& windows) {
    wxCommandEvent none;
    fill_all(main_window_options, settings, windows);
    windows.on_specify_main_window(none);
    fill_all(output_window_options, settings, windows);
    windows.on_placement_mode(none);
    mark_stored_placement(settings, windows);
    fill_all(startup_set_options, settings, windows);
    windows.on_startup_set_choice(none);
    fill_all(misc_options(), settings, windows);
    fill_all(multi_window_options, settings, windows);
}

void store(zvt_config& settings, const zvt_dialogwindows& windows, int window_count_before) {
    store_all(main_window_options, settings, windows);
    store_all(output_window_options, settings, windows);
    settings.set_string(out_path, "relativetomain", windows.get_placement());
    store_all(startup_set_options, settings, windows);
    store_all(misc_options(), settings, windows);
    store_all(multi_window_options, settings, windows);
    if (stored_window_count(settings) != window_count_before) {
        zvt_questions::message_request restart;
        restart.message = _("DERuzuzu output window count changed: please restart application");
        restart.style = wxOK | wxICON_INFORMATION;
        restart.parent = windows.GetParent();
        zvt_questions::message_box(restart);
    }
    store_all(vioso_options, settings, windows);
}

} // namespace

int zvt_windowsettings::edit(wxWindow* parent) {
    const zvt_dialogposition position("Windows");
    zvt_dialogwindows windows(parent, wxID_ANY, "Output Windows");
    Singleton<zvt_config>::scoped settings;
    fill(*settings, windows);
    const int window_count_before = stored_window_count(*settings);
    fill_all(sdi_options, *settings, windows);
    fill_all(vioso_options, *settings, windows);
    position.restore(*settings, windows);
    const int ended = zvt_questions::show_modal(windows);
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, windows);
    store(*settings, windows, window_count_before);
    return ended;
}
