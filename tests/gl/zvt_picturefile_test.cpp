#include "gl/zvt_picturefile.h"

#include "zvt_picturekinds.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include "gl/zvt_freeimage.h"
#include <gtest/gtest.h>

#include <string>

namespace {

zvt_rgba pixel_of(FIBITMAP* picture, int x, int y) {
    const BYTE* p = FreeImage_GetScanLine(picture, y) + 4 * x;
    return zvt_rgba{p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA]};
}

// Every kind comes out as 8-bit colour with its bands where they were
// written, at its size, whatever the file held.
TEST(picturefile_test, every_kind_the_library_reads_comes_out_as_8_bit_colour) {
    const std::string folder = zvt_testenv::make_temp_dir("picturekinds") + "/";
    for (const zvt_picturekind& kind : zvt_picturekinds::write_all(folder)) {
        SCOPED_TRACE(kind.label);
        wxString why;
        const zvt_bitmap_ptr picture = zvt_picturefile::load(folder + kind.file, why);
        ASSERT_TRUE(picture) << why;
        EXPECT_EQ(why.ToStdString(), "");
        ASSERT_EQ(FreeImage_GetImageType(picture.get()), FIT_BITMAP);
        ASSERT_EQ(FreeImage_GetBPP(picture.get()), 32u);
        ASSERT_EQ(FreeImage_GetWidth(picture.get()), unsigned(zvt_picturekinds::width));
        ASSERT_EQ(FreeImage_GetHeight(picture.get()), unsigned(zvt_picturekinds::height));
        for (int band = 0; band < zvt_picturekinds::bands; ++band)
            for (int y : {0, zvt_picturekinds::height - 1})
                EXPECT_TRUE(kind.shows(band, pixel_of(picture.get(), zvt_picturekinds::band_x(band), y)));

        unsigned width = 0, height = 0;
        EXPECT_TRUE(zvt_picturefile::read_size(folder + kind.file, width, height, why)) << why;
        EXPECT_EQ(width, unsigned(zvt_picturekinds::width));
        EXPECT_EQ(height, unsigned(zvt_picturekinds::height));
    }
}

// A picture read without its pixels cannot be shown; the refusal says what
// it is.
TEST(picturefile_test, a_picture_that_cannot_be_shown_is_refused_by_its_kind) {
    const std::string folder = zvt_testenv::make_temp_dir("picturekinds") + "/";
    const struct {
        const char* file;
        FREE_IMAGE_FORMAT format;
        const char* why;
    } cases[] = {{"grey16.png", FIF_PNG, "cannot show a 16-bit grey picture"},
                 {"rgbaf.exr", FIF_EXR, "cannot show a 128-bit float RGBA picture"},
                 {"bits4.png", FIF_PNG, "cannot show a 4-bit picture"}};
    zvt_picturekinds::write_all(folder);
    for (const auto& c : cases) {
        const zvt_bitmap_ptr header(FreeImage_Load(c.format, (folder + c.file).c_str(), FIF_LOAD_NOPIXELS));
        ASSERT_TRUE(header) << c.file;
        wxString why;
        EXPECT_FALSE(zvt_picturefile::standard(header.get(), why)) << c.file;
        EXPECT_EQ(why.ToStdString(), c.why);
    }
}

void save_grey_gif(const std::string& path, int width, int height) {
    const zvt_bitmap_ptr picture(FreeImage_Allocate(width, height, 8));
    ASSERT_TRUE(FreeImage_Save(FIF_GIF, picture.get(), path.c_str())) << path;
}

// The size comes from the header: a picture past the bound is refused by
// its size before a pixel of it is decoded, and its size read all the same.
TEST(picturefile_test, a_picture_past_the_bound_is_refused_by_its_size_from_the_header) {
    const std::string path = zvt_testenv::make_temp_dir("picturebound") + "/huge.png";
    zvt_testenv::write_file(path, zvt_testpicture::png_claiming(20000, 20000));
    unsigned width = 0, height = 0;
    wxString why;
    ASSERT_TRUE(zvt_picturefile::read_size(path, width, height, why)) << why;
    EXPECT_EQ(width, 20000u);
    EXPECT_EQ(height, 20000u);
    EXPECT_FALSE(zvt_picturefile::load(path, why));
    EXPECT_EQ(why.ToStdString(), "20000 x 20000 pixels is more than the 67108864 a picture may have");
}

// What a picture becomes within bounds: a side past the side bound is
// brought to it and the other keeps its pixels; past the pixel bound a JPEG
// is read reduced by its decoder, by the least of a half, a quarter or an
// eighth that fits, and every other kind is refused by its size, a GIF
// (which the library reads only whole) once decoded.
TEST(picturefile_test, bounds_bring_sides_down_never_up_and_reduce_or_refuse_large_pictures) {
    const std::string folder = zvt_testenv::make_temp_dir("picturebounds") + "/";
    ASSERT_TRUE(zvt_testpicture(300, 20, {255, 0, 0, 255}).save(folder + "wide.png"));
    ASSERT_TRUE(zvt_testpicture(20, 300, {255, 0, 0, 255}).save(folder + "tall.png"));
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 0, 255, 255}).save(folder + "blue.jpg"));
    save_grey_gif(folder + "grey.gif", 40, 30);
    const struct {
        const char* file;
        unsigned side;
        unsigned long long pixels;
        unsigned width, height;
        const char* why;
    } cases[] = {
        {"wide.png", 100, zvt_picturefile::pixel_bound, 100, 20, ""},
        {"tall.png", 100, zvt_picturefile::pixel_bound, 20, 100, ""},
        {"wide.png", 300, zvt_picturefile::pixel_bound, 300, 20, ""},
        {"wide.png", ~0u, 5999, 0, 0, "300 x 20 pixels is more than the 5999 a picture may have"},
        {"wide.png", ~0u, 6000, 300, 20, ""},
        {"blue.jpg", ~0u, 3072, 64, 48, ""},
        {"blue.jpg", ~0u, 3071, 32, 24, ""},
        {"blue.jpg", ~0u, 767, 16, 12, ""},
        {"blue.jpg", ~0u, 191, 8, 6, ""},
        {"blue.jpg", 10, 191, 8, 6, ""},
        {"blue.jpg", 7, 191, 7, 6, ""},
        {"blue.jpg", ~0u, 47, 0, 0, "64 x 48 pixels is more than the 47 a picture may have"},
        {"grey.gif", ~0u, 1199, 0, 0, "40 x 30 pixels is more than the 1199 a picture may have"},
        {"grey.gif", ~0u, 1200, 40, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " side " + std::to_string(c.side) + " pixels " +
                     std::to_string(c.pixels));
        wxString why;
        zvt_picturefile::t_bounds bounds;
        bounds.side = c.side;
        bounds.pixels = c.pixels;
        const zvt_bitmap_ptr picture = zvt_picturefile::load(folder + c.file, why, bounds);
        EXPECT_EQ(why.ToStdString(), c.why);
        if (c.width == 0) {
            EXPECT_FALSE(picture);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(FreeImage_GetWidth(picture.get()), c.width);
        EXPECT_EQ(FreeImage_GetHeight(picture.get()), c.height);
        EXPECT_EQ(FreeImage_GetBPP(picture.get()), 32u);
    }
}

} // namespace
