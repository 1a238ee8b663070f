// The programmable map's faces and facets: face files read into facets,
// their drawing read back, the mouse table, drops that map widgets and the
// reprogramming dialog.
#include <GL/glew.h>

#include "zvt_iofixture.h"

#include "control/zvt_facetreprogramdlg.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_mapfacet.h"
#include "control/zvt_programmablemapface.h"
#include "core/zvt_xmlfile.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_charcatchingbutton.h"
#include "media/zvt_linksunten.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_slider.h"

#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"

#include "gl/zvt_freeimage.h"

#include <wx/button.h>
#include <wx/frame.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include <unistd.h>

namespace {

class mapface_test : public zvt_gltest {
protected:
    // The base fixture's SetUp runs first and, on a fatal failure there, the device globals are
    // never installed, so TearDown only clears pointers that are already null.
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // Drawing tests set the frame clock to fixed values; starting each test at zero keeps one
        // test's clock from leaking into the next.
        frame_time_ms = 0;
        std::filesystem::create_directories(skin());
        // The globals point at members of this fixture, so TearDown must null them before the
        // members are destroyed; code reached through the globals afterwards would otherwise
        // follow a pointer into a finished fixture.
        global_iokeyboard = &keyboard;
        global_iomidi = &midi;
        global_iodmx = &dmx;
    }
    void TearDown() override {
        global_iokeyboard = nullptr;
        global_iomidi = nullptr;
        global_iodmx = nullptr;
        frame_time_ms = 0;
    }

    // The trailing slash lets face names be appended directly, as in skin() + "midimap.xml".
    std::string skin() const { return resources.path() + "skin/"; }
    // The last error reported, "noerror" after forget_errors.
    static wxString last_error() {
        // The scoped handle holds the config singleton only for this read; "noerror" is also what
        // comes back when nothing was ever stored.
        Singleton<zvt_config>::scoped store;
        return store->get_string("/stability/", "lasterror", "noerror");
    }
    // This is a running total that forget_errors leaves alone, so tests take it as a baseline
    // before acting and compare the difference afterwards.
    static int error_count() {
        Singleton<zvt_config>::scoped store;
        return store->get_int("/stability/", "allerrcount", 0);
    }
    static void forget_errors() {
        Singleton<zvt_config>::scoped store;
        // Only the last error text is reset here, which is why a later StartsWith check cannot see
        // a report left by an earlier case.
        store->set_string("/stability/", "lasterror", "noerror");
    }

    // A picture of one colour, red by default.
    void write_picture(const std::string& name, unsigned w, unsigned h, BYTE r = 255, BYTE g = 0,
                       BYTE b = 0) {
        // A 24-bit picture; each pixel's bytes are written through the FI_RGBA offsets because
        // FreeImage's channel order depends on the platform's byte order.
        FIBITMAP* picture = FreeImage_Allocate(int(w), int(h), 24);
        for (unsigned y = 0; y < h; ++y) {
            BYTE* row = FreeImage_GetScanLine(picture, int(y));
            for (unsigned x = 0; x < w; ++x) {
                row[x * 3 + FI_RGBA_RED] = r;
                row[x * 3 + FI_RGBA_GREEN] = g;
                row[x * 3 + FI_RGBA_BLUE] = b;
            }
        }
        // An ASSERT inside a void helper returns only from this helper, so the calling test goes
        // on and its later expectations show the missing picture.
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture, (skin() + name + ".png").c_str(), 0));
        FreeImage_Unload(picture);
    }
    void write_description(const std::string& name, const std::string& text) {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before any face reads it.
        std::ofstream(skin() + name + ".xml") << text;
    }
    std::string read_description(const std::string& name) {
        std::ifstream in(skin() + name + ".xml");
        // The file is read back byte for byte so tests can detect whether a failed or cancelled
        // action rewrote it.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Members are destroyed in reverse order, so the devices end before the temporary resources
    // and the registry scope.
    zvt_tempresources resources{"mapface"};
    zvt_registryscope registry;
    zvt_iokeyboard keyboard;
    zvt_iomidi midi{nullptr};
    zvt_iodmx dmx;
};

// Builds one face element from picture-pixel corners and a key pair; extra goes in verbatim. For
// example, face_xml(0, 0, 150, 50, 0, 65) gives <face x1="0" y1="0" x2="150" y2="50" keyA="0"
// keyB="65" />.
std::string face_xml(int x1, int y1, int x2, int y2, int keyA, int keyB, const std::string& extra = "") {
    return "<face x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" +
           std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\" keyA=\"" + std::to_string(keyA) +
           "\" keyB=\"" + std::to_string(keyB) + "\" " + extra + "/>";
}

// One row of the kind table: the map's iotype, the face's corners, extra attributes, and the facet
// kind expected.
struct t_kind_case {
    const char* iotype;
    int x1, y1, x2, y2;
    const char* extra;
    int kind;
};

