#include "composition/zvt_editor.h"

#include "core/zvt_globals.h"
#include "effects/zvt_render.h"
#include "media/zvt_globalmediacache.h"

#include <algorithm>

zvt_editor::zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().set_editor(this);
}

zvt_editor::~zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().forget_editor(this);
    delete_released_clips();
}

void zvt_editor::draw() {
    delete_released_clips();
    zvt_widget::draw();
}

// No output correction stands between yet: the picture fills the window.
void zvt_editor::draw_output() {
    if (global_render)
        global_render->draw_output_picture();
}

void zvt_editor::release_clip(const zvt_wptr<zvt_widget>& clip) {
    if (clip.get() && std::find(released.begin(), released.end(), clip) == released.end())
        released.push_back(clip);
}

void zvt_editor::delete_released_clips() {
    // A clip's destructor may hand further clips over; they wait for the next draw.
    std::vector<zvt_wptr<zvt_widget>> doomed;
    doomed.swap(released);
    for (zvt_wptr<zvt_widget>& clip : doomed)
        delete clip.get();
}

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
