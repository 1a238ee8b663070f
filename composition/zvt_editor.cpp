/*
 * Runs the tabbed editor: a strip of tab buttons over one page at a time (preload bank, playlist,
 * one of two keystone editors, live clips, compression progress), and acts as the clip host that
 * owns the live clips. Clips that layers let go move from live_clips to released_clips, are
 * deleted at the start of the next draw or in the destructor, and can be reclaimed before then.
 * Commands arrive as releases (new clip, tab switches) or from three delayed receivers, which fire
 * a preload place's add, swap or flipflop trigger by place number. Correction files go to the
 * Keystone 2 document while it is in use, else to the output mapping's.
 */
#include <GL/glew.h>

#include "composition/zvt_editor.h"
#include "composition/zvt_playlistmaker.h"
#include "composition/zvt_playlistpanel.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_keystone2editing.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_outputmapping.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "control/zvt_iokeyboard.h"
#include "composition/zvt_programmablemap.h"
#include "gl/glscissorfence.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "composition/zvt_render.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_linksunten.h"
#include "gl/zvt_glhelpers.h"
#include "widgets/zvt_textcache.h"

#include <oscpack/osc/OscReceivedElements.h>

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

namespace {

// Where new and duplicated clips appear, in editor units.
constexpr float new_clip_x = 0.7f;
constexpr float new_clip_y = 1.5f;
// Depth steps between the parts of the page, towards the viewer.
constexpr float page_step = 0.2f;
// Parking grid of minimized clips without a layer: three rows of five.
constexpr int parking_cells = 15;
// Cell k lies in row k / 5 and column k % 5, so cells 0 to 14 fill three rows before the counter
// wraps to cell 0.
constexpr int parking_columns = 5;
// Size of the tab labels' bitmap font.
constexpr int tab_label_size = 9;

// These are untranslated captions, translated at draw time; an unlisted kind gives an empty
// caption.
const char* tab_label(zvt_editor::tabtype kind) {
    switch (kind) {
    case zvt_editor::live_editor_tab:
        return "Live Editor";
    case zvt_editor::capture_tab:
        return "Capture";
    case zvt_editor::preload_tab:
        return "Preload";
    case zvt_editor::keystone_tab:
        return "Keystone";
    case zvt_editor::keystone2_tab:
        return "Keystone 2";
    case zvt_editor::playlist_tab:
        return "Playlist";
    }
    return "";
}

// The live editor and Keystone 2 buttons get an empty text, and build_tabs sets help only when the
// text is not empty.
const char* tab_button_help(zvt_editor::tabtype kind) {
    switch (kind) {
    case zvt_editor::capture_tab:
        return "compression progress";
    case zvt_editor::preload_tab:
        return "preload tab";
    case zvt_editor::keystone_tab:
        return "output keystone correction and softedging";
    case zvt_editor::playlist_tab:
        return "playlist";
    default:
        return "";
    }
}

// This text is translated and set as the editor's help whenever its page is shown.
const char* page_help(zvt_editor::tabtype kind) {
    switch (kind) {
    case zvt_editor::live_editor_tab:
        return "editor - doubleclick to open file dialog";
    case zvt_editor::capture_tab:
        return "capture - lock capturing at the capture progress bars";
    case zvt_editor::preload_tab:
        return "preloads - doubleclick preloads to configure";
    case zvt_editor::keystone_tab:
    case zvt_editor::keystone2_tab:
        return "outputcorrection - arrange windows and drag-move pivots";
    case zvt_editor::playlist_tab:
        return "playlist - arrange and play preloads sequentially";
    }
    return "";
}

} // namespace

zvt_editor::zvt_editor()
    : zvt_filesaveable("preload", "*.zvtpreload", _("Please Select a Triggerbank File")) {
    // Registers with the compression thread, which then reports its tasks and progress to this
    // editor until the destructor removes it.
    if (global_mediacache)
        global_mediacache->get_compressthread().set_editor(this);
    new_clip_button.set_text(_("New Clip .."));
    new_clip_button.set_x2(1.5f);
    new_clip_button.set_command_target(zvt_wptr<zvt_widget>(this), new_clip_command);
    preload_bank = std::make_unique<zvt_preloadbank>(15, 5);
    // When the bank reports that it brought back its default file, that path is recorded through
    // brought_back_from.
    if (preload_bank->brought_back_default())
        brought_back_from(zvt_preloadbank::default_path());
    build_tabs();
    // Without a playlist maker there is no playlist, and the playlist page stays empty.
    if (zvt_playlistmaker* maker = zvt_playlistmaker::current())
        playlist = maker->make_playlist();
    set_helptext(wxGetTranslation(page_help(live_editor_tab)));
    const zvt_wptr<zvt_widget> self(this);
    // Each receiver becomes a child named add, swap or flipflop and sends its own command id to
    // the editor, which on_command turns into trigger_place.
    const std::pair<zvt_commandreceiver_delayed*, int> receivers[] = {
        {&add_receiver, add_command}, {&swap_receiver, swap_command}, {&flipflop_receiver, flipflop_command}};
    const char* names[] = {"add", "swap", "flipflop"};
    for (std::size_t i = 0; i < 3; ++i) {
        add_child(names[i], *receivers[i].first);
        receivers[i].first->set_command_target(self, receivers[i].second);
    }
}

