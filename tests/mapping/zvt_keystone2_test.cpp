// The keystone2 editor: what it holds after construction, its element list
// (creation, drawing order, removal, lookup by kind), its warped and masked
// output read back, the panorama wizard's layouts, the keyboard nudge, the
// rubber band's selection and its file.

#include "mapping/zvt_keystone2.h"

#include "composition/zvt_editor.h"
#include "control/zvt_osc.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "gl/zvt_freeimage.h"
#include "gl/zvt_freeimageptr.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_textcache.h"
#include "mapping/zvt_animateablebase.h"
#include "mapping/zvt_keystone2grabber.h"

#include "zvt_keystone2output.h"
#include "zvt_keystone2test.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

namespace {

// Each test gets an output picture whose left half is red and right half blue, and a fresh
// keystone2 editor made after the base fixture is ready. The editor is destroyed before the base
// tears down.
class keystone2_test : public zvt_keystone2test {
protected:
    void SetUp() override {
        zvt_keystone2test::SetUp();
        if (HasFatalFailure())
            return;
        // The split at u = 0.5 is what out(0.25, 0.5) and out(0.75, 0.5) tell apart: {200, 0, 0}
        // on the left and {0, 0, 200} on the right.
        make_texture([](float u, float) {
            return u < 0.5f ? zvt_rgba{200, 0, 0, 255} : zvt_rgba{0, 0, 200, 255};
        });
        keystone2 = std::make_unique<zvt_keystone2>();
    }
    void TearDown() override {
        keystone2.reset();
        zvt_keystone2test::TearDown();
    }

