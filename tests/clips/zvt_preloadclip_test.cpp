// The preload clip's triggers as a peer and the operator reach them: values
// at the buttons' receiver names fire copies of the clip onto the active
// track with the template layer's look and fade-in, "trigger" holds its
// layer while pressed, "flipflop" toggles it, "swap" replaces the active
// layer's clip; and the clearing question, the preview and the full view.
#include "clips/zvt_preloadclip.h"

#include "media/zvt_globalmediacache.h"
#include "widgets/zvt_widgetregistry.h"
#include "zvt_clipstagetest.h"
#include "zvt_oscmessage.h"
#include "zvt_procstatus.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testmovies.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>

namespace {

// The process's threads by id.
std::set<std::string> thread_ids() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

int thread_count() {
    return int(thread_ids().size());
}

// Threads running now that did not run before; one that ended meanwhile (a
// library's helper) is no concern of the count.
std::size_t threads_added(const std::set<std::string>& before) {
    std::size_t added = 0;
    for (const std::string& id : thread_ids())
        added += before.count(id) == 0 ? 1 : 0;
    return added;
}

// A sanitizer's shadow memory (and AddressSanitizer's quarantine of freed
// blocks) grows with what is allocated and freed, so resident growth there
// tells nothing about what is held.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZVT_RESIDENT_UNTOLD
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZVT_RESIDENT_UNTOLD
#endif
#ifdef ZVT_RESIDENT_UNTOLD
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

class preloadclip_test : public zvt_clipstagetest {
protected:
    void SetUp() override {
        zvt_clipstagetest::SetUp();
        if (HasFatalFailure())
            return;
        preload = std::make_unique<zvt_preloadclip>(4);
        preload->set_media(picture(200, 100, 0));
    }
    void TearDown() override {
        preload.reset();
        zvt_clipstagetest::TearDown();
    }
    // A value arriving by OSC at the button's receiver name.
    static void send(zvt_widget& button, float value) {
        const zvt_oscmessage message(button.get_name().utf8_str(),
                                     [value](osc::OutboundPacketStream& s) { s << value; });
        button.receive_osc(message.received(), wxString());
    }
    std::size_t layers() { return active_track().count_layers(); }
    std::size_t live_count() { return editor->get_live_clips().size(); }