void zvt_editor::build_tabs() {
    Singleton<zvt_config>::scoped store;
    // Keystone 2 replaces the older keystone tab unless the config says otherwise; the default is
    // on.
    use_keystone2 = store->get_bool("/windows/keystone2/", "use_keystone2", true);
    tabs = {preload_tab, playlist_tab, use_keystone2 ? keystone2_tab : keystone_tab, live_editor_tab,
            capture_tab};
    const zvt_wptr<zvt_widget> self(this);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto button = std::make_unique<zvt_button>();
        const wxString help = tab_button_help(tabs[i]);
        if (!help.empty())
            button->set_helptext(wxGetTranslation(help));
        // A button's command id is first_tab_command plus its index in tabs, and on_command
        // subtracts first_tab_command to get the index back.
        button->set_command_target(self, first_tab_command + int(i));
        tab_buttons.push_back(std::move(button));
    }
}

zvt_editor::~zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().forget_editor(this);
    // The places go while the tracks their fired copies play on exist; the
    // exit wrote the bank before.
    preload_bank->delete_places();
    // Each remaining live clip is moved, last first, onto the released list so that
    // delete_released_clips deletes it; entries whose clip is already gone are dropped.
    while (!live_clips.empty()) {
        const zvt_wptr<zvt_clip> last = live_clips.back();
        live_clips.pop_back();
        if (last.get())
            released_clips.push_back(last);
    }
    delete_released_clips();
    // Layers that outlive the editor must not hand their clips to it.
    if (global_editor == this)
        global_editor = nullptr;
}

void zvt_editor::open_media_for_preload() {
    preload_bank->open_media_files();
}

void zvt_editor::clear_preload_places() {
    // The places are cleared only when may_discard_work returns true.
    if (may_discard_work())
        preload_bank->clear_places();
}

// Unsaved work, naming, saving, loading and the kept copy of the triggerbank file all belong to
// the preload bank; the editor passes them on as its file-saveable part.
bool zvt_editor::holds_unsaved_work() const {
    return preload_bank->holds_unsaved_work();
}

wxString zvt_editor::work_name() const {
    return preload_bank->work_name();
}

bool zvt_editor::save_to_file(wxFileName file) {
    return preload_bank->save_file(file.GetFullPath());
}

bool zvt_editor::load_from_file(wxFileName file) {
    return preload_bank->load_file(file.GetFullPath());
}

void zvt_editor::read_kept_copy() {
    preload_bank->read_kept_copy();
}

bool zvt_editor::holds_file(const wxString& path) {
    return preload_bank->holds_file(path);
}

bool zvt_editor::copy_holds_saved_work() const {
    return preload_bank->copy_holds_saved_work();
}

void zvt_editor::keep_default_bank() {
    const wxString written = preload_bank->keep_default();
    // An empty path from keep_default means nothing was written, and then no kept copy is noted.
    if (!written.empty())
        note_kept_copy(zvt_preloadbank::default_path(), written);
}

void zvt_editor::draw() {
    // Released clips are deleted before anything is drawn, so this frame draws none of them.
    delete_released_clips();
    glColor4f(0.15f, 0.15f, 0.15f, 1.0f);
    zvt_widget::draw();
    // The page is drawn 0.01 nearer and the tab strip a further 1.0 nearer. The last translate
    // takes back both steps, 0.01 + 1.0 = 1.01, so the depth ends where it started.
    glTranslatef(0.0f, 0.0f, 0.01f);
    glPushMatrix();
    draw_current_page();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, 1.0f);
    draw_tab_strip();
    glTranslatef(0.0f, 0.0f, -1.01f);
}

