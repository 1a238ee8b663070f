#pragma once
// The base of the input devices (DMX, MIDI, keyboard). A device's input side,
// its own thread or the GUI thread, posts events into the device's queue,
// one waiting event per key pair. Once per paint the canvas drains every
// device; each event goes to the device's raw listeners, to the windows
// waiting to learn an event, to the widgets its mappings name (as value
// animations) and to the facets of the programmable map that show its key.
//
// A device's mappings live as its current mapping set in the settings store
// (the element "config" followed by the set number, under the device's
// name), are mirrored in the mapping table, and are saved to and loaded from
// mapping files. The table also keeps the last value of every key pair seen,
// which route formulas read back. The set the settings bring back from the
// last run counts as kept by a file only where the device's last mapping
// file holds it as it is: a Load replaces the set in the settings too, so
// what no mapping file holds would be gone.
//
// Only the queue is shared with other threads, under the device lock;
// everything else belongs to the GUI thread.

#include "control/event_trait.h"
#include "control/t_event.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_savedwork.h"
#include "widgets/zvt_route.h"

#include <tinyxml.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

class zvt_cached_media;
class zvt_iolistener;
class zvt_mapfacet;

class zvt_iobase : public zvt_filesaveable, public zvt_route::t_last_values {
public:
    // Offered by a clip: the preview a mapping to one of its controls shows.
    class t_clip_preview {
    public:
        virtual ~t_clip_preview() = default;
        // Made when missing; 0 while the preview has no size.
        virtual unsigned int get_preview_texture() = 0;
        // Null when the clip has no media.
        virtual const zvt_cached_media* get_preview_media() const = 0;
    };

    // Offered by the set: the previews of its patches.
    class t_patch_previews {
    public:
        virtual ~t_patch_previews() = default;
        virtual std::size_t get_patch_count() const = 0;
        // 0 when the patch at the index no longer exists.
        virtual unsigned int get_patch_preview_texture(std::size_t index) = 0;
    };

    // name: "dmxmappings", "midimappings" or "keyboardmappings"; it names the
    // settings section and the mapping files' extension. readable_name names
    // the set in questions ("MIDI mappings"). Loads the current mapping set
    // and joins the device list.
    zvt_iobase(const wxString& name, const wxString& readable_name);
    // Leaves the device list; every facet still registered forgets the
    // device.
    ~zvt_iobase() override;

    // Stores the event at its keys, replacing one still waiting there. Any
    // thread.
    void post_event(int keyA, int keyB, float value, int kind, int source);
    // Takes the waiting events out of the queue and delivers them in
    // ascending key order, under the device lock. An event whose delivery
    // throws is reported and lost; the others are still delivered. GUI
    // thread.
    virtual void process_events();
    // Listeners, learn windows, mappings, facets. GUI thread.
    void deliver_event(int keyA, int keyB, float value, int kind, int source);
    // Output to the device; devices without output answer false.
    virtual bool send(int keyA, int keyB, float value);

    // The text by which the dialogs show a key pair, and back.
    virtual wxString event_to_text(int keyA, int keyB) const = 0;
    virtual void text_to_event(const wxString& text, int& keyA, int& keyB) const = 0;

    // Listeners are not owned; their owners remove them before they go. A
    // listener may remove itself while it is told an event.
    void add_listener(zvt_iolistener* listener);
    void remove_listener(zvt_iolistener* listener);
    // The next event of this device writes its text into the window (a text
    // control or a button) and enables it; then the list is emptied.
    void add_learn_window(int window_id);
    void clear_learn_windows() { learn_windows.clear(); }
    // Withdraws a learn request no event answered.
    void remove_learn_window(int window_id);
    std::size_t get_learn_window_count() const { return learn_windows.size(); }

