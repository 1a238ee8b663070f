/*
 * Plays columns of titles: the widget owns the columns, draws them with a transport row, clocks
 * and name labels, and turns button commands into moves of the current title. Each start builds a
 * chain, a queue of steps stored under a fresh id. run_chain pops and runs the front step, and
 * schedule arranges the next one: at once, through a timing expression on the clip that sends the
 * id back to on_command, or by parking it in waiting until the next play. saved_columns holds each
 * column's printed XML from the last load or save; comparing it with the columns shows whether
 * work is unsaved.
 */
#include "playlists/zvt_playlist.h"

#include "clips/zvt_preloadbank.h"
#include "clips/zvt_preloadclip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_discardquestion.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_keptcopies.h"
#include "core/zvt_questions.h"
#include "core/zvt_xmlfile.h"
#include "gl/glcontextfence.h"
#include "gl/glmatrixfence.h"
#include "playlists/zvt_dialog_preload2playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistelement.h"

#include <GL/gl.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace {

// Formats a duration in milliseconds as hours, minutes and seconds, e.g. 83000 gives 00:01:23.
wxString as_clock(long ms) {
    return wxTimeSpan::Milliseconds(ms).Format("%H:%M:%S");
}

// Places from the first on that hold media, up to the first that does not.
int places_with_media(zvt_preloadbank& bank) {
    std::size_t n = 0;
    // A gap ends the count: with media in places 0, 1 and 3, the result is 2.
    while (n < bank.place_count() && bank.place(n).clip.get_media())
        ++n;
    return int(n);
}

// The wizard has no parent; it opens over the middle of the main window.
void centre_over_main_window(wxDialog& dialog) {
    const wxWindow* main = zvt_applicationrequests::get().main_window();
    // Without a main window, the dialog keeps the position it was created at.
    if (!main)
        return;
    const wxRect frame = main->GetScreenRect();
    const wxSize size = dialog.GetSize();
    // Centres both ways, e.g. a frame at x 100 of width 1000 and a dialog 400 wide give x = 100 +
    // 300 = 400.
    dialog.Move(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2);
}

// The columns in the holder as the playlist's work: a title's number is its
// place in the column, given anew as it is read, and no work of the
// operator's.
std::string holder_text(TiXmlElement& holder) {
    // Only the titles, the grandchildren of the holder, lose their number; the holder is changed
    // in place.
    for (TiXmlElement* column = holder.FirstChildElement(); column; column = column->NextSiblingElement())
        for (TiXmlElement* title = column->FirstChildElement(); title; title = title->NextSiblingElement())
            title->RemoveAttribute("number");
    // Work is compared as this printed text, so two columns count as the same only when they print
    // alike.
    TiXmlPrinter printer;
    holder.Accept(&printer);
    return printer.Str();
}

// A column as the playlist file holds it.
std::string column_text(const zvt_playlistcontainer& column) {
    // column_text and element_text both wrap their column in a holder named "columns", so their
    // texts can be compared directly.
    TiXmlElement holder("columns");
    column.save_xml(&holder);
    return holder_text(holder);
}

// A column's element of a file, as column_text gives the column.
std::string element_text(const TiXmlElement& column) {
    TiXmlElement holder("columns");
    // InsertEndChild inserts a copy, so the number attributes are removed from the copy, and the
    // document that was read keeps them.
    holder.InsertEndChild(column);
    return holder_text(holder);
}

} // namespace

// The transport buttons are added in their drawing order. The clocks, names and queue label are
// not children; draw() draws them itself. One empty column is made active, so a new playlist has
// somewhere to put titles.
zvt_playlist::zvt_playlist() : zvt_filesaveable("playlist", "*.zvtplaylist", _("Please Select a Playlist")) {
    add_transport_button(first_button, "GoToStart", CONTROL_GO_TO_START);
    add_transport_button(previous_button, "GoToPrev", CONTROL_GO_TO_PREVIOUS);
    add_transport_button(play_button, "Play", CONTROL_PLAY);
    add_transport_button(skip_button, "SkipToNext", CONTROL_SKIP_TO_NEXT);
    add_transport_button(pause_button, "Pause", CONTROL_PAUSE);
    add_transport_button(next_button, "GoToNext", CONTROL_GO_TO_NEXT);
    add_label(current_clock, 20, 8.0f, 1.5f, _("00:00:00"));
    add_label(next_clock, 20, 8.0f, 1.5f, _("00:00:00"));
    add_label(current_name, 16, 12.5f, 2.0f, _("(no clip)"));
    add_label(next_name, 16, 12.5f, 2.0f, _("(no clip)"));
    add_label(queue_button, 16, 3.0f, 2.0f, wxString());
    // The queue label also takes clicks: its command opens ask_queue.
    queue_button.set_command_target(zvt_wptr<zvt_widget>(this), CONTROL_QUEUE);
    add_container();
    current_container = 0;
    select_container(0);
}

