/*
 * Tests zvt_bitmask, a mask held both as a pixel buffer and as a rectangle texture, through a
 * fixture built on zvt_widgetgltest that scopes the config singleton and resizes the mask to 64 x
 * 48 before each test. Mouse events drive painting and the cursor. After each change the tests
 * read the texture back with glGetTexImage and require it to equal the pixel buffer, so every path
 * that alters pixels must also upload them. Saving and loading go through a "Bitmask" child of a
 * TinyXML parent, and pictures through files under the fixture's resources path. Failures show
 * only as the "lasterror" string in the config store, which take_error reads and clears, so each
 * check sees just the message of the call before it.
 */
#include "../widgets/zvt_widgetprobe.h"

#include "core/zvt_base64.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "mapping/zvt_bitmask.h"
#include "zvt_specialfile.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <lzf.h>
#include <tinyxml.h>
#include "zvt_picturekinds.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using t_bytes = std::vector<unsigned char>;

// Window and mask share this size, since mouse() maps one window pixel to one mask pixel; the
// corner test presses at (64, 48), just past the last pixel.
constexpr int mask_width = 64;
constexpr int mask_height = 48;

class zvt_bitmask_test : public zvt_widgetgltest {
protected:
    // Runs before every test, so each starts from a 64 x 48 mask in the state resize leaves, which
    // TheMaskKnowsWhileItIsAllWhite shows is all white.
    void SetUp() override {
        zvt_widgetgltest::SetUp();
        // A fatal failure in the base setup means there is nothing to draw with, so the mask is
        // left untouched.
        if (HasFatalFailure())
            return;
        // Written under "/stability/", the same section that take_error reads "lasterror" from.
        store->set_bool("/stability/", "verbose", true);
        mask.resize(mask_width, mask_height);
    }

    // What the texture holds, rows bottom-up, blue, green, red, alpha.
    static t_bytes texture_bytes(const zvt_bitmask& m) {
        // Four bytes per texel; the size_t casts keep width times height from being multiplied as
        // int.
        t_bytes out(std::size_t(m.get_width()) * std::size_t(m.get_height()) * 4);
        // Each row is 4 * width bytes, always a multiple of 4, so this alignment adds no padding
        // and the buffer matches the tightly packed pixel bytes compared against it.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_RECTANGLE, m.get_texture());
        glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
        // Unbinding leaves no texture bound for the code that runs next.
        glBindTexture(GL_TEXTURE_RECTANGLE, 0);
        return out;
    }
    // Reads texel (x, y) from a buffer laid out as texture_bytes returns it, turning BGRA into
    // RGBA; with width 64, texel (1, 0) is bytes 4 to 7, red taken from byte 6.
    static zvt_rgba texel(const t_bytes& bytes, int width, int x, int y) {
        const unsigned char* p = &bytes[(std::size_t(y) * width + x) * 4];
        return {p[2], p[1], p[0], p[3]};
    }
    // Opaque grey; grey(255) is the white a cleared mask holds in every texel.
    static zvt_rgba grey(int value) {
        const auto v = static_cast<unsigned char>(value);
        return {v, v, v, 255};
    }

    // A mouse event at window pixel (x, y) over a mask drawn with one pixel
    // per mask pixel from the window's origin.
    void mouse(zvt_mousekind kind, int x, int y) {
        // With x2 and y2 equal to the mask size, window pixel (32, 36) on a 64 x 48 mask gives
        // cursor u 0.5 and v 0.75, as APressPaintsAMoveSetsTheCursorADragDoesBoth expects.
        t_mouseevent event;
        event.x = x;
        event.y = y;
        event.extents.x2 = float(mask.get_width());
        event.extents.y2 = float(mask.get_height());
        event.kind = kind;
        mask.handle_event(&event);
    }

    // Clearing after reading means the next call returns only errors reported since, so tests call
    // it once before the call under test to drop older messages.
    wxString take_error() {
        const wxString error = store->get_string("/stability/", "lasterror", "");
        store->set_string("/stability/", "lasterror", "");
        return error;
    }

