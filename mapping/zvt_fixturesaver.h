#pragma once
// Saves a fixture to, or fills it from, a "*.zvt_dmx_fixture" file through
// the file dialogs, for one press of the grabber dialog's "Save Fixture" or
// "Load Fixture". Made on the stack; the last file and folder are
// remembered under the kind "fixture". A file that cannot be read is
// reported ("Could not load fixture") and leaves the fixture as it was; one
// that cannot be written is reported as every unsaved document is ("Could
// not save fixture", its path and the reason, also shown). GUI thread only.

#include "core/zvt_filesaveable.h"

#include <functional>

class zvt_dmx_fixture_model;

class zvt_fixturesaver : public zvt_filesaveable {
public:
    // after_load runs after every attempt to read a chosen file, whether it
    // filled the fixture or left it as it was, so that whoever shows the
    // fixture shows it as it now is.
    zvt_fixturesaver(zvt_dmx_fixture_model& fixture, std::function<void()> after_load);

protected:
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;

private:
    zvt_dmx_fixture_model& fixture;
    std::function<void()> after_load;
};
