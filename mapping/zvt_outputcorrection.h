#pragma once
// The output correction: the output picture divided into one or two output
// windows side by side, each drawn through a Bezier patch of draggable
// pivots so that it fits its projector's screen, with soft edges that darken
// the bands where neighbouring projectors overlap. It draws the corrected
// output for the output window, draws and edits its Keystone page (count
// buttons, hide boxes, pivots, rubber-band picks and arrow-key nudges), and
// reads and writes "*.zvtkeystone" files, keeping every file it read as a
// record to switch to later without reading again (playlists preload).
//
// The two control-point stores are the only link between editing and
// output: the output shows what they held last, and they are refilled from
// the current record's pivots by every layout, every draw of the page and
// every file switch. Held by the program's long-lived objects beside the
// editor, which reaches it as its output mapping. GUI thread only.

#include <GL/glew.h>

#include "composition/zvt_outputmapping.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_savedwork.h"
#include "mapping/zvt_correctionshape.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_choice.h"
#include "widgets/zvt_pivot.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

class zvt_outputcorrection : public zvt_widget, public zvt_filesaveable, public zvt_outputmapping {
public:
    // Points each control-point store holds.
    static constexpr int store_points = 1024;
    // Count bounds of the buttons and of the files read.
    static constexpr int min_precision = 2;
    static constexpr int max_precision = 8;
    static constexpr int min_windows = 1;
    static constexpr int max_windows = 2;
    static constexpr int max_softedges = 6;

    // Command ids of the count buttons.
    enum count_command {
        more_windows = 0,
        fewer_windows = 1,
        more_pivots = 2,
        fewer_pivots = 3,
        more_soft_vertical = 4,
        fewer_soft_vertical = 5,
        more_soft_horizontal = 6,
        fewer_soft_horizontal = 7,
    };

    // One correction layout and its pivots and hide boxes, which it owns.
    struct t_correction {
        int precision = 0;
        int numwin = 0;
        int numsoftvert = 0;
        int numsofthoriz = 0;
        // Per window P x P pivots, row by row.
        std::vector<std::vector<std::unique_ptr<zvt_pivot>>> winpivots;
        // Per soft edge, vertical ones first, 4 x P pivots: along the edge,
        // and the four across within each step.
        std::vector<std::vector<std::unique_ptr<zvt_pivot>>> softpivots;
        std::vector<std::unique_ptr<zvt_choice>> winhide;
        std::vector<std::unique_ptr<zvt_choice>> softhorizhide;
        std::vector<std::unique_ptr<zvt_choice>> softverthide;
        // What the file it was last read from or written to holds of it: a
        // record switched to from the cache brings its own.
        zvt_savedwork saved{zvt_widget::saved_work()};
    };

    // The record "standard": one window of 2 x 2 pivots, no soft edges.
    zvt_outputcorrection();
    ~zvt_outputcorrection() override;

    zvt_wtype get_type() const override { return WT_OUTPUTCORRECTION; }
    // The Keystone page; refills both stores from the current pivots.
    void draw() override;
    // A press of a count button changes its count within its bounds; a
    // press that leaves it changes nothing. The new layout shows what the
    // old one showed as far as it can (more pivots between the same
    // corners, a window split in two, soft edges kept); where it cannot
    // keep every pivot's place the operator is asked first, and No keeps
    // the count and the pivots.
    void on_command(t_command command) override;

    // ---- the output mapping ----
    void draw_corrected_output() override;
    void draw_editing_view() override { draw(); }
    // Picks the pivots of visible windows and soft edges whose handles lie
    // wholly inside the editor's rubber band; adds to the picks when the
    // last key-down carried Alt, else replaces them.
    void select_in_rectangle() override;
    // The arrow keys move the picked pivots by one output window pixel,
    // five with Shift.
    void nudge_selection(const wxKeyEvent& key) override;
    zvt_filesaveable& get_document() override { return *this; }
    // A cached file becomes current at once (true), and the document's file
    // as an open makes it; any other is opened as the document's own open
    // does (false).
    bool load(const wxString& path) override;
    // Reads the file into the cache and keeps the current record.
    void preload(const wxString& path) override;

    // The standard layout of the current record's four counts.
    void rebuild_layout();
    static zvt_correctionshape::t_counts counts_of(const t_correction& record);
    static zvt_correctionshape shape_of(const t_correction& record);
    void clear_picked();
    // The toolkit's pivot drag selection becomes the picks.
    void publish_selection();

    const t_correction& get_current() const { return *current; }
    // Whether a record is kept under the name.
    bool is_cached(const wxString& path) const;
    const std::set<zvt_pivot*>& get_picked() const { return picked; }
    zvt_button& get_count_button(count_command id) { return *buttons[std::size_t(id)]; }

    // The current record differs from what its file holds (a copy kept
    // for the next start is no file of the operator's) and from the
    // standard record a new correction shows.
    bool holds_unsaved_work() const override;
    wxString work_name() const override;

protected:
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;
    void read_kept_copy() override;
    bool holds_file(const wxString& path) override;
    bool copy_holds_saved_work() const override;

private:
    using t_record = std::shared_ptr<t_correction>;

    void set_up_buttons();
    static void clear_layout(t_correction& record);
    void create_hide_boxes(t_correction& record);
    using t_pivot_groups = std::vector<std::vector<std::unique_ptr<zvt_pivot>>>;

    static std::unique_ptr<zvt_pivot> make_pivot();
    void take_shape(const zvt_correctionshape& shape);
    // One group of new pivots per net, at its points.
    static void add_pivots(const std::vector<zvt_correctionshape::t_net>& nets, t_pivot_groups& groups);
    // Both stores from the current record's pivots.
    void fill_stores();
    void fill_window_store();
    void fill_soft_store();
    zvt_correctionshape::t_counts changed_counts(count_command id) const;
    static bool agrees_to_lose_places();

    // The record as its file holds it.
    static void write_document(const t_correction& record, TiXmlDocument& document);
    static void note_record(const t_correction& record, zvt_savedwork& work);
    bool write_file(const wxString& path);
    bool read_file(const wxString& path);
    // A fresh record from a document read (it has a root), or none when the
    // document is not a correction the program can show.
    t_record parse_document(const TiXmlDocument& document);
    static bool read_pivots(const TiXmlElement& group, std::vector<std::unique_ptr<zvt_pivot>>& pivots);
    static bool counts_fit(const t_correction& record, int softedges);
    // Whether the stores hold every point of the counts.
    static bool fits_stores(const zvt_correctionshape::t_counts& counts);

    // Editing view parts.
    void draw_info_panel() const;
    void draw_count_rows();
    void draw_output_area();
    void draw_pivots();
    void draw_window_wireframes();
    void draw_soft_wireframes();
    bool window_hidden(std::size_t window) const;
    bool soft_hidden(std::size_t edge) const;
    void pick_inside(const std::vector<std::unique_ptr<zvt_pivot>>& pivots, float x1, float y1, float x2,
                     float y2);

    std::array<std::unique_ptr<zvt_button>, 8> buttons;
    std::map<std::string, t_record> corrections;
    // Shared with the cache: a record replaced there stays alive while it
    // is current.
    t_record current;
    std::array<GLfloat, store_points * 3> winpoints{};
    std::array<GLfloat, store_points * 3> softpoints{};
    std::set<zvt_pivot*> picked;
    // The standard record as a new correction holds it: no work to ask about.
    zvt_savedwork blank{zvt_widget::saved_work()};
    zvt_providerlist<zvt_outputmapping>::t_entry mapping_entry{zvt_outputmapping::mappings(), *this};
};
