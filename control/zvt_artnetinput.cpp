/*
 * Opens the Art-Net input of the DMX device. open reads the switch and the sender list, reads the
 * node's setup either way, builds the input, reports the sender entries the filter rejected and
 * starts the node. The constructor hands the node two callbacks into this object: the sender test
 * and take. take runs on the node's thread and hands each received universe to the receiver.
 */
#include "control/zvt_artnetinput.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_singleton.h"

#include <algorithm>

// On Art-Net's primary network (2.x.x.x), where a node without other
// configuration lives.
const char* const zvt_artnetinput::default_interface = "2.0.0.1";
const char* const zvt_artnetinput::default_short_name = "Zentravis1";
const char* const zvt_artnetinput::default_long_name =
    "Zentravis Mediaserver Number One ( The one behind the stage at the left side )";

namespace {

const char* const settings_path = "/io/dmx/artnet/";

std::string text_setting(zvt_config& store, const char* name, const char* fallback) {
    return store.get_string(settings_path, name, fallback).ToStdString();
}

} // namespace

std::unique_ptr<zvt_artnetinput> zvt_artnetinput::open(t_receiver receiver) {
    bool wanted = false;
    std::string allowed;
    {
        Singleton<zvt_config>::scoped store;
        wanted = store->get_bool(settings_path, "open_artnet", false);
        allowed = text_setting(*store, "allowhosts", "");
    }
    // The setup is read before the switch is tested, so it is read whether or not Art-Net is
    // wanted.
    zvt_artnetnode::t_setup setup = read_setup();
    if (!wanted)
        return nullptr;
    std::unique_ptr<zvt_artnetinput> input(
        new zvt_artnetinput(std::move(receiver), std::move(setup), zvt_oschostfilter(allowed)));
    // Each rejected entry is reported once, and the input opens anyway with the entries that were
    // kept.
    for (const std::string& entry : input->hosts.rejected())
        report_error("Art-Net: ignored allowhosts entry " + entry);
    // When start fails the input is destroyed here and the caller gets null.
    return input->start() ? std::move(input) : nullptr;
}

zvt_artnetnode::t_setup zvt_artnetinput::read_setup() {
    Singleton<zvt_config>::scoped store;
    zvt_artnetnode::t_setup setup;
    setup.interface_address = text_setting(*store, "networkinterface", default_interface);
    setup.identity.short_name = text_setting(*store, "shortname", default_short_name);
    setup.identity.long_name = text_setting(*store, "longname", default_long_name);
    // Within their nibble: the node works its universe out of both, and a
    // poller's reply carries each as a byte.
    setup.identity.subnet =
        store->get_int_within(settings_path, "subnet", 0, 0, zvt_artnetpacket::most_switch);
    // The port is clamped to the same 0 to most_switch range as the subnet.
    setup.identity.port = store->get_int_within(settings_path, "port", 0, 0, zvt_artnetpacket::most_switch);
    return setup;
}

zvt_artnetinput::zvt_artnetinput(t_receiver receiver, zvt_artnetnode::t_setup setup, zvt_oschostfilter hosts)
    : receiver(std::move(receiver)), hosts(std::move(hosts)), node([&] {
          setup.on_dmx = [this](const unsigned char* data, std::size_t length) { take(data, length); };
          setup.accepts = [this](std::uint32_t address) { return this->hosts.allows(address); };
          return std::move(setup);
      }()) {}

bool zvt_artnetinput::start() {
    // The interface is checked before starting, so the report can say why it failed.
    const std::string reason = node.check_interface();
    if (!reason.empty()) {
        report_error("Unable to open artnet interface: (ArtNet) " + reason);
        return false;
    }
    if (node.start())
        return true;
    report_error("Unable to start artnet");
    return false;
}

void zvt_artnetinput::take(const unsigned char* data, std::size_t length) {
    // A 100-byte packet fills channels 1 to 100 and leaves 101 to 512 as they were. A 600-byte
    // packet fills all 512.
    std::copy_n(data, std::min(length, universe.size()), universe.begin());
    receiver(universe);
}