    // As the output window's paint and the editor set it up, over the
    // output window's size in pixels of the test window (whose right part
    // may lie outside it).
    void render(bool masked_marker = false) {
        // Fails on any GL error the render leaves. A fatal failure here returns only from this
        // helper, and the calling test goes on.
        render_keystone2_output(*keystone2, texture, {masked_marker, 20});
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // A mask still white but painted (white on white), which the mask
    // program multiplies in as any painted mask: the full path.
    void paint_white_on_white() {
        zvt_bitmask& mask = keystone2->get_bitmask();
        ::paint_white_on_white(mask);
        // Both checks are needed. The mask must not count as all white, so the render takes the
        // mask pass, while every byte is 255, so the picture it multiplies stays unchanged.
        ASSERT_FALSE(mask.is_all_white());
        ASSERT_TRUE(std::all_of(mask.get_pixels().get_bytes().begin(), mask.get_pixels().get_bytes().end(),
                                [](unsigned char b) { return b == 255; }));
    }
    // The output's pixel at the fraction of the output window.
    static zvt_rgba out(float u, float v) {
        const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
        // The fraction is scaled by the output size and truncated: with a 320-pixel width, u =
        // 0.25 reads column 80.
        return read_pixel(int(u * float(window.width)), int(v * float(window.height)));
    }

    // Names each element of the current list by its place in named: the first gets "A", the second
    // "B", and so on. The letters then spell out the drawing order.
    std::vector<std::string> order(const std::vector<zvt_keystone2element*>& named) const {
        std::vector<std::string> out;
        for (zvt_keystone2element* e : keystone2->get_elements())
            out.push_back(
                std::string(1, char('A' + (std::find(named.begin(), named.end(), e) - named.begin()))));
        return out;
    }

    std::unique_ptr<zvt_keystone2> keystone2;
};

std::string file_text(const wxString& path) {
    // Binary mode reads the bytes as written, with no line-end translation.
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new editor: one element of type 1 with its handle at the middle, three notebook pages, a mask
// the output picture's size, and kind lookups that find only that element.
TEST_F(keystone2_test, ANewEditorHasOneFullOutputElementAndItsPages) {
    ASSERT_EQ(keystone2->get_elements().size(), 1u);
    zvt_keystone2element& element = *keystone2->get_elements()[0];
    EXPECT_EQ(element.get_element_type(), 1);
    EXPECT_EQ(element.inumpivots, 2);
    EXPECT_EQ(element.iprecision, 10);
    EXPECT_FLOAT_EQ(element.transX, 0.5f);
    EXPECT_FLOAT_EQ(element.transY, 0.5f);
    EXPECT_EQ(keystone2->get_type(), WT_KEYSTONE2);
    EXPECT_EQ(keystone2->get_notebook().get_page_count(), 3u);
    EXPECT_EQ(keystone2->get_notebook().current_page, 0);
    EXPECT_TRUE(keystone2->get_notebook().fixed_width);
    EXPECT_TRUE(keystone2->get_notebook().fixed_height);
    EXPECT_EQ(keystone2->get_bitmask().get_width(), picture_width);
    EXPECT_EQ(keystone2->get_bitmask().get_height(), picture_height);
    // Each kind is counted on its own: the element is index 0 of "element", and there is no
    // softedge, no bitmask and no second element.
    EXPECT_EQ(keystone2->find_element_by_kind("element", 0).get(), &element);
    EXPECT_EQ(keystone2->find_element_by_kind("softedge", 0).get(), nullptr);
    EXPECT_EQ(keystone2->find_element_by_kind("bitmask", 0).get(), nullptr);
    EXPECT_EQ(keystone2->find_element_by_kind("element", 1).get(), nullptr);
    EXPECT_EQ(keystone2->get_kind_choice().get_selection(), "Keystone");
    EXPECT_EQ(keystone2->get_beamers().value, 1);
    EXPECT_GT(keystone2->get_softedge_check().get_value(), 0.5f);
    // Pen size, weight, sharpness and "Brighness", whose 0 is clamped to 1.
    const std::pair<zvt_keystone2::t_command_id, int> pens[] = {{zvt_keystone2::pen_size_command, 20},
                                                                {zvt_keystone2::pen_weight_command, 100},
                                                                {zvt_keystone2::sharpness_command, 10},
                                                                {zvt_keystone2::brightness_command, 1}};
    for (const auto& [id, value] : pens)
        EXPECT_EQ(keystone2->get_pen_control(id).value, value) << id;
    const t_bitmaskpixels::t_brush& brush = keystone2->get_bitmask().brush;
    EXPECT_EQ(brush.pen_size, 20);
    EXPECT_EQ(brush.pen_weight, 100);
    EXPECT_EQ(brush.sharpness, 10);
    EXPECT_EQ(brush.brightness, 2) << "int(1 x 2.5)";
}

TEST_F(keystone2_test, BrightnessAtItsTopPaintsWith250) {
    zvt_intcontrol& control = keystone2->get_pen_control(zvt_keystone2::brightness_command);
    // 100 x 2.5 gives the brush a brightness of 250. The command carries the control's id as its
    // first value.
    control.set_int_value(100);
    keystone2->on_command({float(zvt_keystone2::brightness_command), 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(keystone2->get_bitmask().brush.brightness, 250);
}

TEST_F(keystone2_test, ClearBitmaskAsksAndOnlyYesClears) {
    // A dab is painted first, so a clear shows up as changed bytes.
    press_brush_at_centre(keystone2->get_bitmask(), {0, 100, 40, 100, 0});
    const std::vector<unsigned char> painted = keystone2->get_bitmask().get_pixels().get_bytes();
    // No comes first, so the mask is still painted when Yes is tried; each answer must be asked
    // for by exactly one question.
    for (const int answer : {wxNO, wxYES}) {
        zvt_scriptedanswerer answers;
        answers.message_answers = {answer};
        const zvt_questions::scoped_answerer installed(answers);
        keystone2->on_command({float(zvt_keystone2::clear_command), 0.0f, 0.0f, 1.0f});
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message, "Clear Bitmask?");
        EXPECT_EQ(answers.messages[0].caption, "Confirm");
        const bool cleared = keystone2->get_bitmask().get_pixels().get_bytes() != painted;
        EXPECT_EQ(cleared, answer == wxYES);
    }
}

// Each choice shows its first item from the start; the kind choice's third
// item makes a grabber, as the other two make their elements.
TEST_F(keystone2_test, TheChoicesShowTheirItemsAndTheThirdKindMakesAGrabber) {
    zvt_choice2& kinds = keystone2->get_kind_choice();
    ASSERT_EQ(kinds.get_row_count(), 3u);
    EXPECT_EQ(kinds.get_row(0)->get_text(), "Keystone");
    EXPECT_EQ(keystone2->get_brush_choice().get_row(0)->get_text(), "Brush");
    const struct {
        int item;
        const char* kind;
        int type;
    } cases[] = {{2, "DMX Grabber", 5}, {1, "Softedge", 6}, {0, "Keystone", 1}};
    for (const auto& c : cases) {
        kinds.select(c.item);
        EXPECT_EQ(kinds.get_selection(), c.kind);
        EXPECT_EQ(kinds.get_row(0)->get_text(), c.kind);
        keystone2->on_command({float(zvt_keystone2::create_command), 0.0f, 0.0f, 1.0f});
        ASSERT_FALSE(keystone2->get_elements().empty());
        EXPECT_EQ(keystone2->get_elements().back()->get_element_type(), c.type) << c.kind;
    }
    // The default element plus one from each create.
    EXPECT_EQ(keystone2->get_elements().size(), 4u);
}

// "Import from picture" asks for a picture and the mask takes it, size and
// pixels; "Export to picture" asks for a name while the mask has none, then
// writes to the picture it went to last. The picture it came from is not
// its file: the export after an import asks again, in that folder, and
// replaces a picture there only when the operator agrees.
TEST_F(keystone2_test, ImportAndExportToPictureGoThroughTheMasksFileDialogs) {
    const wxString folder = resources.path() + "/";
    const zvt_rgba red{200, 10, 20, 255}, blue{0, 30, 220, 255};
    ASSERT_TRUE(zvt_testpicture(40, 30, red, blue).save((folder + "in.png").utf8_string()));
    zvt_scriptedanswerer answers;
    const zvt_questions::scoped_answerer installed(answers);
    const auto command = [this](zvt_keystone2::t_command_id id) {
        keystone2->on_command({float(id), 0.0f, 0.0f, 1.0f});
    };
    const auto picture_size = [](const wxString& path) {
        const zvt_bitmap_ptr picture(FreeImage_Load(FIF_PNG, path.fn_str(), 0));
        return picture ? std::make_pair(int(FreeImage_GetWidth(picture.get())),
                                        int(FreeImage_GetHeight(picture.get())))
                       : std::make_pair(0, 0);
    };

    // The mask has no file yet, so the first export asks for a name in a save dialog and writes
    // the mask at the output picture's size.
    answers.choose(folder + "out.png");
    command(zvt_keystone2::export_command);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_TRUE(answers.files[0].style & wxFD_SAVE);
    EXPECT_EQ(picture_size(folder + "out.png"), std::make_pair(picture_width, picture_height));

    answers.choose(folder + "in.png");
    command(zvt_keystone2::import_command);
    ASSERT_EQ(answers.files.size(), 2u);
    EXPECT_TRUE(answers.files[1].style & wxFD_OPEN);
    // The import's open dialog offers png pictures only.
    EXPECT_EQ(answers.files[1].wildcard, "*.png") << "a picture has no kept copies";
    const zvt_bitmask& mask = keystone2->get_bitmask();
    ASSERT_EQ(mask.get_width(), 40);
    ASSERT_EQ(mask.get_height(), 30);
    const std::vector<unsigned char>& bytes = mask.get_pixels().get_bytes();
    // The mask keeps its bytes in blue, green, red order, so the first pixel's bytes reversed give
    // the picture's left colour {200, 10, 20}.
    EXPECT_EQ((std::vector<int>{bytes[2], bytes[1], bytes[0]}), (std::vector<int>{200, 10, 20}))
        << "the picture's left, blue green red";

    const std::string imported = zvt_testenv::read_file((folder + "in.png").utf8_string());
    // Resized, so a write to in.png would change its bytes.
    keystone2->get_bitmask().resize(20, 10);
    answers.choose(folder + "in.png");
    // The save dialog returns in.png, which exists, and the question whether to replace it is
    // answered No.
    answers.message_answers.push_back(wxNO);
    command(zvt_keystone2::export_command);
    ASSERT_EQ(answers.files.size(), 4u) << "a name asked for, and asked again after No";
    EXPECT_TRUE(answers.files[2].style & wxFD_SAVE);
    // The second dialog opens in the imported picture's folder with no file name, since the
    // imported picture is not the mask's file.
    EXPECT_EQ(wxFileName::DirName(answers.files[2].default_dir), wxFileName::DirName(folder));
    EXPECT_EQ(answers.files[2].default_file, "");
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].message.Contains(folder + "in.png"));
    // After the No, in.png keeps its bytes.
    EXPECT_EQ(zvt_testenv::read_file((folder + "in.png").utf8_string()), imported);

    // A name without an extension is written as mask.png.
    answers.choose(folder + "mask");
    command(zvt_keystone2::export_command);
    EXPECT_EQ(picture_size(folder + "mask.png"), std::make_pair(20, 10));
    command(zvt_keystone2::export_command);
    // The next export goes to mask.png again, with no dialog and no question.
    EXPECT_EQ(answers.files.size(), 5u) << "its own file is written again without a question";
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(zvt_testenv::read_file((folder + "in.png").utf8_string()), imported);
}

TEST_F(keystone2_test, TheDrawOrderMovesTheSelectionAsOneBlock) {
    struct t_case {
        const char* selected;
        int mode;
        const char* expected;
    };
    // Starting from A B C D: mode 0 moves the selection to the end, 1 one place later, 2 one place
    // earlier and 3 to the front. A selection of several moves as a block in its own order, so B
    // and D to the front give B D A C.
    const t_case cases[] = {{"B", 0, "ACDB"}, {"B", 1, "ACBD"},  {"B", 2, "BACD"},
                            {"B", 3, "BACD"}, {"BD", 3, "BDAC"}, {"D", 2, "ABDC"}};
    for (const t_case& c : cases) {
        keystone2->delete_all_elements();
        // Each case starts from four new elements, named A to D in the order they were made.
        for (int i = 0; i < 4; ++i)
            keystone2->create_element("Keystone");
        const std::vector<zvt_keystone2element*> named = keystone2->get_elements();
        std::vector<zvt_keystone2element*> selection;
        for (const char* s = c.selected; *s; ++s)
            selection.push_back(named[std::size_t(*s - 'A')]);
        zvt_selectablepivot<zvt_keystone2element>::set_selection(selection);
        // The selection's page is shown before the order is changed, as in the editor.
        keystone2->show_element_page();
        keystone2->change_draw_order(c.mode);
        std::string got;
        for (const std::string& letter : order(named))
            got += letter;
        EXPECT_EQ(got, c.expected) << c.selected << " mode " << c.mode;
    }
}

// Gone at the next draw, and deleted: weak pointers to it and its points
// empty.
TEST_F(keystone2_test, AQueuedRemovalTakesTheElementOutAtTheNextDraw) {
    keystone2->create_element("Softedge");
    zvt_keystone2element& softedge = *keystone2->get_elements()[1];
    const zvt_wptr<zvt_widget> element(&softedge);
    // Weak pointers to the element and to one of its points show that both are deleted at the
    // draw, not just taken out of the list.
    const zvt_wptr<zvt_widget> point(&softedge.get_pivot(0));
    zvt_selectablepivot<zvt_keystone2element>::set_selection({&softedge});
    keystone2->show_element_page();
    keystone2->queue_removal(softedge);
    // Queuing alone changes nothing: the element stays listed until the next draw.
    EXPECT_EQ(keystone2->get_elements().size(), 2u);
    keystone2->draw();
    EXPECT_EQ(keystone2->get_elements().size(), 1u);
    EXPECT_TRUE(keystone2->get_selected_elements().empty());
    EXPECT_EQ(element.get(), nullptr);
    EXPECT_EQ(point.get(), nullptr);
}

// The queue is emptied with the list, so the entry cannot name a new
// element that came to the freed address.
TEST_F(keystone2_test, ARemovalQueuedBeforeAFileLoadRemovesNothingNew) {
    const wxString path = resources.path() + "/one.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(path));
    // The queued element is the one read_file replaces. The read must forget the queue, so the
    // draw that follows finds nothing to remove.
    keystone2->queue_removal(*keystone2->get_elements()[0]);
    ASSERT_TRUE(keystone2->read_file(path));
    keystone2->draw();
    EXPECT_EQ(keystone2->get_elements().size(), 1u);
}

TEST_F(keystone2_test, OneDefaultElementShowsTheOutputPicture) {
    render();
    EXPECT_EQ(out(0.25f, 0.5f), (zvt_rgba{200, 0, 0, 255}));
    EXPECT_EQ(out(0.75f, 0.5f), (zvt_rgba{0, 0, 200, 255}));
    EXPECT_EQ(keystone2->get_render().get_mask_program(), 0u) << "a white mask needs no mask program";
}

TEST_F(keystone2_test, AMaskPixelOfZeroIsBlackAndAClearedMaskChangesNothing) {
    t_mouseevent dab;
    dab.kind = zvt_mousekind::press;
    // The dab lands at (80, 120) of a 320 by 240 area, the middle of the left half, where
    // out(0.25, 0.5) reads.
    dab.x = 80;
    dab.y = 120;
    dab.extents.x2 = 320;
    dab.extents.y2 = 240;
    keystone2->get_bitmask().brush = {0, 100, 40, 100, 0};
    keystone2->get_bitmask().paint(dab);
    render();
    // A painted mask needs the mask program. Where the mask is 0 the red turns black, while the
    // unpainted blue half stays as it was.
    EXPECT_NE(keystone2->get_render().get_mask_program(), 0u);
    EXPECT_EQ(out(0.25f, 0.5f), (zvt_rgba{0, 0, 0, 255}));
    EXPECT_EQ(out(0.75f, 0.5f), (zvt_rgba{0, 0, 200, 255}));
    // After the clear, the left half shows red again.
    keystone2->get_bitmask().clear();
    render();
    EXPECT_EQ(out(0.25f, 0.5f), (zvt_rgba{200, 0, 0, 255}));
}

// The output window's pixels, RGBA rows from the bottom up.
std::vector<unsigned char> output_pixels() {
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    std::vector<unsigned char> bytes(std::size_t(window.width) * std::size_t(window.height) * 4);
    // Pack alignment 1 packs rows tightly, so the buffer's size of width x height x 4 holds for
    // any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window.width, window.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// A mask known to be white goes without the mask pass; a white mask that
// was painted (white on white) takes it. Both must give the same bytes, with
// soft edges and a picture whose alpha varies, where the scene's own alpha
// decides what reaches the window.
TEST_F(keystone2_test, AnAllWhiteMaskShowsTheSameBytesWithAndWithoutTheMaskPass) {
    glDeleteTextures(1, &texture);
    // Red rises with u, green with v, and alpha runs from 60 to 255, so wherever alpha decides
    // what reaches the window, the two paths would show it.
    make_texture([](float u, float v) {
        return zvt_rgba{(unsigned char)(u * 255.0f), (unsigned char)(v * 255.0f), 90,
                        (unsigned char)(60.0f + u * v * 195.0f)};
    });
    // Four projectors with soft edges make the wizard lay strips over the picture.
    keystone2->get_beamers().set_int_value(4);
    keystone2->get_softedge_check().set_value(1.0f);
    keystone2->run_panorama_wizard();
    zvt_bitmask& mask = keystone2->get_bitmask();
    ASSERT_TRUE(mask.is_all_white());
    render();
    // The fast path, taken while the mask is still known to be white.
    const std::vector<unsigned char> fast = output_pixels();
    paint_white_on_white();
    render();
    ASSERT_NE(keystone2->get_render().get_mask_program(), 0u) << "the full render went without its mask";
    const std::vector<unsigned char> full = output_pixels();
    ASSERT_EQ(fast.size(), full.size());
    for (std::size_t i = 0; i < fast.size(); ++i)
        ASSERT_EQ(int(fast[i]), int(full[i])) << "byte " << i;
    // Not all zero, so the two outputs are not equal merely because both are blank.
    EXPECT_NE(std::count(fast.begin(), fast.end(), 0), std::ptrdiff_t(fast.size()));
}

// A soft edge over the middle (x 0.4 to 0.6) darkens the picture by its
// ramp while drawn last, and not at all once moved under the picture.
TEST_F(keystone2_test, TheLaterOfTwoOverlappingElementsIsOnTop) {
    keystone2->create_element("Softedge");
    render();
    // Blue at 0.55 lies inside the strip and is darkened below 190; red at 0.3 lies outside it and
    // is untouched.
    const zvt_rgba darkened = out(0.55f, 0.5f);
    EXPECT_LT(darkened.b, 190);
    EXPECT_EQ(out(0.3f, 0.5f), (zvt_rgba{200, 0, 0, 255}));
    zvt_selectablepivot<zvt_keystone2element>::set_selection({keystone2->get_elements()[1]});
    keystone2->show_element_page();
    // Mode 3 moves the selected strip to the front of the list, so it is drawn first, under the
    // picture.
    keystone2->change_draw_order(3);
    ASSERT_TRUE(keystone2->get_elements()[0]->is_softedge());
    render();
    EXPECT_EQ(out(0.55f, 0.5f), (zvt_rgba{0, 0, 200, 255}));
}

TEST_F(keystone2_test, AResizedWindowStillFills) {
    // White on white makes the render take the mask pass, whose scene texture is checked below.
    paint_white_on_white();
    render();
    // The output size is read from the config, so the next render must follow the new 160 by 120
    // size.
    store->set_int("/windows/out/", "sizeX", 160);
    store->set_int("/windows/out/", "sizeY", 120);
    render();
    GLint width = 0;
    glBindTexture(GL_TEXTURE_RECTANGLE, keystone2->get_render().get_scene_texture());
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    // The scene texture was remade at the new width, and both halves still fill their places.
    EXPECT_EQ(width, 160);
    EXPECT_EQ(out(0.25f, 0.5f), (zvt_rgba{200, 0, 0, 255}));
    EXPECT_EQ(out(0.75f, 0.5f), (zvt_rgba{0, 0, 200, 255}));
}

// One wizard run: the projector count, soft edges on or off, and the type and handle x of each
// element it makes, in list order.
struct t_wizard_case {
    int beamers;
    bool soft;
    std::vector<int> types;
    std::vector<float> handles_x;
};

TEST_F(keystone2_test, ThePanoramaWizardLaysProjectorsThenStrips) {
    // With soft edges, each projector's handle sits at the middle of its share, (2i + 1) / 2n; the
    // first is of type 2, the middle ones 4 and the last 3. A pair of strips of types 6 and 7
    // straddles each seam at 0.1 / n on either side, so for 3 projectors the seam at 1/3 has
    // strips at 1/3 - 1/30 and 1/3 + 1/30. One projector, or no soft edges, gives elements of type
    // 1 only.
    const t_wizard_case cases[] = {
        {1, true, {1}, {0.5f}},
        {1, false, {1}, {0.5f}},
        {2, false, {1, 1}, {0.25f, 0.75f}},
        {2, true, {2, 3, 6, 7}, {0.25f, 0.75f, 0.45f, 0.55f}},
        {3,
         true,
         {2, 4, 3, 6, 7, 6, 7},
         {1 / 6.0f, 0.5f, 5 / 6.0f, 1 / 3.0f - 1 / 30.0f, 1 / 3.0f + 1 / 30.0f, 2 / 3.0f - 1 / 30.0f,
          2 / 3.0f + 1 / 30.0f}},
        {4,
         true,
         {2, 4, 4, 3, 6, 7, 6, 7, 6, 7},
         {0.125f, 0.375f, 0.625f, 0.875f, 0.225f, 0.275f, 0.475f, 0.525f, 0.725f, 0.775f}},
        {4, false, {1, 1, 1, 1}, {0.125f, 0.375f, 0.625f, 0.875f}},
    };
    // Each case runs on the editor the case before left; the exact counts show the wizard replaces
    // what was there.
    for (const t_wizard_case& c : cases) {
        keystone2->get_beamers().set_int_value(c.beamers);
        keystone2->get_softedge_check().set_value(c.soft ? 1.0f : 0.0f);
        keystone2->on_command({float(zvt_keystone2::wizard_command), 0.0f, 0.0f, 1.0f});
        const std::vector<zvt_keystone2element*> made = keystone2->get_elements();
        ASSERT_EQ(made.size(), c.types.size()) << c.beamers << " " << c.soft;
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->get_element_type(), c.types[i]) << c.beamers << " " << c.soft << " #" << i;
            EXPECT_NEAR(made[i]->transX, c.handles_x[i], 1e-5) << c.beamers << " " << c.soft << " #" << i;
            // Strips sit lower, at 0.6, with 3 points a side at precision 3; projectors have 2 and
            // 10.
            const bool strip = made[i]->is_softedge();
            EXPECT_FLOAT_EQ(made[i]->transY, strip ? 0.6f : 0.5f);
            EXPECT_EQ(made[i]->inumpivots, strip ? 3 : 2);
            EXPECT_EQ(made[i]->iprecision, strip ? 3 : 10);
        }
    }
}

// Half an output pixel, five with a modifier; only the selection moves.
TEST_F(keystone2_test, ArrowKeysNudgeTheSelectedPoints) {
    // An 800-pixel output width makes half a pixel across 0.5 / 800.
    store->set_int("/windows/out/", "sizeX", 800);
    zvt_keystone2element& element = *keystone2->get_elements()[0];
    zvt_keystone2pivot& point = element.get_pivot(0);
    zvt_keystone2pivot& other = element.get_pivot(1);
    zvt_selectablepivot<zvt_keystone2pivot>::set_selection({&point});
    const float x = point.transX;
    const float y = point.transY;
    const float other_x = other.transX;
    // The first call moves x by half a pixel. The second, with 1 as its first argument, moves it
    // five pixels more, 5.5 / 800 in all.
    keystone2->on_io_event(0, 318, 1.0f, 1, 2);
    EXPECT_NEAR(point.transX, x + 0.5f / 800.0f, 1e-6);
    keystone2->on_io_event(1, 318, 0.0f, 1, 2);
    EXPECT_NEAR(point.transX, x + 5.5f / 800.0f, 1e-6);
    // 317 moves y by half a pixel of the 240-pixel height, and 65 moves nothing.
    keystone2->on_io_event(0, 317, 1.0f, 1, 2);
    EXPECT_NEAR(point.transY, y + 0.5f / 240.0f, 1e-6);
    keystone2->on_io_event(0, 65, 1.0f, 1, 2);
    EXPECT_NEAR(point.transY, y + 0.5f / 240.0f, 1e-6);
    // The unselected point stays where it was.
    EXPECT_FLOAT_EQ(other.transX, other_x);
}

TEST_F(keystone2_test, AFreshEditorSavesOneElementTheMaskAndReSavesTheSame) {
    const wxString path = resources.path() + "/fresh.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(path));
    const std::string text = file_text(path);
    // The file starts with the root, its version and the render size, with no declaration before
    // it.
    EXPECT_EQ(text.rfind("<ZentravisKeystone2File Version=\"1735\" RenderSize=\"320x240\">", 0), 0u)
        << text.substr(0, 80);
    for (const char* part : {"iprecision=\"10\"", "inumpivots=\"2\"", "irotation=\"0\"", "iscale=\"100\"",
                             "fopacity=\"0.2\"", "bshowconstruction=\"1\"", "type=\"1\"", "<Bitmask",
                             "<AnimationController animationtitle=\"(title)\""})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The mask is written before the animation controller.
    EXPECT_LT(text.find("<Bitmask"), text.find("<AnimationController"));
    ASSERT_TRUE(keystone2->read_file(path));
    const wxString again = resources.path() + "/again.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(again));
    // Ids may differ from one save to the next, so they are stripped before the two saves are
    // compared; everything else must match.
    EXPECT_EQ(std::regex_replace(file_text(again), std::regex(" id=\"[0-9]+\""), ""),
              std::regex_replace(text, std::regex(" id=\"[0-9]+\""), ""));
}

TEST_F(keystone2_test, AFileThatIsNoKeystone2DocumentKeepsEverything) {
    keystone2->create_element("Softedge");
    const std::vector<zvt_keystone2element*> before = keystone2->get_elements();
    // A missing file, text that is no XML, and XML under another root.
    const std::pair<const char*, const char*> files[] = {
        {"missing.zvtkeystone2", nullptr},
        {"text.zvtkeystone2", "not a document"},
        {"other.zvtkeystone2", "<ZentravisKeystoneFile Version=\"1735\"/>"}};
    for (const auto& [name, content] : files) {
        const wxString path = resources.path() + "/" + name;
        if (content)
            std::ofstream(path.utf8_string()) << content;
        EXPECT_FALSE(keystone2->read_file(path)) << name;
        // The same element pointers in the same order show that nothing was rebuilt.
        EXPECT_EQ(keystone2->get_elements(), before) << name;
    }
}

// The largest document the editor writes: a picture of noise in every
// channel, alpha too, imported at the largest size a mask may have, which
// LZF cannot shrink. It is written and read back whole, mask and all.
TEST_F(keystone2_test, TheLargestMaskImportedIsWrittenAndReadBack) {
    const int side = t_bitmaskpixels::largest_side;
    const wxString picture = resources.path() + "/noise.tga";
    {
        // 32 bits a pixel, all random, so no channel compresses.
        const zvt_bitmap_ptr noise(FreeImage_Allocate(side, side, 32));
        ASSERT_TRUE(noise);
        // A fixed seed makes the noise the same on every run.
        std::mt19937 random(1735);
        for (int row = 0; row < side; ++row) {
            auto* words = reinterpret_cast<std::uint32_t*>(FreeImage_GetScanLine(noise.get(), row));
            for (int x = 0; x < side; ++x)
                words[x] = std::uint32_t(random());
        }
        ASSERT_TRUE(FreeImage_Save(FIF_TARGA, noise.get(), picture.fn_str(), TARGA_DEFAULT));
    }
    zvt_scriptedanswerer answers;
    const zvt_questions::scoped_answerer installed(answers);
    answers.choose(picture);
    keystone2->on_command({float(zvt_keystone2::import_command), 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(keystone2->get_bitmask().get_width(), side);
    // The picture is removed once imported, since the mask now holds its bytes.
    wxRemoveFile(picture);
    const auto checksum = [](const std::vector<unsigned char>& bytes) {
        // A CRC-32 of the mask bytes stands in for comparing them one by one.
        return crc32(0, bytes.data(), unsigned(bytes.size()));
    };
    const unsigned long imported = checksum(keystone2->get_bitmask().get_pixels().get_bytes());

    const wxString path = resources.path() + "/largest.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(path));
    const std::uintmax_t size = std::filesystem::file_size(path.utf8_string());
    // The file is larger than the bound for other XML documents but within the editor's own.
    EXPECT_GT(size, zvt_xmlfile::largest_document) << "more than other documents may take";
    EXPECT_LE(size, zvt_keystone2::largest_file);
    // Shrunk, so the read must restore both the size and the bytes.
    keystone2->get_bitmask().resize(4, 4);
    ASSERT_TRUE(keystone2->read_file(path));
    ASSERT_EQ(keystone2->get_bitmask().get_width(), side);
    ASSERT_EQ(keystone2->get_bitmask().get_height(), side);
    EXPECT_EQ(checksum(keystone2->get_bitmask().get_pixels().get_bytes()), imported);
    // Neither the import nor the save nor the read asked a question.
    EXPECT_TRUE(answers.messages.empty());
    keystone2->get_bitmask().resize(4, 4);
}

// Written in drawing order, read back with the grabbers after every element.
TEST_F(keystone2_test, GrabbersAreWrittenInDrawingOrderAndReadAfterTheElements) {
    // The new grabber is second in the list, between the default element and the strip.
    keystone2->create_element("DMX Grabber");
    keystone2->create_element("Softedge");
    const std::vector<zvt_keystone2element*> made = keystone2->get_elements();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1]->get_element_type(), 5);
    EXPECT_FLOAT_EQ(made[1]->transX, 0.5f);
    EXPECT_FLOAT_EQ(made[1]->transY, 0.5f);
    // A start address away from the default shows that the grabber's own fields come back.
    static_cast<zvt_keystone2grabber*>(made[1])->dmx_start = 17;
    const wxString path = resources.path() + "/grabber.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(path));
    const std::string text = file_text(path);
    const std::size_t grabber = text.find("<Keystone2Grabber");
    ASSERT_NE(grabber, std::string::npos);
    // In the file the grabber stands between the element of type 1 and the strip of type 6, in
    // drawing order.
    EXPECT_LT(text.find("type=\"1\""), grabber);
    EXPECT_GT(text.find("type=\"6\""), grabber);

    ASSERT_TRUE(keystone2->read_file(path));
    const std::vector<zvt_keystone2element*> read = keystone2->get_elements();
    std::vector<int> types;
    for (const zvt_keystone2element* e : read)
        types.push_back(e->get_element_type());
    // After the read, the grabber comes after every element, so its type 5 is last.
    EXPECT_EQ(types, (std::vector<int>{1, 6, 5}));
    auto* loaded = dynamic_cast<zvt_keystone2grabber*>(read.back());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->dmx_start, 17);
    // The "grabber" kind counts grabbers only: index 0 finds the one grabber, index 1 nothing.
    EXPECT_EQ(keystone2->find_element_by_kind("grabber", 0).get(), loaded);
    EXPECT_EQ(keystone2->find_element_by_kind("grabber", 1).get(), nullptr);
}

