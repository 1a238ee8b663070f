#pragma once
// The settings store: config/config.xml in the operator's folder
// (zvt_bundle::user_dir), kept in memory as one XML document. When that
// folder could not be made or written, the bundle's file is read and never
// written: nothing of such a run is kept (zvt_userfolder). A setting is an
// attribute of the element its path names below "Configuration0"; every
// reader gives a default and writes it back when the setting is missing or
// malformed, so the file fills itself with every setting the program asks
// for. Any thread may call any operation; each runs whole under the store's
// lock.

#include <tinyxml.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

class zvt_config {
public:
    // Loads config.xml; a file that cannot be read is set aside as
    // config.xml.bad, or config.xml.bad.1, .2 ... when that name is taken
    // (reported on stderr with the name used), and the store starts from
    // defaults.
    zvt_config();
    // Saves the document.
    ~zvt_config();
    zvt_config(const zvt_config&) = delete;
    zvt_config& operator=(const zvt_config&) = delete;

    // A path names nested elements: "/a/b/", "a/b" and "//a//b" are the same
    // element. Every call creates the path's missing elements. A path without
    // any segment ("", "/") names no setting: readers give the default,
    // writers do nothing.
    int get_int(const wxString& path, const wxString& name, int def);
    // An int within least..most, the range its reader takes: a stored value
    // beyond either end (a hand-edited file) counts as that end, and the
    // store keeps the text as it is.
    int get_int_within(const wxString& path, const wxString& name, int def, int least, int most);
    bool get_bool(const wxString& path, const wxString& name, bool def);
    double get_double(const wxString& path, const wxString& name, double def);
    // A double within least..most, as get_int_within: a stored value beyond
    // either end, "inf" and "-inf" among them, counts as that end, and one
    // that is no number ("nan") as the default; the store keeps the text as
    // it is.
    double get_double_within(const wxString& path, const wxString& name, double def, double least,
                             double most);
    // An empty stored text reads as the default.
    wxString get_string(const wxString& path, const wxString& name, const wxString& def);

    void set_int(const wxString& path, const wxString& name, int value);
    void set_bool(const wxString& path, const wxString& name, bool value);
    void set_double(const wxString& path, const wxString& name, double value);
    void set_string(const wxString& path, const wxString& name, const wxString& value);

    // A deep copy of the path's element; an empty element for a path without
    // segments.
    TiXmlElement get_element(const wxString& path);
    // Replaces the children of the path's element (its attributes stay) by
    // copies of the source's children.
    void set_element(const wxString& path, const TiXmlElement& source);
    // Removes the path's last element with everything below it.
    void remove_element(const wxString& path);

    // Writes config.xml through a temporary file, so the file on disk is
    // always either the old or the new one whole. A failure leaves the file
    // as it was and gives the reason. A config.xml another program changed
    // since the store read or wrote it is written over only as
    // zvt_overwriteguard allows (else the settings go beside it). Writes
    // nothing, and succeeds, while the store keeps no file.
    bool save(wxString& reason);
    // The same with a failure reported on stderr, for where the error report
    // cannot be used (the store itself going).
    bool save();
    const wxString& get_file_name() const { return file_name; }

    // An element or attribute name made from free text (file and device
    // names): every character but A-Z, a-z, 0-9 becomes "_", then lower
    // case; a name that would start with a digit or be empty gets a leading
    // "_", since the XML parser would not read it back.
    static wxString make_key(const wxString& text);

    // The declaration that opens the settings file and the other documents
    // written with one (mapping files, output corrections): version 1.0, the
    // system's text encoding, standalone "no". When that encoding is not
    // UTF-8 and the document holds text beyond ASCII, zvt_xmlfile writes the
    // file as UTF-8 under a declaration naming UTF-8 instead.
    static TiXmlDeclaration system_declaration();

    // Counts the writes, loads and element changes of every store of the
    // process, so a reader on a hot path (zvt_cachedsetting) asks the store
    // again only when this moved. Never 0; read without the store.
    static std::uint64_t change_count() { return changes.load(std::memory_order_acquire); }

    // Holds the store's lock for a sequence of operations that must not
    // interleave with another thread's (read, compare, write back). The lock
    // is recursive, so the operations inside take it again freely.
    std::unique_lock<std::recursive_mutex> hold_lock() {
        return std::unique_lock<std::recursive_mutex>(lock);
    }

private:
    // What a path's text led to: its element and the attributes read or
    // written there, so a repeated access skips the path walk and the
    // attribute search. Valid until an element can disappear. Keyed by the
    // texts as wxString holds them, so a lookup converts and copies nothing.
    struct cached_path {
        TiXmlElement* element;
        std::unordered_map<std::wstring, TiXmlAttribute*> attributes;
    };

    void load();
    void set_aside_unreadable_file(const wxString& reason);
    void write_declaration();
    // Null for a path without segments.
    cached_path* find_or_create_path(const wxString& path);
    // The path's element, for an operation that removes elements; null for a
    // path without segments.
    TiXmlElement* element_to_change(const wxString& path);
    TiXmlAttribute* find_or_create_attribute(const wxString& path, const wxString& name);
    static TiXmlElement* find_or_create_child(TiXmlNode* parent, const std::string& name);
    // Writes the attribute; false when the path names no element.
    bool write_attribute(const wxString& path, const wxString& name, const std::string& text);

    TiXmlDocument document;
    TiXmlElement* configuration = nullptr;
    // Integer settings read since the last write of any setting, keyed by
    // path text, a NUL and name text; integers are read every frame.
    std::map<std::wstring, int> int_cache;
    std::unordered_map<std::wstring, cached_path> path_cache;
    wxString file_name;
    // False while the file is the bundle's, read but never written.
    bool keeps_file = true;
    std::recursive_mutex lock;
    static std::atomic<std::uint64_t> changes;
};
