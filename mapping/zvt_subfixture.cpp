/*
 * Holds the named channel list of one sub-fixture, writes it to and reads it from TinyXML, and
 * sends one pixel's colour bytes to consecutive DMX output channels.
 */
#include "mapping/zvt_subfixture.h"

#include "control/zvt_iodmx.h"
#include "core/zvt_globals.h"

#include <tinyxml.h>

void zvt_subfixture::write_xml(TiXmlNode& parent) const {
    auto* element = new TiXmlElement("ZVT_DMX_SubFixture");
    element->SetAttribute("Name", name);
    for (const zvt_fixturechannel& channel : channels)
        channel.write_xml(*element);
    parent.LinkEndChild(element);
}

void zvt_subfixture::read_xml(const TiXmlElement& element) {
    name = zvt_fixturechannel::read_text(element, "Name");
    // Reading replaces the channels instead of appending to them.
    channels.clear();
    for (const TiXmlElement* child = element.FirstChildElement("ZVT_DMX_FixtureChannel"); child;
         child = child->NextSiblingElement()) {
        channels.emplace_back();
        channels.back().read_xml(*child);
    }
}

int zvt_subfixture::send_pixel(const unsigned char* rgb, int first_channel) const {
    int channel_number = first_channel;
    for (const zvt_fixturechannel& channel : channels) {
        const int component = channel.component();
        // A channel with no component, and every channel while no DMX output exists, is skipped
        // but still takes its channel number.
        if (component >= 0 && global_iodmx)
            global_iodmx->set_output_channel(0, channel_number + 1, rgb[component]);
        ++channel_number;
    }
    return channel_number;
}
