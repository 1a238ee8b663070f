#include "media/zvt_linksunten.h"

void zvt_linksunten::set_hint(const wxString& text, int time_ms) {
    hint_text = text;
    hint_time = time_ms;
}
