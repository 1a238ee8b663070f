#pragma once
// What the loopback live source shows: the program's own output, as the
// render widget draws it into its virtual texture. The render registers
// itself with zvt_livecapture while it exists; without one the loopback
// shows black. GUI thread.

#include <GL/glew.h>

class zvt_loopbacksource {
public:
    zvt_loopbacksource() = default;
    zvt_loopbacksource(const zvt_loopbacksource&) = delete;
    zvt_loopbacksource& operator=(const zvt_loopbacksource&) = delete;
    virtual ~zvt_loopbacksource() = default;

    // 0 while there is no output to show.
    virtual GLuint get_virtual_texture() const = 0;
};
