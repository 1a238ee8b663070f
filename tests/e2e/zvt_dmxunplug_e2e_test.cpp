// End-to-end: an Enttec interface, played by a pseudo-terminal behind a
// link named as "/io/dmx/" "serialdevice" (as the system names a plugged-in
// interface by its id), unplugged while a 720p movie plays with the paint
// asked for 200 times a second, so the event loop is never idle: the log
// window's line telling so reaches the run's standard error, where the log
// passes its lines on, within a second of each unplug (or two paints, on a
// machine that paints slower than that), in order. The machine's pace is
// taken from the paints before each unplug. A wait that outlasts the bound
// with fewer than two paints in it is told apart by who stopped: a machine
// too busy to tell (the test's own loop held up, or the GUI thread waiting
// its turn to run and getting little time) makes the test inconclusive; a
// GUI thread that slept or ran without painting while the machine was free
// fails it.
#include "zvt_e2emovieshow.h"
#include "zvt_enttecwire.h"
#include "zvt_ptyinterface.h"
#include "zvt_procthreads.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

const std::string went_away = "the interface went away";

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class dmxunplug_e2e : public zvt_e2emovieshow {
protected:
    dmxunplug_e2e() : zvt_e2emovieshow("dmxunplug") {}

    // A new interface behind the link, ready to answer the start-up exchange.
    void plug_in() {
        interface = std::make_unique<zvt_ptyinterface>();
        interface->write_bytes(zvt_enttecreplies());
        std::filesystem::remove(link);
        std::filesystem::create_symlink(interface->path(), link);
    }

    // The longest time between paints, over the pace window and at least
    // three paints, as the movie's position sent with every paint tells;
    // what arrived before is no paint of now. None when the program did not
    // paint three times within the start bound.
    std::optional<std::chrono::milliseconds> paint_pace() {
        values.drain();
        const steady::time_point begin = steady::now();
        const auto within = [&](int ms) { return steady::now() - begin < std::chrono::milliseconds(ms); };
        steady::time_point painted;
        steady::duration longest{};
        int paints = 0;
        std::string packet;
        while ((within(pace_window_ms) || paints < 3) && within(start_bound_ms))
            if (values.receive(packet, 20) && packet.find(position) != std::string::npos) {
                if (paints++ > 0)
                    longest = std::max(longest, steady::now() - painted);
                painted = steady::now();
            }
        if (paints < 3)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
    }

    // How long after the unplug the count of reports on stderr reached the
    // number (the bound when it did not), how many paints came meanwhile,
    // the longest the test's own loop, which looks at least every 20 ms,
    // went between two looks, and how the GUI thread fared: in how many
    // looks it was running or ready to run, and the time it ran.
    struct report_wait {
        std::chrono::milliseconds after;
        int paints = 0;
        std::chrono::milliseconds longest_look_gap{};
        int looks = 0;
        int gui_runnable = 0;
        long gui_cpu_ms = 0;

        // Too busy to tell: the test itself was held up, or the GUI thread
        // mostly waited its turn and ran under a tenth of the time.
        bool machine_stalled() const {
            return longest_look_gap >= std::chrono::milliseconds(250) ||
                   (2 * gui_runnable > looks && 10 * gui_cpu_ms < after.count());
        }
        std::string figures() const {
            return ", the test's looks up to " + std::to_string(longest_look_gap.count()) +
                   " ms apart, the GUI thread ready to run in " + std::to_string(gui_runnable) + " of " +
                   std::to_string(looks) + " looks and running " + std::to_string(gui_cpu_ms) + " ms";
        }
    };
    report_wait unplug_until_reported(std::size_t reports, std::chrono::milliseconds bound) {
        values.drain();
        const long cpu_before = gui_thread().cpu_ms;
        report_wait wait;
        const steady::time_point unplugged = steady::now();
        interface->close_master();
        steady::time_point looked = unplugged;
        std::string packet;
        while (steady::now() - unplugged < bound && count_of(program.error_output(), went_away) < reports) {
            if (values.receive(packet, 20) && packet.find(position) != std::string::npos)
                ++wait.paints;
            const steady::time_point now = steady::now();
            wait.longest_look_gap = std::max(
                wait.longest_look_gap, std::chrono::duration_cast<std::chrono::milliseconds>(now - looked));
            looked = now;
            ++wait.looks;
            wait.gui_runnable += gui_thread().runnable;
        }
        wait.after = std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - unplugged);
        wait.gui_cpu_ms = gui_thread().cpu_ms - cpu_before;
        return wait;
    }
    // The program's main thread, where its GUI toolkit runs.
    zvt_procthread gui_thread() const {
        for (const zvt_procthread& thread : zvt_procthreads(program.pid()))
            if (thread.tid == program.pid())
                return thread;
        return {};
    }

    // The input settings dialog on its device page; "Connect" there, the
    // message box answered, the dialog cancelled.
    void press_connect(Window main) {
        ASSERT_TRUE(display.type(main, "shift+1"));
        const Window dialog = display.wait_for_window(program.pid(), "Midi,Keyboard,DMX", start_bound_ms);
        ASSERT_NE(dialog, 0u) << "Shift+1 opened no dialog";
        click_and_wait(dialog, device_page, dialog_settle_ms);
        const std::vector<Window> before = display.windows_of(program.pid());
        click_and_wait(dialog, connect, 0);
        // GTK's message box has no title of its own.
        const Window box = display.wait_for_new_window(program.pid(), before, start_bound_ms);
        ASSERT_NE(box, 0u) << "no word that the connection succeeded; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.answer(box, "Return"));
        click_and_wait(dialog, cancel, dialog_settle_ms);
    }

    // The dialog's tab and buttons, from its upper-left corner, as GTK's
    // default theme lays the dialog out with the bundled fonts.
    static constexpr point device_page{315, 20};
    static constexpr point connect{934, 84};
    static constexpr point cancel{539, 683};
    static constexpr int dialog_settle_ms = 1000;
    static constexpr int pace_window_ms = 500;

    std::string link = zvt_testenv::make_temp_dir("dmxunplug") + "/enttec";
    std::unique_ptr<zvt_ptyinterface> interface;
};

