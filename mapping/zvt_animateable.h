#pragma once
// An animateable object whose states are records of type T: state 0 is the
// controller's "State 1", state 1 its "State 2". The object says what its
// current values are and how it takes on a state; the list, the choice of
// neighbouring states and their XML ("Animateable" holding one element per
// state) are kept here.
//
// T provides a static between(from, to, f), save_xml(parent) appending one
// state element, and load_xml(element) reading one over a copy of the state
// read before it.

#include "mapping/zvt_animateablebase.h"

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <vector>

template <typename T> class zvt_animateable : public zvt_animateablebase {
public:
    void record_state(unsigned index) override {
        const T current = get_current_state();
        while (states.size() <= index)
            states.push_back(current);
        states[index] = current;
    }

    void clear_states() override { states.clear(); }

    void set_position(float position) override {
        // Written so that a NaN position is refused too.
        if (!(position >= 0.0f) || states.empty())
            return;
        const std::size_t last = states.size() - 1;
        if (position >= float(last)) {
            apply_state(states[last]);
            return;
        }
        const auto lo = std::size_t(std::floor(position));
        const auto hi = std::size_t(std::ceil(position));
        apply_state(T::between(states[lo], states[hi], position - float(lo)));
    }

    // The object's values now, as a state.
    virtual T get_current_state() const = 0;

    const std::vector<T>& get_states() const { return states; }

    // An "Animateable" element, empty without states.
    void save_states(TiXmlNode* parent) const {
        TiXmlElement element("Animateable");
        for (const T& state : states)
            state.save_xml(&element);
        parent->InsertEndChild(element);
    }

    // Appends the states of the element's "Animateable" child to those held:
    // its first "AnimateableState" and every element after it, whatever its
    // name. The object's own values stay.
    void load_states(const TiXmlElement& element) {
        const TiXmlElement* list = element.FirstChildElement("Animateable");
        if (!list)
            return;
        T state;
        for (const TiXmlElement* item = list->FirstChildElement("AnimateableState"); item;
             item = item->NextSiblingElement()) {
            state.load_xml(*item);
            states.push_back(state);
        }
    }

protected:
    // Puts the object at the state: nothing is notified, no undo is stored.
    virtual void apply_state(const T& state) = 0;

private:
    std::vector<T> states;
};