    // The "Bitmask" element the mask writes, inside a parent.
    static TiXmlElement saved(const zvt_bitmask& m) {
        // The mask writes a child into this parent; the copy returned keeps it, and load_xml takes
        // the parent, not the child.
        TiXmlElement parent("Keystone2");
        m.save_xml(&parent);
        return parent;
    }
    // Prints the element to text so two saves can be compared character for character.
    static std::string printed(const TiXmlElement& element) {
        TiXmlPrinter printer;
        element.Accept(&printer);
        return printer.CStr();
    }

    // Every picture file a test writes or reads lies under this prefix.
    std::string path(const std::string& name) const { return resources.path() + name; }

    // Held for the whole test so SetUp, take_error and the mask all use the same configuration
    // store.
    Singleton<zvt_config>::scoped store;
    zvt_bitmask mask;
};

// One soft-disc case: pen size in pixels, weight in percent, the brightness the dab moves towards,
// and the value expected at the dab's centre.
struct t_dab_case {
    const char* name;
    int pen_size;
    int pen_weight;
    int brightness;
    int centre;
};

} // namespace

// The soft disc: the centre moves pen_weight percent towards brightness, the
// corners of the dab's square (beyond the inscribed circle) not at all, and
// nothing outside the square changes. Alpha stays.
TEST_F(zvt_bitmask_test, ADabMovesTheCentreByTheWeightTowardsTheBrightness) {
    // With weight 1, white 255 moves one percent of the way towards 250; the mask yields 254
    // there.
    const t_dab_case cases[] = {
        {"full weight", 5, 100, 250, 250},
        {"one percent", 5, 1, 250, 254},
        {"full weight, dark", 7, 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mask.clear();
        // Field order as used here: mode (0 the soft disc, 1 the crosshair pen), weight, size, a
        // fourth value kept at 10, brightness.
        mask.brush = {0, c.pen_weight, c.pen_size, 10, c.brightness};
        mouse(zvt_mousekind::press, 20, 30);
        const t_bytes bytes = texture_bytes(mask);
        // The press alone must have uploaded the pixels, since the texture is read with no
        // explicit upload.
        ASSERT_EQ(bytes, mask.get_pixels().get_bytes());
        // The dab's square starts half a pen left and up of the press, truncated: size 5 at (20,
        // 30) gives 17.5 and 27.5, so the square spans 17 to 21 by 27 to 31.
        const int x0 = int(20 - c.pen_size / 2.0), y0 = int(30 - c.pen_size / 2.0);
        // Index of the middle pixel: (5 - 1) / 2 = 2, so the centre is (19, 29); size 7 starts at
        // 16 and adds 3, also reaching 19.
        const int centre = (c.pen_size - 1) / 2;
        EXPECT_EQ(texel(bytes, mask_width, x0 + centre, y0 + centre), grey(c.centre));
        // The square's own corner lies outside the inscribed circle and must stay white.
        EXPECT_EQ(texel(bytes, mask_width, x0, y0), grey(255));
        for (int y = 0; y < mask_height; ++y)
            for (int x = 0; x < mask_width; ++x) {
                const bool in_square = x >= x0 && x < x0 + c.pen_size && y >= y0 && y < y0 + c.pen_size;
                if (!in_square) {
                    ASSERT_EQ(texel(bytes, mask_width, x, y), grey(255)) << x << ", " << y;
                }
                // Painting changes only the grey, never alpha, anywhere in the mask.
                ASSERT_EQ(texel(bytes, mask_width, x, y).a, 255);
            }
    }
}

// A dab on a corner paints the quarter of its square that lies inside.
TEST_F(zvt_bitmask_test, ADabOnACornerPaintsItsInsideQuarterOnly) {
    // Expected painted box per press: a size 20 dab at (0, 0) spans -10 to 9 and is clipped to
    // 0..9; at (64, 48) it spans 54..73 by 38..57, clipped to 54..63 by 38..47.
    const struct {
        int x, y;
        int x1, y1, x2, y2;
    } corners[] = {{0, 0, 0, 0, 9, 9}, {mask_width, mask_height, 54, 38, 63, 47}};
    mask.brush = {0, 100, 20, 10, 0};
    for (const auto& c : corners) {
        mask.clear();
        mouse(zvt_mousekind::press, c.x, c.y);
        const t_bytes bytes = texture_bytes(mask);
        int painted = 0;
        for (int y = 0; y < mask_height; ++y)
            for (int x = 0; x < mask_width; ++x)
                if (texel(bytes, mask_width, x, y) != grey(255)) {
                    ++painted;
                    EXPECT_TRUE(x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) << x << ", " << y;
                }
        // The clipped quarter holds 100 pixels; over 50 painted shows most of it was drawn, not
        // merely a few edge pixels.
        EXPECT_GT(painted, 50) << "corner " << c.x << ", " << c.y;
        // The mask's own corner pixel lies in the painted quarter.
        EXPECT_NE(texel(bytes, mask_width, c.x == 0 ? 0 : mask_width - 1, c.y == 0 ? 0 : mask_height - 1),
                  grey(255));
    }
}

// An even pen: the lines run through column and row 9 of the 20-pixel square.
TEST_F(zvt_bitmask_test, TheCrosshairPenDrawsBlackLinesThroughColumnAndRowNine) {
    // Crosshair mode with brightness 200; the test expects only black lines and white elsewhere,
    // so the brightness shows nowhere.
    mask.brush = {1, 100, 20, 10, 200};
    mouse(zvt_mousekind::press, 32, 24);
    const t_bytes bytes = texture_bytes(mask);
    // Press at (32, 24) with size 20 gives a square from 22 to 41 and 14 to 33; the lines fall on
    // column 31 and row 23.
    const int x0 = 22, y0 = 14;
    for (int y = 0; y < mask_height; ++y)
        for (int x = 0; x < mask_width; ++x) {
            const bool in_square = x >= x0 && x < x0 + 20 && y >= y0 && y < y0 + 20;
            const bool on_line = in_square && (x == x0 + 9 || y == y0 + 9);
            ASSERT_EQ(texel(bytes, mask_width, x, y), grey(on_line ? 0 : 255)) << x << ", " << y;
        }
}

// Size 3 at (16, 12) starts at 14.5 truncated to 14, and the centre offset 1 puts the painted
// pixel at (15, 11).
TEST_F(zvt_bitmask_test, APressPaintsAMoveSetsTheCursorADragDoesBoth) {
    mask.brush = {0, 100, 3, 10, 0};
    mouse(zvt_mousekind::press, 16, 12);
    // A press paints but leaves the cursor where it was.
    EXPECT_EQ(mask.get_cursor_u(), 0.0);
    EXPECT_EQ(texel(texture_bytes(mask), mask_width, 15, 11), grey(0));
    mouse(zvt_mousekind::move, 32, 36);
    EXPECT_DOUBLE_EQ(mask.get_cursor_u(), 0.5);
    EXPECT_DOUBLE_EQ(mask.get_cursor_v(), 0.75);
    // A move sets the cursor but the pixel a dab there would paint stays white.
    EXPECT_EQ(texel(texture_bytes(mask), mask_width, 31, 35), grey(255));
    mouse(zvt_mousekind::drag, 48, 24);
    EXPECT_DOUBLE_EQ(mask.get_cursor_u(), 0.75);
    EXPECT_DOUBLE_EQ(mask.get_cursor_v(), 0.5);
    EXPECT_EQ(texel(texture_bytes(mask), mask_width, 47, 23), grey(0));
}

// Both sides zero and each side zero alone must give no texture and an empty buffer.
TEST_F(zvt_bitmask_test, AMaskWithASideZeroHasNoTextureAndIgnoresPainting) {
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
        mask.resize(w, h);
        EXPECT_EQ(mask.get_texture(), 0u);
        EXPECT_TRUE(mask.get_pixels().is_empty());
        mask.brush = {0, 100, 9, 10, 0};
        mouse(zvt_mousekind::press, 0, 0);
        // Press, upload and draw are all called on the empty mask, and the buffer must still be
        // empty after them.
        mask.upload();
        mask.draw();
        EXPECT_TRUE(mask.get_pixels().is_empty());
    }
}

