/*
 * Reads the chosen MIDI inputs on a thread of its own and turns their messages into events, time
 * code and tempo clock. The constructor initialises the ports and opens every input before it
 * starts the thread, as the inputs stay fixed while it reads; the destructor stops the thread
 * before closing them. The thread polls each input, decodes each message in handle_message, and
 * collects quarter frames until eight make a full time code that apply_timecode puts on the canvas
 * clock; inject_message reaches apply_timecode from the GUI thread directly.
 */
#include "control/zvt_iomidi.h"

#include "control/zvt_portmidiports.h"
#include "core/zvt_canvasclock.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "media/zvt_linksunten.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <chrono>

namespace {

const int midi_no_key = -33;
const int source_midi = 3;
// Passes time code, song position and select, tune request, clock, continue,
// stop and every channel message; drops system exclusive, MIDI tick, start,
// the undefined 0xFD, active sensing and reset.
const int input_filter = 0xE601;
const int startup_delay_ms = 2000;
const int pass_pause_ms = 1;
// Scales a data byte to 0..1: 127 × 0.00787401 ≈ 0.9999993, and 64 gives about 0.504.
const float data_scale = 0.00787401f;
const int data_increment = 96;
const int data_decrement = 97;
const std::size_t quarter_frames_per_code = 8;

// The status sits in bits 0 to 7 and the data bytes above it: 0x7F3C90 is status 0x90, data1 60,
// data2 127.
int status_of(std::int32_t message) {
    return message & 0xFF;
}

int data1_of(std::int32_t message) {
    return (message >> 8) & 0xFF;
}

int data2_of(std::int32_t message) {
    return (message >> 16) & 0xFF;
}

// The nibble of a quarter-frame message packed into bits 8 to 11.
int piece_value(int word) {
    return (word >> 8) & 0x0F;
}

} // namespace

zvt_iomidi::zvt_iomidi(zvt_canvasclock* clock, std::unique_ptr<zvt_midiports> ports)
    : zvt_iobase("midimappings", _("MIDI mappings")), clock(clock),
      ports(ports ? std::move(ports) : std::make_unique<zvt_portmidiports>()),
      tempo_panel(global_linksunten) {
    int mask = 0;
    {
        Singleton<zvt_config>::scoped store;
        mask = store->get_int("/io/midi/devices/", "activedevicemask", -1);
        // A mask of 0 chooses no device: the ports are not initialised, no thread starts and note
        // translation stays off. The default -1 sets every bit.
        if (mask == 0)
            return;
        translate_notes = store->get_int("/io/midi/", "translate_note_on_off", 0) != 0;
    }
    if (ensure_initialised())
        open_inputs(static_cast<unsigned>(mask));
    // With no open input there is nothing to read, so no thread runs and is_reading stays false.
    if (!inputs.empty())
        reader = std::thread(&zvt_iomidi::Entry, this);
}

zvt_iomidi::~zvt_iomidi() {
    if (reader.joinable()) {
        {
            // Setting the flag under the lock the waiting thread uses means the notify cannot fall
            // between its predicate check and its sleep.
            std::lock_guard<std::mutex> guard(stop_lock);
            stopping = true;
        }
        stop_signal.notify_all();
        reader.join();
    }
    for (auto input = inputs.rbegin(); input != inputs.rend(); ++input)
        ports->close(*input);
    // terminate follows a successful initialise only, which list_midi_device_names may have done
    // even when the constructor opened nothing.
    if (initialised)
        ports->terminate();
}

bool zvt_iomidi::ensure_initialised() {
    if (!initialised)
        initialised = ports->initialise();
    return initialised;
}

// Devices from 32 on follow the bit of their index modulo 32.
void zvt_iomidi::open_inputs(unsigned mask) {
    const int count = ports->count_devices();
    for (int index = 0; index < count; ++index) {
        // Example: device 33 opens only when bit 1 is set.
        if (!((mask >> (index % 32)) & 1u))
            continue;
        zvt_midiports::t_device_info info;
        // Output devices and indices whose info cannot be read are skipped; a failed open, a
        // negative handle, is just left out.
        if (!ports->get_device_info(index, info) || info.output)
            continue;
        const int handle = ports->open_input(index, input_filter);
        if (handle >= 0)
            inputs.push_back(handle);
    }
}

