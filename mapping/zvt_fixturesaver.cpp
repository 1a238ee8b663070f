/*
 * Connects the file dialogs' save and load steps to the fixture's own file methods. On failure it
 * reports the action, the file's full path and the reason.
 */
#include "mapping/zvt_fixturesaver.h"

#include "core/zvt_errorreport.h"
#include "mapping/zvt_dmx_fixture_model.h"

#include <wx/intl.h>

zvt_fixturesaver::zvt_fixturesaver(zvt_dmx_fixture_model& fixture, std::function<void()> after_load)
    : zvt_filesaveable("fixture", "*.zvt_dmx_fixture", wxGetTranslation("Please Select a Fixture File")),
      fixture(fixture), after_load(std::move(after_load)) {}

bool zvt_fixturesaver::save_to_file(wxFileName file) {
    wxString error;
    if (fixture.save_file(file.GetFullPath(), error))
        return true;
    report_save_failure(wxGetTranslation("Could not save fixture") + " " + file.GetFullPath() + ": " + error);
    return false;
}

bool zvt_fixturesaver::load_from_file(wxFileName file) {
    wxString error;
    // The reason comes from load_file; the fixture changes only when read is true.
    const bool read = fixture.load_file(file.GetFullPath(), error);
    if (!read)
        report_error(wxGetTranslation("Could not load fixture") + " " + file.GetFullPath() + ": " + error);
    // Runs even after a failed read, once the error has been reported.
    if (after_load)
        after_load();
    return read;
}
