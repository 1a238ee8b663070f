/*
 * Builds the settings area's entry dialog in its constructor: a notebook with two panels, each
 * holding one static text, above the OK and Cancel buttons. The texts come from two static
 * functions that need no dialog, so they can be built on their own. Properties are applied before
 * the sizers are arranged, and the 900 by 600 size set first is never refitted to the contents.
 */
#include "dialogs/zvt_dialog_about.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Used only by about_text: the codename goes into the greeting line and the edition into the
// version line.
const char* const codename = "Lantern";
const char* const edition = "Stage Edition";
// Inserted into the hints text before that text is looked up for translation.
const char* const forum = "https://forum.zentravis.example";

} // namespace

zvt_dialog_about::zvt_dialog_about(wxWindow* parent, wxWindowID id, const wxString&, const wxPoint& position,
                                   const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE) {
    // The notebook is created first because both pages are its children, and each static text is a
    // child of its own page.
    notebook = new wxNotebook(this, wxID_ANY);
    hints_page =
        new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    about_page =
        new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    hints = new wxStaticText(hints_page, wxID_ANY, hints_text());
    about = new wxStaticText(about_page, wxID_ANY, about_text());
    ok = new wxButton(this, wxID_OK, _("OK"));
    cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    apply_properties();
    arrange_controls();
}

wxString zvt_dialog_about::hints_text() {
    // The whole joined text, with the forum address already in it, is the translation key, so a
    // catalogue entry has to match that full text.
    return wxGetTranslation(
        wxString("Welcome to the settings area of Zentravis\n\n\n") + "- Please check the forum at " + forum +
        " if you have questions.\n\n" + "- Some settings need an application restart, marked (r)\n" +
        "- Some settings have a performance impact, marked (p)\n" +
        "- Some settings may imply a security risk, marked (s) (opening network ports etc.)\n\n" +
        "- Have fun!");
}

wxString zvt_dialog_about::about_text() {
    // The version line is never translated. It is the program name, the edition and the fixed
    // release and build numbers, joined with single spaces.
    const wxString version = wxString("Zentravis") + " " + edition + " 3.2" + " BUILD " + "1735";
    const wxString credits = "(please refer to this version on any reports)\n"
                             "\n"
                             "This Software uses\n"
                             "   - the wxWidgets GUI library (https://www.wxwidgets.org)\n"
                             "   - the libjpeg JPEG library of the Independent JPEG Group\n"
                             "   - the FreeImage open source image library\n"
                             "   - the FFmpeg libraries for movie decoding\n"
                             "   - liblzf, a fast compression library\n"
                             "   - muParser, a fast function evaluator\n"
                             "   - the TinyXML library\n"
                             "   - oscpack, an OSC library\n"
                             "   - GLEW, the OpenGL extension loader\n"
                             "   - libsquish for texture compression\n"
                             "   - PortAudio and SoundTouch for sound\n"
                             "   - PortMidi, a MIDI library\n"
                             "   - zlib\n"
                             "\n"
                             "Thank you very much for your great libraries and the great support you gave!\n"
                             "\n"
                             "Made for the people who put pictures on stage.";
    // Only the greeting and the credits are looked up for translation; the version line between
    // them stays as built. Two line breaks come before each of the three parts.
    return "\n\n" + wxGetTranslation(wxString("You are using Zentravis / Codename '") + codename + "' ") +
           "\n\n" + version + "\n\n" + wxGetTranslation(credits);
}

void zvt_dialog_about::apply_properties() {
    SetTitle(_("About Zentravis"));
    // The size set here stays the dialog's size, because arrange_controls sets the sizer without
    // fitting the dialog to it.
    SetSize(900, 600);
    SetPosition(wxPoint(100, 100));
}

// The dialog keeps its size whatever its texts need, and opens on "Hints".
void zvt_dialog_about::arrange_controls() {
    // Each page is paired with its text and the direction of the sizer that holds it. Both sizers
    // hold a single item, so the direction changes nothing visible.
    const std::pair<wxPanel*, std::pair<wxStaticText*, int>> pages[] = {{hints_page, {hints, wxHORIZONTAL}},
                                                                        {about_page, {about, wxVERTICAL}}};
    for (const auto& [page, content] : pages) {
        auto* sizer = new wxBoxSizer(content.second);
        sizer->Add(content.first, 0, 0, 0);
        page->SetSizer(sizer);
        // Fit and SetSizeHints make each page at least as large as its text, measured after the
        // text was created.
        sizer->Fit(page);
        sizer->SetSizeHints(page);
    }
    notebook->AddPage(hints_page, _("Hints"));
    notebook->AddPage(about_page, _("About"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The notebook takes all spare height and the full width; the button row below keeps its own
    // height and a 5-pixel border.
    column->Add(notebook, 1, wxEXPAND, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, 0, 0);
    buttons->Add(cancel, 0, 0, 0);
    column->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(column);
    Layout();
    Centre();
}