// The element is read back to the same size and bytes, and written again
// to the same text: also a mask LZF cannot shrink, and "data" wrapped over
// lines.
TEST_F(zvt_bitmask_test, ASavedBitmaskReadsBackByteForByte) {
    // Two dabs, one soft and one crosshair, so the saved mask holds more than one kind of mark.
    mask.brush = {0, 60, 11, 20, 30};
    mouse(zvt_mousekind::press, 10, 10);
    mask.brush.brush_mode = 1;
    mouse(zvt_mousekind::press, 40, 30);
    // A 1024 x 768 buffer of seeded random bytes, which LZF cannot shrink, exercises the save path
    // for incompressible data.
    t_bitmaskpixels noise;
    noise.resize(1024, 768);
    std::mt19937 random(5);
    for (int i = 0; i < noise.get_byte_count(); ++i)
        noise.data()[i] = static_cast<unsigned char>(random());
    TiXmlElement noise_parent("Keystone2");
    noise.save_xml(&noise_parent);

    // For each element: non-empty data with no spaces or line breaks, a loaded size equal to the
    // stored attributes, the texture matching the pixels, an identical text on saving again, and
    // no error.
    for (const TiXmlElement& element : {saved(mask), noise_parent}) {
        const TiXmlElement* stored = element.FirstChildElement("Bitmask");
        const std::string data = stored->Attribute("data");
        EXPECT_FALSE(data.empty());
        EXPECT_EQ(data.find_first_of(" \r\n"), std::string::npos);
        zvt_bitmask again;
        again.load_xml(&element, 0);
        EXPECT_EQ(again.get_width(), std::stoi(stored->Attribute("width")));
        EXPECT_EQ(again.get_height(), std::stoi(stored->Attribute("height")));
        EXPECT_EQ(texture_bytes(again), again.get_pixels().get_bytes());
        EXPECT_EQ(printed(saved(again)), printed(element));
        EXPECT_EQ(take_error(), "");
    }
    // A fresh mask is 0 wide, so the widths checked above came from loading, not from
    // construction.
    EXPECT_EQ(zvt_bitmask().get_width(), 0);

    TiXmlElement wrapped = saved(mask);
    // Decodes the mask's packed bytes and re-encodes them with base64_encode, the form the heading
    // calls wrapped over lines; loading it must still give the same pixels.
    const std::string packed = base64_decode(wrapped.FirstChildElement("Bitmask")->Attribute("data"));
    wrapped.FirstChildElement("Bitmask")->SetAttribute(
        "data",
        base64_encode(reinterpret_cast<const unsigned char*>(packed.data()), unsigned(packed.size())));
    zvt_bitmask from_lines;
    from_lines.load_xml(&wrapped, 0);
    EXPECT_EQ(from_lines.get_pixels().get_bytes(), mask.get_pixels().get_bytes());
}

