#pragma once
// The "DERuzuzu Windows" page of the windows dialog: a setup of up to four
// output windows of one shared resolution, the picture stretched across them
// or repeated in each, and a trade between performance and quality, shown
// in a preview panel. The dialog takes the page out of its tabs once laid
// out; its controls stay, and their settings travel through the dialog.
// GUI thread only.

#include <wx/panel.h>

class zvt_wxPanel;

class zvt_windowsmultipage : public wxPanel {
public:
    // Window ids; the opener, the dialog's event table and the preview find
    // the controls by them.
    enum window_id {
        id_preview = 7049,
        id_windows = 7050,
        id_resolution = 7052,
        id_stretch = 7054,
        id_performance = 7114,
    };

    // The resolution choice's and the stretch radio box's items.
    enum resolution { resolution_800x600 = 0, resolution_1024x768 = 1 };
    enum stretch { stretch_across = 0, stretch_repeat = 1 };

    explicit zvt_windowsmultipage(wxWindow* notebook);

    // Repaints the whole preview, background included.
    void refresh_preview();

private:
    zvt_wxPanel* preview = nullptr;
};
