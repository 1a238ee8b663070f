#include "dialogs/zvt_mediasettings.h"

#include "core/zvt_config.h"
#include "core/zvt_notimplemented.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogmedia.h"
#include "dialogs/zvt_dialogoption.h"
#include "dialogs/zvt_dialogposition.h"
#include "media/zvt_globalmediacache.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <array>
#include <initializer_list>

namespace {

using option = zvt_dialogoption;
using media_dialog = zvt_dialogmedia;

const option avi_prefer_external{"/media/avi/", "prefer_external", option::flag,
                                 media_dialog::id_avi_prefer_external, 1};
const option quicktime_prefer_external{"/media/quicktime/", "prefer_external", option::flag,
                                       media_dialog::id_quicktime_prefer_external, 1};
const option glcompress{"/media/images/", "glcompress", option::flag, media_dialog::id_images_glcompress, 0};
const option aslimit{"/media/swf/", "ASlimit", option::slider, media_dialog::id_swf_aslimit, 10};
// Always stored as 1: the box is ticked and disabled.
const option pure_internal{"/media/virtual/", "pure_internal", option::flag,
                           media_dialog::id_virtual_pure_internal};
const option jitter_bridges{"/media/jitter_bridges/", "open", option::number,
                            media_dialog::id_jitter_bridges};

// In the order the dialog is filled.
const std::array<const option*, 5> opener_filled{
    {&avi_prefer_external, &quicktime_prefer_external, &glcompress, &aslimit, &jitter_bridges}};

// Stored on OK in this order, before the device states; the bridge count
// comes last. The edge lengths are stored again, whether their fields are
// enabled or not.
void store_options(zvt_config& settings, const wxWindow& media) {
    for (const option* each :
         {&avi_prefer_external, &quicktime_prefer_external, &aslimit,
          &media_dialog::loaded_option(media_dialog::id_imagesequences_maxedge),
          &media_dialog::loaded_option(media_dialog::id_images_maxedge), &glcompress, &pure_internal})
        each->store(settings, media);
}

// A row that reads as the stored state shows leaves that state as it is. Two
// names of one key share one element: the later row wins.
void store_device_states(zvt_config& settings, const wxListCtrl& devices) {
    for (long row = 0; row < devices.GetItemCount(); ++row) {
        const wxString name = devices.GetItemText(row, media_dialog::column_name);
        const bool known = devices.GetItemText(row, media_dialog::column_state) == media_dialog::state_known;
        if (known != zvt_globalmediacache::live_device_is_known(name))
            settings.set_string(zvt_globalmediacache::live_device_path(name), "opening_state",
                                known ? media_dialog::state_known : media_dialog::state_unknown);
    }
}

} // namespace

int zvt_mediasettings::edit(wxWindow* parent) {
    const zvt_dialogposition position("Media");
    zvt_dialogmedia media(parent, "Media Settings");
    Singleton<zvt_config>::scoped settings;
    for (const option* each : opener_filled)
        each->fill(*settings, media);
    dynamic_cast<wxTextCtrl&>(*media.FindWindow(media_dialog::id_ffmpeg_formats))
        .ChangeValue(not_implemented_text());
    auto& strict_feedback =
        dynamic_cast<wxCheckBox&>(*media.FindWindow(media_dialog::id_virtual_pure_internal));
    strict_feedback.SetValue(true);
    strict_feedback.Disable();
    position.restore(*settings, media);
    const int ended = zvt_questions::show_modal(media);
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, media);
    store_options(*settings, media);
    store_device_states(*settings,
                        dynamic_cast<const wxListCtrl&>(*media.FindWindow(media_dialog::id_live_devices)));
    jitter_bridges.store(*settings, media);
    return ended;
}
