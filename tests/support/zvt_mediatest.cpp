#include "zvt_mediatest.h"

#include "gl/zvt_freeimage.h"

std::string zvt_mediatest::picture(const std::string& name, int width, int height, unsigned char r,
                                   unsigned char g, unsigned char b) {
    const std::string path = folder + name;
    const bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
    RGBQUAD colour{};
    colour.rgbRed = r;
    colour.rgbGreen = g;
    colour.rgbBlue = b;
    FreeImage_FillBackground(bitmap, &colour);
    EXPECT_TRUE(FreeImage_Save(jpeg ? FIF_JPEG : FIF_PNG, bitmap, path.c_str())) << path;
    FreeImage_Unload(bitmap);
    return path;
}