zvt_playlist::~zvt_playlist() {
    // The columns are owned here, through the raw pointers from add_container.
    delete_containers();
}

void zvt_playlist::add_transport_button(zvt_button& button, const wxString& name, t_control id) {
    // All six transport buttons share one size; draw_row places them by their right edges.
    button.set_rect(0.0f, 0.0f, 1.95f, 1.5f);
    button.set_command_target(zvt_wptr<zvt_widget>(this), id);
    add_child(name, button);
    transport.push_back(&button);
}

void zvt_playlist::add_label(zvt_textbutton& label, int font_size, float width, float height,
                             const wxString& text) {
    label.set_font_size(font_size);
    label.set_rect(0.0f, 0.0f, width, height);
    label.set_text(text);
}

// ---- columns and labels ----

zvt_playlistcontainer* zvt_playlist::container() const {
    // Gives null for an index outside containers, which includes a playlist with no columns.
    if (current_container < 0 || current_container >= int(containers.size()))
        return nullptr;
    return containers[std::size_t(current_container)];
}

zvt_playlistcontainer& zvt_playlist::add_container() {
    auto* column = new zvt_playlistcontainer(this);
    // A column's command id is its index, which on_command's default case turns into a selection.
    // Columns are only appended and only deleted all together, so the indexes stay valid.
    column->set_command_target(zvt_wptr<zvt_widget>(this), int(containers.size()));
    containers.push_back(column);
    return *column;
}

void zvt_playlist::delete_containers() {
    while (!containers.empty()) {
        delete containers.back();
        containers.pop_back();
    }
}

void zvt_playlist::select_container(int index) {
    // An index out of range falls back to the first column, so moving back from column 0 (index
    // -1), or on past the last column, lands on column 0.
    current_container = index >= 0 && index < int(containers.size()) ? index : 0;
    for (std::size_t i = 0; i < containers.size(); ++i)
        containers[i]->set_active(int(i) == current_container);
}

void zvt_playlist::preload_titles() {
    for (zvt_playlistcontainer* column : containers)
        column->preload_titles();
}

// Nothing happens without an editor, or when the operator keeps the current column's unsaved
// titles.
void zvt_playlist::create_from_triggerbank() {
    if (!global_editor || !may_replace_titles())
        return;
    zvt_preloadbank& bank = global_editor->get_preload_bank();
    zvt_dialog_preload2playlist wizard(nullptr, wxID_ANY, _("Triggerbank to Playlist"));
    const int places = int(bank.place_count());
    // Both spin ranges follow the bank's real place count, and the amount starts at the number of
    // leading places that hold media.
    wizard.start->SetRange(1, places);
    wizard.amount->SetRange(1, places);
    wizard.amount->SetValue(places_with_media(bank));
    centre_over_main_window(wizard);
    // Any answer but "Create" (wxID_OK) leaves the column as it was.
    if (zvt_questions::show_modal(wizard) != wxID_OK)
        return;
    // The wizard fills the current column and replaces its titles; no new column is made.
    if (zvt_playlistcontainer* column = container())
        fill_from_wizard(*column, wizard);
}

bool zvt_playlist::may_replace_titles() const {
    // True when there is no current column, when the column is kept, or when the operator agrees
    // to lose its titles.
    return !container() || column_kept(std::size_t(current_container)) ||
           agrees_to_discard(_("Discard the unsaved titles of this playlist column?"));
}

// An empty column has nothing to lose; a column as the file last written or
// read holds it loses nothing a file does not keep.
bool zvt_playlist::column_kept(std::size_t index) const {
    const zvt_playlistcontainer& column = *containers[index];
    // A column past the end of saved_columns was added since the last load or save, and it counts
    // as kept only while it is empty.
    return column.count() == 0 ||
           (index < saved_columns.size() && saved_columns[index] == column_text(column));
}