void zvt_editor::apply_page_transform(float width, float height) {
    // Puts the page origin at the box's left edge and the client bottom, then scales so that width
    // units span the box. For the preload page (1 by 1.5), one unit across is the whole box width.
    glTranslatef(bbox.x1, get_client_bottom(), 0.0f);
    glScalef(bbox.x2 - bbox.x1, (bbox.y2 - bbox.y1) - get_client_bottom() / 2.0f, 1.0f);
    glScalef(1.0f / width, 1.0f / height, 1.0f);
}

void zvt_editor::draw_current_page() {
    switch (get_current_tab_kind()) {
    case live_editor_tab:
        draw_live_editor_page();
        break;
    case preload_tab:
        // The bank is laid out in a page 1 by 1.5 units, drawn half a unit up and a small depth
        // step nearer.
        apply_page_transform(1.0f, 1.5f);
        glTranslatef(0.0f, 0.5f, 0.01f);
        preload_bank->draw();
        break;
    case keystone_tab:
        draw_keystone_page();
        break;
    case keystone2_tab:
        draw_keystone2_page();
        break;
    case playlist_tab:
        draw_playlist_page();
        break;
    case capture_tab: {
        apply_page_transform(30.0f, 30.0f);
        t_widget_extents window;
        get_window_extents(window);
        // The fence lives only for the drawing of the progress, which is clipped to the window's
        // extents.
        const glscissorfence scissor(window);
        compression_progress.draw();
        break;
    }
    default:
        break;
    }
}

// The playlist lays itself out in a page 30 units square, unclipped: its
// widgets record where they land, so the mouse reaches them as drawn.
void zvt_editor::draw_playlist_page() {
    // With no playlist, nothing is drawn here.
    if (!playlist)
        return;
    apply_page_transform(30.0f, 30.0f);
    playlist->get_widget().draw();
}

// The keystone2 editor lays itself out in its own units.
void zvt_editor::draw_keystone2_page() {
    zvt_keystone2editing* keystone2 = keystone2_editing();
    // Nothing is drawn while Keystone 2 is off or its editor does not exist.
    if (!keystone2)
        return;
    glPushMatrix();
    apply_page_transform(keystone2_page_width, keystone2_page_height);
    t_widget_extents window;
    get_window_extents(window);
    const glscissorfence scissor(window);
    keystone2->get_page_widget().draw();
    glPopMatrix();
}

// The output mapping's page, and over it the rubber band while one is dragged.
void zvt_editor::draw_keystone_page() {
    zvt_outputmapping* mapping = zvt_outputmapping::current();
    // Nothing is drawn, and no rubber band appears, while no output mapping exists.
    if (!mapping)
        return;
    glPushMatrix();
    apply_page_transform(2.0f, 2.0f);
    mapping->draw_editing_view();
    glPopMatrix();
    if (!has_selection_rect())
        return;
    // The corners are fractions of the widget's box: a corner at 0.25 of a box 8 units wide lands
    // 2 units right of x1.
    const float width = bbox.x2 - bbox.x1;
    const float height = bbox.y2 - bbox.y1;
    const float x1 = bbox.x1 + selection_rect[0] * width;
    const float y1 = bbox.y1 + selection_rect[1] * height;
    const float x2 = bbox.x1 + selection_rect[2] * width;
    const float y2 = bbox.y1 + selection_rect[3] * height;
    // The band is drawn one unit nearer so that it covers the page. Its outline is drawn with
    // depth testing off, and depth testing is switched back on only if it was on before.
    glTranslatef(0.0f, 0.0f, 1.0f);
    glColor4f(0.2f, 0.2f, 0.2f, 0.9f);
    draw_rect(GL_QUADS, x1, y1, x2, y2);
    const GLboolean depth_test = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    draw_rect(GL_LINE_LOOP, x1, y1, x2, y2);
    if (depth_test)
        glEnable(GL_DEPTH_TEST);
    glTranslatef(0.0f, 0.0f, -1.0f);
}

