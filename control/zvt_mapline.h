#pragma once
// The "iomapline" element that stores one mapping line in mapping sets and
// mapping files, and the reading of its attributes.

#include "control/eventmap.h"

#include <tinyxml.h>
#include <wx/string.h>

#include <optional>

class zvt_mapline {
public:
    // The attributes "keyA", "keyB", "receiver", "delta", "time", "type", in
    // this order; numbers as "%g" and "%d" write them in the C locale.
    static TiXmlElement to_element(const eventmap& line);

    // Nothing when the attribute is missing or holds no whole number.
    static std::optional<int> int_attribute(const TiXmlElement& line, const char* name);
    // A number no duration or amount can use (inf, nan) counts as no number.
    static std::optional<double> double_attribute(const TiXmlElement& line, const char* name);
    // Empty when the attribute is missing.
    static wxString text_attribute(const TiXmlElement& line, const char* name);
};
