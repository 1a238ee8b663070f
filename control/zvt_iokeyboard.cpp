#include "control/zvt_iokeyboard.h"

#include "core/Zentravis_01.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "core/zvt_slaveframe.h"
#include "platform/zvt_keycode.h"

#include <wx/event.h>

namespace {

const int key_f = 70;
const int source_keyboard = 2;

} // namespace

void zvt_iokeyboard::on_key(const wxKeyEvent& event, bool pressed) {
    if (switch_output_fullscreen(event))
        return;
    int code = event.GetKeyCode();
    if (code == CLASSIC_KEY_SHIFT || code == CLASSIC_KEY_CONTROL)
        return;
    int modifiers = (event.ShiftDown() ? 1 : 0) + (event.ControlDown() ? 2 : 0);
    float value = pressed ? 1.0f : 0.0f;
    auto& states = key_states[modifiers];
    auto known = states.find(code);
    if (known != states.end() && known->second == value)
        return;
    states[code] = value;
    post_event(modifiers, code, value, 1, source_keyboard);
}

bool zvt_iokeyboard::switch_output_fullscreen(const wxKeyEvent& event) {
    zvtApp* app = zvtApp::current();
    zvtSlaveframe* output = app ? app->get_outframe() : nullptr;
    if (!output)
        return false;
    if (event.CmdDown() && event.GetKeyCode() == key_f) {
        output->ShowFullScreen(true, wxFULLSCREEN_ALL);
        return true;
    }
    if (event.GetKeyCode() != CLASSIC_KEY_ESCAPE)
        return false;
    if (output->IsFullScreen()) {
        output->ShowFullScreen(false);
        Singleton<zvt_config>::scoped store;
        int width = store->get_int("/windows/out/", "sizeX", 320);
        int height = store->get_int("/windows/out/", "sizeY", 240);
        output->SetClientSize(width, height);
        int x = store->get_int("/windows/out/", "posX", 20);
        int y = store->get_int("/windows/out/", "posY", 20);
        output->Move(x, y);
    }
    return true;
}
