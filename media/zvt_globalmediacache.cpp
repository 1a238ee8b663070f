#include "media/zvt_globalmediacache.h"

#include "core/zvt_globals.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <deque>

namespace {

// Buffers of the pool unused for this long are given back to the system.
const int pool_trim_age_ms = 3000;
const int trim_interval_ms = 1000;

} // namespace

zvt_globalmediacache::zvt_globalmediacache() {
    const GLubyte black[4] = {0, 0, 0, 255};
    glGenTextures(1, &blacktex);
    glBindTexture(GL_TEXTURE_2D, blacktex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glBindTexture(GL_TEXTURE_2D, 0);
}

zvt_globalmediacache::~zvt_globalmediacache() {
    glDeleteTextures(1, &blacktex);
}

void zvt_globalmediacache::update() {
    // No media is open and no texture handed out yet, so a frame leaves
    // nothing to give back.
}

void zvt_globalmediacache::process_load_requests() {
    // In 64 bits: an external clock may jump anywhere in the int range.
    if (static_cast<long long>(frame_time_ms) - last_schedule_ms < trim_interval_ms)
        return;
    last_schedule_ms = frame_time_ms;
    Singleton<zvt_heapmanager>::scoped pool;
    pool->trim(pool_trim_age_ms);
}

void zvt_globalmediacache::flush_textures() {
    update();
}

void zvt_globalmediacache::open_dropped_files(const wxArrayString& files, int x, int y) {
    if (files.empty() || !global_widgetreg)
        return;
    std::deque<unsigned> hits = widgets_at(x, y);
    if (hits.empty())
        return;
    zvt_wptr<zvt_widget> target = global_widgetreg->get(hits.front());
    for (const wxString& file : files)
        if (target.get())
            target->drop_file(file);
}

// No media kind exists yet to open a file with, so every name fares as a
// file that cannot be opened.
zvt_cached_media* zvt_globalmediacache::open_media(const wxString&, bool, bool) {
    return nullptr;
}
