#include <GL/glew.h>

#include "composition/zvt_set.h"

#include "composition/zvt_patch.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_applicationrequests.h"
#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_diskstamps.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_overwriteguard.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "platform/zvt_bundle.h"
#include "platform/zvt_processtemp.h"
#include "platform/zvt_userfolder.h"

#include <oscpack/osc/OscReceivedElements.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const char* const set_root = "ZentravisSet_V2_0";
const char* const patch_element = "ZentravisPatch_V2_0";
const char* const defaultset = "/windows/defaultset/";
const int default_patch_delay_ms = 250;
// Values below 1 address patches in steps of 1 / 128.
const double normalised_steps = 128.0;

int start_type() {
    Singleton<zvt_config>::scoped store;
    return store->get_int(defaultset, "type", 1);
}

} // namespace

zvt_set::zvt_set(int /*kind*/) : zvt_filesaveable("set", "*.zvs", _("Please Select a Set File")) {
    keep_undo_history(*this);
    set_helptext(_("set - drag from layermanager to create snapshots"));
    scrollbar.set_helptext(_("drag to scroll patches"));
    scrollbar.set_value(0.0f);
    // Before the first paint the title shows no document and stays so.
    glcontextfence fence;
    // The last set is written at the exit once the start type says so, which
    // the operator may choose during the run: what is there now is what this
    // copy may write over without asking.
    zvt_diskstamps::note_current(lastset_path());
    const int type = start_type();
    if (type == 1) {
        // The last set is the program's copy, in no file the operator saved:
        // its patches are unsaved work, and the title says so, as it does
        // for a kept copy the operator loads, unless they are the saved
        // work of the set's last file (brought_back_from).
        if (append_file(lastset_path()) > 0)
            brought_back_from(lastset_path());
    } else if (type == 2) {
        Singleton<zvt_config>::scoped store;
        const wxString path = store->get_string(defaultset, "defaultsetpath", "");
        if (!path.empty())
            append_file(path);
    }
}

zvt_set::~zvt_set() {
    clear_patches();
    if (global_set == this)
        global_set = nullptr;
}

// Written at every exit, emptied or not: the one before is kept for when
// that was a mistake. A run that keeps nothing was told so at start.
void zvt_set::keep_last_set() {
    if (start_type() == 1 && zvt_userfolder::keeps_documents())
        save_last_set();
}

// Beside the file when another program changed it and the operator keeps
// that (zvt_overwriteguard).
void zvt_set::save_last_set() {
    const wxString path = zvt_overwriteguard::target(lastset_path());
    wxString error;
    if (!zvt_xmlfile::make_folder_of(path, error))
        report_save_failure("Cannot save set " + path + ": " + error);
    else if (save_copy(path, zvt_xmlfile::previous_file::kept))
        note_kept_copy(lastset_path(), path);
}

wxString zvt_set::lastset_path() {
    return zvt_bundle::user_dir() + "config/.lastset.zvs";
}

// ---- patches ----

zvt_patch* zvt_set::append_patch() {
    zvt_patch* patch = new zvt_patch();
    patches.emplace_back(patch);
    return patch;
}

void zvt_set::add_patch(int track_count) {
    record_change([this, track_count] {
        zvt_patch* patch = append_patch();
        if (global_trackmanager)
            global_trackmanager->fill_patch(zvt_wptr<zvt_patch>(patch), track_count);
        renumber();
        return true;
    });
}

int zvt_set::tracks_for_modifiers(bool shift, bool control) {
    if (shift)
        return control ? 3 : 2;
    return control ? 0 : 1;
}

void zvt_set::add_patch_by_modifiers(bool shift, bool control) {
    add_patch(tracks_for_modifiers(shift, control));
}

void zvt_set::number_patches() {
    for (std::size_t i = 0; i < patches.size(); ++i)
        if (zvt_patch* patch = patches[i].get())
            patch->set_number(int(i));
}

void zvt_set::renumber() {
    number_patches();
    mark_title(false);
}

