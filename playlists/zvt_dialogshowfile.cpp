/*
 * Builds the show file dialog: three headings, then for each member of zvt_showfile a translated
 * label, a path field and a "..." button, with OK and Cancel below, all in a flex grid. Each
 * button's id comes from browse_id. The event table sends that id to a handler, which passes its
 * member to browse, and browse puts the chosen file into that row's field. get_showfile then
 * copies the fields in member order.
 */
#include "playlists/zvt_dialogshowfile.h"

#include "core/zvt_filesaveable.h"
#include "core/zvt_keptcopies.h"
#include "core/zvt_questions.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// What each row shows and offers, in member order.
struct showfile_row {
    const char* label;
    const char* browse_title;
    // Patterns joined by a semicolon form one filter, so the keystone row offers both extensions
    // at once.
    const char* wildcard;
};

// The constructor, browse and the handlers all index this table by member value, so the rows must
// follow the order of zvt_showfile::member.
const std::array<showfile_row, zvt_showfile::member_count> showfile_rows = {{
    {"Set File", "Load Set", "*.zvs"},
    {"Preload File", "Load Preload", "*.zvtpreload"},
    {"Playlist File", "Load Playlist", "*.zvtplaylist"},
    {"Keystone File", "Load Keystone", "*.zvtkeystone;*.zvtkeystone2"},
    {"Midi Mapping", "Load Midi Map", "*.midimappings"},
    {"DMX Mapping", "Load DMX Map", "*.dmxmappings"},
    {"Keyboard Mapping", "Load Keyboard Map", "*.keyboardmappings"},
}};

} // namespace

zvt_dialogshowfile::zvt_dialogshowfile(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size, wxDEFAULT_DIALOG_STYLE) {
    headings[0] = new wxStaticText(this, wxID_ANY, _("File,\nif needed"), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL);
    headings[1] = new wxStaticText(this, wxID_ANY, _("File path"));
    headings[2] = new wxStaticText(this, wxID_ANY, _("File dialog"));
    for (int row = 0; row < zvt_showfile::member_count; ++row) {
        labels[row] = new wxStaticText(this, wxID_ANY, wxGetTranslation(showfile_rows[row].label));
        fields[row] = new wxTextCtrl(this, wxID_ANY, wxString());
        // browse_id gives 6999 + 2 * member, e.g. 7005 for the fourth member; the event table
        // lists the same numbers.
        browse_buttons[row] = new wxButton(this, browse_id(zvt_showfile::member(row)), "...");
    }
    // The standard ids let wxDialog end the modal run with wxID_OK or wxID_CANCEL without handlers
    // here.
    ok_button = new wxButton(this, wxID_OK, _("OK"));
    cancel_button = new wxButton(this, wxID_CANCEL, _("Cancel"));
    apply_properties();
    arrange_controls();
}

void zvt_dialogshowfile::apply_properties() {
    SetTitle(_("Showfile Dialog"));
    for (wxTextCtrl* field : fields) {
        // The field keeps its own height and gets a width of 400; because that is also its minimum
        // size, the grid cannot make it narrower.
        const wxSize size(field_width, field->GetSize().GetHeight());
        field->SetSize(size);
        field->SetMinSize(size);
    }
}

// A 9 x 3 grid without gaps: the headings, one row per member, and the
// buttons between two empty cells.
void zvt_dialogshowfile::arrange_controls() {
    // 9 rows of 3 columns: the heading row, the seven member rows of the table above, and the
    // button row.
    auto* grid = new wxFlexGridSizer(9, 3, 0, 0);
    grid->Add(headings[0], 0, wxALIGN_CENTER | wxALL, 8);
    grid->Add(headings[1], 0, wxALIGN_CENTER);
    grid->Add(headings[2], 0, wxALIGN_CENTER);
    for (int row = 0; row < zvt_showfile::member_count; ++row) {
        grid->Add(labels[row], 0, wxALIGN_CENTER_VERTICAL | wxALL, 8);
        grid->Add(fields[row], 0, wxALL, 2);
        grid->Add(browse_buttons[row], 0, wxALL, 2);
    }
    // Spacers fill the first and last cell of the last row, so OK and Cancel sit under the path
    // fields.
    grid->Add(20, 20);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok_button, 0, wxALL, 2);
    buttons->Add(cancel_button, 0, wxALL, 2);
    grid->Add(buttons, 0, wxALIGN_CENTER);
    grid->Add(20, 20);
    SetSizer(grid);
    // Fit sizes the dialog to the grid, and SetSizeHints makes that size its minimum.
    grid->Fit(this);
    grid->SetSizeHints(this);
    Layout();
    Centre(wxBOTH);
}

zvt_showfile zvt_dialogshowfile::get_showfile() const {
    zvt_showfile showfile;
    // member(which) turns the index back into the member, which relies on fields being in member
    // order.
    for (int which = 0; which < zvt_showfile::member_count; ++which)
        showfile.set(zvt_showfile::member(which), fields[which]->GetValue());
    return showfile;
}

void zvt_dialogshowfile::browse(zvt_showfile::member which) {
    zvt_questions::file_request request;
    request.message = wxGetTranslation(showfile_rows[which].browse_title);
    // The file dialog opens in the folder that zvt_filesaveable::dialog_folder picks for the row's
    // current path.
    request.default_dir = zvt_filesaveable::dialog_folder(wxFileName(fields[which]->GetValue()));
    request.wildcard = showfile_rows[which].wildcard;
    request.style = wxFD_OPEN;
    zvt_keptcopies::offer(request);
    const zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    // answer.paths is read only when it holds a non-empty first entry; an empty path also leaves
    // the field as it is.
    if (answer.chosen && !answer.paths.IsEmpty() && !answer.paths[0].empty())
        fields[which]->SetValue(answer.paths[0]);
}

// Each handler binds one fixed member; the button's id is not read from the event.
void zvt_dialogshowfile::OnBrowseSet(wxCommandEvent&) {
    browse(zvt_showfile::setfile);
}

void zvt_dialogshowfile::OnBrowsePreload(wxCommandEvent&) {
    browse(zvt_showfile::preloadfile);
}

void zvt_dialogshowfile::OnBrowsePlaylist(wxCommandEvent&) {
    browse(zvt_showfile::playlistfile);
}

void zvt_dialogshowfile::OnBrowseKeystone(wxCommandEvent&) {
    browse(zvt_showfile::keystonefile);
}

void zvt_dialogshowfile::OnBrowseMidi(wxCommandEvent&) {
    browse(zvt_showfile::midifile);
}

void zvt_dialogshowfile::OnBrowseDmx(wxCommandEvent&) {
    browse(zvt_showfile::dmxfile);
}

void zvt_dialogshowfile::OnBrowseKeyboard(wxCommandEvent&) {
    browse(zvt_showfile::keyboardfile);
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialogshowfile, wxDialog)
    EVT_BUTTON(6999, zvt_dialogshowfile::OnBrowseSet)
    EVT_BUTTON(7001, zvt_dialogshowfile::OnBrowsePreload)
    EVT_BUTTON(7003, zvt_dialogshowfile::OnBrowsePlaylist)
    EVT_BUTTON(7005, zvt_dialogshowfile::OnBrowseKeystone)
    EVT_BUTTON(7007, zvt_dialogshowfile::OnBrowseMidi)
    EVT_BUTTON(7009, zvt_dialogshowfile::OnBrowseDmx)
    EVT_BUTTON(7011, zvt_dialogshowfile::OnBrowseKeyboard)
wxEND_EVENT_TABLE()
    // clang-format on
