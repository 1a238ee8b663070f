/*
 * Holds keystone output corrections: each record has output windows as p-by-p Bezier patches of
 * pivots and soft edges as 4-by-p nets. Records are cached by file path, and current is the one
 * edited and drawn. Pivot positions are copied into the flat winpoints and softpoints stores,
 * which both the editing page's wireframes and the corrected output evaluate through OpenGL
 * evaluators. So each change of the current record or its layout ends in fill_stores. Count
 * buttons reshape the record through zvt_correctionshape, rubber-band selection fills picked for
 * the pivot class's drag selection, and records round-trip through a tinyxml document. That
 * document also serves as the snapshot for unsaved-work checks.
 */
#include <GL/glew.h>

#include "mapping/zvt_outputcorrection.h"

#include "composition/zvt_editor.h"
#include "composition/zvt_framecontext.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_keptcopies.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "core/zvt_range.h"
#include "core/zvt_xmlfile.h"
#include "gl/zvt_glhelpers.h"
#include "platform/zvt_keycode.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_textcache.h"

#include <tinyxml.h>

#include <wx/event.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// read_file refuses a file whose root element has any other name.
const char* const root_name = "zvtkeystone";
const char* const window_name = "outputwindow";
const char* const softedge_name = "softedge";
const char* const pivot_name = "Pivot";
// Translated with _() at the point where it is used in read_file.
const char* const severe_read_error = "severe error when opening keystone file. file may be corrupted";

// Half the side of a pivot's and a hide box's boxes.
constexpr float pivot_half = 0.015f;
// Hide boxes are drawn 2 * b apart, wider than their 0.04 side.
constexpr float hide_half = 0.02f;
// The side of a count button, the unit of the page's layout.
constexpr float b = 0.035f;
// The z distance between the editing page's stacked layers, so later layers draw above earlier
// ones.
constexpr float layer_step = 0.2f;
constexpr int text_size = 9;
// Grids the evaluators draw: output windows and soft edges in the output.
constexpr int window_grid = 30;
constexpr int soft_grid = 19;

// Across a soft edge's band the alpha follows the degree-5 Bezier curve of
// these six black control colours, constant along it: 0 at both sides,
// 0.97 in the middle.
const GLfloat soft_ramp[2][6][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0.1f}, {0, 0, 0, 1.5f}, {0, 0, 0, 1.5f}, {0, 0, 0, 0.1f}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {0, 0, 0, 0.1f}, {0, 0, 0, 1.5f}, {0, 0, 0, 1.5f}, {0, 0, 0, 0.1f}, {0, 0, 0, 0}}};

// The page's preview of a band: a cubic of alphas 0, 1, 1, 0 across it,
// u across for a vertical edge (4 by 2) and v across for a horizontal one
// (2 by 4).
const GLfloat preview_across_u[2][4][4] = {{{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}},
                                           {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}}};
// Laid out v-major: the outer index steps v with a stride of 8 floats and the inner index steps u
// with a stride of 4, as the glMap2f call in draw_soft_wireframes reads it.
const GLfloat preview_across_v[4][2][4] = {{{0, 0, 0, 0}, {0, 0, 0, 0}},
                                           {{0, 0, 0, 1}, {0, 0, 0, 1}},
                                           {{0, 0, 0, 1}, {0, 0, 0, 1}},
                                           {{0, 0, 0, 0}, {0, 0, 0, 0}}};

// help is an untranslated key, passed through wxGetTranslation when the buttons are made.
struct t_count_button {
    zvt_outputcorrection::count_command id;
    const char* help;
};

// In member order.
const t_count_button count_buttons[8] = {
    {zvt_outputcorrection::more_pivots, "morepivots"},
    {zvt_outputcorrection::fewer_pivots, "lesspivots"},
    {zvt_outputcorrection::more_windows, "morewins"},
    {zvt_outputcorrection::fewer_windows, "lesswins"},
    {zvt_outputcorrection::more_soft_vertical, "moresoftvert"},
    {zvt_outputcorrection::fewer_soft_vertical, "lesssoftvert"},
    {zvt_outputcorrection::more_soft_horizontal, "moresofthoriz"},
    {zvt_outputcorrection::fewer_soft_horizontal, "lesssofthoriz"},
};

// A checked box hides its window or soft edge from the page's pivots, wireframes and selection.
bool hidden(const zvt_choice& box) {
    return box.get_value() > 0.5f;
}

std::vector<float> box_values(const std::vector<std::unique_ptr<zvt_choice>>& boxes) {
    std::vector<float> values;
    for (const auto& box : boxes)
        values.push_back(box->get_value());
    return values;
}

// As many boxes as there are values for, in order.
void set_box_values(const std::vector<std::unique_ptr<zvt_choice>>& boxes, const std::vector<float>& values) {
    for (std::size_t i = 0; i < std::min(boxes.size(), values.size()); ++i)
        boxes[i]->set_value(values[i]);
}

