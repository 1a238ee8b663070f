/*
 * Opens the shader dialog for the effects folder unless this run keeps no documents. After OK it
 * stores the dialog's place and then renames each pack marked as switched; Cancel stores and
 * renames nothing.
 */
#include "dialogs/zvt_shadersettings.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialog_shaders.h"
#include "dialogs/zvt_dialogposition.h"
#include "effects/zvt_packfolder.h"
#include "platform/zvt_userfolder.h"

namespace {

// A rename the dialog allowed may be refused by now: an update or another
// program may have put a file under the new name.
void apply_switches(const zvt_dialog_shaders& shaders, const wxString& folder, wxWindow* parent) {
    wxString failures;
    for (const zvt_dialog_shaders::t_pack& pack : shaders.get_packs()) {
        wxString reason;
        // Only packs switched in the dialog are touched; each failure goes to the error report at
        // once and is also gathered for one summary message.
        if (pack.switched && !zvt_packfolder::switch_pack(folder, pack.file, reason)) {
            report_error("Cannot switch effect pack " + folder + pack.file + ": " + reason);
            failures += "\n" + pack.file + ": " + reason;
        }
    }
    // No message at all when every switch succeeded or none was asked for.
    if (failures.empty())
        return;
    zvt_questions::message_request request;
    request.message = "These effect packs were left as they were:\n" + failures;
    request.caption = "Shader Management";
    request.style = wxOK | wxICON_WARNING;
    request.parent = parent;
    zvt_questions::message_box(request);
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
    // wxID_CANCEL lets the caller tell this apart from OK, so no reload follows.
    return wxID_CANCEL;
}

} // namespace

int zvt_shadersettings::edit(wxWindow* parent, const wxString& effects_folder,
                             const std::map<wxString, wxString>& outcomes) {
    if (!zvt_userfolder::keeps_documents())
        return refuse_without_own_folder(parent);
    const zvt_dialogposition position("Shader");
    zvt_dialog_shaders shaders(parent, wxID_ANY, "Shaders");
    shaders.fill(effects_folder, outcomes);
    // Held through the modal run, so restoring and storing the place use the same settings object.
    Singleton<zvt_config>::scoped settings;
    position.restore(*settings, shaders);
    const int ended = zvt_questions::show_modal(shaders);
    // Any end other than OK returns before the place is stored or any pack renamed.
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, shaders);
    apply_switches(shaders, effects_folder, parent);
    return ended;
}
