/*
 * Saves and loads a widget's "InnerWidget" element: its id and eight box coordinates. One table
 * drives both directions, pairing each attribute name with the box (bbox or active_bbox), the
 * field and its default. load reads each coordinate through read_coordinate, then registers the
 * widget under the saved id and the context.
 */
#include "widgets/zvt_widgetstate.h"

#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace {

const char* const widgetstate_element = "InnerWidget";

// The box attributes in the order they are written.
struct t_box_attribute {
    const char* name;
    bool active;
    float t_widget_extents::*field;
    // The value save leaves unwritten; load never uses it, so an absent attribute keeps the
    // field's current value.
    float fallback;
};

const t_box_attribute box_attributes[] = {
    {"bboxx1", false, &t_widget_extents::x1, 0.0f},      {"bboxx2", false, &t_widget_extents::x2, 1.0f},
    {"bboxy1", false, &t_widget_extents::y1, 0.0f},      {"bboxy2", false, &t_widget_extents::y2, 1.0f},
    {"activebboxx1", true, &t_widget_extents::x1, 0.0f}, {"activebboxx2", true, &t_widget_extents::x2, 1.0f},
    {"activebboxy1", true, &t_widget_extents::y1, 0.0f}, {"activebboxy2", true, &t_widget_extents::y2, 1.0f},
};

std::string id_text(int id) {
    char text[16];
    // Zero-padded to at least six digits: id 42 is written as "000042".
    std::snprintf(text, sizeof text, "%.6d", id);
    return text;
}

} // namespace

void zvt_widgetstate::save(const zvt_widget& widget, TiXmlNode* parent) {
    auto* element = new TiXmlElement(widgetstate_element);
    element->SetAttribute("id", id_text(widget.id));
    for (const t_box_attribute& a : box_attributes) {
        const t_widget_extents& box = a.active ? widget.active_bbox : widget.bbox;
        // Reads through the member pointer into whichever box the entry selects, e.g. activebboxy2
        // reads active_bbox.y2.
        const float v = box.*a.field;
        // A NaN differs from the default and is written; a load refuses it.
        if (!zvt_numbertext::writes_as(v, a.fallback))
            element->SetAttribute(a.name, zvt_numbertext::from_double(v));
    }
    parent->LinkEndChild(element);
}

void zvt_widgetstate::load(zvt_widget& widget, const TiXmlElement* element, int context) {
    if (!element)
        return;
    widget.load_context = context;
    for (const t_box_attribute& a : box_attributes) {
        // Bound to a reference first: g++ 12 writes through ".*" on a
        // conditional into a temporary copy.
        t_widget_extents& box = a.active ? widget.active_bbox : widget.bbox;
        if (const auto v = read_coordinate(*element, a.name))
            box.*a.field = *v;
    }
    // An absent or unreadable id becomes 0 and is still registered.
    const int id = zvt_numbertext::to_int(element->Attribute("id")).value_or(0);
    global_widgetreg->register_loaded(zvt_wptr<zvt_widget>(&widget), id, context);
}

std::optional<float> zvt_widgetstate::read_coordinate(const TiXmlElement& element, const char* name) {
    const auto v =
        zvt_numbertext::to_double_within(element.Attribute(name), -coordinate_limit, coordinate_limit);
    // Narrowing to float is safe in range because the limit of 1e6 lies far within float's range.
    return v ? std::optional<float>(float(*v)) : std::nullopt;
}