bool zvt_playlist::holds_unsaved_work() const {
    for (std::size_t index = 0; index < containers.size(); ++index)
        if (!column_kept(index))
            return true;
    return false;
}

bool zvt_playlist::copy_holds_saved_work() const {
    // Unlike holds_unsaved_work, empty columns get no pass here: the column count and the text of
    // every column must match the snapshot.
    return holds_columns(saved_columns);
}

bool zvt_playlist::holds_columns(const std::vector<std::string>& columns) const {
    // A different number of columns already means different work.
    if (columns.size() != containers.size())
        return false;
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (columns[index] != column_text(*containers[index]))
            return false;
    return true;
}

wxString zvt_playlist::work_name() const {
    return _("playlist");
}

void zvt_playlist::note_saved_columns() {
    // Replaces the snapshot with the printed text of every column, in column order.
    saved_columns.clear();
    for (const zvt_playlistcontainer* column : containers)
        saved_columns.push_back(column_text(*column));
}

// Every title but the last hands over to the next as the fade mode says.
void zvt_playlist::fill_from_wizard(zvt_playlistcontainer& column,
                                    const zvt_dialog_preload2playlist& wizard) {
    // The column is emptied first, so the new titles are the only ones in it.
    column.clear();
    const int first = wizard.start->GetValue();
    const int count = wizard.amount->GetValue();
    const int fade_mode = wizard.fade_mode->GetSelection();
    const wxString loop_mode = wizard.loop_mode->GetStringSelection();
    for (int k = 0; k < count; ++k) {
        zvt_playlistelement& title = column.append_title();
        // Preload numbers run on from the start value, e.g. start 3 and amount 4 give titles for
        // preloads 3, 4, 5 and 6.
        title.preloadnumber.set_int_value(first + k);
        title.fadeintime.set_int_value(wizard.fade_in->GetValue());
        title.fadeouttime.set_int_value(wizard.fade_out->GetValue());
        // The last title (k == count - 1) gets no crossfade, e.g. with amount 3 only the first two
        // do.
        if (k < count - 1 && fade_mode == zvt_playlistwizard::auto_crossfade)
            title.crossfade.set_value(1.0f);
        if (k < count - 1 && fade_mode == zvt_playlistwizard::manual_crossfade)
            title.crossfade_manual.set_value(1.0f);
        // The play mode is chosen by the text of the loop mode.
        title.playmode.select_text(loop_mode);
    }
}

void zvt_playlist::show_title(const zvt_wptr<zvt_playlistelement>& title, zvt_textbutton& name,
                              zvt_textbutton& clock) {
    // A missing title clears both labels.
    if (!title.get()) {
        name.clear_text();
        clock.clear_text();
        return;
    }
    name.set_text(title->playtitle.get_text());
    clock.set_text(as_clock(title->get_duration_ms()));
}

void zvt_playlist::refresh_labels() {
    const zvt_playlistcontainer* column = container();
    // Skipped while loading; load_containers shows the first title once loading ends.
    if (!column || loading)
        return;
    show_title(column->title_at(column->get_current()), current_name, current_clock);
    // The next title is the one after the current one; when title_at gives none there, the next
    // labels are cleared.
    show_title(column->title_at(column->get_current() + 1), next_name, next_clock);
}

// ---- commands ----

void zvt_playlist::on_command(t_command command) {
    const int kind = int(command.kind);
    // A renumbered column only needs its labels redrawn.
    if (kind == zvt_playlistcontainer::renumbered_kind) {
        refresh_labels();
        return;
    }
    const long id = long(command.command_id);
    // An id that names a live chain comes from a clip's timing expression, and it advances that
    // chain by one step.
    if (chains.count(id))
        run_chain(id);
    // Only commands of kind 1 go on to the button and column cases below.
    if (kind != 1)
        return;
    switch (id) {
    case CONTROL_PREVIOUS_CONTAINER:
        select_container(current_container - 1);
        break;
    case CONTROL_NEXT_CONTAINER:
        select_container(current_container + 1);
        break;
    case CONTROL_FIRST_CONTAINER:
        select_container(0);
        break;
    case CONTROL_GO_TO_START:
        rewind();
        break;
    case CONTROL_GO_TO_PREVIOUS:
        go_to_previous();
        break;
    case CONTROL_PLAY:
        start_current_title();
        break;
    case CONTROL_PAUSE:
        toggle_pause();
        break;
    case CONTROL_GO_TO_NEXT:
        go_to_next();
        break;
    case CONTROL_SKIP_TO_NEXT:
        skip_to_next();
        break;
    case CONTROL_QUEUE:
        ask_queue();
        break;
    default:
        // The ids of the columns are their indexes, as set in add_container.
        if (id >= 0 && id < long(containers.size()))
            select_container(int(id));
        break;
    }
}

