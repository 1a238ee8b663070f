#pragma once
// A saveable document for tests: writes and reads its text as the whole
// file, remembering it as the program's document readers and writers do
// (zvt_diskstamps), records every file it was asked to write or read, fails
// on demand and holds unsaved work when told to.

#include "core/zvt_diskstamps.h"
#include "core/zvt_filesaveable.h"

#include "zvt_testenv.h"

#include <string>
#include <vector>

class zvt_testdocument : public zvt_filesaveable {
public:
    explicit zvt_testdocument(const wxString& kind = "set", const wxString& wildcard = "*.zvs",
                              const wxString& title = "Please Select a Set File",
                              kept_copies copies = kept_copies::offered)
        : zvt_filesaveable(kind, wildcard, title, copies) {}

    std::string text = "document";
    bool fail_loading = false;
    bool fail_saving = false;
    std::vector<wxString> saved;
    std::vector<wxString> loaded;
    bool unsaved_work = false;

    bool holds_unsaved_work() const override { return unsaved_work; }

protected:
    bool save_to_file(wxFileName file) override {
        saved.push_back(file.GetFullPath());
        if (fail_saving)
            return false;
        zvt_testenv::write_file(file.GetFullPath().utf8_string(), text);
        zvt_diskstamps::note_current(file.GetFullPath());
        return true;
    }
    bool load_from_file(wxFileName file) override {
        loaded.push_back(file.GetFullPath());
        if (fail_loading)
            return false;
        text = zvt_testenv::read_file(file.GetFullPath().utf8_string());
        zvt_diskstamps::note_current(file.GetFullPath());
        return true;
    }
};
