/*
 * Edits the pixel layout of a DMX fixture: size in pixels, start channel, and the channels before
 * and after each pixel's three colour channels, with a grid of one universe's channels as preview.
 * Every spin change redraws the whole preview from the controls alone. The fixture is read only by
 * refresh_from_fixture and through loading, and written only by apply_to_fixture, which saving
 * calls first. Controls and fixture may differ until one of those runs. A pixel's channels are its
 * pre-channels, then red, green and blue, then its post-channels, repeated for width times height
 * pixels.
 */
#include "dialogs/zvt_dialogdmxgrabber.h"

#include "core/zvt_questions.h"
#include "mapping/zvt_fixturesaver.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The number of preview cells, one per channel. It is the limit of the overflow warning and the
// modulus of the wrap in cell_of_channel.
constexpr int universe_cells = zvt_dialogdmxgrabber::rows * zvt_dialogdmxgrabber::columns;
constexpr int least_cell_side = 20;
// Room around a cell's text, so that the widest channel number is not cut.
constexpr int cell_padding = 6;
// The smallest dialog size, both before and after the layout is fitted.
const wxSize least_size(680, 640);

wxSpinCtrl* make_spin(wxWindow* parent, int id, int max) {
    // A spin control ranging from 0 to max, starting at 0.
    return new wxSpinCtrl(parent, id, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, max, 0);
}

wxStaticText* make_label(wxWindow* parent, const char* text) {
    return new wxStaticText(parent, wxID_ANY, wxGetTranslation(text));
}

} // namespace