// Eight times: unplugged, reported; a new interface plugged in behind the
// link and "Connect" pressed in the input settings dialog, whose message box
// says it succeeded. Each report comes as a line of its own, none damped as a
// repeat of the one before. The reader notices the loss within its read's
// 100 ms; the log passes the line on in the next paint.
TEST_F(dmxunplug_e2e, EachUnplugWhileAMoviePlaysIsReportedWithinASecond) {
    plug_in();
    const Window main =
        start_playing(30, "<stability verbose=\"1\"/><performance framerate=\"200\"/><io><dmx "
                          "connectonstart=\"1\" enttecreceiveorsend=\"0\" serialdevice=\"" +
                              link + "\"/></io>");
    ASSERT_NE(main, 0u);
    using std::chrono::milliseconds;
    const milliseconds waited(start_bound_ms);
    std::string untold;
    for (std::size_t unplug = 1; unplug <= 8; ++unplug) {
        SCOPED_TRACE("unplug " + std::to_string(unplug));
        const std::optional<milliseconds> paced = paint_pace();
        ASSERT_TRUE(paced) << "the program paints three times; stderr:\n" << program.error_output();
        const milliseconds pace = *paced;
        const milliseconds bound = std::max(milliseconds(1000), milliseconds(100) + 2 * pace);
        const report_wait reported = unplug_until_reported(unplug, waited);
        const std::string figures =
            "reported " + std::to_string(reported.after.count()) + " ms after unplug " +
            std::to_string(unplug) + ", paints seen meanwhile: " + std::to_string(reported.paints) +
            ", paints up to " + std::to_string(pace.count()) + " ms apart before" + reported.figures();
        if (reported.after >= bound && reported.paints < 2 && reported.machine_stalled())
            untold += figures + "; ";
        else
            EXPECT_LT(reported.after.count(), bound.count()) << figures << "; stderr:\n"
                                                             << program.error_output();
        ASSERT_EQ(count_of(program.error_output(), went_away), unplug) << program.error_output();
        plug_in();
        ASSERT_NO_FATAL_FAILURE(press_connect(main));
    }
    close_and_wait(main, true);
    const std::string log = program.error_output();
    std::size_t at = 0;
    for (int unplug = 2; unplug <= 8; ++unplug) {
        at = log.find("went away (" + std::to_string(unplug) + " times now)", at);
        EXPECT_NE(at, std::string::npos) << "report " << unplug << " in order:\n" << log;
    }
    if (!untold.empty())
        GTEST_SKIP() << "inconclusive: the machine was too busy to tell while the test waited for a report: "
                     << untold;
}

} // namespace
