/*
 * Each tick rereads the frame rate, restarts the timer at the matching interval, then samples the
 * main canvas's clock and queues a repaint.
 */
#include "app/zvt_timer.h"

#include "app/Zentravis_01.h"
#include "core/zvt_config.h"
#include "app/zvt_frame.h"
#include "app/zvt_glcanvas.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"

void zvt_timer::Notify() {
    zvtApp* app = zvtApp::current();
    zvtFrame* frame = app ? app->get_frame() : nullptr;
    if (!frame)
        return;
    Singleton<zvt_config>::scoped store;
    interval = interval_for(store->get_int("/performance/", "framerate", 25));
    // Restarting on every tick lets a changed frame rate take effect from the next tick.
    Start(interval, wxTIMER_CONTINUOUS);
    if (zvtGLCanvas* canvas = frame->get_canvas()) {
        canvas->sample_clock();
        canvas->Refresh(true);
    }
}

int zvt_timer::interval_for(int framerate) {
    // For example, 25 gives 40 ms, 0 is clamped to 1 and gives 1000 ms, and 3000 is clamped to
    // 1000 and gives 1 ms.
    return static_cast<int>(1000.0f / static_cast<float>(CLAMP(framerate, 1, 1000)));
}
