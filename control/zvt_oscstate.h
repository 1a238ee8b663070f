#pragma once
// The track side of the OSC state messages: the active track's layers as a
// patch's "Track" element, loaded from and saved to one, and the values of
// every track, layer and clip control by receiver address. The track manager
// provides it.

#include <wx/string.h>

#include <map>

class TiXmlElement;

class zvt_oscstate {
public:
    virtual ~zvt_oscstate() = default;

    virtual void save_active_track_layers(TiXmlElement& track) = 0;
    virtual void load_active_track_xml(const TiXmlElement& track) = 0;
    // Adds prefix + "trackmanager" and the addresses below it with their
    // current values (0..1).
    virtual void collect_values(const wxString& prefix, std::map<wxString, float>& values) = 0;
};
