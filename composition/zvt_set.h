#pragma once
// The set: the column of patches (track snapshots) at the right-hand edge of
// the main canvas, and the set file ("*.zvs", root "ZentravisSet_V2_0") they
// are saved in. One instance, kept in global_set and drawn as a top-level
// widget; the receiver address "/zvt/set" names it and loads a patch onto
// the active track once the value has rested for a moment. GUI thread only.
//
// The set alone deletes its patches; it and everyone else hold them by weak
// pointers. Set documents are both the set files and the undo snapshots.
// With "/windows/defaultset/" "type" 1 the set starts from ".lastset.zvs"
// beside the settings file, and the orderly exit writes it back before it
// tears anything down (keep_last_set).

#include "control/zvt_iobase.h"
#include "core/zvt_filesaveable.h"
#include "widgets/zvt_undoable.h"
#include "core/zvt_wptr.h"
#include "core/zvt_xmlfile.h"
#include "widgets/zvt_scrollbar.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <tinyxml.h>

#include <functional>
#include <vector>

class zvt_patch;

class zvt_set : public zvt_widget,
                public zvt_filesaveable,
                public zvt_undoable<TiXmlDocument>,
                public zvt_iobase::t_patch_previews {
public:
    // Indices, times and delays meaning "none".
    static constexpr int none = -33;
    // Patches the column shows at a time; more bring the scroll bar.
    static constexpr int shown_patches = 15;

    // The argument selects nothing; the canvas passes 0. Loads the last or
    // the configured default set.
    explicit zvt_set(int kind);
    // Deletes the patches; writes nothing.
    ~zvt_set() override;

    // Writes ".lastset.zvs" when the set starts from it (guarded by
    // zvt_overwriteguard), unless the run keeps nothing (zvt_userfolder).
    void keep_last_set();

    zvt_wtype get_type() const override { return WT_SET; }

    // ---- patches ----
    // A new last patch of that many tracks (none for 0 or less); one undo
    // step.
    void add_patch(int track_count);
    // The modifier keys held choose the track count (tracks_for_modifiers).
    void add_patch_by_modifiers(bool shift, bool control);
    // Shift and Control 3, Shift 2, neither 1, Control alone 0.
    static int tracks_for_modifiers(bool shift, bool control);
    void remove_patch(const zvt_wptr<zvt_patch>& patch);
    void clear_patches();
    // "New Set": the patches go, one undo step, unless their changes are
    // unsaved and the operator keeps them (the question's default); the set
    // is then untitled, so its first save asks for a name.
    void new_set();
    // The patch goes right behind the target; one undo step.
    void move_patch(const zvt_wptr<zvt_patch>& patch, const zvt_wptr<zvt_patch>& target);
    // Deleted at the next draw, outside the patch's own event handling; all
    // deletions of one frame are one undo step.
    void queue_deletion(const zvt_wptr<zvt_patch>& patch);
    // Empty outside the list.
    zvt_wptr<zvt_patch> get_patch(std::size_t index) const;
    std::size_t get_patch_count() const override { return patches.size(); }
    unsigned int get_patch_preview_texture(std::size_t index) override;
    // The patch loaded last; its number shows red.
    void set_current_patch(const zvt_wptr<zvt_patch>& patch) { current_patch = patch; }
    zvt_wptr<zvt_patch> get_current_patch() const { return current_patch; }

    // ---- undo snapshots ----
    // A set document of every patch, in list order.
    TiXmlDocument get_state() override;
    // The document's patches replace the set's.
    void set_state(const TiXmlDocument& state) override;
    // Snapshots are taken where the patches change (record_change), not
    // around every click on the set.
    void store_initial_state() override {}
    void store_state() override {}
    // The history's own store_state stays callable beside the widget's.
    using zvt_undoable<TiXmlDocument>::store_state;

    // ---- files ----
    // Replaces the patches by those of the file (asking for a file when none
    // exists at the path) and names the document after the file loaded, its
    // patches saved, one undo step also for a file without patches; a file
    // that does not load leaves the set and the title as they were.
    bool load_file(const wxString& path);
    // Asks for a set file and appends its patches; the set keeps its own
    // file (zvt_filesaveable::merge_file).
    bool open_file();
    // Asks for a set file to replace the patches and names the document
    // after it, as load_file does; cancelled or failed, the previous patches
    // come back and the title stays as it was. Patches with unsaved changes
    // are given up only when the operator agrees first.
    bool open_file_or_restore();
    // Where the set of the last run is kept.
    static wxString lastset_path();
    // Patches whose changes no file keeps; an empty set holds none.
    bool holds_unsaved_work() const override;
    wxString work_name() const override;

    // ---- remote selection ----
    // A value of 1 or more is a patch index, loaded at the next draw; below
    // 1 it addresses patch value x 128 - 1 after "/io/dmx/"
    // "patchloadingdelay" ms without a further value. NaN, infinite and
    // values beyond the int range change nothing.
    void set_value(float v) override;
    // A patch number counted from 1; no argument selects patch 0.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;
    // Carries out the queued deletions and a rested load request, then the
    // column of patches, scrolled when it holds more than fit.
    void draw() override;

    zvt_scrollbar scrollbar;

protected:
    // A failed write is reported as "Cannot save set".
    bool save_to_file(wxFileName file) override;
    // Appends the file's patches.
    bool load_from_file(wxFileName file) override;
    bool holds_file(const wxString& path) override;
    // The title shows no modified mark.
    bool copy_holds_saved_work() const override;
    // The title names the file, without the modified mark.
    void names_own_file() override;
    // The title shows the modified mark.
    void read_kept_copy() override;

private:
    // Every patch, its list index as number; the title shows the change.
    void renumber();
    // The title's modified mark, which the set keeps to know whether its
    // patches are saved.
    void mark_title(bool saved);
    // The title after a load: the file the set now belongs to, which the
    // next save writes, and its mark.
    void name_loaded_file();
    void number_patches();
    // Appends the patches of a set file, without touching the title; the
    // number appended, -1 when the file does not load (reported, except for
    // the last set).
    int append_file(const wxString& path);
    // The patches of a copy written by save_copy replace the set's, without
    // an undo step.
    void restore_copy(const wxString& path);
    void snapshot();
    // Runs a change of the patches, which tells whether it changed them, as
    // one undo step.
    void record_change(const std::function<bool()>& change);
    void delete_queued_patches();
    void draw_patches();
    void carry_out_request();
    // The set document written to the path; the document keeps its name.
    // Reports "Cannot save set" with the path and the reason when the write
    // fails.
    bool save_copy(const wxString& path,
                   zvt_xmlfile::previous_file previous = zvt_xmlfile::previous_file::dropped);
    // The last set in the operator's folder, whose config folder is made
    // when missing.
    void save_last_set();
    zvt_patch* append_patch();

    std::vector<zvt_wptr<zvt_patch>> patches;
    std::vector<zvt_wptr<zvt_patch>> deletion_queue;
    int request_time = none;
    int pending_index = none;
    int pending_delay = none;
    int last_loaded_index = none;
    zvt_wptr<zvt_patch> current_patch;
    // Set by load_file and open_file_or_restore: a file that loads replaces
    // the patches.
    bool replace_on_load = false;
    // The title shows the modified mark for the set.
    bool unsaved = false;
    // While a load may still give the patches back, the title keeps showing
    // them as they were.
    bool title_held = false;
    // Declared last: the address "/zvt/set" names the set only while all its
    // members exist.
    zvt_providerlist<zvt_widget>::t_entry resolver_root{
        zvt_widgetresolver::roots(zvt_widgetresolver::t_root::set), *this};
};