TEST_F(mapface_test, FacetKindsFollowTheDeviceTheShapeAndTheClaviature) {
    // On MIDI the shape decides: 20x20 and even a zero-size box give a knob, 10x150 a fader,
    // 10x100 a key. A claviature of white or black overrides the shape, but an unknown value such
    // as grey falls back to it. The keyboard's tall box is still a key, and DMX gives a channel.
    const t_kind_case cases[] = {
        {"midi", 0, 0, 20, 20, "", zvt_mapfacet::knob},
        {"midi", 0, 0, 10, 150, "", zvt_mapfacet::fader},
        {"midi", 0, 0, 10, 100, "", zvt_mapfacet::key},
        {"midi", 5, 5, 5, 5, "", zvt_mapfacet::knob},
        {"midi", 0, 0, 20, 20, "claviature=\"white\"", zvt_mapfacet::white_key},
        {"midi", 0, 0, 10, 150, "claviature=\"black\"", zvt_mapfacet::black_key},
        {"midi", 0, 0, 10, 150, "claviature=\"grey\"", zvt_mapfacet::fader},
        {"keyboard", 0, 0, 10, 150, "", zvt_mapfacet::key},
        {"dmx", 0, 0, 20, 20, "", zvt_mapfacet::channel},
    };
    // One picture serves every case; only the description is rewritten, and a fresh face reads it
    // on each pass.
    write_picture("midimap", 200, 200);
    for (const t_kind_case& c : cases) {
        write_description("midimap", std::string("<m iotype=\"") + c.iotype + "\">" +
                                         face_xml(c.x1, c.y1, c.x2, c.y2, 0, 7, c.extra) + "</m>");
        zvt_programmablemapface face("midimap");
        // ASSERT stops the whole test at the first case that does not yield exactly one facet,
        // because indexing [0] would otherwise read past an empty list.
        ASSERT_EQ(face.get_facets().size(), 1u) << c.iotype << " " << c.extra;
        EXPECT_EQ(face.get_facets()[0]->get_kind(), c.kind)
            << c.iotype << " " << c.x2 << "x" << c.y2 << c.extra;
    }
}

TEST_F(mapface_test, FacetsTakeTheirBoxKeysHelpAndDevice) {
    // With a 300x200 picture, the first face's x2 of 150 becomes 150/300 = 0.5 and its y2 of 50
    // becomes 50/200 = 0.25. The second face's x1 of 300 becomes 1.0 and its x2 of 270 becomes
    // 0.9, with the corners left in the order written.
    write_picture("keyboardmap", 300, 200);
    write_description("keyboardmap", "<?xml version=\"1.0\"?><!-- a comment --><k iotype=\"keyboard\">" +
                                         face_xml(0, 0, 150, 50, 0, 65, "comment=\"A\"") +
                                         face_xml(300, 200, 270, 100, 1, 32) + "<other/>" +
                                         "<face x1=\"1\" y1=\"2\" x2=\"3\" keyA=\"0\" keyB=\"1\"/></k>");
    zvt_programmablemapface face("keyboardmap");
    // The XML declaration, the comment and the <other/> element are passed over, and the last face
    // is dropped for want of y2, which leaves two facets.
    ASSERT_EQ(face.get_facets().size(), 2u) << "a face lacking y2 is skipped; a declaration is no hindrance";
    const zvt_mapfacet& first = *face.get_facets()[0];
    EXPECT_EQ(first.get_helptext(), "A");
    EXPECT_EQ(first.get_device(), &keyboard);
    EXPECT_EQ(first.get_bbox().x2, 0.5f);
    EXPECT_EQ(first.get_bbox().y2, 0.25f);
    const zvt_mapfacet& second = *face.get_facets()[1];
    EXPECT_EQ(second.get_bbox().x1, 1.0f) << "corners as written, not sorted";
    EXPECT_EQ(second.get_bbox().x2, 0.9f);
    EXPECT_EQ(second.get_keyA(), 1);
    // The texture is sized up to powers of two, 512x256 for 300x200, so the picture fills 300/512
    // of it across and 200/256 down.
    EXPECT_EQ(face.get_tex_s(), 300.0f / 512.0f);
    EXPECT_EQ(face.get_tex_t(), 200.0f / 256.0f);
    // Building the face registers each facet's key pair with the device named by iotype, here the
    // fixture's keyboard.
    EXPECT_TRUE(keyboard.has_mapping(1, 32)) << "registered with the keyboard";
}

TEST_F(mapface_test, ThePictureBecomesATextureOnlyWhenFirstAskedFor) {
    write_picture("keyboardmap", 300, 200);
    write_description("keyboardmap", "<k iotype=\"keyboard\">" + face_xml(0, 0, 150, 50, 0, 65) + "</k>");
    // Texture memory is sampled before the face exists, so any upload made by the constructor
    // would show up as a difference.
    const long long before = zvt_texturepool::texture_memory();
    zvt_programmablemapface face("keyboardmap");
    EXPECT_EQ(zvt_texturepool::texture_memory(), before)
        << "the facets are placed by the picture's size alone";
    ASSERT_EQ(face.get_facets().size(), 1u);
    EXPECT_EQ(face.get_facets()[0]->get_bbox().x2, 0.5f);
    // The first call uploads the picture: a padded 512x256 RGBA texture is 512 * 256 * 4 = 524288
    // bytes. A second call returns the same name without adding memory.
    const GLuint texture = face.get_texture();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(face.get_texture(), texture) << "read once";
    EXPECT_EQ(zvt_texturepool::texture_memory(), before + 512 * 256 * 4);
}

