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
    wxLogDebug("shader: load %s", path);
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
        return false;
    }
    parse_source(*shader->GetStream());
    loaded = true;
    return true;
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

// An unpacker may take an entry's name from the central directory or from
// its local header, and a zero byte cuts a name short for some and not for
// others: a name is checked only when both hold the same plain name.
bool names_agree(const wxString& pack_path, wxString& reason) {
    std::vector<zvt_zipnames::t_entry> entries;
    if (!zvt_zipnames::read(pack_path, entries, reason))
        return false;
    for (const zvt_zipnames::t_entry& entry : entries) {
        if (holds_control_character(entry.central) || holds_control_character(entry.local)) {
            reason = "holds an entry name with a control character";
            return false;
        }
        if (entry.central != entry.local) {
            reason = "names an entry otherwise in its local header: " + wxString::FromUTF8(entry.local);
            return false;
        }
    }
    return true;
}

bool inside_pack_folders(const wxString& entry) {
    if (!entry.StartsWith("effects/") && !entry.StartsWith("textures/"))
        return false;
    for (const wxString& step : wxSplit(entry, '/', '\0'))
        if (step == ".." || step == ".")
            return false;
    return entry.find('\\') == wxString::npos;
}

} // namespace

bool zvt_fxpack::check_archive(const wxString& pack_path, wxString& reason) {
    wxLogNull quiet;
    wxFFileInputStream file(pack_path);
    if (!file.IsOk()) {
        reason = "cannot be read";
        return false;
    }
    if (!names_agree(pack_path, reason))
        return false;
    wxZipInputStream zip(file);
    int sources = 0;
    int entries = 0;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        const wxString name = entry->GetInternalName();
        ++entries;
        if (entry->IsDir() && (name == "effects" || name == "textures"))
            continue;
        if (!inside_pack_folders(name)) {
            reason = "holds " + name;
            return false;
        }
        if (!entry->IsDir() && name.StartsWith("effects/") && name.Lower().EndsWith(".zvf"))
            ++sources;
    }
    if (zip.GetLastError() != wxSTREAM_EOF || entries == 0) {
        reason = "is no zip archive";
        return false;
    }
    if (sources != 1) {
        reason = wxString::Format("holds %d shader sources", sources);
        return false;
    }
    return true;
}