// The current tab's button is left out, so the tab stays open towards its
// page.
void zvt_editor::draw_tab_strip() {
    const float bottom = get_client_bottom();
    // Each tab gets an equal share of the width, and its button box is set at every draw, so
    // clicks meet the tabs where they are drawn.
    const float width = (bbox.x2 - bbox.x1) / float(tabs.size());
    // Adds up each depth step taken in the loop so that the end can take them all back: 0.02 for
    // each tab other than the current one and 0.01 for each divider. With five tabs and the first
    // current, that is 4 × 0.02 + 4 × 0.01 = 0.12, plus 0.01 for the labels.
    float nearer = 0.0f;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const float left = bbox.x1 + float(i) * width;
        const float right = left + width;
        zvt_button& button = *tab_buttons[i];
        button.set_bbox(left, bbox.y1, right, bottom);
        // Each other tab gets a black button and a line along its client-bottom edge, which shuts
        // it off from the page.
        if (int(i) != current_tab) {
            glTranslatef(0.0f, 0.0f, 0.01f);
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            button.draw();
            glTranslatef(0.0f, 0.0f, 0.01f);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_LINES);
            glVertex2f(right, bottom);
            glVertex2f(left, bottom);
            glEnd();
            nearer += 0.02f;
        }
        // A divider is drawn at each tab's left edge except the first, whose left edge is the
        // editor's.
        if (i != 0) {
            glTranslatef(0.0f, 0.0f, 0.01f);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_LINES);
            glVertex2f(left, bbox.y1);
            glVertex2f(left, bottom);
            glEnd();
            nearer += 0.01f;
        }
    }
    glTranslatef(0.0f, 0.0f, 0.01f);
    draw_tab_labels();
    glTranslatef(0.0f, 0.0f, -(nearer + 0.01f));
}

// The "Capture" label pulses from black to red once a second while media
// wait for compression.
void zvt_editor::draw_tab_labels() {
    const bool compressing =
        global_mediacache && global_mediacache->get_compressthread().count_pending_tasks() > 0;
    const float width = (bbox.x2 - bbox.x1) / float(tabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == capture_tab && compressing)
            glColor4f(float(frame_time_ms % 1000) * 0.001f, 0.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // Each label starts 0.1 units in from its tab's left edge and 0.1 above y1.
        glRasterPos2f(bbox.x1 + float(i) * width + 0.1f, bbox.y1 + 0.1f);
        draw_text(wxGetTranslation(tab_label(tabs[i])), tab_label_size);
    }
}

void zvt_editor::handle_event(t_mouseevent* event) {
    // The widget handling runs first, then the rubber band is tracked from the same event.
    zvt_widget::handle_event(event);
    follow_selection(*event);
    // correction() is null under Keystone 2, so selecting by rectangle works only with the older
    // output mapping.
    zvt_outputmapping* mapping = correction();
    if (event->kind == zvt_mousekind::release && get_current_tab_kind() == keystone_tab && mapping)
        mapping->select_in_rectangle();
    // A double click opens the media dialog only on the live editor page.
    if (event->kind == zvt_mousekind::double_click && get_current_tab_kind() == live_editor_tab) {
        zvt_applicationrequests::get().open_media_dialog();
    }
}

void zvt_editor::follow_selection(const t_mouseevent& event) {
    const float width = event.extents.x2 - event.extents.x1;
    const float height = event.extents.y2 - event.extents.y1;
    // The pointer is turned into fractions of the event's extents, or 0 when the extents have no
    // width or height. For example, x 30 in extents 10..50 gives 0.5.
    const float fx = width == 0.0f ? 0.0f : (float(event.x) - event.extents.x1) / width;
    const float fy = height == 0.0f ? 0.0f : (float(event.y) - event.extents.y1) / height;
    switch (event.kind) {
    case zvt_mousekind::press:
        selection_rect[0] = fx;
        selection_rect[1] = fy;
        break;
    case zvt_mousekind::drag:
        selection_rect[2] = std::max(0.0f, fx);
        selection_rect[3] = fy;
        break;
    // A plain move or other_in_use sets all four corners to -1, which has_selection_rect reads as
    // no rectangle.
    case zvt_mousekind::move:
    case zvt_mousekind::other_in_use:
        selection_rect.fill(-1.0f);
        break;
    default:
        break;
    }
}

bool zvt_editor::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    // A message without arguments goes straight to the widget handling.
    if (message.ArgumentCount() == 0)
        return zvt_widget::receive_osc(message, message_id);
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    // With a message id, the first argument is skipped. If the next one is the string
    // loadkeystone, the argument after it names a correction file. That file is loaded into the
    // correction document in use, and the message counts as handled.
    if (!message_id.empty())
        ++arg;
    if (arg != message.ArgumentsEnd() && arg->IsString() &&
        wxString(arg->AsStringUnchecked()) == "loadkeystone") {
        ++arg;
        load_correction_file(wxString::FromUTF8(arg->AsString()));
        return true;
    }
    return zvt_widget::receive_osc(message, message_id);
}

