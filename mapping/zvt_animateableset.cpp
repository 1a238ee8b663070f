/*
 * Keeps each member's back pointer and the set's own pointer in step, so member and set can be
 * destroyed in either order.
 */
#include "mapping/zvt_animateableset.h"

#include "mapping/zvt_animateablebase.h"

zvt_animateableset::~zvt_animateableset() {
    for (zvt_animateablebase* member : members)
        member->set = nullptr;
}

void zvt_animateableset::add(zvt_animateablebase& member) {
    // Leaving the old set first keeps a member in one set at a time.
    if (member.set && member.set != this)
        member.set->remove(member);
    member.set = this;
    members.insert(&member);
}

void zvt_animateableset::remove(zvt_animateablebase& member) {
    // Only a member this set actually held has its back pointer cleared.
    if (members.erase(&member) > 0)
        member.set = nullptr;
}

bool zvt_animateableset::contains(const zvt_animateablebase& member) const {
    return members.count(const_cast<zvt_animateablebase*>(&member)) > 0;
}
