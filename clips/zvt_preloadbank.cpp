/*
 * Builds the trigger bank's grid of places, reads and writes its preload documents, imports chosen
 * media files into places and draws the grid with any open place above it. Loading and saving both
 * end by noting written_document() in saved, the document the places would write now, so
 * holds_unsaved_work and copy_holds_saved_work compare documents made the same way rather than a
 * file's text. write_places does the writing for both save_file and save_default, but only
 * save_file notes what it wrote. The overlay for open places is drawn after the grid and takes the
 * place of the scroll bar.
 */
#include "clips/zvt_preloadbank.h"

#include "gl/glcontextfence.h"
#include "gl/glmatrixfence.h"
#include "gl/glscissorfence.h"
#include "core/zvt_discardquestion.h"
#include "core/zvt_diskstamps.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_keptcopies.h"
#include "core/zvt_overwriteguard.h"
#include "core/zvt_questions.h"
#include "core/zvt_xmlfile.h"
#include "media/zvt_sequencechoices.h"
#include "platform/zvt_userfolder.h"

#include <GL/gl.h>
#include <tinyxml.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// Root element of every preload document; load_file refuses a file with any other root.
constexpr const char* root_name = "zentravis_preload_file";
// Written as the root's "version" attribute; load_descriptions does not read it back.
constexpr int file_version = 1735;

} // namespace

zvt_preloadbank::zvt_preloadbank(int rows_, int columns_)
    : zvt_filesaveable("preloadbank", "*.zvtpreload", _("Please Select a Triggerbank File")), rows(rows_),
      columns(columns_) {
    // Place numbers run from 1, indices from 0; each drop button gets the size of its clip's box,
    // set at the place's own origin.
    for (int number = 1; number <= rows * columns; ++number) {
        auto place = std::make_unique<zvt_preloadplace>(number);
        const t_widget_extents& clip_box = place->clip.get_bbox();
        const float w = clip_box.x2 - clip_box.x1;
        const float h = clip_box.y2 - clip_box.y1;
        place->drop_button.set_rect(0.0f, 0.0f, w, h);
        places.push_back(std::move(place));
    }
    // Value 1.0 shows the top rows first; see the scroll offset in draw_grid.
    scrollbar.set_value(1.0f);
    // A first run has no default bank yet; that it had none is remembered
    // too, for the exit's save.
    zvt_diskstamps::note_current(default_path());
    // Stays false both when no default file exists and when loading it failed, which load_file has
    // already reported.
    brought_back = wxFileExists(default_path()) && load_file(default_path());
}

zvt_preloadbank::~zvt_preloadbank() = default;

wxString zvt_preloadbank::default_path() {
    return zvt_keptcopies::default_bank();
}

bool zvt_preloadbank::load_file(const wxString& path) {
    try {
        const glcontextfence context;
        TiXmlDocument document;
        wxString error;
        if (!zvt_xmlfile::load(path, document, error)) {
            report_error("Could not load preload " + path + ": " + error);
            return false;
        }
        const TiXmlElement& root = *document.RootElement();
        if (root.ValueStr() != root_name) {
            report_error("Could not load preload " + path + ": the root is not \"" + root_name + "\"");
            return false;
        }
        // Places are emptied only once the root has been checked, so a refused file leaves the
        // bank as it was; places the file does not list end up empty.
        clear_places();
        load_descriptions(root);
        // What is noted is rebuilt from the places, not the file as read: descriptions that were
        // skipped drop out, so later comparisons match what a save would write.
        saved.note(written_document());
        return true;
    } catch (const std::exception& failure) {
        // Any throw while parsing or filling ends as a reported load failure with false.
        report_error(wxString("Could not load preload ") + path + ": " + failure.what());
        return false;
    }
}

void zvt_preloadbank::load_descriptions(const TiXmlElement& root) {
    // A description without "place" goes where the one before it went.
    int index = 0;
    // Read once, so every clip of this load shares one context; zvt_preloadclip::load_description
    // resolves clip ids within that context.
    const int context = frame_time_ms.load();
    for (const TiXmlElement* description = root.FirstChildElement("clipdescription"); description;
         description = description->NextSiblingElement("clipdescription")) {
        // A missing "place" leaves index unchanged: place 4, then a description with no place,
        // loads both into index 4, the second over the first.
        description->QueryIntAttribute("place", &index);
        // Out-of-range indices are skipped, e.g. 80 in a bank of 75 places, and a following
        // description without "place" is skipped too.
        if (index < 0 || index >= int(places.size()))
            continue;
        places[std::size_t(index)]->clip.load_description(*description, context);
    }
}