// Where each control of a page landed, in units below the notebook's top
// and right of its left edge, as the editor draws it in a frame.
class keystone2_page_test : public keystone2_test {
protected:
    struct t_place {
        float x, down;
    };
    // The test window shows the units from left to left + span across.
    void draw_page(int page, double left = 0.0, double span = 32.0) {
        // Draws one frame with page as the current page, showing span units across from left, with
        // the height scaled so units stay square.
        keystone2->get_notebook().current_page = page;
        register_toplevel(*keystone2);
        glViewport(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, left + span, 0.0, span * zvt_gltestcontext::height / zvt_gltestcontext::width, -100.0,
                100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        read_viewport();
        clear_hit_extents();
        draw_widget_layer();
        keystone2->get_notebook().get_window_extents(notebook);
        ASSERT_GT(notebook.x2, notebook.x1);
    }
    t_place place(const zvt_widget& control) const {
        t_widget_extents e;
        EXPECT_TRUE(control.get_window_extents(e));
        const float unit = (notebook.x2 - notebook.x1) / 18.0f;
        // A control drawn below the notebook's bottom fails here.
        EXPECT_GE(std::min(e.y1, e.y2), notebook.y1) << "inside the notebook";
        // Window y grows upward, so the distance down is the notebook's top minus the control's
        // top.
        return {(std::min(e.x1, e.x2) - notebook.x1) / unit, (notebook.y2 - std::max(e.y1, e.y2)) / unit};
    }
    // Where a number field's minus and plus icons end, right of its box.
    float icons_end(const zvt_widget& field) const {
        t_widget_extents e;
        EXPECT_TRUE(field.get_window_extents(e));
        const float unit = (notebook.x2 - notebook.x1) / 18.0f;
        // Adds the icons' width, in the same units, to the right edge of the box.
        return (std::max(e.x1, e.x2) - notebook.x1) / unit + zvt_intcontrol::icons_width;
    }
    // Each next one 1.05 units below the one before, at the same x.
    void expect_rows(const std::vector<const zvt_widget*>& column, const char* name) const {
        for (std::size_t i = 1; i < column.size(); ++i) {
            // Rows are 1.05 units apart, with 0.02 of slack for rounding to pixels.
            EXPECT_NEAR(place(*column[i]).down - place(*column[i - 1]).down, 1.05f, 0.02f)
                << name << " " << i;
            EXPECT_NEAR(place(*column[i]).x, place(*column[0]).x, 0.02f) << name << " " << i;
        }
    }

    t_widget_extents notebook;
};

TEST_F(keystone2_page_test, TheKeystonePageGoesTopToBottom) {
    draw_page(zvt_keystone2::keystone_page);
    zvt_keystone2& k = *keystone2;
    expect_rows({&k.get_create_button(), &k.get_kind_choice()}, "left");
    expect_rows({&k.get_wizard_button(), &k.get_softedge_label(), &k.get_beamers(), &k.get_build_button()},
                "right");
    // The toggle sits 3.05 units below the kind choice, in the left column under the create
    // button.
    EXPECT_NEAR(place(k.get_vioso_toggle()).down - place(k.get_kind_choice()).down, 3.05f, 0.02f);
    EXPECT_NEAR(place(k.get_vioso_toggle()).x, place(k.get_create_button()).x, 0.02f);
    EXPECT_NEAR(place(k.get_create_button()).down, place(k.get_wizard_button()).down, 0.02f);
    EXPECT_GT(place(k.get_wizard_button()).x, place(k.get_create_button()).x);
    EXPECT_NEAR(place(k.get_softedge_check()).down, place(k.get_softedge_label()).down, 0.02f);
    EXPECT_GT(place(k.get_softedge_check()).x, place(k.get_softedge_label()).x);
    EXPECT_LE(icons_end(k.get_beamers()), 18.0f) << "the icons stay inside the notebook";
}

TEST_F(keystone2_page_test, TheBitmapPageGoesTopToBottom) {
    draw_page(zvt_keystone2::bitmap_page);
    zvt_keystone2& k = *keystone2;
    expect_rows({&k.get_pen_control(zvt_keystone2::sharpness_command),
                 &k.get_pen_control(zvt_keystone2::brightness_command),
                 &k.get_pen_control(zvt_keystone2::pen_weight_command),
                 &k.get_pen_control(zvt_keystone2::pen_size_command), &k.get_brush_choice()},
                "left");
    expect_rows({&k.get_import_button(), &k.get_export_button(), &k.get_clear_button(),
                 &k.get_opacity_label(), &k.get_opacity_slider()},
                "right");
    // Four rows of 1.05 above the brush choice, the left column's fifth control, put the import
    // button level with the left column's first.
    EXPECT_NEAR(place(k.get_import_button()).down, place(k.get_brush_choice()).down - 4.0f * 1.05f, 0.02f);
    // The fields' icons end before the buttons beside them begin.
    for (const zvt_keystone2::t_command_id id :
         {zvt_keystone2::sharpness_command, zvt_keystone2::brightness_command,
          zvt_keystone2::pen_weight_command, zvt_keystone2::pen_size_command})
        EXPECT_LE(icons_end(k.get_pen_control(id)), place(k.get_import_button()).x) << id;
}

// The white pixels of the window's rectangle, one text a row from the top,
// "#" white, cut to the rows and columns that hold any.
std::vector<std::string> white_rows(int x1, int y1, int x2, int y2) {
    // Rows come from GL bottom-up and are emitted top-down. A pixel counts as white when its red,
    // green and blue all exceed 200.
    const int w = x2 - x1;
    std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(y2 - y1) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x1, y1, w, y2 - y1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<std::string> rows;
    for (int y = y2 - y1 - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &pixels[(std::size_t(y) * w + x) * 4];
            row += p[0] > 200 && p[1] > 200 && p[2] > 200 ? '#' : '.';
        }
        // Blank rows before the first white one are dropped as they are read; those after the last
        // white one are popped below.
        if (row.find('#') != std::string::npos || !rows.empty())
            rows.push_back(row);
    }
    while (!rows.empty() && rows.back().find('#') == std::string::npos)
        rows.pop_back();
    // With no white pixel anywhere, rows is empty and the cut does nothing.
    std::size_t first = std::string::npos, last = 0;
    for (const std::string& row : rows) {
        first = std::min(first, row.find('#'));
        if (row.rfind('#') != std::string::npos)
            last = std::max(last, row.rfind('#'));
    }
    // Every row is cut to the columns from the leftmost to the rightmost white pixel of any row,
    // so two drawings compare wherever they lie.
    for (std::string& row : rows)
        row = row.substr(first, last - first + 1);
    return rows;
}

