#pragma once
// The members of one animation: the objects its controller stores states
// of and moves between them. Membership is kept from both ends: a member
// that is destroyed leaves the set, and a set that is destroyed unlinks its
// members, whichever of the two goes first. GUI thread only.

#include <set>

class zvt_animateablebase;

class zvt_animateableset {
public:
    zvt_animateableset() = default;
    zvt_animateableset(const zvt_animateableset&) = delete;
    zvt_animateableset& operator=(const zvt_animateableset&) = delete;
    ~zvt_animateableset();

    // A member of another set leaves that one first; a member of this one
    // stays as it is.
    void add(zvt_animateablebase& member);
    void remove(zvt_animateablebase& member);
    bool contains(const zvt_animateablebase& member) const;

    // Ordered by address: the order carries no meaning.
    const std::set<zvt_animateablebase*>& get_members() const { return members; }

private:
    std::set<zvt_animateablebase*> members;
};
