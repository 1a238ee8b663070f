#pragma once
// One DMX channel of a sub-fixture (zvt_subfixture): which colour component
// of its pixel it carries, if any. Only the value type matters to the
// grabber; every other field describes the channel for the operator and is
// carried along, written and read, never interpreted.
//
// Integers read as the C library's atoi reads them (the leading decimal
// number, 0 without one; clamped to int), booleans as integers that are
// not 0, texts as they are; a missing attribute reads as the default.

#include <string>

class TiXmlElement;
class TiXmlNode;

class zvt_fixturechannel {
public:
    // Any other number behaves like none: the channel takes its DMX channel
    // number but is never sent.
    enum t_fixture_value_type { none = 0, red = 1, green = 2, blue = 3 };

    zvt_fixturechannel() = default;
    zvt_fixturechannel(const std::string& name, int value_type) : name(name), value_type(value_type) {}

    // Appends a "ZVT_DMX_FixtureChannel".
    void write_xml(TiXmlNode& parent) const;
    void read_xml(const TiXmlElement& element);
    // The component of an RGB pixel it carries, or -1.
    int component() const;

    // atoi's reading of the attribute, 0 when missing.
    static int read_int(const TiXmlElement& element, const char* name);
    static std::string read_text(const TiXmlElement& element, const char* name);

    std::string name;
    int default_value = 0;
    int hilite_value = 0;
    int deflection_value = 0;
    bool is_16bit = false;
    int low_byte = 0;
    int fixture_type = 0;
    bool constant = false;
    bool htp = false;
    bool crossfade = false;
    bool invert = false;
    int value_type = none;
    std::string range_name;
    int start = 0;
    int end = 0;
    bool use_for_auto_menus = false;
    bool centre = false;
};
