#pragma once
// The "DMX Grabber" dialog: defines a pixel grabber's fixture from the grab
// size, the DMX start channel and the channels before and after each
// pixel's RGB, previews in a grid of the 512 channels of one universe where
// each pixel's channels land, and saves the fixture to or loads it from a
// fixture file. It edits the fixture it is given (callers hand in a copy).
// GUI thread only, modal.

#include "mapping/zvt_dmx_fixture_model.h"

#include <wx/dialog.h>

class wxGrid;
class wxSpinCtrl;
class wxSpinEvent;

class zvt_dialogdmxgrabber : public wxDialog {
public:
    enum {
        size_x_id = 6999,
        size_y_id = 7001,
        start_id = 7003,
        load_id = 7005,
        save_id = 7007,
        pre_id = 7009,
        post_id = 7011,
    };
    static constexpr int rows = 16;
    static constexpr int columns = 32;

    explicit zvt_dialogdmxgrabber(wxWindow* parent);

    void set_fixture(zvt_dmx_fixture_model* edited) { fixture = edited; }
    // Controls from the fixture; nothing when it has no sub-fixtures.
    void refresh_from_fixture();
    // The fixture from the controls: size X x size Y sub-fixtures of "pre",
    // "rgb" (red, green, blue) and "post" channels.
    void apply_to_fixture();
    void update_preview();
    // Row and column of a channel index, wrapping past the last cell.
    static void cell_of_channel(int index, int& row, int& column);

    wxSpinCtrl& get_spin(int id) const;
    wxGrid& get_grid() const { return *grid; }
    int get_start() const;
    void set_start(int start);

private:
    void init_window();
    void do_layout();
    wxSize widest_cell_text() const;
    void mark(int& index, const wxString& value, const wxColour& background);
    void on_spin(wxSpinEvent& event);
    void on_load(wxCommandEvent& event);
    void show_loaded_fixture();
    void on_save(wxCommandEvent& event);

    zvt_dmx_fixture_model* fixture = nullptr;
    wxSpinCtrl* size_x = nullptr;
    wxSpinCtrl* size_y = nullptr;
    wxSpinCtrl* start = nullptr;
    wxSpinCtrl* pre = nullptr;
    wxSpinCtrl* post = nullptr;
    wxGrid* grid = nullptr;
    class wxStaticBox* layout_box = nullptr;
    class wxStaticBox* preview_box = nullptr;
    class wxStaticBox* size_box = nullptr;
};
