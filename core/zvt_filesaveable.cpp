#include "core/zvt_filesaveable.h"

#include "core/zvt_config.h"
#include "core/zvt_discardquestion.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_keptcopies.h"
#include "core/zvt_overwriteguard.h"
#include "core/zvt_questions.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_savedworknote.h"
#include "core/zvt_singleton.h"
#include "platform/zvt_bundle.h"
#include "platform/zvt_regularfile.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/window.h>

#include <algorithm>

namespace {

const char* const dialog_positions = "filedialogproperties";
// Stored dialog positions are pulled back this far inside the screen's right
// and bottom edges.
const int screen_margin = 100;

wxString folder_with_separator(const wxFileName& file) {
    return file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxWindow* main_frame() {
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Why nothing opens at the path, naming it: the operator asked for it (a
// show file names it), so the dialog that asks for another says which.
wxString not_there(const wxString& path) {
    wxString reason;
    zvt_regularfile::check(path, reason);
    return reason.StartsWith(path) ? reason : path + ": " + reason;
}

} // namespace

zvt_filesaveable::zvt_filesaveable(const wxString& kind, const wxString& wildcard, const wxString& title,
                                   kept_copies copies)
    : title(title), wildcard(wildcard), kind(kind), copies(copies) {
    current_file = last_file(kind);
    // Named so by an earlier run that opened it.
    if (zvt_keptcopies::is_kept_copy(current_file.GetFullPath()))
        current_file.Clear();
}

zvt_filesaveable::~zvt_filesaveable() = default;

// Stored at once: the exit writes the settings before it tears the
// documents down, and nothing may change them after that.
void zvt_filesaveable::set_current_file(const wxFileName& file) {
    current_file = file;
    remember_last_file(kind, current_file);
}

wxFileName zvt_filesaveable::last_file(const wxString& kind) {
    Singleton<zvt_config>::scoped store;
    const wxString name = store->get_string(lastfile_path(kind), "lastfilename", "");
    const wxString folder = store->get_string(lastfile_path(kind), "lastdirname", "");
    return wxFileName(folder + name);
}

void zvt_filesaveable::remember_last_file(const wxString& kind, const wxFileName& file) {
    Singleton<zvt_config>::scoped store;
    store->set_string(lastfile_path(kind), "lastfilename", file.GetFullName());
    store->set_string(lastfile_path(kind), "lastdirname", folder_with_separator(file));
}

wxString zvt_filesaveable::lastfile_path(const wxString& kind) {
    return "/filesaving/lastfile/" + kind;
}

wxString zvt_filesaveable::with_extension(const wxString& path, const wxString& extension) {
    const wxString name = wxFileName(path).GetFullName().Lower() + ".";
    return name.Contains(extension.Lower() + ".") ? path : path + extension;
}

// Not the working folder, which may lie in the build tree or a checkout
// that a rebuild or a clean wipes.
wxString zvt_filesaveable::dialog_folder(const wxFileName& file) {
    const wxString folder = file.GetPath(wxPATH_GET_VOLUME);
    return folder.empty() ? wxFileName::DirName(zvt_bundle::user_dir()).GetPath(wxPATH_GET_VOLUME) : folder;
}

bool zvt_filesaveable::show_file_dialog(bool open, const wxString& note) {
    Singleton<zvt_config>::scoped store;
    wxSize screen = wxGetDisplaySize();
    zvt_questions::file_request request;
    request.message = title + " " + (note.empty() ? wxString() : "(" + note + ") ");
    request.default_dir = dialog_folder(current_file);
    request.default_file = current_file.GetFullName();
    request.wildcard = wildcard;
    request.style = open ? wxFD_OPEN : wxFD_SAVE;
    if (!open)
        request.extension = wildcard.AfterFirst('*');
    if (open && copies == kept_copies::offered)
        zvt_keptcopies::offer(request);
    request.position =
        wxPoint(std::min(screen.x - screen_margin, store->get_int(dialog_positions, kind + "posx", 10)),
                std::min(screen.y - screen_margin, store->get_int(dialog_positions, kind + "posy", 10)));
    request.parent = main_frame();
    zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    if (!answer.chosen || answer.paths.empty())
        return false;
    store->set_int(dialog_positions, kind + "posx", answer.position.x);
    store->set_int(dialog_positions, kind + "posy", answer.position.y);
    set_current_file(wxFileName(answer.paths[0]));
    return true;
}

bool zvt_filesaveable::save() {
    if (untitled || !current_file.FileExists())
        return save_as();
    if (!zvt_overwriteguard::may_write_over(current_file.GetFullPath()) || !save_to_file(current_file))
        return false;
    untitled = false;
    return true;
}

// The save dialog asked before it named a file that is there already.
bool zvt_filesaveable::save_as() {
    const wxFileName previous = current_file;
    if (!show_file_dialog(false))
        return false;
    if (!save_to_file(current_file)) {
        set_current_file(previous);
        return false;
    }
    untitled = false;
    return true;
}

bool zvt_filesaveable::open() {
    return may_discard_work() && open_unasked();
}

bool zvt_filesaveable::open_unasked() {
    return open_chosen_file(wxString());
}

bool zvt_filesaveable::may_discard_work() {
    return !holds_unsaved_work() ||
           agrees_to_discard(wxString::Format(_("Discard the unsaved changes of the %s?"), work_name()));
}

bool zvt_filesaveable::import_file() {
    if (!open())
        return false;
    make_untitled();
    return true;
}

// The dialog names the chosen file the current one for the load; the
// document's own comes back whatever the load gave. The operator chose the
// file, so what fails in reading it is told in a box, as for an open.
bool zvt_filesaveable::merge_file() {
    zvt_requestfailures request;
    const wxFileName own = current_file;
    const bool was_untitled = untitled;
    if (!show_file_dialog(true))
        return false;
    const bool loaded = load_from_file(current_file);
    set_current_file(own);
    untitled = was_untitled;
    return loaded;
}

void zvt_filesaveable::make_untitled() {
    current_file.SetFullName(wxString());
    untitled = true;
}

bool zvt_filesaveable::open_file(const wxString& path) {
    if (!wxFileName::FileExists(path))
        return open_chosen_file(path.empty() ? wxString() : not_there(path));
    wxFileName previous = current_file;
    set_current_file(wxFileName(path));
    return load_current_file(previous);
}

// Whatever asked for the dialog (a menu, a page's button, a dialog's Load),
// the operator chose the file, so what fails in reading it is told in a box.
bool zvt_filesaveable::open_chosen_file(const wxString& note) {
    zvt_requestfailures request;
    wxFileName previous = current_file;
    return show_file_dialog(true, note) && load_current_file(previous);
}

bool zvt_filesaveable::load_current_file(const wxFileName& previous) {
    if (!load_from_file(current_file)) {
        set_current_file(previous);
        return false;
    }
    own_current_file(previous);
    return true;
}

void zvt_filesaveable::take_file(const wxString& path) {
    const wxFileName previous = current_file;
    set_current_file(wxFileName(path));
    own_current_file(previous);
}

void zvt_filesaveable::own_current_file(const wxFileName& previous) {
    // A kept copy is the content read, not the document's file: the next
    // save asks for a name, offering the file the document had before.
    untitled = zvt_keptcopies::is_kept_copy(current_file.GetFullPath());
    if (untitled) {
        set_current_file(previous);
        read_kept_copy();
    }
}

bool zvt_filesaveable::write_copy(const wxString& path) {
    const wxString target = zvt_overwriteguard::target(path);
    if (!save_to_file(wxFileName(target)))
        return false;
    note_kept_copy(path, target);
    return true;
}

// The reason a note cannot be written goes into the exit's "Not saved"
// message: the next start then asks about what it brings back.
void zvt_filesaveable::note_kept_copy(const wxString& copy, const wxString& written) {
    if (written != copy)
        return;
    const wxString own = current_file.GetFullPath();
    if (untitled || zvt_keptcopies::is_kept_copy(own) || !zvt_diskstamps::as_last_seen(own) ||
        !copy_holds_saved_work()) {
        zvt_savedworknote::remove(copy);
        return;
    }
    wxString error;
    if (!zvt_savedworknote::write(copy, own, error))
        report_save_failure("Could not note beside " + copy + " that it holds " + own + ": " + error);
}

// A missing copy is remembered as missing, for write_copy.
bool zvt_filesaveable::read_copy(const wxString& path) {
    zvt_diskstamps::note_current(path);
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY) || !load_from_file(wxFileName(path)))
        return false;
    brought_back_from(path);
    return true;
}

void zvt_filesaveable::brought_back_from(const wxString& copy) {
    const wxString last = last_operator_file();
    const zvt_diskstamps::t_stamp seen = zvt_diskstamps::look(last);
    if (seen.exists && zvt_savedworknote::holds(copy, last, seen)) {
        own_last_file(last, seen);
        return;
    }
    read_kept_copy();
    own_last_file_if_it_holds_document();
}

void zvt_filesaveable::own_last_file_if_it_holds_document() {
    const wxString last = last_operator_file();
    const zvt_diskstamps::t_stamp seen = zvt_diskstamps::look(last);
    if (seen.exists && holds_file(last))
        own_last_file(last, seen);
}

wxString zvt_filesaveable::last_operator_file() const {
    const wxString path = last_file(kind).GetFullPath();
    return zvt_keptcopies::is_kept_copy(path) ? wxString() : path;
}

// What was there when the start looked is what Save may write over unasked.
void zvt_filesaveable::own_last_file(const wxString& path, const zvt_diskstamps::t_stamp& seen) {
    zvt_diskstamps::note(path, seen);
    current_file = wxFileName(path);
    untitled = false;
    names_own_file();
}
