/*
 * Checks how a patch records the layers of several tracks together with a picture of their
 * outputs, how it saves into a set file and how it loads back. A patch holds one Track element per
 * track, taken from the active track backwards, and its picture is split into equal vertical
 * strips in the same order. Loading puts the Tracks back starting from a chosen track and going
 * backwards. The picture is stored as base64 of an image file in a PreviewPic element under the
 * first Track. Reading it back accepts many depths and sizes, keeps larger pictures only where
 * they fit, and refuses headers that claim huge sides.
 */
#include "zvt_settest.h"
#include "zvt_picturekinds.h"

#include "composition/zvt_layermanager.h"
#include "composition/zvt_patchpicture.h"
#include "core/zvt_base64.h"
#include "core/zvt_globals.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gl/zvt_freeimage.h"

namespace {

// Uses TinyXML's default layout, so two printed elements are equal only when names, attributes,
// children and their order all match.
std::string printed(const TiXmlElement& element) {
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

// The layers of a track as a "Track" element is written.
std::string layers_of(const zvt_track& t) {
    TiXmlElement element("Track");
    t.save_layers_xml(element);
    return printed(element);
}

// Lists the occupied slots in ascending order, e.g. {1, 4} when slots 1 and 4 hold layers, so a
// comparison catches both missing and extra layers.
std::vector<int> slots_of(const zvt_track& t) {
    std::vector<int> slots;
    for (int slot = 0; slot < zvt_track::slot_count; ++slot)
        if (t.get_layer(slot).get())
            slots.push_back(slot);
    return slots;
}

// Alpha is ignored and the tolerance applies to each channel: 2 allows for rounding when
// rendering, and 24 allows for JPEG loss after a save and load.
bool near(const zvt_rgba& got, int r, int g, int b, int tolerance) {
    return std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance &&
           std::abs(got.b - b) <= tolerance;
}

using patch_test = zvt_settest;

TEST_F(patch_test, ATwoTrackPatchIsSavedWithItsPictureOnceAndReadBackStripByStrip) {
    show_colour(0, 220, 20, 20);
    show_colour(1, 20, 20, 220);
    manager->set_active_track(1);
    // Command 1, acted on at the mouse release, adds one patch covering both tracks: blue from
    // active track 1 fills the left half and red from track 0 fills the right.
    zvt_layermanager panel;
    t_command plus_two;
    plus_two.command_id = 1;
    plus_two.kind = float(int(zvt_mousekind::release));
    panel.on_command(plus_two);
    ASSERT_EQ(set->get_patch_count(), 1u);
    const zvt_patch& taken = *set->get_patch(0).get();
    EXPECT_TRUE(near(picture_pixel(taken, 0.25f, 0.5f), 20, 20, 220, 2)) << "the active track leftmost";
    EXPECT_TRUE(near(picture_pixel(taken, 0.75f, 0.5f), 220, 20, 20, 2));

    answers.choose(file("two.zvs"));
    ASSERT_TRUE(set->save_as());
    const std::string saved = zvt_testenv::read_file(file("two.zvs"));
    TiXmlDocument document;
    document.Parse(saved.c_str());
    ASSERT_FALSE(document.Error());
    EXPECT_EQ(document.FirstChild()->ToDeclaration(), nullptr) << "no declaration";
    // The patch sits under the set's root and carries no attributes; everything it holds is in its
    // Track children.
    const TiXmlElement* patch = document.RootElement()->FirstChildElement("ZentravisPatch_V2_0");
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->FirstAttribute(), nullptr);
    const TiXmlElement* first = patch->FirstChildElement("Track");
    ASSERT_NE(first, nullptr);
    const TiXmlElement* second = first->NextSiblingElement("Track");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->NextSiblingElement(), nullptr);
    const TiXmlElement* picture = first->LastChild()->ToElement();
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->Value(), "PreviewPic");
    EXPECT_EQ(second->FirstChildElement("PreviewPic"), nullptr) << "only the first Track holds the picture";
    // The picture is the last child of the first Track, after its layers, so dropping that child
    // leaves text that can be compared with the active track's own layers.
    TiXmlElement without_picture(*first);
    without_picture.RemoveChild(without_picture.LastChild());
    EXPECT_EQ(printed(without_picture), layers_of(track(1))) << "the active track first";
    EXPECT_EQ(printed(*second), layers_of(track(0)));

    // The writer turns each line break into character references.
    const std::size_t start = saved.find("data=\"") + 6;
    // This is the attribute's raw text as written, with the character references still in it: 72
    // base64 characters, then &#x0D;&#x0A;, over and over.
    const std::string data = saved.substr(start, saved.find('"', start) - start);
    std::size_t line_start = 0;
    int lines = 0;
    // Each pair of references is 12 characters long, so the next line starts 12 characters past
    // the break; every full line must be 72 characters and the last one between 1 and 72.
    for (std::size_t br = data.find("&#x0D;&#x0A;"); br != std::string::npos;
         br = data.find("&#x0D;&#x0A;", line_start)) {
        EXPECT_EQ(br - line_start, 72u) << "line " << lines;
        line_start = br + 12;
        ++lines;
    }
    EXPECT_GT(lines, 10);
    EXPECT_GT(data.size() - line_start, 0u);
    EXPECT_LE(data.size() - line_start, 72u);
    // Takes the attribute as parsed, where the references have become line breaks again, and
    // yields the raw image bytes.
    std::string jpeg = zvt_patchpicture::decode_base64_pieces(picture->Attribute("data"));
    FIMEMORY* stream = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(jpeg.data()), DWORD(jpeg.size()));
    // The format is detected from the bytes themselves, not assumed from the element.
    EXPECT_EQ(FreeImage_GetFileTypeFromMemory(stream, 0), FIF_JPEG);
    FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_JPEG, stream, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(bitmap), 256u);
    EXPECT_EQ(FreeImage_GetHeight(bitmap), 128u);
    RGBQUAD left{};
    // At (64, 64) the left strip shows track 1's blue (20, 20, 220), so a red value above 150 in
    // the file shows the channels are stored in the opposite order.
    FreeImage_GetPixelColor(bitmap, 64, 64, &left);
    EXPECT_GT(left.rgbRed, 150) << "stored with red and blue exchanged";
    FreeImage_Unload(bitmap);
    FreeImage_CloseMemory(stream);

    // Saving over the same file, with yes given to the question this raises, must write identical
    // bytes because the patch keeps its encoded picture.
    answers.choose(file("two.zvs"));
    answers.message_answers.push_back(wxYES);
    ASSERT_TRUE(set->save_as());
    EXPECT_EQ(zvt_testenv::read_file(file("two.zvs")), saved) << "the picture is not encoded again";

    // After loading there is still exactly one patch, and its picture now comes from the JPEG,
    // which is why the tolerance widens to 24.
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    ASSERT_EQ(set->get_patch_count(), 1u);
    const zvt_patch& loaded = *set->get_patch(0).get();
    EXPECT_TRUE(near(picture_pixel(loaded, 0.25f, 0.5f), 20, 20, 220, 24));
    EXPECT_TRUE(near(picture_pixel(loaded, 0.75f, 0.5f), 220, 20, 20, 24));
}

