#pragma once
// The set: the column of patches (track snapshots) at the right-hand edge of
// the main canvas, and the set file ("*.zvs", root "ZentravisSet_V2_0") they
// are saved in. One instance, kept in global_set and drawn as a top-level
// widget; the receiver address "/zvt/set" names it. GUI thread only.
//
// Until patches can be recalled onto the tracks, the set keeps each patch as
// the element it was saved as, so loading and saving a set file keeps every
// patch it holds.

#include "core/zvt_filesaveable.h"
#include "widgets/zvt_widget.h"

#include <tinyxml.h>

#include <vector>

class zvt_set : public zvt_widget, public zvt_filesaveable {
public:
    // The argument selects nothing yet; the canvas passes 0.
    explicit zvt_set(int kind);

    zvt_wtype get_type() const override { return WT_SET; }

    // Replaces the patches by those of the file (asking for a file when none
    // exists at the path) and names the document after it.
    bool load_file(const wxString& path);
    // Asks for a set file and appends its patches.
    bool open_file();
    // Asks for a set file to replace the patches; cancelled or failed, the
    // previous patches come back from a temporary copy, which stays behind.
    bool open_file_or_restore();
    void clear_patches();

    std::size_t get_patch_count() const { return patches.size(); }

protected:
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;

private:
    void renumber();

    std::vector<TiXmlElement> patches;
};
