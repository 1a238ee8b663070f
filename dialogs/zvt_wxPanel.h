#pragma once
// The preview of a multi-window setup: a white panel with a caption naming
// the number of windows and their resolution, and one grey box per window in
// a row centred on the panel, crossed either by one large X across the row
// ("Stretch") or by an X in each box ("Repeat"). It keeps no state: every
// paint reads the number of windows, the resolution and the stretch mode
// from the controls of its own dialog, found by their window ids. GUI thread
// only.

#include <wx/panel.h>

class wxDC;

class zvt_wxPanel : public wxPanel {
public:
    zvt_wxPanel(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER,
                const wxString& name = "panel");

    void OnPaint(wxPaintEvent& event);

    // The preview over an area of the given size, its top left at the
    // origin. When one of the three controls is missing, only the frame and
    // the caption (a missing value read as 0).
    void draw(wxDC& dc, const wxSize& area) const;
    // resolution: the resolution choice's index; 0 is "800x600".
    static wxString caption(int windows, int resolution);

private:
    wxDECLARE_EVENT_TABLE();
};