wxArrayString zvt_iomidi::list_midi_device_names() {
    wxArrayString names;
    if (!ensure_initialised())
        return names;
    const int count = ports->count_devices();
    for (int index = 0; index < count; ++index) {
        zvt_midiports::t_device_info info;
        if (ports->get_device_info(index, info))
            names.Add(wxString::FromUTF8(info.name) + (info.output ? " (output)" : ""));
    }
    return names;
}

// ---- the thread ----

void zvt_iomidi::Entry() {
    // The first pass starts two seconds after construction unless a stop comes first.
    if (!wait(startup_delay_ms))
        return;
    while (!stopping) {
        read_inputs();
        // The millisecond pause keeps the thread from spinning while no input has data.
        wait(pass_pause_ms);
    }
}

bool zvt_iomidi::wait(int ms) {
    std::unique_lock<std::mutex> guard(stop_lock);
    return !stop_signal.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
}

// An error from a poll is no data: it ends the pass of that input instead of
// spinning on it. A stop request ends a pass at once, however busy the input.
void zvt_iomidi::read_inputs() {
    for (int input : inputs)
        while (!stopping && ports->poll(input) > 0) {
            zvt_midiports::t_message message;
            const int result = ports->read(input, message);
            if (result < 0) {
                report_error("io warning: midi error ( overflow? )");
                // Quarter frames may have been lost with the error, so the partial time code
                // gathered so far is dropped.
                quarter_frames.clear();
            } else if (result > 0) {
                handle_message(message);
            }
        }
}

// No MIDI stream holds a status byte below 0x80 or a data byte above 127;
// such a message is garbage and dropped.
void zvt_iomidi::handle_message(const zvt_midiports::t_message& message) {
    const int status = status_of(message.message);
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    const int data1 = data1_of(message.message);
    const int data2 = data2_of(message.message);
    wxLogDebug("Got message: time %ld, %2lx %2lx %2lx %2lx %2lx", long(message.timestamp), long(status),
               long(kind), long(channel), long(data1), long(data2));
    if (status < 0x80 || data1 > 127 || data2 > 127)
        return;
    // With translation, note-on posts 1 and note-off 0 whatever the velocity; without it, notes
    // fall to the last branch and post their velocity scaled.
    if (translate_notes && (kind == 0x80 || kind == 0x90)) {
        post_event(channel, data1, kind == 0x90 ? 1.0f : 0.0f, 1, source_midi);
    } else if (kind == 0xB0 && (data1 == data_increment || data1 == data_decrement)) {
        // The controller's value becomes keyB with value 0, and the kind tells the direction: 2
        // for controller 96, 3 for 97.
        post_event(channel, data2, 0.0f, data1 == data_increment ? 2 : 3, source_midi);
    } else if (status == 0xF1) {
        quarter_frame(message);
    } else if (status == 0xF8) {
        // Clock is not posted as an event; only its timestamp reaches the tempo panel, when one
        // existed at construction.
        if (tempo_panel)
            tempo_panel->add_midi_clock(static_cast<float>(message.timestamp));
    } else {
        // Everything else, system messages included, posts keyA as the status's low nibble: song
        // select 0xF3 with data 5 gives keyA 3, keyB 5, value 0.
        post_event(channel, data1, static_cast<float>(data2) * data_scale, 1, source_midi);
    }
}

// ---- time code ----

// Between complete time codes the clock moves on by a quarter of a frame.
void zvt_iomidi::quarter_frame(const zvt_midiports::t_message& message) {
    quarter_frames.push_back(message);
    // The eighth message assembles instead of moving the clock, since the full code sets it
    // outright.
    if (quarter_frames.size() == quarter_frames_per_code) {
        assemble_timecode();
        return;
    }
    if (clock)
        clock->offset(static_cast<int>(frame_length_ms() * 0.25));
}

