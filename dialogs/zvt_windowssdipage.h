#pragma once
// The "SDI Output" page of the windows dialog: whether a serial digital
// video output opens at start, its signal and colour data formats, sync
// source and type and safe area, and two buttons. The program has no SDI
// output: the buttons do nothing, and the opener shows the stored settings
// but stores none. The dialog keeps the page disabled. GUI thread only.

#include <wx/panel.h>

class zvt_windowssdipage : public wxPanel {
public:
    // Window ids; the opener and the dialog's event table find the controls
    // by them.
    enum window_id {
        id_reopen = 7056,
        id_state_info = 7058,
        id_enable = 7115,
        id_signal_format = 7116,
        id_data_format = 7117,
        id_sync_source = 7118,
        id_sync_type = 7119,
        id_safe_area = 7120,
    };

    explicit zvt_windowssdipage(wxWindow* notebook);
};