TEST_F(mapface_test, BadFilesAreReportedAndGoodFacetsKept) {
    struct t_bad {
        const char* picture;
        std::string description;
        const char* report;
        std::size_t facets;
    };
    // Ten thousand one-pixel-wide faces check that a large description keeps every facet and
    // reports nothing.
    std::string many = "<m iotype=\"dmx\">";
    for (int i = 0; i < 10000; ++i)
        many += face_xml(i, 0, i + 1, 1, 0, i);
    many += "</m>";
    // Four hundred unclosed nested elements are expected to be rejected with the same report as a
    // file that is not XML.
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += "<a>";
    // An absent or unreadable picture, a description that does not parse (including empty and
    // deeply nested text), and a missing or unknown iotype each yield no facets. Out-of-range or
    // non-numeric attributes still give one facet and no report.
    const t_bad cases[] = {
        {"", "<m iotype=\"dmx\"/>", "cannot init eventmap w/o bitmap", 0},
        {"garbage", "<m iotype=\"dmx\"/>", "cannot init eventmap w/o bitmap", 0},
        {"png", "not xml at all", "no keymap file", 0},
        {"png", "", "no keymap file", 0},
        {"png", deep, "no keymap file", 0},
        {"png", "<m>" + face_xml(0, 0, 1, 1, 0, 1) + "</m>", "please specify type of map", 0},
        {"png", "<m iotype=\"joystick\">" + face_xml(0, 0, 1, 1, 0, 1) + "</m>", "please specify type of map",
         0},
        {"png",
         "<m iotype=\"dmx\">text<face x1=\"-5\" y1=\"abc\" x2=\"2147483648\" y2=\"99999999999\" keyA=\"0\" "
         "keyB=\"1\"/></m>",
         "noerror", 1},
        {"png", many, "noerror", 10000},
    };
    for (const t_bad& c : cases) {
        // The picture is removed on every pass, so the case with an empty picture name really has
        // no file and garbage replaces it with text under the .png name.
        std::filesystem::remove(skin() + "dmxmap.png");
        if (std::string(c.picture) == "png")
            write_picture("dmxmap", 16, 16);
        if (std::string(c.picture) == "garbage")
            std::ofstream(skin() + "dmxmap.png") << "no picture";
        write_description("dmxmap", c.description);
        // With the last error reset and a count baseline taken, each case's report and number of
        // reports are measured on their own.
        forget_errors();
        const int errors = error_count();
        zvt_programmablemapface face("dmxmap");
        EXPECT_EQ(face.get_facets().size(), c.facets) << c.report;
        EXPECT_TRUE(last_error().StartsWith(c.report)) << last_error();
        // A missing picture is reported, then the description it holds up.
        EXPECT_EQ(error_count() - errors, std::string(c.picture) == "png" ? (last_error() != "noerror") : 2)
            << c.report;
        // Even attributes like 2147483648, 99999999999 or abc must leave every bbox coordinate
        // finite.
        for (const auto& facet : face.get_facets()) {
            const t_widget_extents& box = facet->get_bbox();
            ASSERT_TRUE(std::isfinite(box.x1) && std::isfinite(box.x2) && std::isfinite(box.y1) &&
                        std::isfinite(box.y2));
        }
    }
}

// A face's picture and description are read from the skin folder by name:
// neither is opened unless it is a regular file, and the report of a
// description names it.
TEST_F(mapface_test, AFaceFileThatIsNoRegularFileIsToldWithoutBeingOpened) {
    const std::string picture = skin() + "dmxmap.png", description = skin() + "dmxmap.xml";
    // Each special-file kind is first put where the picture belongs and then where the description
    // belongs; SCOPED_TRACE labels any failure with that kind.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        std::filesystem::remove(picture);
        write_description("dmxmap", "<m iotype=\"dmx\">" + face_xml(0, 0, 1, 1, 0, 1) + "</m>");
        // The face is declared outside the inner block so it outlives the special file, which is
        // gone before the real picture is written at its path.
        std::unique_ptr<zvt_programmablemapface> face;
        {
            const zvt_specialfile special(kind, picture);
            ASSERT_TRUE(special.made()) << special.why();
            forget_errors();
            const int errors = error_count();
            // Construction must return promptly with the special file at the picture's path, which
            // means the face must not block reading it.
            EXPECT_TRUE(special.returns_promptly(
                [&] { face = std::make_unique<zvt_programmablemapface>("dmxmap"); }));
            ASSERT_TRUE(face);
            EXPECT_TRUE(face->get_facets().empty());
            EXPECT_EQ(error_count() - errors, 2) << "the picture, then the description it holds up";
            EXPECT_EQ(last_error(), "cannot init eventmap w/o bitmap");
        }
        // With a real picture in place, only the description is a special file, and the report is
        // expected to name it by its full path.
        write_picture("dmxmap", 16, 16);
        std::filesystem::remove(description);
        const zvt_specialfile special(kind, description);
        ASSERT_TRUE(special.made()) << special.why();
        forget_errors();
        EXPECT_TRUE(
            special.returns_promptly([&] { face = std::make_unique<zvt_programmablemapface>("dmxmap"); }));
        EXPECT_TRUE(face->get_facets().empty());
        EXPECT_EQ(last_error(), "no keymap file: " + description + " is not a regular file");
    }
}

