// "Bitmask" elements as the keystone2 bitmask reads them (its pixels, the
// texture aside): an element is either refused, saying why and leaving the
// mask as it was (a size it may not have) or white (data that does not fit
// the size), or loads, and what the mask then writes loads into a fresh mask
// with the same size and bytes and is written again to the same text. The
// side limit is kept small so that large sides cost no time; a side past the
// mask's own bound is refused even when the caller's limit would allow it.
#include "zvt_fuzzsupport.h"

#include "mapping/t_bitmaskpixels.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr int max_side = 512;

std::string saved(const t_bitmaskpixels& mask) {
    TiXmlElement parent("Keystone2");
    mask.save_xml(&parent);
    return zvt_fuzz::printed(parent);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    if (!zvt_fuzz::parse_document(data, size, document))
        return 0;
    t_bitmaskpixels mask;
    mask.resize(3, 2);
    mask.data()[0] = 0;
    const t_bitmaskpixels before = mask;
    const TiXmlElement* stored = document.RootElement()->FirstChildElement("Bitmask");
    int width = 0, height = 0;
    if (stored) {
        stored->QueryIntAttribute("width", &width);
        stored->QueryIntAttribute("height", &height);
    }
    if (std::max(width, height) > t_bitmaskpixels::largest_side) {
        const std::string refusal = mask.load_xml(document.RootElement(), std::numeric_limits<int>::max());
        zvt_fuzz::require(!refusal.empty() && mask.get_bytes() == before.get_bytes() &&
                              mask.get_width() == before.get_width() &&
                              mask.get_height() == before.get_height(),
                          "a side past the longest a mask may have is refused and keeps the mask");
        return 0;
    }
    const std::string failure = mask.load_xml(document.RootElement(), max_side);
    const std::vector<unsigned char>& bytes = mask.get_bytes();
    if (!failure.empty()) {
        const bool white = std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 255; });
        zvt_fuzz::require(white || (bytes == before.get_bytes() && mask.get_width() == before.get_width()),
                          "a refused element leaves the mask as it was or white", failure);
        return 0;
    }
    zvt_fuzz::require(mask.get_width() <= max_side && mask.get_height() <= max_side,
                      "a loaded size is in range");
    const std::string first = saved(mask);
    TiXmlDocument reread;
    reread.Parse(first.c_str());
    t_bitmaskpixels again;
    zvt_fuzz::require(reread.RootElement() && again.load_xml(reread.RootElement(), max_side).empty(),
                      "a saved mask loads", first);
    zvt_fuzz::require(again.get_width() == mask.get_width() && again.get_height() == mask.get_height() &&
                          again.get_bytes() == bytes,
                      "a saved mask loads back to the same size and bytes", first);
    zvt_fuzz::require(saved(again) == first, "a loaded mask saves to the same text", first);
    return 0;
}
