/*
 * Sends datagrams through UDP sockets kept in a map keyed by address, then port, each made and
 * connected on first use. It also turns the peer names in the settings into addresses, with a
 * cache per name. One mutex guards both maps.
 */
#include "control/zvt_oscsender.h"

#include "control/zvt_oschostfilter.h"
#include "core/zvt_globals.h"

#include <oscpack/ip/IpEndpointName.h>
#include <oscpack/ip/UdpSocket.h>
#include <wx/log.h>
#include <wx/time.h>

#include <stdexcept>

zvt_oscsender::zvt_oscsender() = default;
zvt_oscsender::~zvt_oscsender() = default;

void zvt_oscsender::send(const char* data, std::size_t size, std::uint32_t address, int port) {
    if (shutting_down)
        return;
    std::lock_guard<std::mutex> guard(lock);
    try {
        socket_for(address, port).Send(data, size);
    } catch (const std::runtime_error&) {
        wxLogDebug("zvt_osc::sendCore failed");
        sockets[address].erase(port);
    } catch (...) {
        sockets[address].erase(port);
    }
}

UdpSocket& zvt_oscsender::socket_for(std::uint32_t address, int port) {
    // operator[] creates an empty slot here; if Connect throws, the slot stays null and send
    // erases it.
    std::unique_ptr<UdpSocket>& socket = sockets[address][port];
    if (!socket) {
        auto fresh = std::make_unique<UdpSocket>();
        fresh->SetEnableBroadcast(true);
        fresh->Connect(IpEndpointName(address, port));
        socket = std::move(fresh);
    }
    return *socket;
}

std::uint32_t zvt_oscsender::peer_address(const wxString& text) {
    // "studio.local 9000" and "studio.local/x" both give "studio.local"; a dotted address returns
    // here without taking the lock.
    const std::string host = text.BeforeFirst(' ').BeforeFirst('/').ToStdString();
    std::uint32_t address = 0;
    if (zvt_oschostfilter::parse_address(host, address))
        return address;
    std::lock_guard<std::mutex> guard(lock);
    const long long now = wxGetLocalTimeMillis().GetValue();
    auto found = lookups.find(host);
    if (found != lookups.end() && now - found->second.when_ms < lookup_interval_ms)
        return found->second.address;
    // A lookup that fails is cached as well, and the lookup runs with the lock held, so sends on
    // other threads wait for it.
    t_lookup& lookup = lookups[host];
    lookup.when_ms = now;
    lookup.address = host.empty() ? 0 : std::uint32_t(IpEndpointName(host.c_str()).address);
    return lookup.address;
}
