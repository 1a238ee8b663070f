#pragma once
// One title of a playlist column: which preload place plays, on which
// track, with which fades, once or held, with which hand-over option and
// which correction file. Every setting lives in one of its own controls;
// the step chains and the column read and set those controls directly, so
// a change still goes through the control's refresh and reaches the title.
// The column owns the title and gives it its number. GUI thread only.

#include "core/zvt_wptr.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_choice.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_downbutton.h"
#include "widgets/zvt_editabletextbutton.h"
#include "widgets/zvt_filenamebutton.h"
#include "widgets/zvt_intcontrol.h"
#include "widgets/zvt_openpanelchoice.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_texturedbutton.h"
#include "widgets/zvt_upbutton.h"

#include <wx/arrstr.h>

class zvt_cached_media;
class zvt_playlistcontainer;
class zvt_preloadclip;

class zvt_playlistelement : public zvt_button {
public:
    // Command ids the title's own controls send it.
    enum t_control {
        CONTROL_DELETE = 0,
        CONTROL_UP = 1,
        CONTROL_DOWN = 2,
        CONTROL_PRELOAD = 3,
        CONTROL_TITLE = 4,
    };
    // Caption of a keystone file that switches no correction.
    static const char* const no_keystone_change;

    explicit zvt_playlistelement(zvt_playlistcontainer* owner);

    zvt_wtype get_type() const override { return WT_PLAYLISTELEMENT; }
    // Dragged onto another title or out of the playlist; no route, no spin.
    bool keeps_helptext_as_typed() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    // Delete, up and down on release; the preload number renames the title
    // and selects it; a press or an edited title renumbers the column.
    void on_command(t_command command) override;
    // Collapsed: the title text large, the number, the small buttons and
    // the preview; expanded: the ten rows of settings in small print. Only
    // what is drawn records where the mouse can hit it.
    void draw() override;
    // A release on the title itself selects it; dropped on the editor or
    // the bottom-left panel it is removed, on another title of its column
    // the two swap.
    void handle_event(t_mouseevent* event) override;
    // One "playlistelement" element appended to parent.
    void save_xml(TiXmlNode* parent) const override;
    // Integers clamped into their controls, the options in file order (the
    // last one on wins), title, keystone file and a known play mode. A
    // failure is reported and keeps what was applied.
    void load_xml(const TiXmlElement* element, int context) override;

    void set_number(int n);
    int get_number() const { return number; }
    zvt_playlistcontainer* get_container() const { return container; }
    // The clip of the title's preload place; empty outside the bank.
    zvt_wptr<zvt_preloadclip> get_preloadclip() const;
    // Null without clip or media.
    zvt_cached_media* get_media() const;
    int get_duration_ms() const;
    bool is_last() const;
    // The media's file name, or "(no title yet)".
    void update_title();
    // The media and the correction file, ahead of playing.
    void preload();

    // "loop", or Crossfade Manual on: plays until the operator continues.
    bool is_held() const;
    static bool is_on(const zvt_choice& option) { return option.get_value() > 0.5f; }

    zvt_deletebutton deletebutton;
    zvt_upbutton upbutton;
    zvt_downbutton downbutton;
    zvt_openpanelchoice openpanel;
    zvt_textbutton numberlabel;
    zvt_editabletextbutton playtitle;
    zvt_texturedbutton preview;
    zvt_intcontrol playontrack;
    zvt_intcontrol fadeintime;
    zvt_intcontrol fadeouttime;
    zvt_intcontrol preloadnumber;
    wxArrayString playmodes;
    zvt_choice2 playmode;
    zvt_filenamebutton keystonefile;
    zvt_choice crossfade_manual;
    zvt_textbutton crossfade_manual_label;
    zvt_choice cleartrack;
    zvt_textbutton cleartrack_label;
    zvt_choice crossfade;
    zvt_textbutton crossfade_label;

private:
    // One integer attribute and the control that takes it.
    struct playlistelementloader {
        wxString name;
        zvt_intcontrol* control;
    };
    void load_attributes(const TiXmlElement& element);
    void drop_on(zvt_widget& target);
    bool is_expanded() const { return openpanel.get_value() > 0.5f; }
    void draw_preview();
    void draw_settings();
    void draw_expanded_settings();
    void draw_option_row(zvt_textbutton& label, zvt_choice& option);
    void draw_small_buttons();
    static wxString keystone_file_type();

    zvt_playlistcontainer* container;
    // Set by the column's first renumbering; until then no index.
    int number = -1;
};
