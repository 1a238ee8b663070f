// End-to-end: the set of the last run comes back at start and is written
// again when the program closes in order, beside the settings file.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

class set_e2e : public zvt_e2esession {
protected:
    set_e2e() : zvt_e2esession("set") {}
    std::string lastset() const { return program.user_folder() + "config/.lastset.zvs"; }
};

TEST_F(set_e2e, TheLastSetLoadsAtStartAndIsWrittenBackAtACleanExit) {
    program.write_config("<stability verbose=\"0\"/>");
    // On one line: the set writes it back indented.
    zvt_testenv::write_file(
        lastset(), "<ZentravisSet_V2_0><ZentravisPatch_V2_0/><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    launch();
    stop(false);
    EXPECT_EQ(zvt_testenv::read_file(lastset()), "<ZentravisSet_V2_0>\n"
                                                 "    <ZentravisPatch_V2_0 />\n"
                                                 "    <ZentravisPatch_V2_0 />\n"
                                                 "</ZentravisSet_V2_0>\n");
    EXPECT_EQ(program.error_output().find(" set"), std::string::npos) << program.error_output();
}

} // namespace
