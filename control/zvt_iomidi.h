#pragma once
// The MIDI input device. At construction it opens the MIDI inputs chosen in
// "/io/midi/devices/" "activedevicemask" and, when one opened, reads them on
// a thread of its own, turning each message into an event: keyA the channel
// (the status byte's low four bits), keyB the first data byte, the value the
// second data byte over 127; data increment and decrement (controllers 96
// and 97) become increment and decrement events of the second data byte.
// MIDI time code sets and moves the canvas clock; MIDI clock goes to the
// bottom-left panel, which tells the tempo from it.
//
// One instance, kept in global_iomidi; created after the DMX device.

#include "control/zvt_iobase.h"
#include "control/zvt_midiports.h"

#include <wx/arrstr.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class zvt_canvasclock;
class zvt_linksunten;

class zvt_iomidi : public zvt_iobase {
public:
    // The clock is the canvas clock time code drives (none: time code moves
    // no clock); the ports are the MIDI system (none: PortMidi). The bottom-
    // left panel existing now receives the MIDI clock.
    explicit zvt_iomidi(zvt_canvasclock* clock = nullptr, std::unique_ptr<zvt_midiports> ports = nullptr);
    // Stops the thread, then closes the inputs, last opened first.
    ~zvt_iomidi() override;

    // "keyA/keyB" in decimal; "--/--" for no key.
    wxString event_to_text(int keyA, int keyB) const override;
    // Two whole decimal numbers between "/", empty pieces skipped; anything
    // else is no key (-33, -33).
    void text_to_event(const wxString& text, int& keyA, int& keyB) const override;

    // Every MIDI device by index, an output device's name followed by
    // " (output)"; entry i stands for bit i of the device mask. GUI thread.
    wxArrayString list_midi_device_names();
    // Applies a time code that came by OSC: four words of two quarter-frame
    // messages each. GUI thread.
    void inject_message(int w0, int w1, int w2, int w3);

    // Of the last time code: 0 24 fps, 1 25 fps, 2 30 fps drop-frame, 3 30 fps.
    int get_timecode_rate() const { return timecode_rate.load(); }
    double frame_length_ms() const { return frame_length_ms(get_timecode_rate()); }
    static double frame_length_ms(int rate);
    wxString rate_text() const;
    bool is_reading() const { return reader.joinable(); }

private:
    void open_inputs(unsigned mask);
    bool ensure_initialised();
    // The thread body.
    void Entry();
    // False when asked to stop meanwhile.
    bool wait(int ms);
    void read_inputs();
    void handle_message(const zvt_midiports::t_message& message);
    void quarter_frame(const zvt_midiports::t_message& message);
    void assemble_timecode();
    // Sets the rate and the canvas clock; returns the time in milliseconds.
    int apply_timecode(int frames, int seconds, int minutes, int hours);

    zvt_canvasclock* clock;
    std::unique_ptr<zvt_midiports> ports;
    zvt_linksunten* tempo_panel;
    bool initialised = false;
    bool translate_notes = false;
    // Handles of the open inputs; fixed while the thread runs.
    std::vector<int> inputs;
    // Written by the MIDI thread and, through inject_message, the GUI thread.
    std::atomic<int> timecode_rate{0};
    // The MIDI thread's own.
    std::vector<zvt_midiports::t_message> quarter_frames;

    std::mutex stop_lock;
    std::condition_variable stop_signal;
    std::atomic<bool> stopping{false};
    std::thread reader;
    // Declared last: route formulas read the device through midi() only while
    // all its members exist.
    zvt_providerlist<const zvt_route::t_last_values>::t_entry route_input{
        zvt_route::last_values(zvt_route::t_input::midi), *this};
};
