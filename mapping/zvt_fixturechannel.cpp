/*
 * Writes one channel as an element of attributes and reads it back. The readers used are shared
 * with the fixture model: read_int clamps to int, and read_text turns a missing attribute into an
 * empty text. Flags are written as 1 or 0 and read back as true for any integer that is not 0.
 */
#include "mapping/zvt_fixturechannel.h"

#include <tinyxml.h>

#include <climits>
#include <cstdlib>

namespace {

void write_flag(TiXmlElement& element, const char* name, bool flag) {
    // Written as 1 or 0, so a reader that tests for a value other than 0 gets the flag back.
    element.SetAttribute(name, flag ? 1 : 0);
}

} // namespace

int zvt_fixturechannel::read_int(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    if (!text)
        return 0;
    // atoi itself is undefined past the int range.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

std::string zvt_fixturechannel::read_text(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? std::string(text) : std::string();
}

int zvt_fixturechannel::component() const {
    // red, green and blue map to 0, 1 and 2, their offsets within an RGB pixel; none and every
    // other number give -1.
    return value_type >= red && value_type <= blue ? value_type - red : -1;
}

void zvt_fixturechannel::write_xml(TiXmlNode& parent) const {
    auto* element = new TiXmlElement("ZVT_DMX_FixtureChannel");
    element->SetAttribute("Name", name);
    element->SetAttribute("ValueType", value_type);
    element->SetAttribute("DefaultValue", default_value);
    element->SetAttribute("HiliteValue", hilite_value);
    element->SetAttribute("DeflectionValue", deflection_value);
    write_flag(*element, "Is16Bit", is_16bit);
    element->SetAttribute("LowByte", low_byte);
    element->SetAttribute("FixtureType", fixture_type);
    write_flag(*element, "Constant", constant);
    write_flag(*element, "HTP", htp);
    write_flag(*element, "Crossfade", crossfade);
    write_flag(*element, "Invert", invert);
    element->SetAttribute("RangeName", range_name);
    element->SetAttribute("Start", start);
    element->SetAttribute("End", end);
    write_flag(*element, "UseForAutoMenus", use_for_auto_menus);
    write_flag(*element, "Centre", centre);
    parent.LinkEndChild(element);
}

void zvt_fixturechannel::read_xml(const TiXmlElement& element) {
    name = read_text(element, "Name");
    // The value type is kept exactly as read, even outside the enum, and component() then answers
    // -1 for it.
    value_type = read_int(element, "ValueType");
    default_value = read_int(element, "DefaultValue");
    hilite_value = read_int(element, "HiliteValue");
    deflection_value = read_int(element, "DeflectionValue");
    // Any value other than 0, such as 2 or -1, reads as true.
    is_16bit = read_int(element, "Is16Bit") != 0;
    low_byte = read_int(element, "LowByte");
    fixture_type = read_int(element, "FixtureType");
    constant = read_int(element, "Constant") != 0;
    htp = read_int(element, "HTP") != 0;
    crossfade = read_int(element, "Crossfade") != 0;
    invert = read_int(element, "Invert") != 0;
    range_name = read_text(element, "RangeName");
    start = read_int(element, "Start");
    end = read_int(element, "End");
    use_for_auto_menus = read_int(element, "UseForAutoMenus") != 0;
    centre = read_int(element, "Centre") != 0;
}
