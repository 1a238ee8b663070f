#pragma once
// The effects folder the operator owns: the packs the effects manager scans,
// the shader dialog switches on and off by renaming them ("_" in front means
// off, and a switch never replaces a file), and the shader update downloads into. It lies in the operator's
// folder (zvt_bundle::user_dir), so neither a rebuild nor a clean of the
// build folder brings back a pack switched off or loses a downloaded one;
// the bundle's packs are handed over to it at each start.

#include <wx/string.h>

class zvt_packfolder {
public:
    // zvt_userfolder::documents_dir() + "effects/": the bundle's own packs
    // when the operator's folder could not be made or written.
    static wxString path();

    // Hands the bundle's packs (zvt_bundle::resources_dir() + "effects/")
    // over to path(), unless they are one folder ($ZENTRAVIS_RESOURCES set).
    // A failure is reported; the scan then takes what is there.
    static void prepare();

    // Makes the folder `own` when missing and copies into it each file of
    // `bundle` that it holds under neither its on nor its off name: a first
    // start receives every pack, a later one the packs a rebuild added, and
    // a pack the operator switched off, updated or replaced stays as it is.
    // The system packs (names beginning with "sys") are the program's own,
    // which its clips rely on and the dialog lets nobody switch off or
    // alter: a copy under the on name that differs from the bundle's is
    // replaced, so a new build's system shaders always come along. Each copy
    // is written under a draft name the scan and the dialog skip and then
    // renamed into place, so a copy cut short never passes for a pack; the
    // drafts of starts that no longer run are removed. Both folders
    // end with a separator. False with the reason when a file could not be
    // copied; the others are copied all the same.
    static bool receive(const wxString& bundle, const wxString& own, wxString& error);

    // The other form of a pack's file name: its leading "_" taken away, or
    // one put in front.
    static wxString switched_name(const wxString& file_name);
    // Whether the pack's file in the folder (ending with a separator) can
    // take its switched name: nothing of any kind, not even a pipe or a
    // dangling link, is there under that name. False with the reason.
    static bool can_switch(const wxString& folder, const wxString& file_name, wxString& reason);
    // Renames the pack's file to its switched name where can_switch allows
    // it, so it replaces nothing. False with the reason.
    static bool switch_pack(const wxString& folder, const wxString& file_name, wxString& reason);
};
