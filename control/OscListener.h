#pragma once
// Hands every datagram the receive socket reads to the OSC manager's queue.
// Nothing is parsed here: the GUI thread takes the datagrams apart.

#include <oscpack/osc/OscPacketListener.h>

class zvt_osc;

class OscListener : public osc::OscPacketListener {
public:
    explicit OscListener(zvt_osc& owner) : owner(owner) {}

    // A datagram whose hand-over throws is lost; the thread listens on.
    void ProcessPacket(const char* data, int size, const IpEndpointName& sender) override;

protected:
    void ProcessMessage(const osc::ReceivedMessage&, const IpEndpointName&) override {}

private:
    zvt_osc& owner;
};
