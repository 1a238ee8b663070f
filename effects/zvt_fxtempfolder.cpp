/*
 * Keeps one pictures folder per run in a function-local singleton, made on the first call to
 * path() or write_file and removed with everything in it when static objects are destroyed at
 * exit. write_file copies a stream into that folder under the last part of the given name.
 */
#include "effects/zvt_fxtempfolder.h"

#include "platform/zvt_processtemp.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stream.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

zvt_fxtempfolder::zvt_fxtempfolder()
    : folder(zvt_processtemp::make_folder(zvt_processtemp::effect_pictures).c_str(), wxConvFile) {}

zvt_fxtempfolder::~zvt_fxtempfolder() {
    if (!folder.empty())
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

zvt_fxtempfolder& zvt_fxtempfolder::instance() {
    static zvt_fxtempfolder one;
    return one;
}

const wxString& zvt_fxtempfolder::path() {
    return instance().folder;
}

bool zvt_fxtempfolder::write_file(const wxString& name, wxInputStream& input) {
    // Only the last part is kept, so "a/b/c.png" gives "c.png"; a name ending in "/" gives an
    // empty base and is refused.
    const wxString base = wxFileName(name, wxPATH_UNIX).GetFullName();
    if (path().empty() || base.empty() || base == "." || base == "..")
        return false;
    const std::string target(wxString(path() + base).fn_str());
    // The folder is ours alone, so dropping an earlier copy and creating the
    // file afresh cannot be raced into writing elsewhere.
    unlink(target.c_str());
    const int file = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    char block[4096];
    bool written = true;
    while (written && input.CanRead()) {
        input.Read(block, sizeof block);
        const size_t got = input.LastRead();
        // A read of zero bytes ends the copy even while CanRead still reports more.
        if (got == 0)
            break;
        written = write(file, block, got) == ssize_t(got);
    }
    close(file);
    // A short write removes the partial file, so no truncated picture stays under the name.
    if (!written)
        unlink(target.c_str());
    return written;
}
