/*
 * Parses a comma-separated allow list of IPv4 addresses and networks into masked address and mask
 * pairs, then answers whether a sender address falls in any of them. The constructor trims each
 * entry and hands it to parse_entry, which splits off the prefix length and leaves the dotted part
 * to parse_address; both read numbers through parse_small.
 */
#include "control/zvt_oschostfilter.h"

#include <cctype>
#include <sstream>

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal number of at most three digits no greater than limit.
bool parse_small(const std::string& text, unsigned limit, unsigned& value) {
    if (text.empty() || text.size() > 3)
        return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    return value <= limit;
}

} // namespace

zvt_oschostfilter::zvt_oschostfilter(const std::string& text) {
    std::istringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        entry = trimmed(entry);
        if (entry.empty())
            continue;
        // Any nonblank entry closes the filter, even one that is then rejected, so a list of only
        // bad entries allows nobody.
        open = false;
        t_network network;
        if (parse_entry(entry, network))
            networks.push_back(network);
        else
            bad_entries.push_back(entry);
    }
}

bool zvt_oschostfilter::allows(std::uint32_t address) const {
    if (open)
        return true;
    for (const t_network& network : networks)
        if ((address & network.mask) == network.address)
            return true;
    return false;
}

bool zvt_oschostfilter::parse_address(const std::string& text, std::uint32_t& address) {
    std::istringstream parts(text);
    std::string part;
    address = 0;
    int count = 0;
    while (std::getline(parts, part, '.')) {
        unsigned byte = 0;
        if (++count > 4 || !parse_small(part, 255, byte))
            return false;
        address = (address << 8) | byte;
    }
    // getline yields no empty last part for a trailing dot, so "1.2.3.4." still counts four parts
    // and only the back() test rejects it; an empty text gives count 0 and never reaches back().
    return count == 4 && text.back() != '.';
}

bool zvt_oschostfilter::parse_entry(const std::string& text, t_network& network) {
    const std::size_t slash = text.find('/');
    unsigned bits = 32;
    if (slash != std::string::npos && !parse_small(text.substr(slash + 1), 32, bits))
        return false;
    if (!parse_address(text.substr(0, slash), network.address))
        return false;
    network.mask = bits == 0 ? 0 : ~std::uint32_t(0) << (32 - bits);
    network.address &= network.mask;
    return true;
}
