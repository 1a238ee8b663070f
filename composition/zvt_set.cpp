#include "composition/zvt_set.h"

#include "core/Zentravis_01.h"
#include "core/glcontextfence.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_xmlfile.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

const char* const set_root = "ZentravisSet_V2_0";
const char* const patch_element = "ZentravisPatch_V2_0";

void set_title_mark(bool saved) {
    if (zvtApp* app = zvtApp::current())
        app->set_modified_mark(saved);
}

} // namespace

zvt_set::zvt_set(int /*kind*/) : zvt_filesaveable("set", "*.zvs", _("Please Select a Set File")) {
    set_helptext(_("set - drag from layermanager to create snapshots"));
}

bool zvt_set::load_file(const wxString& path) {
    clear_patches();
    if (!zvt_filesaveable::open_file(path))
        return false;
    if (zvtApp* app = zvtApp::current())
        app->set_document_name(path);
    return true;
}

bool zvt_set::open_file() {
    return zvt_filesaveable::open();
}

bool zvt_set::open_file_or_restore() {
    wxString backup = wxFileName::CreateTempFileName("zvtset");
    save_to_file(wxFileName(backup));
    clear_patches();
    if (zvt_filesaveable::open()) {
        wxRemoveFile(backup);
        return true;
    }
    load_from_file(wxFileName(backup));
    return false;
}

void zvt_set::clear_patches() {
    patches.clear();
    renumber();
}

void zvt_set::renumber() {
    set_title_mark(false);
}

bool zvt_set::save_to_file(wxFileName file) {
    TiXmlDocument document;
    TiXmlElement root(set_root);
    for (const TiXmlElement& patch : patches)
        root.InsertEndChild(patch);
    document.InsertEndChild(root);
    wxString path = file.GetFullPath();
    wxString error;
    if (!zvt_xmlfile::save(path, document, error))
        return false;
    if (zvtApp* app = zvtApp::current())
        app->set_document_name(path);
    set_title_mark(true);
    return true;
}

bool zvt_set::load_from_file(wxFileName file) {
    glcontextfence fence;
    set_title_mark(true);
    wxString path = file.GetFullPath();
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(path, document, error)) {
        report_error("Cannot load set: " + error);
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement(set_root);
    if (!root) {
        report_error(wxString("Version should be ") + set_root +
                     " element not found\nCannot load set, maybe wrong version?");
        return false;
    }
    std::size_t before = patches.size();
    for (const TiXmlElement* patch = root->FirstChildElement(patch_element); patch;
         patch = patch->NextSiblingElement(patch_element))
        patches.push_back(*patch);
    if (patches.size() > before)
        renumber();
    return true;
}
