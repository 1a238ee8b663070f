#pragma once
// The "Media Settings" dialog: which media files the program opens and how
// (avi and QuickTime movies, flash movies, image sequences, pictures), the
// live capture devices it opens at start, the virtual capture device, the
// Jitter bridge count and the FFmpeg page.
//
// The dialog loads its switches, choices and edge lengths from the settings
// store itself, and each of their controls stores its value the moment the
// operator changes it, so Cancel keeps those changes. The controls without a
// handler of their own (the codec preferences, the ActionScript limit, GL
// compression, strict feedback, the bridge count), the FFmpeg text and the
// device states are filled and stored by its opener (zvt_mediasettings).
//
// The device list shows the capture devices the media cache listed at start;
// activating a row marks a known device unknown, or asks to try an unknown
// one and opens it in the media cache at once. The "Jitter / PD" page is
// built and then taken out of the notebook: the operator never sees it, its
// controls live on for the opener. Modal; GUI thread only.

#include <wx/dialog.h>

class wxListEvent;
class wxNotebook;
class zvt_config;
struct zvt_dialogoption;

class zvt_dialogmedia : public wxDialog {
public:
    // Window ids: the controls with handlers have their fixed ids; the
    // others let the opener and tests reach them.
    enum window_id {
        id_avi_open = 6999,
        id_avi_loadbehaviour = 7001,
        id_quicktime_open = 7003,
        id_swf_open = 7005,
        id_swf_handler = 7007,
        id_swf_aslimit = 7009,
        id_imagesequences_open = 7010,
        id_imagesequences_shrink = 7012,
        id_imagesequences_maxedge = 7014,
        id_images_open = 7016,
        id_images_shrink = 7018,
        id_images_maxedge = 7020,
        id_images_glcompress = 7022,
        id_live_open = 7024,
        id_live_devices = 7026,
        id_live_ignoreunknown = 7028,
        id_virtual_open = 7030,
        id_virtual_width = 7032,
        id_virtual_height = 7034,
        id_notebook = 7100,
        id_avi_prefer_external,
        id_quicktime_prefer_external,
        id_imagesequences_maxedge_label,
        id_images_maxedge_label,
        id_virtual_pure_internal,
        id_jitter_bridges,
        id_ffmpeg_formats,
    };

    // The device list's columns.
    enum device_column { column_name, column_state, column_ocr, column_deinterlace };
    // The "State " cell's texts; only "known" is stored as known.
    static const char* const state_known;
    static const char* const state_unknown;
    static const char* const state_failed;

    // The option the dialog loads the control of that id by and its handler
    // stores it with; the opener stores the max-edge fields with them on OK.
    static const zvt_dialogoption& loaded_option(window_id id);

    // The title passed is replaced by the dialog's own.
    zvt_dialogmedia(wxWindow* parent, const wxString& title, const wxPoint& position = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    // Each stores its control's current state at once, when it shows other
    // than the stored one, and lets the event go on.
    void on_avi_open(wxCommandEvent& event);
    void on_avi_loadbehaviour(wxCommandEvent& event);
    void on_quicktime_open(wxCommandEvent& event);
    void on_swf_open(wxCommandEvent& event);
    void on_swf_handler(wxCommandEvent& event);
    void on_imagesequences_open(wxCommandEvent& event);
    void on_imagesequences_maxedge(wxCommandEvent& event);
    void on_images_open(wxCommandEvent& event);
    void on_images_maxedge(wxCommandEvent& event);
    void on_live_open(wxCommandEvent& event);
    void on_live_ignoreunknown(wxCommandEvent& event);
    // Each also enables its page's max-edge field only for "Specify Limit".
    void on_imagesequences_shrink(wxCommandEvent& event);
    void on_images_shrink(wxCommandEvent& event);
    // Also enables the capture size fields while the device is ticked.
    void on_virtual_open(wxCommandEvent& event);
    // A known or failed row becomes "unknown"; an unknown one, when the
    // operator agrees, is opened now: "known", or "TEST AND FAIL".
    void on_live_device_activated(wxListEvent& event);

private:
    wxWindow* build_avi_page(wxNotebook* notebook);
    wxWindow* build_quicktime_page(wxNotebook* notebook);
    wxWindow* build_flash_page(wxNotebook* notebook);
    wxWindow* build_imagesequence_page(wxNotebook* notebook);
    wxWindow* build_pictures_page(wxNotebook* notebook);
    wxWindow* build_live_page(wxNotebook* notebook);
    wxWindow* build_virtual_page(wxNotebook* notebook);
    wxWindow* build_jitter_page(wxNotebook* notebook);
    wxWindow* build_ffmpeg_page(wxNotebook* notebook);
    void arrange_dialog();
    void load_settings();
    void fill_device_list(zvt_config& settings);
    // Stores the control of that id with the option the dialog loaded it by.
    void store_now(window_id id);
    // Enables the control of the id when the radio box selects "Specify Limit".
    void enable_for_limit(window_id radio_id, window_id field_id);
    void enable_capture_size();

    wxDECLARE_EVENT_TABLE();
};
