#include "control/zvt_iodmx.h"

#include "control/zvt_artnetinput.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

#include <wx/intl.h>

#include <cmath>

namespace {

const int channel_count = 512;
// "/io/dmx/" "enttecreceiveorsend": the operator asked for sending; any
// other value receives.
const int dmx_send_only = 1;

enum t_merge_mode { merge_none, merge_copy, merge_zero, merge_minimum, merge_maximum };

unsigned char merged(int mode, unsigned char out, unsigned char in) {
    switch (mode) {
    case merge_copy:
        return in;
    case merge_zero:
        return in == 0 ? 0 : out;
    case merge_minimum:
        return std::min(out, in);
    case merge_maximum:
        return std::max(out, in);
    default:
        return out;
    }
}

bool refuse(const char* reason) {
    report_error(wxString("Send DMX: ") + reason);
    return false;
}

} // namespace

zvt_iodmx::zvt_iodmx()
    : zvt_iobase("dmxmappings", _("DMX mappings")),
      enttec([this](const t_universe& received) { merge_input(received); }),
      artnet(zvt_artnetinput::open([this](const t_universe& received) { merge_input(received); })) {
    Singleton<zvt_config>::scoped store;
    if (store->get_bool("/io/dmx/", "connectonstart", false))
        start_enttec();
}

zvt_iodmx::~zvt_iodmx() {
    artnet.reset();
    enttec.stop();
}

// A port that holds no accepted interface is let go again, so that another
// program may have it.
void zvt_iodmx::start_enttec() {
    if (connect_enttec() || !enttec.has_port())
        return;
    enttec.close_port();
    report_error("Could not start dmx receiver");
}

bool zvt_iodmx::connect_enttec() {
    return enttec.connect(send_mode.get() != dmx_send_only);
}

// ---- input ----

void zvt_iodmx::merge_input(const t_universe& received) {
    int mode = merge_none;
    {
        Singleton<zvt_config>::scoped store;
        mode = store->get_int("/io/dmx/", "dmx_merge_mode", merge_none);
    }
    std::lock_guard<std::recursive_mutex> hold(get_device_lock());
    input = received;
    // In send mode the merged values go out with the next frame, so Art-Net
    // input reaches the interface; while it receives, the interface cannot
    // take them and a merge asks for nothing.
    if (merge_into_output(mode, received) && !enttec.is_receiving())
        output_changed = true;
    post_changed_channels();
}

bool zvt_iodmx::merge_into_output(int mode, const t_universe& received) {
    bool changed = false;
    for (int k = 0; k < channel_count; ++k) {
        const unsigned char value = merged(mode, output[k], received[k]);
        changed |= value != output[k];
        output[k] = value;
    }
    return changed;
}

// The channels are posted once the program has started, from the first
// universe that comes then; the ones before are not lost, as previous keeps
// what was posted, not what was received.
bool zvt_iodmx::post_changed_channels() {
    if (starting_up)
        return false;
    std::lock_guard<std::recursive_mutex> hold(get_device_lock());
    bool posted = false;
    for (int k = 0; k < channel_count; ++k) {
        if (input[k] == previous[k])
            continue;
        previous[k] = input[k];
        post_event(0, k + 1, input[k] / 256.0f, 1, 4);
        posted = true;
    }
    return posted;
}

// ---- output ----

bool zvt_iodmx::send(int keyA, int keyB, float value) {
    if (!(value >= 0.0f && value <= 1.0f))
        return refuse("value out of range [ 0..1 ]");
    return store_output(keyA, keyB, (unsigned char)std::floor(value * 255.0f));
}

// A show whose grabbers feed the lights of an interface that only receives
// would otherwise report a refusal at every start.
bool zvt_iodmx::set_output_channel(int keyA, int keyB, unsigned char value) {
    if (send_mode.get() != dmx_send_only)
        return false;
    return store_output(keyA, keyB, value);
}

bool zvt_iodmx::store_output(int keyA, int keyB, unsigned char value) {
    if (keyA != 0)
        return refuse("first index must be zero");
    if (keyB < 1 || keyB > channel_count)
        return refuse("second index out of range [ 1..512 ]");
    if (!enttec.is_running())
        return refuse_without_interface();
    std::lock_guard<std::recursive_mutex> hold(get_device_lock());
    output[keyB - 1] = value;
    output_changed = true;
    return true;
}

void zvt_iodmx::process_events() {
    zvt_iobase::process_events();
    if (enttec.is_running() && output_changed.exchange(false))
        send_output();
}

// A change pending while the reader runs is dropped, not kept: the interface
// cannot receive and send at once.
void zvt_iodmx::send_output() {
    if (enttec.is_receiving()) {
        report_error("DMX IO via Enttec: cannot send when receiver is running");
        return;
    }
    t_universe copy;
    {
        std::lock_guard<std::recursive_mutex> hold(get_device_lock());
        copy = output;
    }
    enttec.send_output(copy);
}

// Pixel grabbers set their channels every frame: the refusal is told once
// for each spell without an interface, not for every channel of every frame,
// which would crowd every other report out of the log.
bool zvt_iodmx::refuse_without_interface() {
    const unsigned spell = enttec.get_running_changes();
    if (refused_spell.exchange(spell) == spell)
        return false;
    return refuse("only enttec devices supported, but no device/not running");
}

// ---- keys ----

wxString zvt_iodmx::event_to_text(int, int keyB) const {
    return keyB == -33 ? wxString("---") : wxString::Format("%d", keyB);
}

void zvt_iodmx::text_to_event(const wxString& text, int& keyA, int& keyB) const {
    if (parse_key(text, keyB)) {
        keyA = 0;
        return;
    }
    keyA = -33;
    keyB = -33;
}
