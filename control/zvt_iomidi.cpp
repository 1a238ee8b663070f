#include "control/zvt_iomidi.h"

#include <wx/tokenzr.h>

namespace {

const int no_key = -33;

} // namespace

wxString zvt_iomidi::event_to_text(int keyA, int keyB) const {
    if (keyA == no_key && keyB == no_key)
        return "--/--";
    return wxString::Format("%d/%d", keyA, keyB);
}

void zvt_iomidi::text_to_event(const wxString& text, int& keyA, int& keyB) const {
    wxArrayString pieces = wxStringTokenize(text, "/", wxTOKEN_STRTOK);
    int a = 0;
    int b = 0;
    if (pieces.size() == 2 && parse_key(pieces[0], a) && parse_key(pieces[1], b)) {
        keyA = a;
        keyB = b;
        return;
    }
    keyA = no_key;
    keyB = no_key;
}