TiXmlDocument zvt_preloadbank::written_document() const {
    TiXmlDocument document;
    // The root and each description are handed over with LinkEndChild, which gives TinyXML
    // ownership of them.
    auto* root = new TiXmlElement(root_name);
    root->SetAttribute("version", file_version);
    for (std::size_t index = 0; index < places.size(); ++index) {
        const zvt_preloadclip& clip = places[index]->clip;
        // Places without a description are left out, so a bank of empty places writes a bare root.
        if (!clip.has_description())
            continue;
        auto* description = new TiXmlElement("clipdescription");
        // The 0-based index is written, not the place number: place 1 is stored as 0.
        description->SetAttribute("place", int(index));
        clip.save_description(description);
        root->LinkEndChild(description);
    }
    document.LinkEndChild(root);
    return document;
}

bool zvt_preloadbank::save_file(const wxString& path) {
    // Only this path notes the written document, so a successful save makes the bank's current
    // state its saved work.
    const std::optional<TiXmlDocument> written = write_places(path, zvt_xmlfile::previous_file::dropped);
    if (written)
        saved.note(*written);
    return written.has_value();
}

std::optional<TiXmlDocument> zvt_preloadbank::write_places(const wxString& path,
                                                           zvt_xmlfile::previous_file previous) {
    try {
        TiXmlDocument document = written_document();
        wxString error;
        if (zvt_xmlfile::save(path, document, error, previous, zvt_xmlfile::largest_document,
                              zvt_preloadclip::description_work()))
            return document;
        // A refused write and a throw both end as nullopt after report_save_failure.
        report_save_failure("Could not save preload " + path + ": " + error);
    } catch (const std::exception& failure) {
        report_save_failure(wxString("Could not save preload ") + path + ": " + failure.what());
    }
    return std::nullopt;
}

void zvt_preloadbank::clear_places() {
    // Setting no medium also drops any kept unopened description, so cleared places write nothing.
    for (const auto& place : places)
        place->clip.set_media(nullptr);
}

bool zvt_preloadbank::holds_unsaved_work() const {
    const bool empty = std::none_of(places.begin(), places.end(),
                                    [](const auto& place) { return place->clip.has_description(); });
    // An empty bank never counts as unsaved, whatever the last file held; otherwise the current
    // document is compared with the one last noted.
    return !empty && !saved.kept(written_document());
}

wxString zvt_preloadbank::work_name() const {
    return _("trigger bank");
}

void zvt_preloadbank::read_kept_copy() {
    // With nothing noted, every filled place counts as unsaved until a file is read or written.
    saved.forget();
}

bool zvt_preloadbank::copy_holds_saved_work() const {
    // The same comparison as holds_unsaved_work, without the exception for an empty bank.
    return saved.kept(written_document());
}

bool zvt_preloadbank::holds_file(const wxString& path) {
    TiXmlDocument file;
    wxString error;
    // A file that cannot be read is never the bank's; a readable one is compared with the current
    // document.
    return zvt_xmlfile::load(path, file, error) && saved.note_if_same(file, written_document());
}

