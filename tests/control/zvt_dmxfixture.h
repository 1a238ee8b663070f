#pragma once
// What the DMX device tests share: the input device fixture with the device's
// settings, an Enttec interface on a pseudo-terminal and its packets, and
// waiting for the events the device's input threads post.

#include "control/zvt_iodmx.h"
#include "zvt_enttecwire.h"
#include "zvt_iofixture.h"
#include "zvt_ptyinterface.h"

#include <chrono>
#include <string>
#include <thread>

class zvt_dmxtest : public zvt_iotest {
protected:
    void set_int(const char* path, const char* name, int value) {
        Singleton<zvt_config>::scoped store;
        store->set_int(path, name, value);
    }
    void set_text(const char* path, const char* name, const std::string& value) {
        Singleton<zvt_config>::scoped store;
        store->set_string(path, name, value);
    }
    std::string last_error() {
        Singleton<zvt_config>::scoped store;
        return store->get_string("/stability/", "lasterror", "").ToStdString();
    }
    int error_count() {
        Singleton<zvt_config>::scoped store;
        return store->get_int("/stability/", "allerrcount", 0);
    }
    // "serialdevice" names the pseudo-terminal; connected at construction.
    void use_interface(const zvt_ptyinterface& pty, bool receive) {
        set_text("/io/dmx/", "serialdevice", pty.path());
        set_int("/io/dmx/", "connectonstart", 1);
        set_int("/io/dmx/", "enttecreceiveorsend", receive ? 0 : 1);
    }
    // Drains the device until the recorder holds count events or two seconds
    // have passed.
    void await_events(zvt_iodmx& dmx, std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (seen.events.size() < count && std::chrono::steady_clock::now() < deadline) {
            dmx.process_events();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        dmx.process_events();
    }
};
