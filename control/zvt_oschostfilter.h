#pragma once
// The senders the OSC receiver accepts: a comma-separated list of IPv4
// addresses and networks ("10.0.0.5", "192.168.1.0/24"). An empty list
// accepts every sender. Immutable once made, so the receive thread may ask it
// while the GUI thread holds it.

#include <cstdint>
#include <string>
#include <vector>

class zvt_oschostfilter {
public:
    // Entries that do not parse are left out and named in rejected(); a list
    // whose every entry was rejected accepts nobody rather than everybody.
    explicit zvt_oschostfilter(const std::string& text = "");

    // The address in host byte order.
    bool allows(std::uint32_t address) const;
    const std::vector<std::string>& rejected() const { return bad_entries; }

    // A dotted IPv4 address, digits only, no name lookup.
    static bool parse_address(const std::string& text, std::uint32_t& address);

private:
    struct t_network {
        std::uint32_t address;
        std::uint32_t mask;
    };
    static bool parse_entry(const std::string& text, t_network& network);

    std::vector<t_network> networks;
    std::vector<std::string> bad_entries;
    bool open = true;
};
