// The capture device layer on this machine's /dev. Without a capture device
// only the listing and the refusals can be seen; where a device exists, the
// last test opens it and waits for a frame.
#include "platform/zvt_v4l2capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(v4l2capture, RepeatedCardNamesAreNumberedInOrder) {
    const std::vector<wxString> names =
        zvt_v4l2capture::unique_names({"Cam", "Other", "Cam", "Cam", "Other", "Kamera ü"});
    EXPECT_EQ(names, (std::vector<wxString>{"Cam", "Other", "Cam #2", "Cam #3", "Other #2",
                                            wxString::FromUTF8("Kamera ü")}));
}

TEST(v4l2capture, EveryListedDeviceIsAVideoNodeWithAName) {
    for (const zvt_v4l2capture::device& d : zvt_v4l2capture::list_devices()) {
        EXPECT_FALSE(d.name.empty());
        EXPECT_EQ(d.path.rfind("/dev/video", 0), 0u) << d.path;
    }
}

TEST(v4l2capture, AnUnknownNameIsRefusedWithItsLine) {
    zvt_v4l2capture capture;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(capture.open("no such camera"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error setting device. (1)\n");
    EXPECT_FALSE(capture.is_open());
    std::vector<unsigned char> frame(16);
    EXPECT_FALSE(capture.poll_frame(frame.data(), 0));
    capture.close();
}

TEST(v4l2capture, ARealDeviceStreamsFrames) {
    const std::vector<zvt_v4l2capture::device> devices = zvt_v4l2capture::list_devices();
    if (devices.empty())
        GTEST_SKIP() << "no capture device on this machine";
    zvt_v4l2capture capture;
    ASSERT_TRUE(capture.open(devices.front().name));
    ASSERT_GT(capture.get_width(), 0);
    std::vector<unsigned char> frame(std::size_t(capture.get_width()) * capture.get_height() * 4);
    bool got = false;
    for (int i = 0; i < 50 && !got; ++i)
        got = capture.poll_frame(frame.data(), 100);
    EXPECT_TRUE(got);
    capture.close();
    EXPECT_FALSE(capture.is_open());
}

} // namespace