// A missing or non-integer attribute reads as 0, which counts_fit then checks against the allowed
// ranges.
int attribute_count(const TiXmlElement& root, const char* name) {
    int value = 0;
    return root.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : 0;
}

int count_children(const TiXmlElement& root, const char* name) {
    int n = 0;
    for (const TiXmlElement* e = root.FirstChildElement(name); e; e = e->NextSiblingElement(name))
        ++n;
    return n;
}

// transZ and scale are checked too, though only transX and transY reach the stores.
bool finite_pivot(const zvt_pivot& pivot) {
    return std::isfinite(pivot.transX) && std::isfinite(pivot.transY) && std::isfinite(pivot.transZ) &&
           std::isfinite(pivot.scale);
}

// Every group holds n pivots, each at a finite place.
bool groups_fit(const std::vector<std::vector<std::unique_ptr<zvt_pivot>>>& groups, std::size_t n) {
    // An empty list of groups passes, so a record with no soft edges fits for any n.
    return std::all_of(groups.begin(), groups.end(), [n](const auto& group) {
        return group.size() == n && std::all_of(group.begin(), group.end(),
                                                [](const auto& pivot) { return finite_pivot(*pivot); });
    });
}

// Pivots are packed group after group, 3 floats each, with z left at 0. Window i at precision p
// therefore starts at float 3 * i * p * p; for p = 3, window 2 starts at 54. Points past
// store_points are dropped, and the zeroed tail keeps stale points out.
void copy_points(const std::vector<std::vector<std::unique_ptr<zvt_pivot>>>& groups, GLfloat* store) {
    std::fill(store, store + zvt_outputcorrection::store_points * 3, 0.0f);
    int n = 0;
    for (const auto& group : groups)
        for (const auto& pivot : group) {
            if (n >= zvt_outputcorrection::store_points)
                return;
            store[3 * n] = pivot->transX;
            store[3 * n + 1] = pivot->transY;
            ++n;
        }
}

} // namespace

// The starting record has precision 2 and one window, so no vertical soft edge. Its layout is
// noted into blank, so an untouched standard record never counts as unsaved work.
zvt_outputcorrection::zvt_outputcorrection()
    : zvt_filesaveable("keystone1", "*.zvtkeystone", _("Please Select a Keystone File")) {
    set_up_buttons();
    current = std::make_shared<t_correction>();
    current->precision = 2;
    current->numwin = 1;
    current->numsoftvert = current->numwin - 1;
    corrections["standard"] = current;
    rebuild_layout();
    note_record(*current, blank);
}

void zvt_outputcorrection::set_up_buttons() {
    const zvt_wptr<zvt_widget> self(this);
    // Each button is stored at the index of its command id, not its row in count_buttons, so
    // buttons follows the enum's order.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto button = std::make_unique<zvt_button>();
        button->set_rect(0.0f, 0.0f, b, b);
        // Presses on the button come back through on_command with this command id.
        button->set_command_target(self, count_buttons[i].id);
        button->set_helptext(wxGetTranslation(count_buttons[i].help));
        buttons[std::size_t(count_buttons[i].id)] = std::move(button);
    }
}

// The records go first: their pivots leave the drag selection as they die.
zvt_outputcorrection::~zvt_outputcorrection() {
    clear_picked();
    current.reset();
    corrections.clear();
}

// ---- layout ----

std::unique_ptr<zvt_pivot> zvt_outputcorrection::make_pivot() {
    // The handle is centred on the pivot's position, 0.03 on a side.
    auto pivot = std::make_unique<zvt_pivot>(false);
    pivot->set_rect(-pivot_half, -pivot_half, pivot_half, pivot_half);
    pivot->set_helptext(wxGetTranslation("drag to adjust output correction"));
    return pivot;
}

// Destroys every pivot and hide box of the record. Callers clear picked first so no selection
// pointer outlives its pivot.
void zvt_outputcorrection::clear_layout(t_correction& record) {
    record.winpivots.clear();
    record.softpivots.clear();
    record.winhide.clear();
    record.softhorizhide.clear();
    record.softverthide.clear();
}

void zvt_outputcorrection::rebuild_layout() {
    // Every pivot goes back to the standard layout for the current counts.
    take_shape(zvt_correctionshape::standard(counts_of(*current)));
}

zvt_correctionshape::t_counts zvt_outputcorrection::counts_of(const t_correction& record) {
    return {record.precision, record.numwin, record.numsoftvert, record.numsofthoriz};
}

