#pragma once
// The question asked before a command throws away work of the operator that
// is not saved: Yes and No over the main window, No the default, so a peer's
// request (zvt_peeranswerer) and a hasty Return keep the work. GUI thread
// only.

#include <wx/string.h>

// True when the operator answered Yes.
bool agrees_to_discard(const wxString& message);
