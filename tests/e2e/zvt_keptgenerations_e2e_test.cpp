// End-to-end: the copies kept of the trigger bank and the last set (".1")
// hold the operator's work before the last change. A run that changes both
// (a still and a movie put in the bank by a peer, a patch made with the
// mouse) keeps what was there before; two runs after it that only start and
// end, while the bank's clips play on and their widgets get other ids,
// leave those copies as they were. The documents kept for the next start
// keep no copy of their own at an exit.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testmovies.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>

namespace {

class keptgenerations_e2e : public zvt_e2ecanvassession {
protected:
    keptgenerations_e2e() : zvt_e2ecanvassession("keptgenerations") {}

    std::string bank_file() const { return program.user_folder() + "preload/default.zvtpreload"; }
    std::string lastset_file() const { return program.user_folder() + "config/.lastset.zvs"; }
    static std::string kept(const std::string& path) { return path + ".1"; }
    static std::string read(const std::string& path) {
        return zvt_testenv::file_exists(path) ? zvt_testenv::read_file(path) : "(missing)";
    }

    // Puts the medium into the place (numbered from 1) as a peer does, and
    // waits for the clip's answer.
    void fill_place(int place, const std::string& medium) {
        const std::string address = "/zvt/preload/" + std::to_string(place);
        values.send(port,
                    zvt_oscmsg(address.c_str(), [&](osc::OutboundPacketStream& m) { m << medium.c_str(); }));
        ASSERT_EQ(values.wait_for_reply(address, start_bound_ms), medium) << program.error_output();
    }
    // "+1" of the layer manager's create-patch row.
    void create_patch() {
        const float plus_one_x = 15.0f - 0.2f - 3.0f * 1.55f * 0.3f + 0.225f;
        const float plus_one_y = top_units / 2.0f - 0.325f;
        ASSERT_TRUE(display.click(canvas, x_of(plus_one_x), y_of(plus_one_y)));
        wait_until_painted();
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_keptgenerations") + "/";
};

TEST_F(keptgenerations_e2e, runs_that_change_nothing_leave_the_kept_bank_and_set_of_the_last_change) {
    const std::string blue = folder + "blue.png";
    const std::string red = folder + "red.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 0, 255, 255}).save(blue));
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(red));
    const std::string movie = zvt_testmovies::silent();
    // What the operator had before the change.
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(bank_file(),
                            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"4\">"
                            "<Clip movie=\"" +
                                blue + "\"/></clipdescription></zentravis_preload_file>\n");
    std::filesystem::create_directories(program.user_folder() + "config");
    zvt_testenv::write_file(lastset_file(),
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>\n");
    const std::string bank_before = read(bank_file());
    const std::string set_before = read(lastset_file());

    start();
    ASSERT_FALSE(HasFatalFailure());
    fill_place(1, red);
    fill_place(2, movie);
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, false);
    ASSERT_NE(read(bank_file()).find(movie), std::string::npos) << read(bank_file());
    EXPECT_EQ(read(kept(bank_file())), bank_before) << "the change keeps the bank before it";
    EXPECT_EQ(read(kept(lastset_file())), set_before) << "the change keeps the set before it";

    for (int idle = 1; idle <= 2; ++idle) {
        SCOPED_TRACE("idle run " + std::to_string(idle));
        start();
        ASSERT_FALSE(HasFatalFailure());
        close_and_wait(main, false);
        EXPECT_EQ(read(kept(bank_file())), bank_before);
        EXPECT_EQ(read(kept(lastset_file())), set_before);
        for (const char* document :
             {"keystone2.zvtkeystone2", "keystone.zvtkeystone", "playlist.zvtplaylist"})
            EXPECT_FALSE(zvt_testenv::file_exists(program.user_folder() + "config/.last" + document + ".1"))
                << document;
    }
}

} // namespace