// Three MIDI facets hold 0/60, 0/61 and 0/62. Moving 0/60 to 0/61 first frees the facet that
// already showed 0/61, read back with both keys -33, then saves the description, which a second
// face reads.
TEST_F(mapface_test, ReassigningKeysFreesTheNewKeysFirstAndIsSavedBack) {
    write_picture("midimap", 64, 64);
    write_description("midimap", "<m iotype=\"midi\">" + face_xml(0, 0, 10, 30, 0, 60) +
                                     face_xml(10, 0, 20, 30, 0, 61) + face_xml(20, 0, 30, 30, 0, 62) +
                                     "</m>");
    zvt_programmablemapface face("midimap");
    face.reassign_keys(0, 60, 0, 61);
    zvt_programmablemapface again("midimap");
    ASSERT_EQ(again.get_facets().size(), 3u);
    EXPECT_EQ(again.get_facets()[0]->get_keyB(), 61);
    EXPECT_EQ(again.get_facets()[1]->get_keyA(), -33);
    EXPECT_EQ(again.get_facets()[1]->get_keyB(), -33);
    EXPECT_EQ(again.get_facets()[2]->get_keyB(), 62);

    // With the skin folder made read-only for the owner, the next save cannot write; permissions
    // are restored right away so the temporary folder can still be cleaned up.
    std::filesystem::permissions(skin(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    forget_errors();
    face.reassign_keys(0, 62, 0, 63);
    std::filesystem::permissions(skin(), std::filesystem::perms::owner_all);
    // Root writes into a read-only folder all the same.
    if (::geteuid() != 0) {
        EXPECT_TRUE(last_error().StartsWith("cannot save keymap file")) << last_error();
    }
}

// ---- drawing ----

class facetdraw_test : public mapface_test {
protected:
    void SetUp() override {
        mapface_test::SetUp();
        if (HasFatalFailure())
            return;
        // A 0..1 orthographic view in both axes lets facet boxes, which are fractions of the
        // picture, land directly on canvas fractions.
        glMatrixMode(GL_PROJECTION);
        glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
    }
    // The face over the whole canvas as the map draws it: texture quad with
    // the picture's part of the texture, then the facets.
    void draw_face(const zvt_programmablemapface& face) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, face.get_texture());
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        // Texture coordinates stop at tex_s and tex_t, so only the picture's part of the padded
        // power-of-two texture is stretched over the canvas.
        glTexCoord2f(face.get_tex_s(), 0);
        glVertex2f(1, 0);
        glTexCoord2f(face.get_tex_s(), face.get_tex_t());
        glVertex2f(1, 1);
        glTexCoord2f(0, face.get_tex_t());
        glVertex2f(0, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        for (const auto& facet : face.get_facets()) {
            // Every facet starts from the same translucent grey, so the colour left by one facet's
            // drawing cannot tint the next.
            glColor4f(0.6f, 0.6f, 0.6f, 0.1f);
            facet->draw();
        }
    }
};

TEST_F(facetdraw_test, ARedPictureStaysRedAndAnEdgeFacetMeetsThePicturesEdge) {
    write_picture("keyboardmap", 300, 200, 255, 0, 0);
    // The face spans x 270 to 300 of a 300-pixel picture, giving 0.9 to 1.0 of the canvas across
    // its full height.
    write_description("keyboardmap", "<k iotype=\"keyboard\">" + face_xml(270, 0, 300, 200, 0, 65) + "</k>");
    zvt_programmablemapface face("keyboardmap");
    // With blending off, the fill's 0.1 alpha does not mix it into the red, so the facet's pixels
    // differ plainly from the picture's.
    glDisable(GL_BLEND);
    draw_face(face);
    const zvt_rgba inside = read_pixel(10, 128);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.b, 0) << "red, not blue";
    // The facet covers x from 0.9 to 1.0 of the canvas: the grey of its fill.
    const zvt_rgba edge = read_pixel(zvt_gltestcontext::width - 2, 128);
    // Three pixels left of the 0.9 boundary lie just outside the facet and must still show the
    // picture's red.
    const zvt_rgba before = read_pixel(int(zvt_gltestcontext::width * 0.9f) - 3, 128);
    EXPECT_NE(edge, before) << "the facet reaches the right edge";
    EXPECT_EQ(before.r, 255);
}

TEST_F(facetdraw_test, ADmxBarCoversTheCentralHalfAndTheGlowFadesWithinASecond) {
    // The channel's face covers the whole black picture, so any light on the canvas comes from the
    // facet's bar or glow.
    write_picture("dmxmap", 64, 64, 0, 0, 0);
    write_description("dmxmap", "<d iotype=\"dmx\">" + face_xml(0, 0, 64, 64, 0, 5) + "</d>");
    zvt_programmablemapface face("dmxmap");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The clock stands at 10000 ms when the event is delivered; moving it to 11000 ms shows the
    // state one second later.
    frame_time_ms = 10000;
    draw_face(face);
    EXPECT_LT(read_pixel(128, 128).r, 60) << "no bar before the first event";
    dmx.deliver_event(0, 5, 0.5f, 1, 4);
    frame_time_ms = 11000;
    draw_face(face);
    const int w = zvt_gltestcontext::width;
    // A value of 0.5 lights the central half in white: the checks three pixels inside and outside
    // w/4 and 3w/4 find its edges.
    EXPECT_EQ(read_pixel(w / 2, 128), (zvt_rgba{255, 255, 255, 255}));
    EXPECT_EQ(read_pixel(w / 4 + 3, 128), (zvt_rgba{255, 255, 255, 255}));
    EXPECT_LT(read_pixel(w / 4 - 3, 128).r, 60) << "glow gone after 1 s, no bar outside";
    EXPECT_LT(read_pixel(3 * w / 4 + 3, 128).r, 60);
    const zvt_rgba faded = read_pixel(10, 128);
    // Returning the clock to the moment of delivery shows the glow again, brighter at x = 10 than
    // one second later.
    frame_time_ms = 10000;
    draw_face(face);
    EXPECT_GT(read_pixel(10, 128).r, faded.r + 20) << "the glow right after the input";
}

// ---- mouse ----

