#include "composition/zvt_editor.h"

void zvt_editor::draw_output() {
    // The render widget makes no output picture yet; the output window shows
    // its cleared black background.
}
