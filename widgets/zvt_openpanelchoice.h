#pragma once
// An arrow that opens or closes a side panel: pointing left while open,
// right while closed. Opening a panel is not an undoable step.

#include "widgets/zvt_choice.h"

class zvt_openpanelchoice : public zvt_choice {
public:
    void draw() override;
    void undo_step() override {}
    void redo_step() override {}

private:
    // The arrow's three corners for the current state, inside glBegin/glEnd.
    void arrow_vertices() const;
};