class facetmouse_test : public mapface_test {
protected:
    void SetUp() override {
        mapface_test::SetUp();
        if (HasFatalFailure())
            return;
        // One recorder listens on all three devices and collects whatever the facets deliver;
        // TearDown detaches it before the base fixture clears the globals.
        midi.add_listener(&seen);
        keyboard.add_listener(&seen);
        dmx.add_listener(&seen);
    }
    void TearDown() override {
        midi.remove_listener(&seen);
        keyboard.remove_listener(&seen);
        dmx.remove_listener(&seen);
        mapface_test::TearDown();
    }
    // The event sits at x 5 of a 10 by 100 box, so the default y of 50 is half way up.
    static t_mouseevent event(zvt_mousekind kind, int y = 50, bool shift = false) {
        t_mouseevent e;
        e.kind = kind;
        e.x = 5;
        e.y = y;
        e.extents.x1 = 0;
        e.extents.x2 = 10;
        e.extents.y1 = 0;
        e.extents.y2 = 100;
        e.shift = shift;
        return e;
    }
    void send(zvt_mapfacet& facet, zvt_mousekind kind, int y = 50, bool shift = false) {
        t_mouseevent e = event(kind, y, shift);
        facet.handle_event(&e);
    }
    // Besides collecting the value field, every delivered event is checked to carry 1 in both of
    // its last two fields.
    std::vector<float> values() const {
        std::vector<float> out;
        for (const zvt_delivered& d : seen.events) {
            EXPECT_EQ(std::get<3>(d), 1);
            EXPECT_EQ(std::get<4>(d), 1) << "the map is the source";
            out.push_back(std::get<2>(d));
        }
        return out;
    }
    zvt_iorecorder seen;
};

TEST_F(facetmouse_test, DragsDeliverTheHeightCutToThousandths) {
    zvt_mapfacet fader(&midi, zvt_mapfacet::io_midi, zvt_mapfacet::fader, nullptr, 0, 30);
    // In a 2000-high box, y = 1999 gives 0.9995, which is cut to 0.999 rather than rounded. y =
    // 150 of 100 clamps to 1.0, y = -20 clamps to 0.0, and a drag with Shift delivers nothing.
    t_mouseevent e = event(zvt_mousekind::drag);
    e.extents.y2 = 2000;
    e.y = 1999;
    fader.handle_event(&e);
    send(fader, zvt_mousekind::drag, 150);
    send(fader, zvt_mousekind::drag, -20);
    send(fader, zvt_mousekind::drag, 40, true);
    EXPECT_EQ(values(), (std::vector<float>{0.999f, 1.0f, 0.0f})) << "0.9995 gives 0.999; Shift: nothing";
    seen.events.clear();
    send(fader, zvt_mousekind::press);
    send(fader, zvt_mousekind::release);
    EXPECT_TRUE(seen.events.empty()) << "a fader's press and release deliver nothing";
    zvt_mapfacet knob(&midi, zvt_mapfacet::io_midi, zvt_mapfacet::knob, nullptr, 0, 20);
    send(knob, zvt_mousekind::press);
    send(knob, zvt_mousekind::release);
    EXPECT_TRUE(seen.events.empty()) << "neither do a knob's";
}

TEST_F(facetmouse_test, KeysPlayOnPressAndReleaseAndTheDeletionAreaRemovesMappings) {
    // A key plays 1 on press and 0 on release.
    zvt_mapfacet key(&keyboard, zvt_mapfacet::io_keyboard, zvt_mapfacet::key, nullptr, 0, 65);
    send(key, zvt_mousekind::press);
    send(key, zvt_mousekind::release);
    EXPECT_EQ(values(), (std::vector<float>{1.0f, 0.0f}));
    seen.events.clear();

    zvt_linksunten panel;
    for (bool shift : {false, true}) {
        // The mappings are restored on each pass, so both the plain and the Shift release can be
        // shown to remove every 0/65 line while 0/66 stays.
        keyboard.save_mappings(zvt_mapset(zvt_mapline(0, 65, "/zvt/a") + zvt_mapline(0, 66, "/zvt/b")));
        // The drop target is set only around the press and release and cleared after, so no later
        // event in this test is treated as a drop.
        registry.get().set_drop_target(zvt_wptr<zvt_widget>(&panel));
        send(key, zvt_mousekind::press, 50, shift);
        send(key, zvt_mousekind::release, 50, shift);
        registry.get().set_drop_target(zvt_wptr<zvt_widget>());
        EXPECT_EQ(zvt_setlines(keyboard), (std::vector<std::string>{"0/66 /zvt/b"})) << shift;
        EXPECT_FALSE(keyboard.is_mapped(0, 65));
    }
    // Only the plain pass's press plays; its release over the drop target plays no 0, and with
    // Shift neither press nor release plays.
    EXPECT_EQ(values(), (std::vector<float>{1.0f})) << "the drop delivers no 0; with Shift nothing";
}

TEST_F(facetmouse_test, ShiftDoubleClickOnDmxOpensNothing) {
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed(answers);
    zvt_mapfacet channel(&dmx, zvt_mapfacet::io_dmx, zvt_mapfacet::channel, nullptr, 0, 5);
    // A Shift double click on a DMX channel is expected to open no dialog and start no learn
    // window.
    send(channel, zvt_mousekind::double_click, 50, true);
    EXPECT_TRUE(answers.dialogs.empty());
    EXPECT_EQ(dmx.get_learn_window_count(), 0u);
}

TEST_F(facetmouse_test, AFacetOutlivingItsDeviceForgetsIt) {
    auto device = std::make_unique<zvt_iodmx>();
    zvt_mapfacet channel(device.get(), zvt_mapfacet::io_dmx, zvt_mapfacet::channel, nullptr, 0, 5);
    // The device ends while the facet lives: the facet must report a null device, and a later
    // press must not reach the destroyed device.
    device.reset();
    EXPECT_EQ(channel.get_device(), nullptr);
    send(channel, zvt_mousekind::press);
    { zvt_mapfacet gone(&dmx, zvt_mapfacet::io_dmx, zvt_mapfacet::channel, nullptr, 0, 6); }
    dmx.deliver_event(0, 6, 1.0f, 1, 4);
    SUCCEED() << "a facet destroyed first left its device's sets";
}