void zvt_set::mark_title(bool saved) {
    unsaved = !saved;
    if (!title_held)
        zvt_applicationrequests::get().set_modified_mark(saved);
}

// A kept copy is read into the set without becoming its file: the next
// save asks, and no file the operator saved holds the patches.
void zvt_set::name_loaded_file() {
    const bool titled = !is_untitled();
    zvt_applicationrequests::get().set_document_name(titled ? get_current_file().GetFullPath() : wxString());
    mark_title(titled);
}

// An empty set has nothing to lose, whatever the title shows.
bool zvt_set::holds_unsaved_work() const {
    return unsaved && !patches.empty();
}

wxString zvt_set::work_name() const {
    return _("set");
}

void zvt_set::remove_patch(const zvt_wptr<zvt_patch>& patch) {
    auto entry = std::find_if(patches.begin(), patches.end(), [&](const zvt_wptr<zvt_patch>& p) {
        return p.get() && p.get() == patch.get();
    });
    if (entry != patches.end()) {
        zvt_patch* doomed = entry->get();
        patches.erase(entry);
        delete doomed;
    }
    renumber();
}

void zvt_set::clear_patches() {
    while (!patches.empty()) {
        zvt_patch* doomed = patches.back().get();
        patches.pop_back();
        delete doomed;
    }
    renumber();
}

// A new set is untitled, as a new document is in any editor: its first
// save asks for a name rather than writing the empty set over the file the
// set had.
void zvt_set::new_set() {
    if (!may_discard_work())
        return;
    record_change([this] {
        const bool had_patches = !patches.empty();
        clear_patches();
        return had_patches;
    });
    make_untitled();
    zvt_applicationrequests::get().set_document_name(wxString());
    mark_title(true);
}

// A patch moved onto itself stays where it was: no change, no undo step.
void zvt_set::move_patch(const zvt_wptr<zvt_patch>& patch, const zvt_wptr<zvt_patch>& target) {
    if (!patch.get() || !target.get())
        return;
    const int s = patch->get_number();
    const int d = target->get_number();
    if (s < 0 || d < 0 || s >= int(patches.size()) || d >= int(patches.size()) || s == d)
        return;
    record_change([this, s, d] {
        const zvt_wptr<zvt_patch> moved = patches[std::size_t(s)];
        patches.erase(patches.begin() + s);
        patches.insert(patches.begin() + (s > d ? d + 1 : d), moved);
        renumber();
        return true;
    });
}

void zvt_set::queue_deletion(const zvt_wptr<zvt_patch>& patch) {
    deletion_queue.push_back(patch);
}

zvt_wptr<zvt_patch> zvt_set::get_patch(std::size_t index) const {
    return index < patches.size() ? patches[index] : zvt_wptr<zvt_patch>();
}

unsigned int zvt_set::get_patch_preview_texture(std::size_t index) {
    const zvt_patch* patch = get_patch(index).get();
    return patch ? patch->get_picture_texture() : 0;
}

// ---- undo snapshots ----

void zvt_set::snapshot() {
    zvt_undoable<TiXmlDocument>::store_state(zvt_wptr<zvt_widget>(this));
}

// The history holds the set as it is after each change, as every undoable
// widget's does, so an undo applies the state before the last change and a
// redo the state after it. The first change of a run also stores the set
// before it: the baseline the undo of that change returns to.
void zvt_set::record_change(const std::function<bool()>& change) {
    if (history_empty())
        snapshot();
    if (change())
        snapshot();
}

// The first write of a patch encodes its picture, which reads its texture.
TiXmlDocument zvt_set::get_state() {
    glcontextfence fence;
    TiXmlDocument document;
    document.InsertEndChild(TiXmlElement(set_root));
    for (const zvt_wptr<zvt_patch>& patch : patches)
        if (zvt_patch* held = patch.get())
            held->write_into_set(document);
    return document;
}

void zvt_set::set_state(const TiXmlDocument& state) {
    const TiXmlElement* root = state.FirstChildElement(set_root);
    if (!root)
        return;
    glcontextfence fence;
    clear_patches();
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
        append_patch()->read_from_set(*element);
    renumber();
}

