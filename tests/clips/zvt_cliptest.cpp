#include "zvt_cliptest.h"

#include "gl/zvt_freeimage.h"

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
    const std::string path = folder + "picture" + std::to_string(r) + "_" + std::to_string(g) + "_" +
                             std::to_string(b) + "_" + std::to_string(width) + "x" + std::to_string(height) +
                             ".png";
    write_png(path, width, height, r, g, b);
    return global_mediacache->open_media(path);
}

void zvt_cliptest::write_png(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                             unsigned char b) {
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
    RGBQUAD colour{};
    colour.rgbRed = r;
    colour.rgbGreen = g;
    colour.rgbBlue = b;
    FreeImage_FillBackground(bitmap, &colour);
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str()));
    FreeImage_Unload(bitmap);
}
