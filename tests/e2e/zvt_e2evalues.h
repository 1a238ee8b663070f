#pragma once
// The values the program sends to its OSC peer ("/osc/" send on), as that
// peer sees them: the last float sent to every address, taken from the
// bundles as they come, and a bounded wait for one that passes a check.
// The peer takes the program's replies to requests too ("/zvt/reply",
// when "/osc/sendingreply/" names it).

#include "zvt_oscpeer.h"

#include <oscpack/osc/OscReceivedElements.h>

#include <functional>
#include <map>
#include <string>

class zvt_e2evalues {
public:
    // Where the program sends its values.
    int port() const { return peer.port(); }
    // A datagram to the program's receiving port, from this peer.
    void send(int program_port, const std::string& bytes) const { peer.send(program_port, bytes); }
    // Takes what the program sends until the value at the address passes
    // the check, within the bound.
    bool wait_for(const std::string& address, const std::function<bool(float)>& check, int bound_ms);
    // Takes the next datagram the program sent, waiting up to the bound;
    // false when none came.
    bool take_next(int bound_ms);
    // Takes what came and forgets every value and reply: what a run that
    // ended sent, so a wait after the next start waits for that run's.
    void forget();
    // The last value sent to the address; -1 when none came.
    float value(const std::string& address) const;
    // Takes what the program sends until it replies to a request sent to
    // the address, within the bound: the last text of the reply (the path
    // of the medium a clip opened, "empty" when it opened none), or nothing
    // when no reply came.
    std::string wait_for_reply(const std::string& request, int bound_ms);

private:
    // Takes what comes until done holds, within the bound; whether it held.
    bool take_until(const std::function<bool()>& done, int bound_ms);
    void take(const osc::ReceivedPacket& packet);
    void take_reply(const osc::ReceivedMessage& message);

    zvt_oscpeer peer;
    std::map<std::string, float> values;
    // The last text of the last reply to each request's address.
    std::map<std::string, std::string> replies;
};
