/*
 * Builds the triggerbank wizard on the shared playlist wizard: a heading, two spin controls for
 * the first preload and the amount, then the base's settings and buttons.
 */
#include "playlists/zvt_dialog_preload2playlist.h"

#include <wx/intl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

// The bank's places until the playlist sets the real count.
constexpr int preset_places = 20;

} // namespace

zvt_dialog_preload2playlist::zvt_dialog_preload2playlist(wxWindow* parent, wxWindowID id,
                                                         const wxString& title, const wxPoint& pos,
                                                         const wxSize& size)
    : zvt_playlistwizard(parent, id, title, pos, size) {
    create_heading(_("Create Playlist from Triggerbank:\nEnter the first preload and the number of "
                     "preloads\nto be integrated into the playlist.\n"));
    start_label = create_label(_("Start at preload"));
    start = create_spin(1, preset_places, 1);
    amount_label = create_label(_("Amount"));
    // Range 0 to 20, starting at 20; zvt_playlist::create_from_triggerbank narrows both controls
    // to 1 through the bank's place count and sets the amount to the places with media before
    // showing it.
    amount = create_spin(0, preset_places, preset_places);
    create_settings();
    create_buttons(true);
    apply_defaults(_("Create Playlist from Triggerbank"));
    arrange_controls({{start_label, start, false}, {amount_label, amount, false}});
}