// At the main window's default size the pages are drawn at about 17 pixels
// a unit, as here (15 units across the test window's 256 pixels): the
// captions of the 8-unit buttons fit and are drawn whole, each glyph as the
// font draws it alone.
TEST_F(keystone2_page_test, CaptionsThatFitTheirButtonsAreDrawnWhole) {
    // The fonts are published while the test runs, however it ends.
    struct t_fonts {
        // The struct publishes the cache in its constructor and clears it in its destructor, so a
        // failed ASSERT that ends the test still unpublishes it.
        zvt_textcache cache;
        t_fonts() { global_textcache = &cache; }
        ~t_fonts() { global_textcache = nullptr; }
    } fonts;
    const struct {
        int page;
        zvt_textbutton& button;
        double left;
    } cases[] = {{zvt_keystone2::keystone_page, keystone2->get_vioso_toggle(), 0.0},
                 {zvt_keystone2::bitmap_page, keystone2->get_import_button(), 8.0}};
    for (const auto& c : cases) {
        const std::string caption = c.button.get_text().ToStdString();
        // 15 units across the test window's 256 pixels gives about 17 pixels a unit.
        draw_page(c.page, c.left, 15.0);
        t_widget_extents e;
        ASSERT_TRUE(c.button.get_window_extents(e)) << caption;
        ASSERT_GE(std::min(e.x1, e.x2), 0.0f) << caption;
        // The whole button must lie inside the window, or its caption would be cut by the window's
        // edge.
        ASSERT_LE(std::max(e.x1, e.x2), float(zvt_gltestcontext::width)) << caption;
        // Inside the face, clear of the lit edges of the neighbours' frames.
        const std::vector<std::string> drawn =
            white_rows(int(std::min(e.x1, e.x2)) + 2, int(std::min(e.y1, e.y2)) + 2,
                       int(std::max(e.x1, e.x2)) - 2, int(std::max(e.y1, e.y2)) - 2);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // A black window, so the lone caption is the only white to find.
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 1.0f, 1.0f);
        glWindowPos2i(10, 10);
        draw_text_printf(9, c.button.get_text());
        // Once trimmed, the caption inside the button must show the same white pixels as the
        // caption drawn alone.
        EXPECT_EQ(drawn, white_rows(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height)) << caption;
    }
}

