#pragma once
// The "Stability and Performance" dialog. Its "Stability" page holds the
// error messages, the crash callback and the watchdog with the program and
// folder it names; its "Performance" page the VSync, the render resolution
// (shown, never changed here), the frame rate, the live video update and the
// media cache's memory budget. The opener fills and stores every option; the
// budget's scheme and amount the dialog writes itself the moment the operator
// changes them, so Cancel keeps those writes. Modal; GUI thread only.

#include <wx/dialog.h>

class wxCheckBox;
class wxNotebook;
class wxRadioBox;
class wxScrollEvent;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxTextCtrl;
struct zvt_dialogoption;

class zvt_dialogperfstab : public wxDialog {
public:
    // Window ids; the opener finds each option's control by its id.
    enum window_id {
        id_errors = 20016,
        id_crashcallback = 20017,
        id_watchdog = 20018,
        id_program = 20019,
        id_directory = 20020,
        id_vsync = 20022,
        id_framerate = 20023,
        id_liveupdate = 20024,
        id_memory_scheme = 20025,
        id_memory_unit = 20026,
        id_memory_amount = 20027,
        id_resolution = 20028,
        id_render_x = 20040,
        id_render_y = 20041,
    };

    // The scheme radio box's items.
    enum memory_scheme { scheme_fixed = 0, scheme_relative = 1 };

    // The title passed is replaced by the dialog's own.
    zvt_dialogperfstab(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Enables the program and folder fields only while the watchdog is on.
    void OnWatchdog(wxCommandEvent& event);
    // Shows the chosen scheme's range, its stored amount (one beyond the
    // range at the range's nearer end) and its unit; writes nothing.
    void show_memory_scheme();
    // The operator's choice: writes the chosen scheme at once and shows it;
    // each scheme keeps its own amount.
    void OnMemoryScheme(wxCommandEvent& event);
    // At the end of a scroll (the slider's own end of a drag or key move).
    void OnMemoryAmount(wxScrollEvent& event);
    // The amount slider's value under the chosen scheme's "amount", unless
    // the slider shows what the stored amount fills it with: an amount beyond
    // the range stays until the operator moves the slider.
    void store_memory_amount();

private:
    wxWindow* build_stability_page();
    wxWindow* build_performance_page();
    wxSizer* build_memory_box(wxWindow* page);
    void arrange_dialog(wxWindow* stability, wxWindow* performance);
    bool relative_chosen() const;
    // The chosen scheme's amount as an option of the slider.
    zvt_dialogoption memory_amount() const;
    void pass_on(wxCommandEvent& event);
    void pass_on_scroll(wxScrollEvent& event);

    wxNotebook* notebook = nullptr;
    wxCheckBox* checkbox_watchdog = nullptr;
    wxTextCtrl* text_program = nullptr;
    wxTextCtrl* text_directory = nullptr;
    wxRadioBox* radio_memory_scheme = nullptr;
    wxStaticText* label_memory_unit = nullptr;
    wxSlider* slider_memory_amount = nullptr;

    wxDECLARE_EVENT_TABLE();
};
