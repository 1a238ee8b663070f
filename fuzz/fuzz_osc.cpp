// OSC datagrams as the receive thread hands them over: whatever bytes arrive,
// a datagram the structure check passes is parsed by oscpack within its own
// bytes (every element and argument read, every address beginning with
// "/"), and the paint takes every queued
// datagram, drops or applies it, and leaves the addressed slider's value
// inside its range.
#include "zvt_fuzzsupport.h"

#include "control/zvt_osc.h"
#include "control/zvt_oscpacketcheck.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "tests/support/zvt_registryscope.h"
#include "widgets/zvt_slider.h"

#include <oscpack/ip/IpEndpointName.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct t_receiver {
    zvt_registryscope registry;
    zvt_slider* slider = nullptr;
    std::unique_ptr<zvt_osc> osc;
};

t_receiver& receiver() {
    static t_receiver* made = [] {
        auto* r = new t_receiver;
        r->slider = new zvt_slider;
        r->slider->set_name("/zvt/fuzz/slider");
        {
            Singleton<zvt_config>::scoped store;
            // No receive thread: the target queues the datagrams itself.
            store->set_bool("/osc/", "receive", false);
            store->set_bool("/stability/", "verbose", false);
            r->osc = std::make_unique<zvt_osc>();
            store->set_bool("/osc/", "receive", true);
        }
        return r;
    }();
    return *made;
}

void read_arguments(const osc::ReceivedMessage& message) {
    for (auto argument = message.ArgumentsBegin(); argument != message.ArgumentsEnd(); ++argument) {
        switch (argument->TypeTag()) {
        case osc::STRING_TYPE_TAG:
        case osc::SYMBOL_TYPE_TAG:
            (void)std::string(argument->AsStringUnchecked());
            break;
        case osc::BLOB_TYPE_TAG: {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            argument->AsBlobUnchecked(data, size);
            if (size > 0)
                (void)std::string(static_cast<const char*>(data), std::size_t(size));
            break;
        }
        default:
            break;
        }
    }
}

void read_element(const osc::ReceivedPacket& packet) {
    if (!packet.IsBundle()) {
        const osc::ReceivedMessage message(packet);
        zvt_fuzz::require(message.AddressPattern()[0] == '/', "a passed message's address begins with \"/\"",
                          message.AddressPattern());
        read_arguments(message);
        return;
    }
    osc::ReceivedBundle bundle(packet);
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element)
        read_element(osc::ReceivedPacket(element->Contents(), element->Size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    receiver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the datagram's size, so a read past it is caught.
    std::vector<char> datagram(data, data + size);
    const char* bytes = datagram.empty() ? nullptr : datagram.data();
    if (zvt_oscpacketcheck::is_well_formed(bytes, size)) {
        try {
            read_element(osc::ReceivedPacket(bytes, osc::osc_bundle_element_size_t(size)));
        } catch (const osc::Exception& error) {
            zvt_fuzz::require(false, "a datagram the check passes parses", error.what());
        }
    }
    t_receiver& r = receiver();
    r.osc->queue_packet(bytes, int(size), IpEndpointName(127, 0, 0, 1, 9000));
    r.osc->process_received();
    zvt_fuzz::require(r.osc->get_queued_packets() == 0, "a paint takes every queued datagram");
    const float value = r.slider->get_value();
    zvt_fuzz::require(std::isfinite(value) && value >= 0.0f && value <= 1.0f,
                      "the addressed slider's value stays within 0..1", std::to_string(value));
    return 0;
}
