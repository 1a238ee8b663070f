#include "effects/zvt_fxpack.h"

#include "core/zvt_errorreport.h"
#include "effects/zvt_fxtempfolder.h"
#include "effects/zvt_zipnames.h"

#include <wx/arrstr.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

zvt_fxpack::zvt_fxpack(const wxString& effect_name) {
    set_name(effect_name);
}

bool zvt_fxpack::load_from(const wxString& pack_path) {
    path = pack_path;
    return load();
}

bool zvt_fxpack::load() {
    if (loaded)
        return true;
    if (skipped)
        return false;
    wxLogDebug("shader: load %s", path);
    // The pictures are written under names taken as C strings, and read by
    // the toolkit's reader: a name either could take otherwise than it stands
    // would write, or remove, another picture than its own.
    wxString reason;
    if (!check_names(path, reason)) {
        report_error("effect " + get_name() + " skipped: its pack " + path + " " + reason);
        failure = "the pack " + reason;
        skipped = true;
        return false;
    }
    // A damaged archive is told once, by the message below, and not again in
    // the toolkit's words.
    wxLogNull quiet;
    unpack_pictures();
    wxFileSystem archive;
    archive.ChangePathTo(wxFileSystem::FileNameToURL(path) + "#zip:effects/", true);
    const wxString entry = archive.FindFirst("*.zvf", wxFILE);
    std::unique_ptr<wxFSFile> shader(entry.empty() ? nullptr : archive.OpenFile(entry));
    if (!shader || !shader->GetStream()) {
        report_error("No shader source in effect pack " + path);
        failure = "the pack holds no shader source";
        return false;
    }
    skipped = !parse_source(*shader->GetStream());
    loaded = !skipped;
    failure = skipped ? "its shader source was refused" : "";
    return loaded;
}

// Each picture lands under the effect's name followed by the entry's own
// file name, so two packs' pictures of one name stay apart.
void zvt_fxpack::unpack_pictures() const {
    wxFileSystem archive;
    archive.ChangePathTo(wxFileSystem::FileNameToURL(path) + "#zip:textures/", true);
    wxArrayString entries;
    for (wxString entry = archive.FindFirst("*.*", wxFILE); !entry.empty(); entry = archive.FindNext())
        entries.Add(entry);
    for (const wxString& entry : entries) {
        std::unique_ptr<wxFSFile> picture(archive.OpenFile(entry));
        if (picture && picture->GetStream())
            zvt_fxtempfolder::write_file(get_name() + entry.AfterLast('/'), *picture->GetStream());
    }
}

namespace {

bool holds_control_character(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return std::uint8_t(c) < 0x20 || c == 0x7F; });
}

bool begins_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Judged by its bytes as they stand: a reader shortens "/x", "./x" and
// "a//b" before anyone sees them, and an unpacker of another kind may not.
// A backslash is a folder step to some unpackers.
bool plain_path(const std::string& name) {
    if (name.empty() || name[0] == '/' || begins_with(name, "./") || name.find("//") != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    std::size_t from = 0;
    for (std::size_t slash = 0; slash != std::string::npos; from = slash + 1) {
        slash = name.find('/', from);
        const std::string step = name.substr(from, slash == std::string::npos ? slash : slash - from);
        if (step == "." || step == "..")
            return false;
    }
    return true;
}

bool inside_pack_folders(const std::string& name) {
    return begins_with(name, "effects/") || begins_with(name, "textures/");
}

bool is_shader_source(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return begins_with(lower, "effects/") && lower.size() > 4 &&
           lower.compare(lower.size() - 4, 4, ".zvf") == 0;
}

// An unpacker may take an entry's name from the central directory or from
// its local header, and a zero byte cuts a name short for some and not for
// others: a name passes only when both hold the same plain name.
bool names_pass(const std::vector<zvt_zipnames::t_entry>& entries, wxString& reason) {
    for (const zvt_zipnames::t_entry& entry : entries) {
        if (holds_control_character(entry.central) || holds_control_character(entry.local)) {
            reason = "holds an entry name with a control character";
            return false;
        }
        if (entry.central != entry.local) {
            reason = "names an entry otherwise in its local header: " + wxString::FromUTF8(entry.local);
            return false;
        }
        if (!plain_path(entry.central)) {
            reason = "holds " + wxString::FromUTF8(entry.central);
            return false;
        }
    }
    return true;
}

// Only what an effect uses: a pack the operator made may hold more, which is
// never unpacked.
bool layout_passes(const std::vector<zvt_zipnames::t_entry>& entries, wxString& reason) {
    for (const zvt_zipnames::t_entry& entry : entries) {
        if (!inside_pack_folders(entry.central)) {
            reason = "holds " + wxString::FromUTF8(entry.central);
            return false;
        }
    }
    const auto sources =
        std::count_if(entries.begin(), entries.end(),
                      [](const zvt_zipnames::t_entry& entry) { return is_shader_source(entry.central); });
    if (sources != 1) {
        reason = wxString::Format("holds %d shader sources", int(sources));
        return false;
    }
    return true;
}

// Its name as the toolkit's reader gives it: bytes as characters of the
// same number, without a folder's closing "/".
bool read_alike(const wxZipEntry& read, const zvt_zipnames::t_entry& checked) {
    const bool folder = checked.central.back() == '/';
    const std::size_t length = checked.central.size() - (folder ? 1 : 0);
    return read.GetOffset() == wxFileOffset(checked.offset) && read.IsDir() == folder &&
           read.GetInternalName() == wxString(checked.central.data(), wxConvISO8859_1, length);
}

// The pack is loaded through the toolkit's reader, which may find its
// directory elsewhere than the checked one (a reader that knows the 64-bit
// extension, a self-extracting archive's offsets): it must list the checked
// entries and no others, in order, at the same headers, under the same names.
bool toolkit_reads_alike(const wxString& pack_path, const std::vector<zvt_zipnames::t_entry>& entries,
                         wxString& reason) {
    wxFFileInputStream file(pack_path);
    wxZipInputStream zip(file, wxConvISO8859_1);
    std::size_t count = 0;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
         entry.reset(zip.GetNextEntry()), ++count) {
        if (count == entries.size() || !read_alike(*entry, entries[count])) {
            reason = "lists other entries to the unpacker than in its directory";
            return false;
        }
    }
    if (zip.GetLastError() != wxSTREAM_EOF || count == 0) {
        reason = "is no zip archive";
        return false;
    }
    if (count != entries.size()) {
        reason = "lists other entries to the unpacker than in its directory";
        return false;
    }
    return true;
}

bool read_names(const wxString& pack_path, std::vector<zvt_zipnames::t_entry>& entries, wxString& reason) {
    wxLogNull quiet;
    return zvt_zipnames::read(pack_path, entries, reason) && names_pass(entries, reason) &&
           toolkit_reads_alike(pack_path, entries, reason);
}

} // namespace

bool zvt_fxpack::check_names(const wxString& pack_path, wxString& reason) {
    std::vector<zvt_zipnames::t_entry> entries;
    return read_names(pack_path, entries, reason);
}

bool zvt_fxpack::check_archive(const wxString& pack_path, wxString& reason) {
    std::vector<zvt_zipnames::t_entry> entries;
    return read_names(pack_path, entries, reason) && layout_passes(entries, reason);
}
