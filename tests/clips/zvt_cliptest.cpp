/*
 * Implements the clip fixture: the clock is reset before the services start, clips are held by the
 * services until TearDown stops them, and test pictures are PNG files written to the services'
 * folder and opened through the media cache.
 */
#include "zvt_cliptest.h"

#include "zvt_testpicture.h"

void zvt_cliptest::SetUp() {
    zvt_gltest::SetUp();
    if (HasFatalFailure())
        return;
    set_clock(0);
    services.start();
}

void zvt_cliptest::TearDown() {
    services.stop();
}

zvt_clip& zvt_cliptest::make_clip() {
    clips.push_back(std::make_unique<zvt_clip>());
    return *clips.back();
}

zvt_cached_media* zvt_cliptest::picture(unsigned char r, unsigned char g, unsigned char b, int width,
                                        int height) {
    // The name holds colour and size, so calls with the same arguments write and open the same
    // file.
    const std::string path = folder + "picture" + std::to_string(r) + "_" + std::to_string(g) + "_" +
                             std::to_string(b) + "_" + std::to_string(width) + "x" + std::to_string(height) +
                             ".png";
    zvt_testpicture(width, height, {r, g, b}).save(path);
    return global_mediacache->open_media(path);
}
