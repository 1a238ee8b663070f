/*
 * Builds the "Compress To Hardware" dialog and turns the slider position into an import time
 * estimate from the media's size and the number of frames to import. The constructor lays out the
 * controls and then binds the slider to update_estimate, so the label changes only when the slider
 * moves or update_estimate is called. The getters and setters let the caller load and store the
 * spin and slider values.
 */
#include "media/zvt_compressiondlg.h"

#include "media/zvt_pooledmedia.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/datetime.h>

#include <algorithm>

namespace {

// Long file names are cut to 45 characters in the estimate label.
constexpr std::size_t shown_name_chars = 45;

} // namespace

zvt_compressiondlg::zvt_compressiondlg(wxWindow* parent, zvt_pooledmedia& shown, int frames)
    : wxDialog(parent, wxID_ANY, _("Compress To Hardware"), wxPoint(100, 100), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      media(shown), frames_to_import(frames) {
    // The dialog takes the sizer and is sized to fit it.
    build_compression_dialog(this, true, true);
    // Bound after the build, because the build sets the quality pointer.
    quality->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { update_estimate(); });
}

wxSizer* zvt_compressiondlg::build_compression_dialog(wxWindow* parent, bool fit, bool set_sizer) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticLine(parent, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    // Placeholder text until update_estimate first runs.
    estimate = new wxStaticText(parent, id_estimate,
                                _("Estimated Import Time: 8.5 seconds per frame /  ca. 2 minutes"),
                                wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    column->Add(estimate, 0, wxALIGN_CENTER | wxALL, 5);
    column->Add(new wxStaticLine(parent, wxID_ANY), 0, wxEXPAND | wxALL, 5);

    auto* time_row = new wxBoxSizer(wxHORIZONTAL);
    // Seconds from 0 to 100000, starting at 0.
    maxtime = new wxSpinCtrl(parent, id_maxtime, "0", wxDefaultPosition, wxSize(50, -1), wxSP_ARROW_KEYS, 0,
                             100000, 0);
    time_row->Add(maxtime, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    time_row->Add(new wxStaticText(parent, wxID_ANY, _("Seconds And Less: Compress Without Asking")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(time_row, 0, wxALIGN_CENTER | wxALL, 5);

    auto* quality_row = new wxBoxSizer(wxHORIZONTAL);
    // Three positions, 0 to 2, matching the three rates in rate_for.
    quality = new wxSlider(parent, id_quality, 0, 0, 2, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    quality_row->Add(quality, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    quality_row->Add(new wxStaticText(parent, wxID_ANY, _("Very Fast / Hi Quality / Excellent ")), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(quality_row, 0, wxALIGN_CENTER | wxALL, 5);
    column->Add(new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(20, -1)), 0,
                wxALIGN_CENTER | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The standard OK and Cancel ids make Import and "Do not import" close the dialog with those
    // results.
    auto* import = new wxButton(parent, wxID_OK, _("Import"));
    import->SetDefault();
    buttons->Add(import, 0, wxALL, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("Do not import")), 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);

    if (set_sizer)
        parent->SetSizer(column);
    if (fit)
        column->SetSizeHints(parent);
    return column;
}

double zvt_compressiondlg::rate_for(int position) {
    static const double rates[] = {5242880.0, 1920000.0, 409600.0};
    // Positions outside 0 to 2 take the nearest end rate, for example -1 gives 5242880.
    return rates[std::clamp(position, 0, 2)];
}

long long zvt_compressiondlg::estimate_ms() const {
    const double pixels = double(media.get_width()) * double(media.get_height());
    // For a 1920 x 1080 picture (2,073,600 pixels) at position 1: 1080 ms a frame, so 100 frames
    // give 108000 ms, shown as 00:01:48.
    return static_cast<long long>(pixels * 1000.0 / rate_for(quality->GetValue()) * frames_to_import);
}

void zvt_compressiondlg::update_estimate() {
    // The label is set bold each time it is updated.
    wxFont bold = estimate->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    estimate->SetFont(bold);
    const wxString name = media.get_file_name().GetFullName().Left(shown_name_chars);
    estimate->SetLabel(name + " / " + wxTimeSpan::Milliseconds(estimate_ms()).Format("%H:%M:%S"));
}

int zvt_compressiondlg::get_maxtime() const {
    return maxtime->GetValue();
}

void zvt_compressiondlg::set_maxtime(int seconds) {
    maxtime->SetValue(seconds);
}

int zvt_compressiondlg::get_quality() const {
    return quality->GetValue();
}

void zvt_compressiondlg::set_quality(int position) {
    quality->SetValue(position);
}
