// A "Track" element, as the state message and patches hand it to a track:
// whatever it holds, the track ends with at most eight layers, each at the
// position of its slot, the active one among them; the editor made one clip
// per saved clip id (live, or released with a layer that a later one
// displaced from its slot); every layer plays one of those clips or none;
// and the layers that play a clip write a "Track" that loads into another
// track with layers in the same slots. No media cache exists, so no "movie"
// opens a file.
#include "zvt_fuzzsupport.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "tests/support/zvt_registryscope.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The saved clip ids the track loads, each once.
std::set<int> clip_ids(const TiXmlElement& element) {
    std::set<int> ids;
    for (const TiXmlElement* clip = element.FirstChildElement("Clip"); clip;
         clip = clip->NextSiblingElement("Clip"))
        if (const TiXmlElement* inner = clip->FirstChildElement("InnerWidget"))
            ids.insert(zvt_numbertext::to_int(inner->Attribute("id")).value_or(0));
    return ids;
}

// The slots whose layer plays a clip.
std::string playing_slots(const zvt_track& track) {
    std::string slots;
    for (int slot = 0; slot < zvt_track::slot_count; ++slot)
        if (const zvt_layer* layer = track.get_layer(slot).get(); layer && layer->get_clip().get())
            slots += std::to_string(slot);
    return slots;
}

void check_layers(const zvt_track& track, const zvt_editor& editor) {
    const auto& clips = editor.get_live_clips();
    for (int slot = 0; slot < zvt_track::slot_count; ++slot) {
        const zvt_layer* layer = track.get_layer(slot).get();
        if (!layer)
            continue;
        zvt_fuzz::require(layer->position_in_stack == slot, "a layer stands at the position of its slot");
        const zvt_clip* clip = layer->get_clip().get();
        zvt_fuzz::require(!clip || std::any_of(clips.begin(), clips.end(),
                                               [&](const zvt_wptr<zvt_clip>& c) { return c.get() == clip; }),
                          "a layer plays one of the editor's clips or none");
    }
    const int active = track.get_active_layer_index();
    zvt_fuzz::require(track.count_layers() == 0 ? active == zvt_track::none
                                                : track.get_layer(active).get() != nullptr,
                      "the active layer is one of the track's");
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
    const TiXmlElement& element = *input.RootElement();
    zvt_registryscope registry;
    zvt_editor editor;
    global_editor = &editor;
    {
        zvt_track track;
        track.load_xml(&element, 1);
        zvt_fuzz::require_drawable_boxes(registry.get());
        // A layer that a later one in the same slot displaces lets its clip
        // go, as every layer taken out of its slot does: that clip is on the
        // editor's release list, not among its live clips.
        zvt_fuzz::require(editor.get_live_clips().size() + editor.get_released_count() ==
                              clip_ids(element).size(),
                          "one clip for each saved clip id");
        check_layers(track, editor);

        TiXmlElement saved("Track");
        track.save_layers_xml(saved);
        TiXmlDocument reread;
        TiXmlDocument written;
        written.InsertEndChild(saved);
        zvt_fuzz::require_reads_back(written, reread, "the saved track reads back");
        zvt_track again;
        again.load_xml(reread.RootElement(), 2);
        check_layers(again, editor);
        zvt_fuzz::require(playing_slots(again) == playing_slots(track),
                          "the saved layers come back into their slots");
    }
    global_editor = nullptr;
    return 0;
}