// A stored 30 x 20 mask replaces the 64 x 48 one, and the texture itself must be reallocated to
// match.
TEST_F(zvt_bitmask_test, AStoredMaskOfAnotherSizeResizesTheMask) {
    zvt_bitmask other;
    other.resize(30, 20);
    const TiXmlElement stored = saved(other);
    mask.load_xml(&stored, 0);
    EXPECT_EQ(mask.get_width(), 30);
    EXPECT_EQ(mask.get_height(), 20);
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_RECTANGLE, mask.get_texture());
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_HEIGHT, &h);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    // A parent with no "Bitmask" child leaves the mask as it was.
    TiXmlElement no_mask("Keystone2");
    mask.load_xml(&no_mask, 0);
    EXPECT_EQ(mask.get_width(), 30);
}

// A stored size the mask may not have is refused and the mask stays as it
// was, painted or not; broken data leaves a white mask of the stored size.
// Either is reported.
TEST_F(zvt_bitmask_test, ABrokenBitmaskIsReportedARefusedSizeKeepsTheMask) {
    // A 4 x 4 buffer with its first byte changed, and an 8 x 8 one, give packed data of known
    // sizes to put under the wrong width and height.
    t_bitmaskpixels four;
    four.resize(4, 4);
    four.data()[0] = 7;
    TiXmlElement four_parent("Keystone2");
    four.save_xml(&four_parent);
    const std::string four_data = four_parent.FirstChildElement("Bitmask")->Attribute("data");
    t_bitmaskpixels eight;
    eight.resize(8, 8);
    TiXmlElement eight_parent("Keystone2");
    eight.save_xml(&eight_parent);
    const std::string eight_data = eight_parent.FirstChildElement("Bitmask")->Attribute("data");

    // The GL limit and largest_side are read so the oversized cases sit exactly one past each
    // bound.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE, &limit);
    const std::string over_texture = std::to_string(limit + 1);
    const std::string over_mask = std::to_string(t_bitmaskpixels::largest_side + 1);
    // Marks cases whose size is refused: the mask must keep its 64 x 48 size and its painted
    // bytes.
    const int kept = -1;
    const struct {
        const char* name;
        std::string width, height, data;
        int width_after, height_after;
    } cases[] = {
        {"negative width", "-1", "4", four_data, kept, kept},
        {"negative height", "4", "-1", four_data, kept, kept},
        {"width over the texture limit", over_texture, "1", four_data, kept, kept},
        {"width one over the longest side", over_mask, "1", four_data, kept, kept},
        {"16384 x 16384 with no data", "16384", "16384", "", kept, kept},
        {"height 100000", "1", "100000", four_data, kept, kept},
        {"width not a number", "x", "4", four_data, kept, kept},
        {"data empty", "4", "4", "", 4, 4},
        {"data not Base64", "4", "4", "!!!!", 4, 4},
        {"data cut short", "4", "4", four_data.substr(0, four_data.size() / 2), 4, 4},
        {"data decompressing short", "8", "8", four_data, 8, 8},
        {"data decompressing long", "4", "4", eight_data, 4, 4},
        {"data for an empty mask", "0", "4", four_data, 0, 4},
    };
    // Every case starts from a painted mask, so a refused size can be told apart from one that
    // cleared it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mask.resize(mask_width, mask_height);
        mask.brush = {0, 100, 9, 10, 0};
        mouse(zvt_mousekind::press, 2, 2);
        const t_bytes painted = mask.get_pixels().get_bytes();
        TiXmlElement parent("Keystone2");
        TiXmlElement element("Bitmask");
        element.SetAttribute("width", c.width);
        element.SetAttribute("height", c.height);
        element.SetAttribute("data", c.data);
        parent.InsertEndChild(element);
        // Drops older errors so the check at the end sees only what this load reported.
        take_error();
        mask.load_xml(&parent, 0);
        if (c.width_after == kept) {
            EXPECT_EQ(mask.get_width(), mask_width);
            EXPECT_EQ(mask.get_height(), mask_height);
            EXPECT_EQ(mask.get_pixels().get_bytes(), painted);
        } else {
            EXPECT_EQ(mask.get_width(), c.width_after);
            EXPECT_EQ(mask.get_height(), c.height_after);
            // An accepted size with broken data gives a white buffer of that size; for 0 x 4 both
            // sides of the comparison are empty.
            EXPECT_EQ(mask.get_pixels().get_bytes(), t_bytes(mask.get_pixels().get_bytes().size(), 255));
        }
        // An empty mask has no texture to read back, so the texture check is skipped for it.
        if (!mask.get_pixels().is_empty()) {
            EXPECT_EQ(texture_bytes(mask), mask.get_pixels().get_bytes());
        }
        // Every case here, refused or whitened, must report an error with this prefix.
        EXPECT_TRUE(take_error().StartsWith("cannot load keystone2 bitmask")) << c.name;
    }
}

