/*
 * Names per-process drafts as stem.purpose.pid. It removes from a folder every draft whose stem
 * the caller claims and whose owning process no longer runs, so drafts of running processes stay.
 */
#include "platform/zvt_drafts.h"

#include "platform/zvt_processtemp.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

std::string zvt_drafts::name_of(const std::string& name, const std::string& purpose) {
    // "set", "draft" and pid 4021 give "set.draft.4021".
    return name + "." + purpose + "." + std::to_string(getpid());
}

long zvt_drafts::owner_of(const std::string& name, const std::string& purpose, std::string& stem) {
    const std::string marker = "." + purpose + ".";
    // rfind takes the last marker, so the stem may itself contain it. A name that starts with the
    // marker has no stem and is skipped.
    const std::size_t at = name.rfind(marker);
    if (at == std::string::npos || at == 0)
        return 0;
    const std::string digits = name.substr(at + marker.size());
    // At most nine digits always fits a long for std::stol; a return of 0 means not a draft.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    stem = name.substr(0, at);
    return std::stol(digits);
}

void zvt_drafts::remove_stale(const std::string& folder, const std::string& purpose,
                              const std::function<bool(const std::string& stem)>& ours) {
    namespace fs = std::filesystem;
    std::error_code code;
    // An unreadable folder or a failing step ends the scan without an error.
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        std::string stem;
        const long owner = owner_of(entry->path().filename().string(), purpose, stem);
        if (owner == 0 || !ours(stem) || zvt_processtemp::runs(owner))
            continue;
        std::error_code ignored;
        // remove_all also takes whole folders, and its errors are ignored.
        fs::remove_all(entry->path(), ignored);
    }
}
