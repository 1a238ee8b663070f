#pragma once
// A facet of the programmable map: one region of a face that shows one key
// pair of one input device. The device tells it the value of every event
// delivered for that key pair; the facet keeps it, with the canvas clock of
// its arrival, for its display. GUI thread only.

#include "widgets/zvt_widget.h"

class zvt_mapfacet : public zvt_widget {
public:
    zvt_mapfacet() = default;

    zvt_wtype get_type() const override { return WT_MAPFACET; }
    // Dragged like a slider: the pointer overlay and the route line.
    bool shows_drag_pointer() const override { return true; }
    bool starts_route_line() const override { return true; }

    // Called by the device for every event delivered for the facet's keys.
    void on_input(float value);

    // Canvas milliseconds of the last input; 0 before the first.
    int get_last_input_time() const { return last_input_time; }
    float get_last_value() const { return last_value; }

private:
    int last_input_time = 0;
    float last_value = 0.0f;
};