// The picture's size becomes the mask's; what is written reads back equal.
TEST_F(zvt_bitmask_test, APictureImportsWithItsSizeAndPixelsAndExportsEqual) {
    const zvt_rgba red{200, 10, 20, 255}, blue{0, 30, 220, 255};
    // The expected colours at the two probe points come from this two-colour test picture.
    ASSERT_TRUE(zvt_testpicture(100, 50, red, blue).save(path("in.png")));
    ASSERT_TRUE(mask.open_file(path("in.png")));
    ASSERT_EQ(mask.get_width(), 100);
    ASSERT_EQ(mask.get_height(), 50);
    const t_bytes bytes = texture_bytes(mask);
    EXPECT_EQ(bytes, mask.get_pixels().get_bytes());
    EXPECT_EQ(texel(bytes, 100, 10, 5), red);
    EXPECT_EQ(texel(bytes, 100, 90, 45), blue);

    // A grey dab at the middle makes the exported picture differ from the imported one before the
    // round trip.
    mask.brush = {0, 100, 9, 10, 128};
    mouse(zvt_mousekind::press, 50, 25);
    ASSERT_TRUE(mask.save_to_file(wxFileName(path("out.png"))));
    zvt_bitmask again;
    ASSERT_TRUE(again.open_file(path("out.png")));
    EXPECT_EQ(again.get_pixels().get_bytes(), mask.get_pixels().get_bytes());
    EXPECT_EQ(take_error(), "");
}

