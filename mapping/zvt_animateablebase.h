#pragma once
// Something an animation moves: it keeps stored states of the values an
// animation may change and can be put at any fractional position between
// them. The animation controller keeps its members in a zvt_animateableset;
// a member belongs to at most one set and leaves it when it is destroyed, so
// the controller never reaches a member that is gone.

class zvt_animateableset;

class zvt_animateablebase {
public:
    zvt_animateablebase() = default;
    zvt_animateablebase(const zvt_animateablebase&) = delete;
    zvt_animateablebase& operator=(const zvt_animateablebase&) = delete;
    virtual ~zvt_animateablebase();

    // Stores the current values as state i, first filling every missing
    // state before it with them too.
    virtual void record_state(unsigned index) = 0;
    virtual void clear_states() = 0;
    // Between neighbouring states: 1.25 is a quarter of the way from state 1
    // to state 2; at or past the last state, the last state. Below 0, not a
    // number, or without states: nothing changes.
    virtual void set_position(float position) = 0;

    // The set this object is a member of; null when none.
    zvt_animateableset* get_set() const { return set; }

private:
    // Only the set links and unlinks its members.
    friend class zvt_animateableset;
    zvt_animateableset* set = nullptr;
};
