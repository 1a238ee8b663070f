/*
 * Tests zvt_undoable<T>, the per-owner history of stored states: how many states are kept, how a
 * store after an undo drops the undone ones, what undo and redo do at the ends, and that the
 * program's undo chain steps a widget owner. value_owner keeps its whole state in one field, so
 * reading value after undo or redo shows exactly what set_state received. The typed suite repeats
 * one store, undo and redo round for six state types, including values wider than 32 bits,
 * non-ASCII text and XML documents.
 */
#include "widgets/zvt_undoable.h"

#include "zvt_registryscope.h"
#include "widgets/zvt_undochain.h"
#include "widgets/zvt_widget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>

namespace {

// An owner whose whole state is one value; the tests change the value as a
// user would and read back what undo and redo applied.
template <typename T> struct value_owner : zvt_undoable<T> {
    T value{};
    T get_state() override { return value; }
    void set_state(const T& state) override { value = state; }

    void change(const T& v) {
        value = v;
        this->store_state(zvt_wptr<zvt_widget>());
    }
};

using number_owner = value_owner<double>;

// A widget whose value is its undoable state, as a slider keeps it; the
// program's undo chain reaches it through undo_step and redo_step.
struct undoable_slider : zvt_widget, zvt_undoable<double> {
    undoable_slider() { keep_undo_history(*this); }

    zvt_wtype get_type() const override { return WT_SLIDER; }
    double get_state() override { return get_value(); }
    void set_state(const double& state) override { set_value(float(state)); }

    void change(double v) {
        set_value(float(v));
        zvt_widget::store_state();
    }
};

std::string text_of(const TiXmlDocument& doc) {
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.CStr();
}

template <typename T> bool same(const T& a, const T& b) {
    return a == b;
}
// An exact-match overload, preferred over the template for documents, which compare by their
// printed XML text.
bool same(const TiXmlDocument& a, const TiXmlDocument& b) {
    return text_of(a) == text_of(b);
}

// LinkEndChild takes ownership of the new element, so the document frees it.
TiXmlDocument document_with(const char* root) {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlElement(root));
    return doc;
}

template <typename T> struct two_states;
template <> struct two_states<bool> {
    static bool first() { return false; }
    static bool second() { return true; }
};
template <> struct two_states<unsigned int> {
    static unsigned int first() { return 3; }
    // 4000000000 and, below, 1 << 40 lie beyond int, so a state passed through a narrower type
    // would fail to come back.
    static unsigned int second() { return 4000000000u; }
};
template <> struct two_states<long> {
    static long first() { return -5; }
    static long second() { return 1L << 40; }
};
template <> struct two_states<wxString> {
    static wxString first() { return "Additive"; }
    static wxString second() { return wxString::FromUTF8("Überblendung"); }
};
template <> struct two_states<wxRealPoint> {
    static wxRealPoint first() { return {0.25, -1.5}; }
    static wxRealPoint second() { return {3.0, 4.0}; }
};
template <> struct two_states<TiXmlDocument> {
    static TiXmlDocument first() { return document_with("ZentravisSet_V2_0"); }
    static TiXmlDocument second() { return document_with("ZentravisPatch_V2_0"); }
};

} // namespace

// 21 stores keep only states 2 to 21: 30 undos stop at 2 because state 1 was dropped, and 19 redos
// climb back to 21.
TEST(zvt_undoable, keeps_the_twenty_newest_states) {
    number_owner owner;
    for (int i = 1; i <= 21; ++i)
        owner.change(i);
    for (int i = 0; i < 30; ++i)
        owner.undo();
    EXPECT_EQ(owner.value, 2);
    for (int i = 0; i < 19; ++i)
        owner.redo();
    EXPECT_EQ(owner.value, 21);
}

TEST(zvt_undoable, a_store_after_undo_cuts_off_the_undone_states) {
    number_owner owner;
    owner.change(1); // A
    owner.change(2); // B
    owner.change(3); // C
    owner.undo();
    EXPECT_EQ(owner.value, 2);
    owner.change(4); // D: the history is now D, B, A

    // Right after the cutting store there is nothing newer, so redo reapplies 4. Two undos reach
    // A, a third stays at A, and two redos go 1, 2, 4, which shows C is gone.
    owner.redo();
    EXPECT_EQ(owner.value, 4);
    owner.undo();
    EXPECT_EQ(owner.value, 2);
    owner.undo();
    EXPECT_EQ(owner.value, 1);
    owner.undo();
    EXPECT_EQ(owner.value, 1);
    owner.redo();
    owner.redo();
    EXPECT_EQ(owner.value, 4);
}

// With nothing stored, undo leaves 9. Once a state is stored, overwriting value by hand and then
// undoing at the oldest end, or redoing at the newest, puts the stored state back instead of doing
// nothing.
TEST(zvt_undoable, the_ends_of_the_history_reapply_their_state) {
    number_owner owner;
    owner.value = 9;
    owner.undo();
    EXPECT_EQ(owner.value, 9);

    owner.change(1);
    owner.value = 5;
    owner.undo();
    EXPECT_EQ(owner.value, 1);

    owner.change(2);
    owner.value = 5;
    owner.redo();
    EXPECT_EQ(owner.value, 2);
}

// Both stores go through the widget side, and undochain_undo and undochain_redo reach this slider
// without it being named.
TEST(zvt_undoable, the_undo_chain_steps_the_owner_that_stored_last) {
    zvt_registryscope registry;
    undoable_slider w;
    w.change(0.25);
    w.change(0.75);
    undochain_undo();
    EXPECT_FLOAT_EQ(w.get_value(), 0.25f);
    undochain_redo();
    EXPECT_FLOAT_EQ(w.get_value(), 0.75f);
}

template <typename T> class zvt_undoable_states : public testing::Test {};
using state_types = testing::Types<bool, unsigned int, long, wxString, wxRealPoint, TiXmlDocument>;
TYPED_TEST_SUITE(zvt_undoable_states, state_types);

TYPED_TEST(zvt_undoable_states, undo_and_redo_apply_the_stored_states) {
    value_owner<TypeParam> owner;
    owner.change(two_states<TypeParam>::first());
    owner.change(two_states<TypeParam>::second());
    owner.undo();
    // same picks the document overload for TiXmlDocument and == for the other types.
    EXPECT_TRUE(same(owner.value, two_states<TypeParam>::first()));
    owner.redo();
    EXPECT_TRUE(same(owner.value, two_states<TypeParam>::second()));
}
