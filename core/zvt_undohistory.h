#pragma once
// What the widget base needs of a widget's own undo history, whatever state
// it keeps (zvt_undoable): the widget's undo and store calls reach it here.

#include "core/zvt_wptr.h"

class zvt_widget;

class zvt_undohistory {
public:
    virtual ~zvt_undohistory() = default;

    virtual void store_state(const zvt_wptr<zvt_widget>& owner) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool history_empty() const = 0;
};