    std::unique_ptr<zvt_preloadclip> preload;
};

TEST_F(preloadclip_test, TheTriggersAreReachedByTheirReceiverNames) {
    EXPECT_EQ(preload->get_type(), WT_PRELOADCLIP);
    EXPECT_EQ(preload->get_title(), "Preload 4");
    struct row {
        const char* name;
        zvt_button* button;
    };
    for (const row r : {row{"/zvt/preload/4/add", &preload->add_trigger},
                        row{"/zvt/preload/4/swap", &preload->swap_trigger},
                        row{"/zvt/preload/4/trigger", &preload->gate_trigger},
                        row{"/zvt/preload/4/flipflop", &preload->flipflop_trigger}}) {
        EXPECT_EQ(registry.get().find_by_name(r.name).get(), r.button) << r.name;
        EXPECT_EQ(preload->find_child(wxString(r.name).AfterLast('/')).get(), r.button) << r.name;
    }
    // The editor never releases a preload clip.
    EXPECT_TRUE(editor->release_clip(zvt_wptr<zvt_clip>(preload.get())));
    EXPECT_EQ(editor->get_released_count(), 0u);
}

TEST_F(preloadclip_test, AddFiresCopiesWithTheTemplatesLookAndFadesInAboveTheBottom) {
    struct row {
        int fadein_ms;
        float upper_opacity_after_500;
    };
    for (const row r : {row{1000, 0.5f}, row{100, 1.0f}}) {
        SCOPED_TRACE(r.fadein_ms);
        manager->clear_active_track();
        editor->draw();
        store->set_int("/windows/misc/", "layer_default_fadein", r.fadein_ms);
        preload->template_layer.rotation_slider.set_value(0.3f);
        set_clock(1000);
        send(preload->add_trigger, 1.0f);
        EXPECT_EQ(layers(), 0u) << "a value above 0.01 does not add";
        for (int i = 0; i < 3; ++i)
            send(preload->add_trigger, 0.0f);
        ASSERT_EQ(layers(), 3u);
        EXPECT_EQ(live_count(), 3u);
        set_clock(1500);
        for (int slot = 0; slot < 3; ++slot) {
            zvt_layer& layer = *active_track().get_layer(slot).get();
            layer.opacity_slider.tick();
            EXPECT_NEAR(layer.get_opacity(), slot == 0 ? 1.0f : r.upper_opacity_after_500, 0.02f) << slot;
            EXPECT_FLOAT_EQ(layer.rotation_slider.get_value(), 0.3f);
            ASSERT_NE(layer.get_clip().get(), nullptr);
            EXPECT_NE(layer.get_clip().get(), preload.get()) << "a copy plays";
            EXPECT_EQ(layer.get_clip()->get_media(), preload->get_media());
        }
    }
}

TEST_F(preloadclip_test, AFiredLayersLookGoesBackToTheTemplateOnlyWhenSetTo) {
    for (const bool affect : {false, true}) {
        SCOPED_TRACE(affect);
        manager->clear_active_track();
        store->set_bool("/windows/misc/", "layer_affect_preload", affect);
        preload->template_layer.translationx_slider.set_value(0.5f);
        send(preload->add_trigger, 0.0f);
        ASSERT_EQ(layers(), 1u);
        zvt_layer& fired = *active_track().get_layer(0).get();
        fired.translationx_slider.set_value(0.8f);
        fired.place_pivots(true, false);
        EXPECT_FLOAT_EQ(preload->template_layer.translationx_slider.get_value(), affect ? 0.8f : 0.5f);
    }
}

TEST_F(preloadclip_test, TheGateHoldsOneLayerWhilePressed) {
    send(preload->gate_trigger, 1.0f);
    send(preload->gate_trigger, 1.0f);
    EXPECT_EQ(layers(), 1u);
    send(preload->gate_trigger, 0.0f);
    EXPECT_EQ(layers(), 0u);
    EXPECT_EQ(preload->get_gate_layer().get(), nullptr);
    editor->draw();
    EXPECT_EQ(live_count(), 0u) << "the copy went with its layer";

    // A gate layer deleted by hand leaves the gate idle.
    const zvt_wptr<zvt_layer> fired = preload->trigger();
    ASSERT_EQ(layers(), 1u);
    EXPECT_EQ(fired.get(), active_track().get_layer(0).get());
    manager->delete_layer(0);
    EXPECT_EQ(preload->get_gate_layer().get(), nullptr);
    send(preload->gate_trigger, 1.0f);
    EXPECT_EQ(layers(), 1u);
    EXPECT_NE(preload->get_gate_layer().get(), nullptr);
}

TEST_F(preloadclip_test, FlipflopTogglesItsLayerOnEveryRelease) {
    const std::size_t expected[] = {1, 0, 1};
    for (std::size_t count : expected) {
        send(preload->flipflop_trigger, 1.0f);
        send(preload->flipflop_trigger, 0.0f);
        EXPECT_EQ(layers(), count);
    }
    // Removed by other means, the next release fires again.
    manager->delete_layer(0);
    send(preload->flipflop_trigger, 0.0f);
    EXPECT_EQ(layers(), 1u);
}

TEST_F(preloadclip_test, NothingFiresOntoAFullTrackOrWithoutMedia) {
    for (int slot = 0; slot < 8; ++slot)
        manager->add_layer_for_clip(editor->create_clip(nullptr), slot);
    const std::size_t live = live_count();
    for (zvt_button* button : {&preload->add_trigger, &preload->gate_trigger, &preload->flipflop_trigger}) {
        send(*button, 1.0f);
        send(*button, 0.0f);
    }
    EXPECT_FALSE(preload->fire(zvt_preloadclip::FIRE_ADD));
    EXPECT_EQ(live_count(), live) << "no copy is made";

    manager->clear_active_track();
    preload->set_media(nullptr);
    EXPECT_FALSE(preload->fire(zvt_preloadclip::FIRE_ADD));
    send(preload->swap_trigger, 0.0f);
    EXPECT_EQ(layers(), 0u);
}

TEST_F(preloadclip_test, SwapReplacesTheActiveLayersClipOrAdds) {
    send(preload->swap_trigger, 0.0f);
    ASSERT_EQ(layers(), 1u);
    const zvt_wptr<zvt_layer> layer = active_track().get_active_layer();
    ASSERT_NE(layer.get(), nullptr);
    const zvt_wptr<zvt_clip> first = layer->get_clip();
    layer->rotation_slider.set_value(0.9f);

    send(preload->swap_trigger, 0.0f);
    EXPECT_EQ(layers(), 1u);
    EXPECT_NE(layer->get_clip(), first);
    EXPECT_FLOAT_EQ(layer->rotation_slider.get_value(), 0.9f) << "the layer keeps its look";
    editor->draw();
    EXPECT_EQ(first.get(), nullptr) << "the clip it showed before is gone";
    EXPECT_EQ(live_count(), 1u);
}

TEST_F(preloadclip_test, ClearingAsksFirstAndFiredLayersPlayOn) {
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    send(preload->add_trigger, 0.0f);
    preload->template_layer.rotation_slider.set_value(0.1f);
    const t_command clear{float(zvt_preloadclip::CONTROL_CLEAR), 0.0f, 0.0f, 1.0f};
    answers.message_answers = {wxNO, wxCANCEL, wxYES};
    preload->on_command(clear);
    preload->on_command(clear);
    ASSERT_NE(preload->get_media(), nullptr);
    EXPECT_FLOAT_EQ(preload->template_layer.rotation_slider.get_value(), 0.1f);
    preload->clear_button.set_value(0.0f);
    ASSERT_EQ(answers.messages.size(), 3u);
    EXPECT_EQ(answers.messages[0].message, "Clear Preload?");
    EXPECT_EQ(answers.messages[0].caption, "Confirm");
    EXPECT_EQ(answers.messages[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    EXPECT_EQ(preload->get_media(), nullptr);
    EXPECT_FLOAT_EQ(preload->template_layer.rotation_slider.get_value(), 0.5f) << "back at its defaults";
    ASSERT_EQ(layers(), 1u);
    EXPECT_NE(active_track().get_layer(0)->get_clip()->get_media(), nullptr);
}

TEST_F(preloadclip_test, ThePreviewIsMadeOnceAndTheMediumGivenUp) {
    EXPECT_TRUE(preload->is_preview_pending());
    next_frame();
    preload->update_preview();
    EXPECT_FALSE(preload->is_preview_pending()) << "a picture is previewed at once";

    // A movie waits for its key-in frame in the frame cache.
    zvt_fakemedium movie(50, 40);
    preload->set_media(&movie);
    EXPECT_TRUE(preload->is_preview_pending());
    next_frame();
    preload->update_preview();
    EXPECT_TRUE(preload->is_preview_pending());
    preload->set_media(nullptr);
}

// Stands in for the place that owns a preload clip.
class zvt_placeprobe : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_PRELOADSPACE; }
    void on_command(t_command command) override { commands.push_back(command); }
    std::vector<t_command> commands;
};

TEST_F(preloadclip_test, MouseEventsGoToThePlaceNotIntoGestures) {
    zvt_placeprobe place;
    preload->set_command_target(zvt_wptr<zvt_widget>(&place), 1);
    mouse(*preload, zvt_mousekind::press, 200, 200);
    mouse(*preload, zvt_mousekind::drag, 200, 700, layermanager.get());
    mouse(*preload, zvt_mousekind::release, 200, 700, layermanager.get());
    ASSERT_EQ(place.commands.size(), 3u);
    EXPECT_EQ(place.commands[0].command_id, 1.0f);
    EXPECT_EQ(place.commands[2].mouse_kind(), zvt_mousekind::release);
    EXPECT_EQ(layers(), 0u);
    EXPECT_FLOAT_EQ(preload->shown_scale, 1.0f);
    EXPECT_EQ(live_count(), 0u);
}

TEST_F(preloadclip_test, TheFullViewPlaysFromKeyIn) {
    auto movie = std::make_unique<zvt_fakemedium>(100, 40);
    preload->set_media(movie.get());
    preload->keyin_slider.set_value(0.25f);
    preload->position_slider.set_value(0.8f);
    preload->enter_full_view();
    EXPECT_TRUE(preload->is_full_size());
    EXPECT_FLOAT_EQ(preload->get_position(), 0.25f);
    preload->leave_full_view();
    EXPECT_FALSE(preload->is_full_size());
    preload->set_media(nullptr);
}

// The Speed value a still picture's place keeps, as its bank file holds it.
float saved_speed(const zvt_preloadclip& clip) {
    TiXmlElement place("clipdescription");
    clip.save_description(&place);
    const TiXmlElement* slider = TiXmlHandle(&place)
                                     .FirstChildElement("Clip")
                                     .FirstChildElement("slider_speed")
                                     .FirstChildElement()
                                     .ToElement();
    double value = -1.0;
    if (slider)
        slider->QueryDoubleAttribute("value", &value);
    return float(value);
}

// A place's clip played in its full view, in each of the seven modes, past
// the end of its still picture's second: what the operator set is what the
// bank file keeps and every copy fired from it takes, however the play mode
// stopped or turned the clip at its end meanwhile.
TEST_F(preloadclip_test, PlayingInTheFullViewChangesNeitherTheKeptSpeedNorTheCopies) {
    const float operator_speed = 0.7f;
    for (int mode = 0; mode < t_playstate::mode_count; ++mode) {
        set_clock(0);
        preload->set_media(picture(200, 100, 0));
        preload->mode_slider.set_value(float(mode / 6.0));
        preload->speed_slider.set_value(operator_speed);
        preload->enter_full_view();
        // Past the picture's end, and on until the mode stopped the clip, if
        // it does: saved then, the fault would show. A bounce turns there and
        // leaves the Speed slider as it was.
        const bool stops = mode == t_playstate::mode_oneshot;
        const bool turns = mode == t_playstate::mode_bounce;
        const auto ended = [&] {
            return stops ? !t_playstate::same_speed(preload->speed_slider.get_value(), operator_speed)
                         : !turns || preload->get_play_speed() < 0.0f;
        };
        for (int ms = 40; ms <= 1200 || (!ended() && ms <= 4000); ms += 40) {
            set_clock(ms);
            next_frame();
            preload->advance();
        }
        EXPECT_EQ(!t_playstate::same_speed(preload->speed_slider.get_value(), operator_speed), stops)
            << "mode " << mode << ": the full view plays the mode";
        EXPECT_EQ(preload->get_play_speed() < 0.0f, turns)
            << "mode " << mode << ": the full view plays the mode";
        const wxString mode_name = preload->get_mode_name();
        EXPECT_FLOAT_EQ(saved_speed(*preload), operator_speed) << "mode " << mode;
        ASSERT_TRUE(preload->fire(zvt_preloadclip::FIRE_ADD)) << "mode " << mode;
        const zvt_clip& copy = *active_track().get_layer(int(layers()) - 1)->get_clip();
        EXPECT_FLOAT_EQ(copy.speed_slider.get_value(), operator_speed) << "mode " << mode;
        EXPECT_EQ(copy.get_mode_name(), mode_name) << "mode " << mode;
        preload->leave_full_view();
        // Open again, the full view plays the kept speed from key in.
        preload->enter_full_view();
        EXPECT_FLOAT_EQ(preload->speed_slider.get_value(), operator_speed) << "mode " << mode;
        preload->leave_full_view();
    }
}

// After a one-shot stopped the clip, what the operator then sets is kept,
// even the stopped value itself, whether sent or pressed on the slider; the
// pointer resting on the slider sets nothing.
TEST_F(preloadclip_test, TheOperatorsSpeedAfterAnEndIsKept) {
    preload->mode_slider.set_value(float(t_playstate::mode_oneshot / 6.0));
    const auto stop_at_end = [this] {
        set_clock(0);
        preload->enter_full_view();
        for (int ms = 40; ms <= 1600; ms += 40) {
            set_clock(ms);
            next_frame();
            preload->advance();
        }
    };
    stop_at_end();
    ASSERT_FLOAT_EQ(preload->speed_slider.get_value(), 0.5f) << "stopped at its end";
    EXPECT_FLOAT_EQ(saved_speed(*preload), 0.6f);
    send(preload->speed_slider, 0.5f);
    EXPECT_FLOAT_EQ(saved_speed(*preload), 0.5f) << "set by the operator";
    send(preload->speed_slider, 0.8f);
    set_clock(1640);
    next_frame();
    preload->advance();
    EXPECT_FLOAT_EQ(saved_speed(*preload), 0.8f);
    preload->leave_full_view();

    stop_at_end();
    ASSERT_FLOAT_EQ(preload->speed_slider.get_value(), 0.5f) << "stopped at its end";
    mouse(preload->speed_slider, zvt_mousekind::move, 200, 200);
    EXPECT_FLOAT_EQ(saved_speed(*preload), 0.8f) << "the pointer rests on the slider";
    mouse(preload->speed_slider, zvt_mousekind::press, 200, 200);
    mouse(preload->speed_slider, zvt_mousekind::release, 200, 200);
    EXPECT_FLOAT_EQ(saved_speed(*preload), 0.5f) << "pressed by the operator";
}

TEST_F(preloadclip_test, AMovieWaitingInItsPlaceRunsNoThreadAndHoldsLittleUntilFired) {
    store->set_bool("/audiomanager/out/", "open_audio", false);
    // Each place its own 720p movie: one file opened four times is one media.
    int number = 10;
    auto place_movie = [this, &number](const std::string& name) {
        const std::string path = folder + name + ".mp4";
        std::filesystem::copy_file(zvt_testmovies::hd_with_sound(), path,
                                   std::filesystem::copy_options::overwrite_existing);
        auto place = std::make_unique<zvt_preloadclip>(number++);
        place->set_media(cache->open_media(path));
        next_frame();
        place->update_preview();
        EXPECT_FALSE(place->is_preview_pending()) << name << ": the first picture is the preview";
        return place;
    };
    // The first movie pays for what every later one shares (the preview
    // pass, the colour program, FFmpeg's tables).
    std::vector<std::unique_ptr<zvt_preloadclip>> places;
    places.push_back(place_movie("warm"));
    const std::set<std::string> threads = thread_ids();
    const std::optional<long> before_kb = zvt_procstatus_kb(getpid(), "VmRSS");
    for (const char* name : {"one", "two", "three", "four"})
        places.push_back(place_movie(name));
    const std::optional<long> after_kb = zvt_procstatus_kb(getpid(), "VmRSS");
    ASSERT_TRUE(before_kb && after_kb) << "VmRSS unread in /proc/self/status";
    const long long per_movie = (*after_kb - *before_kb) * 1024LL / 4;
    std::cout << "resident growth per waiting 720p movie: " << per_movie / 1024 << " KiB" << std::endl;
    EXPECT_EQ(threads_added(threads), 0u) << "no movie waiting in the bank runs a thread";
    if (!sanitized) {
        EXPECT_LT(per_movie, 16LL << 20);
    }

    ASSERT_TRUE(places[1]->fire(zvt_preloadclip::FIRE_ADD));
    EXPECT_GT(threads_added(threads), 0u) << "the fired copy plays through its own decoder";
    places[2]->enter_full_view();
    GLuint texture = 0;
    places[2]->get_media()->loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>(places[2].get()));
    const int playing = thread_count();
    places[2]->leave_full_view();
    EXPECT_TRUE(zvt_testenv::wait_until([&] {
        cache->update();
        return thread_count() < playing;
    })) << "the open place played; closed again, its decoder ends";
    for (auto& place : places)
        place->set_media(nullptr);
}

} // namespace
