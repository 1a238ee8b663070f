#include "core/zvt_config.h"

#include "core/zvt_diskstamps.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_overwriteguard.h"
#include "core/zvt_xmlfile.h"
#include "platform/zvt_userfolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fontmap.h>
#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

namespace {

using lock_guard = std::lock_guard<std::recursive_mutex>;

const int path_norm_flags = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                            wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

std::string errno_message() {
    return std::error_code(errno, std::generic_category()).message();
}

// Reads a number attribute; a malformed one is replaced by the default's
// text, which is then read back like any stored text.
template <class N, class Parse, class Format>
N read_number(TiXmlAttribute& attribute, N def, Parse parse, Format format) {
    if (std::optional<N> value = parse(attribute.Value()))
        return *value;
    attribute.SetValue(format(def));
    return parse(attribute.Value()).value_or(def);
}

TiXmlAttribute* find_attribute(TiXmlElement& element, const std::string& name) {
    for (TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        if (name == attribute->Name())
            return attribute;
    return nullptr;
}

// The character of a key made from free text: ASCII letters in lower case,
// digits as they are, anything else "_".
wxUniChar key_char(wxUniChar c) {
    if (c >= 'A' && c <= 'Z')
        return wxUniChar(c.GetValue() - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return c;
    return '_';
}

} // namespace

zvt_config::zvt_config() {
    wxFileName file(zvt_userfolder::documents_dir() + "config/config.xml");
    file.Normalize(path_norm_flags);
    file_name = file.GetFullPath();
    keeps_file = zvt_userfolder::keeps_documents();
    load();
    write_declaration();
    TiXmlElement* root = find_or_create_child(&document, "ZentravisConfiguration20");
    configuration = find_or_create_child(root, "Configuration0");
}

std::atomic<std::uint64_t> zvt_config::changes{1};

zvt_config::~zvt_config() {
    save();
}

// Anything at the path is read, so a folder or a named pipe there is
// reported and set aside rather than taken for no file and then replaced at
// exit.
void zvt_config::load() {
    ++changes;
    zvt_diskstamps::note_current(file_name);
    if (!wxFileName::Exists(file_name, wxFILE_EXISTS_ANY))
        return;
    wxString error;
    if (zvt_xmlfile::load(file_name, document, error))
        return;
    if (keeps_file)
        set_aside_unreadable_file(error);
    else
        std::fprintf(stderr,
                     "zentravis: cannot read the settings file %s (%s), starting with default settings\n",
                     file_name.utf8_str().data(), error.utf8_str().data());
}

// Saving over a file we could not read would lose every setting in it, so it
// is kept beside the new one for the operator to repair; an earlier unreadable
// file kept there stays too.
void zvt_config::set_aside_unreadable_file(const wxString& reason) {
    wxString bad_name = file_name + ".bad";
    for (int number = 1; wxFileName::Exists(bad_name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); ++number)
        bad_name = wxString::Format("%s.bad.%d", file_name, number);
    std::string kept = std::rename(file_name.fn_str(), bad_name.fn_str()) == 0
                           ? "kept it as " + bad_name.utf8_string()
                           : "cannot keep it as " + bad_name.utf8_string() + " (" + errno_message() + ")";
    std::fprintf(stderr,
                 "zentravis: cannot read the settings file %s (%s); %s, starting with default settings\n",
                 file_name.utf8_str().data(), reason.utf8_str().data(), kept.c_str());
}

// Written at every start, so the declaration names the current system
// encoding.
void zvt_config::write_declaration() {
    TiXmlDeclaration declaration = system_declaration();
    TiXmlNode* first = document.FirstChild();
    if (!first)
        document.InsertEndChild(declaration);
    else if (first->ToDeclaration())
        document.ReplaceChild(first, declaration);
    else
        document.InsertBeforeChild(first, declaration);
}

TiXmlDeclaration zvt_config::system_declaration() {
    std::string encoding = wxFontMapper::GetEncodingName(wxLocale::GetSystemEncoding()).utf8_string();
    return TiXmlDeclaration("1.0", encoding, "no");
}

// Asked before the lock is taken: other threads read settings while the
// question is up.
bool zvt_config::save(wxString& reason) {
    // The operator was told at start that this run keeps nothing.
    if (!keeps_file)
        return true;
    const wxString target = zvt_overwriteguard::target(file_name);
    lock_guard hold(lock);
    return zvt_xmlfile::make_folder_of(target, reason) && zvt_xmlfile::save(target, document, reason);
}

bool zvt_config::save() {
    wxString error;
    if (save(error))
        return true;
    std::fprintf(stderr, "zentravis: cannot save the settings file %s (%s)\n", file_name.utf8_str().data(),
                 error.utf8_str().data());
    return false;
}

TiXmlElement* zvt_config::find_or_create_child(TiXmlNode* parent, const std::string& name) {
    if (TiXmlElement* child = parent->FirstChildElement(name))
        return child;
    return parent->InsertEndChild(TiXmlElement(name))->ToElement();
}

zvt_config::cached_path* zvt_config::find_or_create_path(const wxString& path) {
    auto cached = path_cache.find(path.ToStdWstring());
    if (cached != path_cache.end())
        return &cached->second;
    std::string text = path.utf8_string();
    TiXmlElement* element = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('/', start), text.size());
        if (end > start)
            element =
                find_or_create_child(element ? element : configuration, text.substr(start, end - start));
        start = end + 1;
    }
    if (!element)
        return nullptr;
    return &path_cache.emplace(path.ToStdWstring(), cached_path{element, {}}).first->second;
}

