// Live media through the media cache's start-up: the loopback source, the
// rule of which devices open, and the refusals. This machine has no capture
// device, so the device path is seen up to its refusal.
#include "media/zvt_livecapture.h"

#include "gl/zvt_texturepool.h"
#include "zvt_fakecameras.h"
#include "zvt_mediatest.h"

#include <gtest/gtest.h>

namespace {

// The fixture adds nothing to zvt_mediatest; the tests use the cache, settings store and error
// counters it provides.
class livecapture_test : public zvt_mediatest {};

// The test asks for the real device list first and skips where any device exists, because the
// cache would then list those devices as well and the counts below would not hold.
TEST_F(livecapture_test, WithoutDevicesOnlyTheLoopbackSourceOpensAtStart) {
    wxArrayString devices;
    ASSERT_TRUE(zvt_livecapture::list_capture_devices(devices));
    if (!devices.empty())
        GTEST_SKIP() << "this machine has capture devices";
    EXPECT_TRUE(cache->get_device_names().empty());
    ASSERT_EQ(cache->get_live_names().size(), 1u);
    EXPECT_EQ(cache->get_live_names()[0], "Zentravis_01");

    // Setting open to 0 only takes effect when a cache is built. global_mediacache is cleared
    // before the old cache is destroyed and set again once the new one exists, so it never points
    // at a destroyed cache.
    store->set_int("/media/live/", "open", 0);
    global_mediacache = nullptr;
    cache.reset();
    cache = std::make_unique<zvt_globalmediacache>();
    global_mediacache = cache.get();
    EXPECT_TRUE(cache->get_live_names().empty()) << "live input off";
}

TEST_F(livecapture_test, TheLoopbackIsA640x480PictureBlackWithoutAnOutput) {
    // open_media finds the loopback by its name. The cast checks that it is a live capture object
    // and not just some media.
    auto* loopback = dynamic_cast<zvt_livecapture*>(cache->open_media("Zentravis_01"));
    ASSERT_NE(loopback, nullptr) << "the cache holds it under its name";
    EXPECT_TRUE(loopback->is_loopback());
    EXPECT_EQ(loopback->get_type(), zvt_mediakind::live_capture);
    EXPECT_EQ(loopback->get_kind(), zvt_mediakind::live_capture);
    EXPECT_EQ(loopback->get_width(), 640u);
    EXPECT_EQ(loopback->get_height(), 480u);
    // Fifty frames of 40 ms each give two seconds at 25 frames a second.
    EXPECT_EQ(loopback->get_frame_count(), 50u);
    EXPECT_EQ(loopback->get_frame_ms(), 40);
    EXPECT_EQ(loopback->get_system_effect(), "0-No-Effect");
    EXPECT_EQ(errors(), 0) << last_error();

    // Each texture starts as its own frame number, so the check sees the call replace it with the
    // black texture for the first, a middle and the last frame.
    for (int frame : {0, 17, 49}) {
        GLuint texture = GLuint(frame);
        loopback->loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
        EXPECT_EQ(texture, zvt_texturepool::black_texture());
    }
    EXPECT_EQ(errors(), 0) << last_error();
    // Opening a name that is already open succeeds and adds no second entry, so the live list
    // still holds only the loopback.
    EXPECT_TRUE(cache->open_live_device("Zentravis_01")) << "already open";
    EXPECT_EQ(cache->get_live_names().size(), 1u);
}

// A refused device prints one line to standard output and leaves an error text naming it. The live
// list keeps only the loopback.
TEST_F(livecapture_test, AnUnknownDeviceIsRefusedWithItsLine) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cache->open_live_device("no such camera"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error setting device. (1)\n");
    EXPECT_EQ(last_error(), "not opening no such camera ");
    EXPECT_EQ(cache->get_live_names().size(), 1u);
}

TEST_F(livecapture_test, OnlyKnownDevicesOpenAtStartWhileUnknownOnesAreIgnored) {
    // Known Cam is marked "known", Failed Cam carries some other state, and New Cam has no entry
    // at all.
    store->set_string("/media/live/" + zvt_config::make_key("Known Cam"), "opening_state", "known");
    store->set_string("/media/live/" + zvt_config::make_key("Failed Cam"), "opening_state", "TEST AND FAIL");
    // With ignoreunknown on, only the loopback and cameras marked "known" open. With it off, New
    // Cam and Failed Cam open as well, so any stored state other than "known" counts only while
    // unknown devices are ignored.
    const struct {
        bool ignore_unknown;
        const char* name;
        bool opens;
    } cases[] = {{true, "Zentravis_01", true}, {true, "Known Cam", true}, {true, "Failed Cam", false},
                 {true, "New Cam", false},     {false, "New Cam", true},  {false, "Failed Cam", true}};
    for (const auto& c : cases) {
        store->set_int("/media/live/", "ignoreunknown", c.ignore_unknown ? 1 : 0);
        EXPECT_EQ(zvt_globalmediacache::should_open_live_device(c.name), c.opens)
            << c.name << " ignoreunknown " << c.ignore_unknown;
    }
}

// Three fake cameras are listed in a set order. Broken Cam is marked known but fails when opened,
// so in both rounds it is tried and refused.
TEST_F(livecapture_test, TheCacheListsItsCamerasInTheirOrderAndOpensThoseTheSettingsAllow) {
    store->set_string("/media/live/" + zvt_config::make_key("Known Cam"), "opening_state", "known");
    store->set_string("/media/live/" + zvt_config::make_key("Broken Cam"), "opening_state", "known");
    const struct {
        bool ignore_unknown;
        std::vector<wxString> opened;
    } cases[] = {{true, {"Known Cam"}}, {false, {"New Cam", "Known Cam"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ignore_unknown);
        store->set_int("/media/live/", "ignoreunknown", c.ignore_unknown ? 1 : 0);
        // Each round gets a fresh camera state, because building the cache records into it the
        // names it opened.
        auto cameras = std::make_shared<zvt_fakecameras::t_state>();
        for (const char* name : {"New Cam", "Known Cam", "Broken Cam"})
            cameras->names.Add(name);
        cameras->failing = {"Broken Cam"};
        global_mediacache = nullptr;
        cache.reset();
        // Building the cache with the fake camera source lists the devices and opens those the
        // settings allow, all inside the constructor.
        cache = std::make_unique<zvt_globalmediacache>(std::make_unique<zvt_fakecameras>(cameras));
        global_mediacache = cache.get();
        EXPECT_EQ(cache->get_device_names(), cameras->names);
        EXPECT_EQ(cameras->opened, c.opened);
        // Broken Cam is marked known, so it is tried whether or not unknown devices are ignored,
        // and its refusal is the last error in both rounds.
        EXPECT_EQ(last_error(), "not opening Broken Cam  / the fake camera gives no picture");
        wxArrayString live = cache->get_live_names();
        // One more than the opened cameras, for the loopback.
        EXPECT_EQ(live.size(), c.opened.size() + 1);
        EXPECT_NE(live.Index("Zentravis_01"), wxNOT_FOUND);
        for (const wxString& name : c.opened)
            EXPECT_NE(live.Index(name), wxNOT_FOUND) << name;
    }
}

// The poll interval is half the frame time, kept between 10 and 100 ms. For example 1000/30 gives
// 33, halved to 16; 250 gives 125, capped to 100; 10 gives 5, raised to 10; 0 gives 10; 201 gives
// 100.
TEST(livecapture, ThePollIntervalIsHalfAFrameWithinTenToAHundredMilliseconds) {
    const struct {
        int frame_ms;
        int poll_ms;
    } cases[] = {{1000 / 30, 16}, {250, 100}, {10, 10}, {0, 10}, {40, 20}, {201, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(zvt_livecapture::poll_interval_ms(c.frame_ms), c.poll_ms) << c.frame_ms;
}

} // namespace
