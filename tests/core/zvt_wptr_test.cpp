/*
 * Tests zvt_wptr, a weak pointer that registers itself with its target, a zvt_ptrbase, and is
 * emptied when the target dies. A target takes weak pointers only while a zvt_ptr holds it
 * strongly, and weak_count reports how many links are registered. held_probe keeps the lifetime
 * the code expects: the strong pointer goes just before the object. Errors are thrown as C
 * strings, which thrown_text catches and returns for comparison.
 */
#include "core/zvt_ptr.h"
#include "core/zvt_wptr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct probe : zvt_ptrbase {
    int value = 7;
};

// Held the way the widget registry holds a widget: one strong pointer for the
// object's whole life, destroyed just before the object.
struct held_probe {
    std::unique_ptr<probe> object = std::make_unique<probe>();
    std::unique_ptr<zvt_ptr<probe>> strong = std::make_unique<zvt_ptr<probe>>(object.get());

    zvt_wptr<probe> weak() const { return zvt_wptr<probe>(object.get()); }
    void die() {
        strong.reset();
        object.reset();
    }
};

// Returns "" when nothing is thrown, so a comparison with the expected message fails then as well.
template <typename F> std::string thrown_text(F&& f) {
    try {
        f();
    } catch (const char* text) {
        return text;
    }
    return "";
}

} // namespace

TEST(zvt_wptr, empty_pointers_read_null_and_throw_on_access) {
    zvt_wptr<probe> never;
    zvt_wptr<probe> from_null(nullptr);
    EXPECT_EQ(from_null.get(), nullptr);
    EXPECT_EQ(from_null, never);
    EXPECT_EQ(thrown_text([&] { (void)from_null->value; }), "Null pointer");
    EXPECT_EQ(thrown_text([&] { (void)*never; }), "Null pointer");
}

TEST(zvt_wptr, refuses_a_target_no_strong_pointer_holds) {
    probe unregistered;
    EXPECT_EQ(thrown_text([&] { zvt_wptr<probe> w(&unregistered); }), "No strong pointer yet");
    // The refused construction leaves no registration behind on the object.
    EXPECT_EQ(unregistered.weak_count(), 0u);

    held_probe gone;
    // Once its only strong pointer is gone, the living object refuses new weak pointers again.
    gone.strong.reset();
    EXPECT_EQ(thrown_text([&] { zvt_wptr<probe> w(gone.object.get()); }), "No strong pointer yet");
}

TEST(zvt_wptr, every_link_empties_when_the_target_dies) {
    held_probe p;
    zvt_wptr<probe> made = p.weak();
    zvt_wptr<probe> copied(made);
    zvt_wptr<probe> assigned;
    assigned = copied;
    // Construction, copy and assignment each add one registration: three links, three counts.
    EXPECT_EQ(p.object->weak_count(), 3u);
    EXPECT_EQ(assigned->value, 7);
    EXPECT_EQ((*copied).value, 7);
    EXPECT_EQ(made.get(), p.object.get());

    p.die();
    for (const zvt_wptr<probe>* w : {&made, &copied, &assigned}) {
        EXPECT_EQ(w->get(), nullptr);
        EXPECT_EQ(thrown_text([&] { (void)(*w)->value; }), "Null pointer");
    }
    // The target's memory is gone now: none of these may reach for it.
    zvt_wptr<probe> dead_copy(made);
    copied.reset();
    assigned = zvt_wptr<probe>();
    EXPECT_EQ(dead_copy.get(), nullptr);
}

TEST(zvt_wptr, assignment_moves_the_registration) {
    held_probe first;
    held_probe second;
    zvt_wptr<probe> w = first.weak();

    // Through a reference, so that the compiler takes the self-assignment as meant.
    zvt_wptr<probe>& same = w;
    // Self-assignment must keep the one registration, neither losing it nor adding a second.
    w = same;
    EXPECT_EQ(first.object->weak_count(), 1u);
    EXPECT_EQ(w.get(), first.object.get());

    // Assigning another target moves the registration: it is removed from the first object and
    // added to the second.
    w = second.weak();
    EXPECT_EQ(first.object->weak_count(), 0u);
    EXPECT_EQ(second.object->weak_count(), 1u);

    w = zvt_wptr<probe>();
    EXPECT_EQ(second.object->weak_count(), 0u);
    EXPECT_EQ(w, zvt_wptr<probe>());
}

TEST(zvt_wptr, a_growing_vector_keeps_every_element_registered) {
    held_probe p;
    {
        std::vector<zvt_wptr<probe>> links;
        for (int i = 0; i < 100; ++i)
            links.push_back(p.weak());
        EXPECT_EQ(p.object->weak_count(), links.size());

        // Dropping the strong pointer alone empties every link, while the object itself still
        // lives.
        p.strong.reset();
        for (const zvt_wptr<probe>& w : links)
            EXPECT_EQ(w.get(), nullptr);
    }
    // The links went while the object lived on; its end must not reach them.
    p.object.reset();
}

TEST(zvt_wptr, a_set_keyed_by_weak_pointers_stays_ordered_when_a_target_dies) {
    std::vector<held_probe> probes(5);
    std::set<zvt_wptr<probe>> keys;
    for (const held_probe& p : probes)
        keys.insert(p.weak());
    // These are separate links equal to the set's elements, so a lookup works on the compared
    // value, not on the same link object.
    zvt_wptr<probe> dead_key = probes[2].weak();
    zvt_wptr<probe> live_key = probes[3].weak();

    probes[2].die();
    EXPECT_EQ(dead_key.get(), nullptr);
    // An emptied key still differs from a default-constructed one, so the set stays sorted after
    // the target dies and the dead key is still found.
    EXPECT_NE(dead_key, zvt_wptr<probe>());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.count(dead_key), 1u);
    ASSERT_NE(keys.find(live_key), keys.end());
    EXPECT_EQ(keys.find(live_key)->get(), probes[3].object.get());

    // The empty pointer sorts first. Adding it makes six keys; erasing the dead key leaves five.
    keys.insert(zvt_wptr<probe>());
    EXPECT_EQ(keys.begin()->get(), nullptr);
    EXPECT_EQ(keys.erase(dead_key), 1u);
    EXPECT_EQ(keys.size(), 5u);
}

TEST(zvt_wptr, an_object_destroyed_while_still_held_empties_its_links) {
    auto object = std::make_unique<probe>();
    // The stray strong pointer would reach the freed object when destroyed,
    // so it is never destroyed.
    alignas(zvt_ptr<probe>) unsigned char storage[sizeof(zvt_ptr<probe>)];
    new (storage) zvt_ptr<probe>(object.get());
    zvt_wptr<probe> w(object.get());

    // The target dies while still strongly held, and its own destruction empties the weak link.
    object.reset();
    EXPECT_EQ(w.get(), nullptr);
}

TEST(zvt_wptr, threads_copy_links_to_one_target_at_once) {
    held_probe p;
    zvt_wptr<probe> source = p.weak();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                zvt_wptr<probe> copy(source);
                zvt_wptr<probe> other;
                other = copy;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(p.object->weak_count(), 1u);
}
