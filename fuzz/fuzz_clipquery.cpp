// Remote queries to a clip, as the OSC manager hands a received message to
// the clip its address names: whatever the message holds, the clip handles
// it without opening anything that is not a medium, keeps its value within
// 0..1, and every reply it sends is one "/zvt/reply" bundle that echoes the
// request's address pattern whole, after the message id when there is one.
#include "zvt_fuzzsupport.h"

#include "clips/zvt_clip.h"
#include "control/zvt_osc.h"
#include "control/zvt_oscpacketcheck.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "tests/support/zvt_registryscope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <oscpack/osc/OscReceivedElements.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct t_world {
    zvt_registryscope registry;
    zvt_clip* clip = nullptr;
    std::unique_ptr<zvt_osc> osc;
    int reply_socket = -1;
};

t_world& world() {
    static t_world* made = [] {
        auto* w = new t_world;
        w->reply_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(w->reply_socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        getsockname(w->reply_socket, reinterpret_cast<sockaddr*>(&local), &length);
        {
            Singleton<zvt_config>::scoped store;
            store->set_bool("/osc/", "receive", false);
            store->set_bool("/stability/", "verbose", false);
            store->set_string("/osc/sendingreply/", "address", "127.0.0.1");
            store->set_int("/osc/sendingreply/", "port", ntohs(local.sin_port));
        }
        w->osc = std::make_unique<zvt_osc>();
        global_osc = w->osc.get();
        w->clip = new zvt_clip;
        return w;
    }();
    return *made;
}

// The id a message carries as its first argument, as the OSC manager reads it.
wxString message_id_of(const osc::ReceivedMessage& message) {
    auto first = message.ArgumentsBegin();
    if (first == message.ArgumentsEnd() || !first->IsString())
        return wxString();
    const std::string text = first->AsStringUnchecked();
    if (text.size() <= 5 || text.compare(0, 5, "MSGID") != 0 ||
        text.find_first_not_of("0123456789", 5) != std::string::npos)
        return wxString();
    return wxString(text);
}

void check_replies(const std::string& pattern, const wxString& id) {
    std::vector<char> buffer(70000);
    for (;;) {
        const ssize_t got = recv(world().reply_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0)
            return;
        osc::ReceivedPacket packet(buffer.data(), osc::osc_bundle_element_size_t(got));
        zvt_fuzz::require(packet.IsBundle(), "a reply is a bundle");
        osc::ReceivedMessage reply(*osc::ReceivedBundle(packet).ElementsBegin());
        zvt_fuzz::require(std::strcmp(reply.AddressPattern(), "/zvt/reply") == 0,
                          "a reply goes to /zvt/reply");
        auto arg = reply.ArgumentsBegin();
        if (!id.empty()) {
            zvt_fuzz::require(arg->IsString() && id == arg->AsString(), "the message id comes first");
            ++arg;
        }
        zvt_fuzz::require(arg->IsString() && pattern == arg->AsString(),
                          "the address pattern is echoed whole", pattern);
    }
}

void hand_over(const osc::ReceivedPacket& packet, int depth) {
    if (!packet.IsBundle()) {
        const osc::ReceivedMessage message(packet);
        const wxString id = message_id_of(message);
        world().clip->receive_osc(message, id);
        check_replies(message.AddressPattern(), id);
        return;
    }
    if (depth > 8)
        return;
    osc::ReceivedBundle bundle(packet);
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element)
        hand_over(osc::ReceivedPacket(element->Contents(), element->Size()), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> datagram(data, data + size);
    if (datagram.empty() || !zvt_oscpacketcheck::is_well_formed(datagram.data(), size))
        return 0;
    try {
        hand_over(osc::ReceivedPacket(datagram.data(), osc::osc_bundle_element_size_t(size)), 0);
    } catch (const osc::Exception& error) {
        // The OSC manager catches what the library throws for missing or
        // mistyped arguments; nothing else may come out.
        (void)error;
    }
    zvt_clip& clip = *world().clip;
    zvt_fuzz::require(!clip.get_media(), "without a media cache no query opens a medium");
    const float value = clip.get_value();
    zvt_fuzz::require(std::isfinite(value) && value >= 0.0f && value <= 1.0f,
                      "the clip's value stays within 0..1", std::to_string(value));
    return 0;
}
