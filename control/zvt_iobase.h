#pragma once
// The base of the input devices (DMX, MIDI, keyboard). A device's input side,
// its own thread or the GUI thread, posts events into the device's queue;
// once per paint the canvas drains every device, and each event goes to the
// device's listeners. A device's mappings live as its current mapping set in
// the settings store (the element "config" followed by the set number, under
// the device's name) and are saved to and loaded from mapping files.

#include "control/t_event.h"
#include "core/zvt_filesaveable.h"

#include <tinyxml.h>

#include <map>
#include <mutex>
#include <set>

class zvt_iolistener;

class zvt_iobase : public zvt_filesaveable {
public:
    // name: "dmxmappings", "midimappings" or "keyboardmappings"; it names the
    // settings section and the mapping files' extension. The device joins the
    // device list.
    explicit zvt_iobase(const wxString& name);
    // Leaves the device list.
    ~zvt_iobase() override;

    // Stores the event at its keys, replacing one still waiting there. Any
    // thread.
    void post_event(int keyA, int keyB, float value, int kind, int source);
    // Delivers the waiting events in ascending key order and empties the
    // queue, all under the device lock. GUI thread.
    virtual void process_events();
    void deliver_event(int keyA, int keyB, float value, int kind, int source);

    // Listeners are not owned; their owners remove them before they go.
    void add_listener(zvt_iolistener* listener);
    void remove_listener(zvt_iolistener* listener);

    // "/" name "/config" C "/", with C the section's "currentconfig".
    wxString current_config_path() const;
    // A copy; empty when the device has no set yet.
    TiXmlElement current_config_element() const;
    // Makes the element's children the current set; its own name is ignored.
    void store_current_config(const TiXmlElement& element) const;

    const wxString& get_name() const { return name; }

protected:
    // A mapping file: the XML declaration, then a copy of the current set.
    bool save_to_file(wxFileName file) override;
    // The file's first element becomes the current set. False when the file
    // cannot be read or holds no element; the set stays as it was.
    bool load_from_file(wxFileName file) override;

private:
    wxString name;
    std::set<zvt_iolistener*> listeners;
    // Recursive: a listener may post to its own device while it is drained.
    std::recursive_mutex device_lock;
    std::map<int, std::map<int, t_event>> queue;
};

// Drains every device's queue, in creation order. Once per painted frame.
void drain_all_io_devices();
