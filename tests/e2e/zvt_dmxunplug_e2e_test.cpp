// End-to-end: an Enttec interface, played by a pseudo-terminal behind a
// link named as "/io/dmx/" "serialdevice" (as the system names a plugged-in
// interface by its id), unplugged while a 720p movie plays with the paint
// asked for 200 times a second, so the event loop is never idle: the log
// window's line telling so reaches the run's standard error, where the log
// passes its lines on, within a second of the unplug.
#include "zvt_e2emovieshow.h"
#include "zvt_enttecwire.h"
#include "zvt_ptyinterface.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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

    // How long after the unplug the count of reports on stderr reached the
    // number; the bound when it did not.
    std::chrono::milliseconds unplug_until_reported(std::size_t reports, std::chrono::milliseconds bound) {
        const steady::time_point unplugged = steady::now();
        interface->close_master();
        while (steady::now() - unplugged < bound && count_of(program.error_output(), went_away) < reports)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - unplugged);
    }

    std::string link = zvt_testenv::make_temp_dir("dmxunplug") + "/enttec";
    std::unique_ptr<zvt_ptyinterface> interface;
};

TEST_F(dmxunplug_e2e, EachUnplugWhileAMoviePlaysIsReportedWithinASecond) {
    plug_in();
    const Window main =
        start_playing(30, "<stability verbose=\"1\"/><performance framerate=\"200\"/><io><dmx "
                          "connectonstart=\"1\" enttecreceiveorsend=\"0\" "
                          "serialdevice=\"" +
                              link + "\"/></io>");
    ASSERT_NE(main, 0u);
    const std::chrono::milliseconds bound(1000);
    const std::chrono::milliseconds took = unplug_until_reported(1, bound);
    EXPECT_LT(took, bound) << "stderr:\n" << program.error_output();
    close_and_wait(main, true);
}

} // namespace
