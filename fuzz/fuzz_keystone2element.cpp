// "Keystone2Element" documents as the keystone2 file reader reads them into
// a fresh element: whatever loads is written, loaded into another fresh
// element and written again, the same but for the widget ids its pivots
// carry (each run of the program gives its widgets their own); its points,
// curve points and boxes as the drawing takes them. No OpenGL
// is needed: a soft edge's ramp reaches its texture only when drawn.
#include "zvt_fuzzsupport.h"

#include "core/zvt_globals.h"
#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_keystone2pivot.h"
#include "mapping/zvt_splinecontrol.h"
#include "tests/support/zvt_registryscope.h"

#include <tinyxml.h>

#include <string>

namespace {

// Its handle, its points and its soft edge's curve points as the drawing
// takes them: finite, the curve's within the unit square its ramp is built
// over.
void require_drawable(const zvt_keystone2element& element) {
    zvt_fuzz::require_drawable_pivot(element);
    for (std::size_t k = 0; k < element.get_pivot_count(); ++k)
        zvt_fuzz::require_drawable_pivot(element.get_pivot(k));
    if (const zvt_splinecontrol* curve = element.get_grade_curve())
        for (std::size_t k = 0; k < curve->get_pivot_count(); ++k)
            zvt_fuzz::require_drawable_pivot(curve->get_pivot(k));
    zvt_fuzz::require_drawable_boxes(*global_widgetreg);
}

// The element made as the file reader makes one, loaded from the document's
// element, as it writes itself.
std::string loaded_and_written(const TiXmlElement& element) {
    zvt_keystone2element fresh({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, 1);
    fresh.load_xml(&element, 0);
    require_drawable(fresh);
    TiXmlElement parent("parent");
    fresh.save_xml(&parent);
    return zvt_fuzz::without_widget_ids(zvt_fuzz::printed(parent));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    if (!zvt_fuzz::parse_document(data, size, document))
        return 0;
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* element =
        root->ValueStr() == "Keystone2Element" ? root : root->FirstChildElement("Keystone2Element");
    if (!element)
        return 0;
    zvt_registryscope registry;
    const std::string first = loaded_and_written(*element);
    TiXmlDocument reread;
    reread.Parse(first.c_str());
    const TiXmlElement* again = reread.RootElement() ? reread.RootElement()->FirstChildElement() : nullptr;
    zvt_fuzz::require(again != nullptr, "a written element reads", first);
    const std::string second = loaded_and_written(*again);
    zvt_fuzz::require(first == second, "a written element loads back to the same element",
                      first + "---\n" + second);
    return 0;
}