void zvt_editor::set_value(float v) {
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    // Maps 0..1 onto a tab index by truncation: with five tabs, 0.5 gives int(4 × 0.5) = 2, and
    // only 1.0 reaches tab 4. Only the index changes, not the map, the keys, the help or the clip
    // visibility.
    current_tab = int(float(tabs.size() - 1) * clamped);
    zvt_widget::set_value(clamped);
}

// ---- tabs ----

// As a press on its tab: the page it leaves takes away what it showed (the
// Preload page's map) and the clips and keys follow the page.
void zvt_editor::show_live_editor_tab() {
    // build_tabs always puts the live editor tab in the list, so it is found here.
    auto live = std::find(tabs.begin(), tabs.end(), live_editor_tab);
    switch_to_tab(int(live - tabs.begin()));
}

void zvt_editor::switch_to_tab(int index) {
    // Out-of-range indices are ignored. The programmable map is hidden first and shown again only
    // for the Preload page. Keyboard listening follows the Keystone 2 page, and live clips are
    // visible only on the live editor page.
    if (index < 0 || index >= int(tabs.size()))
        return;
    show_programmable_map(false);
    current_tab = index;
    const tabtype kind = get_current_tab_kind();
    listen_to_keyboard(kind == keystone2_tab);
    set_helptext(wxGetTranslation(page_help(kind)));
    if (kind == preload_tab)
        show_programmable_map(true);
    for (const zvt_wptr<zvt_clip>& clip : live_clips)
        if (clip.get())
            clip->set_visible(kind == live_editor_tab);
}

// Only the shown Keystone 2 page takes the keys: elsewhere the arrows
// must not move its points.
void zvt_editor::listen_to_keyboard(bool listening) {
    zvt_keystone2editing* keystone2 = keystone2_editing();
    if (!keystone2 || !global_iokeyboard)
        return;
    // The listener is always removed and added back only when listening, so repeated calls leave
    // it in the list at most once.
    global_iokeyboard->remove_listener(&keystone2->get_key_listener());
    if (listening)
        global_iokeyboard->add_listener(&keystone2->get_key_listener());
}

void zvt_editor::show_programmable_map(bool shown) {
    // The map is toggled only when its state differs from the one asked for, since toggling is the
    // only change it offers.
    if (global_programmablemap && global_programmablemap->is_shown() != shown)
        global_programmablemap->toggle_shown();
}

// ---- selection rectangle ----

bool zvt_editor::has_selection_rect() const {
    // A rectangle needs all four corners. After a press alone, the last two corners are still -1
    // from the last move, so no rectangle shows yet.
    return std::none_of(selection_rect.begin(), selection_rect.end(), [](float f) { return f == -1.0f; });
}

// Turns the fractions into units from the box's left edge, with y raised by the height of the
// strip below the client area. For a box 10 by 6 with a strip of 1, (0.1, 0.5, 0.4, 0.8) gives (1,
// 4, 4, 5.8).
std::array<float, 4> zvt_editor::selection_rect_in_units() const {
    const float width = bbox.x2 - bbox.x1;
    const float height = bbox.y2 - bbox.y1;
    const float above = get_client_bottom() - bbox.y1;
    return {width * selection_rect[0], above + height * selection_rect[1], width * selection_rect[2],
            above + height * selection_rect[3]};
}

// ---- correction documents ----

zvt_outputmapping* zvt_editor::correction() const {
    // This is null while Keystone 2 is in use, so the older mapping's paths stay off then, even
    // when an output mapping exists.
    return use_keystone2 ? nullptr : zvt_outputmapping::current();
}

// The keystone2 file while keystone2 is in use, else the correction's.
zvt_filesaveable* zvt_editor::correction_document() const {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        return &keystone2->get_document();
    zvt_outputmapping* mapping = correction();
    return mapping ? &mapping->get_document() : nullptr;
}

// Each of these four returns false when there is no correction document, and otherwise what the
// document's own call returns.
bool zvt_editor::load_correction_file(const wxString& path) {
    zvt_filesaveable* document = correction_document();
    return document && document->open_file(path);
}

bool zvt_editor::open_correction_file() {
    zvt_filesaveable* document = correction_document();
    return document && document->open();
}

bool zvt_editor::save_correction_file() {
    zvt_filesaveable* document = correction_document();
    return document && document->save();
}

bool zvt_editor::save_correction_file_as() {
    zvt_filesaveable* document = correction_document();
    return document && document->save_as();
}

