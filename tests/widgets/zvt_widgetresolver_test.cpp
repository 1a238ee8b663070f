/*
 * Checks that zvt_widgetresolver turns text addresses into widgets and widgets back into
 * addresses, against a model world from zvt_resolverworld, with a set installed as global_set. A
 * parameterised table pairs each address with a function that picks the expected widget. That
 * function is called only after resolving, because fixture addresses can add layers as they
 * resolve. Separate tests cover the set root, registered names, making fixture slots, keystone
 * gating, following the active track and layer, the offered example addresses, get_address, and a
 * bare setup with real model objects and no world.
 */
#include "control/zvt_receiveraddresses.h"
#include "zvt_registryscope.h"
#include "zvt_resolverworld.h"
#include "zvt_tempresources.h"
#include "zvt_widgetprobe.h"

#include "composition/zvt_set.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_widgetresolver.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

class zvt_resolver_test : public ::testing::Test {
protected:
    // Members are built in declaration order, so the registry and the world exist before the
    // resolver and outlive it. The constructor swaps in this test's set, and the destructor puts
    // the previous global back.
    zvt_resolver_test() : saved_set(global_set) { global_set = &set; }
    ~zvt_resolver_test() override { global_set = saved_set; }

    // Unwraps the resolver's weak pointer, so results compare against raw widget pointers.
    zvt_widget* resolve(const wxString& address) { return resolver->resolve(address).get(); }

    zvt_tempresources resources{"resolver"};
    zvt_registryscope registry;
    zvt_resolverworld world;
    zvt_set set{0};
    zvt_set* saved_set;
    Singleton<zvt_widgetresolver>::scoped resolver;
};

// The expected widget is a function of the world rather than a pointer, because each test builds
// its own world and some addresses create parts while resolving.
struct t_address_case {
    const char* address;
    // What the address must name, read after resolving; null for nothing.
    std::function<zvt_widget*(zvt_resolverworld&)> expected;
};

// The expected result for addresses that must name nothing.
zvt_widget* nothing(zvt_resolverworld&) {
    return nullptr;
}

// These helpers take indices one lower than the numbers in an address, so track 2 in an address is
// track(w, 1).
zvt_widget* track(zvt_resolverworld& w, int t) {
    return w.tracks.tracks[std::size_t(t)].get();
}

zvt_widget* layer(zvt_resolverworld& w, int t, int l) {
    return &w.layer(t, l);
}

zvt_widget* control(zvt_resolverworld& w, int t, int l, const char* name) {
    return w.layer(t, l).control(name).get();
}

zvt_widget* clip(zvt_resolverworld& w, int t, int l) {
    return w.layer(t, l).clip.get();
}

zvt_widget* clip_control(zvt_resolverworld& w, int t, int l, const char* name) {
    return w.layer(t, l).clip->find_child(name).get();
}

zvt_widget* effect_param(zvt_resolverworld& w, int t, int l, int e, int p) {
    return w.layer(t, l).clip->effects[std::size_t(e)][std::size_t(p)].get();
}

// A null name stands for the preload place's clip itself; any other name picks the clip's child of
// that name.
zvt_widget* preload(zvt_resolverworld& w, int place, const char* name) {
    zvt_widget* clip = w.editor.preload_clips[std::size_t(place)].get();
    return name ? clip->find_child(name).get() : clip;
}

// Keystone elements are grouped by their kind word, and each holds a grid of control points by
// column and row.
zvt_widget* pivot(zvt_resolverworld& w, const char* kind, int element, int column, int row) {
    return w.editor.elements[kind][std::size_t(element)]->get_control_point(column, row).get();
}