// ---- files ----

bool zvt_set::load_file(const wxString& path) {
    replace_on_load = true;
    const bool loaded = zvt_filesaveable::open_file(path);
    replace_on_load = false;
    if (loaded)
        name_loaded_file();
    return loaded;
}

// The file imported from is only read: the next save writes the set's own
// file, or asks for one.
bool zvt_set::open_file() {
    return merge_file();
}

// The copy is kept only until the previous patches are back, with the
// mark they had; without a copy the patches are not given up. The patches
// brought back are where the undo history stands already. The title shows
// the set as it was until a file loaded: a set that comes back is unchanged.
bool zvt_set::open_file_or_restore() {
    if (!may_discard_work())
        return false;
    const bool saved = !unsaved;
    const wxString backup(zvt_processtemp::make_file(zvt_processtemp::set_copy).c_str(), wxConvFile);
    if (backup.empty() || !save_copy(backup)) {
        if (!backup.empty())
            wxRemoveFile(backup);
        return false;
    }
    title_held = true;
    clear_patches();
    replace_on_load = true;
    const bool opened = open_unasked();
    replace_on_load = false;
    if (!opened)
        restore_copy(backup);
    title_held = false;
    if (opened)
        name_loaded_file();
    else
        unsaved = !saved;
    wxRemoveFile(backup);
    return opened;
}

void zvt_set::restore_copy(const wxString& path) {
    TiXmlDocument copy;
    wxString error;
    if (zvt_xmlfile::load(path, copy, error))
        set_state(copy);
    else
        report_error("Cannot bring the set back from " + path + ": " + error);
}

bool zvt_set::save_copy(const wxString& path, zvt_xmlfile::previous_file previous) {
    // Closing down, the exit sequence has made the context current already.
    std::optional<glcontextfence> fence;
    if (!shutting_down)
        fence.emplace();
    const TiXmlDocument document = get_state();
    wxString error;
    if (zvt_xmlfile::save(path, document, error, previous, zvt_xmlfile::largest_document,
                          zvt_patch::saved_work()))
        return true;
    report_save_failure("Cannot save set " + path + ": " + error);
    return false;
}

bool zvt_set::save_to_file(wxFileName file) {
    const wxString path = file.GetFullPath();
    if (!save_copy(path))
        return false;
    zvt_applicationrequests::get().set_document_name(path);
    mark_title(true);
    return true;
}

// Patches read in are unsaved changes of the set; a file that does not load,
// or adds nothing to patches there already, leaves the mark as it was.
bool zvt_set::load_from_file(wxFileName file) {
    glcontextfence fence;
    const int added = append_file(file.GetFullPath());
    if (added > 0)
        mark_title(false);
    else if (added == 0 && patches.empty())
        mark_title(true);
    return added >= 0;
}

bool zvt_set::holds_file(const wxString& path) {
    TiXmlDocument file;
    wxString error;
    return zvt_xmlfile::load(path, file, error) && zvt_patch::saved_work().same(file, get_state());
}

bool zvt_set::copy_holds_saved_work() const {
    return !unsaved;
}

void zvt_set::names_own_file() {
    name_loaded_file();
}

void zvt_set::read_kept_copy() {
    mark_title(false);
}

// The last set may be missing or damaged: the set then starts empty without
// a word. A file that replaces the patches is an undo step also when it
// holds none, so the undo after it brings back the patches it replaced.
int zvt_set::append_file(const wxString& path) {
    const bool quiet = path == lastset_path();
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(path, document, error)) {
        if (quiet)
            return 0;
        report_error("Cannot load set " + path + ": " + error);
        return -1;
    }
    const TiXmlElement* root = document.FirstChildElement(set_root);
    if (!root) {
        if (quiet)
            return 0;
        report_error("Cannot load set " + path + ": the root is not \"" + set_root +
                     "\", maybe a set of another version");
        return -1;
    }
    if (replace_on_load)
        clear_patches();
    int added = 0;
    for (const TiXmlElement* element = root->FirstChildElement(patch_element); element;
         element = element->NextSiblingElement(patch_element), ++added)
        append_patch()->read_from_set(*element);
    if (added > 0)
        number_patches();
    if (added > 0 || replace_on_load)
        snapshot();
    return added;
}