// The mask takes a picture of any kind, with its shades where they were.
TEST_F(zvt_bitmask_test, APictureOfEveryKindIsImportedWithItsShades) {
    // write_all writes one picture of each kind under the resources path and returns their
    // descriptions.
    for (const zvt_picturekind& kind : zvt_picturekinds::write_all(path(""))) {
        SCOPED_TRACE(kind.label);
        take_error();
        // On failure the collected error is printed with the assertion.
        ASSERT_TRUE(mask.load_from_file(wxFileName(path(kind.file)))) << take_error();
        ASSERT_EQ(mask.get_width(), zvt_picturekinds::width);
        ASSERT_EQ(mask.get_height(), zvt_picturekinds::height);
        const t_bytes bytes = texture_bytes(mask);
        EXPECT_EQ(bytes, mask.get_pixels().get_bytes());
        // Each band is sampled on row 1 at band_x, and the kind itself judges whether the texel
        // shows that band.
        for (int band = 0; band < zvt_picturekinds::bands; ++band)
            EXPECT_TRUE(
                kind.shows(band, texel(bytes, zvt_picturekinds::width, zvt_picturekinds::band_x(band), 1)));
    }
}

namespace {

// A PNG whose header says it is 0 pixels wide and 10 high, written by hand
// since no library writes one: its rows are the filter bytes alone.
std::string zero_width_png() {
    // Builds one PNG chunk: the data length as four big-endian bytes, the type and data, then a
    // CRC-32 over type and data, also big-endian.
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((data.size() >> shift) & 0xff);
        const std::string body = type + data;
        out += body;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((crc >> shift) & 0xff);
        return out;
    };
    // Width 0, height 10, 8 bits RGBA, no interlace.
    const std::string header("\0\0\0\0\0\0\0\x0a\x08\x06\0\0\0", 13);
    // With width 0 each of the 10 rows is just its filter byte.
    const std::string rows(10, '\0');
    // compressBound sizes the buffer for the worst case; compress then writes the real length into
    // packed_size, and the buffer is cut to it.
    std::string packed(compressBound(uLong(rows.size())), '\0');
    uLongf packed_size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    packed.resize(packed_size);
    // PNG signature, then the header, data and end chunks in the order a PNG requires.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

} // namespace

// Four unreadable pictures, each of which must leave the painted mask, its pixels and its texture
// as they were and report why.
TEST_F(zvt_bitmask_test, APictureThatCannotBeReadKeepsTheMaskAndIsReported) {
    mask.brush = {0, 100, 9, 10, 0};
    mouse(zvt_mousekind::press, 5, 5);
    const t_bytes before = mask.get_pixels().get_bytes();
    const std::string png = zvt_testpicture(20, 10, zvt_rgba{1, 2, 3, 255}).png_bytes();
    // Half of a valid PNG, so the header is there but the data runs out.
    std::ofstream(path("cut.png"), std::ios::binary) << png.substr(0, png.size() / 2);
    std::ofstream(path("a.png"), std::ios::binary) << "no picture at all";
    std::ofstream(path("empty.png"), std::ios::binary) << zero_width_png();
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE, &limit);
    // One pixel wide and one past the texture limit high.
    ASSERT_TRUE(zvt_testpicture(1, limit + 1, zvt_rgba{9, 9, 9, 255}).save(path("tall.png")));
    const struct {
        const char* file;
        wxString message;
    } cases[] = {
        {"a.png", "unknown image format"},
        {"cut.png", "cannot open image format"},
        {"tall.png", wxString::Format("1 x %d is larger than a mask can be (%d)", limit + 1,
                                      std::min(int(limit), t_bitmaskpixels::largest_side))},
        {"empty.png", "cannot open image format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        take_error();
        EXPECT_FALSE(mask.load_from_file(wxFileName(path(c.file))));
        EXPECT_EQ(mask.get_width(), mask_width);
        EXPECT_EQ(mask.get_pixels().get_bytes(), before);
        EXPECT_EQ(texture_bytes(mask), before);
        // Errors take the form "cannot open image <path>: <reason>".
        EXPECT_EQ(take_error(), "cannot open image " + path(c.file) + ": " + c.message);
    }
}