// Tracks, layers, places, effects and parameters below count from 0.
const std::vector<t_address_case> address_cases = {
    // Fixed roots match the whole text exactly.
    {"/zvt/editor", [](zvt_resolverworld& w) -> zvt_widget* { return &w.editor; }},
    {"/zvt/trackmanager", [](zvt_resolverworld& w) -> zvt_widget* { return &w.tracks; }},
    {"/zvt/layermanager", [](zvt_resolverworld& w) -> zvt_widget* { return &w.layers; }},
    {"/zvt/render", [](zvt_resolverworld& w) -> zvt_widget* { return &w.render; }},
    {"/ZVT/editor", nothing},
    {"/zvt/editor/", nothing},
    {"/zvt/Editor", nothing},
    {"", nothing},
    {"/", nothing},
    {"/zvt", nothing},
    {"/zvt/", nothing},
    {"/foo/track/1", nothing},
    // Tracks: keywords ignore case, slashes do not count, 0 or a word is the active one.
    {"/zvt/track", [](zvt_resolverworld& w) { return track(w, 0); }},
    {"/zvt/track/2", [](zvt_resolverworld& w) { return track(w, 1); }},
    {"zvt/track/2", [](zvt_resolverworld& w) { return track(w, 1); }},
    {"//zvt//track/2/", [](zvt_resolverworld& w) { return track(w, 1); }},
    {"/ZVT/TRACK/2", [](zvt_resolverworld& w) { return track(w, 1); }},
    {"/zvt/track/ +2", [](zvt_resolverworld& w) { return track(w, 1); }},
    {"/zvt/track/active", [](zvt_resolverworld& w) { return track(w, 0); }},
    {"/zvt/track/0", [](zvt_resolverworld& w) { return track(w, 0); }},
    {"/zvt/track/2x", [](zvt_resolverworld& w) { return track(w, 0); }},
    {"/zvt/track/3", [](zvt_resolverworld& w) { return track(w, 2); }},
    {"/zvt/track/4", nothing},
    {"/zvt/track/-1", nothing},
    {"/zvt/track/99999999999", [](zvt_resolverworld& w) { return track(w, 0); }},
    {"/zvt/track/2/mode", [](zvt_resolverworld& w) { return w.tracks.tracks[1]->find_child("mode").get(); }},
    {"/zvt/track/2/nothere", nothing},
    // Layers.
    {"/zvt/track/1/layer/2", [](zvt_resolverworld& w) { return layer(w, 0, 1); }},
    {"/ZVT/TRACK/1/LAYER/2", [](zvt_resolverworld& w) { return layer(w, 0, 1); }},
    {"/zvt/track/1/layer", [](zvt_resolverworld& w) { return layer(w, 0, 0); }},
    {"/zvt/track/active/layer/active", [](zvt_resolverworld& w) { return layer(w, 0, 0); }},
    {"/zvt/track/0/layer/0", [](zvt_resolverworld& w) { return layer(w, 0, 0); }},
    {"/zvt/track/1/layer/3", nothing},
    {"/zvt/track/1/layer/9", nothing},
    {"/zvt/track/2/layer/active", nothing},
    {"/zvt/track/4/layer/1", nothing},
    {"/zvt/track/1/layer/2/opacity", [](zvt_resolverworld& w) { return control(w, 0, 1, "opacity"); }},
    {"/zvt/track/1/layer/2/OPACITY/extra", [](zvt_resolverworld& w) { return control(w, 0, 1, "opacity"); }},
    {"/zvt/track/1/layer/2/AspectRatio", [](zvt_resolverworld& w) { return layer(w, 0, 1); }},
    {"/zvt/track/1/layer/2/nothere", nothing},
    // Clips.
    {"/zvt/track/1/layer/2/clip", [](zvt_resolverworld& w) { return clip(w, 0, 1); }},
    {"/zvt/track/1/layer/2/Clip/keyout",
     [](zvt_resolverworld& w) { return clip_control(w, 0, 1, "keyout"); }},
    {"/zvt/track/2/layer/3/clip", nothing},
    {"/zvt/track/2/layer/3/clip/speed", nothing},
    {"/zvt/track/active/layer/active/clip/effect", nothing},
    {"/zvt/track/active/layer/active/clip/effect/1/param/2",
     [](zvt_resolverworld& w) { return effect_param(w, 0, 0, 0, 1); }},
    {"/zvt/track/1/layer/1/CLIP/EFFECT/4/PARAM/4",
     [](zvt_resolverworld& w) { return effect_param(w, 0, 0, 3, 3); }},
    {"/zvt/track/1/layer/1/clip/effect/5/param/1", nothing},
    {"/zvt/track/1/layer/1/clip/effect/1/param/5", nothing},
    {"/zvt/track/1/layer/1/clip/effect/1/param/0", nothing},
    {"/zvt/track/1/layer/1/clip/effect/1/param", nothing},
    {"/zvt/track/1/layer/1/clip/effect/1",
     [](zvt_resolverworld& w) { return w.layer(0, 0).clip->choices[0].get(); }},
    {"/zvt/track/1/layer/1/clip/effect/3/other",
     [](zvt_resolverworld& w) { return w.layer(0, 0).clip->choices[2].get(); }},
    {"/zvt/track/1/layer/1/clip/effect/4", nothing},
    {"/zvt/track/1/layer/1/clip/effect/active", nothing},
    // The render widget.
    {"/zvt/render/opacity", [](zvt_resolverworld& w) { return w.render.find_child("opacity").get(); }},
    {"/zvt/RENDER/Opacity", [](zvt_resolverworld& w) { return w.render.find_child("opacity").get(); }},
    {"/zvt/render/opacity/x", nothing},
    {"/zvt/render/effect/9/param", nothing},
    {"/zvt/render/effect/9/param/2", [](zvt_resolverworld& w) { return w.render.parameters[1].get(); }},
    {"/zvt/render/effect/x/param/1/more", [](zvt_resolverworld& w) { return w.render.parameters[0].get(); }},
    {"/zvt/render/effect/1/param/4", nothing},
    {"/zvt/render/fx/1/param/1", nothing},
    {"/zvt/render/effect/1/value/1", nothing},
    // The playlist.
    {"/zvt/playlist/play", [](zvt_resolverworld& w) { return w.editor.playlist.find_child("play").get(); }},
    {"/zvt/PlayList/GotoNext",
     [](zvt_resolverworld& w) { return w.editor.playlist.find_child("gotonext").get(); }},
    {"/zvt/playlist/rewind", nothing},
    // Preload places, in either order.
    {"/zvt/preload/4/trigger", [](zvt_resolverworld& w) { return preload(w, 3, "trigger"); }},
    {"/zvt/preload/trigger/4", [](zvt_resolverworld& w) { return preload(w, 3, "trigger"); }},
    {"/zvt/preload/4", [](zvt_resolverworld& w) { return preload(w, 3, nullptr); }},
    {"/zvt/preload/10/flipflop", [](zvt_resolverworld& w) { return preload(w, 9, "flipflop"); }},
    {"/zvt/preload/75/trigger", [](zvt_resolverworld& w) { return preload(w, 74, "trigger"); }},
    {"/zvt/preload/76/trigger", nothing},
    {"/zvt/preload/-2/trigger", nothing},
    {"/zvt/preload/4/nothere", nothing},
    {"/zvt/preload/tabs", [](zvt_resolverworld& w) { return w.editor.find_child("tabs").get(); }},
    {"/zvt/preload/[put no. here]/trigger", nothing},
    // Fixtures: four per track, counted along the tracks.
    {"/zvt/fixture/1/opacity", [](zvt_resolverworld& w) { return control(w, 0, 0, "opacity"); }},
    {"/zvt/fixture/6/scale", [](zvt_resolverworld& w) { return control(w, 1, 1, "scale"); }},
    {"/zvt/fixture/7", [](zvt_resolverworld& w) { return layer(w, 1, 2); }},
    {"/zvt/fixture/11/clip/position", [](zvt_resolverworld& w) { return clip_control(w, 2, 2, "position"); }},
    {"/zvt/fixture/13/opacity", nothing},
    // Keystone2 control points; the words after the number match exactly.
    {"/zvt/keystone/element/1/pivot/col/1/row/1/xposition",
     [](zvt_resolverworld& w) { return pivot(w, "element", 0, 0, 0); }},
    {"/zvt/KEYSTONE/softedge/2/pivot/col/3/row/2",
     [](zvt_resolverworld& w) { return pivot(w, "softedge", 1, 2, 1); }},
    {"/zvt/keystone/grabber/1/pivot/col/2/row/1",
     [](zvt_resolverworld& w) { return pivot(w, "grabber", 0, 1, 0); }},
    {"/zvt/keystone/element/1", nothing},
    {"/zvt/keystone/element/1/pivot/col/1", nothing},
    {"/zvt/keystone/element/1/Pivot/col/1/row/1", nothing},
    {"/zvt/keystone/element/1/pivot/COL/1/row/1", nothing},
    {"/zvt/keystone/Element/1/pivot/col/1/row/1", nothing},
    {"/zvt/keystone/element/0/pivot/col/1/row/1", nothing},
    {"/zvt/keystone/element/x/pivot/col/1/row/1", nothing},
    {"/zvt/keystone/element/3/pivot/col/1/row/1", nothing},
    {"/zvt/keystone/element/1/pivot/col/4/row/1", nothing},
    {"/zvt/keystone/element/1/pivot/col/1/row/0", nothing},
    {"/zvt/keystone/mesh/1/pivot/col/1/row/1", nothing},
    // Anything else is a registered name, taken as received.
    {"/zvt/beatbutton", nothing},
};