// ---- remote selection ----

void zvt_set::set_value(float v) {
    if (!fits_int(v))
        return;
    request_time = frame_time_ms.load();
    if (v >= 1.0f) {
        pending_index = int(v);
        pending_delay = 0;
    } else {
        pending_index = int(std::max(double(v) * normalised_steps - 1.0, 0.0));
        Singleton<zvt_config>::scoped store;
        pending_delay = store->get_int("/io/dmx/", "patchloadingdelay", default_patch_delay_ms);
    }
    const float shown = patches.empty() ? 0.0f : float(pending_index) / float(patches.size());
    scrollbar.set_value(std::clamp(shown, 0.0f, 1.0f));
    zvt_widget::set_value(v);
}

bool zvt_set::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    if (message.ArgumentCount() == 0) {
        set_value(0.0f);
        return true;
    }
    float number = 0.0f;
    if (!osc_number(message, message_id, number))
        return false;
    set_value(std::max(number - 1.0f, 0.0f));
    return true;
}

// A repeated request for the patch loaded last is ignored once, so a
// controller that sends its value twice does not load the patch twice.
void zvt_set::carry_out_request() {
    if (request_time == none || frame_time_ms.load() - request_time <= pending_delay)
        return;
    request_time = none;
    if (pending_index == last_loaded_index) {
        last_loaded_index = none;
        return;
    }
    if (pending_index < 0 || pending_index >= int(patches.size()))
        return;
    if (global_trackmanager)
        global_trackmanager->load_patch(patches[std::size_t(pending_index)],
                                        global_trackmanager->get_active_track());
    last_loaded_index = pending_index;
}

// ---- drawing ----

// Patches undone or deleted meanwhile are gone already and change nothing.
void zvt_set::delete_queued_patches() {
    if (deletion_queue.empty())
        return;
    record_change([this] {
        const std::size_t before = patches.size();
        while (!deletion_queue.empty()) {
            const zvt_wptr<zvt_patch> doomed = deletion_queue.back();
            deletion_queue.pop_back();
            remove_patch(doomed);
        }
        return patches.size() != before;
    });
}

void zvt_set::draw() {
    delete_queued_patches();
    glPushMatrix();
    glColor3f(0.1f, 0.1f, 0.1f);
    zvt_widget::draw();
    if (!patches.empty())
        draw_patches();
    glPopMatrix();
}

void zvt_set::draw_patches() {
    const float w = (bbox.x2 - bbox.x1) / 12.0f;
    const float h = (bbox.y2 - bbox.y1) / 77.0f;
    const int count = int(patches.size());
    float depth = 0.0f;
    if (count > shown_patches) {
        glTranslatef(0.0f, 0.0f, 0.01f);
        depth = 0.01f;
        glColor3f(0.25f, 0.25f, 0.25f);
        scrollbar.set_rect(bbox.x2 - 0.25f, bbox.y1 + 1.0f, bbox.x2 - 0.05f, bbox.y2 - 1.0f);
        scrollbar.draw();
    }
    double lo = 0.0;
    double hi = 1.0;
    scrollbar.get_range(lo, hi);
    const double scrolled = lo + (hi - lo) * double(scrollbar.get_value());
    glTranslatef(bbox.x1 + w, bbox.y1 + h, 0.0f);
    glTranslatef(0.0f, -float(scrolled) * float(std::max(count - shown_patches, 0)) * 5.0f * h, 0.0f);
    for (std::size_t i = 0; i < patches.size(); ++i) {
        if (zvt_patch* held = patches[i].get()) {
            glPushMatrix();
            glScalef(8.0f * w, 4.0f * h, 1.0f);
            held->draw_patch(held == current_patch.get());
            glPopMatrix();
        }
        glTranslatef(0.0f, 5.0f * h, 0.0f);
        carry_out_request();
    }
    glTranslatef(0.0f, 0.0f, -depth);
}
