#pragma once
// The "InnerWidget" element every widget's state document holds: the
// widget's id and its two boxes. Subclasses wrap it in an element of their
// own; zvt_widget::save_xml and load_xml hand their element here.
//
// Ids are given anew each run, so a saved id names a widget only within its
// document: loading records the widget in the registry under the saved id
// and the load context, where links saved by id find it again.

#include <optional>

class zvt_widget;
class TiXmlNode;
class TiXmlElement;

class zvt_widgetstate {
public:
    // Appends the element as the parent's last child. Box values written as
    // their defaults are (zvt_numbertext::writes_as) are left out.
    static void save(const zvt_widget& widget, TiXmlNode* parent);
    // Absent or unreadable attributes leave the widget's fields as they are;
    // a null element changes nothing. A box value is read as a coordinate.
    static void load(zvt_widget& widget, const TiXmlElement* element, int context);

    // The furthest from the origin a document places a widget's box, in
    // canvas units (the canvas is 17 wide). The box's window pixels, which
    // the drawing turns into ints for its scissor boxes, stay far within an
    // int at any window size; and the limit writes as it is, "1e+06".
    static constexpr double coordinate_limit = 1e6;
    // The attribute as a coordinate: a finite number within the limit.
    // Nothing when it is absent, no number, "inf", "nan" or past the limit.
    static std::optional<float> read_coordinate(const TiXmlElement& element, const char* name);
};