// A cancelled entry leaves the selection alone.
void zvt_playlist::ask_queue() {
    zvt_questions::number_request request;
    request.message = _("Go to queue");
    request.prompt = _("Go to queue");
    request.caption = _("Go to queue");
    request.value = 1;
    request.min = 1;
    request.max = 100;
    request.parent = zvt_applicationrequests::get().main_window();
    const std::optional<long> number = zvt_questions::enter_number(request);
    // The entry is one-based and the selection zero-based: entering 5 selects the title at index
    // 4.
    if (zvt_playlistcontainer* column = container(); number && column)
        column->select(int(*number) - 1);
}

// ---- engine ----

pl_evt_chain zvt_playlist::build_chain(const zvt_wptr<zvt_playlistelement>& title) const {
    // The title must be live; start_current_title builds a chain only after checking it.
    const zvt_playlistelement& settings = *title;
    pl_evt_chain chain;
    chain.title = title;
    // Steps by case: fade-in 500, fade-out 1000, not held, not last gives START, FADE_IN,
    // FADE_OUT_POINT, END, FINISH; a held title with a fade-out and no fade-in gives START,
    // CONTINUED, WAIT_OVER, FINISH.
    chain.steps.push_back({STEP_START});
    if (settings.fadeintime.value > 0)
        chain.steps.push_back({STEP_FADE_IN});
    const bool fades_out = settings.fadeouttime.value > 0;
    if (settings.is_held()) {
        chain.steps.push_back({STEP_CONTINUED});
        if (fades_out)
            chain.steps.push_back({STEP_WAIT_OVER});
    } else {
        if (fades_out)
            chain.steps.push_back({STEP_FADE_OUT_POINT});
        chain.steps.push_back({STEP_END});
    }
    chain.steps.push_back({STEP_FINISH});
    if (settings.is_last())
        chain.steps.push_back({STEP_LAST_TITLE});
    return chain;
}

pl_evt_chain* zvt_playlist::find_chain(long id) {
    const auto found = chains.find(id);
    return found == chains.end() ? nullptr : &found->second;
}

void zvt_playlist::run_chain(long id) {
    // An unknown id or a used-up chain is ignored.
    pl_evt_chain* chain = find_chain(id);
    if (!chain || chain->steps.empty())
        return;
    const int code = chain->steps.front().code;
    // The step is popped before it runs, so during run_step the front is already the following
    // step, which schedule reads.
    chain->steps.pop_front();
    // A chain whose title is gone loses this step and is not advanced further.
    if (!chain->title.get())
        return;
    run_step(id, code);
}

