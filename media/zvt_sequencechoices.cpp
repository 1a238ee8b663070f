/*
 * Keeps a stack of request scopes, linked through outer, with the innermost one in a static
 * pointer. Each scope holds its own answers per run and the normalised paths of the pictures that
 * sequences opened during it. The static calls reach only the innermost scope.
 */
#include "media/zvt_sequencechoices.h"

#include "media/zvt_cachedpicturefolder.h"

#include <wx/filename.h>

namespace {

// A request inside another (a drop that opens a dialog) keeps answers of
// its own; the outer one's come back after it.
zvt_sequencechoices* current_choices = nullptr;

} // namespace

zvt_sequencechoices::zvt_sequencechoices() : outer(current_choices) {
    // The constructor pushes this scope and the destructor pops it, which relies on scopes ending
    // in reverse order, as stack objects do.
    current_choices = this;
}

zvt_sequencechoices::~zvt_sequencechoices() {
    current_choices = outer;
}

wxString zvt_sequencechoices::normalised(const wxString& path) {
    // Normalising dots and making the path absolute lets different spellings of one file compare
    // equal in the set.
    wxFileName file(path);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return file.GetFullPath();
}

bool zvt_sequencechoices::taken(const wxString& path) const {
    return pictures.count(normalised(path)) > 0;
}

void zvt_sequencechoices::opened(const zvt_cached_media* media) {
    const auto* sequence = dynamic_cast<const zvt_cachedpicturefolder*>(media);
    // Media that are not picture folders take no pictures.
    if (!sequence)
        return;
    for (const wxString& picture : sequence->get_file_list())
        pictures.insert(normalised(picture));
}

std::optional<bool> zvt_sequencechoices::answer_for(const wxString& run) {
    // Only the innermost request is asked; answers that an outer request holds are not seen inside
    // a nested one.
    if (!current_choices)
        return std::nullopt;
    const auto found = current_choices->answers.find(run);
    if (found == current_choices->answers.end())
        return std::nullopt;
    return found->second;
}

void zvt_sequencechoices::remember(const wxString& run, bool sequence) {
    // With no request alive the answer is dropped.
    if (current_choices)
        current_choices->answers[run] = sequence;
}
