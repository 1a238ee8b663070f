/*
 * Events posted from any thread wait in a two-level map keyed by keyA, then keyB, and
 * drain_all_io_devices swaps each device's queue out under its lock and passes every event to
 * listeners, learn windows, widget animations and facets, in that order. The mapping set is
 * changed only as XML: each edit builds a new container of lines, and apply_set writes it into the
 * settings store and rebuilds the table's mapping lists from it, so store and table change
 * together. Whether work is kept by a file is judged by comparing the set's children, wrapped in a
 * fixed element, through zvt_savedwork.
 */
#include "control/zvt_iobase.h"

#include "control/zvt_iolistener.h"
#include "control/zvt_mapfacet.h"
#include "control/zvt_mapline.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "media/zvt_cached_media.h"
#include "widgets/t_value_animation.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <tuple>

namespace {

// -33 marks an unassigned key. Moved-aside lines are given it, and a line lacking keyA or keyB
// compares as if it held it.
const int no_key = -33;
// Action types 0 to 8 are started; start_animations skips a line of any other type.
const int highest_action = 8;
// The largest 32-bit unsigned value, as a double: patch_index clamps a delta to it before
// converting.
const double largest_index = 4294967295.0;
// A set's element is named so, followed by its number.
const char* const set_prefix = "config";

// A mapping file holds a copy of a device's set, of whichever number; a
// document of another kind would empty the set.
bool names_a_set(const std::string& name) {
    const std::size_t prefix = std::strlen(set_prefix);
    if (name.compare(0, prefix, set_prefix) != 0)
        return false;
    // A single dash after the prefix is skipped. "config3" and "config-3" both give the number "3"
    // and pass; "config" and "config-" leave it empty, and "configs" has a non-digit, so all three
    // fail.
    const std::string number = name.substr(prefix + (name.size() > prefix && name[prefix] == '-'));
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The devices in creation order; the paint drains them in this order.
std::vector<zvt_iobase*>& device_list() {
    // A function-local static is created on first use, so a device constructed at any point of
    // start-up finds the list ready.
    static std::vector<zvt_iobase*> devices;
    return devices;
}

// The lines of a set: its first "iomapline" child and every element after it,
// whatever its name.
template <class F> void for_each_line(const TiXmlElement& set, F visit) {
    // Elements before the first iomapline are skipped, and a set without one visits nothing.
    for (const TiXmlElement* line = set.FirstChildElement("iomapline"); line;
         line = line->NextSiblingElement())
        visit(*line);
}

// Each key and number is read only while the ones before it were good; the
// rest keep their defaults, and the line still counts.
eventmap read_line(const TiXmlElement& line) {
    eventmap mapping;
    mapping.receiver = zvt_mapline::text_attribute(line, "receiver");
    // A line with keyA 7 and an unreadable keyB keeps keyA 7 but the default keyB, delta and time,
    // since delta and time are read only after keyB.
    if (std::optional<int> keyA = zvt_mapline::int_attribute(line, "keyA")) {
        mapping.keyA = *keyA;
        if (std::optional<int> keyB = zvt_mapline::int_attribute(line, "keyB")) {
            mapping.keyB = *keyB;
            if (std::optional<double> delta = zvt_mapline::double_attribute(line, "delta")) {
                mapping.delta = *delta;
                if (std::optional<double> time = zvt_mapline::double_attribute(line, "time"))
                    mapping.time = *time;
            }
        }
    }
    // The type is read whatever became of the keys, and is 1 when missing or unreadable.
    mapping.type = zvt_mapline::int_attribute(line, "type").value_or(1);
    return mapping;
}

// A set's children, as a save writes them, apart from the name and attributes
// of the set's own element, which the settings give and no file keeps.
TiXmlElement set_content(const TiXmlElement& set) {
    // The fixed name "content" replaces the set's own, so children copied from config0 and config2
    // come out alike when they match.
    TiXmlElement content("content");
    for (const TiXmlNode* child = set.FirstChild(); child; child = child->NextSibling())
        content.InsertEndChild(*child);
    return content;
}

// A missing key compares as no_key, so has_keys(line, -33, -33) also matches lines that lack both
// attributes.
bool has_keys(const TiXmlElement& line, int keyA, int keyB) {
    return zvt_mapline::int_attribute(line, "keyA").value_or(no_key) == keyA &&
           zvt_mapline::int_attribute(line, "keyB").value_or(no_key) == keyB;
}

// Patch numbers come from a mapping's delta: below 0 is the first patch,
// beyond the unsigned range the last one any set could hold.
std::size_t patch_index(double delta) {
    // The negated test also sends NaN to patch 0. For example, delta 2.7 gives 2, -1 gives 0, and
    // 1e12 is clamped to 4294967295.
    if (!(delta > 0.0))
        return 0;
    return static_cast<std::size_t>(std::min(delta, largest_index));
}

// Must be called inside a catch block: the bare throw rethrows the exception being handled so that
// its text can be found.
wxString exception_text() {
    try {
        throw;
    } catch (const char* text) {
        return wxString::FromUTF8(text);
    } catch (const std::exception& error) {
        return wxString::FromUTF8(error.what());
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

// The settings key is "settings_" plus the name, and the file filter is "*." plus the name, so
// "midimappings" filters "*.midimappings".
zvt_iobase::zvt_iobase(const wxString& name, const wxString& readable_name)
    : zvt_filesaveable("settings_" + name, "*." + name, _("Please Select a Filename")), name(name),
      readable_name(readable_name) {
    // load_mappings is virtual, but from this base constructor the base version runs, whatever a
    // derived device overrides.
    load_mappings(current_config_element());
    own_last_file_if_it_holds_document();
    device_list().push_back(this);
}

zvt_iobase::~zvt_iobase() {
    // Every facet ever added is told, including those no key pair shows any longer, because facets
    // keeps each one until remove_facet.
    for (zvt_mapfacet* facet : facets)
        facet->forget_device();
    std::vector<zvt_iobase*>& devices = device_list();
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

// ---- events ----

void zvt_iobase::post_event(int keyA, int keyB, float value, int kind, int source) {
    std::lock_guard<std::recursive_mutex> hold(device_lock);
    // Two posts to (1, 64) before a paint leave only the second, while posts to (1, 64) and (1,
    // 65) both wait.
    queue[keyA][keyB] = t_event{value, kind, source};
}

// Taken out of the queue before delivery: events posted meanwhile, also by
// the receivers themselves, wait for the next paint, and a receiver that
// throws loses its own event only, instead of meeting it again every paint
// and holding up every key and device behind it.
void zvt_iobase::process_events() {
    // The lock is held through the whole delivery, so an input thread that posts meanwhile waits
    // until this paint's events are delivered.
    std::lock_guard<std::recursive_mutex> hold(device_lock);
    t_queue waiting;
    waiting.swap(queue);
    for (const auto& [keyA, events] : waiting)
        for (const auto& [keyB, event] : events)
            deliver_reported(keyA, keyB, event);
}

void zvt_iobase::deliver_reported(int keyA, int keyB, const t_event& event) {
    try {
        deliver_event(keyA, keyB, event.value, event.kind, event.source);
    } catch (...) {
        report_error(wxString::Format("io error: %s event %d/%d not delivered: %s", name, keyA, keyB,
                                      exception_text()));
    }
}

void zvt_iobase::deliver_event(int keyA, int keyB, float value, int kind, int source) {
    // Listeners run before last_value is updated, so get_last_value still returns the previous
    // value for these keys while they are told.
    tell_listeners(keyA, keyB, value, kind, source);
    fill_learn_windows(keyA, keyB);
    // operator[] creates the entry, so after any delivered event has_mapping answers true for its
    // keys.
    event_trait& entry = table[keyA][keyB];
    entry.last_value = value;
    start_animations(entry, value, kind);
    // A copy: a facet told the value may register or drop facets.
    const std::set<zvt_mapfacet*> facets = entry.facets;
    for (zvt_mapfacet* facet : facets)
        facet->on_input(value);
}

// A copy of the set is walked, and each listener is asked for only while it
// is still registered, so one may remove itself or another on the way.
void zvt_iobase::tell_listeners(int keyA, int keyB, float value, int kind, int source) {
    const std::set<zvt_iolistener*> registered = listeners;
    for (zvt_iolistener* listener : registered)
        if (listeners.count(listener))
            listener->on_io_event(keyA, keyB, value, kind, source);
}

void zvt_iobase::fill_learn_windows(int keyA, int keyB) {
    if (learn_windows.empty())
        return;
    // The text is computed once for all waiting windows.
    const wxString text = event_to_text(keyA, keyB);
    for (int id : learn_windows) {
        // An id with no window, or one that is neither a text control nor a button, is passed over
        // but is still dropped when the list is cleared below.
        wxWindow* window = wxWindow::FindWindowById(id);
        if (auto* field = dynamic_cast<wxTextCtrl*>(window)) {
            field->Enable();
            field->SetValue(text);
        } else if (auto* button = dynamic_cast<wxButton*>(window)) {
            button->Enable();
            button->SetLabel(text);
        }
    }
    learn_windows.clear();
}

// Durations and amounts go over at single precision; the start time stays a
// double, since a float holds whole milliseconds only for the first four and
// a half hours of a show.
void zvt_iobase::start_animations(const event_trait& entry, float value, int kind) {
    if (entry.mappings.empty())
        return;
    Singleton<zvt_widgetresolver>::scoped resolver;
    for (const eventmap& mapping : entry.mappings) {
        // The dialog can store -1: such a line stays in the set and drives nothing.
        if (mapping.type < 0 || mapping.type > highest_action)
            continue;
        zvt_widget* widget = resolver->resolve(mapping.receiver).get();
        if (!widget)
            continue;
        // Kind 3 flips the delta's sign: a delta of 0.5 starts an animation with amount -0.5.
        const float amount = static_cast<float>(kind == 3 ? -mapping.delta : mapping.delta);
        widget->get_animation().start(static_cast<double>(frame_time_ms.load()), widget->get_value(), value,
                                      static_cast<float>(mapping.time), amount,
                                      static_cast<unsigned>(mapping.type));
    }
}

bool zvt_iobase::parse_key(const wxString& text, int& key) {
    const std::string digits = text.ToStdString();
    // rfind with position 0 is a starts-with test. Only one leading "-" is skipped.
    const std::size_t first = digits.rfind('-', 0) == 0 ? 1 : 0;
    // "-" alone fails because nothing follows the sign, and "+5" and "12a" fail on a non-digit.
    // Whether an all-digit string fits an int is left to to_int.
    if (digits.size() == first || digits.find_first_not_of("0123456789", first) != std::string::npos)
        return false;
    std::optional<int> value = zvt_numbertext::to_int(digits.c_str());
    if (!value)
        return false;
    key = *value;
    return true;
}

bool zvt_iobase::send(int, int, float) {
    return false;
}

void zvt_iobase::add_listener(zvt_iolistener* listener) {
    listeners.insert(listener);
}

void zvt_iobase::remove_listener(zvt_iolistener* listener) {
    listeners.erase(listener);
}

void zvt_iobase::add_learn_window(int window_id) {
    learn_windows.push_back(window_id);
}

void zvt_iobase::remove_learn_window(int window_id) {
    // Removes every copy of the id, since add_learn_window accepts the same id more than once.
    learn_windows.erase(std::remove(learn_windows.begin(), learn_windows.end(), window_id),
                        learn_windows.end());
}

// ---- table ----

const event_trait* zvt_iobase::find_entry(int keyA, int keyB) const {
    // Lookups use find so that a query never creates an entry, unlike table[] elsewhere.
    auto outer = table.find(keyA);
    if (outer == table.end())
        return nullptr;
    auto inner = outer->second.find(keyB);
    return inner == outer->second.end() ? nullptr : &inner->second;
}

float zvt_iobase::get_last_value(int keyA, int keyB) const {
    const event_trait* entry = find_entry(keyA, keyB);
    return entry ? entry->last_value : zvt_route::no_entry;
}

bool zvt_iobase::has_mapping(int keyA, int keyB) const {
    return find_entry(keyA, keyB) != nullptr;
}

bool zvt_iobase::is_mapped(int keyA, int keyB) const {
    const event_trait* entry = find_entry(keyA, keyB);
    // An entry made by a facet or an event alone exists but has no mappings, so it answers false
    // here.
    return entry && !entry->mappings.empty();
}

std::vector<eventmap> zvt_iobase::get_mappings(int keyA, int keyB) const {
    const event_trait* entry = find_entry(keyA, keyB);
    return entry ? entry->mappings : std::vector<eventmap>();
}

void zvt_iobase::add_facet(zvt_mapfacet* facet, int keyA, int keyB) {
    facets.insert(facet);
    table[keyA][keyB].facets.insert(facet);
}

void zvt_iobase::clear_facets(int keyA, int keyB) {
    // Checked first so that clearing absent keys does not create an empty entry.
    if (find_entry(keyA, keyB))
        table[keyA][keyB].facets.clear();
}

void zvt_iobase::remove_facet(zvt_mapfacet* facet) {
    facets.erase(facet);
    for (auto& [keyA, entries] : table)
        for (auto& [keyB, entry] : entries)
            entry.facets.erase(facet);
}

void zvt_iobase::set_highlight(bool on, zvt_mapfacet*, int keyA, int keyB) {
    const event_trait* entry = find_entry(keyA, keyB);
    if (!entry)
        return;
    Singleton<zvt_widgetresolver>::scoped resolver;
    for (const eventmap& mapping : entry->mappings)
        if (zvt_widget* widget = resolver->resolve(mapping.receiver).get())
            widget->set_highlighted(on);
}

std::vector<t_texturehandle> zvt_iobase::get_preview_textures(int keyA, int keyB) {
    if (!find_entry(keyA, keyB))
        return {};
    // Reached only for an existing entry, so operator[] creates nothing here.
    event_trait& entry = table[keyA][keyB];
    // Previews are rebuilt on each call and returned as a copy.
    entry.previews.clear();
    Singleton<zvt_widgetresolver>::scoped resolver;
    for (const eventmap& mapping : entry.mappings) {
        zvt_widget* widget = resolver->resolve(mapping.receiver).get();
        if (!widget)
            continue;
        t_texturehandle handle;
        // A receiver containing both "preload" and "set" can pass both tests; if the set's texture
        // is found, it replaces the clip's.
        if (mapping.receiver.Contains("preload"))
            if (auto* clip = dynamic_cast<t_clip_preview*>(widget->get_parent().get())) {
                // The texture coordinates stay 1.0 unless the clip's media supplies its own.
                handle = {clip->get_preview_texture(), 1.0, 1.0};
                if (const zvt_cached_media* media = clip->get_preview_media()) {
                    handle.s = media->get_tex_s();
                    handle.t = media->get_tex_t();
                }
            }
        if (mapping.receiver.Contains("set"))
            if (auto* set = dynamic_cast<t_patch_previews*>(widget)) {
                const std::size_t index = patch_index(mapping.delta);
                // With three patches, a delta of 3 gives index 3, which is out of range and adds
                // nothing.
                if (index < set->get_patch_count())
                    if (unsigned int texture = set->get_patch_preview_texture(index))
                        handle = {texture, 1.0, 1.0};
            }
        if (handle.texture != 0)
            entry.previews.push_back(handle);
    }
    return entry.previews;
}

// ---- mapping sets ----

wxString zvt_iobase::current_config_path() const {
    Singleton<zvt_config>::scoped store;
    int number = store->get_int("/" + name + "/", "currentconfig", 0);
    // With the name "midimappings" and currentconfig 2 this gives "/midimappings/config2/". A
    // missing currentconfig gives config0.
    return wxString::Format("/%s/%s%d/", name, set_prefix, number);
}

TiXmlElement zvt_iobase::current_config_element() const {
    Singleton<zvt_config>::scoped store;
    return store->get_element(current_config_path());
}

void zvt_iobase::store_current_config(const TiXmlElement& element) const {
    Singleton<zvt_config>::scoped store;
    store->set_element(current_config_path(), element);
}

void zvt_iobase::load_mappings(const TiXmlElement& element) {
    for (auto& [keyA, entries] : table)
        for (auto& [keyB, entry] : entries) {
            entry.mappings.clear();
            entry.previews.clear();
        }
    for_each_line(element, [this](const TiXmlElement& line) {
        eventmap mapping = read_line(line);
        // Lines with equal keys are appended, so one key pair can drive several receivers.
        table[mapping.keyA][mapping.keyB].mappings.push_back(mapping);
    });
}

void zvt_iobase::apply_set(const TiXmlElement& container) {
    load_mappings(container);
    store_current_config(container);
}

void zvt_iobase::save_mappings(const TiXmlElement& element) {
    learn_windows.clear();
    using t_line_key = std::tuple<int, int, std::string>;
    // A missing receiver counts as the empty string, so it is deduplicated alongside other lines
    // without one.
    auto key_of = [](const TiXmlElement& line) {
        const char* receiver = line.Attribute("receiver");
        return t_line_key(zvt_mapline::int_attribute(line, "keyA").value_or(no_key),
                          zvt_mapline::int_attribute(line, "keyB").value_or(no_key),
                          receiver ? receiver : "");
    };
    // A line survives when no later line repeats its keys and receiver.
    std::map<t_line_key, int> last_line;
    int index = 0;
    // For lines L0 (1,2,"a"), L1 (1,2,"b") and L2 (1,2,"a"), this pass records (1,2,"a") at 2 and
    // (1,2,"b") at 1, so the next pass keeps L1 and L2 in their original order.
    for_each_line(element, [&](const TiXmlElement& line) { last_line[key_of(line)] = index++; });
    TiXmlElement container("copycontainer");
    index = 0;
    for_each_line(element, [&](const TiXmlElement& line) {
        if (last_line[key_of(line)] == index++)
            container.InsertEndChild(line);
    });
    apply_set(container);
}

void zvt_iobase::move_mappings(int fromA, int fromB, int toA, int toB) {
    // Unassigning the target first would unassign the very lines moved onto
    // themselves.
    if (fromA == toA && fromB == toB)
        return;
    TiXmlElement set = current_config_element();
    TiXmlElement cleared("copycontainer");
    for_each_line(set, [&](const TiXmlElement& line) {
        TiXmlElement copy(line);
        if (has_keys(line, toA, toB)) {
            copy.SetAttribute("keyA", no_key);
            copy.SetAttribute("keyB", no_key);
        }
        cleared.InsertEndChild(copy);
    });
    // Moving (1,5) to (1,6): the first pass turned the lines at (1,6) into (-33,-33), and this
    // pass gives the lines at (1,5) the keys (1,6).
    TiXmlElement moved("copycontainer");
    for_each_line(cleared, [&](const TiXmlElement& line) {
        TiXmlElement copy(line);
        if (has_keys(line, fromA, fromB)) {
            copy.SetAttribute("keyA", toA);
            copy.SetAttribute("keyB", toB);
        }
        moved.InsertEndChild(copy);
    });
    apply_set(moved);
}

void zvt_iobase::remove_mappings(int keyA, int keyB) {
    // Checked first so that removing absent keys creates no entry; apply_set below reloads the
    // table from the trimmed set anyway.
    if (find_entry(keyA, keyB))
        table[keyA][keyB].mappings.clear();
    TiXmlElement set = current_config_element();
    TiXmlElement kept("copycontainer");
    for_each_line(set, [&](const TiXmlElement& line) {
        if (!has_keys(line, keyA, keyB))
            kept.InsertEndChild(line);
    });
    apply_set(kept);
}

// ---- work no file keeps ----

bool zvt_iobase::unsaved(const TiXmlElement& set) const {
    // A set without an iomapline line never counts as unsaved.
    return set.FirstChildElement("iomapline") && !saved.kept(set_content(set));
}

bool zvt_iobase::holds_unsaved_work() const {
    return unsaved(current_config_element()) || (edited_copy && unsaved(*edited_copy));
}

bool zvt_iobase::open_over(const TiXmlElement& working_copy) {
    // edited_copy points at the caller's element for the duration of open() and is cleared once it
    // returns.
    edited_copy = &working_copy;
    const bool opened = open();
    edited_copy = nullptr;
    return opened;
}

void zvt_iobase::note_saved() {
    saved.note(set_content(current_config_element()));
}

bool zvt_iobase::holds_file(const wxString& path) {
    TiXmlDocument document;
    wxString error;
    // Each test runs only if the one before it passed, so a file that fails to load or has a root
    // not named like a set is never compared.
    return zvt_xmlfile::load(path, document, error) && names_a_set(document.RootElement()->ValueStr()) &&
           saved.note_if_same(set_content(*document.RootElement()), set_content(current_config_element()));
}

// ---- mapping files ----

bool zvt_iobase::save_to_file(wxFileName file) {
    TiXmlDocument document;
    document.InsertEndChild(zvt_config::system_declaration());
    // The current set is written under its own element name, such as config2.
    document.InsertEndChild(current_config_element());
    wxString error;
    if (zvt_xmlfile::save(file.GetFullPath(), document, error)) {
        // The set is noted as kept only after the write succeeded.
        note_saved();
        return true;
    }
    report_save_failure("Could not save mappings " + file.GetFullPath() + ": " + error);
    return false;
}

bool zvt_iobase::load_from_file(wxFileName file) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(file.GetFullPath(), document, error)) {
        report_error("Could not load mappings " + file.GetFullPath() + ": " + error);
        return false;
    }
    const TiXmlElement& set = *document.RootElement();
    // Only a root named like a set, such as config2 or config-2, is accepted. Its number is not
    // used: apply_set stores the lines at the current set's path.
    if (!names_a_set(set.ValueStr())) {
        report_error("Could not load mappings " + file.GetFullPath() + ": the root is not \"" + set_prefix +
                     "\" followed by a set number");
        return false;
    }
    apply_set(set);
    // Noted after applying, so the set just loaded compares as kept by a file.
    note_saved();
    return true;
}

void drain_all_io_devices() {
    for (zvt_iobase* device : device_list())
        device->process_events();
}
