#pragma once
// One column of a playlist: its titles in playing order, numbered by their
// place, with the title the playlist plays next selected. It owns its
// titles; a title removed from the list lives on until the column's next
// draw, so that a title may remove itself from inside its own handling.
// After every change of the list it tells its playlist (kind 1013), which
// refreshes its labels. GUI thread only.

#include "core/zvt_wptr.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_panel.h"
#include "widgets/zvt_stepfirstbutton.h"
#include "widgets/zvt_stepnextbutton.h"
#include "widgets/zvt_stepprevbutton.h"
#include "widgets/zvt_textbutton.h"

#include <vector>

class zvt_playlist;
class zvt_playlistelement;

class zvt_playlistcontainer : public zvt_button {
public:
    // Command ids of the column's buttons.
    enum t_control {
        CONTROL_STEP_NEXT = 1000,
        CONTROL_STEP_BACK = 1001,
        CONTROL_STEP_FIRST = 1002,
        CONTROL_ADD_TITLE = 1003,
    };
    // The kind of the command that tells the playlist of a renumbering.
    static constexpr int renumbered_kind = 1013;

    // owner may be null (a column on its own); it is not owned.
    explicit zvt_playlistcontainer(zvt_playlist* owner);
    // Destroys the titles, the ones waiting for removal too.
    ~zvt_playlistcontainer() override;
    zvt_playlistcontainer(const zvt_playlistcontainer&) = delete;
    zvt_playlistcontainer& operator=(const zvt_playlistcontainer&) = delete;

    zvt_wtype get_type() const override { return WT_PLAYLISTCONTAINER; }
    bool keeps_helptext_as_typed() const override { return false; }
    bool shows_drag_pointer() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    // Face and frame, the removed titles destroyed, then the titles in the
    // scrolled panel and the "Add Title ..." button below them.
    void draw() override;
    // The step buttons and "Add Title ...", on release.
    void on_command(t_command command) override;
    // One "playlistcontainer" element holding the titles' elements.
    void save_xml(TiXmlNode* parent) const override;
    // A new title for the first "playlistelement" child and every later
    // sibling, whatever its name, appended to the titles already there.
    void load_xml(const TiXmlElement* element, int context) override;

    // A new title at the end, owned by the column; not yet renumbered.
    zvt_playlistelement& append_title();
    void clear();
    // An index outside the list selects nothing: true below, false above.
    bool select(int index);
    bool select_previous() { return select(current - 1); }
    bool select_next() { return select(current + 1); }
    bool select_first() { return select(0); }
    bool select_last() { return select(count() - 1); }
    void validate_selection();
    bool has_previous() const { return current > 0; }
    bool has_next() const { return current < count() - 1; }
    zvt_wptr<zvt_playlistelement> title_at(int index) const;
    wxString title_name(int index) const;
    wxString current_title_name() const { return title_name(current); }
    wxString next_title_name() const { return title_name(current + 1); }
    void preload_titles();
    void renumber();
    void swap_titles(int a, int b);
    void remove_title(int index);
    // The titles waiting for removal are destroyed.
    void destroy_removed_titles();

    int count() const { return int(titles.size()); }
    int get_current() const { return current; }
    std::size_t removal_count() const { return removals.size(); }
    bool is_active() const { return active; }
    void set_active(bool flag) { active = flag; }
    zvt_panel& get_panel() { return panel; }

    zvt_stepnextbutton step_next_button;
    zvt_stepprevbutton step_back_button;
    zvt_stepfirstbutton step_first_button;
    zvt_textbutton add_button;

private:
    bool in_range(int index) const { return index >= 0 && index < count(); }
    void draw_titles();
    static void destroy(std::vector<zvt_wptr<zvt_playlistelement>>& list);

    std::vector<zvt_wptr<zvt_playlistelement>> titles;
    std::vector<zvt_wptr<zvt_playlistelement>> removals;
    bool active = false;
    int current = -1;
    zvt_panel panel;
    zvt_playlist* owner;
};
