// Key handling: the toolkit's current key codes turned into the classic
// numbering, and every key a focused spin control receives. Each record of
// the input is one key: two bytes of current key code, one of modifiers.
// Whatever keys come, the spin control's text stays a number or a number
// begun, edits keep it short enough to draw, the caret stays within one past
// its end, and a key that produces no character and edits nothing leaves the
// text alone.
#include "zvt_fuzzsupport.h"

#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "platform/zvt_keycode.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/defs.h>
#include <wx/event.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The codes the toolkit sends: characters below 256, its named keys from
// WXK_START on, and some room past the last one it names.
constexpr int character_codes = 256;
constexpr int named_codes = WXK_SPECIAL20 + 64 - WXK_START;

int current_code(const uint8_t* record) {
    const int raw = (record[0] | record[1] << 8) % (character_codes + named_codes);
    return raw < character_codes ? raw : WXK_START + raw - character_codes;
}
constexpr std::size_t record_size = 3;
constexpr std::size_t longest_text = 7;

// What the slider the control is bound to stands for.
class bound_slider : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_SLIDER; }
};

// The character the toolkit gives with the key, WXK_NONE for keys that
// produce none.
wxChar character_of(int code) {
    if (code >= ' ' && code < WXK_DELETE)
        return wxChar(code);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return wxChar('0' + code - WXK_NUMPAD0);
    switch (code) {
    case WXK_NUMPAD_DECIMAL:
        return '.';
    case WXK_NUMPAD_ADD:
        return '+';
    case WXK_NUMPAD_SUBTRACT:
        return '-';
    case WXK_NUMPAD_MULTIPLY:
        return '*';
    case WXK_NUMPAD_DIVIDE:
        return '/';
    case WXK_NUMPAD_SPACE:
        return ' ';
    default:
        return WXK_NONE;
    }
}

// Keys the spin control acts on without a character.
bool edits_without_character(int classic_code) {
    switch (classic_code) {
    case CLASSIC_KEY_LEFT:
    case CLASSIC_KEY_RIGHT:
    case CLASSIC_KEY_UP:
    case CLASSIC_KEY_DOWN:
    case CLASSIC_KEY_RETURN:
    case CLASSIC_KEY_NUMPAD_ENTER:
    case CLASSIC_KEY_DELETE:
    case CLASSIC_KEY_BACK:
        return true;
    default:
        return false;
    }
}

// A number, or the start of one that a further digit completes ("-", "0.",
// or "333333e" where the length limit cut off the exponent's digits).
bool begun_or_whole_number(const std::string& text) {
    return text.empty() || zvt_numbertext::to_double_whole(text).has_value() ||
           zvt_numbertext::to_double_whole(text + "0").has_value();
}

void check_classic_codes(const std::vector<int>& codes) {
    for (int code : codes) {
        const int classic = classic_key_code(code);
        zvt_fuzz::require(code < WXK_END ? classic == code : classic >= code,
                          "codes before End stay, later ones move up only",
                          std::to_string(code) + " -> " + std::to_string(classic));
        for (int other : codes)
            zvt_fuzz::require(other == code || classic_key_code(other) != classic,
                              "two current codes never share a classic code",
                              std::to_string(code) + ", " + std::to_string(other));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    // Kept for the whole run, as the program keeps its own.
    global_widgetreg = new zvt_widgetreg;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<int> codes;
    for (std::size_t i = 0; i + record_size <= size; i += record_size)
        codes.push_back(current_code(data + i));
    check_classic_codes(codes);

    bound_slider slider;
    slider.set_range(-10.0, 10.0);
    zvt_spinctrl control;
    control.bind(zvt_wptr<zvt_widget>(&slider));
    for (std::size_t k = 0; k < codes.size(); ++k) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = classic_key_code(codes[k]);
        key.m_uniChar = character_of(codes[k]);
        key.SetShiftDown(data[k * record_size + 2] & 1);
        const std::string before = control.get_text();
        control.on_key(key);
        const std::string& text = control.get_text();
        const std::string seen = "key " + std::to_string(codes[k]) + ": \"" + before + "\" -> \"" + text +
                                 "\", caret " + std::to_string(control.get_caret());
        zvt_fuzz::require(begun_or_whole_number(text), "the text stays a number or a number begun", seen);
        // Binding may show a longer text; edits keep it within the field.
        zvt_fuzz::require(text == before || text.size() <= longest_text,
                          "an edit keeps the text short enough to draw", seen);
        // A digit cut off by the length limit still moves the caret one
        // past the text, never further than the field draws.
        zvt_fuzz::require(control.get_caret() >= 0 && std::size_t(control.get_caret()) <= text.size() + 1 &&
                              std::size_t(control.get_caret()) <= longest_text + 1,
                          "the caret stays within one past the text", seen);
        if (key.m_uniChar == WXK_NONE && !edits_without_character(key.m_keyCode))
            zvt_fuzz::require(text == before, "a key without a character types nothing", seen);
        const float value = slider.get_value();
        zvt_fuzz::require(std::isfinite(value) && value >= 0.0f && value <= 1.0f,
                          "the bound slider's value stays within 0..1", seen);
    }
    return 0;
}
