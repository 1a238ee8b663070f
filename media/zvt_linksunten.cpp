/*
 * Runs the bottom-left canvas panel: it draws the audio analyser's sliders, a beat slider whose
 * value cycles 0..1 once per beat, and, in tap mode, the tap button, over the panel's own area and
 * hint line. Each draw exchanges band levels with the analyser, advances the beat phase from
 * get_bpm, and renews the tempo detector. get_bpm reads one of three sources: the analyser's
 * detector, taps recorded in on_command, or MIDI clock times fed from another thread under
 * midi_clock_lock. GLEW's header comes first because it must precede any other GL header.
 */
#include <GL/glew.h>

#include "media/zvt_linksunten.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "media/zvt_audioanalyser.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_globalmediacache.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>

namespace {

// The deque keeps exactly this many clocks, so its 23 gaps span just under one beat.
constexpr std::size_t clocks_per_beat = 24;
// 60000 ms per minute over the 23 intervals of 24 clocks, times 23 / 24.
constexpr double ms_per_minute_over_23_clocks = 57500.0;
constexpr long long detector_life_ms = 30000;
// Six taps give five gaps to average.
constexpr std::size_t taps_for_tempo = 6;
// Checked only inside tap_bpm, and only once at least six taps are kept.
constexpr long long taps_kept_ms = 10000;
// The sliders share this width of the panel, from x 1.2 on.
constexpr float slider_span = 1.6f;

// Values as stored in "beatdetectiontype".
enum beat_source { beat_detector = 0, beat_taps = 1, beat_midi_clock = 2 };

// The clock is an int that an external source may set anywhere.
long long ms_since(int then) {
    // Widening before subtracting keeps a difference such as a large clock minus a negative stamp
    // from overflowing int.
    return static_cast<long long>(frame_time_ms) - then;
}

} // namespace

zvt_linksunten::zvt_linksunten() : analyser(std::make_unique<zvt_audioanalyser>()) {
    set_helptext("deletion area - drop items here to delete");
    // The sliders exist only if the analyser was shown at construction; otherwise the list stays
    // empty and the drawing and storing code skip it.
    if (analyser_shown.get())
        create_sliders();
    beat_slider.set_name("/zvt/beatslider");
    tap_button.set_name("/zvt/beatbutton");
    tap_button.set_helptext(wxGetTranslation("beat tap button.(counts mouseup AND mousedown)"));
    tap_button.set_command_target(zvt_wptr<zvt_widget>(this), tap_command);
    // Registered after the analyser exists, so analyse_input never reaches a missing analyser.
    if (global_audiomanager)
        global_audiomanager->set_input_listener(this);
}

// A negative count would read as a huge one; the analysis has room for 511
// bands.
void zvt_linksunten::create_sliders() {
    Singleton<zvt_config>::scoped store;
    auto damp = std::make_unique<zvt_slider>();
    damp->set_helptext(wxGetTranslation("audiodampcontroller"));
    damp->set_name("/zvt/audiochannel/dampcontroller");
    damp->set_value(float(store->get_double("/generators/", "dampvalue", 0.5)));
    sliders.push_back(std::move(damp));
    const int asked = store->get_int("/generators/", "audiocontrols", 16);
    // For example, 600 is cut to max_bands, and -3 gives 0 bands, leaving only the damp slider.
    const unsigned bands = unsigned(CLAMP(asked, 0, int(zvt_audioanalyser::max_bands)));
    for (unsigned i = 0; i < bands; ++i) {
        auto band = std::make_unique<zvt_slider>();
        band->set_helptext(wxGetTranslation("audio channel ") + wxString::Format("%u", i) +
                           wxGetTranslation(" / shift-drag to create link"));
        band->set_name(wxString::Format("/zvt/audiochannel%u", i));
        sliders.push_back(std::move(band));
    }
    analyser->configure(true, bands);
    // applied_levels is indexed like sliders, so entry 0 holds the damp slider's value, which is
    // also sent as level 0.
    for (std::size_t j = 0; j < sliders.size(); ++j) {
        applied_levels.push_back(sliders[j]->get_value());
        analyser->set_level(unsigned(j), applied_levels.back());
    }
    analyser->set_damp_value(sliders.front()->get_value());
}

zvt_linksunten::~zvt_linksunten() {
    // Once this returns the audio thread no longer reaches the panel.
    if (global_audiomanager)
        global_audiomanager->set_input_listener(nullptr);
    analyser->delete_detector();
    while (!sliders.empty())
        sliders.pop_back();
}