// Every handle in the band: of the elements only the first grabber stays
// selected, and the page is the grabber's.
TEST_F(keystone2_page_test, ABandOverAGrabberAndElementsSelectsOnlyTheFirstGrabber) {
    // Together with the default element this makes four: an element, a strip and two grabbers.
    keystone2->create_element("Softedge");
    keystone2->create_element("DMX Grabber");
    keystone2->create_element("DMX Grabber");
    const std::vector<zvt_keystone2element*> made = keystone2->get_elements();
    // The handles are sized in canvas pixels.
    set_canvas_size_globals();
    draw_page(zvt_keystone2::keystone_page);
    // These events go straight to the editor's handle_event in window coordinates, without passing
    // through the canvas.
    const auto mouse = [this](zvt_mousekind kind, int x, int y) {
        t_mouseevent event;
        event.kind = kind;
        event.button = zvt_mousebutton::left;
        event.x = x;
        event.y = y;
        keystone2->handle_event(&event);
    };
    // A drag from just outside one corner to far beyond the other takes in every handle.
    mouse(zvt_mousekind::press, -1, -1);
    mouse(zvt_mousekind::drag, 100000, 100000);
    mouse(zvt_mousekind::release, 100000, 100000);
    // Only the first grabber stays selected: the second grabber and both elements are dropped.
    EXPECT_EQ(keystone2->get_selected_elements(), (std::vector<zvt_keystone2element*>{made[2]}));
    EXPECT_EQ(zvt_selectablepivot<zvt_keystone2element>::get_selection(),
              (std::vector<zvt_keystone2element*>{made[2]}));
    // A fourth page, the selection's, is shown with the grabber's tab.
    ASSERT_EQ(keystone2->get_notebook().get_page_count(), 4u);
    EXPECT_EQ(keystone2->get_notebook().get_tab(zvt_keystone2::selection_page)->get_text(), "Grabber");

    // With both grabbers queued, the next draw removes them. The same band then selects both
    // remaining elements, and the tab reads "Element".
    keystone2->queue_removal(*made[2]);
    keystone2->queue_removal(*made[3]);
    draw_page(zvt_keystone2::keystone_page);
    mouse(zvt_mousekind::press, -1, -1);
    mouse(zvt_mousekind::drag, 100000, 100000);
    mouse(zvt_mousekind::release, 100000, 100000);
    EXPECT_EQ(keystone2->get_selected_elements(), (std::vector<zvt_keystone2element*>{made[0], made[1]}));
    EXPECT_EQ(keystone2->get_notebook().get_tab(zvt_keystone2::selection_page)->get_text(), "Element");
}