// The deletion area as the mouse finds it: a box of the bottom-left
// panel's kind.
class deletion_area : public zvt_widget {
public:
    // Reporting the type is all it takes for the dispatcher to treat this widget as the deletion
    // area.
    zvt_wtype get_type() const override { return WT_LINKSUNTEN; }
};

// The mouse through the canvas's entry, as the registry hands it on: a key
// facet and the deletion area drawn side by side in a space 17 units wide.
class facetdispatch_test : public facetmouse_test {
protected:
    void SetUp() override {
        facetmouse_test::SetUp();
        if (HasFatalFailure())
            return;
        // The canvas globals are set before anything is drawn. Both widgets are laid out and
        // painted once so that hit extents exist before the first mouse event.
        set_canvas_size_globals();
        facet.set_rect(1.0f, 1.0f, 5.0f, 5.0f);
        panel.set_rect(10.0f, 1.0f, 15.0f, 5.0f);
        registry.get().add_toplevel(zvt_wptr<zvt_widget>(&facet));
        registry.get().add_toplevel(zvt_wptr<zvt_widget>(&panel));
        paint();
    }
    void TearDown() override {
        // This clears the Shift state a test may have pressed, along with the hit boxes, so
        // neither carries into the next test.
        zvt_keystate::key_released();
        clear_hit_extents();
        facetmouse_test::TearDown();
    }
    static void paint() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Hit extents are cleared before drawing so that they describe only this frame.
        clear_hit_extents();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        draw_widget_layer();
    }
    // Canvas units to client pixels, y downward.
    static int px(float units) { return int(units * float(zvt_gltestcontext::width) / 17.0f); }
    static int py(float units) { return zvt_gltestcontext::height - px(units); }
    void mouse(zvt_mousekind kind, float x, float y) {
        // Drags and moves are sent with no button held, while presses, releases and clicks use the
        // left button.
        dispatch_mouse(kind == zvt_mousekind::drag || kind == zvt_mousekind::move ? zvt_mousebutton::none
                                                                                  : zvt_mousebutton::left,
                       kind, px(x), py(y));
        // The canvas is repainted after each event so the hit boxes stay in step with what was
        // drawn.
        paint();
    }

    zvt_mapfacet facet{&keyboard, zvt_mapfacet::io_keyboard, zvt_mapfacet::key, nullptr, 0, 65};
    deletion_area panel;
};

TEST_F(facetdispatch_test, AKeyDraggedOntoTheDeletionAreaLosesItsMappingsWithShiftToo) {
    for (bool shift : {false, true}) {
        keyboard.save_mappings(zvt_mapset(zvt_mapline(0, 65, "/zvt/a") + zvt_mapline(0, 66, "/zvt/b")));
        if (shift) {
            wxKeyEvent held(wxEVT_KEY_DOWN);
            held.SetShiftDown(true);
            zvt_keystate::key_pressed(held);
        }
        // The press at (3, 3) lands inside the facet at (1..5, 1..5). The drags pass through the
        // gap at 8 and reach the panel at 12, where the release drops the key.
        mouse(zvt_mousekind::press, 3.0f, 3.0f);
        mouse(zvt_mousekind::drag, 8.0f, 3.0f);
        mouse(zvt_mousekind::drag, 12.0f, 3.0f);
        mouse(zvt_mousekind::release, 12.0f, 3.0f);
        EXPECT_EQ(zvt_setlines(keyboard), (std::vector<std::string>{"0/66 /zvt/b"})) << shift;
    }
    std::vector<float> played;
    for (const zvt_delivered& d : seen.events)
        played.push_back(std::get<2>(d));
    // The press plays 1 and each drag the height it is at (half way up,
    // give or take a pixel); the drop plays no 0, and with Shift nothing
    // plays at all.
    ASSERT_EQ(played.size(), 3u);
    // Both drags sit at y 3 in a facet spanning 1 to 5, that is half way up, so both play about
    // 0.5.
    EXPECT_EQ(played[0], 1.0f);
    EXPECT_NEAR(played[1], 0.5f, 0.01f);
    EXPECT_EQ(played[2], played[1]);
}

// ---- assignment ----

TEST_F(facetmouse_test, DropsMapWidgetsByTheDefaultsTable) {
    // The key is dropped twice on the same slider, yet only one mapping line results; the line
    // carries delta 0.1, time 100 and type 6.
    zvt_mapfacet key(&keyboard, zvt_mapfacet::io_keyboard, zvt_mapfacet::key, nullptr, 0, 65);
    zvt_slider slider;
    slider.set_name("/zvt/test/slider");
    key.assign_to_widget(slider);
    key.assign_to_widget(slider);
    std::vector<eventmap> lines = keyboard.get_mappings(0, 65);
    ASSERT_EQ(lines.size(), 1u) << "twice: one line";
    EXPECT_EQ(lines[0].receiver, "/zvt/test/slider");
    EXPECT_DOUBLE_EQ(lines[0].delta, 0.1);
    EXPECT_DOUBLE_EQ(lines[0].time, 100.0);
    EXPECT_EQ(lines[0].type, 6);

    struct t_list_case {
        unsigned count;
        double delta;
    };
    // A list with 4 elements maps with delta 0.125 and an empty list with 0.5. Because the list
    // keeps one name, each pass replaces its line and leaves two lines in all, the slider's and
    // the list's.
    for (const t_list_case& c : {t_list_case{4, 0.125}, t_list_case{0, 0.5}}) {
        zvt_listbox list(0);
        list.element_count = c.count;
        list.set_name("/zvt/test/list");
        key.assign_to_widget(list);
        std::vector<eventmap> now = keyboard.get_mappings(0, 65);
        ASSERT_EQ(now.size(), 2u);
        EXPECT_DOUBLE_EQ(now[1].delta, c.delta) << c.count;
    }

    zvt_slider nameless;
    const std::vector<std::string> before = zvt_setlines(keyboard);
    // A widget without a name gives no receiver, so the mapping lines stay exactly as before.
    key.assign_to_widget(nameless);
    EXPECT_EQ(zvt_setlines(keyboard), before) << "no address: nothing";
}

