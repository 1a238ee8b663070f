#pragma once
// Art-Net input of the DMX device: the node (platform/zvt_artnetnode) set up
// from "/io/dmx/artnet/": "networkinterface" (the local address it answers
// pollers with), "shortname", "longname", "subnet" and "port" (its universe;
// a nibble each, a hand-edited value beyond read as the nearer end), and
// "allowhosts", the senders heard, in the OSC receiver's syntax (empty:
// everybody, so routed consoles keep working). The settings are read, and
// their defaults stored, whether or not "open_artnet" is on, so the settings
// dialog finds them.
//
// Received data lands in a universe of its own: a shorter packet leaves the
// channels beyond it as they were, a longer one fills the 512.

#include "control/zvt_oschostfilter.h"
#include "platform/zvt_artnetnode.h"

#include <array>
#include <functional>
#include <memory>

class zvt_artnetinput {
public:
    using t_universe = std::array<unsigned char, 512>;
    // Called on the node's thread.
    using t_receiver = std::function<void(const t_universe&)>;

    // The defaults of "networkinterface", "shortname" and "longname".
    static const char* const default_interface;
    static const char* const default_short_name;
    static const char* const default_long_name;

    // Null when "open_artnet" is off, or when the node could not open (the
    // reason is reported).
    static std::unique_ptr<zvt_artnetinput> open(t_receiver receiver);

    // Datagrams malformed or from senders not allowed.
    std::uint64_t get_dropped() const { return node.get_dropped(); }

private:
    zvt_artnetinput(t_receiver receiver, zvt_artnetnode::t_setup setup, zvt_oschostfilter hosts);
    static zvt_artnetnode::t_setup read_setup();
    bool start();
    void take(const unsigned char* data, std::size_t length);

    t_receiver receiver;
    zvt_oschostfilter hosts;
    // The node thread's own.
    t_universe universe{};
    // Last: its thread uses the members above.
    zvt_artnetnode node;
};