// The pages of a selection are panels of their own size hanging below the
// page's top: each ends inside the notebook, whose tabs it leaves free.
TEST_F(keystone2_page_test, EverySelectionPageLiesInsideTheNotebook) {
    set_canvas_size_globals();
    zvt_keystone2& k = *keystone2;
    const struct {
        // Each case names the editor's method that shows the page, the panel it draws and the tab
        // text it must give.
        void (zvt_keystone2::*show)();
        const zvt_widget& panel;
        const char* name;
    } pages[] = {{&zvt_keystone2::show_element_page, k.get_element_control(), "Element"},
                 {&zvt_keystone2::show_pivot_page, k.get_pivot_control(), "Pivot"},
                 {&zvt_keystone2::show_grabber_page, k.get_grabber_control(), "Grabber"}};
    for (const auto& page : pages) {
        (k.*page.show)();
        draw_page(zvt_keystone2::selection_page);
        ASSERT_EQ(k.get_notebook().get_tab(zvt_keystone2::selection_page)->get_text(), page.name);
        t_widget_extents drawn;
        ASSERT_TRUE(page.panel.get_window_extents(drawn)) << page.name;
        t_widget_extents tab;
        k.get_notebook().get_tab(zvt_keystone2::selection_page)->get_window_extents(tab);
        EXPECT_GE(std::min(drawn.y1, drawn.y2), notebook.y1) << page.name << ": below the notebook";
        // y grows upward, so the panel's top must stay at or below the bottom of the tabs.
        EXPECT_LE(std::max(drawn.y1, drawn.y2), std::min(tab.y1, tab.y2)) << page.name << ": over the tabs";
        EXPECT_GE(std::min(drawn.x1, drawn.x2), notebook.x1) << page.name;
        EXPECT_LE(std::max(drawn.x1, drawn.x2), notebook.x2) << page.name;
    }
}

