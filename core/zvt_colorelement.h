#pragma once
// The XML form of an RGBA colour: an element "color" with the attributes
// "r", "g", "b" and "a".

class TiXmlElement;

// Appends a "color" element as the parent's last child.
void write_color_element(const float color[4], TiXmlElement* parent);

// Fills the colour from a "color" element; a component whose attribute is
// missing or not a finite number ("nan", "inf") keeps the value it had.
void read_color_element(float color[4], const TiXmlElement* element);
