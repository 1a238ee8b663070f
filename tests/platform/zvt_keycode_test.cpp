/*
 * Checks classic_key_code, which turns a key code of the current key set into the number that
 * stored mappings use. A table of sample keys is checked first, then a sweep over every code up to
 * WXK_LAUNCH_APP2 shows that no two codes give the same number.
 */
#include "platform/zvt_keycode.h"

#include <gtest/gtest.h>

#include <map>
#include <wx/defs.h>

namespace {

TEST(classic_key_code, current_codes_map_to_the_numbers_stored_mappings_use) {
    struct key_case {
        int current;
        int classic;
    };
    // Letters pass through unchanged. The last case shows that codes from WXK_SPECIAL1 on move up
    // by four. Each failure names its current code, so the failing row can be found.
    for (key_case c : {key_case{'A', 'A'},
                       {WXK_TAB, 9},
                       {WXK_ESCAPE, 27},
                       {WXK_DELETE, 127},
                       {WXK_SHIFT, 306},
                       {WXK_CONTROL, 308},
                       {WXK_CAPITAL, 311},
                       {WXK_END, 314},
                       {WXK_HOME, 315},
                       {WXK_LEFT, 316},
                       {WXK_UP, 317},
                       {WXK_RIGHT, 318},
                       {WXK_DOWN, 319},
                       {WXK_NUMPAD0, 326},
                       {WXK_NUMPAD9, 335},
                       {WXK_F1, 342},
                       {WXK_F24, 365},
                       {WXK_PAGEUP, 368},
                       {WXK_PAGEDOWN, 369},
                       {WXK_NUMPAD_SPACE, 370},
                       {WXK_NUMPAD_DOWN, 381},
                       {WXK_NUMPAD_PAGEUP, 383},
                       {WXK_NUMPAD_PAGEDOWN, 385},
                       {WXK_NUMPAD_END, 386},
                       {WXK_NUMPAD_DIVIDE, 396},
                       {WXK_WINDOWS_LEFT, 397},
                       {WXK_SPECIAL1, WXK_SPECIAL1 + 4}})
        EXPECT_EQ(classic_key_code(c.current), c.classic) << "current code " << c.current;
}

TEST(classic_key_code, no_two_keys_share_a_classic_code) {
    std::map<int, int> taken;
    for (int code = 0; code <= WXK_LAUNCH_APP2; ++code) {
        // emplace gives fresh false when the classic code is already taken. at then points at the
        // earlier key holding it, which the message prints next to the current one.
        auto [at, fresh] = taken.emplace(classic_key_code(code), code);
        EXPECT_TRUE(fresh) << code << " and " << at->second << " both give " << at->first;
    }
}

} // namespace