// Keeps only x and y of each pivot; z and scale are not carried into the shape.
zvt_correctionshape zvt_outputcorrection::shape_of(const t_correction& record) {
    zvt_correctionshape shape;
    shape.counts = counts_of(record);
    const auto nets = [](const auto& groups) {
        std::vector<zvt_correctionshape::t_net> out;
        for (const auto& group : groups) {
            out.emplace_back();
            for (const auto& pivot : group)
                out.back().push_back({pivot->transX, pivot->transY});
        }
        return out;
    };
    shape.windows = nets(record.winpivots);
    shape.softedges = nets(record.softpivots);
    return shape;
}

// The current record's counts and pivots become the shape's; the hide boxes
// of the windows and soft edges that stay keep their values.
void zvt_outputcorrection::take_shape(const zvt_correctionshape& shape) {
    t_correction& c = *current;
    // Read before clear_layout destroys the boxes. Example: three windows with the second hidden,
    // reduced to two, give values 0, 1, 0; the first two are restored and the second window stays
    // hidden.
    const std::array<std::vector<float>, 3> hidden_values = {
        box_values(c.winhide), box_values(c.softverthide), box_values(c.softhorizhide)};
    clear_picked();
    clear_layout(c);
    c.precision = shape.counts.precision;
    c.numwin = shape.counts.numwin;
    c.numsoftvert = shape.counts.numsoftvert;
    c.numsofthoriz = shape.counts.numsofthoriz;
    add_pivots(shape.windows, c.winpivots);
    add_pivots(shape.softedges, c.softpivots);
    create_hide_boxes(c);
    set_box_values(c.winhide, hidden_values[0]);
    set_box_values(c.softverthide, hidden_values[1]);
    set_box_values(c.softhorizhide, hidden_values[2]);
    // Without this the output would still evaluate the old points.
    fill_stores();
}

void zvt_outputcorrection::add_pivots(const std::vector<zvt_correctionshape::t_net>& nets,
                                      t_pivot_groups& groups) {
    for (const auto& net : nets) {
        groups.emplace_back();
        for (const auto& point : net) {
            auto pivot = make_pivot();
            // The shape's coordinates are narrowed to float here.
            pivot->transX = float(point[0]);
            pivot->transY = float(point[1]);
            groups.back().push_back(std::move(pivot));
        }
    }
}

// Appends to whatever boxes the record holds, so callers pass a record whose boxes were just
// cleared or never made.
void zvt_outputcorrection::create_hide_boxes(t_correction& record) {
    const auto add = [](std::vector<std::unique_ptr<zvt_choice>>& boxes, int count, const char* help) {
        for (int i = 0; i < count; ++i) {
            auto box = std::make_unique<zvt_choice>();
            box->set_rect(-hide_half, -hide_half, hide_half, hide_half);
            box->set_helptext(wxGetTranslation(help));
            boxes.push_back(std::move(box));
        }
    };
    add(record.winhide, record.numwin, "check to hide outwin panel");
    add(record.softverthide, record.numsoftvert, "check to vertical softedge");
    add(record.softhorizhide, record.numsofthoriz, "check to hide horizontal softedge");
}

void zvt_outputcorrection::fill_window_store() {
    copy_points(current->winpivots, winpoints.data());
}

void zvt_outputcorrection::fill_soft_store() {
    copy_points(current->softpivots, softpoints.data());
}

void zvt_outputcorrection::fill_stores() {
    fill_window_store();
    fill_soft_store();
}

// ---- commands ----

void zvt_outputcorrection::on_command(t_command command) {
    // Only presses act, so a release or drag over a count button changes nothing.
    if (command.mouse_kind() != zvt_mousekind::press)
        return;
    const int id = int(command.command_id);
    if (id < more_windows || id > fewer_soft_horizontal)
        return;
    const zvt_correctionshape::t_counts to = changed_counts(count_command(id));
    // A step that clamps at its limit gives the same counts and ends here, as do counts the stores
    // cannot hold.
    if (to == counts_of(*current) || !fits_stores(to))
        return;
    const zvt_correctionshape from = shape_of(*current);
    // Pivots that the new counts can keep carry over; when some cannot, the operator is asked
    // before they go back to the standard layout.
    const zvt_correctionshape recount = from.recounted(to);
    if (!from.carried_whole_by(recount) && !agrees_to_lose_places())
        return;
    take_shape(recount);
}

zvt_correctionshape::t_counts zvt_outputcorrection::changed_counts(count_command id) const {
    zvt_correctionshape::t_counts c = counts_of(*current);
    // Example: at max_windows, more_windows gives max_windows again, so on_command sees no change.
    const auto step = [](int value, bool up, int lo, int hi) { return CLAMP(value + (up ? 1 : -1), lo, hi); };
    switch (id) {
    case more_pivots:
    case fewer_pivots:
        c.precision = step(c.precision, id == more_pivots, min_precision, max_precision);
        break;
    case more_windows:
    case fewer_windows:
        c.numwin = step(c.numwin, id == more_windows, min_windows, max_windows);
        break;
    case more_soft_vertical:
    case fewer_soft_vertical:
        c.numsoftvert = step(c.numsoftvert, id == more_soft_vertical, 0, max_softedges);
        break;
    case more_soft_horizontal:
    case fewer_soft_horizontal:
        c.numsofthoriz = step(c.numsofthoriz, id == more_soft_horizontal, 0, max_softedges);
        break;
    }
    return c;
}