// Stands for a patch of a set: its number is what a drop maps.
class numbered_patch : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_PATCH; }
    // The number 3 is what a drop maps, and it should appear as the delta of the mapping line.
    int get_mapping_number() const override { return 3; }
};

TEST_F(facetmouse_test, PatchesGoToTheirNumberOnKeysAndChannelsAndPassOnKnobs) {
    struct t_patch_case {
        zvt_iobase* device;
        zvt_mapfacet::iotype input;
        int kind;
        double delta, time;
        int type;
    };
    // Keys, DMX channels and MIDI keys of either colour map a patch to /zvt/set with delta 3, the
    // patch's number, time 0 and type 3. A MIDI knob maps with delta 0 and type 1 instead.
    const t_patch_case cases[] = {
        {&keyboard, zvt_mapfacet::io_keyboard, zvt_mapfacet::key, 3, 0, 3},
        {&dmx, zvt_mapfacet::io_dmx, zvt_mapfacet::channel, 3, 0, 3},
        {&midi, zvt_mapfacet::io_midi, zvt_mapfacet::key, 3, 0, 3},
        {&midi, zvt_mapfacet::io_midi, zvt_mapfacet::black_key, 3, 0, 3},
        {&midi, zvt_mapfacet::io_midi, zvt_mapfacet::knob, 0, 0, 1},
    };
    numbered_patch patch;
    int keyB = 100;
    for (const t_patch_case& c : cases) {
        // Each case gets its own key, 101 to 105, so each lookup sees only that case's line.
        zvt_mapfacet facet(c.device, c.input, c.kind, nullptr, 0, ++keyB);
        facet.assign_to_widget(patch);
        const std::vector<eventmap> lines = c.device->get_mappings(0, keyB);
        ASSERT_EQ(lines.size(), 1u) << keyB;
        EXPECT_EQ(lines[0].receiver, "/zvt/set");
        EXPECT_DOUBLE_EQ(lines[0].delta, c.delta) << keyB;
        EXPECT_DOUBLE_EQ(lines[0].time, c.time) << keyB;
        EXPECT_EQ(lines[0].type, c.type) << keyB;
    }
}

// ---- reprogramming ----

class reprogram_test : public facetmouse_test {
protected:
    void SetUp() override {
        facetmouse_test::SetUp();
        if (HasFatalFailure())
            return;
        // The MIDI map holds two facets, 0/60 and 0/61, and the keyboard map one, 0/65.
        write_picture("midimap", 64, 64);
        write_description("midimap", "<m iotype=\"midi\">" + face_xml(0, 0, 10, 30, 0, 60) +
                                         face_xml(10, 0, 20, 30, 0, 61) + "</m>");
        write_picture("keyboardmap", 64, 64);
        write_description("keyboardmap", "<k iotype=\"keyboard\">" + face_xml(0, 0, 10, 30, 0, 65) + "</k>");
    }
    // Shift and a double click on the facet, the dialog worked by the answer.
    void double_click(zvt_mapfacet& facet, std::function<int(wxDialog&)> answer) {
        // The answer is queued before the click so it runs on the dialog that the double click
        // opens.
        answers.dialog_answers.push_back(answer);
        send(facet, zvt_mousekind::double_click, 50, true);
    }
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

TEST_F(reprogram_test, AMidiFacetLearnsTheNextEventAndTakesItsMappingsAlong) {
    zvt_programmablemapface face("midimap");
    zvt_mapfacet& facet = *face.get_facets()[0];
    midi.save_mappings(zvt_mapset(zvt_mapline(0, 61, "/zvt/earlier") + zvt_mapline(0, 60, "/zvt/moved")));
    double_click(facet, [&](wxDialog& dialog) {
        auto& reprogram = static_cast<zvt_facetreprogramdlg&>(dialog);
        EXPECT_EQ(dialog.GetTitle(), "Facet Assignment");
        // The dialog shows the facet's current pair, and for MIDI its catching button stays
        // disabled until an event has been learnt.
        EXPECT_EQ(reprogram.get_event_text(), "0/60");
        EXPECT_FALSE(reprogram.get_catching_button()->IsEnabled()) << "MIDI waits for an event";
        EXPECT_EQ(reprogram.get_catching_button()->GetId(), 6999);
        EXPECT_EQ(reprogram.get_ok_button()->GetId(), 5100);
        EXPECT_EQ(reprogram.get_cancel_button()->GetId(), 5101);
        midi.post_event(0, 61, 1.0f, 1, 3);
        // Posted events reach the dialog only once the device queues are drained, and only then
        // does the catching button come on.
        drain_all_io_devices();
        EXPECT_TRUE(reprogram.get_catching_button()->IsEnabled());
        return int(wxID_OK);
    });
    EXPECT_EQ(facet.get_keyB(), 61);
    // The facet's 0/60 line moves with it to 0/61, while the line already on 0/61 is freed to
    // -33/-33.
    EXPECT_EQ(zvt_setlines(midi), (std::vector<std::string>{"-33/-33 /zvt/earlier", "0/61 /zvt/moved"}));
    zvt_programmablemapface again("midimap");
    EXPECT_EQ(again.get_facets()[0]->get_keyB(), 61);
    EXPECT_EQ(again.get_facets()[1]->get_keyB(), -33) << "the other (0, 61) facet is freed";
    seen.events.clear();
    // After the move, an event on 0/61 reaches only the reprogrammed facet; the freed facet keeps
    // its old value.
    midi.deliver_event(0, 61, 0.5f, 1, 3);
    EXPECT_EQ(facet.get_last_value(), 0.5f);
    EXPECT_NE(face.get_facets()[1]->get_last_value(), 0.5f) << "the facet is the only one of its new event";
}

TEST_F(reprogram_test, AKeyboardFacetMovesButAsksForARestartAndKeepsItsLines) {
    zvt_programmablemapface face("keyboardmap");
    zvt_mapfacet& facet = *face.get_facets()[0];
    keyboard.save_mappings(zvt_mapset(zvt_mapline(0, 65, "/zvt/a")));
    double_click(facet, [&](wxDialog& dialog) {
        auto& reprogram = static_cast<zvt_facetreprogramdlg&>(dialog);
        // For the keyboard the catching button is enabled from the start, unlike MIDI.
        EXPECT_TRUE(reprogram.get_catching_button()->IsEnabled());
        keyboard.post_event(0, 66, 1.0f, 1, 2);
        drain_all_io_devices();
        return int(wxID_OK);
    });
    EXPECT_EQ(facet.get_keyB(), 66);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message,
              "Please restart the application after changing keyboard mappings.");
    // The facet moves to 0/66 and the user is told to restart, but the keyboard's mapping lines
    // are not moved with it.
    EXPECT_EQ(zvt_setlines(keyboard), (std::vector<std::string>{"0/65 /zvt/a"}));
}

