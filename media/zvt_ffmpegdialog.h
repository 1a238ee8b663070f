#pragma once
// Asks whether a movie file plays through the program's own FFmpeg decoding
// ("External Codec", with sound) or through the frame cache ("Internal
// Codec"), and whether the answer holds for that file from now on. Ends with
// 5101 for external, also when closed any other way, and 5100 for internal.

#include <wx/dialog.h>

class wxCheckBox;

class zvt_ffmpegdialog : public wxDialog {
public:
    static constexpr int external_id = wxID_CANCEL;
    static constexpr int internal_id = wxID_OK;

    // The title given is replaced by "Load Cached or Uncached"; callers set
    // their own afterwards.
    zvt_ffmpegdialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Ticked until the operator clears it.
    bool remember() const;

private:
    void make_layout();
    // The click goes on to the standard Cancel handling, which ends the
    // dialog with 5101.
    void OnLoadUncached(wxCommandEvent& event);

    wxCheckBox* remember_box = nullptr;
};
