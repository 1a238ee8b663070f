#pragma once
// The message one widget hands to another's on_command. Owners tell their
// widgets apart by the command id they gave them.

#include "widgets/t_mouseevent.h"

struct t_command {
    float command_id = 0.0f;
    // The sender's value, or 0.
    float value = 0.0f;
    // The selected cell of list boxes and clip-batch radio buttons; 0 otherwise.
    float index = 0.0f;
    // The mouse event kind that raised the command; 4 for values that came
    // by OSC or through a delayed receiver; 0 for conditional callbacks.
    float kind = 0.0f;

    // The kind read as the mouse event kind that raised it.
    zvt_mousekind mouse_kind() const { return zvt_mousekind(int(kind)); }
};