TEST_F(reprogram_test, OkWithoutAnEventOrCancelChangesNothingAndLeavesNoLearner) {
    zvt_programmablemapface face("midimap");
    zvt_mapfacet& facet = *face.get_facets()[0];
    const std::string before = read_description("midimap");
    // OK with no learnt event keeps the facet's pair and leaves the description byte for byte as
    // it was.
    double_click(facet, [](wxDialog&) { return int(wxID_OK); });
    EXPECT_EQ(facet.get_keyB(), 60);
    EXPECT_EQ(read_description("midimap"), before);
    EXPECT_EQ(midi.get_learn_window_count(), 0u);

    double_click(facet, [](wxDialog&) { return int(wxID_CANCEL); });
    EXPECT_EQ(midi.get_learn_window_count(), 0u) << "after Cancel no later event looks for 6999";
    // A button with the catching id 6999 in another window must keep its label, which shows no
    // learner is still waiting for the next MIDI event.
    wxFrame frame(nullptr, wxID_ANY, "input dialog");
    wxButton other(&frame, 6999, "Midi");
    midi.post_event(0, 62, 1.0f, 1, 3);
    drain_all_io_devices();
    EXPECT_EQ(other.GetLabel(), "Midi");
    EXPECT_EQ(facet.get_keyB(), 60);
}

// ---- lifetimes ----

struct t_lifetime_case {
    // Whether a reprogramming happens first, and whether the device ends before the facets.
    const char* label;
    bool reprogrammed;
    bool device_first;
};

// A facet and its device end in either order, also once a reprogramming has
// taken the new keys from the facets that showed them: the device that goes
// first leaves no facet pointing to it, and a facet that goes first is no
// longer told its keys' events.
TEST_F(reprogram_test, FacetsAndTheirDeviceEndInEitherOrderAlsoAfterAReprogramming) {
    const t_lifetime_case cases[] = {
        {"the device first", false, true},
        {"the facets first", false, false},
        {"reprogrammed, the device first", true, true},
        {"reprogrammed, the facets first", true, false},
    };
    for (const t_lifetime_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own keyboard device rather than the fixture's, so it can end at the
        // point the case chooses.
        auto device = std::make_unique<zvt_iokeyboard>();
        // "A", and two facets of "Z" that its reprogramming displaces.
        std::vector<std::unique_ptr<zvt_mapfacet>> facets;
        // Facet 0 shows "A" (65) and facets 1 and 2 both show "Z" (90); reprogramming facet 0 to
        // 90 displaces both of them.
        for (int keyB : {65, 90, 90})
            facets.push_back(std::make_unique<zvt_mapfacet>(device.get(), zvt_mapfacet::io_keyboard,
                                                            zvt_mapfacet::key, nullptr, 0, keyB));
        if (c.reprogrammed) {
            double_click(*facets[0], [&](wxDialog&) {
                device->post_event(0, 90, 1.0f, 1, 2);
                drain_all_io_devices();
                return int(wxID_OK);
            });
            ASSERT_EQ(facets[0]->get_keyB(), 90);
            // After the move, an event on 90 reaches only facet 0, not the two facets it
            // displaced.
            device->deliver_event(0, 90, 0.5f, 1, 2);
            EXPECT_EQ(facets[0]->get_last_value(), 0.5f);
            EXPECT_NE(facets[1]->get_last_value(), 0.5f) << "displaced";
            EXPECT_NE(facets[2]->get_last_value(), 0.5f) << "displaced";
        }
        if (c.device_first) {
            // The device ends first, so every facet, displaced or not, must report a null device
            // before the facets themselves are destroyed.
            device.reset();
            for (const auto& facet : facets)
                EXPECT_EQ(facet->get_device(), nullptr);
            facets.clear();
        } else {
            // The facets end first; the device then delivers events on 65 and 90 that must reach
            // none of them.
            facets.clear();
            for (int keyB : {65, 90})
                device->deliver_event(0, keyB, 1.0f, 1, 2);
            device.reset();
        }
    }
}

} // namespace
