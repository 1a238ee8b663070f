#pragma once
// A pivot whose owning objects of type T form one program-wide selection of
// T; the pivots of the selected objects make up the drag selection, so that
// dragging one handle moves every selected object.

#include "widgets/zvt_keystate.h"
#include "widgets/zvt_pivot.h"

#include <set>
#include <vector>

template <typename T> class zvt_selectablepivot : public zvt_pivot {
public:
    zvt_selectablepivot() = default;
    // The selection must never hand out an object that is gone.
    ~zvt_selectablepivot() override { members().erase(this); }

    // Each selected object once, in no particular order.
    static std::vector<T*> get_selection() {
        std::vector<T*> out;
        for (zvt_selectablepivot* member : members())
            out.push_back(static_cast<T*>(member));
        return out;
    }

    // While Control is held the selection is being extended: keep it.
    static void clear_selection() {
        if (!zvt_keystate::control_held())
            members().clear();
    }

    static void set_selection(const std::vector<T*>& objects) {
        clear_selection();
        members().insert(objects.begin(), objects.end());
        sync_drag_selection(members());
    }

    static void select(T* object) {
        if (!is_selected(object) && !zvt_keystate::control_held())
            members().clear();
        members().insert(object);
        set_selection(get_selection());
    }

    static bool is_selected(const T* object) { return members().count(const_cast<T*>(object)) > 0; }

    template <typename Set> static void sync_drag_selection(const Set& objects) {
        std::vector<zvt_pivot*> pivots;
        for (auto* object : objects)
            pivots.push_back(object);
        set_drag_selection(pivots);
    }

private:
    static std::set<zvt_selectablepivot*>& members() {
        static std::set<zvt_selectablepivot*> selection;
        return selection;
    }
};
