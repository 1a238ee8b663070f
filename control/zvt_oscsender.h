#pragma once
// Sends finished OSC packets as UDP datagrams through one cached socket per
// destination. The GUI thread and the compression thread both send, so the
// cache and every send run under one lock. Broadcast destinations are
// allowed on every socket.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class UdpSocket;

class zvt_oscsender {
public:
    static constexpr int lookup_interval_ms = 1000;

    zvt_oscsender();
    ~zvt_oscsender();
    zvt_oscsender(const zvt_oscsender&) = delete;
    zvt_oscsender& operator=(const zvt_oscsender&) = delete;

    // One datagram to the address (host byte order) and port. Failures are
    // written to the debug log and drop the packet; a socket that failed is
    // not kept, so the next packet tries afresh.
    void send(const char* data, std::size_t size, std::uint32_t address, int port);

    // A peer as the settings name it: the text up to its first blank or "/";
    // a dotted address is taken as it stands, a name is looked up at most
    // once a second (0 when the lookup fails).
    std::uint32_t peer_address(const wxString& text);

private:
    struct t_lookup {
        std::uint32_t address = 0;
        long long when_ms = 0;
    };
    UdpSocket& socket_for(std::uint32_t address, int port);

    std::mutex lock;
    std::map<std::uint32_t, std::map<int, std::unique_ptr<UdpSocket>>> sockets;
    std::map<std::string, t_lookup> lookups;
};