// A missing attribute is made with an empty text, which every reader takes
// for a missing setting and every writer overwrites.
TiXmlAttribute* zvt_config::find_or_create_attribute(const wxString& path, const wxString& name) {
    cached_path* cached = find_or_create_path(path);
    if (!cached)
        return nullptr;
    auto found = cached->attributes.find(name.ToStdWstring());
    if (found != cached->attributes.end())
        return found->second;
    std::string utf8_name = name.utf8_string();
    TiXmlAttribute* attribute = find_attribute(*cached->element, utf8_name);
    if (!attribute) {
        cached->element->SetAttribute(utf8_name, "");
        attribute = find_attribute(*cached->element, utf8_name);
    }
    cached->attributes.emplace(name.ToStdWstring(), attribute);
    return attribute;
}

bool zvt_config::write_attribute(const wxString& path, const wxString& name, const std::string& text) {
    TiXmlAttribute* attribute = find_or_create_attribute(path, name);
    if (!attribute)
        return false;
    attribute->SetValue(text);
    int_cache.clear();
    ++changes;
    return true;
}

int zvt_config::get_int_within(const wxString& path, const wxString& name, int def, int least, int most) {
    return std::clamp(get_int(path, name, def), least, most);
}

int zvt_config::get_int(const wxString& path, const wxString& name, int def) {
    lock_guard hold(lock);
    // A NUL between the two, which no element or attribute name holds, keeps
    // "/a/" "bc" and "/a/b" "c" apart.
    std::wstring key;
    key.reserve(path.length() + 1 + name.length());
    key.append(path.ToStdWstring()).append(1, L'\0').append(name.ToStdWstring());
    auto cached = int_cache.find(key);
    if (cached != int_cache.end())
        return cached->second;
    TiXmlAttribute* attribute = find_or_create_attribute(path, name);
    if (!attribute)
        return def;
    int value = read_number(*attribute, def, zvt_numbertext::to_int, zvt_numbertext::from_int);
    int_cache.emplace(std::move(key), value);
    return value;
}

bool zvt_config::get_bool(const wxString& path, const wxString& name, bool def) {
    return get_int(path, name, def ? 1 : 0) > 0;
}

double zvt_config::get_double(const wxString& path, const wxString& name, double def) {
    lock_guard hold(lock);
    TiXmlAttribute* attribute = find_or_create_attribute(path, name);
    if (!attribute)
        return def;
    return read_number(*attribute, def, zvt_numbertext::to_double, zvt_numbertext::from_double);
}

double zvt_config::get_double_within(const wxString& path, const wxString& name, double def, double least,
                                     double most) {
    const double value = get_double(path, name, def);
    return std::clamp(std::isnan(value) ? def : value, least, most);
}

wxString zvt_config::get_string(const wxString& path, const wxString& name, const wxString& def) {
    lock_guard hold(lock);
    TiXmlAttribute* attribute = find_or_create_attribute(path, name);
    if (!attribute)
        return def;
    if (!*attribute->Value())
        attribute->SetValue(def.utf8_string());
    return wxString::FromUTF8(attribute->Value());
}

void zvt_config::set_int(const wxString& path, const wxString& name, int value) {
    lock_guard hold(lock);
    write_attribute(path, name, zvt_numbertext::from_int(value));
}

void zvt_config::set_bool(const wxString& path, const wxString& name, bool value) {
    set_int(path, name, value ? 1 : 0);
}

void zvt_config::set_double(const wxString& path, const wxString& name, double value) {
    lock_guard hold(lock);
    write_attribute(path, name, zvt_numbertext::from_double(value));
}

void zvt_config::set_string(const wxString& path, const wxString& name, const wxString& value) {
    lock_guard hold(lock);
    write_attribute(path, name, value.utf8_string());
}

TiXmlElement zvt_config::get_element(const wxString& path) {
    lock_guard hold(lock);
    const cached_path* cached = find_or_create_path(path);
    return cached ? *cached->element : TiXmlElement("");
}

void zvt_config::set_element(const wxString& path, const TiXmlElement& source) {
    lock_guard hold(lock);
    TiXmlElement* element = element_to_change(path);
    if (!element)
        return;
    element->Clear();
    for (const TiXmlNode* child = source.FirstChild(); child; child = child->NextSibling())
        element->InsertEndChild(*child);
    int_cache.clear();
    ++changes;
}

void zvt_config::remove_element(const wxString& path) {
    lock_guard hold(lock);
    TiXmlElement* element = element_to_change(path);
    if (!element)
        return;
    element->Parent()->RemoveChild(element);
    int_cache.clear();
    ++changes;
}

// Elements below the path's element are about to go, and the path cache may
// hold them: it is emptied first.
TiXmlElement* zvt_config::element_to_change(const wxString& path) {
    cached_path* cached = find_or_create_path(path);
    if (!cached)
        return nullptr;
    TiXmlElement* element = cached->element;
    path_cache.clear();
    return element;
}

wxString zvt_config::make_key(const wxString& text) {
    wxString key;
    key.reserve(text.length() + 1);
    for (wxUniChar c : text)
        key += key_char(c);
    if (key.empty() || (key[0] >= '0' && key[0] <= '9'))
        key.Prepend("_");
    return key;
}
