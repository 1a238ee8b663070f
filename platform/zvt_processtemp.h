#pragma once
// Temporary files and folders of this process in the system's temporary
// folder, named "<kind>-<process id>-XXXXXX" and made for this user alone.
// The process id in the name tells what a killed run left behind from what a
// running one still uses, so each start can clear away the former.

#include <string>
#include <vector>

class zvt_processtemp {
public:
    // The kinds the program makes.
    static constexpr const char* effect_pictures = "zentravis-fx";
    static constexpr const char* set_copy = "zvtset";

    // A new empty folder of the kind, mode 0700, with a trailing "/"; empty
    // when none could be made.
    static std::string make_folder(const char* kind);
    // A new empty file of the kind, mode 0600; empty when none could be made.
    static std::string make_file(const char* kind);

    // Removes, with everything in them, this user's entries of the program's
    // kinds whose process no longer runs. A process id that runs again for
    // another program keeps its entries: they cannot be told apart.
    static void remove_orphans();
    // The same in the folder given, for the kinds given.
    static void remove_orphans(const std::string& folder, const std::vector<std::string>& kinds);

    // The system's temporary folder ($TMPDIR, else /tmp), without a
    // trailing "/".
    static std::string system_folder();

    // Whether a process of that id runs (this one included); one of another
    // user counts as running.
    static bool runs(long process);

private:
    static std::string pattern(const char* kind);
    // The process id in an entry's name of the kind; 0 when it has none.
    static long owner_of(const std::string& name, const std::string& kind);
};