// Keystone2 files have no cache: the file is read each time.
bool zvt_editor::load_correction_cached(const wxString& path) {
    if (zvt_keystone2editing* keystone2 = keystone2_editing()) {
        wxLogMessage("performance warning: loading key2 cached not yet implemented");
        return keystone2->get_document().open_file(path);
    }
    zvt_outputmapping* mapping = correction();
    // Without Keystone 2, the output mapping loads the file; the result is false while no mapping
    // exists.
    return mapping && mapping->load(path);
}

void zvt_editor::preload_correction_file(const wxString& path) {
    // Only the older mapping preloads; under Keystone 2 the request is only logged.
    if (keystone2_editing())
        wxLogMessage("performance warning: correction_preload for key2 not yet implemented");
    else if (zvt_outputmapping* mapping = correction())
        mapping->preload(path);
}

void zvt_editor::on_key_down(const wxKeyEvent& key) {
    zvt_outputmapping* mapping = correction();
    // Keys nudge the selection only on the older mapping's keystone tab; Keystone 2 takes its keys
    // through its own listener.
    if (mapping && get_current_tab_kind() == keystone_tab)
        mapping->nudge_selection(key);
}

// ---- keystone2 ----

zvt_keystone2editing* zvt_editor::keystone2_editing() const {
    // This is null while Keystone 2 is off, so each keystone2 wrapper below then does nothing.
    return use_keystone2 ? zvt_keystone2editing::current() : nullptr;
}

void zvt_editor::show_keystone2_pivot_page() {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        keystone2->show_pivot_page();
}

void zvt_editor::show_keystone2_element_page() {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        keystone2->show_element_page();
}

void zvt_editor::show_keystone2_grabber_page() {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        keystone2->show_grabber_page();
}

void zvt_editor::add_keystone2_element(const wxString& kind) {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        keystone2->add_element(kind);
}

void zvt_editor::queue_keystone2_element_removal(zvt_widget& element) {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        keystone2->queue_removal(element);
}

void zvt_editor::change_keystone2_draw_order(int mode) {
    if (zvt_keystone2editing* keystone2 = keystone2_editing())
        keystone2->change_draw_order(mode);
}

// ---- parts reached by address ----

zvt_wptr<zvt_widget> zvt_editor::get_playlist() const {
    return playlist ? zvt_wptr<zvt_widget>(&playlist->get_widget()) : zvt_wptr<zvt_widget>();
}

zvt_filesaveable* zvt_editor::get_playlist_document() const {
    return playlist ? &playlist->get_document() : nullptr;
}

zvt_wptr<zvt_widget> zvt_editor::get_preload_clip(int place) const {
    // Here the place counts from 0; an out-of-range place gives an empty pointer.
    if (place < 0 || std::size_t(place) >= preload_bank->place_count())
        return zvt_wptr<zvt_widget>();
    return zvt_wptr<zvt_widget>(&preload_bank->place(std::size_t(place)).clip);
}

zvt_wptr<zvt_widget> zvt_editor::find_element_by_kind(const wxString& kind, int index) const {
    zvt_keystone2editing* keystone2 = keystone2_editing();
    return keystone2 ? keystone2->find_element_by_kind(kind, index) : zvt_wptr<zvt_widget>();
}

// Through the keystone2 editor or the output correction, whichever is in
// use; while neither exists (test programs without mapping/) the picture
// fills the window in its own proportions.
void zvt_editor::draw_output() {
    if (zvt_keystone2editing* keystone2 = keystone2_editing()) {
        // Keystone 2 renders its output with alpha blending and depth testing switched on.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        keystone2->render_output();
        return;
    }
    if (!global_render)
        return;
    zvt_outputmapping* mapping = correction();
    const GLuint output = global_render->get_output_texture();
    if (!mapping || !output) {
        global_render->draw_output_picture();
        return;
    }
    glEnable(GL_TEXTURE_2D);
    // The mapping draws with the render's output texture bound.
    glBindTexture(GL_TEXTURE_2D, output);
    mapping->draw_corrected_output();
}

void zvt_editor::on_command(t_command command) {
    const int id = int(command.command_id);
    // A release runs the New Clip button (the media dialog, if a media cache exists) or a tab
    // button. Other commands are taken only when their kind is 4, and then the three receivers'
    // ids name the place trigger to fire, with the command's value as the place number.
    if (command.mouse_kind() == zvt_mousekind::release) {
        if (id == new_clip_command && global_mediacache)
            global_mediacache->open_media_dialog(true);
        else if (id >= first_tab_command)
            switch_to_tab(id - first_tab_command);
        return;
    }
    if (int(command.kind) != 4)
        return;
    if (id == add_command)
        trigger_place(command.value, "add");
    else if (id == swap_command)
        trigger_place(command.value, "swap");
    else if (id == flipflop_command)
        trigger_place(command.value, "flipflop");
}