// Steps that may start, stop or finish chains leave the chain record
// behind them invalid: after those, the chain is looked up again by its id.
void zvt_playlist::run_step(long id, int code) {
    // run_chain has just found the chain, so this lookup finds it too.
    pl_evt_chain& chain = *find_chain(id);
    const zvt_playlistelement& title = *chain.title;
    switch (code) {
    case STEP_START:
        start_title(id);
        // start_title schedules the next step itself, and only when the clip started.
        return;
    case STEP_FADE_IN:
    case STEP_FADE_IN_AGAIN:
        fade_in(chain);
        break;
    case STEP_END:
        if (title.is_held())
            break;
        // Without a crossfade, the clip's end only selects the next title; it does not start it.
        if (!zvt_playlistelement::is_on(title.crossfade))
            go_to_next();
        else if (title.fadeouttime.value < 1)
            // Without a fade-out the fade-out point is the clip's end: the
            // next title cuts in there.
            start_next_title();
        // FINISH follows END directly: it removes the layer and ends the chain.
        run_chain(id);
        return;
    case STEP_FADE_OUT_POINT:
        fade_out(chain);
        // With a crossfade, the next title starts as this one begins to fade out, so the two
        // overlap for the fade-out time.
        if (zvt_playlistelement::is_on(title.crossfade))
            start_next_title();
        break;
    case STEP_WAIT_OVER:
        // The fade-out has had its time, so the chain goes straight on to FINISH.
        run_chain(id);
        return;
    case STEP_CONTINUED:
        // Reached when play is pressed while this held title is parked in waiting. Without a
        // fade-out it finishes at once; otherwise it fades out and waits for WAIT_OVER.
        if (title.fadeouttime.value < 1) {
            run_chain(id);
            return;
        }
        fade_out(chain);
        break;
    case STEP_FINISH:
        finish(id);
        return;
    default:
        break;
    }
    // The next step is looked up afresh by id and scheduled.
    schedule(id);
}

void zvt_playlist::start_title(long id) {
    pl_evt_chain* chain = find_chain(id);
    const zvt_playlistelement& title = *chain->title;
    const zvt_wptr<zvt_preloadclip> preload = title.get_preloadclip();
    if (!preload.get() || !preload->get_media())
        return;
    // playontrack is one-based: track 1 is index 0.
    global_trackmanager->set_active_track(title.playontrack.value - 1);
    if (zvt_playlistelement::is_on(title.cleartrack))
        global_trackmanager->clear_active_track();
    const zvt_wptr<zvt_layer> layer = preload->trigger();
    // Triggering may start or stop chains, so the chain is found again before it is written to.
    chain = find_chain(id);
    if (!chain || !layer.get())
        return;
    chain->layer = layer;
    // The chain keeps the layer for fades and removal, and the clip for timing expressions, pause
    // and the clock.
    chain->clip = layer->get_clip();
    if (!chain->clip.get())
        return;
    chain->clip->set_mode_by_name(title.playmode.get_selection());
    const wxString& keystone = title.keystonefile.get_text();
    // Both keystone extensions contain this text; other names load nothing.
    if (keystone.Contains("zvtkeystone") && global_editor)
        global_editor->load_correction_cached(keystone);
    pause_button.set_state(false);
    play_button.set_state(true);
    // Schedules the step after START, e.g. FADE_IN runs at once.
    schedule(id);
}

void zvt_playlist::fade_in(pl_evt_chain& chain) {
    // start_title sets the layer, and it schedules the fade steps only after setting it.
    chain.layer->fade_in(chain.title->fadeintime.value);
}

void zvt_playlist::fade_out(pl_evt_chain& chain) {
    chain.layer->fade_out(chain.title->fadeouttime.value);
}

void zvt_playlist::start_next_title() {
    const zvt_playlistcontainer* column = container();
    // There is no wrap: at the last title nothing starts.
    if (!column || !column->has_next())
        return;
    go_to_next();
    start_current_title();
}

void zvt_playlist::finish(long id) {
    pl_evt_chain& chain = *find_chain(id);
    global_trackmanager->remove_layer_anywhere(chain.layer);
    // The layer's removal may have stopped chains.
    pl_evt_chain* still = find_chain(id);
    if (!still)
        return;
    // After FINISH was popped, the front is LAST_TITLE only for a chain built for the last title.
    const bool last = !still->steps.empty() && still->steps.front().code == STEP_LAST_TITLE;
    chains.erase(id);
    // E.g. when the last title finishes, the playlist goes back to the first column's first title.
    if (last)
        rewind();
}

