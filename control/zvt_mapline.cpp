/*
 * Turns one eventmap into an "iomapline" element and reads such an element's attributes back. A
 * missing or unreadable number gives nothing; missing text gives an empty string. Numbers pass
 * through zvt_numbertext in both directions.
 */
#include "control/zvt_mapline.h"

#include "core/zvt_numbertext.h"

#include <cmath>

TiXmlElement zvt_mapline::to_element(const eventmap& line) {
    TiXmlElement element("iomapline");
    element.SetAttribute("keyA", line.keyA);
    element.SetAttribute("keyB", line.keyB);
    // Written as UTF-8; text_attribute reads it back with FromUTF8.
    element.SetAttribute("receiver", line.receiver.utf8_str());
    element.SetAttribute("delta", zvt_numbertext::from_double(line.delta));
    element.SetAttribute("time", zvt_numbertext::from_double(line.time));
    element.SetAttribute("type", line.type);
    return element;
}

std::optional<int> zvt_mapline::int_attribute(const TiXmlElement& line, const char* name) {
    const char* text = line.Attribute(name);
    return text ? zvt_numbertext::to_int(text) : std::nullopt;
}

std::optional<double> zvt_mapline::double_attribute(const TiXmlElement& line, const char* name) {
    const char* text = line.Attribute(name);
    std::optional<double> value = text ? zvt_numbertext::to_double(text) : std::nullopt;
    // A parsed value is also rejected unless it is finite.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

wxString zvt_mapline::text_attribute(const TiXmlElement& line, const char* name) {
    const char* text = line.Attribute(name);
    return text ? wxString::FromUTF8(text) : wxString();
}
