// The "Clip" element, as track, patch and preload documents hand it to a
// clip: whatever element a clip loads, it writes a "Clip" whose attributes
// stand in their order with a channel of 0 or more and the cascading-fade
// switch as 0 or 1, and that element loads into a new clip which writes it
// again unchanged. Widget boxes and ids ("InnerWidget") have their own
// target. No media cache exists, so no "movie" opens a file.
#include "zvt_fuzzsupport.h"

#include "clips/zvt_clip.h"
#include "core/zvt_numbertext.h"
#include "tests/support/zvt_registryscope.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> attribute_order = {
    "currentFrame",      "scale", "transX", "transY", "clip_audio_fade", "asio_index_channel",
    "use_cascading_fade"};

// The clip's element without widget states, and the document it came in.
std::string written(const zvt_clip& clip, TiXmlDocument& document) {
    clip.save_xml(&document);
    TiXmlDocument copy(document);
    zvt_fuzz::remove_elements(copy.RootElement(), "InnerWidget");
    return zvt_fuzz::printed(copy);
}

void check_attributes(const TiXmlElement& clip) {
    zvt_fuzz::require(clip.ValueStr() == "Clip", "the element is a Clip");
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = clip.FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    zvt_fuzz::require(names == attribute_order, "the attributes stand in their order");
    const auto channel = zvt_numbertext::to_int(clip.Attribute("asio_index_channel"));
    zvt_fuzz::require(channel && *channel >= 0, "the channel is 0 or more");
    const std::string cascading = clip.Attribute("use_cascading_fade");
    zvt_fuzz::require(cascading == "0" || cascading == "1", "cascading fade is 0 or 1");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument input;
    if (!zvt_fuzz::parse_document(data, size, input))
        return 0;
    zvt_registryscope registry;
    auto first = std::make_unique<zvt_clip>();
    first->load_xml(input.RootElement(), 1);
    TiXmlDocument saved;
    const std::string state = written(*first, saved);
    check_attributes(*saved.RootElement());

    TiXmlDocument reread;
    zvt_fuzz::require_reads_back(saved, reread, "the Clip reads back");
    auto second = std::make_unique<zvt_clip>();
    second->load_xml(reread.RootElement(), 2);
    TiXmlDocument saved_again;
    const std::string state_again = written(*second, saved_again);
    zvt_fuzz::require(state_again == state, "a written Clip loads back to the same Clip",
                      state + "---\n" + state_again);
    second.reset();
    first.reset();
    return 0;
}