void zvt_preloadbank::open_media_files() {
    zvt_questions::file_request files;
    files.message = _("Open Media");
    files.wildcard = _("Any media file |*.*");
    files.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
    const zvt_questions::file_answer chosen = zvt_questions::choose_file(files);
    // Cancelling or choosing nothing ends the import before the start place is asked.
    if (!chosen.chosen || chosen.paths.empty())
        return;
    zvt_questions::number_request start;
    start.message = _("Loading the selected files starting at the preload place with the number:");
    start.prompt = _("Start loading at preload place:");
    start.caption = _("Start place:");
    start.value = 1;
    start.min = 1;
    // The start place ranges from 1 to the place count, e.g. 75 for 15 rows of 5.
    start.max = long(places.size());
    const std::optional<long> number = zvt_questions::enter_number(start);
    // A cancelled prompt, or a number below 1, imports nothing.
    if (!number || *number < 1)
        return;
    zvt_sequencechoices sequences;
    // Unset until the first filled place is reached, then holds the one answer for the rest of the
    // import.
    std::optional<bool> replace_filled;
    std::size_t index = std::size_t(*number - 1);
    for (const wxString& path : chosen.paths) {
        // Paths already taken into an earlier sequence use no place.
        if (sequences.taken(path))
            continue;
        index = next_place_to_fill(index, replace_filled);
        // No place left: this file and every later one are dropped.
        if (index >= places.size())
            break;
        zvt_preloadclip& clip = places[index]->clip;
        // A file that fails to open leaves index where it was, so the next file tries the same
        // place.
        if (!clip.open_media_file(path))
            continue;
        sequences.opened(clip.get_media());
        // Example: start at 3 with place 4 filled and the answer No; the first file goes to index
        // 2, the second skips index 3 and lands at index 4.
        ++index;
    }
}

// The clips there are the operator's work: one answer for the whole import,
// asked at the first filled place a file would go to. No, the default,
// passes over filled places.
std::size_t zvt_preloadbank::next_place_to_fill(std::size_t index, std::optional<bool>& replace_filled) {
    for (; index < places.size(); ++index) {
        if (!places[index]->clip.has_description())
            return index;
        // Asked only at the first filled place met; the answer is reused at every later one.
        if (!replace_filled)
            replace_filled = agrees_to_discard(
                wxString::Format(_("Preload place %d holds a clip already. Replace the clips of the filled "
                                   "places? No fills only the empty places."),
                                 int(index + 1)));
        if (*replace_filled)
            return index;
    }
    // Equals places.size() when no place from index on may be filled.
    return index;
}

wxString zvt_preloadbank::keep_default() {
    // The bank is written at every exit, emptied or not: the one before is
    // kept for when that was a mistake. A run that keeps nothing was told
    // so at start.
    return zvt_userfolder::keeps_documents() ? save_default() : wxString();
}

void zvt_preloadbank::delete_places() {
    // Popped from the back, so places are destroyed from the last to the first.
    while (!places.empty())
        places.pop_back();
}

// Beside the file when another program changed it and the operator keeps
// that (zvt_overwriteguard). The default file is the copy a run keeps for
// the next, no file of the operator's: what it holds stays unsaved work.
wxString zvt_preloadbank::save_default() {
    const wxString path = zvt_overwriteguard::target(default_path());
    wxString error;
    // The folder is made first; if that fails, it is reported and nothing is written.
    if (!zvt_xmlfile::make_folder_of(path, error)) {
        report_save_failure("Could not save preload " + path + ": " + error);
        return wxString();
    }
    // Written with previous_file::kept and not noted in saved, so what the default file holds
    // stays unsaved work.
    return write_places(path, zvt_xmlfile::previous_file::kept) ? path : wxString();
}

bool zvt_preloadbank::save_to_file(wxFileName file) {
    return save_file(file.GetFullPath());
}

bool zvt_preloadbank::load_from_file(wxFileName file) {
    return load_file(file.GetFullPath());
}

