// End-to-end: a picture as wide as an LED strip costs what its pixels cost.
// Bank place 1 holds a red picture 800 x 16 in one run and 20000 x 16, past
// the texture limit, in the next: the wide run starts within a few seconds
// of the narrow one, its place fired shows red on the output, and the most
// memory it held is within a few hundred MB of the narrow run's.
#include "zvt_e2ecanvassession.h"
#include "zvt_procstatus.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// What a slow machine adds to a start on its own, between two runs alike.
constexpr long start_margin_ms = 5000;
constexpr long memory_margin_kb = 300L * 1024L;

class widepicture_e2e : public zvt_e2ecanvassession {
protected:
    widepicture_e2e() : zvt_e2ecanvassession("widepicture") {}

    struct t_run {
        long start_ms = 0;
        // The most memory the process held, in kB (VmHWM); none unread.
        std::optional<long> peak_kb;
    };

    // One run with a red picture of width x 16 in place 1: its start until
    // the main window holds still, the place fired onto the output, and the
    // process's peak memory once the output shows it.
    t_run run_with(const std::string& name, int width) {
        t_run run;
        // Names without numbers: numbered pictures side by side would be
        // offered as one sequence.
        const std::string path = folder + name + ".png";
        EXPECT_TRUE(zvt_testpicture(width, 16, {255, 0, 0, 255}).save(path));
        std::filesystem::create_directories(program.user_folder() + "preload");
        zvt_testenv::write_file(program.user_folder() + "preload/default.zvtpreload",
                                "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip "
                                "movie=\"" +
                                    path + "\"/></clipdescription></zentravis_preload_file>");
        const wxStopWatch started;
        start("<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out posX=\"1400\" posY=\"760\" "
              "sizeX=\"320\" sizeY=\"240\"/></windows>");
        run.start_ms = started.Time();
        if (HasFatalFailure())
            return run;
        values.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
        EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0xFF0000; }, start_bound_ms),
                  0xFF0000u)
            << name << " fired; stderr:\n"
            << program.error_output();
        run.peak_kb = zvt_procstatus_kb(program.pid(), "VmHWM");
        close_and_wait(main, false);
        return run;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_widepicture") + "/";
};

TEST_F(widepicture_e2e, a_strip_past_the_texture_limit_starts_and_shows_at_the_cost_of_a_narrow_one) {
    const t_run narrow = run_with("narrow", 800);
    ASSERT_FALSE(HasFailure());
    const t_run wide = run_with("wide", 20000);
    auto kb = [](const std::optional<long>& value) {
        return value ? std::to_string(*value) + " kB" : "unread";
    };
    const std::string figures = "narrow start " + std::to_string(narrow.start_ms) + " ms, peak " +
                                kb(narrow.peak_kb) + "; wide start " + std::to_string(wide.start_ms) +
                                " ms, peak " + kb(wide.peak_kb);
    ASSERT_TRUE(narrow.peak_kb && wide.peak_kb) << figures;
    EXPECT_LE(wide.start_ms, narrow.start_ms + start_margin_ms) << figures;
    EXPECT_LE(*wide.peak_kb, *narrow.peak_kb + memory_margin_kb) << figures;
    RecordProperty("figures", figures);
}

} // namespace
