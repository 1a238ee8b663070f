#pragma once
// The playlist of the editor's "Playlist" page: columns of titles, the
// transport row that plays them and the engine behind it. Playing a title
// turns its settings into a chain of step codes; each step acts at once
// or waits, on a condition of the clip it fired (which sends the chain's
// id back as a command), on the clock, or for "Play". Any number of chains
// live at once, so one title can fade out under the next. It is also the
// "*.zvtplaylist" document. GUI thread only.
//
// The transport buttons are its named children, so "/zvt/playlist/Play"
// reaches the play button: a value of 0 there is a release and plays.

#include "composition/zvt_playlistpanel.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_wptr.h"
#include "playlists/pl_evt_chain.h"
#include "widgets/zvt_pausebutton.h"
#include "widgets/zvt_playbutton.h"
#include "widgets/zvt_skiptonextbutton.h"
#include "widgets/zvt_stepfirstbutton.h"
#include "widgets/zvt_stepnextbutton.h"
#include "widgets/zvt_stepprevbutton.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <map>
#include <string>
#include <vector>

class zvt_dialog_preload2playlist;
class zvt_playlistcontainer;
class zvt_playlistelement;

class zvt_playlist : public zvt_widget, public zvt_filesaveable, public zvt_playlistpanel {
public:
    // Command ids of the transport and the column commands.
    enum t_control {
        CONTROL_PREVIOUS_CONTAINER = 1004,
        CONTROL_NEXT_CONTAINER = 1005,
        CONTROL_FIRST_CONTAINER = 1006,
        CONTROL_GO_TO_START = 1007,
        CONTROL_GO_TO_PREVIOUS = 1008,
        CONTROL_PLAY = 1009,
        CONTROL_PAUSE = 1010,
        CONTROL_GO_TO_NEXT = 1011,
        CONTROL_SKIP_TO_NEXT = 1012,
        CONTROL_QUEUE = 1014,
    };
    // Step codes of a chain.
    enum t_step {
        STEP_START = 0,
        STEP_FADE_IN = 1,
        STEP_END = 2,
        STEP_FADE_IN_AGAIN = 3,
        STEP_NOTHING = 4,
        STEP_FADE_OUT_POINT = 5,
        STEP_WAIT_OVER = 6,
        STEP_CONTINUED = 7,
        STEP_FINISH = 8,
        STEP_LAST_TITLE = 9,
    };
    static constexpr long first_chain_id = 10000;
    static constexpr int file_version = 1735;
    static constexpr const char* root_name = "zentravis_playlist_file";

    // One empty column, current and selected.
    zvt_playlist();
    // The columns go; running chains are dropped without touching tracks.
    ~zvt_playlist() override;

    zvt_wtype get_type() const override { return WT_PLAYLIST; }
    // The columns side by side, then the transport and name rows.
    void draw() override;
    // Renumbered columns refresh the labels; a chain's id runs its next
    // step; released buttons act and a column's index selects it.
    void on_command(t_command command) override;

    zvt_widget& get_widget() override { return *this; }
    zvt_filesaveable& get_document() override { return *this; }

    // Reports its failures; false leaves the playlist as it was.
    bool load_file(const wxString& path);
    bool save_file(const wxString& path);

    // ---- columns and labels ----
    void refresh_labels();
    // An index outside the columns selects the first.
    void select_container(int index);
    zvt_playlistcontainer& add_container();
    void delete_containers();
    void preload_titles();
    // The trigger-bank wizard; "Create" fills the current column anew, one
    // title per place from the first place chosen. Titles of that column
    // that no file holds are given up only when the operator agrees first
    // (No is the default, and what a peer's request gets).
    void create_from_triggerbank();
    const std::vector<zvt_playlistcontainer*>& get_containers() const { return containers; }
    int get_current_container() const { return current_container; }

