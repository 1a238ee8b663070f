/*
 * Lists the compression thread's tasks as rows of three buttons (status, name, progress), and a
 * release on a status button suspends or resumes that task. sync_tasks rebuilds every row from a
 * copy of the thread's task map, on the main thread only. Rows are found by button id through
 * rows_by_id and by media through rows_by_media. All row access holds row_lock, which is recursive
 * because draw holds it while list_shift takes it again.
 */
#include <GL/glew.h>

#include "media/zvt_compressionprogress.h"

#include "core/zvt_globals.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_globalmediacache.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <algorithm>

namespace {

// The rows and the scrollbar are drawn this far along z from the panel, and draw undoes the step
// at its end.
constexpr float lift = 0.01f;
constexpr float button_gap = 0.05f;

void set_width(zvt_widget& button, float width) {
    button.set_rect(0.0f, 0.0f, width, 1.0f);
}

} // namespace

zvt_compressionprogress::compressiontask::compressiontask() {
    // The widths of the status, name and progress buttons, which draw_row places side by side.
    set_width(status, 4.0f);
    set_width(name, 12.0f);
    set_width(progress, 6.0f);
}

zvt_compressionprogress::zvt_compressionprogress() {
    scrollbar.set_rect(0.0f, 0.0f, 1.0f, 20.0f);
    // At value 1 list_shift is 0, so the list shows from its first row.
    scrollbar.set_value(1.0f);
}

zvt_compressionprogress::~zvt_compressionprogress() {
    clear_rows();
}

void zvt_compressionprogress::clear_rows() {
    std::lock_guard<std::recursive_mutex> hold(row_lock);
    // rows owns the rows and the maps hold raw pointers into them, so all three are cleared
    // together.
    while (!rows.empty())
        rows.pop_back();
    rows_by_id.clear();
    rows_by_media.clear();
}

void zvt_compressionprogress::sync_tasks(const zvt_compressthread::task_map& copy) {
    // Called off the main thread it does nothing, not even storing the copy.
    if (!wxThread::IsMain())
        return;
    tasks = copy;
    clear_rows();
    for (const auto& [media, task] : tasks) {
        std::lock_guard<std::recursive_mutex> hold(row_lock);
        rows.push_back(std::make_unique<compressiontask>());
        compressiontask& row = *rows.back();
        row.name.set_text(media->get_file_name().GetFullPath());
        row.status.set_text(_("Suspend"));
        row.media = media;
        // Ids are consecutive from first_row_id in the task map's order, and each status button
        // sends its id to this widget.
        const int id = first_row_id + static_cast<int>(rows_by_id.size());
        row.status.set_command_target(zvt_wptr<zvt_widget>(this), id);
        rows_by_id[id] = &row;
        rows_by_media[media] = &row;
    }
}

void zvt_compressionprogress::update_progress(zvt_cached_media* media, int total, int done) {
    std::lock_guard<std::recursive_mutex> hold(row_lock);
    auto found = rows_by_media.find(media);
    // Progress for media without a row, for example before the next sync, is ignored.
    if (found == rows_by_media.end()) {
        wxLogDebug("access to non-existent taskmap entry");
        return;
    }
    compressiontask& row = *found->second;
    row.total = total;
    row.done = done;
    // For example " 12/40"; when done equals total the status reads "Done".
    row.progress.set_text(wxString::Format(" %ld/%ld", long(done), long(total)));
    if (done == total)
        row.status.set_text(_("Done"));
}

void zvt_compressionprogress::on_command(t_command command) {
    // Only a mouse release toggles, so one click changes the state once.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    zvt_cached_media* media = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(row_lock);
        auto found = rows_by_id.find(int(command.command_id));
        if (found == rows_by_id.end())
            return;
        compressiontask& row = *found->second;
        // The label shows the state the click moves to, and then the flag is flipped.
        row.status.set_text(row.suspended ? _("Running") : _("(Suspended)"));
        row.suspended = !row.suspended;
        media = row.media;
    }
    // Outside row_lock: the thread's task lock comes before it.
    if (global_mediacache)
        global_mediacache->get_compressthread().toggle_task(media);
}

float zvt_compressionprogress::list_shift() {
    std::lock_guard<std::recursive_mutex> hold(row_lock);
    const float position = scrollbar.get_value();
    // At value 1 the shift is 0; at 0 it is the number of rows beyond visible_rows times
    // row_height; with no more rows than that it is always 0.
    return (1.0f - position) * std::max(0.0f, float(rows.size()) - visible_rows) * row_height;
}

std::vector<zvt_compressionprogress::row_texts> zvt_compressionprogress::texts() {
    std::lock_guard<std::recursive_mutex> hold(row_lock);
    std::vector<row_texts> out;
    for (const auto& [id, row] : rows_by_id)
        out.push_back({id, row->status.get_text(), row->name.get_text(), row->progress.get_text()});
    return out;
}

void zvt_compressionprogress::draw_row(compressiontask& row) {
    glPushMatrix();
    glColor3f(0.3f, 0.0f, 0.0f);
    row.status.draw();
    // Each button is moved right past the previous one's bounding box edge plus the gap.
    glTranslatef(row.status.get_bbox().x2 + button_gap, 0.0f, 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    row.name.draw();
    glTranslatef(row.name.get_bbox().x2 + button_gap, 0.0f, 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    row.progress.draw();
    glPopMatrix();
}

void zvt_compressionprogress::draw() {
    glColor3f(0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, lift);
    {
        std::lock_guard<std::recursive_mutex> hold(row_lock);
        glPushMatrix();
        // The first row sits 28 units up, raised by list_shift; each following row is drawn
        // row_height lower.
        glTranslatef(1.0f, 28.0f + list_shift(), 0.0f);
        for (const std::unique_ptr<compressiontask>& row : rows) {
            draw_row(*row);
            glTranslatef(0.0f, -row_height, 0.0f);
        }
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(28.0f, 5.0f, 0.0f);
    scrollbar.draw();
    glPopMatrix();
    // Undoes the lift, so the caller's transform is as it was before draw.
    glTranslatef(0.0f, 0.0f, -lift);
}