// Fixed roots match only their exact lower-case text. Keyword forms ignore case and extra or
// missing slashes. A track number that does not read as a whole, such as 2x or 99999999999,
// resolves like 0. Fixture n names track (n − 1) / 4, layer (n − 1) % 4, so fixture 6 is track 1,
// layer 1, and fixture 13 is past the three tracks.
class zvt_resolver_table : public zvt_resolver_test, public ::testing::WithParamInterface<t_address_case> {};

TEST_P(zvt_resolver_table, NamesTheExpectedWidget) {
    const t_address_case& c = GetParam();
    // Resolves before calling expected, because fixture rows may add the layer that expected then
    // reads.
    zvt_widget* found = resolve(c.address);
    EXPECT_EQ(found, c.expected(world)) << c.address;
}

INSTANTIATE_TEST_SUITE_P(addresses, zvt_resolver_table, ::testing::ValuesIn(address_cases),
                         [](const ::testing::TestParamInfo<t_address_case>& info) {
                             // The index keeps names unique once zvt_case_name has turned every
                             // slash, space and sign into _, and it also gives the empty address a
                             // name.
                             return zvt_case_name(info.index, info.param.address);
                         });

TEST_F(zvt_resolver_test, TheSetRootNamesTheSet) {
    // The set root names the test's set only as exact text, and a trailing slash names nothing.
    EXPECT_EQ(resolve("/zvt/set"), &set);
    EXPECT_EQ(resolve("/zvt/set/"), nullptr);
}