// No is the default: the count stays and so does every pivot.
bool zvt_outputcorrection::agrees_to_lose_places() {
    zvt_questions::message_request question;
    question.message = wxGetTranslation(
        "The new count cannot keep every pivot where it was set: some go back to the standard layout. "
        "Change the count anyway?");
    question.caption = wxGetTranslation("Change output correction");
    question.style = wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION;
    // Closing the box or pressing No both give false.
    return zvt_questions::message_box(question) == wxYES;
}

// ---- output ----

void zvt_outputcorrection::draw_corrected_output() {
    // Draws every window as a textured p-by-p patch and then every soft edge as a black patch
    // blended by soft_ramp's alpha. Each patch is lifted 0.01 in z so later ones lie above. The
    // hide boxes are not consulted here.
    const t_correction& c = *current;
    const int p = c.precision;
    const int n = c.numwin;
    const int edges = c.numsoftvert + c.numsofthoriz;
    // The picture covers only this share of the power-of-two texture.
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    const float s_share = float(frame.s);
    const float t_share = float(frame.t);
    float depth = 0.0f;
    glEnable(GL_MAP2_TEXTURE_COORD_2);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    for (int i = 0; i < n; ++i) {
        glTranslatef(0.0f, 0.0f, 0.01f);
        depth += 0.01f;
        // Window i's control points start at 3 * i * p * p, matching copy_points. u steps 3 floats
        // and v steps one row of p points.
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, p, 0, 1, 3 * p, p, &winpoints[std::size_t(3 * i * p * p)]);
        glMapGrid2f(window_grid, 0, 1, window_grid, 0, 1);
        // Example: a slice of 0.5 to 1.0 with an s share of 0.8 maps the window to s from 0.4 to
        // 0.8 of the texture.
        const std::pair<double, double> slice = zvt_correctionshape::window_slice(counts_of(c), i);
        const float s0 = float(slice.first) * s_share;
        const float s1 = float(slice.second) * s_share;
        // A 2-by-2 linear map: u runs across the slice in s and v runs from 0 to the t share.
        const GLfloat texcoords[4][2] = {{s0, 0}, {s1, 0}, {s0, t_share}, {s1, t_share}};
        glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 2, 0, 1, 4, 2, &texcoords[0][0]);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEvalMesh2(GL_FILL, 0, window_grid, 0, window_grid);
    }
    glDisable(GL_MAP2_TEXTURE_COORD_2);
    glDisable(GL_MAP2_VERTEX_3);
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_NORMALIZE);
    glEnable(GL_MAP2_COLOR_4);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Texturing is off so soft edges blend as plain black; it is turned back on after the loop.
    glDisable(GL_TEXTURE_2D);
    for (int m = 0; m < edges; ++m) {
        glTranslatef(0.0f, 0.0f, 0.01f);
        depth += 0.01f;
        // Soft edge m starts at 12 * m * p, that is 4 * p points of 3 floats. u takes 4 points
        // across the band and v takes p points along it.
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, p, &softpoints[std::size_t(12 * m * p)]);
        // Six colours across in u, with two identical rows in v, so the alpha is the same all
        // along the band.
        glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, 6, 0, 1, 24, 2, &soft_ramp[0][0][0]);
        glMapGrid2f(soft_grid, 0, 1, soft_grid, 0, 1);
        glEvalMesh2(GL_FILL, 0, soft_grid, 0, soft_grid);
    }
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_MAP2_VERTEX_3);
    glDisable(GL_MAP2_COLOR_4);
    // Undoes the summed lifts, since this method pushes no matrix.
    glTranslatef(0.0f, 0.0f, -depth);
}

// ---- editing view ----

void zvt_outputcorrection::draw() {
    // Each part lies layer_step above the previous one, and the push and pop keep these lifts out
    // of the caller's matrix.
    glPushMatrix();
    draw_info_panel();
    glTranslatef(0.0f, 0.0f, layer_step);
    draw_count_rows();
    glTranslatef(0.0f, 0.0f, layer_step);
    draw_output_area();
    glPopMatrix();
}