void zvt_playlist::schedule(long id) {
    pl_evt_chain* chain = find_chain(id);
    if (!chain || chain->steps.empty())
        return;
    // Decides when the front step runs: fade-ins at once; end, fade-out point and wait through the
    // clip; CONTINUED on the next play. The step before runs the other steps directly.
    switch (chain->steps.front().code) {
    case STEP_FADE_IN:
    case STEP_FADE_IN_AGAIN:
        run_chain(id);
        break;
    case STEP_END:
        // The clip's end less two frames, so END fires before the clip stops.
        wait_on_clip(*chain, "(position_as_ms)>=(end_as_ms - one_frame_in_ms*2)");
        break;
    case STEP_FADE_OUT_POINT:
        // E.g. a fade-out of 1000 gives "progress_as_ms>=end_as_ms-1000", so the fade ends with
        // the clip.
        wait_on_clip(*chain,
                     "progress_as_ms>=end_as_ms-" + wxString::Format("%d", chain->title->fadeouttime.value));
        break;
    case STEP_WAIT_OVER:
        // An absolute deadline: e.g. a frame time of 50000 and a fade-out of 1000 give "millis >
        // 51000".
        wait_on_clip(*chain, "millis > " + wxString::Format("%ld", long(frame_time_ms.load()) +
                                                                       chain->title->fadeouttime.value));
        break;
    case STEP_CONTINUED:
        // Nothing else advances a parked chain; start_current_title runs it on the next play.
        waiting.push_back(id);
        break;
    default:
        break;
    }
}

void zvt_playlist::wait_on_clip(pl_evt_chain& chain, const wxString& condition) {
    // The expression reports the chain's id to this widget; on_command then finds the id in chains
    // and calls run_chain.
    chain.clip->attach_timing_expression(condition, zvt_wptr<zvt_widget>(this), int(chain.id));
}

zvt_wptr<zvt_playlistelement> zvt_playlist::current_title() {
    const zvt_playlistcontainer* column = container();
    if (!column)
        return zvt_wptr<zvt_playlistelement>();
    const zvt_wptr<zvt_playlistelement> title = column->title_at(column->get_current());
    // playing_title remembers the last title found.
    if (title.get())
        playing_title = title;
    return title;
}

void zvt_playlist::start_current_title() {
    zvt_wptr<zvt_playlistelement> title = current_title();
    // Play while a held title is parked moves on to the next title, so that title starts while the
    // held one fades out.
    if (!waiting.empty()) {
        const pl_evt_chain* last = find_chain(waiting.back());
        const zvt_playlistcontainer* column = container();
        if (last && last->title.get() && last->title->is_held() && column && column->has_next()) {
            go_to_next();
            title = current_title();
        }
    } else if (!chains.empty()) {
        // Play while the first chain's title has no crossfade stops everything instead of starting
        // another title.
        const pl_evt_chain& oldest = chains.begin()->second;
        if (!oldest.title.get() || !zvt_playlistelement::is_on(oldest.title->crossfade)) {
            stop_all();
            return;
        }
    }
    // Each parked chain takes one step, newest first. The emptiness check covers steps that empty
    // the list, as a last title's FINISH does through rewind and stop_all.
    while (!waiting.empty()) {
        run_chain(waiting.back());
        if (!waiting.empty())
            waiting.pop_back();
    }
    if (!title.get())
        return;
    // Ids only grow, so a timing expression of an erased chain finds no chain in on_command.
    // current_chain_id makes this chain the one the clock follows.
    const long id = next_chain_id++;
    current_chain_id = id;
    pl_evt_chain& chain = chains[id] = build_chain(title);
    chain.id = id;
    // Runs START.
    run_chain(id);
}

void zvt_playlist::stop_all() {
    while (!chains.empty()) {
        // The chain is erased before its layer is removed, so a callback from the removal no
        // longer finds it.
        const zvt_wptr<zvt_layer> layer = chains.begin()->second.layer;
        chains.erase(chains.begin());
        global_trackmanager->remove_layer_anywhere(layer);
    }
    waiting.clear();
    playing_title.reset();
    // The chains' clips are gone, so the pause state starts over.
    paused = false;
    play_button.set_state(false);
    pause_button.set_state(false);
}

void zvt_playlist::go_to_next() {
    zvt_playlistcontainer* column = container();
    // At the last title, the selection wraps to the column's first title.
    if (column && column->has_next())
        column->select_next();
    else if (column)
        column->select_first();
    // Only the selection moves; the buttons show nothing playing until a title starts.
    play_button.set_state(false);
    pause_button.set_state(false);
    refresh_labels();
}

void zvt_playlist::go_to_previous() {
    // Going back always stops playback first.
    stop_all();
    play_button.set_state(false);
    zvt_playlistcontainer* column = container();
    if (column && column->has_previous()) {
        column->select_previous();
    } else {
        // At a column's first title, it moves to the previous column and selects that column's
        // first title. In column 0, select_container(-1) falls back to 0, so it goes to column 0's
        // first title.
        select_container(current_container - 1);
        if (zvt_playlistcontainer* before = container())
            before->select_first();
    }
    refresh_labels();
}