TEST_F(zvt_resolver_test, RegisteredNamesAreLookedUpAsReceived) {
    zvt_widgetprobe beat(WT_BUTTON);
    zvt_widgetprobe trailing(WT_BUTTON);
    beat.set_name("/zvt/beatbutton");
    trailing.set_name("/zvt/editor/");
    // Registered names match only as received, so case and a trailing slash both count.
    EXPECT_EQ(resolve("/zvt/beatbutton"), &beat);
    EXPECT_EQ(resolve("/zvt/BeatButton"), nullptr);
    EXPECT_EQ(resolve("/zvt/beatbutton/"), nullptr);
    // A name equal to a fixed root plus a slash is found, while the root itself still names the
    // editor.
    EXPECT_EQ(resolve("/zvt/editor/"), &trailing);
    EXPECT_EQ(resolve("/zvt/editor"), &world.editor);
}

// A fixture number that is no number, or 0, names no slot: nothing is made
// for it however often it arrives.
TEST_F(zvt_resolver_test, OnlyAValidEmptyFixtureSlotGetsANewLayer) {
    // -1 and -5 are negative, and 13 is past the twelve slots that three tracks of four offer.
    for (const char* address : {"/zvt/fixture/x/opacity", "/zvt/fixture/0/opacity", "/zvt/fixture/-1/opacity",
                                "/zvt/fixture/-5/opacity", "/zvt/fixture/13/opacity"})
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(resolve(address), nullptr) << address;
    EXPECT_EQ(world.tracks.layers_added, 0);

    // Fixture 5 is track 1, slot 0, which is empty in this world, so resolving it adds one layer
    // there. Asking again finds that layer and adds none.
    zvt_widget* first = resolve("/zvt/fixture/5/opacity");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.tracks.layers_added, 1);
    EXPECT_EQ(first, control(world, 1, 0, "opacity"));
    EXPECT_EQ(resolve("/zvt/fixture/5/opacity"), first);
    EXPECT_EQ(world.tracks.layers_added, 1);

    // A new layer shows no clip, so its clip names nothing, but it stays.
    EXPECT_EQ(resolve("/zvt/fixture/8/clip/speed"), nullptr);
    // Fixture 8 is track 1, slot 3.
    EXPECT_EQ(world.tracks.layers_added, 2);
    EXPECT_NE(world.tracks.tracks[1]->slots[3], nullptr);
}

