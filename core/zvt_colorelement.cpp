#include "core/zvt_colorelement.h"

#include "core/zvt_numbertext.h"

#include <tinyxml.h>

#include <cmath>
#include <optional>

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
        const char* text = element->Attribute(component_names[i]);
        std::optional<double> value = text ? zvt_numbertext::to_double(text) : std::nullopt;
        if (value && std::isfinite(*value))
            color[i] = static_cast<float>(*value);
    }
}