TEST_F(patch_test, ThreeTracksFillStripsOf85PixelsFromTheActiveTrackBackwards) {
    show_colour(0, 200, 0, 0);
    show_colour(1, 0, 200, 0);
    show_colour(2, 0, 0, 200);
    manager->set_active_track(2);
    zvt_patch patch;
    // With 3 tracks each strip is 256 / 3 = 85 columns wide, going backwards from the active
    // track: columns 0-84 show track 2, 85-169 show track 1 and 170-254 show track 0, which leaves
    // column 255 black.
    manager->fill_patch(zvt_wptr<zvt_patch>(&patch), 3);
    EXPECT_TRUE(near(picture_pixel(patch, 0.0f, 0.5f), 0, 0, 200, 2));
    EXPECT_TRUE(near(texel(patch.get_picture_texture(), 84, 64), 0, 0, 200, 2));
    EXPECT_TRUE(near(texel(patch.get_picture_texture(), 85, 64), 0, 200, 0, 2));
    EXPECT_TRUE(near(texel(patch.get_picture_texture(), 169, 64), 0, 200, 0, 2));
    EXPECT_TRUE(near(texel(patch.get_picture_texture(), 170, 64), 200, 0, 0, 2));
    EXPECT_TRUE(near(texel(patch.get_picture_texture(), 254, 64), 200, 0, 0, 2));
    EXPECT_TRUE(near(texel(patch.get_picture_texture(), 255, 64), 0, 0, 0, 0)) << "the column left over";
}