void zvt_playlist::skip_to_next() {
    // Stops, moves on and plays: unlike play, it never keeps a running title.
    stop_all();
    go_to_next();
    start_current_title();
}

void zvt_playlist::rewind() {
    stop_all();
    select_container(0);
    if (zvt_playlistcontainer* column = container())
        column->select(0);
    refresh_labels();
    // Every column preloads its titles once the selection is back at the start.
    preload_titles();
}

void zvt_playlist::toggle_pause() {
    const bool pausing = !paused;
    for (auto& [id, chain] : chains) {
        zvt_clip* clip = chain.clip.get();
        if (!clip)
            continue;
        if (pausing) {
            // The clip keeps its own mode name and resumes with it.
            clip->saved_mode_name = clip->get_mode_name();
            clip->set_mode_by_name("stop");
        } else {
            clip->set_mode_by_name(clip->saved_mode_name);
        }
    }
    paused = pausing;
}

int zvt_playlist::remaining_ms() const {
    const auto found = chains.find(current_chain_id);
    // No current chain or no clip gives 0, which draw takes as no time to show.
    if (found == chains.end() || !found->second.clip.get())
        return 0;
    return int(found->second.clip->get_remaining_ms());
}

// ---- drawing ----

void zvt_playlist::draw_row(const std::vector<zvt_button*>& row) {
    const glmatrixfence moves;
    for (zvt_button* button : row) {
        glColor3f(0.3f, 0.3f, 0.3f);
        button->draw_with_frame();
        // Each button starts 0.05 right of the previous one's right edge, e.g. 1.95-wide transport
        // buttons follow every 2.0.
        glTranslatef(button->get_bbox().x2 + 0.05f, 0.0f, 0.0f);
    }
}

// Past the page's right edge lie the tracks and the output's preview. The
// columns keep their tops under the transport row, where one column's is.
void zvt_playlist::fit_columns() const {
    // Starting one gap below zero makes n columns add n - 1 gaps: two columns 10 wide with a gap
    // of 0.5 need 20.5.
    float width = -column_gap;
    float height = 0.0f;
    for (const zvt_playlistcontainer* each : containers) {
        width += each->get_bbox().x2 + column_gap;
        height = std::max(height, each->get_bbox().y2);
    }
    if (width <= column_room)
        return;
    // E.g. 30 wide in a room of 20 scales by 2/3. The shift by height * (1 - scale) keeps y =
    // height where it was: with height 18 the shift is 6, and 6 + 18 * 2/3 = 18.
    const float scale = column_room / width;
    glTranslatef(0.0f, height * (1.0f - scale), 0.0f);
    glScalef(scale, scale, 1.0f);
}

