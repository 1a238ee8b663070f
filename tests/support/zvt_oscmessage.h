#pragma once
// One OSC message as a peer sends it, handed over the way the OSC layer
// hands messages to widgets: read from the real packet bytes.

#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <functional>
#include <string>

class zvt_oscmessage {
public:
    using t_arguments = std::function<void(osc::OutboundPacketStream&)>;

    zvt_oscmessage(const char* address, const t_arguments& arguments) {
        char buffer[512];
        osc::OutboundPacketStream stream(buffer, sizeof buffer);
        stream << osc::BeginMessage(address);
        arguments(stream);
        stream << osc::EndMessage;
        packet.assign(stream.Data(), stream.Size());
    }

    // Valid while the message lives.
    osc::ReceivedMessage received() const {
        return osc::ReceivedMessage(osc::ReceivedPacket(packet.data(), packet.size()));
    }

private:
    std::string packet;
};
