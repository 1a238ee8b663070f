#pragma once
// Base of every object the operator saves to and loads from a file of its
// own (set, preload document, playlist, keystone documents, input mappings
// ...). It keeps the document's current file, asks for files through the
// question seam and remembers, per document kind, the last file and the file
// dialog's position in the settings store across runs, stored as they
// change. A derived class only writes and reads its file. GUI thread only.

#include "core/zvt_diskstamps.h"

#include <wx/filename.h>
#include <wx/string.h>

class zvt_filesaveable {
public:
    // Whether the kind's open dialog offers the copies the program keeps of
    // its files (zvt_keptcopies): every document kind does; pictures are not
    // the program's documents and have none.
    enum class kept_copies { offered, none };

    // kind names the settings keys ("set", "playlist"); wildcard is "*."
    // followed by the extension; title is the file dialogs' message. The last
    // file of the kind becomes the current file (unless it is a kept copy),
    // but the document stays untitled, so its first save in a run still asks.
    zvt_filesaveable(const wxString& kind, const wxString& wildcard, const wxString& title,
                     kept_copies copies = kept_copies::offered);
    virtual ~zvt_filesaveable();
    zvt_filesaveable(const zvt_filesaveable&) = delete;
    zvt_filesaveable& operator=(const zvt_filesaveable&) = delete;

    // The path a name chosen for saving stands for: the name as chosen when
    // the extension (".zvs", in any letter case) is one of its dot-separated
    // parts, also in its middle ("backup.zvs.old", "show.zvs.1"), else the
    // name with the extension appended. A folder's name never counts, nor an
    // extension that is only the start of a part (".zvtkeystone" in
    // "x.zvtkeystone2"). Every save dialog goes through this
    // (zvt_questions::choose_file), so all save the same way.
    static wxString with_extension(const wxString& path, const wxString& extension);

    // The folder a file dialog for the file starts in: the file's own, or
    // the operator's folder (zvt_bundle::user_dir) for a file without one,
    // such as a kind never saved nor opened. Every document's dialogs start
    // there, the show files' too.
    static wxString dialog_folder(const wxFileName& file);
    // The kind's last file as the settings keep it across runs; empty until
    // one was chosen. The show files, which are no document, keep theirs
    // here too.
    static wxFileName last_file(const wxString& kind);
    static void remember_last_file(const wxString& kind, const wxFileName& file);
    // Asks for a file to open (open true) or to save to, in the current
    // file's folder, or the operator's folder (zvt_bundle::user_dir) when
    // there is none yet; an open dialog offers the kind's kept copies too. A
    // path chosen for saving gets its extension as with_extension gives it;
    // one chosen for opening is taken as chosen, so a copy such as
    // "show.zvs.1" opens. The path becomes the current file (a kept copy
    // opened does not stay so, see open). False when the dialog was
    // cancelled. A save dialog asks before it replaces a file. A note
    // follows the title (the file asked for that is not there).
    bool show_file_dialog(bool open, const wxString& note = wxString());
    // Asks for a file only when untitled or when the current file is gone.
    // A file another program changed since this one read or wrote it is
    // written over only when the operator agrees (No the default), as an
    // editor asks before it writes over a file changed on disk.
    bool save();
    // Always asks. The chosen file, once written, is the document's own
    // (titled), so the next save writes there without asking; a file that
    // fails to write leaves the document's file as it was.
    bool save_as();
    // Asks first whether the work no file keeps may go (may_discard_work),
    // then for a file. A file that fails to load does not become the
    // current one, nor does a kept copy (zvt_keptcopies::is_kept_copy): the
    // document then keeps the file it had and becomes untitled, so its next
    // save asks rather than writing into the copy or offering the copy's
    // name, and what the copy brought counts as unsaved (read_kept_copy).
    bool open();
    // Whether the document holds work of the operator that no file keeps:
    // what it holds differs from what it held when last read from or
    // written to a file, or came from a kept copy. An empty document holds
    // none. Kinds that know no such work say false.
    virtual bool holds_unsaved_work() const { return false; }
    // Asked before a command replaces or empties the document: true when
    // nothing unsaved would go, or the operator agreed to let it go
    // (zvt_discardquestion: No, the default, keeps the work).
    bool may_discard_work();
    // Names the document in a question ("the trigger bank"); the kind's
    // settings name unless a kind says better.
    virtual wxString work_name() const { return kind; }
    // Asks for a file and reads it as content only, as a picture brought
    // into a mask: the file is not the document's, so the document is left
    // untitled in that file's folder, without a name, and its next save
    // asks for one rather than writing over what was read. A file that
    // fails to load changes nothing.
    bool import_file();
    // Asks for a file and adds what it holds to the document, as a set
    // merges another set's patches: the file is only read, and the document
    // keeps its own file (or none) and its untitled state, so its next save
    // writes where it would have written before.
    bool merge_file();
    // A new document: untitled and without a name, in the current file's
    // folder, so its first save asks for a name rather than writing over
    // the file the document had.
    void make_untitled();
    // Loads the path when a file exists there, otherwise asks, with the
    // dialog's title naming the path and why it does not open. A file that
    // fails to load does not become the current one.
    bool open_file(const wxString& path);

