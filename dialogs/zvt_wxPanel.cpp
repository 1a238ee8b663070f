#include "dialogs/zvt_wxPanel.h"

#include "dialogs/zvt_windowsmultipage.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/radiobox.h>

namespace {

const int preview_top = 40;
const int preview_caption_edge = 10;
const unsigned char preview_box_grey = 230;

struct t_preview_box {
    int width;
    int height;
    int pitch;
};

// Boxes stand 5 pixels apart.
t_preview_box preview_box_for(int resolution) {
    if (resolution == zvt_windowsmultipage::resolution_1024x768)
        return {100, 80, 105};
    return {80, 60, 85};
}

// The selection of a control of the dialog the panel belongs to; nothing
// when the dialog holds no such control.
template <class T> bool preview_selection(const wxWindow& panel, int id, int& selection) {
    const wxWindow* dialog = &panel;
    while (!dialog->IsTopLevel() && dialog->GetParent())
        dialog = dialog->GetParent();
    const auto* control = dynamic_cast<const T*>(dialog->FindWindow(id));
    selection = control ? control->GetSelection() : 0;
    return control != nullptr;
}

} // namespace

zvt_wxPanel::zvt_wxPanel(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                         long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name) {}

void zvt_wxPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    draw(dc, GetClientSize());
}

wxString zvt_wxPanel::caption(int windows, int resolution) {
    return wxString::Format("Window Setup: %d Windows, Resolution ", windows) +
           (resolution != zvt_windowsmultipage::resolution_800x600 ? "1024x768 (XGA)" : "800x600 (SVGA)") +
           "    / Please note : changes take effect after application restart";
}

// Each box is light grey with a black outline. (It used to be painted black
// and flood-filled grey; the toolkit's drawing contexts here cannot flood
// fill, and a grey rectangle with a black outline is the same picture.) The
// row is centred counting the gap after its last box.
void zvt_wxPanel::draw(wxDC& dc, const wxSize& area) const {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, area.GetWidth(), area.GetHeight());

    int windows = 0;
    int stretch = 0;
    int resolution = 0;
    const bool windows_found =
        preview_selection<wxRadioBox>(*this, zvt_windowsmultipage::id_windows, windows);
    const bool stretch_found =
        preview_selection<wxRadioBox>(*this, zvt_windowsmultipage::id_stretch, stretch);
    const bool resolution_found =
        preview_selection<wxChoice>(*this, zvt_windowsmultipage::id_resolution, resolution);
    dc.SetFont(wxFont(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT, false, "Tahoma"));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(caption(windows, resolution), preview_caption_edge, preview_caption_edge);
    if (!windows_found || !stretch_found || !resolution_found)
        return;

    const t_preview_box box = preview_box_for(resolution);
    const int row = windows * box.pitch;
    const int left = int(area.GetWidth() * 0.5 - row * 0.5);
    const wxBrush grey(wxColour(preview_box_grey, preview_box_grey, preview_box_grey));
    for (int i = 0; i < windows; ++i) {
        const int x = left + i * box.pitch;
        dc.SetBrush(grey);
        dc.DrawRectangle(x, preview_top, box.width, box.height);
        dc.SetClippingRegion(x, preview_top, box.width, box.height);
        dc.SetBrush(*wxBLACK_BRUSH);
        if (stretch == zvt_windowsmultipage::stretch_repeat) {
            dc.DrawLine(x, preview_top, x + box.width, preview_top + box.height);
            dc.DrawLine(x, preview_top + box.height, x + box.width, preview_top);
        } else {
            // One X across the whole row; each box shows its own part.
            dc.DrawLine(left, preview_top, left + row, preview_top + box.height);
            dc.DrawLine(left, preview_top + box.height, left + row, preview_top);
        }
        dc.DestroyClippingRegion();
    }
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_wxPanel, wxPanel)
    EVT_PAINT(zvt_wxPanel::OnPaint)
wxEND_EVENT_TABLE()
    // clang-format on
