#include "gl/zvt_picturefile.h"

#include "zvt_picturekinds.h"
#include "zvt_testenv.h"

#include "gl/zvt_freeimage.h"
#include <gtest/gtest.h>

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

} // namespace