void zvt_playlist::draw() {
    const zvt_playlistcontainer* column = container();
    // The queue label shows the current title's number plus one, the same one-based number that
    // ask_queue takes.
    if (column && column->title_at(column->get_current()).get())
        queue_button.set_text(
            "  " + wxString::Format("%d", column->title_at(column->get_current())->get_number() + 1));
    glColor4f(0.15f, 0.15f, 0.15f, 1.0f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glTranslatef(1.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, 1.2f, 0.0f);
    {
        const glmatrixfence columns;
        glTranslatef(0.0f, 0.0f, 0.1f);
        fit_columns();
        for (zvt_playlistcontainer* each : containers) {
            // The active column gets a red colour before it draws; the others get grey.
            if (each->is_active())
                glColor3f(0.25f, 0.0f, 0.0f);
            else
                glColor3f(0.2f, 0.2f, 0.2f);
            each->draw();
            glTranslatef(each->get_bbox().x2 + column_gap, 0.0f, 0.0f);
        }
    }
    glTranslatef(0.0f, 21.0f, 0.0f);
    {
        const glmatrixfence rows;
        glTranslatef(0.0f, 0.0f, 2.0f);
        // The clock shows the current chain's remaining time; at 0 it keeps its last text.
        const int left = remaining_ms();
        if (left > 0)
            current_clock.set_text(as_clock(left));
        // The first row: the current clock, the six transport buttons in their order, then the
        // next clock.
        std::vector<zvt_button*> clocks{&current_clock};
        clocks.insert(clocks.end(), transport.begin(), transport.end());
        clocks.push_back(&next_clock);
        draw_row(clocks);
        glTranslatef(0.0f, 1.55f, 0.0f);
        // The second row, 1.55 lower: the current name, the queue number and the next name.
        draw_row({&current_name, &queue_button, &next_name});
    }
    glTranslatef(0.0f, 0.0f, -0.01f);
}

// ---- file ----

bool zvt_playlist::save_to_file(wxFileName file) {
    return save_file(file.GetFullPath());
}

bool zvt_playlist::load_from_file(wxFileName file) {
    return load_file(file.GetFullPath());
}

void zvt_playlist::read_kept_copy() {
    // With the snapshot gone, every non-empty column counts as unsaved to column_kept.
    saved_columns.clear();
}

// True only when the file at path reads, has the playlist root and prints column for column like
// the current columns; then its columns become the snapshot.
bool zvt_playlist::holds_file(const wxString& path) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(path, document, error) || !document.FirstChildElement(root_name))
        return false;
    std::vector<std::string> columns;
    for (const TiXmlElement* element =
             document.FirstChildElement(root_name)->FirstChildElement("playlistcontainer");
         element; element = element->NextSiblingElement())
        columns.push_back(element_text(*element));
    if (!holds_columns(columns))
        return false;
    note_saved_columns();
    return true;
}

bool zvt_playlist::save_file(const wxString& path) {
    try {
        TiXmlDocument document;
        TiXmlElement root(root_name);
        // The root carries file_version as its version attribute.
        root.SetAttribute("version", file_version);
        for (const zvt_playlistcontainer* column : containers)
            column->save_xml(&root);
        // InsertEndChild stores a copy of the root, with all columns in it.
        document.InsertEndChild(root);
        wxString error;
        if (zvt_xmlfile::save(path, document, error)) {
            // The copy kept for the next start is no file of the operator's.
            if (!zvt_keptcopies::is_kept_copy(path))
                note_saved_columns();
            return true;
        }
        // Failures are reported and give false; the snapshot stays as it was.
        report_save_failure("Could not save playlist " + path + ": " + error);
    } catch (const std::exception& failure) {
        report_save_failure(wxString("Could not save playlist ") + path + ": " + failure.what());
    } catch (const char* failure) {
        // The weak pointers' plain-string throws.
        report_save_failure(wxString("Could not save playlist ") + path + ": " + failure);
    }
    return false;
}

bool zvt_playlist::load_file(const wxString& path) {
    try {
        const glcontextfence context;
        TiXmlDocument document;
        wxString error;
        if (!zvt_xmlfile::load(path, document, error)) {
            report_error("Could not load playlist " + path + ": " + error);
            return false;
        }
        const TiXmlElement* root = document.FirstChildElement(root_name);
        if (!root) {
            report_error("Could not load playlist " + path + ": the root is not \"" + root_name + "\"");
            return false;
        }
        load_containers(*root);
        // A file just read holds all the columns, so it becomes the snapshot.
        note_saved_columns();
        return true;
    } catch (const std::exception& failure) {
        report_error(wxString("Could not load playlist ") + path + ": " + failure.what());
    } catch (...) {
        report_error("Could not load playlist " + path);
    }
    return false;
}

void zvt_playlist::load_containers(const TiXmlElement& root) {
    // The old columns go first, so a failure part-way leaves only the columns read before it.
    delete_containers();
    // Every title loaded selects and renumbers, which would show each one in
    // the labels in turn; the rewind at the end shows the first.
    loading = true;
    try {
        for (const TiXmlElement* element = root.FirstChildElement("playlistcontainer"); element;
             element = element->NextSiblingElement())
            add_container().load_xml(element, frame_time_ms.load());
    } catch (...) {
        // loading is cleared before the exception goes on to load_file, which reports it.
        loading = false;
        throw;
    }
    loading = false;
    // A file without columns leaves one empty column to play from.
    if (containers.empty())
        add_container();
    select_container(0);
    // The rewind stops playback, selects the first title, shows it in the labels and preloads
    // every column.
    rewind();
}
