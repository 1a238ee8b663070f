#pragma once
// Drafts: files and folders written under a name of their own beside where
// they belong and renamed into place once whole, so a copy cut short never
// passes for done. The name ends with the writing process's id, which tells
// a draft that a killed start left behind from one that a running start is
// still writing.

#include <functional>
#include <string>

class zvt_drafts {
public:
    // "<name>.<purpose>.<id of this process>".
    static std::string name_of(const std::string& name, const std::string& purpose);

    // Removes, with everything in them, the drafts "<stem>.<purpose>.<id>"
    // in the folder whose stem `ours` accepts and whose process no longer
    // runs. Links are removed, never followed.
    static void remove_stale(const std::string& folder, const std::string& purpose,
                             const std::function<bool(const std::string& stem)>& ours);

    // The process id a draft's name ends with after ".<purpose>."; 0 when
    // the name is no draft of that purpose. The stem comes back in `stem`.
    static long owner_of(const std::string& name, const std::string& purpose, std::string& stem);
};