void zvt_preloadbank::draw() {
    const glmatrixfence bank;
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    zvt_widget::draw();
    // With fewer places than one row, including none, only the background is drawn; draw_grid
    // reads places.front().
    if (int(places.size()) < columns)
        return;
    t_widget_extents window;
    get_window_extents(window);
    const float pixels_wide = window.x2 - window.x1;
    // Height over width of the window, e.g. 600 / 800 = 0.75; a window of zero width falls back to
    // 1.
    const float aspect = pixels_wide > 0.0f ? (window.y2 - window.y1) / pixels_wide : 1.0f;
    const t_widget_extents& box = get_bbox();
    float scrollbar_width = 0.0f;
    // A scroll bar only when rows outnumber columns and there is more than one column; otherwise
    // it gets an empty rectangle and no width.
    if (columns < rows && columns > 1) {
        scrollbar_width = 0.04f;
        scrollbar.set_rect(0.0f, 0.0f, scrollbar_width, box.y2 - box.y1 - 0.04f);
    } else {
        scrollbar.set_rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    draw_grid(aspect, scrollbar_width);
    bool any_open = false;
    for (const auto& place : places)
        any_open = any_open || place->is_open();
    // With no place open, the scroll bar is drawn 0.02 in from the right edge; an open place's
    // overlay is drawn instead of it.
    if (!any_open) {
        glTranslatef(0.0f, 0.0f, 1.0f);
        glTranslatef(box.x2 - box.x1 - scrollbar_width - 0.02f, 0.02f, 0.0f);
        glColor4f(0.25f, 0.25f, 0.25f, 1.0f);
        scrollbar.draw();
        return;
    }
    draw_open_places(aspect);
}

void zvt_preloadbank::draw_grid(float aspect, float scrollbar_width) {
    const glmatrixfence grid;
    const glscissorfence scissor;
    set_scissor();
    const t_widget_extents& box = get_bbox();
    const zvt_preloadplace& first = *places.front();
    const float margin = first.get_hmargin();
    const float column_pitch = first.get_width() + margin;
    const float row_pitch = first.is_animated() ? 0.0f : first.get_height() + first.get_vmargin();
    // Grid width in place units: one pitch per column plus a margin on each side.
    const float grid_width = float(columns) * column_pitch + 2.0f * margin;
    const float scrolled = scrollbar.get_value();
    glTranslatef(0.0f, box.y2 - box.y1, 0.0f);
    // The x scale fits the grid into the box less the scroll bar; y uses the same scale divided by
    // aspect, so places keep their shape on screen.
    glScalef((box.x2 - box.x1 - scrollbar_width) / grid_width, (box.y2 - box.y1) / grid_width / aspect, 1.0f);
    glTranslatef(margin, 0.0f, 0.0f);
    // At scroll value 1.0 the top row sits one row pitch below the top; at 0.0 the grid is raised
    // by rows − columns more pitches, e.g. 10 for 15 rows of 5.
    glTranslatef(0.0f, (1.0f - scrolled) * float(rows - columns) * row_pitch - row_pitch, 0.01f);
    int cell = 1;
    for (const auto& place : places) {
        // Open places are drawn by draw_open_places and do not advance cell, so the closed places
        // after them move up one slot.
        if (place->is_open())
            continue;
        {
            const glmatrixfence own;
            glColor4f(0.15f, 0.15f, 0.15f, 1.0f);
            place->draw();
        }
        // A single column steps down by each place's own height and margin.
        if (columns == 1) {
            glTranslatef(0.0f, -(place->get_height() + place->get_vmargin()), 0.0f);
        } else {
            glTranslatef(column_pitch, 0.0f, 0.0f);
            // After every columns-th closed place, e.g. the 5th and 10th of five columns, drawing
            // returns to the first column one row lower.
            if (cell % columns == 0)
                glTranslatef(-float(columns) * column_pitch, -row_pitch, 0.0f);
        }
        ++cell;
    }
}

void zvt_preloadbank::draw_open_places(float aspect) {
    glTranslatef(0.0f, 0.0f, 0.1f);
    // The veil covers almost the whole bank behind the open places.
    veil.set_rect(0.01f, 0.01f, 0.99f, 0.99f);
    glColor4f(0.2f, 0.2f, 0.2f, 0.9f);
    veil.draw_with_frame();
    const t_widget_extents& box = get_bbox();
    glTranslatef(0.0f, box.y2 - box.y1, 0.0f);
    // A fixed scale of 0.11, corrected for aspect, unlike the grid's fitted scale.
    glScalef(0.11f, 0.11f / aspect, 1.0f);
    glTranslatef(0.5f, 0.5f, 0.0f);
    for (const auto& place : places) {
        if (!place->is_open())
            continue;
        // Applied outside the place's fence, so each later open place sits higher in depth than
        // the one before.
        glTranslatef(0.0f, 0.0f, 0.1f);
        const glmatrixfence own;
        const t_widget_extents& clip_box = place->clip.get_bbox();
        // Each open place is shifted down by 1.5 times its clip's height.
        glTranslatef(0.0f, -1.5f * (clip_box.y2 - clip_box.y1), 0.0f);
        place->draw();
    }
}
