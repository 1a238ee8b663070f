/*
 * Decides where a save may write when zvt_diskstamps reports that the file was changed elsewhere
 * since the program read or saved it. may_write_over asks Yes or No before a plain save. target
 * either keeps the path or picks a conflict file beside it, and remembers that choice for each
 * path, so later saves of the same file go aside without asking again. Questions are put only on
 * the GUI thread with a running app; anywhere else the answer is No.
 */
#include "core/zvt_overwriteguard.h"

#include "core/zvt_diskstamps.h"
#include "core/zvt_questions.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/thread.h>

#include <map>
#include <mutex>
#include <string>

namespace {

// Guards only the written_aside map. Dialogs are shown while it is not held.
std::mutex decisions_lock;

// The path a save of the key was sent to instead, once the operator kept
// the other file.
std::map<std::string, wxString>& written_aside() {
    static std::map<std::string, wxString> aside;
    return aside;
}

// Yes or No over a file another program changed; No, the default, is
// taken without asking off the GUI thread or without the toolkit.
bool write_over_agreed(const wxString& path, const wxString& since, const wxString& question) {
    if (!wxTheApp || !wxThread::IsMain())
        return false;
    zvt_questions::message_request request;
    request.caption = "File changed by another program";
    request.message = "The file\n" + path + "\nwas changed by another program " + since + ".\n\n" + question;
    request.style = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE | wxSTAY_ON_TOP;
    return zvt_questions::message_box(request) == wxYES;
}

bool write_over_asked(const wxString& path, const wxString& aside) {
    return write_over_agreed(
        path, "(perhaps another copy of Zentravis on the same folder) since this copy read or saved it",
        "Write this copy's version over it?\n\n"
        "No keeps that file as it is and saves this copy's version as\n" +
            aside);
}

bool save_over_asked(const wxString& path) {
    return write_over_agreed(
        path, "since Zentravis read or saved it",
        "Write this version over it? The changes made by the other program will be lost.\n\n"
        "No leaves the file as it is and saves nothing.");
}

} // namespace

bool zvt_overwriteguard::may_write_over(const wxString& path) {
    return !zvt_diskstamps::changed_elsewhere(path) || save_over_asked(path);
}

// The key is the path in file-name encoding. A remembered choice is returned before any disk
// check, so once a file has been sent aside it stays aside for the rest of the run.
wxString zvt_overwriteguard::target(const wxString& path) {
    const std::string key(path.fn_str());
    {
        std::lock_guard<std::mutex> hold(decisions_lock);
        const auto decided = written_aside().find(key);
        if (decided != written_aside().end())
            return decided->second;
    }
    // The lock is released before the disk check and the question, so a dialog waiting for the
    // operator never holds other threads at the lock.
    if (!zvt_diskstamps::changed_elsewhere(path))
        return path;
    // The stamp is the local time to the second, which keeps conflict files from separate
    // decisions apart.
    const wxString aside = conflict_path(path, wxDateTime::Now().Format("%Y%m%d-%H%M%S"));
    if (write_over_asked(path, aside))
        return path;
    std::lock_guard<std::mutex> hold(decisions_lock);
    written_aside()[key] = aside;
    return aside;
}

// For "dir/set.zvs" and stamp S the name is "dir/set.conflict-S.zvs". If that name exists it
// becomes "set.conflict-S-2.zvs", then -3, and so on. A folder with the name counts as taken, and
// a path without an extension gets no trailing dot.
wxString zvt_overwriteguard::conflict_path(const wxString& path, const wxString& stamp) {
    const wxFileName file(path);
    const wxString extension = file.HasExt() ? "." + file.GetExt() : wxString();
    const wxString stem = file.GetPathWithSep() + file.GetName() + ".conflict-" + stamp;
    wxString free = stem + extension;
    for (int number = 2; wxFileExists(free) || wxDirExists(free); ++number)
        free = wxString::Format("%s-%d%s", stem, number, extension);
    return free;
}
