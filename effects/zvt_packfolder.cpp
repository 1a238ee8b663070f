/*
 * Hands the bundle's effect packs over to the operator's effects folder, and renames packs between
 * their on and off names. receive walks the bundle folder once, asks pack_target where each
 * regular file belongs given what the own folder already holds, and copies it through a draft that
 * is then renamed into place. switch_pack renames only after can_switch finds nothing under the
 * other name. Paths pass between wxString and std::filesystem as UTF-8.
 */
#include "effects/zvt_packfolder.h"

#include "core/zvt_errorreport.h"
#include "platform/zvt_bundle.h"
#include "platform/zvt_drafts.h"
#include "platform/zvt_regularfile.h"
#include "platform/zvt_userfolder.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The purpose word shared by the draft names copy_pack writes and by remove_stale, which uses it
// to find the drafts of earlier starts.
const char* const receiving = "receiving";

wxString text_of(const fs::path& path) {
    return wxString::FromUTF8(path.string());
}

std::string bytes_of(const fs::path& file) {
    zvt_regularfile opened(text_of(file));
    std::string bytes;
    opened.read_all(bytes);
    return bytes;
}

bool same_bytes(const fs::path& one, const fs::path& other) {
    std::error_code one_failed, other_failed;
    // The sizes are compared before any bytes are read, so files of different sizes are never
    // read; an error on either side makes the two count as different.
    const auto size = fs::file_size(one, one_failed);
    return size == fs::file_size(other, other_failed) && !one_failed && !other_failed &&
           bytes_of(one) == bytes_of(other);
}

// Where the bundle's pack goes in the own folder now; empty when it stays out.
fs::path pack_target(const fs::path& source, const fs::path& own) {
    const std::string name = source.filename().string();
    // on is the on name: "_sysblur.fxpack" gives "sysblur.fxpack", and a name without a leading
    // "_" stays as it is.
    const std::string on = name.rfind('_', 0) == 0 ? name.substr(1) : name;
    std::error_code code;
    // An off copy in the own folder means the operator switched the pack off, so it is left alone
    // whatever the bundle holds.
    if (fs::exists(own / ("_" + on), code))
        return {};
    // With neither name present, the copy keeps the bundle's name, so a pack the bundle holds off
    // arrives off.
    if (!fs::exists(own / on, code))
        return own / name;
    // Under the on name, only a system pack is replaced, and only when its bytes differ; even a
    // bundle file named "_sys..." then lands under the on name.
    const bool system = on.rfind("sys", 0) == 0;
    return system && !same_bytes(source, own / on) ? own / on : fs::path();
}

bool copy_pack(const fs::path& source, const fs::path& target, wxString& error) {
    // Named so the scan and the dialog skip it, and a later start can tell
    // whether the start that wrote it still runs.
    const fs::path draft =
        target.parent_path() / zvt_drafts::name_of("_" + target.filename().string(), receiving);
    std::error_code code;
    // rename is tried only after copy_file returns true; a failure of either step leaves code set.
    if (fs::copy_file(source, draft, fs::copy_options::overwrite_existing, code))
        fs::rename(draft, target, code);
    if (!code)
        return true;
    std::error_code ignored;
    // The draft goes on any failure, including a failed rename; its own removal error is ignored,
    // so the message reported is the copy's or the rename's.
    fs::remove(draft, ignored);
    error = wxString::Format("cannot copy %s: %s", text_of(source), wxString::FromUTF8(code.message()));
    return false;
}

} // namespace

wxString zvt_packfolder::path() {
    return zvt_userfolder::documents_dir() + "effects/";
}

void zvt_packfolder::prepare() {
    const wxString bundle = zvt_bundle::resources_dir() + "effects/";
    const wxString own = path();
    // When both names are one folder there is nothing to hand over.
    if (own == bundle)
        return;
    wxString error;
    if (!receive(bundle, own, error))
        report_error("Cannot hand the bundle's effect packs over to " + own + " (" + error + ")");
}

bool zvt_packfolder::receive(const wxString& bundle, const wxString& own, wxString& error) {
    const fs::path from(bundle.utf8_string());
    const fs::path to(own.utf8_string());
    std::error_code code;
    fs::create_directories(to, code);
    if (code) {
        error = wxString::Format("cannot make %s: %s", own, wxString::FromUTF8(code.message()));
        return false;
    }
    zvt_drafts::remove_stale(to.string(), receiving,
                             [](const std::string& stem) { return stem.rfind('_', 0) == 0; });
    bool all = true;
    // A bundle without effects hands nothing over.
    for (fs::directory_iterator entry(from, code), end; !code && entry != end; entry.increment(code)) {
        // A pipe or a device among the packs is no pack: copying one would
        // wait on it or copy without end.
        if (zvt_regularfile::is_special(text_of(entry->path()), error)) {
            // is_special has put its reason in error, and a later failed copy may replace it; the
            // loop still goes on to the other files.
            all = false;
            continue;
        }
        std::error_code kind;
        // Anything that is not a regular file after following links, such as a subfolder, is
        // passed over without counting as a failure.
        if (!entry->is_regular_file(kind))
            continue;
        const fs::path target = pack_target(entry->path(), to);
        if (!target.empty())
            all = copy_pack(entry->path(), target, error) && all;
    }
    return all;
}

wxString zvt_packfolder::switched_name(const wxString& file_name) {
    // "blur.fxpack" gives "_blur.fxpack", and "_blur.fxpack" gives "blur.fxpack".
    return file_name.StartsWith("_") ? file_name.substr(1) : "_" + file_name;
}

bool zvt_packfolder::can_switch(const wxString& folder, const wxString& file_name, wxString& reason) {
    const wxString target = switched_name(file_name);
    std::error_code code;
    // symlink_status does not follow links, so a dangling link under the target name counts as
    // present.
    const fs::file_status there = fs::symlink_status(fs::path((folder + target).utf8_string()), code);
    if (fs::exists(there)) {
        reason = target + " is in the effects folder already";
        return false;
    }
    // Only a missing target allows the switch; any other error, such as a folder that cannot be
    // searched, refuses it.
    if (code && code != std::errc::no_such_file_or_directory) {
        reason = wxString::Format("cannot look at %s: %s", target, wxString::FromUTF8(code.message()));
        return false;
    }
    return true;
}

bool zvt_packfolder::switch_pack(const wxString& folder, const wxString& file_name, wxString& reason) {
    if (!can_switch(folder, file_name, reason))
        return false;
    const wxString target = switched_name(file_name);
    std::error_code code;
    fs::rename(fs::path((folder + file_name).utf8_string()), fs::path((folder + target).utf8_string()), code);
    if (code)
        reason = wxString::Format("cannot rename %s to %s: %s", file_name, target,
                                  wxString::FromUTF8(code.message()));
    return !code;
}
