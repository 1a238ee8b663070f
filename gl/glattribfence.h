#pragma once
// Scope guard around a top-level widget's drawing: pushes every attribute
// group and pops them at the end, then puts the state the attribute stack
// does not cover (texture matrices, shader program, current colour) into
// fixed settings, so no widget's leftovers reach the next one. The colour
// left behind is magenta on purpose: drawing that forgets to set its own
// colour shows up at once.

class glattribfence {
public:
    glattribfence();
    ~glattribfence();
    glattribfence(const glattribfence&) = delete;
    glattribfence& operator=(const glattribfence&) = delete;
};
