// Saved widget state, as sets, documents and remote state hand it to a
// widget: whatever element a widget of each kind loads, the state it then
// saves loads into a new widget of the kind (its boxes at the defaults the
// writer leaves out) and saves the same again, with every route whose two
// ends were saved. A route whose target never turned up is saved without it
// (its id belongs to the old document) and is not loaded again. Every box
// loaded is one the drawing takes, and so is a pivot read as the keystone2
// and curve readers read one.
#include "zvt_fuzzsupport.h"

#include "tests/support/zvt_registryscope.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_pivot.h"
#include "widgets/zvt_radiobutton.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_widgetstate.h"

#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_maker = std::function<std::unique_ptr<zvt_widget>()>;

const std::vector<widget_maker>& kinds() {
    static const std::vector<widget_maker> makers = {
        [] { return std::make_unique<zvt_button>(); },      [] { return std::make_unique<zvt_slider>(); },
        [] { return std::make_unique<zvt_listbox>(0); },    [] { return std::make_unique<zvt_pivot>(); },
        [] { return std::make_unique<zvt_radiobutton>(); },
    };
    return makers;
}

// Ids are given anew each run: a widget's own id is written as "self", so
// the states of two widgets compare.
void name_self(TiXmlElement* element, const std::string& own_id) {
    for (; element; element = element->NextSiblingElement()) {
        for (const char* name : {"id", "from_id", "to_id"}) {
            const char* value = element->Attribute(name);
            if (value && own_id == value)
                element->SetAttribute(name, "self");
        }
        name_self(element->FirstChildElement(), own_id);
    }
}

// The widget's state without its routes, and the routes apart: those with
// both ends, or all of them.
struct t_state {
    std::string own;
    std::string routes;
};

t_state saved_state(const zvt_widget& widget, TiXmlDocument& document, bool complete_routes_only) {
    widget.save_xml(&document);
    TiXmlDocument copy(document);
    name_self(copy.FirstChildElement(), widget.get_idstring().utf8_string());
    t_state state;
    for (TiXmlElement* inner = copy.RootElement(); inner; inner = inner->FirstChildElement()) {
        if (inner->ValueStr() != "InnerWidget")
            continue;
        while (TiXmlElement* route = inner->FirstChildElement("Route")) {
            if (!complete_routes_only || (route->Attribute("from_id") && route->Attribute("to_id")))
                state.routes += zvt_fuzz::printed(*route);
            inner->RemoveChild(route);
        }
        break;
    }
    state.own = zvt_fuzz::printed(copy);
    return state;
}

// Every box value at the default the writer leaves out.
const TiXmlElement& written_defaults() {
    static const TiXmlElement defaults = [] {
        TiXmlElement inner("InnerWidget");
        for (const char* box : {"bbox", "activebbox"}) {
            for (const char* corner : {"x1", "y1"})
                inner.SetAttribute(std::string(box) + corner, "0");
            for (const char* corner : {"x2", "y2"})
                inner.SetAttribute(std::string(box) + corner, "1");
        }
        return inner;
    }();
    return defaults;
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
    const TiXmlElement* root = input.RootElement();
    for (const widget_maker& make : kinds()) {
        zvt_registryscope registry;
        std::unique_ptr<zvt_widget> first = make();
        first->load_xml(root, 1);
        zvt_fuzz::require_drawable_boxes(registry.get());
        TiXmlDocument saved;
        const t_state state = saved_state(*first, saved, true);
        // Through a file's bytes, as a document goes to the disk and back.
        TiXmlDocument reread;
        zvt_fuzz::require_reads_back(saved, reread, "saved state reads back");
        std::unique_ptr<zvt_widget> second = make();
        // A box value equal to the written default (0 or 1) is left out and
        // a load leaves an absent one as the widget has it, so the new
        // widget starts from those defaults, not from its kind's own.
        zvt_widgetstate::load(*second, &written_defaults(), 0);
        second->load_xml(reread.RootElement(), 2);
        TiXmlDocument saved_again;
        const t_state state_again = saved_state(*second, saved_again, false);
        zvt_fuzz::require(state_again.own == state.own, "saved widget state loads back to the same state",
                          state.own + "---\n" + state_again.own);
        zvt_fuzz::require(state_again.routes == state.routes, "saved routes load back the same",
                          state.routes + "---\n" + state_again.routes);
        second.reset();
        first.reset();
    }
    // The readers that keep what they can of a document read a pivot this
    // way: keystone2 points, and a curve's points, which are clamped.
    for (const bool clamped : {false, true}) {
        zvt_registryscope registry;
        zvt_pivot pivot;
        pivot.clamp = clamped;
        pivot.load_finite(*root, 1);
        zvt_fuzz::require_drawable_pivot(pivot);
        zvt_fuzz::require_drawable_boxes(registry.get());
    }
    return 0;
}
