#include "platform/zvt_screensaver.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct settings {
    int timeout, interval, prefer_blanking, allow_exposures;
    bool operator==(const settings& o) const {
        return timeout == o.timeout && interval == o.interval && prefer_blanking == o.prefer_blanking &&
               allow_exposures == o.allow_exposures;
    }
};

void PrintTo(const settings& s, std::ostream* os) {
    *os << "timeout " << s.timeout << ", interval " << s.interval << ", blanking " << s.prefer_blanking
        << ", exposures " << s.allow_exposures;
}

struct display_closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Reads and sets the server's screen saver over a connection of its own,
// the way another client would see it; gives the server its settings back
// at the end.
class screensaver_test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(display, nullptr) << "the screen saver tests need an X display (run under xvfb-run)";
        original = read();
    }
    void TearDown() override {
        if (display)
            write(original);
    }

    settings read() const {
        settings s{};
        XGetScreenSaver(display.get(), &s.timeout, &s.interval, &s.prefer_blanking, &s.allow_exposures);
        return s;
    }
    void write(const settings& s) const {
        XSetScreenSaver(display.get(), s.timeout, s.interval, s.prefer_blanking, s.allow_exposures);
        XSync(display.get(), False);
    }

    std::unique_ptr<Display, display_closer> display{XOpenDisplay(nullptr)};
    settings original{};
};

const settings before_start{300, 120, DontPreferBlanking, AllowExposures};

} // namespace

TEST_F(screensaver_test, switched_off_at_start_and_given_back_its_own_settings_at_exit) {
    write(before_start);
    zvt_screensaver::switch_off();
    EXPECT_EQ(read(), (settings{0, 120, DontPreferBlanking, AllowExposures}));

    // A second switch-off must not record the switched-off state.
    zvt_screensaver::switch_off();
    zvt_screensaver::restore();
    EXPECT_EQ(read(), before_start);

    // Restored once: a further restore has nothing to give back.
    write(settings{200, 60, PreferBlanking, DontAllowExposures});
    zvt_screensaver::restore();
    EXPECT_EQ(read(), (settings{200, 60, PreferBlanking, DontAllowExposures}));
}

TEST_F(screensaver_test, does_nothing_without_a_display) {
    write(before_start);
    const std::string name = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    zvt_screensaver::switch_off();
    setenv("DISPLAY", name.c_str(), 1);
    EXPECT_EQ(read(), before_start);

    // Nothing was recorded, so there is nothing to restore either.
    write(settings{200, 60, PreferBlanking, DontAllowExposures});
    zvt_screensaver::restore();
    EXPECT_EQ(read(), (settings{200, 60, PreferBlanking, DontAllowExposures}));
}
