#include "control/zvt_iodmx.h"

wxString zvt_iodmx::event_to_text(int, int keyB) const {
    return keyB == -33 ? wxString("---") : wxString::Format("%d", keyB);
}

void zvt_iodmx::text_to_event(const wxString& text, int& keyA, int& keyB) const {
    if (parse_key(text, keyB)) {
        keyA = 0;
        return;
    }
    keyA = -33;
    keyB = -33;
}
