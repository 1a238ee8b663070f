#pragma once
// The trigger bank: a scrolling grid of numbered preload places, each with
// its preload clip, and the document of the "*.zvtpreload" files. It loads
// preload/default.zvtpreload of the operator's folder when built, so a bank starts where
// the last run left it.
//
// Ownership: one owner (the editor's Preload tab) builds it with 15 rows of
// 5 places and holds it for its whole life. Before letting it go, that owner
// calls delete_places, while the tracks their fired copies play on still
// exist. The orderly exit writes the default file (keep_default) before it
// tears anything down; neither the owner nor the bank writes it when they
// go.
//
// It tells the work no file keeps by comparing the places with what they
// were when the bank last read or wrote a file of the operator's. The
// default file is the last run's copy, which no such file holds: what the
// start brought back from it is unsaved work until a file holds it, and the
// exit's write of it saves nothing. GUI thread only.

#include "clips/zvt_preloadplace.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_savedwork.h"
#include "core/zvt_xmlfile.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_scrollbar.h"

#include <memory>
#include <optional>
#include <vector>

class zvt_preloadbank : public zvt_widget, public zvt_filesaveable {
public:
    // Places numbered 1 to rows x columns, row by row; then the default file.
    zvt_preloadbank(int rows, int columns);
    ~zvt_preloadbank() override;

    zvt_wtype get_type() const override { return WT_PRELOADBANK; }
    // The places and their clips take their own events.
    void handle_event(t_mouseevent*) override {}
    // The grid of closed places, the scroll bar, and any open place over a
    // veil.
    void draw() override;
    void on_command(t_command) override {}

    // Reads the whole file first: a file that cannot be read or is no
    // preload file is reported and leaves every place as it was (false).
    // Otherwise every place is emptied and the listed ones are filled.
    bool load_file(const wxString& path);
    // Every place with a medium, by its index, and every place still keeping
    // the description of a medium that did not open when it was loaded; a
    // failed write is reported. The file then holds the bank's work.
    bool save_file(const wxString& path);
    // Fired copies keep playing.
    void clear_places();
    // A place filled, emptied or set otherwise since the bank last read or
    // wrote a file of the operator's; every place after a kept copy was
    // read, the default bank at start too. An empty bank holds none. Play positions are no work
    // (zvt_preloadclip::description_work).
    bool holds_unsaved_work() const override;
    wxString work_name() const override;
    // Public, as the editor's open dialog reads the bank's files for it.
    void read_kept_copy() override;
    bool holds_file(const wxString& path) override;
    bool copy_holds_saved_work() const override;
    // "Open Media", then the start place; the chosen files fill the places
    // from there on, and those past the last place are dropped. A file that
    // does not open uses up no place. A place that holds a clip (or keeps
    // the description of one) takes a file only when the operator agrees,
    // asked once at the first one; No passes over them. A run of numbered
    // pictures is asked about once, and taken as a sequence it fills one
    // place (zvt_sequencechoices).
    void open_media_files();
    // Writes the default file, making its folder; beside it when another
    // program changed it and the operator keeps that (zvt_overwriteguard).
    // A run that keeps nothing (zvt_userfolder) writes no file. The file
    // written, empty when none was.
    wxString keep_default();
    // Fired copies keep playing; the bank then has no places.
    void delete_places();

    // preload/default.zvtpreload in the operator's folder
    // (zvt_userfolder::documents_dir: the bundle's while that folder
    // could not be made or written).
    static wxString default_path();
    // The start read the default file into the bank, as it reads any file
    // of the bank's: the document that holds the bank tells whether that is
    // saved work (zvt_filesaveable::brought_back_from).
    bool brought_back_default() const { return brought_back; }

    std::size_t place_count() const { return places.size(); }
    // Index from 0; the place number is index + 1.
    zvt_preloadplace& place(std::size_t index) { return *places.at(index); }

    zvt_button veil;
    zvt_scrollbar scrollbar;

protected:
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;

private:
    // The first place from index on that the next imported file may fill;
    // the place count when none is left.
    std::size_t next_place_to_fill(std::size_t index, std::optional<bool>& replace_filled);
    // The file written, empty when none was (reported).
    wxString save_default();
    // Writes the bank as it is now: the document written, or nothing when
    // the write failed (reported).
    std::optional<TiXmlDocument> write_places(const wxString& path, zvt_xmlfile::previous_file previous);
    // The document save_file writes, of every place as it is now.
    TiXmlDocument written_document() const;
    // Fills the places from a parsed preload document.
    void load_descriptions(const TiXmlElement& root);
    void draw_grid(float aspect, float scrollbar_width);
    void draw_open_places(float aspect);

    int rows;
    int columns;
    std::vector<std::unique_ptr<zvt_preloadplace>> places;
    zvt_savedwork saved{zvt_preloadclip::description_work()};
    bool brought_back = false;
};
