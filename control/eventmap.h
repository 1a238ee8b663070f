#pragma once
// One mapping line of an input device: which receiver address an event of
// the key pair (keyA, keyB) drives, and how. Stored as an "iomapline" element
// of the device's mapping set.

#include <wx/string.h>

struct eventmap {
    // (-33, -33) is no key: the line stays in the set, but no event reaches it.
    int keyA = -33;
    int keyB = -33;
    wxString receiver = "[no receiver]";
    // The amount or target of the action.
    double delta = 0.0;
    // The duration of the action in milliseconds.
    double time = 0.0;
    // The action kind 0 to 8, numbered as the value animation's motion types.
    int type = 1;
};