void zvt_editor::trigger_place(float place_number, const wxString& control) {
    // Checked as a float first: a value far past the last place must not
    // reach the integer conversion.
    const float index = std::max(0.0f, place_number - 1.0f);
    if (!(index < float(preload_bank->place_count())))
        return;
    const zvt_wptr<zvt_widget> clip = get_preload_clip(int(index));
    if (!clip.get())
        return;
    // The trigger is found by its child name and set to 0. A clip without that child reports an
    // error.
    const zvt_wptr<zvt_widget> target = clip->find_child(control);
    if (!target.get()) {
        report_error(_("Could not resolve command"));
        return;
    }
    target->set_value(0.0f);
}

// ---- live clips ----

zvt_wptr<zvt_clip> zvt_editor::add_live_clip(zvt_clip* clip) {
    const zvt_wptr<zvt_clip> added(clip);
    // Each new clip starts at the same spot and goes last in the list, so it is drawn nearest,
    // over the others.
    added->place_at(new_clip_x, new_clip_y);
    live_clips.push_back(added);
    return added;
}

zvt_wptr<zvt_clip> zvt_editor::create_clip(zvt_cached_media* media) {
    zvt_clip* clip = new zvt_clip;
    // A null medium gives a clip without one.
    if (media)
        clip->set_media(media);
    return add_live_clip(clip);
}

zvt_wptr<zvt_clip> zvt_editor::duplicate_clip(const zvt_wptr<zvt_clip>& source) {
    // Checked before the copy exists, so a failed duplication leaves no
    // clip behind that nobody owns.
    const zvt_clip& from = *source;
    zvt_clip* copy = new zvt_clip;
    // The copy's own box is saved before copy_from and put back after it, so the copy takes the
    // source's content but not its box. add_live_clip then moves it to the new-clip spot.
    const t_widget_extents own_box = copy->get_bbox();
    copy->copy_from(from);
    copy->set_bbox(own_box.x1, own_box.y1, own_box.x2, own_box.y2);
    return add_live_clip(copy);
}

bool zvt_editor::release_clip(const zvt_wptr<zvt_clip>& clip) {
    // Preload clips are not in the live list and stay with their places, so releasing one reports
    // success and changes nothing.
    if (clip->get_type() == WT_PRELOADCLIP)
        return true;
    auto entry = std::find(live_clips.begin(), live_clips.end(), clip);
    if (entry == live_clips.end()) {
        wxLogDebug("remove non-existent clip?!");
        return false;
    }
    // The clip waits on the released list until the next draw deletes it, unless it is reclaimed
    // first; an unknown clip gives false.
    live_clips.erase(entry);
    released_clips.push_back(clip);
    return true;
}

void zvt_editor::delete_released_clips() {
    // A recursive mutex, so this thread can take the lock again while it holds it here.
    std::lock_guard<std::recursive_mutex> hold(clip_lock);
    // A clip's destructor may release further clips; they are taken in
    // the same walk, newest first.
    while (!released_clips.empty()) {
        const zvt_wptr<zvt_clip> doomed = released_clips.back();
        released_clips.pop_back();
        delete doomed.get();
    }
}

void zvt_editor::reclaim_clip(const zvt_wptr<zvt_clip>& clip) {
    // Takes a clip back from the released list before it is deleted and puts it on top of the live
    // list. A clip that is not waiting there is left alone.
    auto entry = std::find(released_clips.begin(), released_clips.end(), clip);
    if (entry == released_clips.end())
        return;
    released_clips.erase(entry);
    live_clips.push_back(clip);
}

void zvt_editor::raise_clip(const zvt_wptr<zvt_clip>& clip) {
    auto entry = std::find(live_clips.begin(), live_clips.end(), clip);
    if (entry == live_clips.end())
        return;
    // Moving the clip to the end of the list makes it drawn last and nearest.
    const zvt_wptr<zvt_clip> raised = *entry;
    live_clips.erase(entry);
    live_clips.push_back(raised);
}

