#pragma once
// The bottom-left panel of the main canvas. For now it holds the hint line
// that widgets fill on mouse moves, and draws that line, and the times of the
// latest MIDI clock messages, from which it tells the tempo.

#include "widgets/zvt_widget.h"

#include <deque>
#include <mutex>
#include <vector>

class zvt_linksunten : public zvt_widget {
public:
    zvt_linksunten() = default;

    zvt_wtype get_type() const override { return WT_LINKSUNTEN; }
    bool is_route_deletion_area() const override { return true; }
    // The hint line, when "/windows/misc/" "tooltips" is 1 or 2 and the hint
    // says more than 4 characters: white for 2 seconds after it was set,
    // fading out during the third.
    void draw() override;

    // The text shown on the hint line, and the canvas clock when it was set.
    void set_hint(const wxString& text, int time_ms);
    const wxString& get_hint_text() const { return hint_text; }
    int get_hint_time() const { return hint_time; }

    // Called by the MIDI thread for every timing clock message, with its time
    // in milliseconds; the 24 latest are kept.
    void add_midi_clock(float time_ms);
    // Oldest first.
    std::vector<float> get_midi_clock_times() const;
    // The tempo in beats per minute from the 24 latest clock messages (24 per
    // beat), as "/generators/" "beatdetectiontype" 2 shows it: 0 until 24
    // have come, and while they came all at one time.
    float get_midi_clock_bpm() const;

private:
    wxString hint_text;
    int hint_time = 0;
    // Shared with the MIDI thread.
    mutable std::mutex midi_clock_lock;
    std::deque<float> midi_clock_times;
};