void zvt_outputcorrection::draw_info_panel() const {
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    draw_rect(GL_QUADS, 0.05f, 0.19f - 6 * b, 1.95f, 0.21f + 1.5f * b);
    glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    draw_rect(GL_LINE_LOOP, 0.05f, 0.19f - 6 * b, 1.95f, 0.21f + 1.5f * b);
    const std::pair<const char*, int> lines[4] = {
        {"Number of Pivots per Patch", current->precision},
        {"Number of Output Windows", current->numwin},
        {"Number of Vertical Softedges", current->numsoftvert},
        {"Number of Horizontical Softedges", current->numsofthoriz},
    };
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    for (int k = 0; k < 4; ++k) {
        glRasterPos2f(0.1f, 0.2f - 1.5f * b * float(k));
        // Example: the window line reads "Number of Output Windows (2)" in the current language.
        draw_text(wxGetTranslation(lines[k].first) + wxString::Format(" (%d)", lines[k].second), text_size);
    }
}

void zvt_outputcorrection::draw_count_rows() {
    const std::pair<count_command, count_command> rows[4] = {{fewer_pivots, more_pivots},
                                                             {fewer_windows, more_windows},
                                                             {fewer_soft_vertical, more_soft_vertical},
                                                             {fewer_soft_horizontal, more_soft_horizontal}};
    // The pivots row has no hide boxes.
    const std::vector<std::unique_ptr<zvt_choice>>* boxes[4] = {
        nullptr, &current->winhide, &current->softverthide, &current->softhorizhide};
    for (int r = 0; r < 4; ++r) {
        glPushMatrix();
        glTranslatef(1.0f, 0.2f - 1.5f * b * float(r), 0.0f);
        glColor4f(0.6f, 0.6f, 0.6f, 0.6f);
        get_count_button(rows[r].first).draw_with_frame();
        glTranslatef(b, 0.0f, 0.0f);
        get_count_button(rows[r].second).draw_with_frame();
        // Moves back to the first button, up to its middle and slightly forward in z. The lines
        // then draw a minus on the fewer button and a plus on the more button.
        glTranslatef(-b, b / 2.0f, 0.01f);
        glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
        glBegin(GL_LINES);
        glVertex2f(0.1f * b, 0.0f);
        glVertex2f(0.9f * b, 0.0f);
        glVertex2f(1.1f * b, 0.0f);
        glVertex2f(1.9f * b, 0.0f);
        glVertex2f(1.5f * b, 0.3f * b);
        glVertex2f(1.5f * b, -0.3f * b);
        glEnd();
        if (boxes[r]) {
            // Boxes start 3 * b right of the fewer button and sit 2 * b apart.
            glTranslatef(3.0f * b, b / 2.0f, 0.0f);
            for (const auto& box : *boxes[r]) {
                glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
                box->draw();
                glTranslatef(2.0f * b, 0.0f, 0.0f);
            }
        }
        glPopMatrix();
    }
}

void zvt_outputcorrection::draw_output_area() {
    // Example: for 1920 by 1080 the unit square is scaled to 0.5625 high. A zero width skips
    // scaling, and an output taller than wide stays square.
    const zvt_outputgeometry::t_size out = zvt_outputgeometry::output_size();
    glTranslatef(0.5f, 0.5f, 0.0f);
    if (out.width > 0)
        glScalef(1.0f, std::min(1.0f, float(out.height) / float(out.width)), 1.0f);
    draw_pivots();
    glTranslatef(0.0f, 0.0f, layer_step);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_rect(GL_LINE_LOOP, 0.0f, 0.0f, 1.0f, 1.0f);
    glRasterPos2f(-0.075f, -0.025f);
    draw_text("0/0", text_size);
    glRasterPos2f(1.025f, 1.025f);
    draw_text(wxString::Format("%d/%d", out.width, out.height), text_size);
    glTranslatef(0.0f, 0.0f, layer_step);
    draw_window_wireframes();
    glTranslatef(0.0f, 0.0f, layer_step);
    draw_soft_wireframes();
}

// A window without a box counts as shown.
bool zvt_outputcorrection::window_hidden(std::size_t window) const {
    return window < current->winhide.size() && hidden(*current->winhide[window]);
}

// Vertical soft edges come first in the list, each with its own box.
bool zvt_outputcorrection::soft_hidden(std::size_t edge) const {
    const std::size_t v = current->softverthide.size();
    if (edge < v)
        return hidden(*current->softverthide[edge]);
    // An index past both lists counts as shown.
    return edge - v < current->softhorizhide.size() && hidden(*current->softhorizhide[edge - v]);
}

// Pivots of hidden windows and soft edges are not drawn, and select_in_rectangle skips them the
// same way.
void zvt_outputcorrection::draw_pivots() {
    for (std::size_t i = 0; i < current->winpivots.size(); ++i)
        if (!window_hidden(i))
            for (const auto& pivot : current->winpivots[i]) {
                glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
                pivot->draw();
            }
    for (std::size_t m = 0; m < current->softpivots.size(); ++m)
        if (!soft_hidden(m))
            for (const auto& pivot : current->softpivots[m]) {
                glColor4f(0.4f, 0.4f, 0.6f, 1.0f);
                pivot->draw();
            }
}

