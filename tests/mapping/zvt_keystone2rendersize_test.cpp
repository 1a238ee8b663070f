// The keystone2 editor's surfaces map the same part of the picture whatever
// the render size: their texture coordinates are carried when the render
// size changes (a cropped surface keeps its crop), and a document read at
// another render size than it was written at is carried the same way; a
// document that does not say its render size is read as written. What
// follows the output by itself is no work of the operator's, also in the
// next run at another size; work made before the carries still is.

#include "mapping/zvt_keystone2.h"

#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "mapping/zvt_keystone2grabber.h"

#include "widgets/t_mouseevent.h"

#include "zvt_keystone2test.h"
#include "zvt_scriptedanswerer.h"

#include <wx/intl.h>

#include <array>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct t_render_setting {
    int window_width, window_height;
    // "/performance/" "outputres"; 5 is the custom size.
    int outputres;
    int custom_width = 0, custom_height = 0;
};

class keystone2rendersize_test : public zvt_keystone2test {
protected:
    void TearDown() override {
        keystone2.reset();
        zvt_keystone2test::TearDown();
    }

    void set_render(const t_render_setting& setting) {
        store->set_int("/windows/out/", "sizeX", setting.window_width);
        store->set_int("/windows/out/", "sizeY", setting.window_height);
        store->set_int("/performance/", "outputres", setting.outputres);
        store->set_int("/performance/custom_render_resolution", "x_res", setting.custom_width);
        store->set_int("/performance/custom_render_resolution", "y_res", setting.custom_height);
    }

    // The program's own element, then one cropped on the Pivot page to the
    // left three quarters and the lower half of the picture, a soft edge
    // and a grabber.
    void make_editor_at(const t_render_setting& setting) {
        set_render(setting);
        keystone2 = std::make_unique<zvt_keystone2>();
        keystone2->create_element(wxGetTranslation("Keystone"));
        crop(*keystone2->get_elements()[1]);
        keystone2->create_element(wxGetTranslation("Softedge"));
        keystone2->create_element(wxGetTranslation("DMX Grabber"));
    }
    static void crop(zvt_keystone2element& element) {
        for (std::size_t k = 0; k < element.get_pivot_count(); ++k) {
            zvt_keystone2pivot& point = element.get_pivot(k);
            const std::array<double, 2> uv = point.get_texcoord();
            point.set_texcoord(uv[0] * 0.75, uv[1] * 0.5);
        }
    }

    // Every point's texture coordinate, a surface's as a share of the
    // picture at the render size (a ramp's and a grab's as they are).
    std::vector<std::array<double, 2>> picture_shares(zvt_outputgeometry::t_size render) const {
        const zvt_outputgeometry::t_texcoords extent =
            zvt_outputgeometry::pow2_texcoords(render.width, render.height);
        std::vector<std::array<double, 2>> out;
        for (const zvt_keystone2element* element : keystone2->get_elements())
            for (std::size_t k = 0; k < element->get_pivot_count(); ++k) {
                const std::array<double, 2> uv = element->get_pivot(k).get_texcoord();
                out.push_back(
                    element->maps_picture() ? std::array<double, 2>{uv[0] / extent.s, uv[1] / extent.t} : uv);
            }
        return out;
    }
    // The coordinates as they stand: a 1 x 1 picture fills its texture.
    std::vector<std::array<double, 2>> raw_coordinates() const { return picture_shares({1, 1}); }

    static void expect_near(const std::vector<std::array<double, 2>>& seen,
                            const std::vector<std::array<double, 2>>& wanted, const std::string& label) {
        ASSERT_EQ(seen.size(), wanted.size()) << label;
        for (std::size_t i = 0; i < seen.size(); ++i)
            for (std::size_t axis = 0; axis < 2; ++axis)
                EXPECT_NEAR(seen[i][axis], wanted[i][axis], 1e-6)
                    << label << " point " << i << " axis " << axis;
    }