TEST_F(zvt_resolver_test, KeystoneAddressesNameNothingWhileKeystone2IsNotInUse) {
    const char* address = "/zvt/keystone/element/1/pivot/col/1/row/1/yposition";
    // The address names a pivot while keystone2 is in use and names nothing once it is switched
    // off.
    ASSERT_NE(resolve(address), nullptr);
    world.editor.keystone2_in_use = false;
    EXPECT_EQ(resolve(address), nullptr);
}

TEST_F(zvt_resolver_test, AChangedActiveTrackAndLayerAreFollowed) {
    // active_track and active_slot are 0-based, and both the active word and 0 follow them.
    world.tracks.active_track = 2;
    world.tracks.tracks[2]->active_slot = 3;
    EXPECT_EQ(resolve("/zvt/track/active/layer/active/opacity"), control(world, 2, 3, "opacity"));
    EXPECT_EQ(resolve("/zvt/track/0/layer"), layer(world, 2, 3));
}

// Every example names a widget of a full model, except the ones still
// holding "[put no. here]" where a place, effect or parameter number belongs,
// the bare effect entry and the render widget's aspect ratio, for which it
// has no control.
TEST_F(zvt_resolver_test, TheOfferedExamplesNameWidgets) {
    zvt_widgetprobe beat(WT_BUTTON);
    beat.set_name("/zvt/beatbutton");
    // Pins the size of the list so the indices below keep their meaning. Growing or reordering the
    // examples means updating both.
    ASSERT_EQ(std::size(receiver_address_examples), 85u);
    std::vector<int> unnamed;
    for (std::size_t i = 0; i < std::size(receiver_address_examples); ++i)
        if (!resolve(receiver_address_examples[i]))
            unnamed.push_back(int(i));
    // The indices are 0-based positions in receiver_address_examples.
    EXPECT_EQ(unnamed, (std::vector<int>{17, 31, 42, 73, 82}));
}

TEST_F(zvt_resolver_test, GetAddressAsksTheTrackManagerThenTheParentsName) {
    // Three parts at different depths below a track must each give an address under /zvt/track/
    // that resolves back to the same widget.
    for (zvt_widget* part : {control(world, 0, 1, "rotation"), clip_control(world, 0, 0, "speed"),
                             effect_param(world, 1, 1, 2, 3)}) {
        const wxString address = resolver->get_address(zvt_wptr<zvt_widget>(part));
        EXPECT_TRUE(address.StartsWith("/zvt/track/")) << address;
        EXPECT_EQ(resolve(address), part) << address;
    }
    // The 0-based effect_param(1, 1, 2, 3) is written 1-based: track 2, layer 2, effect 3, param
    // 4.
    EXPECT_EQ(resolver->get_address(zvt_wptr<zvt_widget>(effect_param(world, 1, 1, 2, 3))),
              "/zvt/track/2/layer/2/clip/effect/3/param/4");

    zvt_widgetprobe channel(WT_PANEL);
    zvt_widgetprobe damp(WT_SLIDER);
    channel.add_child("dampcontroller: damping of the level", damp);
    // A child of an unnamed parent has no address. Once the parent is named, the address is the
    // parent's name, a slash and the child's name as given, spaces and colon included.
    EXPECT_EQ(resolver->get_address(zvt_wptr<zvt_widget>(&damp)), "");
    channel.set_name("/zvt/audiochannel");
    EXPECT_EQ(resolver->get_address(zvt_wptr<zvt_widget>(&damp)),
              "/zvt/audiochannel/dampcontroller: damping of the level");
    // The named parent itself gets no address from get_address.
    EXPECT_EQ(resolver->get_address(zvt_wptr<zvt_widget>(&channel)), "");
}

