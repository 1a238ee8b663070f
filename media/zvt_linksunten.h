#pragma once
// The bottom-left panel of the main canvas, and the area that deletes what
// is dropped on it. It holds the audio analyser's controls (a damp
// controller and one slider per frequency band, which the analysis of the
// audio input moves), the beat slider that runs from 0 to 1 once per beat,
// the tap button of the tap-tempo mode, and the hint line that widgets fill
// on mouse moves. It tells the tempo from the audio input, the taps or the
// MIDI clock, as "/generators/" "beatdetectiontype" chooses.
//
// While it lives it is the audio manager's input listener; band levels cross
// from the audio thread through the analyser's atomics, which each draw
// applies to the sliders.

#include "core/zvt_cachedsetting.h"
#include "media/zvt_audioinputlistener.h"
#include "widgets/zvt_hintline.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class zvt_audioanalyser;

class zvt_linksunten : public zvt_widget, public zvt_audioinputlistener {
public:
    // Command id of the tap button.
    static constexpr int tap_command = 1;

    // The controls from the "/generators/" settings; registers as the audio
    // manager's input listener when there is a manager.
    zvt_linksunten();
    // Stops listening.
    ~zvt_linksunten() override;
    // Writes the damp controller's value to "dampvalue" for the next start;
    // the exit calls it before it writes the settings.
    void store_settings() const;

    zvt_wtype get_type() const override { return WT_LINKSUNTEN; }
    bool is_route_deletion_area() const override { return true; }
    // Grey levels of the panel's own area; a drag leaving the panel across
    // its top opens the default clip, once until the next press.
    void handle_event(t_mouseevent* event) override;
    // The area, the sliders in slots side by side, the beat slider with its
    // phase (and the tap button in tap mode), the hint line; renews the
    // tempo detector while the audio manager has channels.
    void draw() override;
    // A press of the tap button is one tap.
    void on_command(t_command command) override;

    // Audio thread.
    void analyse_input(const short* samples, unsigned long count) override;
    // A fresh detector once more than 30 s of canvas clock have passed
    // since the last one, so each estimate covers at most 30 s of input.
    void renew_bpm_detector();
    // Beats per minute from the source "beatdetectiontype" names: 0 the
    // detector (0 while it has no estimate), 1 the taps (the last tap tempo
    // while fewer than 6 taps are kept), 2 the MIDI clock; other values 0.
    float get_bpm();

    // The panel's hint line: the one widgets fill while the panel lives.
    void set_hint(const wxString& text, int time_ms) { hint_line.set(text, time_ms); }
    const wxString& get_hint_text() const { return hint_line.get_text(); }
    int get_hint_time() const { return hint_line.get_time(); }

    // Called by the MIDI thread for every timing clock message, with its time
    // in milliseconds; the 24 latest are kept.
    void add_midi_clock(float time_ms);
    // Oldest first.
    std::vector<float> get_midi_clock_times() const;
    // The tempo in beats per minute from the 24 latest clock messages (24 per
    // beat): 0 until 24 have come, and while they came all at one time.
    float get_midi_clock_bpm() const;

    // The damp controller first, then the bands; empty with the analyser off.
    std::size_t get_slider_count() const { return sliders.size(); }
    zvt_slider* get_slider(std::size_t i) const { return i < sliders.size() ? sliders[i].get() : nullptr; }
    zvt_slider& get_beat_slider() { return beat_slider; }
    zvt_textbutton& get_tap_button() { return tap_button; }
    std::size_t get_tap_count() const { return tap_times.size(); }
    zvt_audioanalyser& get_analyser() { return *analyser; }

private:
    void create_sliders();
    void draw_sliders();
    void draw_beat();
    void draw_tap_button(const t_widget_extents& beat_box);
    void open_default_clip_when_above(int y);
    void advance_beat_phase();
    // Levels the analysis set go to the sliders; values set on the sliders
    // since the last draw go to the analysis instead.
    void exchange_levels();
    float tap_bpm();

    std::unique_ptr<zvt_audioanalyser> analyser;
    std::vector<std::unique_ptr<zvt_slider>> sliders;
    // What each band slider showed after the last exchange.
    std::vector<float> applied_levels;
    // Read every paint.
    zvt_cachedsetting<bool> analyser_shown{"/generators/", "openaudioanalyzer", true};
    zvt_cachedsetting<bool> timeloop_shown{"/generators/", "showtimeloop", true};
    // 0 the detector, 1 taps, 2 MIDI clock.
    zvt_cachedsetting<int> beat_detection{"/generators/", "beatdetectiontype", 0};
    float brightness = 0.5f;
    bool default_clip_armed = false;
    zvt_hintline hint_line;
    int detector_created_ms = -100000;
    int beat_phase_ms = 0;
    float stored_bpm = 60.0f;
    zvt_textbutton tap_button;
    zvt_slider beat_slider;
    std::vector<float> tap_times;
    // Shared with the MIDI thread.
    mutable std::mutex midi_clock_lock;
    std::deque<float> midi_clock_times;
};
