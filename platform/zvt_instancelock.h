#pragma once
// Tells whether other copies of the program run on the same operator's
// folder. Every running copy holds a shared lock on one file in that folder
// for as long as it runs; a start first tries for the lock alone, which it
// gets only when no copy holds it, then holds it shared like the others.
// The locks belong to the open file, so the system lets go of a copy's lock
// when it ends in any way (a crash or a kill included): no stale lock
// outlives a copy, and no process id is guessed at. The file stays in the
// folder; removing it would let a copy that still holds the old one go
// unseen by the next start.
//
// A folder that cannot hold the file (a read-only copy, another user's
// folder, a full disk) is checked through a file in the user's runtime
// folder instead ($XDG_RUNTIME_DIR, else a private folder of the user's in
// /tmp), named after the folder's path, so the copies on one folder still
// meet at one file.

#include <wx/string.h>

#include <memory>

class zvt_instancelock {
public:
    // Opens (making it when needed) the lock file at the path and takes the
    // lock. When the file cannot be made or locked, nothing is known about
    // other copies: checked() is false and the reason is given.
    explicit zvt_instancelock(const wxString& path);
    // The lock of the copies on the folder: the file `name` in it, or in the
    // runtime folder where the folder cannot hold it. When neither can be
    // locked, checked() is false and the reason names both tries.
    static std::unique_ptr<zvt_instancelock> of_folder(const wxString& folder, const wxString& name);
    // Lets go of the lock.
    ~zvt_instancelock();
    zvt_instancelock(const zvt_instancelock&) = delete;
    zvt_instancelock& operator=(const zvt_instancelock&) = delete;

    bool checked() const { return descriptor >= 0; }
    // Another copy held the folder when this one took its lock.
    bool others_running() const { return others; }
    const wxString& failure() const { return reason; }

private:
    bool lock(short type, bool wait);

    int descriptor = -1;
    bool others = false;
    wxString reason;
};