void zvt_outputcorrection::draw_window_wireframes() {
    // Refilled on every draw, so a pivot being dragged moves its wireframe at once.
    fill_window_store();
    const int p = current->precision;
    glEnable(GL_MAP2_VERTEX_3);
    glColor4f(0.4f, 0.4f, 0.4f, 0.6f);
    for (int i = 0; i < current->numwin; ++i) {
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, p, 0, 1, 3 * p, p, &winpoints[std::size_t(3 * i * p * p)]);
        glMapGrid2f(window_grid, 0, 1, window_grid, 0, 1);
        // The map is still loaded for a hidden window; only its mesh is skipped.
        if (!window_hidden(std::size_t(i)))
            glEvalMesh2(GL_LINE, 0, window_grid, 0, window_grid);
    }
    glDisable(GL_MAP2_VERTEX_3);
}

void zvt_outputcorrection::draw_soft_wireframes() {
    fill_soft_store();
    const int p = current->precision;
    glEnable(GL_MAP2_VERTEX_3);
    for (int m = 0; m < int(current->softpivots.size()); ++m) {
        if (soft_hidden(std::size_t(m)))
            continue;
        const GLfloat* points = &softpoints[std::size_t(12 * m * p)];
        // Groups below numsoftvert are vertical edges, in the order soft_hidden also assumes.
        const bool vertical = m < current->numsoftvert;
        const int u_steps = vertical ? 4 : 2;
        const int v_steps = vertical ? 2 : 4;
        // A vertical edge takes u across its 4 points (stride 3) and v along its p points (stride
        // 12). A horizontal edge swaps them, so u runs along and v across.
        if (vertical)
            glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, p, points);
        else
            glMap2f(GL_MAP2_VERTEX_3, 0, 1, 12, p, 0, 1, 3, 4, points);
        // A coarse 4-by-2 or 2-by-4 grid, with its 4 steps across the band.
        glMapGrid2f(u_steps, 0, 1, v_steps, 0, 1);
        glColor4f(0.4f, 0.4f, 0.5f, 1.0f);
        glEvalMesh2(GL_LINE, 0, u_steps, 0, v_steps);
        glEnable(GL_MAP2_COLOR_4);
        glEnable(GL_COLOR_MATERIAL);
        if (vertical)
            glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, 4, 0, 1, 16, 2, &preview_across_u[0][0][0]);
        else
            glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, 2, 0, 1, 8, 4, &preview_across_v[0][0][0]);
        glEvalMesh2(GL_FILL, 0, u_steps, 0, v_steps);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_MAP2_COLOR_4);
    }
    glDisable(GL_MAP2_VERTEX_3);
}

// ---- selection ----

void zvt_outputcorrection::clear_picked() {
    picked.clear();
}

// The pivot class works on a plain list, so the set is copied into a vector each time.
void zvt_outputcorrection::publish_selection() {
    zvt_pivot::set_drag_selection(std::vector<zvt_pivot*>(picked.begin(), picked.end()));
}

void zvt_outputcorrection::select_in_rectangle() {
    // Alt in the last key press adds to the existing selection; otherwise the rectangle replaces
    // it.
    if (!zvt_keystate::alt_in_last_key_down())
        clear_picked();
    if (!global_editor)
        return;
    const std::array<float, 4> region = global_editor->get_selection_rect();
    t_widget_extents box;
    global_editor->get_window_extents(box);
    const float width = box.x2 - box.x1;
    const float height = box.y2 - box.y1;
    // min and max make a band dragged in any direction give the same region, converted from the
    // editor's fractions to window pixels.
    const float x1 = box.x1 + std::min(region[0], region[2]) * width;
    const float x2 = box.x1 + std::max(region[0], region[2]) * width;
    const float y1 = box.y1 + std::min(region[1], region[3]) * height;
    const float y2 = box.y1 + std::max(region[1], region[3]) * height;
    for (std::size_t i = 0; i < current->winpivots.size(); ++i)
        if (!window_hidden(i))
            pick_inside(current->winpivots[i], x1, y1, x2, y2);
    for (std::size_t m = 0; m < current->softpivots.size(); ++m)
        if (!soft_hidden(m))
            pick_inside(current->softpivots[m], x1, y1, x2, y2);
    // Published even when nothing was picked, so an empty rectangle clears the pivots' drag
    // selection.
    publish_selection();
}

