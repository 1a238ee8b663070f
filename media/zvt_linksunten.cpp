#include <GL/glew.h>

#include "media/zvt_linksunten.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_textcache.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int hint_shown_ms = 3000;
// Hints this short are left out ("[  ]" of a widget without help text).
constexpr std::size_t shortest_hint = 5;
constexpr std::size_t clocks_per_beat = 24;
// 60000 ms per minute over the 23 intervals of 24 clocks, times 23 / 24.
constexpr double ms_per_minute_over_23_clocks = 57500.0;

bool hints_enabled() {
    Singleton<zvt_config>::scoped store;
    const int tooltips = store->get_int("/windows/misc/", "tooltips", 2);
    return tooltips == 1 || tooltips == 2;
}

} // namespace

void zvt_linksunten::set_hint(const wxString& text, int time_ms) {
    hint_text = text;
    hint_time = time_ms;
}

void zvt_linksunten::draw() {
    glTranslatef(0.0f, 0.0f, 0.01f);
    if (hint_text.length() >= shortest_hint && hints_enabled()) {
        // In 64 bits: an external clock may stand anywhere in the int range.
        const long long left_ms = static_cast<long long>(hint_time) + hint_shown_ms - frame_time_ms;
        const float fade = float(std::max(0LL, left_ms)) * 0.001f;
        if (fade > 0.01f) {
            glColor4f(1.0f, 1.0f, 1.0f, CLAMP(fade, 0.0f, 1.0f));
            glRasterPos3f(3.0f, 0.1f, 90.0f);
            draw_text(hint_text, 9);
        }
    }
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_linksunten::add_midi_clock(float time_ms) {
    std::lock_guard<std::mutex> guard(midi_clock_lock);
    midi_clock_times.push_back(time_ms);
    while (midi_clock_times.size() > clocks_per_beat)
        midi_clock_times.pop_front();
}

std::vector<float> zvt_linksunten::get_midi_clock_times() const {
    std::lock_guard<std::mutex> guard(midi_clock_lock);
    return std::vector<float>(midi_clock_times.begin(), midi_clock_times.end());
}

// Clocks that all came at one time span no time: that is no tempo, rather
// than an infinite one.
float zvt_linksunten::get_midi_clock_bpm() const {
    std::lock_guard<std::mutex> guard(midi_clock_lock);
    if (midi_clock_times.size() < clocks_per_beat)
        return 0.0f;
    double total = 0.0;
    for (std::size_t i = 1; i < clocks_per_beat; ++i)
        total += double(midi_clock_times[i]) - double(midi_clock_times[i - 1]);
    if (!(total > 0.0))
        return 0.0f;
    return float(std::floor(ms_per_minute_over_23_clocks / total + 0.5));
}
