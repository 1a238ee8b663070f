#pragma once
// One input event waiting in a device's queue until the next paint.

struct t_event {
    float value = 0.0f;
    // 1 absolute value, 2 increment, 3 decrement.
    int kind = 1;
    // 1 a facet of the programmable map, 2 keyboard, 3 MIDI, 4 DMX.
    int source = 0;
};
