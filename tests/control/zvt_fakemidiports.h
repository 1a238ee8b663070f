#pragma once
// A MIDI system of the test's own below the MIDI device: devices the test
// lists, inputs it feeds with raw MIDI messages (and read errors) while the
// device's thread reads them, and a record of what the device opened and
// closed. The test keeps the shared state after the device took the ports.

#include "control/zvt_midiports.h"

#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class zvt_fakemidiports : public zvt_midiports {
public:
    struct t_state {
        std::mutex lock;
        bool initialise_works = true;
        int initialised = 0;
        int terminated = 0;
        // No value: the system tells nothing about that index.
        std::vector<std::optional<t_device_info>> devices;
        std::vector<int> refuse_to_open;
        // Device index and filter per handle.
        std::vector<std::pair<int, int>> opened;
        std::vector<int> closed;
        // Per handle; an entry without a value is a read error.
        std::map<int, std::deque<std::optional<t_message>>> waiting;
        // Polls that found nothing since the last feed: the thread has
        // handled everything fed before.
        int idle_polls = 0;

        void feed(int handle, std::int32_t message, std::int32_t timestamp = 0) {
            std::lock_guard<std::mutex> guard(lock);
            waiting[handle].push_back(t_message{message, timestamp});
            idle_polls = 0;
        }
        void feed_error(int handle) {
            std::lock_guard<std::mutex> guard(lock);
            waiting[handle].push_back(std::nullopt);
            idle_polls = 0;
        }
        // Waits until the reading thread found every input empty.
        bool wait_until_read(int timeout_ms = 5000) {
            wxStopWatch watch;
            while (watch.Time() < timeout_ms) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (idle_polls >= 2)
                        return true;
                }
                wxMilliSleep(1);
            }
            return false;
        }
    };

    explicit zvt_fakemidiports(std::shared_ptr<t_state> state) : state(std::move(state)) {}

    bool initialise() override {
        std::lock_guard<std::mutex> guard(state->lock);
        ++state->initialised;
        return state->initialise_works;
    }
    void terminate() override {
        std::lock_guard<std::mutex> guard(state->lock);
        ++state->terminated;
    }
    int count_devices() override {
        std::lock_guard<std::mutex> guard(state->lock);
        return static_cast<int>(state->devices.size());
    }
    bool get_device_info(int index, t_device_info& info) override {
        std::lock_guard<std::mutex> guard(state->lock);
        if (!state->devices[index])
            return false;
        info = *state->devices[index];
        return true;
    }
    int open_input(int index, int filter) override {
        std::lock_guard<std::mutex> guard(state->lock);
        for (int refused : state->refuse_to_open)
            if (refused == index)
                return -1;
        state->opened.emplace_back(index, filter);
        return static_cast<int>(state->opened.size()) - 1;
    }
    void close(int handle) override {
        std::lock_guard<std::mutex> guard(state->lock);
        state->closed.push_back(handle);
    }
    int poll(int handle) override {
        std::lock_guard<std::mutex> guard(state->lock);
        if (!state->waiting[handle].empty())
            return 1;
        ++state->idle_polls;
        return 0;
    }
    int read(int handle, t_message& message) override {
        std::lock_guard<std::mutex> guard(state->lock);
        std::deque<std::optional<t_message>>& queue = state->waiting[handle];
        if (queue.empty())
            return 0;
        std::optional<t_message> next = queue.front();
        queue.pop_front();
        if (!next)
            return -202;
        message = *next;
        return 1;
    }

private:
    std::shared_ptr<t_state> state;
};

// A MIDI message packed as PortMidi packs it.
inline std::int32_t zvt_midi_message(int status, int data1 = 0, int data2 = 0) {
    return status | (data1 << 8) | (data2 << 16);
}
