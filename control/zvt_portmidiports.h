#pragma once
// The MIDI system of the program: PortMidi, with porttime as its time base.

#include "control/zvt_midiports.h"

#include <vector>

typedef void PortMidiStream;

class zvt_portmidiports : public zvt_midiports {
public:
    zvt_portmidiports() = default;
    // Closes what is still open.
    ~zvt_portmidiports() override;
    zvt_portmidiports(const zvt_portmidiports&) = delete;
    zvt_portmidiports& operator=(const zvt_portmidiports&) = delete;

    bool initialise() override;
    void terminate() override;
    int count_devices() override;
    bool get_device_info(int index, t_device_info& info) override;
    int open_input(int index, int filter) override;
    void close(int handle) override;
    int poll(int handle) override;
    int read(int handle, t_message& message) override;

private:
    PortMidiStream* stream(int handle) const;

    // Indexed by handle; a closed stream leaves a null behind.
    std::vector<PortMidiStream*> streams;
    bool started_time = false;
    bool initialised = false;
};
