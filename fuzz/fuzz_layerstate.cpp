// A saved "Layer", as track snapshots, sets and preload banks hand it to a
// fresh layer. Whatever the element holds, the layer plays the clip its
// "clipid" names in the document (42 here) or none, takes "positioninstack"
// as its slot or none, keeps its modes within their lists, and the "Layer"
// it then writes loads into another fresh layer that writes the same again.
// Routes are taken out of the input: their ids belong to other documents,
// and the widget state target covers them.
#include "zvt_fuzzsupport.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "core/zvt_numbertext.h"
#include "tests/support/zvt_registryscope.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

const int clip_saved_id = 42;

// The "Layer" the layer writes, without the widgets' own elements; empty
// when it writes none. Those compare neither between layers (ids are given
// anew each run) nor across loads into fresh widgets (a box value equal to
// the written default is left out, and a fresh layer's controls have boxes
// of their own); the widget state target covers them.
std::string saved_layer(const zvt_layer& layer) {
    TiXmlElement parent("Track");
    layer.save_xml(&parent);
    TiXmlElement* written = parent.FirstChildElement("Layer");
    if (!written)
        return std::string();
    TiXmlElement copy(*written);
    zvt_fuzz::remove_elements(&copy, "InnerWidget");
    return zvt_fuzz::printed(copy);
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
    TiXmlElement* element = input.RootElement();
    zvt_fuzz::remove_elements(element, "Route");

    zvt_registryscope registry;
    zvt_clip clip;
    registry.get().register_loaded(zvt_wptr<zvt_widget>(&clip), clip_saved_id, 1);
    std::string first;
    {
        zvt_layer layer;
        layer.load_xml(element, 1);
        zvt_fuzz::require_drawable_boxes(registry.get());
        const bool names_clip =
            zvt_numbertext::to_int(element->Attribute("clipid")).value_or(0) == clip_saved_id;
        zvt_fuzz::require(layer.get_clip().get() == (names_clip ? &clip : nullptr),
                          "the layer plays the clip its clip id names, or none");
        const int slot =
            zvt_numbertext::to_int(element->Attribute("positioninstack")).value_or(zvt_track::none);
        zvt_fuzz::require(layer.position_in_stack == slot, "the slot is the saved one or none");
        zvt_fuzz::require(layer.get_scale_mode() <= unsigned(zvt_layer::SCALE_ONE_TO_ONE) &&
                              layer.get_repeat_mode() <= unsigned(zvt_layer::REPEAT_XY),
                          "the modes stay within their lists");
        first = saved_layer(layer);
        zvt_fuzz::require(first.empty() != names_clip, "a layer is saved exactly when it plays a clip");
        if (first.empty())
            return 0;
        // Through a file's bytes, as a document goes to the disk and back.
        TiXmlDocument saved;
        layer.save_xml(&saved);
        TiXmlDocument reread;
        zvt_fuzz::require_reads_back(saved, reread, "the saved layer reads back");
        registry.get().register_loaded(zvt_wptr<zvt_widget>(&clip), clip.get_id(), 2);
        zvt_layer again;
        again.load_xml(reread.FirstChildElement("Layer"), 2);
        const std::string second = saved_layer(again);
        zvt_fuzz::require(second == first, "a saved layer loads back to the same state",
                          first + "---\n" + second);
    }
    return 0;
}
