#pragma once
// Guards the files a run writes over without the operator choosing them
// (the settings, the trigger bank, the last set and the documents kept for
// the next start, all in the operator's folder): another copy of the
// program on the same folder, or an editor, may have written one since this
// copy read or last wrote it, and writing over that would lose its work
// without a word.

#include <wx/string.h>

class zvt_overwriteguard {
public:
    // The file a save meant for the path writes. That is the path itself,
    // unless a file there changed since this process read or last wrote it
    // (zvt_diskstamps); then the operator is asked whether to write over it.
    // No, the default, keeps that file as it is and gives a free name beside
    // it ("default.conflict-20261215-061502.zvtpreload"), so both versions
    // are kept; every later save of the path in this run goes there too,
    // without asking again. Off the GUI thread, or without the toolkit, the
    // default is taken without asking; a peer's request takes it as well
    // (zvt_peeranswerer).
    static wxString target(const wxString& path);

    // Before the operator's Save writes a document over its own file: true
    // when the file is as this process last read or wrote it, or none is
    // there; otherwise the operator is asked, and No, the default (a peer's
    // request and a run without the toolkit take it too), writes nothing.
    static bool may_write_over(const wxString& path);

    // The free name beside the path for a version that is not written over
    // it: the stamp goes before the extension, so the file still opens as
    // its kind, and a number follows when that name is taken.
    static wxString conflict_path(const wxString& path, const wxString& stamp);
};