    std::string written_file(const std::string& name) {
        const wxString path = resources.path() + "/" + name;
        EXPECT_TRUE(keystone2->write_file(path));
        std::ifstream in(path.utf8_string(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A press of the pen on the mask, a dark dab at the middle.
    void paint_mask() {
        zvt_bitmask& mask = keystone2->get_bitmask();
        mask.brush = {0, 100, 9, 10, 0};
        t_mouseevent event;
        event.x = mask.get_width() / 2;
        event.y = mask.get_height() / 2;
        event.extents.x2 = float(mask.get_width());
        event.extents.y2 = float(mask.get_height());
        event.kind = zvt_mousekind::press;
        mask.handle_event(&event);
        ASSERT_FALSE(mask.is_all_white());
    }

    std::unique_ptr<zvt_keystone2> keystone2;
};

struct t_carry_case {
    const char* name;
    t_render_setting from, to;
    zvt_outputgeometry::t_size from_render, to_render;
};

TEST_F(keystone2rendersize_test, EverySurfaceKeepsItsPartOfThePictureWhenTheRenderSizeChanges) {
    const t_carry_case cases[] = {
        {"power of two to not", {256, 256, 4}, {320, 240, 4}, {256, 256}, {320, 240}},
        {"small to large", {320, 240, 4}, {800, 450, 4}, {320, 240}, {800, 450}},
        {"large to small", {800, 450, 4}, {320, 240, 4}, {800, 450}, {320, 240}},
        {"resolution setting", {320, 240, 4}, {320, 240, 5, 800, 600}, {320, 240}, {800, 600}},
        {"fixed resolution, window resized", {320, 240, 1}, {800, 450, 1}, {512, 512}, {512, 512}},
    };
    for (const t_carry_case& c : cases) {
        make_editor_at(c.from);
        const std::vector<std::array<double, 2>> shares = picture_shares(c.from_render);
        set_render(c.to);
        keystone2->follow_render_size();
        EXPECT_EQ(keystone2->get_element_render_size().width, c.to_render.width) << c.name;
        EXPECT_EQ(keystone2->get_element_render_size().height, c.to_render.height) << c.name;
        expect_near(picture_shares(c.to_render), shares, c.name);

        // The texture rectangle went along: a new lattice spans the whole
        // picture at the new size.
        zvt_keystone2element& element = *keystone2->get_elements()[0];
        element.inumpivots = 3;
        element.rebuild_pivots();
        const zvt_outputgeometry::t_texcoords extent =
            zvt_outputgeometry::pow2_texcoords(c.to_render.width, c.to_render.height);
        EXPECT_NEAR(element.get_pivot(8).get_texcoord()[0], extent.s, 1e-6) << c.name;
        EXPECT_NEAR(element.get_pivot(8).get_texcoord()[1], extent.t, 1e-6) << c.name;
        EXPECT_NEAR(element.get_pivot(4).get_texcoord()[0], extent.s / 2.0, 1e-6) << c.name;
    }
}

// The widened projectors keep their overlap with their neighbours; the
// strips keep their ramps.
TEST_F(keystone2rendersize_test, ThePanoramaWizardsProjectorsAreCarriedAndItsStripsAreNot) {
    make_editor_at({256, 256, 4});
    keystone2->get_beamers().set_int_value(3);
    keystone2->get_softedge_check().set_value(1.0f);
    keystone2->run_panorama_wizard();
    ASSERT_EQ(keystone2->get_elements().size(), 7u);
    const std::vector<std::array<double, 2>> shares = picture_shares({256, 256});
    set_render({800, 450, 4});
    keystone2->follow_render_size();
    expect_near(picture_shares({800, 450}), shares, "wizard");
}

// An element added after the change is made at the new size, beside the
// carried ones.
TEST_F(keystone2rendersize_test, AnElementAddedAfterAChangeAndThePivotPageFollowTheNewSize) {
    make_editor_at({320, 240, 4});
    zvt_keystone2pivot& corner = keystone2->get_elements()[1]->get_pivot(3);
    zvt_selectablepivot<zvt_keystone2pivot>::set_selection({&corner});
    keystone2->show_pivot_page();
    EXPECT_DOUBLE_EQ(keystone2->get_pivot_control().get_u_value(), 0.625 * 0.75);
    set_render({800, 450, 4});
    keystone2->create_element(wxGetTranslation("Keystone"));
    const zvt_keystone2element& added = *keystone2->get_elements().back();
    EXPECT_NEAR(added.get_pivot(3).get_texcoord()[0], 0.78125, 1e-6);
    EXPECT_NEAR(added.get_pivot(3).get_texcoord()[1], 450.0 / 512.0, 1e-6);
    EXPECT_NEAR(keystone2->get_pivot_control().get_u_value(), 0.78125 * 0.75, 1e-6);
    EXPECT_NEAR(keystone2->get_pivot_control().get_v_value(), 450.0 / 512.0 * 0.5, 1e-6);
}

struct t_document_case {
    const char* name;
    // What stands in the root element for the render size written.
    std::string render_size;
    bool carried;
};

TEST_F(keystone2rendersize_test, ADocumentReadAtAnotherRenderSizeIsCarriedFromTheOneItSays) {
    const t_document_case cases[] = {
        {"as written", " RenderSize=\"320x240\"", true}, {"without the attribute", "", false},
        {"no size", " RenderSize=\"wide\"", false},      {"no area", " RenderSize=\"0x240\"", false},
        {"one number", " RenderSize=\"320\"", false},
    };
    make_editor_at({320, 240, 4});
    const std::vector<std::array<double, 2>> written_shares = picture_shares({320, 240});
    const std::vector<std::array<double, 2>> written_coordinates = raw_coordinates();
    const std::string text = written_file("written.zvtkeystone2");
    const std::string root = "<ZentravisKeystone2File Version=\"1735\"";
    ASSERT_EQ(text.rfind(root + " RenderSize=\"320x240\">", 0), 0u) << text.substr(0, 80);
    set_render({800, 450, 4});
    for (const t_document_case& c : cases) {
        const wxString path = resources.path() + "/read.zvtkeystone2";
        std::ofstream(path.utf8_string(), std::ios::binary)
            << root << c.render_size << text.substr(text.find('>', root.size()));
        ASSERT_TRUE(keystone2->read_file(path)) << c.name;
        ASSERT_EQ(keystone2->get_elements().size(), 4u) << c.name;
        if (c.carried)
            expect_near(picture_shares({800, 450}), written_shares, c.name);
        else
            expect_near(raw_coordinates(), written_coordinates, c.name);
        // Written again, it says the size it is at now.
        EXPECT_EQ(written_file("again.zvtkeystone2").rfind(root + " RenderSize=\"800x450\">", 0), 0u)
            << c.name;
    }
}

// A read element laid out afresh (another point count) spans what its points
// spanned: the cropped one its crop, a widened projector its overlap, not the
// whole texture.
TEST_F(keystone2rendersize_test, AReadSurfaceLaidOutAfreshSpansThePartOfThePictureItsPointsSpanned) {
    make_editor_at({320, 240, 4});
    keystone2->get_beamers().set_int_value(2);
    keystone2->get_softedge_check().set_value(0.0f);
    keystone2->run_panorama_wizard();
    keystone2->create_element(wxGetTranslation("Keystone"));
    crop(*keystone2->get_elements().back());
    const wxString path = resources.path() + "/relaid.zvtkeystone2";
    ASSERT_TRUE(keystone2->write_file(path));
    ASSERT_TRUE(keystone2->read_file(path));
    for (zvt_keystone2element* element : keystone2->get_elements()) {
        if (!element->maps_picture())
            continue;
        const std::array<double, 2> first = element->get_pivot(0).get_texcoord();
        const std::array<double, 2> last = element->get_pivot(element->get_pivot_count() - 1).get_texcoord();
        element->inumpivots = 3;
        element->rebuild_pivots();
        for (std::size_t axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(element->get_pivot(0).get_texcoord()[axis], first[axis], 1e-6) << "axis " << axis;
            EXPECT_NEAR(element->get_pivot(8).get_texcoord()[axis], last[axis], 1e-6) << "axis " << axis;
        }
    }
}

// A run at 320 x 240 makes the work (or none), saves it as the operator's
// file or not, and its output is resized to 900 x 300, where the exit keeps
// the document; the next start, at the first size or another (another
// projector), reads the copy back. Only work of the operator's that no file
// holds is unsaved there; the file saved before the resize holds what came
// back, painted mask and all. The mask of a new editor is white at the
// output's size, so the copy's white mask has another size than the new
// editor's at 400 x 300.
TEST_F(keystone2rendersize_test, OnlyTheOperatorsWorkIsUnsavedInTheNextRunAtAnotherSize) {
    const struct {
        const char* name;
        std::function<void()> work;
        bool unsaved;
    } cases[] = {
        {"nothing", [] {}, false},
        {"an element added", [this] { keystone2->create_element(wxGetTranslation("Softedge")); }, true},
        {"a surface cropped by a thousandth of the picture",
         [this] {
             zvt_keystone2pivot& corner = keystone2->get_elements()[0]->get_pivot(3);
             const std::array<double, 2> uv = corner.get_texcoord();
             corner.set_texcoord(uv[0] * 0.999, uv[1]);
         },
         true},
        {"the mask painted", [this] { paint_mask(); }, true},
        {"the mask painted and cleared",
         [this] {
             paint_mask();
             keystone2->get_bitmask().clear();
         },
         false},
    };
    zvt_scriptedanswerer answers;
    const zvt_questions::scoped_answerer installed(answers);
    const wxString kept = resources.path() + "/kept.zvtkeystone2";
    const wxString mine = resources.path() + "/mine.zvtkeystone2";
    for (const auto& c : cases)
        for (const bool saved : {false, true})
            for (const zvt_outputgeometry::t_size next : {zvt_outputgeometry::t_size{320, 240}, {400, 300}}) {
                SCOPED_TRACE(c.name + std::string(saved ? ", saved" : "") + ", next start at " +
                             std::to_string(next.width));
                zvt_filesaveable::remember_last_file("keystone2", wxFileName());
                set_render({320, 240, 4});
                keystone2 = std::make_unique<zvt_keystone2>();
                c.work();
                if (saved) {
                    wxRemoveFile(mine);
                    answers.choose(mine);
                    ASSERT_TRUE(keystone2->save_as());
                }
                set_render({900, 300, 4});
                keystone2->follow_render_size();
                ASSERT_TRUE(keystone2->write_copy(kept));

                set_render({next.width, next.height, 4});
                keystone2 = std::make_unique<zvt_keystone2>();
                ASSERT_EQ(keystone2->get_bitmask().get_width(), next.width);
                ASSERT_TRUE(keystone2->read_copy(kept));
                EXPECT_EQ(keystone2->holds_unsaved_work(), c.unsaved && !saved);
                EXPECT_EQ(keystone2->is_untitled(), !saved);
            }
    EXPECT_TRUE(answers.messages.empty());
}

} // namespace
