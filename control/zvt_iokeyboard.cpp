/*
 * Turns key presses and releases into events and converts between key pairs and the names the
 * dialogs show. The constructor fills key_names from the named table, the generated "(f1)" to
 * "(f24)" and the keypad list, then inverts it into names_by_code; event_to_text and text_to_event
 * read only these two maps. on_key keeps the last value per modifier set and code in key_states,
 * so only a change of state is posted.
 */
#include "control/zvt_iokeyboard.h"

#include "core/zvt_applicationrequests.h"
#include "platform/zvt_keycode.h"
#include "widgets/zvt_spinctrl.h"

#include <wx/event.h>
#include <wx/intl.h>

namespace {

const int key_f = 70;
const int source_keyboard = 2;
const int keyboard_no_key = -33;
// "(f1)" gets 342 and "(f24)" gets 365.
const int first_function_key = 342;
const int function_key_count = 24;
const int first_keypad_key = 370;

struct t_key_name {
    const char* name;
    int code;
};

const t_key_name named_keys[] = {
    {"(back)", 8},       {"(tab)", 9},       {"(return)", 13},     {"(esc)", 27},       {"(space)", 32},
    {"(delete)", 127},   {"(start)", 300},   {"(lbutton)", 301},   {"(rbutton)", 302},  {"(cancel)", 303},
    {"(mbutton)", 304},  {"(clear)", 305},   {"(shift)", 306},     {"(alt)", 307},      {"(control)", 308},
    {"(menu)", 309},     {"(pause)", 310},   {"(capital)", 311},   {"(end)", 314},      {"(home)", 315},
    {"(left)", 316},     {"(up)", 317},      {"(right)", 318},     {"(down)", 319},     {"(select)", 320},
    {"(print)", 321},    {"(execute)", 322}, {"(snapshot)", 323},  {"(insert)", 324},   {"(help)", 325},
    {"(num0)", 326},     {"(num1)", 327},    {"(num2)", 328},      {"(num3)", 329},     {"(num4)", 330},
    {"(num5)", 331},     {"(num6)", 332},    {"(num7)", 333},      {"(num8)", 334},     {"(num9)", 335},
    {"(multiply)", 336}, {"(add)", 337},     {"(separator)", 338}, {"(subtract)", 339}, {"(decimal)", 340},
    {"(divide)", 341},   {"(num)", 366},     {"(scroll)", 367},    {"(pgup)", 368},     {"(pgdown)", 369},
};

// From 370 on, one code each; "(numgdown)" is the name stored mappings use.
const char* const keypad_names[] = {
    "(numspace)",    "(numtab)",     "(numenter)",  "(numf1)",       "(numf2)",    "(numf3)",
    "(numf4)",       "(numhome)",    "(numleft)",   "(numup)",       "(numright)", "(numdown)",
    "(numprior)",    "(numpgup)",    "(numnext)",   "(numgdown)",    "(numend)",   "(numbegin)",
    "(numinsert)",   "(numdelete)",  "(numequal)",  "(nummultiply)", "(numadd)",   "(numseparator)",
    "(numsubtract)", "(numdecimal)", "(numdivide)",
};

const char* const shift_prefix = "(shift+)";
const char* const control_prefix = "(ctrl+)";

// Takes the prefix off the text when the text holds it anywhere: what
// follows the text's first ")" remains.
bool take_modifier(wxString& text, const char* prefix) {
    // Only presence is checked and the first bracketed part goes, so this reads back the order
    // event_to_text writes: Shift before Control.
    if (!text.Contains(prefix))
        return false;
    text = text.AfterFirst(')');
    return true;
}

} // namespace

zvt_iokeyboard::zvt_iokeyboard() : zvt_iobase("keyboardmappings", _("keyboard mappings")) {
    for (const t_key_name& key : named_keys)
        key_names[key.name] = key.code;
    for (int n = 0; n < function_key_count; ++n)
        key_names[wxString::Format("(f%d)", n + 1)] = first_function_key + n;
    // "(numspace)" gets 370 and each following name the next code, so "(numgdown)" is 385.
    int code = first_keypad_key;
    for (const char* name : keypad_names)
        key_names[name] = code++;
    // emplace leaves a code's first name in place, and key_names iterates in name order, so for a
    // shared code the alphabetically first name shows.
    for (const auto& [name, key] : key_names)
        names_by_code.emplace(key, name);
}

void zvt_iokeyboard::on_key(const wxKeyEvent& event, bool pressed) {
    if (zvt_spinctrl::get_focused())
        return;
    if (switch_output_fullscreen(event))
        return;
    int code = event.GetKeyCode();
    // Shift and Control reach the mappings only as the modifier bits of other keys.
    if (code == CLASSIC_KEY_SHIFT || code == CLASSIC_KEY_CONTROL)
        return;
    // Example: Ctrl+Shift with a key gives keyA 3 and keyB that key's code.
    int modifiers = (event.ShiftDown() ? 1 : 0) + (event.ControlDown() ? 2 : 0);
    float value = pressed ? 1.0f : 0.0f;
    // Kept per modifier set, so a key and Shift with that key track their states apart;
    // auto-repeat finds 1.0 stored and posts nothing, and the release posts 0 once.
    auto& states = key_states[modifiers];
    auto known = states.find(code);
    if (known != states.end() && known->second == value)
        return;
    states[code] = value;
    post_event(modifiers, code, value, 1, source_keyboard);
}

bool zvt_iokeyboard::switch_output_fullscreen(const wxKeyEvent& event) {
    zvt_applicationrequests& application = zvt_applicationrequests::get();
    if (!application.has_output_window())
        return false;
    // The command modifier with F is taken only while an output window exists; otherwise the
    // function returned false above and the key is posted as usual.
    if (event.CmdDown() && event.GetKeyCode() == key_f) {
        application.show_output_full_screen();
        return true;
    }
    if (event.GetKeyCode() != CLASSIC_KEY_ESCAPE)
        return false;
    application.leave_output_full_screen();
    return true;
}

wxString zvt_iokeyboard::event_to_text(int keyA, int keyB) const {
    if (keyA == keyboard_no_key && keyB == keyboard_no_key)
        return "--/--";
    wxString text;
    if (keyA & 1)
        text += shift_prefix;
    if (keyA & 2)
        text += control_prefix;
    auto named = names_by_code.find(keyB);
    if (named != names_by_code.end())
        return text + named->second;
    // Only the low byte is shown: code 65 shows as "A".
    return text + wxString(wxUniChar(static_cast<unsigned>(keyB) & 0xFF));
}

// The character of an unnamed key is read back as the byte it was shown
// from (0 to 255), so every code of one byte survives a round trip through
// the dialogs.
void zvt_iokeyboard::text_to_event(const wxString& text, int& keyA, int& keyB) const {
    wxString rest = text;
    keyA = 0;
    // The bits give keyA 0 to 3: "(shift+)(ctrl+)(f1)" reads as keyA 3 and keyB 342.
    if (take_modifier(rest, shift_prefix))
        keyA |= 1;
    if (take_modifier(rest, control_prefix))
        keyA += 2;
    auto named = key_names.find(rest);
    if (named != key_names.end())
        keyB = named->second;
    else
        keyB = rest.empty() ? 0 : static_cast<int>(static_cast<wxUint32>(rest[0].GetValue()) & 0xFF);
}
