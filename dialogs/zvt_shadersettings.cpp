#include "dialogs/zvt_shadersettings.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialog_shaders.h"
#include "dialogs/zvt_dialogposition.h"
#include "platform/zvt_userfolder.h"

#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/log.h>

namespace {

void apply_names(const wxListCtrl& list, const wxString& folder) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const wxString name = list.GetItemText(row, 0);
        if (wxFileExists(folder + name))
            continue;
        const wxString other = name.StartsWith("_") ? name.substr(1) : "_" + name;
        wxLogNull quiet;
        if (!wxRenameFile(folder + other, folder + name, true))
            report_error("Cannot rename effect pack " + folder + other + " to " + name);
    }
}

// The packs are then the bundle's, which the program never writes.
int refuse_without_own_folder(wxWindow* parent) {
    zvt_questions::message_request request;
    request.message = "The effect packs of this run are the ones the program was installed with, since the "
                      "folder of your settings and documents could not be made or written:\n" +
                      zvt_userfolder::unusable_reason() +
                      "\n\nThey cannot be switched on or off or updated in this run.";
    request.caption = "Nothing will be kept";
    request.style = wxOK | wxICON_WARNING;
    request.parent = parent;
    zvt_questions::message_box(request);
    return wxID_CANCEL;
}

} // namespace

int zvt_shadersettings::edit(wxWindow* parent, const wxString& effects_folder) {
    if (!zvt_userfolder::keeps_documents())
        return refuse_without_own_folder(parent);
    const zvt_dialogposition position("Shader");
    zvt_dialog_shaders shaders(parent, wxID_ANY, "Shaders");
    shaders.fill(effects_folder);
    Singleton<zvt_config>::scoped settings;
    position.restore(*settings, shaders);
    const int ended = zvt_questions::show_modal(shaders);
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, shaders);
    apply_names(shaders.get_list(), effects_folder);
    return ended;
}
