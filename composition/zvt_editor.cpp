#include "composition/zvt_editor.h"

#include "core/zvt_globals.h"
#include "media/zvt_globalmediacache.h"

zvt_editor::zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().set_editor(this);
}

zvt_editor::~zvt_editor() {
    if (global_mediacache)
        global_mediacache->get_compressthread().forget_editor(this);
}

void zvt_editor::draw_output() {
    // The render widget makes no output picture yet; the output window shows
    // its cleared black background.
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
