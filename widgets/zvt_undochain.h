#pragma once
// The program-wide undo chain: in which order the undoable widgets changed,
// so that Undo and Redo step the history of the widget that changed last.
// GUI thread only.

#include "core/zvt_wptr.h"

class zvt_widget;

// Records that the owner stored a state: a new undo step once the owner is
// known. Every store ends what could have been redone.
void undochain_register(zvt_wptr<zvt_widget> owner);
void undochain_forget();

// One step back (forward) in the history of the widget that changed last
// (was undone last); nothing when there is no such step.
void undochain_undo();
void undochain_redo();
