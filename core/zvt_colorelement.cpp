/*
 * Writes and reads the four components of a colour as attributes r, g, b, a, formatted and parsed
 * through zvt_numbertext.
 */
#include "core/zvt_colorelement.h"

#include "core/zvt_numbertext.h"

#include <tinyxml.h>

namespace {

constexpr const char* component_names[4] = {"r", "g", "b", "a"};

} // namespace

void write_color_element(const float color[4], TiXmlElement* parent) {
    TiXmlElement element("color");
    for (int i = 0; i < 4; ++i)
        element.SetAttribute(component_names[i], zvt_numbertext::from_double(color[i]));
    parent->InsertEndChild(element);
}

void read_color_element(float color[4], const TiXmlElement* element) {
    for (int i = 0; i < 4; ++i) {
        // Only a finite parse overwrites a component, so an element naming only some channels
        // updates just those.
        if (const auto value = zvt_numbertext::to_finite_float(element->Attribute(component_names[i])))
            color[i] = *value;
    }
}