    // no_entry (-33) when the key pair has no table entry.
    float get_last_value(int keyA, int keyB) const override;
    // An entry exists once a mapping line, a facet or an event named the keys.
    bool has_mapping(int keyA, int keyB) const;
    bool is_mapped(int keyA, int keyB) const;
    // Facets are not owned. A facet stays registered with the device until
    // it is removed, whichever key pairs show it meanwhile; it is in a key
    // pair's set once.
    void add_facet(zvt_mapfacet* facet, int keyA, int keyB);
    // The key pair's events no longer reach the facets in its set; they stay
    // registered with the device.
    void clear_facets(int keyA, int keyB);
    // From the device and every key pair's set: a facet going away.
    void remove_facet(zvt_mapfacet* facet);
    // Sets the highlight flag of every widget the key pair's mappings name.
    // The facet is not used.
    void set_highlight(bool on, zvt_mapfacet* facet, int keyA, int keyB);
    // What the key pair's mappings trigger: the clip behind each receiver
    // naming "preload", the patch (numbered by the delta) behind each
    // receiver naming "set". Empty without a table entry.
    std::vector<t_texturehandle> get_preview_textures(int keyA, int keyB);
    // The mappings of the key pair; empty without a table entry.
    std::vector<eventmap> get_mappings(int keyA, int keyB) const;

    // "/" name "/config" C "/", with C the section's "currentconfig".
    wxString current_config_path() const;
    // A copy; empty when the device has no set yet.
    TiXmlElement current_config_element() const;
    // Makes the element's children the current set; its own name is ignored.
    void store_current_config(const TiXmlElement& element) const;

    // Rebuilds the mapping table's lines from the element's "iomapline"
    // children; entries, facets and last values stay.
    virtual void load_mappings(const TiXmlElement& element);
    // Makes the element's lines the current set, keeping of several lines
    // with the same keys and receiver only the last. Cancels a pending learn.
    virtual void save_mappings(const TiXmlElement& element);
    // Lines of (fromA, fromB) get the keys (toA, toB); lines that had those
    // keys become unassigned (-33, -33) instead of being lost.
    void move_mappings(int fromA, int fromB, int toA, int toB);
    void remove_mappings(int keyA, int keyB);

    const wxString& get_name() const { return name; }

    // The set holds lines that differ from what the device's file held when
    // it was last read or written (at the start: what that file holds now).
    // An empty set holds none.
    bool holds_unsaved_work() const override;
    wxString work_name() const override { return readable_name; }
    // A Load from an editor of a working copy of the set (the mapping page),
    // which the load drops too: asks once, when the set or the copy holds
    // lines no file keeps, then for a file.
    bool open_over(const TiXmlElement& working_copy);

protected:
    // Devices guard their own state shared with their input threads by the
    // queue's lock, so that posting and that state change together.
    std::recursive_mutex& get_device_lock() { return device_lock; }

    // A whole decimal integer that fits an int: an optional "-" and digits,
    // nothing else.
    static bool parse_key(const wxString& text, int& key);

    // A mapping file: the XML declaration, then a copy of the current set.
    bool save_to_file(wxFileName file) override;
    // The file's first element, whatever its name, becomes the current set.
    // False when the file cannot be read or holds no element; set and table
    // stay as they were.
    bool load_from_file(wxFileName file) override;
    // What a kept copy brought is in no file of the operator's.
    void read_kept_copy() override { saved.forget(); }
    bool holds_file(const wxString& path) override;

private:
    using t_queue = std::map<int, std::map<int, t_event>>;

    void tell_listeners(int keyA, int keyB, float value, int kind, int source);
    void fill_learn_windows(int keyA, int keyB);
    void start_animations(const event_trait& entry, float value, int kind);
    void deliver_reported(int keyA, int keyB, const t_event& event);
    const event_trait* find_entry(int keyA, int keyB) const;
    // Stores the container's lines as the current set and reloads the table.
    void apply_set(const TiXmlElement& container);
    // The set has lines, and no file holds them as they are.
    bool unsaved(const TiXmlElement& set) const;
    // The current set is what a file holds now.
    void note_saved();

    wxString name;
    wxString readable_name;
    zvt_savedwork saved;
    // Only during open_over: the editor's copy that a load would drop.
    const TiXmlElement* edited_copy = nullptr;
    std::set<zvt_iolistener*> listeners;
    std::vector<int> learn_windows;
    std::map<int, std::map<int, event_trait>> table;
    // Every facet pointing to the device, in a key pair's set or not: the
    // destructor tells each that the device is gone.
    std::set<zvt_mapfacet*> facets;
    // Recursive: a listener may post to its own device while it is drained.
    std::recursive_mutex device_lock;
    t_queue queue;
};

// Drains every device's queue, in creation order. Once per painted frame.
void drain_all_io_devices();
