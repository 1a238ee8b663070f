/*
 * Keeps a record of which media file a frame cache folder was filled from, and empties the
 * folder's chunks when that changes. claim builds the current path, size and time as text,
 * compares them with the stored XML record, and rewrites the record. read returns false only when
 * the record file is missing, which means the folder is adopted. An unreadable record, or one with
 * another root, reads as true with empty fields and so counts as a different source.
 */
#include "media/zvt_cachesource.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_xmlfile.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_framecachefile.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

const char* const zvt_cachesource::file_name = "zvtcachesource.xml";

namespace {

const char* const root_name = "ZentravisCacheSource";

} // namespace

zvt_cachesource::t_source zvt_cachesource::source_of(const zvt_cached_media& media) {
    t_source source;
    const wxFileName& file = media.get_file_name();
    source.path = file.GetFullPath();
    // A missing file gives size 0 and an invalid time gives 0, so both still compare as text.
    const wxULongLong size = file.FileExists() ? file.GetSize() : wxULongLong(0);
    source.size = wxString::Format("%llu", static_cast<unsigned long long>(size.GetValue()));
    const wxDateTime& time = media.get_file_time();
    source.mtime = wxString::Format("%lld", static_cast<long long>(time.IsValid() ? time.GetTicks() : 0));
    return source;
}

bool zvt_cachesource::read(const wxString& record_path, t_source& stored) {
    if (!wxFileExists(record_path))
        return false;
    TiXmlDocument document;
    wxString error;
    // Loading fails: stored keeps its empty fields, which differ from any media that has a path.
    if (!zvt_xmlfile::load(record_path, document, error))
        return true;
    const TiXmlElement* root = document.RootElement();
    if (root->ValueStr() != root_name)
        return true;
    auto text = [&](const char* name) {
        const char* value = root->Attribute(name);
        return value ? wxString::FromUTF8(value) : wxString();
    };
    stored.path = text("path");
    stored.size = text("size");
    stored.mtime = text("mtime");
    return true;
}

void zvt_cachesource::write(const wxString& record_path, const t_source& source) {
    TiXmlDocument document;
    auto* root = new TiXmlElement(root_name);
    root->SetAttribute("path", std::string(source.path.utf8_str()));
    root->SetAttribute("size", std::string(source.size.utf8_str()));
    root->SetAttribute("mtime", std::string(source.mtime.utf8_str()));
    document.LinkEndChild(root);
    wxString error;
    if (!zvt_xmlfile::save(record_path, document, error))
        report_error("cannot write the frame cache source " + record_path + ": " + error);
}

void zvt_cachesource::delete_chunks(const wxString& folder) {
    wxArrayString chunks;
    // Only "*.zvc" files directly in the folder are taken; remove_unless_written decides for each
    // one.
    wxDir::GetAllFiles(folder, &chunks, "*.zvc", wxDIR_FILES);
    for (const wxString& chunk : chunks)
        zvt_framecachefile::remove_unless_written(chunk);
}

bool zvt_cachesource::claim(const zvt_cached_media& media) {
    const wxString folder = media.get_cache_folder().GetPath();
    // Media without an existing cache folder claim nothing.
    if (folder.empty() || !wxDirExists(folder))
        return false;
    const wxString record_path = wxFileName(folder, file_name).GetFullPath();
    const t_source source = source_of(media);
    t_source stored;
    // A folder without a record adopts the media and keeps its chunks.
    if (!read(record_path, stored)) {
        write(record_path, source);
        return false;
    }
    if (stored == source)
        return false;
    // The chunks go before the new record is written, so the record never names a source that
    // stale chunks were made from.
    delete_chunks(folder);
    write(record_path, source);
    return true;
}