// Made as the editor makes it, at the middle of the output where the first
// element's handle and delete button are: a press on the grab, clear of its
// corners and buttons, selects the grabber, through the canvas's mouse entry.
TEST_F(keystone2_page_test, APressOnANewGrabbersGrabSelectsIt) {
    keystone2->create_element("DMX Grabber");
    auto* grabber = dynamic_cast<zvt_keystone2grabber*>(keystone2->get_elements().back());
    ASSERT_NE(grabber, nullptr);
    set_canvas_size_globals();
    draw_page(zvt_keystone2::keystone_page);
    const auto centre = [](const zvt_widget& w) {
        t_widget_extents e;
        w.get_window_extents(e);
        return std::pair<float, float>((e.x1 + e.x2) / 2.0f, (e.y1 + e.y2) / 2.0f);
    };
    // The grabber's points 1 and 2 give opposite corners of the grab.
    const auto [left, top] = centre(grabber->get_pivot(1));
    const auto [right, bottom] = centre(grabber->get_pivot(2));
    ASSERT_GT(right - left, 8.0f) << "the grab is some pixels wide";
    // A quarter of the way across, at mid height, keeps the press off the middle of the output.
    const int x = int(std::lround(left + (right - left) * 0.25f));
    const int y = int(std::lround((top + bottom) / 2.0f));
    // The canvas counts y down from its top, so GL's upward y is flipped by canvas_height.
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, canvas_height - y);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, x, canvas_height - y);
    EXPECT_EQ(zvt_selectablepivot<zvt_keystone2element>::get_selection(),
              (std::vector<zvt_keystone2element*>{grabber}));
}

