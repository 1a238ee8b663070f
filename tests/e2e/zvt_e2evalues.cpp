#include "zvt_e2evalues.h"

#include <wx/stopwatch.h>

bool zvt_e2evalues::wait_for(const std::string& address, const std::function<bool(float)>& check,
                             int bound_ms) {
    wxStopWatch waited;
    for (;;) {
        auto known = values.find(address);
        if (known != values.end() && check(known->second))
            return true;
        if (waited.Time() > bound_ms)
            return false;
        take_next(200);
    }
}

bool zvt_e2evalues::take_next(int bound_ms) {
    std::string packet;
    if (!peer.receive(packet, bound_ms))
        return false;
    take(osc::ReceivedPacket(packet.data(), osc::osc_bundle_element_size_t(packet.size())));
    return true;
}

void zvt_e2evalues::take(const osc::ReceivedPacket& packet) {
    if (!packet.IsBundle())
        return;
    const osc::ReceivedBundle bundle(packet);
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element)
        if (element->IsMessage()) {
            const osc::ReceivedMessage message(*element);
            auto arg = message.ArgumentsBegin();
            if (arg != message.ArgumentsEnd() && arg->IsFloat())
                values[message.AddressPattern()] = arg->AsFloat();
        }
}

float zvt_e2evalues::value(const std::string& address) const {
    auto known = values.find(address);
    return known == values.end() ? -1.0f : known->second;
}
