#pragma once
// One stored state of a keystone2 control point: its position and colour.
// The point holds its position in float; a recorded state widens it to
// double, a state read from a file keeps the file's doubles, and putting a
// point at a state narrows them again.

class TiXmlElement;
class TiXmlNode;

struct keystone_pivot_animateable {
    double transX = 0.0;
    double transY = 0.0;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // The state the fraction f of the way from a to b, worked out in float.
    static keystone_pivot_animateable between(const keystone_pivot_animateable& from,
                                              const keystone_pivot_animateable& to, float f);

    // Appends an "AnimateableState" element with "transX", "transY" and the
    // "color" child.
    void save_xml(TiXmlNode* parent) const;
    // The colour becomes that of the "color" child, opaque black without
    // one; a position attribute that is missing or not a finite number
    // leaves its field as it was.
    void load_xml(const TiXmlElement& element);
};
