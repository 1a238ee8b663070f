/*
 * Wraps PortMidi input streams behind integer handles that index streams. A closed handle is set
 * to null, and its index is not reused until terminate clears the list. initialise and terminate
 * go in pairs, and terminate only undoes what initialise did.
 */
#include "control/zvt_portmidiports.h"

#include <portmidi.h>
#include <porttime.h>

namespace {

const int buffer_size = 128;
const int time_resolution_ms = 1;

} // namespace

zvt_portmidiports::~zvt_portmidiports() {
    terminate();
}

bool zvt_portmidiports::initialise() {
    // PortTime may already be running; started_time records whether it was started here, so
    // terminate stops it only in that case.
    if (!Pt_Started() && Pt_Start(time_resolution_ms, nullptr, nullptr) == ptNoError)
        started_time = true;
    initialised = Pm_Initialize() == pmNoError;
    return initialised;
}

void zvt_portmidiports::terminate() {
    for (int handle = static_cast<int>(streams.size()) - 1; handle >= 0; --handle)
        close(handle);
    streams.clear();
    if (initialised)
        Pm_Terminate();
    initialised = false;
    if (started_time)
        Pt_Stop();
    started_time = false;
}

int zvt_portmidiports::count_devices() {
    return Pm_CountDevices();
}

bool zvt_portmidiports::get_device_info(int index, t_device_info& info) {
    const PmDeviceInfo* device = Pm_GetDeviceInfo(index);
    if (!device)
        return false;
    info.name = device->name ? device->name : "";
    info.input = device->input != 0;
    info.output = device->output != 0;
    return true;
}

int zvt_portmidiports::open_input(int index, int filter) {
    PortMidiStream* opened = nullptr;
    // Returns -1 on failure; otherwise it returns the new stream's index in streams, which is the
    // caller's handle.
    if (Pm_OpenInput(&opened, index, nullptr, buffer_size, nullptr, nullptr) != pmNoError || !opened)
        return -1;
    Pm_SetFilter(opened, filter);
    streams.push_back(opened);
    return static_cast<int>(streams.size()) - 1;
}

void zvt_portmidiports::close(int handle) {
    if (PortMidiStream* open = stream(handle)) {
        Pm_Close(open);
        streams[handle] = nullptr;
    }
}

int zvt_portmidiports::poll(int handle) {
    PortMidiStream* open = stream(handle);
    return open ? Pm_Poll(open) : pmBadPtr;
}

int zvt_portmidiports::read(int handle, t_message& message) {
    PortMidiStream* open = stream(handle);
    if (!open)
        return pmBadPtr;
    PmEvent event;
    // Reads at most one event. count is 1 when message was filled, 0 when no event was waiting, or
    // a negative PortMidi error; in the last two cases message is left untouched.
    int count = Pm_Read(open, &event, 1);
    if (count == 1) {
        message.message = event.message;
        message.timestamp = event.timestamp;
    }
    return count;
}

PortMidiStream* zvt_portmidiports::stream(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(streams.size()))
        return nullptr;
    return streams[handle];
}