// FreeImage opens the picture by name: a named pipe held the open until
// some writer came.
TEST_F(zvt_bitmask_test, APictureThatIsNoRegularFileIsRefusedByPathWithoutBeingOpened) {
    // The pixels before, compared afterwards to show the refused load changed nothing.
    const t_bytes before = mask.get_pixels().get_bytes();
    const std::string picture = path("mask.png");
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, picture);
        ASSERT_TRUE(special.made()) << special.why();
        take_error();
        // returns_promptly must report true for the load call, and the load itself must fail.
        EXPECT_TRUE(
            special.returns_promptly([&] { EXPECT_FALSE(mask.load_from_file(wxFileName(picture))); }));
        EXPECT_EQ(take_error(), "cannot open image " + picture + ": " + picture + " is not a regular file");
        EXPECT_EQ(mask.get_pixels().get_bytes(), before);
    }
}

TEST_F(zvt_bitmask_test, AnExportThatFailsReturnsFalseAndIsReported) {
    // An unknown extension fails before any writing, with the path in the message.
    EXPECT_FALSE(mask.save_to_file(wxFileName(path("b.xyz"))));
    EXPECT_EQ(take_error(), "unknown image format " + path("b.xyz"));
    // A folder that does not exist fails in the writer, with a different message.
    EXPECT_FALSE(mask.save_to_file(wxFileName(path("no/such/folder/c.png"))));
    EXPECT_EQ(take_error(), "cannot save image format " + path("no/such/folder/c.png"));
    // A 0 x 0 mask cannot be exported and reports the same message as a failed write.
    mask.resize(0, 0);
    EXPECT_FALSE(mask.save_to_file(wxFileName(path("d.png"))));
    EXPECT_EQ(take_error(), "cannot save image format " + path("d.png"));
}

// FreeImage opened the export's path itself: a named pipe there held it
// until some reader came.
TEST_F(zvt_bitmask_test, AnExportWhosePlaceHoldsNoRegularFileIsRefusedByPath) {
    const std::string picture = path("export.png");
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, picture);
        ASSERT_TRUE(special.made()) << special.why();
        take_error();
        // Each special file at the export path must be refused, and returns_promptly must report
        // true for the save call.
        EXPECT_TRUE(special.returns_promptly([&] { EXPECT_FALSE(mask.save_to_file(wxFileName(picture))); }));
        EXPECT_EQ(take_error(), "cannot save image " + picture + ": " + picture + " is not a regular file");
    }
}

// Known white after resize and clear and after reading white back, from the
// document or a picture; no longer after a dab or after reading anything
// else. Empty is never white: an empty
// mask has no texture to leave the picture as it is.
TEST_F(zvt_bitmask_test, TheMaskKnowsWhileItIsAllWhite) {
    // A default mask is empty, and the heading says empty is never white.
    EXPECT_FALSE(zvt_bitmask().is_all_white());
    EXPECT_TRUE(mask.is_all_white());
    // The white save and the two pictures are made first, to be read back after painting and
    // clearing.
    const TiXmlElement white = saved(mask);
    ASSERT_TRUE(zvt_testpicture(20, 10, grey(255), grey(255)).save(path("white.png")));
    // A picture whose second colour is 254: one step off white must count as not white.
    ASSERT_TRUE(zvt_testpicture(20, 10, grey(255), grey(254)).save(path("grey.png")));

    mask.brush = {0, 100, 5, 10, 0};
    mouse(zvt_mousekind::press, 20, 30);
    EXPECT_FALSE(mask.is_all_white());
    const TiXmlElement painted = saved(mask);
    mask.clear();
    EXPECT_TRUE(mask.is_all_white());

    // Loading a painted save after clear must drop the all-white state again.
    mask.load_xml(&painted, 0);
    EXPECT_FALSE(mask.is_all_white());
    mask.load_xml(&white, 0);
    EXPECT_TRUE(mask.is_all_white());
    ASSERT_TRUE(mask.open_file(path("grey.png")));
    EXPECT_FALSE(mask.is_all_white());
    ASSERT_TRUE(mask.open_file(path("white.png")));
    EXPECT_TRUE(mask.is_all_white());
    // None of these loads or saves may have reported an error.
    EXPECT_EQ(take_error(), "");
}