void zvt_linksunten::store_settings() const {
    // With no damp slider the stored "dampvalue" is left untouched.
    if (sliders.empty())
        return;
    Singleton<zvt_config>::scoped store;
    store->set_double("/generators/", "dampvalue", sliders.front()->get_value());
}

void zvt_linksunten::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    // Each event first resets the grey to 0.5; a press raises it to 0.7 and a move to 0.6, and
    // draw uses it as both grey and alpha.
    brightness = 0.5f;
    if (event->kind == zvt_mousekind::press) {
        default_clip_armed = false;
        brightness = 0.7f;
    } else if (event->kind == zvt_mousekind::move) {
        brightness = 0.6f;
    } else if (event->kind == zvt_mousekind::drag) {
        open_default_clip_when_above(event->y);
    }
}

void zvt_linksunten::open_default_clip_when_above(int y) {
    t_widget_extents box;
    get_window_extents(box);
    // y must pass below the larger of y1 and y2; the armed flag keeps one drag from opening the
    // dialog again, until the next press clears it.
    if (default_clip_armed || float(y) <= std::max(box.y1, box.y2) || !global_mediacache)
        return;
    default_clip_armed = true;
    global_mediacache->open_media_dialog(false);
}

void zvt_linksunten::on_command(t_command command) {
    // Releases are ignored, so one click counts once.
    if (int(command.command_id) == tap_command && command.mouse_kind() == zvt_mousekind::press)
        tap_times.push_back(float(frame_time_ms.load()));
}

void zvt_linksunten::analyse_input(const short* samples, unsigned long count) {
    analyser->analyse_audio_block(samples, count);
}

void zvt_linksunten::renew_bpm_detector() {
    // detector_created_ms starts at -100000, so the first draw with input channels renews at once.
    if (!global_audiomanager || ms_since(detector_created_ms) <= detector_life_ms)
        return;
    analyser->renew_detector(int(global_audiomanager->get_samplerate()));
    detector_created_ms = frame_time_ms;
}

float zvt_linksunten::get_bpm() {
    switch (beat_detection.get()) {
    case beat_detector: {
        const float estimate = analyser->detector_bpm();
        // A zero estimate is returned but does not overwrite stored_bpm, so tap mode later starts
        // from the last nonzero detector tempo.
        if (estimate != 0.0f)
            stored_bpm = estimate;
        return estimate;
    }
    case beat_taps:
        return tap_bpm();
    case beat_midi_clock:
        return get_midi_clock_bpm();
    default:
        return 0.0f;
    }
}

// Taps all at one time span nothing: they leave the tempo as it was rather
// than make it infinite.
float zvt_linksunten::tap_bpm() {
    if (tap_times.size() >= taps_for_tempo) {
        // Six taps spread from 0 to 2500 ms give a mean gap of 500 ms, which is 120 bpm.
        const float mean = (tap_times.back() - tap_times.front()) / float(tap_times.size() - 1);
        if (mean > 0.0f)
            stored_bpm = 60000.0f / mean;
        // The tempo is computed before the clear, so this call still returns it; afterwards the
        // last tempo stands until six new taps arrive.
        if (ms_since(int(tap_times.back())) > taps_kept_ms)
            tap_times.clear();
    }
    return stored_bpm;
}