TEST_F(patch_test, FillPatchTwoFromIndexZeroLoadsBackInPlaceOrShifted) {
    track(0).add_layer(zvt_wptr<zvt_clip>(&live_picture_clip()), 2);
    track(2).add_layer(zvt_wptr<zvt_clip>(&live_picture_clip()), 1);
    track(2).add_layer(zvt_wptr<zvt_clip>(&live_picture_clip()), 4);
    manager->set_active_track(0);
    zvt_patch patch;
    // Two tracks backwards from active track 0 means track 0 and then track 2, so track 1 is not
    // recorded.
    manager->fill_patch(zvt_wptr<zvt_patch>(&patch), 2);
    const TiXmlElement* first = patch.get_document().FirstChildElement("Track");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->NextSiblingElement("Track"), nullptr);
    EXPECT_EQ(printed(*first), layers_of(track(0)));
    EXPECT_EQ(printed(*first->NextSiblingElement("Track")), layers_of(track(2)));

    for (int t = 0; t < 3; ++t)
        track(t).clear_layers();
    // Loading onto track 0 puts the first Track back there and the second onto track 2, each into
    // the same slots as before, and makes this patch the current one.
    manager->load_patch(zvt_wptr<zvt_patch>(&patch), manager->get_track(0));
    EXPECT_EQ(slots_of(track(0)), std::vector<int>{2});
    EXPECT_TRUE(slots_of(track(1)).empty());
    EXPECT_EQ(slots_of(track(2)), (std::vector<int>{1, 4}));
    EXPECT_EQ(set->get_current_patch().get(), &patch);

    for (int t = 0; t < 3; ++t)
        track(t).clear_layers();
    // Loading onto track 1 shifts both Tracks: the first goes to track 1 and the second to track
    // 0, one place back, so track 2 stays empty.
    manager->load_patch(zvt_wptr<zvt_patch>(&patch), manager->get_track(1));
    EXPECT_EQ(slots_of(track(1)), std::vector<int>{2});
    EXPECT_EQ(slots_of(track(0)), (std::vector<int>{1, 4}));
    EXPECT_TRUE(slots_of(track(2)).empty());
}

TEST_F(patch_test, AnEmptyPatchStaysBareAndAnElementOfAnotherNameIsNotLoaded) {
    zvt_patch patch;
    EXPECT_EQ(patch.get_type(), WT_PATCH);
    EXPECT_EQ(patch.get_helptext(), "patch - drag to track to activate snapshot");
    EXPECT_TRUE(near(picture_pixel(patch, 0.5f, 0.5f), 0, 0, 0, 0)) << "a new patch shows black";
    TiXmlDocument document;
    document.InsertEndChild(TiXmlElement("ZentravisSet_V2_0"));
    // Each write appends another bare patch element, with no Track and no picture, so writing
    // twice gives two of them.
    patch.write_into_set(document);
    patch.write_into_set(document);
    EXPECT_EQ(printed(*document.RootElement()), "<ZentravisSet_V2_0>\n    <ZentravisPatch_V2_0 />\n    "
                                                "<ZentravisPatch_V2_0 />\n</ZentravisSet_V2_0>\n");

    track(0).add_layer(zvt_wptr<zvt_clip>(&live_picture_clip()), 3);
    TiXmlElement other("Snapshot");
    TiXmlElement saved("Track");
    track(0).save_layers_xml(saved);
    other.InsertEndChild(saved);
    // The Track sits inside an element with a different name, so after this read load_patch places
    // no layers and no patch becomes current.
    patch.read_from_set(other);
    track(0).clear_layers();
    manager->load_patch(zvt_wptr<zvt_patch>(&patch), manager->get_track(0));
    EXPECT_EQ(track(0).count_layers(), 0u);
    EXPECT_EQ(set->get_current_patch().get(), nullptr);
    // A null patch is refused with a thrown C string rather than being ignored.
    EXPECT_THROW(manager->load_patch(zvt_wptr<zvt_patch>(), manager->get_track(0)), const char*);
}

// The picture's colour everywhere but its top-right corner.
struct picture_case {
    const char* label;
    // The file format FreeImage writes the picture in.
    FREE_IMAGE_FORMAT format;
    // A depth of 8 gives a palette picture; any other depth sets colours directly.
    int bpp;
    int width;
    int height;
    // RGBQUAD fields run blue, green, red, so {30, 100, 200} means red 200, green 100 and blue 30.
    RGBQUAD body;
    RGBQUAD corner;
};

