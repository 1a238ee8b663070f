// End-to-end: "Shader Management" by its Settings menu shortcut in the
// built program, closed with Escape: no pack of the effects folder changes
// its name.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

class shadersettings_e2e : public zvt_e2esession {
protected:
    shadersettings_e2e() : zvt_e2esession("shadersettings") {}

    std::set<std::string> packs() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(program.user_folder() + "effects"))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(shadersettings_e2e, TheShaderItemOpensTheDialogAndEscapeRenamesNothing) {
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    // The start hands the bundle's packs over to the operator's folder
    // before it shows the output window.
    ASSERT_NE(display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms), 0u);
    const std::set<std::string> before = packs();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(display.type(main, "shift+3"));
    const Window shaders = display.wait_for_window(program.pid(), "Shader Management", start_bound_ms);
    ASSERT_NE(shaders, 0u) << "no shader dialog; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(shaders, "Escape"));
    stop(false);
    EXPECT_EQ(packs(), before);
}

} // namespace
