#pragma once
// A widget's own short undo history of one kind of state. The owner stores a
// snapshot after each change of its own; the global undo chain keeps the
// order across widgets and asks the owner to step back or forward.

#include "core/zvt_undohistory.h"
#include "core/zvt_wptr.h"
#include "widgets/zvt_undochain.h"

#include <deque>

class zvt_widget;

template <typename T> class zvt_undoable : public zvt_undohistory {
public:
    ~zvt_undoable() override { undochain_forget(); }

    virtual T get_state() = 0;
    virtual void set_state(const T& state) = 0;

    void store_state(const zvt_wptr<zvt_widget>& owner) override {
        // A store after some undo steps makes the undone states unreachable.
        states.erase(states.begin(), states.begin() + position);
        position = 0;
        states.push_front(get_state());
        if (states.size() > max_states)
            states.pop_back();
        undochain_register(owner);
    }

    // At the oldest state an undo re-applies it.
    void undo() override {
        if (position + 1 < static_cast<int>(states.size()))
            ++position;
        if (position < static_cast<int>(states.size()))
            set_state(states[position]);
    }

    // At the newest state a redo re-applies it.
    void redo() override {
        if (position > 0)
            --position;
        if (position < static_cast<int>(states.size()))
            set_state(states[position]);
    }

    // True until the first store: owners that keep a baseline store one only
    // while this holds.
    bool history_empty() const override { return states.empty(); }

private:
    static constexpr std::size_t max_states = 20;

    std::deque<T> states;
    int position = 0;
};