// Grey pictures have a grey palette; other 8-bit ones are palettised.
std::string encoded_picture(const picture_case& c) {
    FIBITMAP* bitmap = FreeImage_Allocate(c.width, c.height, c.bpp);
    // Only red and green are compared; in the grey case 77 and 200 both match, so each pixel's
    // index is its own grey level in the ramp.
    const bool grey = c.body.rgbRed == c.body.rgbGreen && c.corner.rgbRed == c.corner.rgbGreen;
    if (c.bpp == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        // Palette entries 1 and 2 become the two colours, so the pixels below use index 1 for the
        // body and 2 for the corner.
        if (!grey) {
            palette[1] = c.body;
            palette[2] = c.corner;
        }
    }
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // FreeImage stores rows bottom-up, so y = height - 1 is the top row and this is the
            // top-right pixel.
            const bool corner = x == c.width - 1 && y == c.height - 1;
            if (c.bpp == 8) {
                BYTE index = grey ? (corner ? c.corner.rgbRed : c.body.rgbRed) : BYTE(corner ? 2 : 1);
                FreeImage_SetPixelIndex(bitmap, unsigned(x), unsigned(y), &index);
            } else {
                RGBQUAD colour = corner ? c.corner : c.body;
                // Alpha 255 makes 32-bit pictures opaque.
                colour.rgbReserved = 255;
                FreeImage_SetPixelColor(bitmap, unsigned(x), unsigned(y), &colour);
            }
        }
    FIMEMORY* stream = FreeImage_OpenMemory();
    EXPECT_TRUE(FreeImage_SaveToMemory(c.format, bitmap, stream, 0)) << c.label;
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // This lends the stream's own buffer, so it is encoded before CloseMemory frees it.
    FreeImage_AcquireMemory(stream, &bytes, &size);
    std::string data = base64_encode(bytes, unsigned(size));
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(bitmap);
    return data;
}

TEST_F(patch_test, PicturesOfAnyDepthAndWidthReadBackWithTheirCornersRight) {
    const RGBQUAD body{30, 100, 200, 0};
    const RGBQUAD corner{90, 220, 10, 0};
    const picture_case cases[] = {
        {"8-bit grey", FIF_PNG, 8, 256, 128, RGBQUAD{77, 77, 77, 0}, RGBQUAD{200, 200, 200, 0}},
        {"palettised", FIF_BMP, 8, 256, 128, body, corner},
        {"32-bit", FIF_PNG, 32, 256, 128, body, corner},
        {"100 x 50", FIF_PNG, 24, 100, 50, body, corner},
        {"101 x 51", FIF_BMP, 24, 101, 51, body, corner},
        {"larger than the picture", FIF_PNG, 24, 300, 140, body, corner},
    };
    for (const picture_case& c : cases) {
        const std::string path = file("picture.zvs");
        // A minimal set file whose only patch has one Track that holds nothing but the picture.
        zvt_testenv::write_file(path, "<ZentravisSet_V2_0><ZentravisPatch_V2_0><Track><PreviewPic data=\"" +
                                          encoded_picture(c) +
                                          "\"/></Track></ZentravisPatch_V2_0></ZentravisSet_V2_0>");
        ASSERT_TRUE(set->load_file(path)) << c.label;
        const GLuint texture = set->get_patch(0)->get_picture_texture();
        // Pictures are placed texel for texel from the origin and not scaled. For 100 x 50 the
        // corner is at (99, 49). For 300 x 140 the corner lies outside the patch picture, so
        // (right, top) lands on the body colour.
        const int right = std::min(c.width, zvt_patch::picture_width) - 1;
        const int top = std::min(c.height, zvt_patch::picture_height) - 1;
        // FreeImage keeps blue first: the texture gets red and blue exchanged.
        EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{c.body.rgbBlue, c.body.rgbGreen, c.body.rgbRed, 255}))
            << c.label;
        const zvt_rgba want_corner = c.width <= zvt_patch::picture_width
                                         ? zvt_rgba{c.corner.rgbBlue, c.corner.rgbGreen, c.corner.rgbRed, 255}
                                         : zvt_rgba{c.body.rgbBlue, c.body.rgbGreen, c.body.rgbRed, 255};
        EXPECT_EQ(texel(texture, right, top), want_corner) << c.label;
    }
    // No case may log an error, not even the one that is larger than the patch picture.
    EXPECT_EQ(error_count(), 0);
}