TEST_F(zvt_resolver_test, GetAddressOfAnEmptyPointerIsAProgrammingError) {
    // An empty pointer throws a C string instead of returning an empty address.
    EXPECT_THROW(resolver->get_address(zvt_wptr<zvt_widget>()), const char*);
}

// With model objects that offer none of their parts, and without any, the
// forms below them name nothing and the rest still works.
TEST(zvt_resolver_bare, ObjectsWithoutPartsNameNothingBelowThemselves) {
    // The track manager reads its start-up settings.
    zvt_tempresources resources("resolverbare");
    // Runs outside the fixture, so it builds its own settings, registry and resolver, and no
    // resolverworld.
    zvt_registryscope registry;
    Singleton<zvt_widgetresolver>::scoped resolver;

    // Before any top-level widget is made.
    for (const char* address :
         {"/zvt/editor", "/zvt/render/opacity", "/zvt/track/1", "/zvt/preload/1/trigger", "/zvt/preload/tabs",
          "/zvt/fixture/1/opacity", "/zvt/keystone/element/1"})
        EXPECT_EQ(resolver->resolve(address).get(), nullptr) << address;

    // Real model objects. The globals they replace are saved here and restored at the end.
    zvt_trackmanager tracks;
    zvt_render render;
    zvt_editor editor;
    zvt_widgetprobe tabs(WT_BUTTON);
    editor.add_child("tabs", tabs);
    zvt_trackmanager* saved_tracks = global_trackmanager;
    zvt_render* saved_render = global_render;
    zvt_editor* saved_editor = global_editor;
    global_trackmanager = &tracks;
    global_render = &render;
    global_editor = &editor;
    EXPECT_EQ(resolver->resolve("/zvt/editor").get(), &editor);
    // The render widget's opacity address names its opacity_slider member.
    EXPECT_EQ(resolver->resolve("/zvt/render/opacity").get(), &render.opacity_slider);
    EXPECT_EQ(resolver->resolve("/zvt/preload/tabs").get(), &tabs);
    // The track manager offers its tracks; without a number the active one.
    EXPECT_EQ(resolver->resolve("/zvt/track").get(), tracks.get_active_track_widget().get());
    EXPECT_EQ(resolver->resolve("/zvt/track/1").get(), tracks.get_track_widget(0).get());
    // Tracks and layers offer their slots: an empty slot names nothing until
    // the fixture form makes a layer there.
    EXPECT_EQ(resolver->resolve("/zvt/track/1/layer/1").get(), nullptr);
    const zvt_widget* fixture = resolver->resolve("/zvt/fixture/1/opacity").get();
    ASSERT_NE(fixture, nullptr);
    // Resolving fixture 1 made a layer in track 1's first slot, which the layer address now names
    // as the new control's parent.
    EXPECT_EQ(fixture->get_parent().get(), resolver->resolve("/zvt/track/1/layer/1").get());
    // The editor's trigger bank offers its places' clips.
    EXPECT_EQ(resolver->resolve("/zvt/preload/1/trigger").get(),
              &editor.get_preload_bank().place(0).clip.gate_trigger);
    // These forms need parts the real objects do not offer here, so they name nothing.
    for (const char* address :
         {"/zvt/render/effect/1/param/1", "/zvt/playlist/play", "/zvt/keystone/element/1/pivot/col/1/row/1"})
        EXPECT_EQ(resolver->resolve(address).get(), nullptr) << address;

    // Restores the globals saved above for the tests that follow.
    global_trackmanager = saved_tracks;
    global_render = saved_render;
    global_editor = saved_editor;
}

} // namespace
