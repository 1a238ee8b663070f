/*
 * Edits the stability and performance settings. A table of options, built once on first use, fills
 * the dialog from the settings store. The watchdog handler runs and the memory scheme radio box is
 * set from the store. After a modal run ending in OK, the dialog's place and every option are
 * stored from the same table, followed by the dialog's memory amount.
 */
#include "dialogs/zvt_perfstabsettings.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogoption.h"
#include "dialogs/zvt_dialogperfstab.h"
#include "dialogs/zvt_dialogposition.h"
#include "media/zvt_memorysettings.h"

#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/stdpaths.h>

#include <array>
#include <string>

namespace {

using option = zvt_dialogoption;
using perfstab_dialog = zvt_dialogperfstab;

// In the order the dialog is filled and stored.
const std::array<option, 11>& perfstab_options() {
    // The watchdog's program and folder default to this program and its
    // folder, ending in a separator.
    static const std::string program = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    // With these flags GetPath keeps any volume and a trailing separator, e.g. a program at
    // /opt/app/bin/zvt gives the folder /opt/app/bin/.
    static const std::string folder = wxFileName(wxString::FromUTF8(program))
                                          .GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR)
                                          .utf8_string();
    // The two strings are static and declared first, so they are built before this array and the
    // c_str defaults point at finished text.
    static const std::array<option, 11> options{{
        {"/stability/", "executable", option::text, perfstab_dialog::id_program, 0, program.c_str()},
        {"/stability/", "directory", option::text, perfstab_dialog::id_directory, 0, folder.c_str()},
        {"/stability/", "crashmail", option::flag, perfstab_dialog::id_crashcallback, 1},
        {"/stability/", "watchdog", option::flag, perfstab_dialog::id_watchdog, 0},
        {"/stability/", "verbose", option::flag, perfstab_dialog::id_errors, 1},
        {"/performance/", "framerate", option::slider, perfstab_dialog::id_framerate, 25},
        {"/performance/", "liveupdate", option::slider, perfstab_dialog::id_liveupdate, 25},
        {"/performance/", "vsync", option::flag, perfstab_dialog::id_vsync, 0},
        {"/performance/", "outputres", option::choice, perfstab_dialog::id_resolution, 4},
        {"/performance/custom_render_resolution", "x_res", option::number, perfstab_dialog::id_render_x, 800},
        {"/performance/custom_render_resolution", "y_res", option::number, perfstab_dialog::id_render_y, 600},
    }};
    return options;
}

void fill_memory_scheme(zvt_config& settings, zvt_dialogperfstab& perfstab) {
    using memory_settings = zvt_memorysettings;
    // Any stored scheme other than exactly the fixed one selects relative; the fixed scheme is
    // also the default when nothing is stored.
    const bool fixed = settings.get_string(memory_settings::path, memory_settings::scheme,
                                           memory_settings::fixed_scheme) == memory_settings::fixed_scheme;
    auto& radio = dynamic_cast<wxRadioBox&>(*perfstab.FindWindow(perfstab_dialog::id_memory_scheme));
    radio.SetSelection(fixed ? perfstab_dialog::scheme_fixed : perfstab_dialog::scheme_relative);
    // Called after the selection, so the dialog shows the scheme just chosen.
    perfstab.show_memory_scheme();
}

} // namespace

int zvt_perfstabsettings::edit(wxWindow* parent) {
    const zvt_dialogposition position("Stability");
    zvt_dialogperfstab perfstab(parent, wxID_ANY, "Stability and Performance");
    Singleton<zvt_config>::scoped settings;
    for (const option& each : perfstab_options())
        each.fill(*settings, perfstab);
    wxCommandEvent none;
    // Runs the watchdog handler once with an empty event, so controls tied to the filled watchdog
    // box match it.
    perfstab.OnWatchdog(none);
    fill_memory_scheme(*settings, perfstab);
    position.restore(*settings, perfstab);
    const int ended = zvt_questions::show_modal(perfstab);
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, perfstab);
    for (const option& each : perfstab_options())
        each.store(*settings, perfstab);
    // Called only on OK, after every option is stored.
    perfstab.store_memory_amount();
    return ended;
}
