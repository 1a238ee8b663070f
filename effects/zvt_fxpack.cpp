#include "effects/zvt_fxpack.h"

#include "core/zvt_errorreport.h"
#include "effects/zvt_fxtempfolder.h"

#include <wx/arrstr.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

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