std::pair<double, double> zvt_editor::place_clip_beside_layer(const zvt_wptr<zvt_layer>& layer,
                                                              const zvt_wptr<zvt_track>& track) {
    const double width = double(bbox.x2) - double(bbox.x1);
    // With a layer, a track and a track manager, the spot lies in the track's row. Rows share the
    // manager's height equally, odd stack positions sit 0.4 of the row height in and even ones
    // 0.2. x spreads the positions over 80% of the width after a 10% margin. For width 10, 4 max
    // layers and position 2: 10 × 0.8 / 4 × 2 + 1 = 5.
    if (layer.get() && track.get() && global_trackmanager) {
        const t_widget_extents& rows = global_trackmanager->get_bbox();
        const t_widget_extents& row = track->get_bbox();
        const double h = (double(rows.y2) - double(rows.y1)) / zvt_trackmanager::track_count;
        const int t = global_trackmanager->index_of_track(track);
        const int p = layer->position_in_stack;
        const double f = p % 2 != 0 ? 0.4 : 0.2;
        const double y = rows.y1 + t * h + f * (double(row.y2) - double(row.y1));
        const double x = width * 0.8 / track->max_layers() * p + width * 0.1;
        return {x, y};
    }
    // Otherwise the clip gets the next parking cell, with odd rows shifted 0.75 right. For counter
    // value 7 the cell is row 1, column 2, giving x = x1 + 1 + 2.6 + 0.75 and y = y2 − 3.6.
    const int k = placement_counter++ % parking_cells;
    const int r = k / parking_columns;
    const int c = k - parking_columns * r;
    const double x = 1.0 + bbox.x1 + 1.3 * c + (r % 2 != 0 ? 0.75 : 0.0);
    const double y = bbox.y2 - 3.0 - 0.6 * r;
    return {x, y};
}

zvt_wptr<zvt_layer> zvt_editor::add_layer_for_clip(const zvt_wptr<zvt_clip>& clip) {
    // The result is empty while no track manager exists.
    return global_trackmanager ? global_trackmanager->add_layer_for_clip(clip, zvt_track::none)
                               : zvt_wptr<zvt_layer>();
}

double zvt_editor::output_gain_cap() const {
    // The cap is full gain, 1, while no output render exists.
    return global_render ? double(global_render->slider_value_in_range()) : 1.0;
}

float zvt_editor::get_client_bottom() const {
    // The client area starts above the bottom strip: y1 plus the strip's height, or y1 itself
    // while no strip exists.
    if (!global_linksunten)
        return bbox.y1;
    const t_widget_extents& strip = global_linksunten->get_bbox();
    return bbox.y1 + (strip.y2 - strip.y1);
}

void zvt_editor::draw_live_editor_page() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, page_step);
    glPushMatrix();
    // The New Clip button sits 0.08 above the client bottom and is squashed to 0.35 of its height.
    glTranslatef(0.1f, get_client_bottom() + 0.08f, 0.0f);
    glScalef(1.0f, 0.35f, 1.0f);
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    new_clip_button.draw_with_frame();
    glPopMatrix();
    // Drawing may change the list, so its end is read at every step. An
    // entry whose clip went elsewhere is dropped for good.
    for (std::size_t i = 0; i < live_clips.size();) {
        zvt_clip* clip = live_clips[i].get();
        if (!clip) {
            live_clips.erase(live_clips.begin() + long(i));
            continue;
        }
        draw_live_clip(*clip);
        ++i;
    }
    glPopMatrix();
}

void zvt_editor::draw_live_clip(zvt_clip& clip) {
    // Each part of the clip is drawn 0.2 nearer than the one before: the clip, its frame image,
    // its editor view and its window buttons. These steps build up over all clips and are taken
    // back only by the page's pop, so later clips cover earlier ones.
    glTranslatef(0.0f, 0.0f, page_step);
    clip.draw();
    // A clip that layers play is rendered by their drawing.
    if (clip.get_layer_count() == 0)
        clip.render_frame();
    glTranslatef(0.0f, 0.0f, page_step);
    clip.draw_frame_image();
    glTranslatef(0.0f, 0.0f, page_step);
    clip.draw_editor_view();
    glTranslatef(0.0f, 0.0f, page_step);
    clip.draw_window_buttons();
}

// ---- compression ----

void zvt_editor::set_compression_tasks(const zvt_compressthread::task_map& tasks) {
    const zvt_compressthread::task_map copy = tasks;
    compression_progress.sync_tasks(copy);
}

void zvt_editor::update_compression_progress(zvt_cached_media* media, int total, int done) {
    // Passes one medium's counts, done out of total, to the progress view.
    compression_progress.update_progress(media, total, done);
}
