#include "widgets/zvt_clipbatchradiobutton.h"

namespace {

constexpr float highest_hover = 0.99f;

} // namespace

zvt_clipbatchradiobutton::zvt_clipbatchradiobutton() {
    set_value(0.99f);
}

// The hint of a move still shows the name the move before it chose.
void zvt_clipbatchradiobutton::handle_event(t_mouseevent* event) {
    zvt_radiobutton::handle_event(event);
    send_command(get_value(), float(selected_cell()), event->kind);
    if (event->kind == zvt_mousekind::move && hover_fraction >= 0.0f && hover_fraction <= highest_hover &&
        !names.empty())
        set_helptext(names[std::size_t(hover_fraction * float(names.size()))]);
}
