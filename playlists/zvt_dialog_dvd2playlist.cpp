/*
 * Builds the DVD wizard on the shared playlist wizard: a heading, a drop-down of four drive
 * letters, the base's settings and buttons, then a one-row layout, and opens it modally over the
 * main window.
 */
#include "playlists/zvt_dialog_dvd2playlist.h"

#include "core/zvt_applicationrequests.h"
#include "core/zvt_questions.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/stattext.h>

zvt_dialog_dvd2playlist::zvt_dialog_dvd2playlist(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size)
    : zvt_playlistwizard(parent, id, title, pos, size) {
    create_heading(_("Create Playlist from DVD:\nSelect DVD Drive\nto be integrated into the playlist.\n"));
    drive_label = create_label(_("Select DVD Drive"));
    const wxString drives[] = {_("C:"), _("D:"), _("E:"), _("F:")};
    drive = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 4, drives,
                           wxCB_DROPDOWN);
    create_settings();
    create_buttons(false);
    apply_defaults(_("Create Playlist from DVD"));
    // The drop-down starts with empty text, so the first letter is selected to show a drive from
    // the start.
    drive->SetSelection(0);
    arrange_controls({{drive_label, drive, true}});
}

void open_dvd_to_playlist_dialog() {
    // The wizard lives on the stack only for the modal run, and the result of show_modal is not
    // read.
    zvt_dialog_dvd2playlist wizard(zvt_applicationrequests::get().main_window(), wxID_ANY,
                                   _("DVD to Playlist"));
    wizard.CentreOnParent(wxBOTH);
    zvt_questions::show_modal(wizard);
}
