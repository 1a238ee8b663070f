/*
 * Edits the input and output settings. A table of options fills the IO dialog's controls from the
 * settings store, and the MIDI device list is selected from a stored bitmask. After a modal run
 * ending in OK, the dialog's place, each option in table order and then the mask go back into the
 * store. One scoped settings handle serves the whole edit. Filling comes before the place is
 * restored and the dialog is shown; nothing is stored before OK.
 */
#include "dialogs/zvt_iosettings.h"

#include "control/zvt_IOdialog.h"
#include "control/zvt_artnetinput.h"
#include "control/zvt_iomidi.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogoption.h"
#include "dialogs/zvt_dialogposition.h"

#include <wx/listbox.h>

#include <array>

namespace {

using option = zvt_dialogoption;
using io_dialog = zvt_IOdialog;

// In the order the dialog is filled.
const std::array<option, 34> io_options{{
    {"/osc/broadcast/", "timesync", option::flag, io_dialog::id_timesync},
    {"/osc/broadcast/", "address", option::host, io_dialog::id_broadcast_address, 0,
     io_dialog::default_broadcast_address},
    {"/osc/", "receive", option::flag, io_dialog::id_receive},
    {"/osc/", "dump_received", option::flag, io_dialog::id_dump_received},
    {"/osc/receiving/", "port", option::number, io_dialog::id_receive_port, 7000},
    // Senders the receiver hears (empty: everybody).
    {"/osc/receiving/", "allowhosts", option::address_list, io_dialog::id_allow_hosts},
    {"/osc/", "send", option::flag, io_dialog::id_send},
    {"/osc/sending/", "address", option::host, io_dialog::id_sending_address, 0,
     io_dialog::default_host_address},
    {"/osc/sending/", "port", option::number, io_dialog::id_sending_port, 7001},
    {"/osc/", "sendingreply", option::flag, io_dialog::id_sendingreply},
    {"/osc/sendingreply/", "address", option::host, io_dialog::id_reply_address, 0,
     io_dialog::default_host_address},
    // The reply sender's own default, so both agree whichever reads first.
    {"/osc/sendingreply/", "port", option::number, io_dialog::id_reply_port, 7003},
    {"/io/dmx/", "comport", option::number, io_dialog::id_comport, 12},
    {"/io/dmx/", "connectonstart", option::flag, io_dialog::id_connectonstart},
    {"/io/dmx/", "enttecreceiveorsend", option::choice, io_dialog::id_enttecreceiveorsend},
    {"/io/dmx/", "preferDEDMX", option::flag, io_dialog::id_preferDEDMX},
    {"/io/dmx/", "preferSOUNDLIGHT", option::flag, io_dialog::id_preferSOUNDLIGHT},
    {"/io/dmx/ecue/", "startRENDER2BUTLER", option::flag, io_dialog::id_startRENDER2BUTLER},
    {"/io/dmx/", "dmx_merge_mode", option::choice, io_dialog::id_dmx_merge_mode},
    {"/io/dmx/", "interpret_dmx_as_percent", option::flag, io_dialog::id_interpret_dmx_as_percent},
    {"/io/dmx/ecue/", "patchelorfile", option::text, io_dialog::id_patchelorfile},
    {"/io/dmx/artnet/", "networkinterface", option::text, io_dialog::id_networkinterface, 0,
     zvt_artnetinput::default_interface},
    {"/io/dmx/artnet/", "shortname", option::text, io_dialog::id_shortname, 0,
     zvt_artnetinput::default_short_name},
    {"/io/dmx/artnet/", "longname", option::text, io_dialog::id_longname, 0,
     zvt_artnetinput::default_long_name},
    {"/io/dmx/artnet/", "port", option::number, io_dialog::id_artnet_port},
    {"/io/dmx/artnet/", "subnet", option::number, io_dialog::id_artnet_subnet},
    {"/io/dmx/artnet/", "open_artnet", option::flag, io_dialog::id_open_artnet},
    {"/generators/", "openaudioanalyzer", option::flag, io_dialog::id_openaudioanalyzer, 1},
    {"/generators/", "audiocontrols", option::number, io_dialog::id_audiocontrols, 16},
    {"/generators/", "showtimeloop", option::flag, io_dialog::id_showtimeloop, 1},
    {"/generators/", "beatdetectiontype", option::choice, io_dialog::id_beatdetectiontype},
    {"/audiomanager/out/", "open_audio", option::flag, io_dialog::id_open_audio, 1},
    {"/audiomanager/clips/", "silent_if_no_layer", option::flag, io_dialog::id_silent_if_no_layer, 1},
    {"/audiomanager/clips/", "use_cascading_fade", option::flag, io_dialog::id_use_cascading_fade, 1},
}};

const char* const midi_path = "/io/midi/devices/";
const char* const midi_mask = "activedevicemask";
// Bit i of the mask stands for list item i modulo 32, so items 0 and 32 share bit 0.
const int mask_bits = 32;

// A mask that reads as -1 becomes all 32 bits set, so every device that is not an output starts
// chosen.
unsigned stored_midi_mask(zvt_config& settings) {
    return unsigned(settings.get_int(midi_path, midi_mask, -1));
}

// Whether the mask shows the item chosen: output devices never are.
bool chosen_by(unsigned mask, const wxListBox& list, unsigned item) {
    // Shift binds tighter than &, so this tests bit item%32. An item whose name contains "output"
    // is never chosen, even with its bit set.
    return (mask >> (item % mask_bits) & 1u) && !list.GetString(item).Contains("output");
}

void fill_midi_devices(zvt_config& settings, wxListBox& list) {
    // Without a MIDI object the list stays empty, so nothing is selected here and
    // store_midi_devices later writes nothing.
    if (global_iomidi)
        list.Append(global_iomidi->list_midi_device_names());
    const unsigned mask = stored_midi_mask(settings);
    for (unsigned i = 0; i < list.GetCount(); ++i)
        if (chosen_by(mask, list, i))
            list.SetSelection(int(i));
}

// A list chosen as the stored mask shows it leaves the mask as it is.
void store_midi_devices(zvt_config& settings, const wxListBox& list) {
    const unsigned stored = stored_midi_mask(settings);
    // The new mask holds only the bits of selected items, so unselected and output items clear
    // theirs.
    unsigned mask = 0;
    bool changed = false;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (list.IsSelected(int(i)))
            mask |= 1u << (i % mask_bits);
        // Turns true as soon as any row's selection differs from what the stored mask shows for
        // it.
        changed = changed || list.IsSelected(int(i)) != chosen_by(stored, list, i);
    }
    // Example: stored -1 and list [in A, out B] with A selected. A matches its set bit, and B is
    // unselected and reads as unchosen, so nothing is written and the mask keeps all its bits.
    if (changed)
        settings.set_int(midi_path, midi_mask, int(mask));
}

} // namespace

int zvt_iosettings::edit(wxWindow* parent) {
    const zvt_dialogposition position("IO");
    zvt_IOdialog io(parent, "External IO Settings");
    Singleton<zvt_config>::scoped settings;
    for (const option& each : io_options)
        each.fill(*settings, io);
    // The control with this id must be a list box; the reference cast throws otherwise.
    auto& midi = dynamic_cast<wxListBox&>(*io.FindWindow(zvt_IOdialog::id_midi_devices));
    fill_midi_devices(*settings, midi);
    position.restore(*settings, io);
    // Returns whichever identity ended the modal loop; anything other than OK returns before
    // storing.
    const int ended = zvt_questions::show_modal(io);
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, io);
    for (const option& each : io_options)
        each.store(*settings, io);
    store_midi_devices(*settings, midi);
    return ended;
}