// A set written by hand may hold a stored picture of any kind.
TEST_F(patch_test, AStoredPictureOfEveryKindGivesItsColours) {
    for (const zvt_picturekind& kind : zvt_picturekinds::write_all(file(""))) {
        SCOPED_TRACE(kind.label);
        // Each kind's file is read back and base64-encoded, as a set file would hold it.
        const std::string bytes = zvt_testenv::read_file(file(kind.file));
        const auto pixels = zvt_patchpicture::decode(
            base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size())),
            zvt_patch::picture_width, zvt_patch::picture_height);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width, zvt_picturekinds::width);
        for (int band = 0; band < zvt_picturekinds::bands; ++band) {
            // FreeImage keeps blue first.
            const unsigned char* p =
                &pixels->rgb[std::size_t(pixels->width + zvt_picturekinds::band_x(band)) * 3];
            // p points at pixel band_x(band) of the second row, three bytes per pixel; for a
            // 64-wide picture and band_x 10 that is byte (64 + 10) * 3 = 222. p[2], p[1] and p[0]
            // put the bytes back in red, green, blue order.
            EXPECT_TRUE(kind.shows(band, zvt_rgba{p[2], p[1], p[0], 255}));
        }
    }
}

// A damaged stored picture whose header claims 8192 x 8192 pixels is refused
// from its header, before any pixel memory is taken; the patch loads anyway.
TEST_F(patch_test, APictureClaimingMoreThan4096PixelsOnASideIsRefused) {
    // A valid one-colour 16 x 8 BMP whose size fields are overwritten below.
    const picture_case small{"small", FIF_BMP, 24, 16, 8, RGBQUAD{30, 100, 200, 0}, RGBQUAD{30, 100, 200, 0}};
    std::string bmp = zvt_patchpicture::decode_base64_pieces(encoded_picture(small));
    // At least 26 bytes are needed for both four-byte fields at offsets 18 and 22 to exist; in the
    // BMP layout these are the width and height in the info header.
    ASSERT_GT(bmp.size(), 26u);
    for (std::size_t field : {18u, 22u}) {
        const std::uint32_t side = 8192;
        std::memcpy(&bmp[field], &side, 4);
    }
    const std::string data =
        base64_encode(reinterpret_cast<const unsigned char*>(bmp.data()), unsigned(bmp.size()));
    EXPECT_FALSE(zvt_patchpicture::decode(data, zvt_patch::picture_width, zvt_patch::picture_height));

    const std::string path = file("claiming.zvs");
    zvt_testenv::write_file(path, "<ZentravisSet_V2_0><ZentravisPatch_V2_0><Track><PreviewPic data=\"" +
                                      data + "\"/></Track></ZentravisPatch_V2_0></ZentravisSet_V2_0>");
    // The set still loads and keeps its patch; only the picture is dropped, so texel (0, 0) stays
    // black.
    ASSERT_TRUE(set->load_file(path));
    EXPECT_EQ(set->get_patch_count(), 1u);
    const zvt_rgba kept = texel(set->get_patch(0)->get_picture_texture(), 0, 0);
    EXPECT_EQ(kept.r + kept.g + kept.b, 0) << "the picture stays black";
}

TEST_F(patch_test, ButtonsQueueTheDeletionAndLoadThePatch) {
    track(2).add_layer(zvt_wptr<zvt_clip>(&live_picture_clip()), 5);
    // The patch records track 2's layer in slot 5; clearing the layers afterwards means the load
    // below can be seen.
    set->add_patch(1);
    track(2).clear_layers();
    zvt_patch& patch = *set->get_patch(0).get();
    EXPECT_EQ(patch.get_number(), 0);
    t_command play;
    play.command_id = zvt_patch::CONTROL_PLAY;
    play.kind = float(int(zvt_mousekind::press));
    patch.on_command(play);
    EXPECT_EQ(track(2).count_layers(), 0u) << "buttons act on the release";
    play.kind = float(int(zvt_mousekind::release));
    patch.on_command(play);
    EXPECT_EQ(slots_of(track(2)), std::vector<int>{5});
    EXPECT_EQ(set->get_current_patch().get(), &patch);

    // Copied from play, so the delete also arrives as a release.
    t_command remove = play;
    remove.command_id = zvt_patch::CONTROL_DELETE;
    patch.on_command(remove);
    EXPECT_EQ(set->get_patch_count(), 1u) << "deleted at the next draw";
    // The command only queues the deletion; draw carries it out, and it also clears the current
    // patch because that was the deleted one.
    set->draw();
    EXPECT_EQ(set->get_patch_count(), 0u);
    EXPECT_EQ(set->get_current_patch().get(), nullptr);
}

} // namespace