void zvt_linksunten::draw() {
    // Program 0 returns to the fixed-function pipeline, so glColor4f sets the panel's grey.
    glUseProgramObjectARB(0);
    glColor4f(brightness, brightness, brightness, brightness);
    zvt_widget::draw();
    // The sliders and beat display sit 0.01 in front of the panel, and the offset is undone at the
    // end.
    glTranslatef(0.0f, 0.0f, 0.01f);
    if (!sliders.empty() && analyser_shown.get())
        draw_sliders();
    if (timeloop_shown.get())
        draw_beat();
    hint_line.draw();
    if (global_audiomanager && global_audiomanager->get_channel_count() > 0)
        renew_bpm_detector();
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_linksunten::exchange_levels() {
    analyser->set_damp_value(sliders.front()->get_value());
    // The damp value is always pushed; a band slider that differs from its applied level was moved
    // by the user and is pushed, otherwise it takes the analyser's level.
    for (std::size_t j = 1; j < sliders.size(); ++j) {
        zvt_slider& band = *sliders[j];
        if (band.get_value() != applied_levels[j])
            analyser->set_level(unsigned(j), band.get_value());
        else
            band.set_value(analyser->get_level(unsigned(j)));
        applied_levels[j] = band.get_value();
    }
}

void zvt_linksunten::draw_sliders() {
    exchange_levels();
    const t_widget_extents& box = get_bbox();
    glPushMatrix();
    glTranslatef(1.2f, 0.025f, 0.0f);
    // Each slider is drawn one unit wide after scaling, so 17 sliders each get 1.6/17, about 0.094
    // of the panel.
    glScalef(slider_span / float(sliders.size()), 1.0f, 1.0f);
    for (const auto& slider : sliders) {
        slider->set_rect(0.0f, box.y1 + 0.025f, 1.0f, box.y2 - 0.055f);
        glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
        slider->draw();
        glTranslatef(1.0f, 0.0f, 0.0f);
    }
    glPopMatrix();
}

void zvt_linksunten::draw_beat() {
    const t_widget_extents& box = get_bbox();
    const float x1 = box.x2 - 0.8f;
    // The beat slider is 0.3 wide and ends 0.5 before the right edge; the tap button is the same
    // box moved 0.4 right.
    beat_slider.set_rect(x1, box.y1 + 0.025f, x1 + 0.3f, box.y2 - 0.055f);
    if (beat_detection.get() == beat_taps)
        draw_tap_button(beat_slider.get_bbox());
    advance_beat_phase();
    glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
    beat_slider.draw();
}

void zvt_linksunten::draw_tap_button(const t_widget_extents& beat_box) {
    tap_button.set_rect(beat_box.x1 + 0.4f, beat_box.y1, beat_box.x2 + 0.4f, beat_box.y2);
    // Red once enough taps are kept for a tempo.
    if (tap_times.size() >= taps_for_tempo)
        glColor4f(0.8f, 0.0f, 0.0f, 0.8f);
    else
        glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    tap_button.set_text(wxString::Format("%lu", static_cast<unsigned long>(tap_times.size())));
    tap_button.draw_with_frame();
}

// While the user holds the beat slider the user's value stands, and the
// phase goes on from it.
void zvt_linksunten::advance_beat_phase() {
    double position = beat_slider.get_value();
    // At 120 bpm, 250 ms adds 0.5; a position of 0.8 becomes 1.3, and the floor wraps it to 0.3.
    position += get_bpm() / 60.0 * double(ms_since(beat_phase_ms)) * 0.001;
    // The stamp moves even while the slider is held, so release continues from the held value
    // without a jump.
    beat_phase_ms = frame_time_ms;
    beat_slider.set_helptext(wxString::Format("bpm %.02f", get_bpm()));
    const bool held = global_widgetreg && global_widgetreg->get_pressed().get() == &beat_slider;
    if (!held)
        beat_slider.set_value(float(CLAMP(position - std::floor(position), 0.0, 1.0)));
}

void zvt_linksunten::add_midi_clock(float time_ms) {
    std::lock_guard<std::mutex> guard(midi_clock_lock);
    midi_clock_times.push_back(time_ms);
    // Only the latest clocks_per_beat times are kept.
    while (midi_clock_times.size() > clocks_per_beat)
        midi_clock_times.pop_front();
}

std::vector<float> zvt_linksunten::get_midi_clock_times() const {
    std::lock_guard<std::mutex> guard(midi_clock_lock);
    // Copied under the lock so the caller can iterate without holding it.
    return std::vector<float>(midi_clock_times.begin(), midi_clock_times.end());
}

// Clocks that all came at one time span no time: that is no tempo, rather
// than an infinite one.
float zvt_linksunten::get_midi_clock_bpm() const {
    std::lock_guard<std::mutex> guard(midi_clock_lock);
    if (midi_clock_times.size() < clocks_per_beat)
        return 0.0f;
    double total = 0.0;
    // The summed gaps equal the newest minus the oldest time; clocks 20.833 ms apart total 479.17
    // ms, and 57500 / 479.17 rounds to 120.
    for (std::size_t i = 1; i < clocks_per_beat; ++i)
        total += double(midi_clock_times[i]) - double(midi_clock_times[i - 1]);
    // The negated test also turns a NaN total into 0.
    if (!(total > 0.0))
        return 0.0f;
    return float(std::floor(ms_per_minute_over_23_clocks / total + 0.5));
}
