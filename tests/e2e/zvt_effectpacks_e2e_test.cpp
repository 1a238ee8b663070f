// End-to-end: the built program started with an effect pack in its effects
// folder that it must refuse: it says so once and starts as ever.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

class effectpacks_e2e : public zvt_e2esession {
protected:
    effectpacks_e2e() : zvt_e2esession("effectpacks") {}

    // A pack of one shader source, as a pack from elsewhere comes.
    void write_pack(const std::string& file_name, const std::string& shader) const {
        wxFFileOutputStream file(program.resources() + "effects/" + file_name);
        wxZipOutputStream zip(file);
        zip.PutNextEntry("effects/shader.zvf");
        zip.Write(shader.data(), shader.size());
        ASSERT_TRUE(zip.Close() && file.Close());
    }

    // Starts the program, waits for its output window and stops it in
    // order; the settings it kept then.
    TiXmlDocument run_once() {
        launch();
        EXPECT_NE(display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms), 0u)
            << "no output window; stderr:\n"
            << program.error_output();
        stop(true);
        return program.read_config();
    }
};

// Each byte of a name compared with the built-in words as text stopped the
// start at a toolkit assertion, one box after another.
TEST_F(effectpacks_e2e, APackWithAUniformNameNotInAsciiIsToldOnceAndTheOutputWindowOpens) {
    write_pack("Cafe.fxpack", "uniform float zvt_caf\xc3\xa9_zvt;\n"
                              "void main() { gl_FragColor = vec4(zvt_caf\xc3\xa9_zvt); }\n");
    const TiXmlDocument settings = run_once();
    const TiXmlElement* stability = section(settings, {"stability"});
    EXPECT_EQ(attribute(stability, "allerrcount"), "1") << program.error_output();
    EXPECT_EQ(attribute(stability, "lasterror"),
              "effect Cafe skipped: its uniform name zvt_caf\xc3\xa9_zvt is not ASCII");
}

// The scan took every name holding "fxpack" that is no folder, a named pipe
// too, whose open then held the start for good: the main window came up and
// nothing after it.
TEST_F(effectpacks_e2e, APipeAmongThePacksIsToldAndTheStartGoesOn) {
    const std::string own = program.user_folder() + "effects/";
    std::filesystem::create_directories(own);
    ASSERT_EQ(mkfifo((own + "stuck.fxpack").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((program.resources() + "effects/stuck.fxpack").c_str(), 0600), 0);
    const TiXmlDocument settings = run_once();
    const TiXmlElement* stability = section(settings, {"stability"});
    // The bundle's pipe is not handed over and the operator's is skipped,
    // each told once; the bundle's packs beside them come over and load
    // (a pack that does not would be told too).
    EXPECT_EQ(attribute(stability, "allerrcount"), "2") << program.error_output();
    EXPECT_EQ(attribute(stability, "lasterror"),
              "effect stuck skipped: its pack " + own + "stuck.fxpack is not a regular file");
    EXPECT_TRUE(std::filesystem::is_regular_file(own + "sys_jitter.fxpack"));
}

} // namespace
