#include <GL/glew.h>

#include "media/zvt_linksunten.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_textcache.h"

#include <algorithm>

namespace {

constexpr int hint_shown_ms = 3000;
// Hints this short are left out ("[  ]" of a widget without help text).
constexpr std::size_t shortest_hint = 5;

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
