// End-to-end: the built program started with an effect pack in its effects
// folder that it must refuse: it says so once and starts as ever.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <string>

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
};

// Each byte of a name compared with the built-in words as text stopped the
// start at a toolkit assertion, one box after another.
TEST_F(effectpacks_e2e, APackWithAUniformNameNotInAsciiIsToldOnceAndTheOutputWindowOpens) {
    write_pack("Cafe.fxpack", "uniform float zvt_caf\xc3\xa9_zvt;\n"
                              "void main() { gl_FragColor = vec4(zvt_caf\xc3\xa9_zvt); }\n");
    launch();
    EXPECT_NE(display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms), 0u)
        << "no output window; stderr:\n"
        << program.error_output();
    stop(true);
    const TiXmlDocument settings = program.read_config();
    const TiXmlElement* stability = section(settings, {"stability"});
    EXPECT_EQ(attribute(stability, "allerrcount"), "1") << program.error_output();
    EXPECT_EQ(attribute(stability, "lasterror"),
              "effect Cafe skipped: its uniform name zvt_caf\xc3\xa9_zvt is not ASCII");
}

} // namespace
