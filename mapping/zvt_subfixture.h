#pragma once
// The part of a DMX fixture that one grabbed pixel drives: its channels in
// DMX order (zvt_fixturechannel).

#include "mapping/zvt_fixturechannel.h"

#include <string>
#include <vector>

class zvt_subfixture {
public:
    // Appends a "ZVT_DMX_SubFixture" with one element per channel.
    void write_xml(TiXmlNode& parent) const;
    // The channels from the first "ZVT_DMX_FixtureChannel" on, with every
    // sibling element after it whatever its name.
    void read_xml(const TiXmlElement& element);
    // Each channel carrying a component writes it to DMX channel
    // first_channel + k + 1 (k counting the channels from 0); the others only
    // take their number. Returns the channel after the last.
    int send_pixel(const unsigned char* rgb, int first_channel) const;

    std::string name;
    std::vector<zvt_fixturechannel> channels;
};