zvt_dialogdmxgrabber::zvt_dialogdmxgrabber(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxGetTranslation("DMX Grabber"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
    layout_box = new wxStaticBox(this, wxID_ANY, wxGetTranslation("Fixture DMX Layout"));
    preview_box = new wxStaticBox(this, wxID_ANY, wxGetTranslation("DMX Preview"));
    size_box = new wxStaticBox(this, wxID_ANY, wxGetTranslation("Grabber Pixel Size and DMX Channel"));
    size_x = make_spin(this, size_x_id, zvt_dmx_fixture_model::max_side);
    size_y = make_spin(this, size_y_id, zvt_dmx_fixture_model::max_side);
    start = make_spin(this, start_id, zvt_dmx_fixture_model::highest_start);
    // At most 128 channels before and 128 after each pixel's colour.
    pre = make_spin(this, pre_id, 128);
    post = make_spin(this, post_id, 128);
    grid = new wxGrid(this, wxID_ANY);
    init_window();
    do_layout();
    // Bound only after the controls and the preview are set up.
    for (int id : {size_x_id, size_y_id, start_id, pre_id, post_id})
        Bind(wxEVT_SPINCTRL, &zvt_dialogdmxgrabber::on_spin, this, id);
    Bind(wxEVT_BUTTON, &zvt_dialogdmxgrabber::on_load, this, load_id);
    Bind(wxEVT_BUTTON, &zvt_dialogdmxgrabber::on_save, this, save_id);
}

void zvt_dialogdmxgrabber::init_window() {
    SetTitle(wxGetTranslation("DMX Grabber"));
    SetSize(least_size);
    // A fixed grid of rows times columns cells, without editing or resizing. Its labels are
    // hidden, because each cell shows its own channel number.
    grid->CreateGrid(rows, columns, wxGrid::wxGridSelectCells);
    grid->EnableEditing(false);
    grid->EnableDragRowSize(false);
    grid->EnableDragColSize(false);
    grid->SetGridLineColour(wxColour(16, 16, 16));
    grid->SetLabelBackgroundColour(*wxWHITE);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(0);
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    const wxSize widest = widest_cell_text();
    // Each side is at least 20 pixels, or the widest text plus 6. For example, text 24 pixels wide
    // gives columns 30 pixels wide, and text 10 pixels tall gives rows of 20; true resizes the
    // rows and columns that exist already.
    grid->SetDefaultRowSize(std::max(least_cell_side, widest.y + cell_padding), true);
    grid->SetDefaultColSize(std::max(least_cell_side, widest.x + cell_padding), true);
    // Drawn with every spin at 0: three channels per pixel but no pixels, so only the channel
    // numbers show.
    update_preview();
}

// The cells' font decides: the last channel number is the widest text.
wxSize zvt_dialogdmxgrabber::widest_cell_text() const {
    wxFont font = grid->GetDefaultCellFont();
    int width = 0;
    int height = 0;
    grid->GetTextExtent(wxString::Format("%d", universe_cells), &width, &height, nullptr, nullptr, &font);
    return {width, height};
}

void zvt_dialogdmxgrabber::do_layout() {
    auto* size_grid = new wxFlexGridSizer(3);
    // Three columns: the size label, X and Y in the first row, and the start label, the start
    // channel and the file buttons in the second.
    size_grid->Add(make_label(this, "Size in Pixels ( X / Y )"), 0, wxALL | wxALIGN_CENTER, 3);
    size_grid->Add(size_x, 0, wxALL | wxALIGN_CENTER, 3);
    size_grid->Add(size_y, 0, wxALL | wxALIGN_CENTER, 3);
    size_grid->Add(make_label(this, "DMX Start Channel"), 0, wxALL | wxALIGN_CENTER, 3);
    size_grid->Add(start, 0, wxALL | wxALIGN_CENTER, 3);
    auto* files = new wxBoxSizer(wxHORIZONTAL);
    files->Add(new wxButton(this, load_id, wxGetTranslation("Load Fixture")), 0, wxALL, 3);
    files->Add(new wxButton(this, save_id, wxGetTranslation("Save Fixture")), 0, wxALL, 3);
    size_grid->Add(files, 0, wxALIGN_CENTER);
    auto* size_sizer = new wxStaticBoxSizer(size_box, wxVERTICAL);
    size_sizer->Add(size_grid, 0, wxALIGN_CENTER);

    auto* layout_grid = new wxFlexGridSizer(3);
    // The counts and "RGB" go in the first row, and their captions sit under them in the second.
    layout_grid->Add(pre, 0, wxALL | wxALIGN_CENTER, 3);
    layout_grid->Add(make_label(this, "RGB"), 0, wxALL | wxALIGN_CENTER, 3);
    layout_grid->Add(post, 0, wxALL | wxALIGN_CENTER, 3);
    layout_grid->Add(make_label(this, "DMX channels before RGB"), 0, wxALL | wxALIGN_CENTER, 3);
    layout_grid->Add(make_label(this, "Pixel Color in RGB ( 3 Channels )"), 0, wxALL | wxALIGN_CENTER, 3);
    layout_grid->Add(make_label(this, "DMX channels after RGB"), 0, wxALL | wxALIGN_CENTER, 3);
    auto* layout_sizer = new wxStaticBoxSizer(layout_box, wxVERTICAL);
    layout_sizer->Add(layout_grid, 0, wxALIGN_CENTER);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(size_sizer, 0, wxEXPAND);
    top->Add(layout_sizer, 0, wxEXPAND);
    auto* preview_sizer = new wxStaticBoxSizer(preview_box, wxVERTICAL);
    preview_sizer->Add(grid, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 3);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(top, 0, wxEXPAND);
    whole->Add(preview_sizer, 1, wxEXPAND);
    whole->Add(buttons, 0, wxALIGN_CENTER);
    // Every cell of the universe shows: the grid asks for its whole size,
    // and the dialog grows past its usual size when the font needs it.
    grid->SetMinSize(grid->GetBestSize());
    SetSizer(whole);
    // SetSizeHints makes the sizer's need the dialog's least size. The size then takes the larger
    // of that and least_size in each direction, so a least size of 700 by 600 gives 700 by 640.
    whole->SetSizeHints(this);
    const wxSize needed = GetMinSize();
    SetSize(wxSize(std::max(needed.x, least_size.x), std::max(needed.y, least_size.y)));
    Centre();
}

// Any id other than the first four returns the post control.
wxSpinCtrl& zvt_dialogdmxgrabber::get_spin(int id) const {
    switch (id) {
    case size_x_id:
        return *size_x;
    case size_y_id:
        return *size_y;
    case start_id:
        return *start;
    case pre_id:
        return *pre;
    default:
        return *post;
    }
}

int zvt_dialogdmxgrabber::get_start() const {
    return start->GetValue();
}

void zvt_dialogdmxgrabber::set_start(int channel) {
    start->SetValue(channel);
}

void zvt_dialogdmxgrabber::cell_of_channel(int index, int& row, int& column) {
    // Adding universe_cells keeps negative results in range. universe_cells itself maps back to
    // cell 0, and -1 maps to the last cell.
    const int wrapped = ((index % universe_cells) + universe_cells) % universe_cells;
    // Row-major: index columns * r + c is the cell that the preview labels columns * r + c + 1.
    row = wrapped / columns;
    column = wrapped % columns;
}

void zvt_dialogdmxgrabber::refresh_from_fixture() {
    // Without a fixture or with no sub-fixtures, the controls keep their values and the preview is
    // not redrawn.
    if (!fixture || fixture->subfixtures.empty())
        return;
    size_x->SetValue(fixture->matrix_width);
    size_y->SetValue(fixture->matrix_height);
    start->SetValue(fixture->matrix_start);
    int before = 0;
    int after = 0;
    bool coloured = false;
    // Only the first sub-fixture is read. A channel of type none counts as pre-channel before the
    // first coloured one and as post-channel after it, so none, none, red, green, blue, none gives
    // 2 and 1.
    for (const zvt_fixturechannel& channel : fixture->subfixtures.front().channels) {
        if (channel.value_type != zvt_fixturechannel::none)
            coloured = true;
        else if (coloured)
            ++after;
        else
            ++before;
    }
    // SetValue emits no spin event, so the preview is redrawn here explicitly.
    pre->SetValue(before);
    post->SetValue(after);
    update_preview();
}

void zvt_dialogdmxgrabber::apply_to_fixture() {
    if (!fixture)
        return;
    fixture->matrix_width = size_x->GetValue();
    fixture->matrix_height = size_y->GetValue();
    fixture->matrix_start = start->GetValue();
    zvt_subfixture pixel;
    pixel.channels.assign(std::size_t(pre->GetValue()), zvt_fixturechannel("pre", zvt_fixturechannel::none));
    for (int type : {zvt_fixturechannel::red, zvt_fixturechannel::green, zvt_fixturechannel::blue})
        pixel.channels.emplace_back("rgb", type);
    // Each pixel is built the same way: the pre-channels, then red, green and blue, then the
    // post-channels; for example, pre 1 and post 2 give six channels.
    pixel.channels.insert(pixel.channels.end(), std::size_t(post->GetValue()),
                          zvt_fixturechannel("post", zvt_fixturechannel::none));
    // One copy of the same pixel per pixel position. A width or height of 0 gives no sub-fixtures,
    // which refresh_from_fixture and show_loaded_fixture treat as nothing to show.
    fixture->subfixtures.assign(std::size_t(size_x->GetValue() * size_y->GetValue()), pixel);
}

void zvt_dialogdmxgrabber::mark(int& index, const wxString& value, const wxColour& background) {
    int row = 0;
    int column = 0;
    // Each mark takes one channel and moves index on to the next.
    cell_of_channel(index++, row, column);
    grid->SetCellBackgroundColour(row, column, background);
    grid->SetCellValue(row, column, value);
}

void zvt_dialogdmxgrabber::update_preview() {
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Every cell is reset first, so marks from the previous layout vanish; the marks
            // change only background and text, never the text colour.
            grid->SetCellBackgroundColour(row, column, wxColour(250, 250, 250));
            grid->SetCellTextColour(row, column, wxColour(200, 200, 200));
            grid->SetCellValue(row, column, wxString::Format("%d", columns * row + column + 1));
        }
    const int per_pixel = pre->GetValue() + post->GetValue() + 3;
    // For example, 2 by 2 pixels with pre 1 and post 2 take 4 * 6 = 24 channels. The start channel
    // is not counted here, so a layout that fits but starts late wraps around to cell 0.
    if (size_x->GetValue() * size_y->GetValue() * per_pixel > universe_cells) {
        zvt_questions::message_request warning;
        warning.message = wxGetTranslation("Warning: sum greater than one Universe!");
        warning.caption = wxGetTranslation("Grabber exceeded");
        warning.style = wxOK | wxICON_ERROR;
        // Shown again on every spin change while over the limit; the grid then shows only the
        // channel numbers.
        zvt_questions::message_box(warning);
        grid->ForceRefresh();
        return;
    }
    // The start value is the first cell's index, so start 0 marks the cell labelled 1 and start 5
    // the cell labelled 6.
    int index = start->GetValue();
    for (int pixel = 0; pixel < size_x->GetValue() * size_y->GetValue(); ++pixel) {
        // With pre 1 and post 2, a pixel's six cells read "<", "r", "g", "b", "-", ">"; with pre 0
        // or post 0, the "<" or the ">" is left out.
        for (int k = 0; k < pre->GetValue(); ++k)
            mark(index, k == 0 ? "<" : "-", wxColour(0, 150, 0));
        for (const char* component : {"r", "g", "b"})
            mark(index, component, wxColour(200, 0, 0));
        for (int k = 0; k < post->GetValue(); ++k)
            mark(index, k + 1 == post->GetValue() ? ">" : "-", wxColour(0, 100, 0));
    }
    grid->ForceRefresh();
}

void zvt_dialogdmxgrabber::on_spin(wxSpinEvent&) {
    update_preview();
}

void zvt_dialogdmxgrabber::on_load(wxCommandEvent&) {
    if (!fixture)
        return;
    // The saver works on the fixture itself and is given show_loaded_fixture as its callback.
    zvt_fixturesaver saver(*fixture, [this] { show_loaded_fixture(); });
    saver.open();
}

// Whether the chosen file was read or not, the controls show the fixture as
// it now is, which drops edits not yet applied; a fixture without
// sub-fixtures sets no control, and the preview is drawn once either way.
void zvt_dialogdmxgrabber::show_loaded_fixture() {
    if (fixture->subfixtures.empty())
        update_preview();
    else
        refresh_from_fixture();
}

void zvt_dialogdmxgrabber::on_save(wxCommandEvent&) {
    if (!fixture)
        return;
    // The controls' values go into the fixture first, so the file holds what the dialog shows; the
    // fixture stays changed whatever save_as ends with.
    apply_to_fixture();
    zvt_fixturesaver saver(*fixture, nullptr);
    saver.save_as();
}
