#pragma once
// The "Windows" dialog: how the main and the output window are placed and
// opened, what opens at start and display options, on the pages "Main
// Window", "Output Window", "Misc", "DERuzuzu Windows" (taken out of the
// tabs once laid out: its controls stay and are filled and read),
// "SDI Output" and "Vioso Correction" (both disabled). The dialog reads and
// writes no setting; its opener fills and stores the controls. Two things
// act at once and stay after Cancel: the main window's four fields move and
// size the main window, and "do!" places the output window. An output
// size that shows no picture (zvt_outputgeometry::shows_picture) is refused
// with a message by "do!", and by Ok while "Size and Position" is chosen:
// the dialog then stays open on the "Output Window" page. Modal; GUI thread only.

#include <wx/dialog.h>

class wxBookCtrlEvent;
class wxNotebook;
class wxSpinEvent;
class zvt_windowsmainpage;
class zvt_windowsmiscpage;
class zvt_windowsmultipage;
class zvt_windowsoutputpage;
class zvt_windowssdipage;
class zvt_windowsviosopage;

class zvt_dialogwindows : public wxDialog {
public:
    static constexpr int id_notebook = 7062;

    // The title passed and the style are replaced by the dialog's own.
    zvt_dialogwindows(wxWindow* parent, wxWindowID id, const wxString& title,
                      const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE);

    // "top", "bottom", "right", "center" or "left" once a placement button
    // was pressed, else empty.
    const wxString& get_placement() const { return placement; }

    // Handlers; the opener calls the first four and the placement ones
    // directly too.
    void on_specify_main_window(wxCommandEvent& event);
    void on_placement_mode(wxCommandEvent& event);
    void on_startup_set_choice(wxCommandEvent& event);
    void on_align_top(wxCommandEvent& event);
    void on_align_left(wxCommandEvent& event);
    void on_align_center(wxCommandEvent& event);
    void on_align_right(wxCommandEvent& event);
    void on_align_bottom(wxCommandEvent& event);
    // Moves the main window to the four fields' place and outer size.
    void on_main_window_spin(wxSpinEvent& event);
    void on_output_window_spin(wxSpinEvent& event);
    // Moves the output window to the fields' place (a coordinate of -1
    // stays) and gives it their client size, unless that size is refused.
    void on_apply_output_window(wxCommandEvent& event);
    void on_browse_showfile(wxCommandEvent& event);
    void on_browse_default_clip(wxCommandEvent& event);
    void on_browse_default_set(wxCommandEvent& event);
    void refresh_preview(wxCommandEvent& event);
    void on_reopen_sdi_output(wxCommandEvent& event);
    void on_get_sdi_state_info(wxCommandEvent& event);
    void on_browse_spl_file(wxCommandEvent& event);

private:
    void do_layout();
    void mark_placement(int button_id);
    void on_remember_main_window(wxCommandEvent& event);
    void on_fullscreen_mode(wxCommandEvent& event);
    void pass_on(wxCommandEvent& event);
    void on_page_changed(wxBookCtrlEvent& event);
    void on_ok(wxCommandEvent& event);
    // True, after telling the operator, when the output fields give a size
    // that shows no picture.
    bool refuses_output_size();

    wxString placement;
    wxNotebook* notebook = nullptr;
    zvt_windowsmainpage* main_page = nullptr;
    zvt_windowsoutputpage* output_page = nullptr;
    zvt_windowsmiscpage* misc_page = nullptr;
    zvt_windowsmultipage* multi_page = nullptr;
    zvt_windowssdipage* sdi_page = nullptr;
    zvt_windowsviosopage* vioso_page = nullptr;

    wxDECLARE_EVENT_TABLE();
};
