#pragma once
// What the loopback live source shows: the program's own output, as the
// render widget draws it into its virtual texture. The render registers
// itself with zvt_livecapture while it exists; without one the loopback
// shows black. GUI thread.
//
// The copy costs a full pass every paint, so the source makes it only while
// some user (a clip) shows the loopback: the loopback media count their
// users here.

#include <GL/glew.h>

#include "core/zvt_providerlist.h"

#include <atomic>

class zvt_loopbacksource {
public:
    zvt_loopbacksource() = default;
    zvt_loopbacksource(const zvt_loopbacksource&) = delete;
    zvt_loopbacksource& operator=(const zvt_loopbacksource&) = delete;
    virtual ~zvt_loopbacksource() = default;

    // 0 while there is no output to show.
    virtual GLuint get_virtual_texture() const = 0;

    static zvt_providerlist<const zvt_loopbacksource>& sources();
    // Whether any user of a loopback media shows the picture now.
    static bool is_shown() { return viewers.load() > 0; }
    // A loopback media's users went from before to now.
    static void viewers_changed(int before, int now) { viewers += now - before; }

private:
    static std::atomic<int> viewers;
};
