/*
 * Decides whether a movie goes to the external decoder (true) or to the frame-cache media (false).
 * A file the decoder cannot open is refused. After that, in this order: extensions without
 * frame-cache media, first-run footage, an unset choice with a prefer flag, the stored per-file
 * choice and lastly a modal question decide.
 */
#include "media/zvt_ffmpegcodecchoice.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachedquicktime.h"
#include "media/zvt_ffmpegdialog.h"
#include "platform/zvt_moviedecoder.h"

#include <wx/filefn.h>
#include <wx/thread.h>

namespace {

const wxString choice_name = "internal_externalcodec";

bool kit_opens(const wxString& path) {
    // A decoder is opened and closed only to test the file.
    zvt_moviedecoder kit(std::string(path.utf8_str()));
    const bool opened = kit.open() == zvt_moviedecoder::ok;
    kit.close();
    return opened;
}

// Before the first orderly exit, files below the working folder's parent
// (the program's own footage) go through the frame cache.
bool is_first_run_footage(const wxFileName& file, int runs) {
    return runs == 0 && file.GetPath(wxPATH_GET_VOLUME).StartsWith(wxFileName(wxGetCwd()).GetPath());
}

bool ask_operator(zvt_config& store, const wxString& path, const wxFileName& file) {
    // Off the main thread no dialog is shown, and the answer is internal without anything stored.
    if (!wxThread::IsMain())
        return false;
    zvt_ffmpegdialog dialog(nullptr);
    dialog.SetTitle(file.GetFullName());
    const bool external = zvt_questions::show_modal(dialog) == zvt_ffmpegdialog::external_id;
    // Only a remembered answer is stored, so otherwise the question comes again next time.
    if (dialog.remember())
        store.set_string(path, choice_name, external ? "external" : "internal");
    return external;
}

} // namespace

bool ffmpeg_accepts_file(const wxFileName& file) {
    const wxString full = file.GetFullPath();
    if (!kit_opens(full))
        return false;
    Singleton<zvt_config>::scoped store;
    const wxString path = "/media/mediafilesettings/" + zvt_config::make_key(full);
    // The file name is stored on every call that passes the open test, even when the file is then
    // refused.
    store->set_string(path, "filename", full);
    const wxString choice = store->get_string(path, choice_name, "unknown");
    // Only some extensions have a frame-cache media: any other movie would
    // be refused outright, whatever was chosen or marked for it.
    if (zvt_cachedquicktime::kind_for_extension(file) == zvt_mediakind::unknown)
        return true;
    if (is_first_run_footage(file, store->get_int("/stability/", "runcount", 0))) {
        // First-run footage is forced to internal, and this overrides any earlier stored choice.
        store->set_string(path, choice_name, "internal");
        return false;
    }
    // Both flags default to true, so without a stored choice the file goes external unless both
    // are set false.
    if (choice == "unknown" && (store->get_bool("/media/avi/", "prefer_external", true) ||
                                store->get_bool("/media/quicktime/", "prefer_external", true)))
        return true;
    if (choice == "external")
        return true;
    if (choice == "internal")
        return false;
    return ask_operator(*store, path, file);
}