// Eight quarter frames from any piece on; only eight different pieces sum
// to 255, any other group is dropped.
void zvt_iomidi::assemble_timecode() {
    int pieces[8] = {};
    unsigned char sum = 0;
    for (const zvt_midiports::t_message& message : quarter_frames) {
        const int data = data1_of(message.message);
        // Data byte 0x35 is piece 3 with nibble 5; a repeated piece overwrites the earlier nibble
        // and adds its bit again.
        const int piece = (data >> 4) & 0x07;
        pieces[piece] = data & 0x0F;
        sum = static_cast<unsigned char>(sum + (1 << piece));
    }
    quarter_frames.clear();
    if (sum != 255)
        return;
    // Pieces pair low nibble first: 0 and 1 give the frames, 6 and 7 the hours byte, which still
    // carries the rate bits.
    apply_timecode(pieces[1] * 16 + pieces[0], pieces[3] * 16 + pieces[2], pieces[5] * 16 + pieces[4],
                   pieces[7] * 16 + pieces[6]);
}

void zvt_iomidi::inject_message(int w0, int w1, int w2, int w3) {
    const int words[4] = {w0, w1, w2, w3};
    int pieces[8];
    for (int k = 0; k < 4; ++k) {
        pieces[2 * k] = piece_value(words[k]);
        // Bits 8 to 11 of a word hold its first piece, bits 24 to 27 its second: w0 = 0x01000500
        // gives pieces 5 and 1, so frames 5 + 16 = 21.
        pieces[2 * k + 1] = piece_value(words[k] >> 16);
    }
    // The high nibbles are masked to the bits each field uses; the hours keep three, so bits 5 and
    // 6 still bring the rate.
    apply_timecode(pieces[0] + 16 * (pieces[1] & 1), pieces[2] + 16 * (pieces[3] & 3),
                   pieces[4] + 16 * (pieces[5] & 3), pieces[6] + 16 * (pieces[7] & 7));
}

int zvt_iomidi::apply_timecode(int frames, int seconds, int minutes, int hours) {
    // Example: hours byte 0x21, minutes 2, seconds 3, frames 12 give rate 1 (25 fps), hours 1 and
    // 3,723,000 + 12 × 40 = 3,723,480 ms.
    const int rate = (hours >> 5) & 3;
    timecode_rate = rate;
    hours &= ~0x60;
    const int time =
        static_cast<int>((hours * 3600 + minutes * 60 + seconds) * 1000.0 + frames * frame_length_ms(rate));
    wxLogDebug("MTC: %s:%d:%d:%d:%d:%d", rate_text(), hours, minutes, seconds, frames, time);
    if (clock)
        clock->set(time);
    return time;
}

double zvt_iomidi::frame_length_ms(int rate) {
    switch (rate) {
    case 0:
        return 1000.0 / 24.0;
    case 1:
        return 40.0;
    case 2:
        // About 33.37 ms per frame.
        return 1000.0 / 29.97;
    default:
        return 1000.0 / 30.0;
    }
}

wxString zvt_iomidi::rate_text() const {
    static const char* const texts[] = {"24 fps", "25 fps", "30 fps (Drop-Frame)", "30 fps (Non-Drop)"};
    // The & 3 keeps the index inside the four texts.
    return texts[get_timecode_rate() & 3];
}

// ---- key texts ----

wxString zvt_iomidi::event_to_text(int keyA, int keyB) const {
    if (keyA == midi_no_key && keyB == midi_no_key)
        return "--/--";
    return wxString::Format("%d/%d", keyA, keyB);
}

void zvt_iomidi::text_to_event(const wxString& text, int& keyA, int& keyB) const {
    // Empty pieces are skipped, so "/1//2" reads as 1 and 2, while "1/2/3" or a lone "5" is no
    // key.
    wxArrayString pieces = wxStringTokenize(text, "/", wxTOKEN_STRTOK);
    int a = 0;
    int b = 0;
    if (pieces.size() == 2 && parse_key(pieces[0], a) && parse_key(pieces[1], b)) {
        keyA = a;
        keyB = b;
        return;
    }
    keyA = midi_no_key;
    keyB = midi_no_key;
}
