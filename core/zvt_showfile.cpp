/*
 * Writes and reads a show file as XML through zvt_xmlfile and hands each named path to a
 * caller-given loader, the set first. Loading through the dialog first reads the file, then asks
 * once about unsaved work, and only then loads. Loading at start-up skips the question. A show
 * file chosen in either dialog is remembered, and the next dialog opens in its folder.
 */
#include "core/zvt_showfile.h"

#include "core/zvt_discardquestion.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_questions.h"
#include "core/zvt_xmlfile.h"

#include <tinyxml.h>
#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

const char* const root_name = "zvt_showfile";
const char* const members_name = "showfilemembers";
const int format_version = 1735;
const char* const wildcard = "*.zvtshowfile";

// The set first: the other members may refer to what it brings.
const zvt_showfile::member load_order[zvt_showfile::member_count] = {
    zvt_showfile::setfile,  zvt_showfile::preloadfile, zvt_showfile::keystonefile, zvt_showfile::playlistfile,
    zvt_showfile::midifile, zvt_showfile::dmxfile,     zvt_showfile::keyboardfile};

// The dialogs start where the show file chosen last lies, kept as every
// document kind keeps its last file, and in the operator's folder until one
// was chosen.
const char* const showfile_kind = "showfile";

// Gives nothing when the dialog is cancelled or its answer holds no path. Only the first path
// counts.
std::optional<wxString> ask_for_file(wxWindow* parent, const wxString& message, long style) {
    zvt_questions::file_request request;
    request.message = message;
    request.default_dir = zvt_filesaveable::dialog_folder(zvt_filesaveable::last_file(showfile_kind));
    request.wildcard = wildcard;
    request.style = style;
    if (style & wxFD_SAVE)
        request.extension = wxString(wildcard).AfterFirst('*');
    request.parent = parent;
    zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    if (!answer.chosen || answer.paths.empty() || answer.paths[0].empty())
        return std::nullopt;
    zvt_filesaveable::remember_last_file(showfile_kind, wxFileName(answer.paths[0]));
    return answer.paths[0];
}

} // namespace

// Indexed by member, so the names follow the enum order, not load_order. The value of which must
// lie below member_count.
const char* zvt_showfile::attribute_name(member which) {
    static const char* const names[member_count] = {"setfile",  "preloadfile", "playlistfile", "keystonefile",
                                                    "midifile", "dmxfile",     "keyboardfile"};
    return names[which];
}

bool zvt_showfile::write(const wxString& path) const {
    TiXmlDocument document;
    TiXmlElement root(root_name);
    // The root carries an attribute of its own name holding the format number.
    root.SetAttribute(root_name, format_version);
    TiXmlElement files(members_name);
    // Every member is written, including empty ones, which become empty attributes.
    for (int which = 0; which < member_count; ++which)
        files.SetAttribute(attribute_name(member(which)), members[which].utf8_string());
    root.InsertEndChild(files);
    document.InsertEndChild(root);
    wxString error;
    if (zvt_xmlfile::save(path, document, error))
        return true;
    report_save_failure("Could not save showfile " + path + ": " + error);
    return false;
}

std::optional<zvt_showfile> zvt_showfile::read(const wxString& path) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(path, document, error)) {
        report_error("Could not load showfile " + path + ": " + error);
        return std::nullopt;
    }
    // A document read always has a root; another kind's is told by name.
    const TiXmlElement& root = *document.RootElement();
    // A well-formed XML file of another kind is refused here rather than read as a show with no
    // members.
    if (root.ValueStr() != root_name) {
        report_error("Could not load showfile " + path + ": the root is \"" +
                     wxString::FromUTF8(root.Value()) + "\", not \"" + root_name + "\"");
        return std::nullopt;
    }
    const TiXmlElement* files = root.FirstChildElement(members_name);
    if (!files) {
        report_error("Could not load showfile " + path +
                     ": no \"showfilemembers\" in its \"zvt_showfile\" root");
        return std::nullopt;
    }
    zvt_showfile showfile;
    for (int which = 0; which < member_count; ++which) {
        const char* text = files->Attribute(attribute_name(member(which)));
        // A missing attribute reads as empty, and load_members then skips that member.
        showfile.members[which] = text ? wxString::FromUTF8(text) : wxString();
    }
    return showfile;
}

void zvt_showfile::load_members(const loader_table& loaders) const {
    // Members that are empty, or that have no loader, are skipped. The rest load in load_order,
    // whatever their enum index.
    for (member which : load_order)
        if (!members[which].empty() && loaders[which])
            loaders[which](members[which]);
}

void zvt_showfile::load(const wxString& path, const loader_table& loaders) {
    // read has already reported any failure, and nothing is loaded then.
    if (std::optional<zvt_showfile> showfile = read(path))
        showfile->load_members(loaders);
}

// One question names every document whose unsaved work the show would
// replace; No, the default, loads none of the show.
bool zvt_showfile::may_replace(const document_table& documents) const {
    wxArrayString names;
    // Only documents this show would actually replace count: a member left empty keeps its
    // document, so that document's unsaved work is not asked about.
    for (int which = 0; which < member_count; ++which)
        if (!members[which].empty() && documents[which] && documents[which]->holds_unsaved_work())
            names.Add(_("the") + " " + documents[which]->work_name());
    if (names.empty())
        return true;
    // Joins the names as in "A, B and C". With three names, name 1 gets ", " and name 2, the last,
    // gets " and ". With two names the result is "A and B", and a single name stands alone.
    wxString listed = names[0];
    for (std::size_t name = 1; name < names.size(); ++name)
        listed += (name + 1 == names.size() ? " " + _("and") + " " : ", ") + names[name];
    return agrees_to_discard(wxString::Format(_("Discard the unsaved changes of %s?"), listed));
}

void zvt_showfile::ask_and_load(wxWindow* parent, const loader_table& loaders,
                                const document_table& documents) {
    std::optional<wxString> path = ask_for_file(parent, _("Load Showfile"), wxFD_OPEN);
    if (!path)
        return;
    std::optional<zvt_showfile> showfile = read(*path);
    // A file that does not read, or an answer of No, loads nothing. Either all members load or
    // none do.
    if (showfile && showfile->may_replace(documents))
        showfile->load_members(loaders);
}

bool zvt_showfile::ask_and_write(wxWindow* parent) const {
    std::optional<wxString> path = ask_for_file(parent, _("Save Showfile As ..."), wxFD_SAVE);
    // False both when the dialog is cancelled and when write fails.
    return path && write(*path);
}
