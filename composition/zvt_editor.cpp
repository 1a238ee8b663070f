#include "composition/zvt_editor.h"

#include <algorithm>

zvt_editor::~zvt_editor() {
    delete_released_clips();
}

void zvt_editor::draw() {
    delete_released_clips();
    zvt_widget::draw();
}

void zvt_editor::draw_output() {
    // The render widget makes no output picture yet; the output window shows
    // its cleared black background.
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