    // The copy a run keeps of the document for the next run, in a file that
    // is not the document's own: the current file and the untitled state
    // stay as they are. A copy another program changed since this one read
    // or wrote it is written over only as zvt_overwriteguard allows. Beside
    // the copy it writes, a note tells whether it holds the saved work of
    // the document's own file (note_kept_copy).
    bool write_copy(const wxString& path);
    // Reads such a copy back when there is one; false when there is none or
    // it does not load. Whatever the path names is handed to the reader (a
    // folder or a named pipe too), which says why it does not load. The
    // copy is the document's own file's saved work when the last run noted
    // so (brought_back_from); otherwise the current file and the untitled
    // state stay, and what the copy brought counts as unsaved
    // (read_kept_copy). What was there, or that nothing was, is remembered
    // (zvt_diskstamps).
    bool read_copy(const wxString& path);

    const wxFileName& get_current_file() const { return current_file; }
    bool is_untitled() const { return untitled; }

protected:
    // open() without asking about unsaved work, for a kind that asked
    // already in its own words.
    bool open_unasked();
    virtual bool save_to_file(wxFileName file) = 0;
    virtual bool load_from_file(wxFileName file) = 0;
    // The document shows what it read from the path before (a cache of the
    // kind's files): the path becomes its file as an open of it makes it,
    // so the next save writes what is shown where it came from.
    void take_file(const wxString& path);
    // The start read the document from the copy at the path, which the last
    // run wrote at its exit, as the kind's load reads any file of it (so it
    // noted what it read as saved work). When the note the exit left beside
    // the copy (zvt_savedworknote) says the copy holds the saved work of the
    // kind's last file, and neither file changed since, that file is the
    // document's own again, unread: nothing of it is unsaved, and Save
    // writes there without asking. Otherwise what the copy brought is
    // unsaved (read_kept_copy), unless the last file holds it as it is
    // (own_last_file_if_it_holds_document).
    void brought_back_from(const wxString& copy);
    // The start brought the document back from where no note can stand (the
    // settings' mappings), or the note said nothing. When the kind's last
    // file, one of the operator's and no kept copy, holds the document as it
    // is, compared as the kind compares saved work, that file is the
    // document's own again, as above. A file that differs, is gone or does
    // not read leaves the document untitled and what it holds unsaved.
    void own_last_file_if_it_holds_document();
    // After the exit wrote the kept copy meant for the path at written: when
    // it wrote the path itself, and the copy holds what the document's own
    // file held when last read or written (copy_holds_saved_work), with that
    // file as this run last saw it, a note beside the copy says so;
    // otherwise a note there goes. A copy written beside another program's
    // leaves that program's note.
    void note_kept_copy(const wxString& copy, const wxString& written);
    // What the document holds now came from a kept copy, read at start or
    // opened by the operator: no file the operator saved holds it, so a
    // document that asks before it throws away unsaved work counts all of
    // it as unsaved. Called once the copy loaded.
    virtual void read_kept_copy() {}
    // Whether the document as it is now is what the file at the path holds,
    // compared as the kind compares saved work; when it is, the kind notes
    // that file as holding its work. Read quietly: a file that does not read
    // is only no match. Kinds that know no saved work say false.
    virtual bool holds_file(const wxString& /*path*/) { return false; }
    // Asked once the exit wrote the kept copy: whether what the copy holds
    // is what the document held when it last read or wrote a file of the
    // operator's (an empty document only when that file held it empty).
    // Kinds that know no saved work say false.
    virtual bool copy_holds_saved_work() const { return false; }
    // The start made the last file the document's own: a kind that names
    // its file where the operator sees it (the set's title) names it.
    virtual void names_own_file() {}

private:
    static wxString lastfile_path(const wxString& kind);
    // Makes the file the current one and the kind's last file.
    void set_current_file(const wxFileName& file);
    // Loads the current file; on failure the previous current file returns.
    bool load_current_file(const wxFileName& previous);
    // The current file, just read, becomes the document's own; a kept copy
    // does not (see open).
    void own_current_file(const wxFileName& previous);
    // Asks for a file to open, the note after the title, and loads it as
    // the operator's request (zvt_requestfailures).
    bool open_chosen_file(const wxString& note);
    // The kind's last file when it is one of the operator's, no kept copy;
    // empty otherwise.
    wxString last_operator_file() const;
    // The file at the path, seen so, is the document's own again.
    void own_last_file(const wxString& path, const zvt_diskstamps::t_stamp& seen);

    wxString title;
    wxString wildcard;
    wxString kind;
    kept_copies copies;
    wxFileName current_file;
    bool untitled = true;
};
