#include <GL/glew.h>

#include "composition/zvt_editor.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_globals.h"
#include "effects/zvt_render.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_linksunten.h"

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
constexpr int parking_columns = 5;

} // namespace

zvt_editor::zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().set_editor(this);
    new_clip_button.set_text(_("New Clip .."));
    new_clip_button.set_x2(1.5f);
    new_clip_button.set_command_target(zvt_wptr<zvt_widget>(this), new_clip_command);
}

zvt_editor::~zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().forget_editor(this);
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

void zvt_editor::draw() {
    delete_released_clips();
    glColor4f(0.15f, 0.15f, 0.15f, 1.0f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glPushMatrix();
    draw_live_editor_page();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, -0.01f);
}

// No output correction stands between yet: the picture fills the window.
void zvt_editor::draw_output() {
    if (global_render)
        global_render->draw_output_picture();
}

void zvt_editor::on_command(t_command command) {
    if (command.mouse_kind() == zvt_mousekind::release && int(command.command_id) == new_clip_command &&
        global_mediacache)
        global_mediacache->open_media_dialog(true);
}

// ---- live clips ----

zvt_wptr<zvt_clip> zvt_editor::add_live_clip(zvt_clip* clip) {
    const zvt_wptr<zvt_clip> added(clip);
    added->place_at(new_clip_x, new_clip_y);
    live_clips.push_back(added);
    return added;
}

zvt_wptr<zvt_clip> zvt_editor::create_clip(zvt_cached_media* media) {
    zvt_clip* clip = new zvt_clip;
    if (media)
        clip->set_media(media);
    return add_live_clip(clip);
}

zvt_wptr<zvt_clip> zvt_editor::duplicate_clip(const zvt_wptr<zvt_clip>& source) {
    // Checked before the copy exists, so a failed duplication leaves no
    // clip behind that nobody owns.
    const zvt_clip& from = *source;
    zvt_clip* copy = new zvt_clip;
    const t_widget_extents own_box = copy->get_bbox();
    copy->copy_from(from);
    copy->set_bbox(own_box.x1, own_box.y1, own_box.x2, own_box.y2);
    return add_live_clip(copy);
}

bool zvt_editor::release_clip(const zvt_wptr<zvt_clip>& clip) {
    if (clip->get_type() == WT_PRELOADCLIP)
        return true;
    auto entry = std::find(live_clips.begin(), live_clips.end(), clip);
    if (entry == live_clips.end()) {
        wxLogDebug("remove non-existent clip?!");
        return false;
    }
    live_clips.erase(entry);
    released_clips.push_back(clip);
    return true;
}

void zvt_editor::delete_released_clips() {
    std::lock_guard<std::recursive_mutex> hold(clip_lock);
    // A clip's destructor may release further clips; they are taken in
    // the same walk, newest first.
    while (!released_clips.empty()) {
        const zvt_wptr<zvt_clip> doomed = released_clips.back();
        released_clips.pop_back();
        delete doomed.get();
    }
}

void zvt_editor::raise_clip(const zvt_wptr<zvt_clip>& clip) {
    auto entry = std::find(live_clips.begin(), live_clips.end(), clip);
    if (entry == live_clips.end())
        return;
    const zvt_wptr<zvt_clip> raised = *entry;
    live_clips.erase(entry);
    live_clips.push_back(raised);
}

std::pair<double, double> zvt_editor::place_clip_beside_layer(const zvt_wptr<zvt_layer>& layer,
                                                              const zvt_wptr<zvt_track>& track) {
    const double width = double(bbox.x2) - double(bbox.x1);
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
    const int k = placement_counter++ % parking_cells;
    const int r = k / parking_columns;
    const int c = k - parking_columns * r;
    const double x = 1.0 + bbox.x1 + 1.3 * c + (r % 2 != 0 ? 0.75 : 0.0);
    const double y = bbox.y2 - 3.0 - 0.6 * r;
    return {x, y};
}

float zvt_editor::get_client_bottom() const {
    if (!global_linksunten)
        return bbox.y1;
    const t_widget_extents& strip = global_linksunten->get_bbox();
    return bbox.y1 + (strip.y2 - strip.y1);
}

void zvt_editor::draw_live_editor_page() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, page_step);
    glPushMatrix();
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
    compression_progress.update_progress(media, total, done);
}

void zvt_editor::toggle_compression_task(zvt_cached_media* media) {
    if (global_mediacache)
        global_mediacache->get_compressthread().toggle_task(media);
}
