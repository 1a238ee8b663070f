#pragma once
// A text button whose caption the operator changes: a double click asks for
// a new text, and a confirmed text becomes the caption and is reported to the
// owner as (command id, 0, 0, 0), even when it did not change.

#include "widgets/zvt_textbutton.h"

class zvt_editabletextbutton : public zvt_textbutton {
public:
    void handle_event(t_mouseevent* event) override;
};
