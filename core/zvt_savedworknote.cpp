/*
 * Writes and reads a small XML note beside a kept copy that names the file the copy stands for and
 * records the disk stamps of both. holds accepts the note only when the named file matches, the
 * file's stamp equals the one the caller saw, and the copy still looks as it did when noted. The
 * one stamp table drives both writing and reading, so a field added there is written and required
 * alike.
 */
#include "core/zvt_savedworknote.h"

#include "core/zvt_xmlfile.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const char* note_root = "savedwork";
constexpr const char* note_suffix = ".savedwork";

// The accessors pass every field through uint64_t: a modified_s of -1 is written as
// 18446744073709551615 and read back as -1.
struct t_stampfield {
    const char* name;
    std::uint64_t (*get)(const zvt_diskstamps::t_stamp&);
    void (*set)(zvt_diskstamps::t_stamp&, std::uint64_t);
};

// The times are written as their bits: a time before 1970 comes back as
// it was.
const t_stampfield stamp_fields[] = {
    {"device", [](const zvt_diskstamps::t_stamp& s) { return s.device; },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.device = v; }},
    {"inode", [](const zvt_diskstamps::t_stamp& s) { return s.inode; },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.inode = v; }},
    {"size", [](const zvt_diskstamps::t_stamp& s) { return std::uint64_t(s.size); },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.size = std::int64_t(v); }},
    {"modified_s", [](const zvt_diskstamps::t_stamp& s) { return std::uint64_t(s.modified_s); },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.modified_s = std::int64_t(v); }},
    {"modified_ns", [](const zvt_diskstamps::t_stamp& s) { return std::uint64_t(s.modified_ns); },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.modified_ns = std::int64_t(v); }},
    {"changed_s", [](const zvt_diskstamps::t_stamp& s) { return std::uint64_t(s.status_changed_s); },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.status_changed_s = std::int64_t(v); }},
    {"changed_ns", [](const zvt_diskstamps::t_stamp& s) { return std::uint64_t(s.status_changed_ns); },
     [](zvt_diskstamps::t_stamp& s, std::uint64_t v) { s.status_changed_ns = std::int64_t(v); }},
};

TiXmlElement stamp_element(const char* name, const zvt_diskstamps::t_stamp& stamp) {
    TiXmlElement element(name);
    for (const t_stampfield& field : stamp_fields)
        element.SetAttribute(field.name, std::to_string(field.get(stamp)));
    return element;
}

std::optional<std::uint64_t> whole_number(const char* text) {
    // The leading-digit test rejects an empty attribute, a sign and leading spaces, all of which
    // strtoull would otherwise accept.
    if (!text || *text < '0' || *text > '9')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno catches a value past the 64-bit range; *end catches trailing text such as "12x".
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return std::uint64_t(value);
}

// Nothing when the element or any of its numbers is missing or no number.
std::optional<zvt_diskstamps::t_stamp> read_stamp(const TiXmlElement* element) {
    if (!element)
        return std::nullopt;
    zvt_diskstamps::t_stamp stamp;
    // exists is not among the stored fields, and write only records stamps of files that exist.
    stamp.exists = true;
    for (const t_stampfield& field : stamp_fields) {
        const std::optional<std::uint64_t> value = whole_number(element->Attribute(field.name));
        if (!value)
            return std::nullopt;
        field.set(stamp, *value);
    }
    return stamp;
}

} // namespace

wxString zvt_savedworknote::path_beside(const wxString& copy) {
    return copy + note_suffix;
}

bool zvt_savedworknote::write(const wxString& copy, const wxString& file, wxString& error) {
    const zvt_diskstamps::t_stamp copy_stamp = zvt_diskstamps::look(copy);
    const zvt_diskstamps::t_stamp file_stamp = zvt_diskstamps::look(file);
    if (!copy_stamp.exists || !file_stamp.exists) {
        // When both are gone, the copy is the one named.
        error = (copy_stamp.exists ? file : copy) + " is gone";
        return false;
    }
    TiXmlDocument document;
    TiXmlElement root(note_root);
    root.SetAttribute("file", file.utf8_string());
    root.InsertEndChild(stamp_element("File", file_stamp));
    root.InsertEndChild(stamp_element("Copy", copy_stamp));
    document.InsertEndChild(root);
    // The stamps are taken now, so any later write to the copy or the file makes holds refuse this
    // note.
    return zvt_xmlfile::save(path_beside(copy), document, error);
}

// None there is nothing to remove; one that cannot go says nothing either:
// it tells the copy as it was before this write, a file no longer there.
void zvt_savedworknote::remove(const wxString& copy) {
    std::remove(path_beside(copy).fn_str());
}

// Read quietly: a note that is gone or does not read only says nothing.
bool zvt_savedworknote::holds(const wxString& copy, const wxString& file,
                              const zvt_diskstamps::t_stamp& seen) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(path_beside(copy), document, error))
        return false;
    const TiXmlElement* root = document.RootElement();
    const char* named = root->Attribute("file");
    // A note naming another file says nothing, as when the copy's path is now used for a different
    // file.
    if (root->ValueStr() != note_root || !named || wxString::FromUTF8(named) != file)
        return false;
    const std::optional<zvt_diskstamps::t_stamp> file_stamp = read_stamp(root->FirstChildElement("File"));
    const std::optional<zvt_diskstamps::t_stamp> copy_stamp = read_stamp(root->FirstChildElement("Copy"));
    // The file is compared with the stamp the caller saw, while the copy is looked up afresh.
    return file_stamp && copy_stamp && *file_stamp == seen && *copy_stamp == zvt_diskstamps::look(copy);
}
