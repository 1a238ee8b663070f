/*
 * Takes datagrams from the OSC peer and files each bundle's messages: an address's first float
 * argument goes into values, and a "/zvt/reply" message's texts go into replies under the
 * request's address. Both waits run take_until, which tests its condition before each receive, so
 * what was already taken counts. forget drains what is pending before clearing, so a later wait
 * sees only newer sends.
 */
#include "zvt_e2evalues.h"

#include <wx/stopwatch.h>

#include <cstring>

bool zvt_e2evalues::wait_for(const std::string& address, const std::function<bool(float)>& check,
                             int bound_ms) {
    return take_until(
        [&] {
            auto known = values.find(address);
            return known != values.end() && check(known->second);
        },
        bound_ms);
}

std::string zvt_e2evalues::wait_for_reply(const std::string& request, int bound_ms) {
    // Erasing first means only a reply that arrives after this call counts, not one left from an
    // earlier request.
    replies.erase(request);
    if (!take_until([&] { return replies.count(request) > 0; }, bound_ms))
        return std::string();
    return replies[request];
}

bool zvt_e2evalues::take_until(const std::function<bool()>& done, int bound_ms) {
    wxStopWatch waited;
    for (;;) {
        if (done())
            return true;
        if (waited.Time() > bound_ms)
            return false;
        // Receives in slices of up to 200 ms so the bound is checked again; a wait may run past
        // its bound by about one slice.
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
    // Only bundles are read; a bare message is dropped.
    if (!packet.IsBundle())
        return;
    const osc::ReceivedBundle bundle(packet);
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element)
        if (element->IsMessage()) {
            const osc::ReceivedMessage message(*element);
            if (std::strcmp(message.AddressPattern(), "/zvt/reply") == 0) {
                take_reply(message);
                continue;
            }
            auto arg = message.ArgumentsBegin();
            // A message whose first argument is not a float leaves the stored value as it was.
            if (arg != message.ArgumentsEnd() && arg->IsFloat())
                values[message.AddressPattern()] = arg->AsFloat();
        }
}

// The request's address is the first text that is an address (a message
// id may come before it).
void zvt_e2evalues::take_reply(const osc::ReceivedMessage& message) {
    std::string request;
    std::string last_text;
    for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
        if (!arg->IsString())
            continue;
        last_text = arg->AsStringUnchecked();
        if (request.empty() && last_text.rfind('/', 0) == 0)
            request = last_text;
    }
    if (!request.empty())
        replies[request] = last_text;
}

void zvt_e2evalues::forget() {
    while (take_next(0)) {
    }
    values.clear();
    replies.clear();
}

float zvt_e2evalues::value(const std::string& address) const {
    auto known = values.find(address);
    return known == values.end() ? -1.0f : known->second;
}