// The whole handle, both its corners, must lie inside (bounds included).
void zvt_outputcorrection::pick_inside(const std::vector<std::unique_ptr<zvt_pivot>>& pivots, float x1,
                                       float y1, float x2, float y2) {
    for (const auto& pivot : pivots) {
        t_widget_extents handle;
        pivot->get_window_extents(handle);
        const auto inside = [&](float x, float y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
        if (inside(handle.x1, handle.y1) && inside(handle.x2, handle.y2))
            picked.insert(pivot.get());
    }
}

// Moves the selection by one output pixel per arrow key, or five with Shift. Example: 1920 wide
// gives dx = 1/1920. Up is positive y. An output with no size does nothing.
void zvt_outputcorrection::nudge_selection(const wxKeyEvent& key) {
    const zvt_outputgeometry::t_size out = zvt_outputgeometry::output_size();
    if (out.width <= 0 || out.height <= 0)
        return;
    const float times = key.ShiftDown() ? 5.0f : 1.0f;
    const float dx = times / float(out.width);
    const float dy = times / float(out.height);
    // The start is taken before every move, so each key press is a fresh move from where the
    // pivots stand.
    zvt_pivot::remember_selection_start();
    switch (key.GetKeyCode()) {
    case CLASSIC_KEY_LEFT:
        zvt_pivot::move_selection(-dx, 0.0f);
        break;
    case CLASSIC_KEY_RIGHT:
        zvt_pivot::move_selection(dx, 0.0f);
        break;
    case CLASSIC_KEY_UP:
        zvt_pivot::move_selection(0.0f, dy);
        break;
    case CLASSIC_KEY_DOWN:
        zvt_pivot::move_selection(0.0f, -dy);
        break;
    default:
        break;
    }
}

// ---- files ----

bool zvt_outputcorrection::is_cached(const wxString& path) const {
    return corrections.count(path.utf8_string()) > 0;
}

bool zvt_outputcorrection::save_to_file(wxFileName file) {
    return write_file(file.GetFullPath());
}

bool zvt_outputcorrection::load_from_file(wxFileName file) {
    return read_file(file.GetFullPath());
}

// numwin is not written; parse_document derives it from the number of window elements. Each group
// becomes one element whose children the pivots write themselves.
void zvt_outputcorrection::write_document(const t_correction& record, TiXmlDocument& document) {
    document.InsertEndChild(zvt_config::system_declaration());
    auto* root = new TiXmlElement(root_name);
    root->SetAttribute("precision", record.precision);
    root->SetAttribute("numsoftvert", record.numsoftvert);
    root->SetAttribute("numsofthoriz", record.numsofthoriz);
    document.LinkEndChild(root);
    const auto write_groups = [root](const auto& groups, const char* name) {
        for (const auto& group : groups) {
            auto* element = new TiXmlElement(name);
            for (const auto& pivot : group)
                pivot->save_xml(element);
            root->LinkEndChild(element);
        }
    };
    write_groups(record.winpivots, window_name);
    write_groups(record.softpivots, softedge_name);
}

// The document serves as a snapshot, so later comparisons are made on the written form of a
// record.
void zvt_outputcorrection::note_record(const t_correction& record, zvt_savedwork& work) {
    TiXmlDocument document;
    write_document(record, document);
    work.note(document);
}

bool zvt_outputcorrection::write_file(const wxString& path) {
    // A failed save and a thrown exception both end in the same report, each with its own reason.
    wxString reason;
    try {
        TiXmlDocument document;
        write_document(*current, document);
        if (zvt_xmlfile::save(path, document, reason)) {
            // The copy kept for the next start is no file of the operator's.
            if (!zvt_keptcopies::is_kept_copy(path))
                current->saved.note(document);
            return true;
        }
    } catch (const std::exception& failure) {
        reason = wxString::FromUTF8(failure.what());
    }
    report_save_failure(_("Could not save keystone") + " " + path + ": " + reason);
    return false;
}

bool zvt_outputcorrection::holds_unsaved_work() const {
    TiXmlDocument document;
    write_document(*current, document);
    // Work counts as unsaved only when it differs from both its last saved form and the untouched
    // standard record.
    return !current->saved.kept(document) && !blank.kept(document);
}

bool zvt_outputcorrection::copy_holds_saved_work() const {
    TiXmlDocument document;
    write_document(*current, document);
    return current->saved.kept(document);
}

wxString zvt_outputcorrection::work_name() const {
    return _("output correction");
}

void zvt_outputcorrection::read_kept_copy() {
    current->saved.forget();
}

// False when the file cannot be loaded. Otherwise the answer and any noting come from note_if_same
// on the file and the current record.
bool zvt_outputcorrection::holds_file(const wxString& path) {
    TiXmlDocument file;
    TiXmlDocument document;
    wxString reason;
    if (!zvt_xmlfile::load(path, file, reason))
        return false;
    write_document(*current, document);
    return current->saved.note_if_same(file, document);
}

// Nothing changes unless the whole file is a correction the program can
// show: the current record, the cache and the output stay as they were.
bool zvt_outputcorrection::read_file(const wxString& path) {
    const wxString refused = _(severe_read_error) + ": " + path;
    try {
        TiXmlDocument document;
        wxString reason;
        t_record record;
        if (zvt_xmlfile::load(path, document, reason)) {
            // A failed load keeps the loader's reason, and a null record replaces it with the text
            // below.
            record = parse_document(document);
            if (!record)
                reason =
                    "it holds no correction this program can show (a \"zvtkeystone\" root whose windows and "
                    "soft edges have the pivots its counts ask for)";
        }
        if (!record) {
            report_error(refused + ": " + reason);
            return false;
        }
        // The record's snapshot starts as its own contents, so a freshly read file holds no
        // unsaved work.
        note_record(*record, record->saved);
        clear_picked();
        // Reading the same path again replaces its cache entry.
        corrections[path.utf8_string()] = record;
        current = record;
        // parse_document makes no hide boxes, so every window and soft edge of a read file starts
        // shown.
        create_hide_boxes(*current);
        fill_stores();
        return true;
    } catch (const std::exception& failure) {
        report_error(refused + ": " + wxString::FromUTF8(failure.what()));
    } catch (...) {
        report_error(refused);
    }
    return false;
}

// Returns null for a wrong root name, counts out of range, a soft-edge element count other than
// numsoftvert plus numsofthoriz, no window, counts too big for the stores, or groups with a wrong
// or non-finite pivot count. Example: precision 3 needs 9 pivots per window and 12 per soft edge.
zvt_outputcorrection::t_record zvt_outputcorrection::parse_document(const TiXmlDocument& document) {
    const TiXmlElement* root = document.RootElement();
    if (root->ValueStr() != root_name)
        return nullptr;
    auto record = std::make_shared<t_correction>();
    record->precision = attribute_count(*root, "precision");
    record->numsoftvert = attribute_count(*root, "numsoftvert");
    record->numsofthoriz = attribute_count(*root, "numsofthoriz");
    const int softedges = count_children(*root, softedge_name);
    if (!counts_fit(*record, softedges))
        return nullptr;
    // Only a window without pivots is worth a warning of its own.
    const auto read_groups = [root](const char* name, auto& groups, bool warn_empty) {
        for (const TiXmlElement* e = root->FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
            groups.emplace_back();
            if (!read_pivots(*e, groups.back()) && warn_empty)
                report_error(_("warning: no pivots. keystone file may be incompatible. "));
        }
    };
    read_groups(window_name, record->winpivots, true);
    read_groups(softedge_name, record->softpivots, false);
    // The window count comes from the file's window elements, since no attribute holds it.
    record->numwin = int(record->winpivots.size());
    const std::size_t p = std::size_t(record->precision);
    if (record->numwin < 1 || !fits_stores(counts_of(*record)) || !groups_fit(record->winpivots, p * p) ||
        !groups_fit(record->softpivots, 4 * p))
        return nullptr;
    return record;
}

// From the first "Pivot" on, every element is a pivot. False when there is
// none.
bool zvt_outputcorrection::read_pivots(const TiXmlElement& group,
                                       std::vector<std::unique_ptr<zvt_pivot>>& pivots) {
    const TiXmlElement* e = group.FirstChildElement(pivot_name);
    if (!e)
        return false;
    for (; e; e = e->NextSiblingElement()) {
        auto pivot = make_pivot();
        // Each pivot loads with the current frame time.
        pivot->load_xml(e, frame_time_ms.load());
        pivots.push_back(std::move(pivot));
    }
    return true;
}

// A file may hold more windows than the buttons make: more pivots for each
// must still fit.
bool zvt_outputcorrection::fits_stores(const zvt_correctionshape::t_counts& counts) {
    const int p = counts.precision;
    // Example: three windows at precision 4 need 48 points, and two soft edges at precision 4 need
    // 32; each side is checked separately against store_points.
    return counts.numwin * p * p <= store_points &&
           (counts.numsoftvert + counts.numsofthoriz) * 4 * p <= store_points;
}

bool zvt_outputcorrection::counts_fit(const t_correction& record, int softedges) {
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // numwin is left out here; parse_document checks it after the windows are read.
    return within(record.precision, min_precision, max_precision) &&
           within(record.numsoftvert, 0, max_softedges) && within(record.numsofthoriz, 0, max_softedges) &&
           record.numsoftvert + record.numsofthoriz == softedges;
}

// ---- cache ----

bool zvt_outputcorrection::load(const wxString& path) {
    const auto found = corrections.find(path.utf8_string());
    // An uncached path is handed to open_file, and false means the record did not change here.
    if (found == corrections.end()) {
        open_file(path);
        return false;
    }
    clear_picked();
    current = found->second;
    // The record switches before take_file, and the stores are refilled after it.
    take_file(path);
    fill_stores();
    return true;
}

void zvt_outputcorrection::preload(const wxString& path) {
    // read_file caches the file and makes it current. Restoring the remembered record and
    // refilling the stores leaves only the cache changed, though the selection is cleared along
    // the way.
    const t_record remembered = current;
    read_file(path);
    current = remembered;
    fill_stores();
}