    // ---- engine ----
    // Throws "Null pointer" for an empty title.
    pl_evt_chain build_chain(const zvt_wptr<zvt_playlistelement>& title) const;
    // The next step of the chain of that id; nothing for a chain gone.
    void run_chain(long id);
    void start_current_title();
    void stop_all();
    void go_to_next();
    void go_to_previous();
    void skip_to_next();
    void rewind();
    void toggle_pause();
    int remaining_ms() const;
    // Also becomes the playing title when there is one.
    zvt_wptr<zvt_playlistelement> current_title();
    const std::map<long, pl_evt_chain>& get_chains() const { return chains; }
    const std::vector<long>& get_waiting() const { return waiting; }
    bool is_paused() const { return paused; }
    const zvt_wptr<zvt_playlistelement>& get_playing_title() const { return playing_title; }

    zvt_playbutton play_button;
    zvt_pausebutton pause_button;
    zvt_stepnextbutton next_button;
    zvt_skiptonextbutton skip_button;
    zvt_stepprevbutton previous_button;
    zvt_stepfirstbutton first_button;
    zvt_textbutton queue_button;
    zvt_textbutton current_clock;
    zvt_textbutton next_clock;
    zvt_textbutton current_name;
    zvt_textbutton next_name;

    // Titles of any column that no file holds: the columns differ from
    // those last written or read (a copy kept for the next start is no such
    // file), and the titles that differ would go.
    bool holds_unsaved_work() const override;
    wxString work_name() const override;

protected:
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;
    // No column is as a file of the operator's holds it.
    void read_kept_copy() override;
    bool holds_file(const wxString& path) override;
    bool copy_holds_saved_work() const override;

private:
    void add_transport_button(zvt_button& button, const wxString& name, t_control id);
    void add_label(zvt_textbutton& label, int font_size, float width, float height, const wxString& text);
    void load_containers(const TiXmlElement& root);
    // "Go to queue": the title of that number in the current column.
    void ask_queue();
    void fill_from_wizard(zvt_playlistcontainer& column, const zvt_dialog_preload2playlist& wizard);
    // True when the current column's titles may go: nothing unsaved would
    // be lost, or the operator agrees to lose it.
    bool may_replace_titles() const;
    // The column of that index loses nothing a file does not keep.
    bool column_kept(std::size_t index) const;
    // The columns are as the file written or read last holds them.
    void note_saved_columns();
    // Whether the columns' texts are those given, column by column.
    bool holds_columns(const std::vector<std::string>& columns) const;
    zvt_playlistcontainer* container() const;
    pl_evt_chain* find_chain(long id);
    void run_step(long id, int code);
    void start_title(long id);
    void fade_in(pl_evt_chain& chain);
    void fade_out(pl_evt_chain& chain);
    // Crossfade Auto: the column's next title starts while this one ends.
    void start_next_title();
    void finish(long id);
    void schedule(long id);
    void wait_on_clip(pl_evt_chain& chain, const wxString& condition);
    void show_title(const zvt_wptr<zvt_playlistelement>& title, zvt_textbutton& name, zvt_textbutton& clock);
    void draw_row(const std::vector<zvt_button*>& row);
    // Columns wider together than the page's room for them are drawn
    // smaller, so that all stand side by side in it.
    void fit_columns() const;

    // The page is 30 units across and the columns start 1 in: 28 are theirs.
    static constexpr float column_room = 28.0f;
    static constexpr float column_gap = 0.2f;

    std::vector<zvt_button*> transport;
    int current_container = 0;
    std::vector<zvt_playlistcontainer*> containers;
    long next_chain_id = first_chain_id;
    long current_chain_id = 0;
    std::map<long, pl_evt_chain> chains;
    std::vector<long> waiting;
    zvt_wptr<zvt_playlistelement> playing_title;
    bool paused = false;
    // While a file's columns are read, the labels wait for the rewind.
    bool loading = false;
    // Each column as the file written or read last holds it.
    std::vector<std::string> saved_columns;
};