// The controller's members are named by the ids their points get when the
// same file loads them.
TEST_F(keystone2_test, TheAnimationControllerReadsItsMembersAmongTheFilesPoints) {
    // Point 3 of the default element joins the controller before the save.
    keystone2->get_animation_controller().add_member(keystone2->get_elements()[0]->get_pivot(3));
    const wxString path = resources.path() + "/members.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(path));
    zvt_keystone2 other;
    // A second editor reads the file, so it can find the member only by its id among its own
    // points.
    ASSERT_TRUE(other.read_file(path));
    ASSERT_EQ(other.get_elements().size(), 1u);
    const std::set<zvt_animateablebase*>& members =
        other.get_animation_controller().get_members().get_members();
    ASSERT_EQ(members.size(), 1u);
    // The member is the other editor's own point 3, not the point that was saved.
    EXPECT_EQ(*members.begin(), static_cast<zvt_animateablebase*>(&other.get_elements()[0]->get_pivot(3)));
}

// A member the controller cannot name throws a plain text out of its writer.
// A save that fails is always reported with the path and the reason, and
// shown: a controller member it cannot name, a path below a regular file.
TEST_F(keystone2_test, AFailedSaveIsReportedWithItsPathAndReasonAndShown) {
    const wxString blocker = resources.path() + "/plain";
    std::ofstream(blocker.utf8_string()) << "a file, no folder";
    // A member with no place in any element, which the writer cannot name.
    struct t_bare_member : zvt_animateablebase {
        void record_state(unsigned) override {}
        void clear_states() override {}
        void set_position(float) override {}
    } member;
    const struct {
        const char* name;
        wxString path;
        bool bare_member;
        const char* reason;
    } cases[] = {
        {"a path below a regular file", blocker + "/below.zvtkeystone2", false, "Not a directory"},
        {"a member the file cannot name", resources.path() + "/bare.zvtkeystone2", true, "Null pointer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bare member is added only in the second case, so the first case fails on its path
        // alone.
        if (c.bare_member)
            keystone2->get_animation_controller().add_member(member);
        zvt_scriptedanswerer answers;
        const zvt_questions::scoped_answerer installed(answers);
        EXPECT_FALSE(keystone2->write_file(c.path));
        // Each failed save shows exactly one message, captioned "Not saved".
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].caption, "Not saved");
        const wxString message = answers.messages[0].message;
        EXPECT_TRUE(message.StartsWith("Could not save keystone " + c.path + ": ")) << message;
        EXPECT_NE(message.Find(c.reason), wxNOT_FOUND) << message;
        // A store reached on its own shows the message was kept as the last error.
        Singleton<zvt_config>::scoped store;
        EXPECT_EQ(store->get_string("/stability/", "lasterror", ""), message);
    }
}

// The editor finds elements by kind only while it uses keystone2.
TEST_F(keystone2_test, TheEditorForwardsToTheKeystone2Editor) {
    zvt_editor editor;
    // Within this fixture the editor uses keystone2, so its lookups and additions reach the
    // fixture's editor.
    ASSERT_TRUE(editor.uses_keystone2());
    EXPECT_EQ(editor.find_element_by_kind("element", 0).get(), keystone2->get_elements()[0]);
    editor.add_keystone2_element("Softedge");
    EXPECT_EQ(editor.find_element_by_kind("softedge", 0).get(), keystone2->get_elements()[1]);
}

// As a peer's packet reaches the program: through the OSC layer's resolver
// and the editor to the element's points.
TEST_F(keystone2_test, AnOscAddressReachesOnlyItsPointOfTheElement) {
    zvt_editor editor;
    zvt_osc osc(nullptr, nullptr);
    // Receiving is switched on; the queued packets below are then handled through the resolver.
    store->set_bool("/osc/", "receive", true);
    const auto send = [&osc](const char* address) {
        char buffer[256];
        osc::OutboundPacketStream stream(buffer, sizeof buffer);
        stream << osc::BeginMessage(address) << 2.0f << osc::EndMessage;
        // Each packet holds one float, 2.0, and is handled at once, as if it came from a peer on
        // the local host.
        osc.queue_packet(stream.Data(), int(stream.Size()), IpEndpointName("127.0.0.1", 9000));
        osc.process_received();
    };
    zvt_keystone2element& element = *keystone2->get_elements()[0];
    std::vector<float> before;
    for (std::size_t i = 0; i < element.get_pivot_count(); ++i)
        before.push_back(element.get_pivot(i).transX);
    // A point already at 1.5 would pass without any packet arriving.
    ASSERT_NE(before.at(3), 1.5f);
    // Column 2, row 2 of the element names its point 3, which alone moves, to x 1.5.
    send("/zvt/keystone/element/1/pivot/col/2/row/2/xposition");
    for (std::size_t i = 0; i < element.get_pivot_count(); ++i)
        EXPECT_FLOAT_EQ(element.get_pivot(i).transX, i == 3 ? 1.5f : before[i]) << i;
    keystone2->create_element("DMX Grabber");
    zvt_keystone2element& grabber = *keystone2->get_elements()[1];
    // The grabber address reaches the grabber's point 2 and leaves the element's point 2 alone.
    send("/zvt/keystone/grabber/1/pivot/col/2/row/1/xposition");
    EXPECT_FLOAT_EQ(grabber.get_pivot(2).transX, 1.5f) << "the grabber's own point";
    EXPECT_FLOAT_EQ(element.get_pivot(2).transX, before[2]);
    // The element has no third column, so this address resolves to nothing and the failure is kept
    // as the last error.
    send("/zvt/keystone/element/1/pivot/col/3/row/1/xposition");
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""),
              "could not resolve /zvt/keystone/element/1/pivot/col/3/row/1/xposition");
}

} // namespace
