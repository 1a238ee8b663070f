/*
 * Interpolates, saves and loads the animated state of a keystone pivot, which is a translation and
 * an RGBA colour. between blends each field linearly by f. save_xml writes an AnimateableState
 * element under the parent, with the translation as attributes and the colour through
 * write_color_element. load_xml reads both back.
 */
#include "mapping/keystone_pivot_animateable.h"

#include "core/zvt_colorelement.h"
#include "core/zvt_numbertext.h"

#include <tinyxml.h>

#include <cmath>

namespace {

float lerp(float from, float to, float f) {
    return from + (to - from) * f;
}

// A missing, unparsable or non-finite attribute leaves the field as it was.
void read_position(const TiXmlElement& element, const char* name, double& field) {
    const auto value = zvt_numbertext::to_double(element.Attribute(name));
    if (value && std::isfinite(*value))
        field = *value;
}

} // namespace

keystone_pivot_animateable keystone_pivot_animateable::between(const keystone_pivot_animateable& from,
                                                               const keystone_pivot_animateable& to,
                                                               float f) {
    keystone_pivot_animateable out;
    // The translation is blended in float. Example: from 0 to 8 at f = 0.25 gives 2.
    out.transX = lerp(float(from.transX), float(to.transX), f);
    out.transY = lerp(float(from.transY), float(to.transY), f);
    out.r = lerp(from.r, to.r, f);
    out.g = lerp(from.g, to.g, f);
    out.b = lerp(from.b, to.b, f);
    out.a = lerp(from.a, to.a, f);
    return out;
}

void keystone_pivot_animateable::save_xml(TiXmlNode* parent) const {
    TiXmlElement element("AnimateableState");
    element.SetAttribute("transX", zvt_numbertext::from_double(transX));
    element.SetAttribute("transY", zvt_numbertext::from_double(transY));
    const float colour[4] = {r, g, b, a};
    write_color_element(colour, &element);
    parent->InsertEndChild(element);
}

void keystone_pivot_animateable::load_xml(const TiXmlElement& element) {
    // Unlike the translation, the colour is always overwritten: without a color child it becomes
    // opaque black.
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (const TiXmlElement* color = element.FirstChildElement("color"))
        read_color_element(colour, color);
    r = colour[0];
    g = colour[1];
    b = colour[2];
    a = colour[3];
    read_position(element, "transX", transX);
    read_position(element, "transY", transY);
}
