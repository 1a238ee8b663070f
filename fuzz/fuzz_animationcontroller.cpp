// "AnimationController" elements as the keystone2 file reader reads them:
// the document's "Keystone2Element" children (the first four) and a
// "Slider" are loaded first, then the controller, all in one load context,
// as the file reader loads a file. Whatever the references hold, every
// member is a point of those elements. What the controller and its elements
// then write loads into fresh ones in another context with the same members
// (the same points of the same elements) and is written again to the same
// text, but for the widget ids (each load gives its widgets their own). The
// curve's points are read into the unit square its value is taken over.
#include "zvt_fuzzsupport.h"

#include "mapping/zvt_animationcontroller.h"
#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_keystone2pivot.h"
#include "tests/support/zvt_registryscope.h"
#include "widgets/zvt_slider.h"

#include <tinyxml.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int max_elements = 4;

// A loaded file: its elements, a slider and the controller.
struct t_world {
    std::vector<std::unique_ptr<zvt_keystone2element>> elements;
    zvt_slider slider;
    zvt_animationcontroller controller;

    t_world(const TiXmlElement& root, int context) {
        for (const TiXmlElement* e = root.FirstChildElement("Keystone2Element");
             e && int(elements.size()) < max_elements; e = e->NextSiblingElement("Keystone2Element")) {
            elements.push_back(std::make_unique<zvt_keystone2element>(
                zvt_keystone2element::t_rect{-0.5f, -0.5f, 0.5f, 0.5f},
                zvt_keystone2element::t_rect{0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, 1));
            elements.back()->load_xml(e, context);
        }
        slider.load_xml(root.FirstChildElement("Slider"), context);
        controller.load_xml(&root, context);
    }

    // Each member as (element, point) indices; (-1, -1) for one that is
    // none of the elements' points.
    std::set<std::pair<int, int>> members() const {
        std::set<std::pair<int, int>> out;
        for (zvt_animateablebase* member : controller.get_members().get_members()) {
            std::pair<int, int> where{-1, -1};
            for (std::size_t e = 0; e < elements.size(); ++e)
                for (std::size_t p = 0; p < elements[e]->get_pivot_count(); ++p)
                    if (member == &elements[e]->get_pivot(p))
                        where = {int(e), int(p)};
            out.insert(where);
        }
        return out;
    }

    std::string saved() const {
        TiXmlElement root("Keystone2");
        for (const auto& element : elements)
            element->save_xml(&root);
        controller.save_xml(&root);
        return zvt_fuzz::printed(root);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    if (!zvt_fuzz::parse_document(data, size, document))
        return 0;
    zvt_registryscope registry;
    t_world first(*document.RootElement(), 1);
    for (std::size_t k = 0; k < first.controller.get_curve().get_pivot_count(); ++k)
        zvt_fuzz::require_drawable_pivot(first.controller.get_curve().get_pivot(k));
    const std::set<std::pair<int, int>> members = first.members();
    zvt_fuzz::require(members.count({-1, -1}) == 0, "every member is a point of the file's elements");
    const std::string text = first.saved();
    TiXmlDocument reread;
    reread.Parse(text.c_str());
    zvt_fuzz::require(reread.RootElement() != nullptr, "a written file reads", text);
    t_world second(*reread.RootElement(), 2);
    zvt_fuzz::require(second.members() == members, "a written controller loads back with the same members",
                      text);
    const std::string again = second.saved();
    zvt_fuzz::require(zvt_fuzz::without_widget_ids(again) == zvt_fuzz::without_widget_ids(text),
                      "a loaded controller writes the same text", text + "---\n" + again);
    return 0;
}
