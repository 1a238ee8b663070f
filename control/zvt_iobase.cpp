#include "control/zvt_iobase.h"

#include "control/zvt_iolistener.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"

#include <wx/intl.h>

#include <algorithm>
#include <vector>

namespace {

// The devices in creation order; the paint drains them in this order.
std::vector<zvt_iobase*>& device_list() {
    static std::vector<zvt_iobase*> devices;
    return devices;
}

} // namespace

zvt_iobase::zvt_iobase(const wxString& name)
    : zvt_filesaveable("settings_" + name, "*." + name, _("Please Select a Filename")), name(name) {
    device_list().push_back(this);
}

zvt_iobase::~zvt_iobase() {
    std::vector<zvt_iobase*>& devices = device_list();
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

void zvt_iobase::post_event(int keyA, int keyB, float value, int kind, int source) {
    std::lock_guard<std::recursive_mutex> hold(device_lock);
    queue[keyA][keyB] = t_event{value, kind, source};
}

void zvt_iobase::process_events() {
    std::lock_guard<std::recursive_mutex> hold(device_lock);
    while (!queue.empty()) {
        auto outer = queue.begin();
        while (!outer->second.empty()) {
            auto inner = outer->second.begin();
            t_event event = inner->second;
            deliver_event(outer->first, inner->first, event.value, event.kind, event.source);
            outer->second.erase(inner);
        }
        queue.erase(outer);
    }
}

void zvt_iobase::deliver_event(int keyA, int keyB, float value, int kind, int source) {
    for (zvt_iolistener* listener : listeners)
        listener->on_io_event(keyA, keyB, value, kind, source);
}

void zvt_iobase::add_listener(zvt_iolistener* listener) {
    listeners.insert(listener);
}

void zvt_iobase::remove_listener(zvt_iolistener* listener) {
    listeners.erase(listener);
}

wxString zvt_iobase::current_config_path() const {
    Singleton<zvt_config>::scoped store;
    int number = store->get_int("/" + name + "/", "currentconfig", 0);
    return wxString::Format("/%s/config%d/", name, number);
}

TiXmlElement zvt_iobase::current_config_element() const {
    Singleton<zvt_config>::scoped store;
    return store->get_element(current_config_path());
}

void zvt_iobase::store_current_config(const TiXmlElement& element) const {
    Singleton<zvt_config>::scoped store;
    store->set_element(current_config_path(), element);
}

bool zvt_iobase::save_to_file(wxFileName file) {
    TiXmlDocument document;
    document.InsertEndChild(zvt_config::system_declaration());
    document.InsertEndChild(current_config_element());
    wxString error;
    return zvt_xmlfile::save(file.GetFullPath(), document, error);
}

bool zvt_iobase::load_from_file(wxFileName file) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(file.GetFullPath(), document, error))
        return false;
    const TiXmlElement* set = document.FirstChildElement();
    if (!set)
        return false;
    store_current_config(*set);
    return true;
}

void drain_all_io_devices() {
    for (zvt_iobase* device : device_list())
        device->process_events();
}
