#pragma once
// An effect installed as a pack: a zip archive (usually ".fxpack") holding
// the shader source under "effects/" (the first "*.zvf") and the pictures of
// its fixed textures under "textures/". Loading unpacks the pictures where
// the parser looks for them, then parses the source. A pack without source
// stays unloaded and says so on every attempt; a pack whose entry names
// check_names refuses, or whose source the parser refuses (a uniform name
// that is not ASCII), says so once and is skipped for good. GUI thread,
// canvas context current.

#include "effects/zvt_effectbase.h"

class zvt_fxpack : public zvt_effectbase {
public:
    explicit zvt_fxpack(const wxString& effect_name);

    // Remembers the pack's path and loads it.
    bool load_from(const wxString& pack_path);
    // True when the effect is loaded, now or before; the archive is read
    // once. False without a word once the pack is skipped.
    virtual bool load();

    // What a pack from outside must be before it is installed: check_names,
    // and all its entries under "effects/" or "textures/", holding exactly
    // one "*.zvf" under "effects/". The reason when it is not.
    static bool check_archive(const wxString& pack_path, wxString& reason);

    const wxString& get_path() const { return path; }
    bool is_loaded() const { return loaded; }
    // Whether its entry names or its source were refused: the pack is no
    // effect.
    bool is_skipped() const { return skipped; }
    // Why it is not loaded, in a few words about the pack ("the pack is not
    // a regular file"); empty while nothing failed.
    const wxString& get_failure() const { return failure; }

private:
    // What every pack must be before a picture of it is unpacked: a zip
    // archive whose every entry name, judged by its bytes as they stand, is
    // a plain relative path (no leading "/" or "./", no "//", "." or ".."
    // step, no backslash), free of control characters (a zero byte among
    // them) and the same in the central directory and in the entry's local
    // header; and the toolkit's zip reader, which loads the pack, listing the
    // very entries checked. The reason when it is not.
    static bool check_names(const wxString& pack_path, wxString& reason);
    void unpack_pictures() const;

    wxString path;
    wxString failure;
    bool loaded = false;
    bool skipped = false;
};
