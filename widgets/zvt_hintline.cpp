/*
 * Holds one hint per line object and draws it with an alpha that falls to nothing over the three
 * seconds after it was set; the tooltips setting is read again on every draw.
 */
#include <GL/glew.h>

#include "widgets/zvt_hintline.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_textcache.h"

#include <algorithm>

namespace {

constexpr long long hint_shown_ms = 3000;
// Hints this short are left out ("[  ]" of a widget without help text).
constexpr std::size_t shortest_hint = 5;
constexpr int hint_text_size = 9;

bool hints_enabled() {
    Singleton<zvt_config>::scoped store;
    // Values 1 and 2 show hints, anything else hides them; an absent setting counts as 2.
    const int tooltips = store->get_int("/windows/misc/", "tooltips", 2);
    return tooltips == 1 || tooltips == 2;
}

} // namespace

zvt_providerlist<zvt_hintline>& zvt_hintline::lines() {
    static zvt_providerlist<zvt_hintline> list;
    return list;
}

void zvt_hintline::show(const wxString& text, int time_ms) {
    if (zvt_hintline* line = lines().current())
        line->set(text, time_ms);
}

void zvt_hintline::set(const wxString& text, int time_ms) {
    this->text = text;
    this->time_ms = time_ms;
}

// The clock is an int that an external source may set anywhere.
void zvt_hintline::draw() const {
    if (text.length() < shortest_hint || !hints_enabled())
        return;
    // Widened to long long so the difference cannot overflow; a clock set back before the text's
    // time only makes the hint fully opaque.
    const long long shown_ms = static_cast<long long>(frame_time_ms) - time_ms;
    // One second after it was set gives 2.0, drawn opaque; 2.5 seconds give alpha 0.5; from 2.99
    // seconds on nothing is drawn.
    const float fade = float(std::max(0LL, hint_shown_ms - shown_ms)) * 0.001f;
    if (fade <= 0.01f)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, CLAMP(fade, 0.0f, 1.0f));
    glRasterPos3f(3.0f, 0.1f, 90.0f);
    draw_text(text, hint_text_size);
}
