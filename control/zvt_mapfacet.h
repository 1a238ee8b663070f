#pragma once
// A facet of the programmable map: one region of a face that stands for one
// key pair of one input device. It shows the event's activity, value and
// mappings, plays the event when clicked or dragged, maps it to a widget
// dropped on it and, with Shift and a double click, learns another event.
// Its box is in fractions of its face's picture; the map draws it on the
// unit square of its own box. GUI thread only.

#include "control/t_texturehandle.h"
#include "widgets/zvt_widget.h"

#include <vector>

class zvt_iobase;
class zvt_programmablemapface;

class zvt_mapfacet : public zvt_widget {
public:
    enum iotype { io_keyboard = 0, io_midi = 1, io_dmx = 2 };
    enum facetkind { key = 0, channel = 1, knob = 2, fader = 3, white_key = 4, black_key = 5 };

    // Registers with the device for the keys. Neither device nor face is owned.
    zvt_mapfacet(zvt_iobase* device, iotype input, int kind, zvt_programmablemapface* face, int keyA,
                 int keyB);
    // Leaves its device, when that still exists.
    ~zvt_mapfacet() override;

    zvt_wtype get_type() const override { return WT_MAPFACET; }
    // Dragged like a slider: the pointer overlay and the route line.
    bool shows_drag_pointer() const override { return true; }
    bool starts_route_line() const override { return true; }
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    // Maps the facet's event to the widget dropped on it.
    void assign_to_widget(zvt_widget& dropped) override;

    // Called by the device for every event delivered for the facet's keys.
    void on_input(float value);
    // The device is going away before the facet.
    void forget_device() { device = nullptr; }

    // Canvas milliseconds of the last input; a second before the canvas
    // clock's start before the first, so nothing glows at start.
    int get_last_input_time() const { return last_input_time; }
    float get_last_value() const { return last_value; }
    int get_keyA() const { return keyA; }
    int get_keyB() const { return keyB; }
    int get_kind() const { return kind; }
    iotype get_input() const { return input; }
    zvt_iobase* get_device() const { return device; }

private:
    bool is_knob_or_fader() const { return kind == knob || kind == fader; }
    bool is_key_like() const { return kind == key || kind == white_key || kind == black_key; }
    void deliver(float value);
    void release(const t_mouseevent& event);
    void reprogram();
    void draw_glow(float now) const;
    void draw_value() const;
    void draw_mapping_mark() const;
    void draw_previews();

    zvt_iobase* device;
    iotype input;
    int kind;
    zvt_programmablemapface* face;
    int keyA;
    int keyB;
    int last_input_time = -1000;
    int hover_start_time = 0;
    float last_value = 0.0f;
    std::vector<t_texturehandle> previews;
};
