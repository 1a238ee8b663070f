#pragma once
// What the MIDI device needs of the MIDI system below it: the devices, opening
// an input, polling and reading it. PortMidi provides it in the program
// (zvt_portmidiports); tests feed raw MIDI messages through one of their own.
// The MIDI thread polls and reads; everything else happens on the GUI thread
// while that thread is not running.

#include <cstdint>
#include <string>

class zvt_midiports {
public:
    struct t_device_info {
        std::string name;
        bool input = false;
        bool output = false;
    };

    // One message as PortMidi packs it: the status byte in bits 0 to 7, the
    // data bytes in bits 8 to 15 and 16 to 23; the time in milliseconds of
    // the MIDI system's own time base.
    struct t_message {
        std::int32_t message = 0;
        std::int32_t timestamp = 0;
    };

    virtual ~zvt_midiports() = default;

    // Starts the time base, then the MIDI system; false when it is unusable.
    virtual bool initialise() = 0;
    virtual void terminate() = 0;
    virtual int count_devices() = 0;
    // False when the system tells nothing about the device.
    virtual bool get_device_info(int index, t_device_info& info) = 0;
    // Opens the device as an input with a buffer of 128 messages, dropping
    // the message kinds the filter's bits name; a handle, or -1 on failure.
    virtual int open_input(int index, int filter) = 0;
    virtual void close(int handle) = 0;
    // Above 0 while messages wait, 0 for none, below 0 for an error.
    virtual int poll(int handle) = 0;
    // 1 with a message, 0 for none, below 0 for an error (an overflow of the
    // input buffer among them).
    virtual int read(int handle, t_message& message) = 0;
};
