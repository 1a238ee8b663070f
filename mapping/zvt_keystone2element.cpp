/*
 * Lays out a keystone element as an n by n lattice of pivots and draws it as an OpenGL
 * two-dimensional evaluator mesh, either textured by the picture or, for soft-edge types, by an
 * alpha ramp built from a grade curve. rebuild_pivots spreads the pivots over the position
 * rectangle and their texture coordinates over the texture rectangle. Scale and rotation are
 * applied as the change since the values last applied. The ramp is computed into ramp_alphas when
 * the curve changes and uploaded to a pooled texture only at the next draw. Loading reads the
 * settings, rebuilds the lattice, then overwrites it with the saved points.
 */
#include <GL/glew.h>

#include "mapping/zvt_keystone2element.h"

#include "composition/zvt_editor.h"
#include "composition/zvt_render.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "core/zvt_range.h"
#include "gl/zvt_glhelpers.h"
#include "gl/zvt_texturepool.h"
#include "mapping/zvt_keystone2pivot.h"
#include "mapping/zvt_splinecontrol.h"

#include <tinyxml.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Each layer of the editor view (mesh, construction lines, point handles, curve, delete button) is
// pushed this far along z, so later layers lie in front of earlier ones.
constexpr float element_depth_step = 0.01f;
constexpr float handle_width = 0.08f;
constexpr float handle_height = 0.04f;
constexpr float delete_width = 0.04f;
constexpr float point_half_width = 0.013f;
constexpr float point_half_height = 0.02f;
// Beyond the rectangle, widened elements reach this share of its width.
constexpr double widening = 0.1;
constexpr float degrees_to_radians = 0.017453293005625408f;
constexpr int curve_pixels = 100;
constexpr int ramp_owner_tag = 2;
constexpr double ramp_gain = 1.1;
constexpr double ramp_power = 5.0;
// Each map holds at most 8 x 8 points.
constexpr int map_points = zvt_keystone2element::max_pivots * zvt_keystone2element::max_pivots;
const char* const element_name = "Keystone2Element";
const char* const load_failure = "cannot load keystone2 element";

// The field keeps its current value when the attribute is absent or to_int gives nothing, so
// defaults survive partial files.
void read_int(const TiXmlElement& element, const char* name, int& field) {
    if (const auto value = zvt_numbertext::to_int(element.Attribute(name)))
        field = *value;
}

// Construction grid divisions: one quad for a single patch, else fine
// enough to show the curve.
int construction_grid(int n) {
    if (n == 2)
        return 1;
    return n % 2 == 1 ? 20 : 19;
}

} // namespace

// Types up to grabber start with construction shown; rebuild_pivots clamps the given counts before
// any pivot is made.
zvt_keystone2element::zvt_keystone2element(const t_rect& position_rect, const t_rect& texture_rect,
                                           int inumpivots, int iprecision, int type)
    : iprecision(iprecision), inumpivots(inumpivots), show_construction(type <= grabber),
      position_rect(position_rect), texture_rect(texture_rect), type(type) {
    set_rect(0.0f, 0.0f, handle_width, handle_height);
    set_helptext("Doubleclick to toggle geometry");
    delete_button.set_rect(0.0f, 0.0f, delete_width, handle_height);
    // The delete button reports delete_command to this element, which acts on it in on_command
    // only on mouse release.
    delete_button.set_command_target(zvt_wptr<zvt_widget>(this), delete_command);
    rebuild_pivots();
    match_grade_curve_to_type();
}

zvt_keystone2element::~zvt_keystone2element() {
    while (!pivots.empty())
        pivots.pop_back();
    // The ramp texture goes back to the pool; the pivots are owned by the vector and destroyed
    // with it.
    zvt_texturepool::release_texture(ramp_texture);
}

// ---- lattice ----

double zvt_keystone2element::column_u(int c, int n) const {
    // e is the column's share across the lattice: with a texture rectangle 0..1, n = 4 and
    // widened_both, columns give u = -0.1, 0.333, 0.667, 1.1, so only the outer columns reach past
    // the rectangle.
    const double e = double(c - 1) / double(n - 1);
    const double width = double(texture_rect.x2) - double(texture_rect.x1);
    double u = texture_rect.x1 + e * width;
    if (c == 1 && (type == widened_left || type == widened_both))
        u -= widening * width;
    if (c == n && (type == widened_right || type == widened_both))
        u += widening * width;
    return u;
}

// c and r are 1-based; the pivot's command id is their sum, and its position interpolates the
// position rectangle as its texture coordinate does the texture rectangle.
void zvt_keystone2element::add_pivot(int c, int r, int n) {
    const float e = float(c - 1) / float(n - 1);
    const float m = float(r - 1) / float(n - 1);
    auto pivot = std::make_unique<zvt_keystone2pivot>();
    pivot->set_texcoord(column_u(c, n), texture_rect.y1 + m * (double(texture_rect.y2) - texture_rect.y1));
    pivot->set_colour(1.0f, 1.0f, 1.0f, 1.0f);
    pivot->transX = position_rect.x1 + e * (position_rect.x2 - position_rect.x1);
    pivot->transY = position_rect.y1 + m * (position_rect.y2 - position_rect.y1);
    pivot->set_rect(-point_half_width, -point_half_height, point_half_width, point_half_height);
    pivot->set_command_target(zvt_wptr<zvt_widget>(this), c + r);
    pivots.push_back(std::move(pivot));
}

// Pivots are pushed column by column, so the pivot at column c, row r (1-based) sits at index
// (c-1)*n + (r-1), the order build_maps and get_control_point rely on. Rotation and scale restart
// at 0 and 100 because the new lattice carries neither.
void zvt_keystone2element::rebuild_pivots() {
    while (!pivots.empty())
        pivots.pop_back();
    irotation = last_rotation = 0;
    iscale = last_scale = 100;
    inumpivots = CLAMP(inumpivots, min_pivots, max_pivots);
    iprecision = CLAMP(iprecision, min_precision, max_precision);
    for (int c = 1; c <= inumpivots; ++c)
        for (int r = 1; r <= inumpivots; ++r)
            add_pivot(c, r, inumpivots);
}

// Only picture-mapping elements are scaled; both the rectangle and every pivot's coordinate are
// multiplied, so a later rebuild spans the same part of the picture.
void zvt_keystone2element::scale_picture_texcoords(double su, double sv) {
    if (!maps_picture())
        return;
    texture_rect = {float(texture_rect.x1 * su), float(texture_rect.y1 * sv), float(texture_rect.x2 * su),
                    float(texture_rect.y2 * sv)};
    for (const auto& pivot : pivots) {
        const std::array<double, 2> uv = pivot->get_texcoord();
        pivot->set_texcoord(uv[0] * su, uv[1] * sv);
    }
}

void zvt_keystone2element::apply_scale() {
    // The factor is relative to the last applied scale: going from 100 to 150 multiplies by 1.5,
    // then from 150 to 120 by 0.8. Positions are scaled about the element's origin, since pivots
    // are drawn relative to its translation.
    const float f = float(iscale) / float(last_scale);
    last_scale = iscale;
    for (const auto& pivot : pivots) {
        pivot->transX *= f;
        pivot->transY *= f;
    }
}

// The turn is made in the output window's proportions, so that a square on
// the projection stays square.
void zvt_keystone2element::apply_rotation() {
    const float delta = float(irotation - last_rotation) * degrees_to_radians;
    last_rotation = irotation;
    // last_rotation is updated before this check, so with a window of no size the turn counts as
    // applied though nothing moves.
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    if (window.width <= 0 || window.height <= 0)
        return;
    const float a = float(window.width) / float(window.height);
    const float b = float(window.height) / float(window.width);
    for (const auto& pivot : pivots) {
        const float x = pivot->transX / a;
        const float y = pivot->transY / b;
        const float rho = std::sqrt(x * x + y * y);
        // The angle is measured from the y axis toward x (atan2 of x over y), so sin gives the new
        // x and cos the new y, and a positive change turns from +y toward +x.
        const float theta = std::atan2(x, y) + delta;
        pivot->transX = rho * std::sin(theta) * a;
        pivot->transY = rho * std::cos(theta) * b;
    }
}

// Appends to out without clearing it.
void zvt_keystone2element::get_pivots(std::vector<zvt_keystone2pivot*>& out) const {
    for (const auto& pivot : pivots)
        out.push_back(pivot.get());
}

// Column and row here are 0-based; the index follows the column-major layout of rebuild_pivots,
// and an empty pointer is returned outside the lattice or past the pivots held.
zvt_wptr<zvt_widget> zvt_keystone2element::get_control_point(int column, int row) const {
    if (column < 0 || row < 0 || column >= inumpivots || row >= inumpivots)
        return zvt_wptr<zvt_widget>();
    const std::size_t index = std::size_t(column * inumpivots + row);
    if (index >= pivots.size())
        return zvt_wptr<zvt_widget>();
    return zvt_wptr<zvt_widget>(pivots[index].get());
}

// ---- soft-edge ramp ----

void zvt_keystone2element::make_grade_curve() {
    // The curve starts as the straight line through three points, so before editing the ramp
    // follows only gain and power.
    grade_curve =
        std::make_unique<zvt_splinecontrol>(std::vector<wxRealPoint>{{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
    grade_curve->set_command_target(zvt_wptr<zvt_widget>(this), grade_command);
}

// Non-soft-edge types drop the curve, zero the alphas and free the texture. A soft-edge element
// that already has a curve keeps it, and the ramp is only rebuilt here when the curve is new.
void zvt_keystone2element::match_grade_curve_to_type() {
    if (!is_softedge()) {
        grade_curve.reset();
        ramp_alphas.fill(0);
        zvt_texturepool::release_texture(ramp_texture);
        return;
    }
    if (!grade_curve) {
        make_grade_curve();
        build_ramp();
    }
}

void zvt_keystone2element::build_ramp() {
    if (!grade_curve)
        return;
    for (int i = 0; i < ramp_size; ++i) {
        // share runs from 0 up to (ramp_size-1)/ramp_size and never reaches 1; falling types read
        // the curve from t = 1 downward.
        const float share = float(i) * (1.0f / float(ramp_size));
        const float t = type == softedge_rising ? share : 1.0f - share;
        const float p = float(std::pow(double(grade_curve->evaluate(t)) * ramp_gain, ramp_power));
        const float a = CLAMP(p, 0.0f, 1.0f);
        // The cast truncates, so 0.0503 becomes 12, not 13.
        ramp_alphas[std::size_t(i)] = static_cast<unsigned char>(a * 255.0f);
    }
    // Marks the texture stale; the upload waits for build_ramp_texture at draw time, when a
    // context is current.
    ramp_uploaded = false;
}

void zvt_keystone2element::build_ramp_texture() {
    // A texture name that is no longer a texture is acquired again and filled, even when the ramp
    // was already uploaded.
    if (ramp_uploaded && ramp_texture && glIsTexture(ramp_texture))
        return;
    if (!ramp_texture || !glIsTexture(ramp_texture)) {
        ramp_texture = zvt_texturepool::acquire_texture(ramp_size, ramp_size, ramp_owner_tag,
                                                        zvt_texturepool::mode_plain, GL_RGBA);
        zvt_texturepool::set_edges(ramp_texture, true);
    }
    std::vector<unsigned char> image(std::size_t(ramp_size * ramp_size * 4), 0);
    // texel % ramp_size is the column, so every row holds the same alphas and the ramp varies
    // along x only, with colour bytes left at zero.
    for (std::size_t texel = 0; texel < std::size_t(ramp_size * ramp_size); ++texel)
        image[texel * 4 + 3] = ramp_alphas[texel % ramp_size];
    glBindTexture(GL_TEXTURE_2D, ramp_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, ramp_size, ramp_size, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    ramp_uploaded = true;
}

// ---- drawing ----

// The map's u runs along a column (down the rows) and v across the columns.
void zvt_keystone2element::build_maps(bool preview) const {
    // The arrays are zeroed, so entries past the pivots held are 0.
    GLfloat vertices[map_points][3] = {};
    GLfloat texcoords[map_points][2] = {};
    GLfloat colours[map_points][4] = {};
    const std::size_t count = std::min<std::size_t>(pivots.size(), map_points);
    for (std::size_t k = 0; k < count; ++k) {
        const zvt_keystone2pivot& p = *pivots[k];
        vertices[k][0] = p.transX;
        vertices[k][1] = p.transY;
        vertices[k][2] = p.transZ;
        const std::array<double, 2> uv = p.get_texcoord();
        texcoords[k][0] = float(uv[0]);
        texcoords[k][1] = float(uv[1]);
        const std::array<float, 4> colour = p.get_colour();
        std::copy(colour.begin(), colour.end(), colours[k]);
        // Only the editor preview of types up to grabber takes alpha from fopacity; draw_surface
        // passes false and keeps the points' own alpha.
        if (preview && type <= grabber)
            colours[k][3] = fopacity;
    }
    const int n = inumpivots;
    // u has order n with stride 3, stepping from one pivot to the next row in the same column, and
    // v steps 3n, a whole column: with n = 4, u advances index by 1 and v by 4.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, n, 0, 1, 3 * n, n, &vertices[0][0]);
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, n, 0, 1, 2 * n, n, &texcoords[0][0]);
    glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, n, 0, 1, 4 * n, n, &colours[0][0]);
    // The mesh is iprecision by iprecision quads over the full 0..1 square, which evaluate_mesh
    // evaluates in full.
    glMapGrid2f(iprecision, 0.0f, 1.0f, iprecision, 0.0f, 1.0f);
}

// Soft edges show their ramp in white, untouched by the points' colours;
// the others show the picture tinted by them.
void zvt_keystone2element::evaluate_mesh(GLuint picture) {
    glEnable(GL_TEXTURE_2D);
    // The colour map stays off for soft edges, so the current white colour applies rather than the
    // points' colours.
    if (is_softedge()) {
        build_ramp_texture();
        glColor3f(1.0f, 1.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, ramp_texture);
        glEvalMesh2(GL_FILL, 0, iprecision, 0, iprecision);
    } else {
        // Only here are the evaluated point colours enabled, and they are disabled again so a
        // later soft-edge mesh is not tinted.
        glEnable(GL_MAP2_COLOR_4);
        glBindTexture(GL_TEXTURE_2D, picture);
        glEvalMesh2(GL_FILL, 0, iprecision, 0, iprecision);
        glDisable(GL_MAP2_COLOR_4);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Draws only the mesh, with no depth step, construction or handles, and leaves the evaluator
// switches off again; the element's own translation moves the pivots, which are relative to it.
void zvt_keystone2element::draw_surface(GLuint picture) {
    if (pivots.empty())
        return;
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_TEXTURE_COORD_2);
    glEnable(GL_AUTO_NORMAL);
    glPushMatrix();
    glTranslatef(transX, transY, 0.0f);
    build_maps(false);
    evaluate_mesh(picture);
    glPopMatrix();
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_MAP2_TEXTURE_COORD_2);
    glDisable(GL_MAP2_VERTEX_3);
}

void zvt_keystone2element::draw() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, element_depth_step);
    glPushMatrix();
    glTranslatef(transX, transY, 0.0f);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_TEXTURE_COORD_2);
    glEnable(GL_AUTO_NORMAL);
    if (!pivots.empty()) {
        build_maps(true);
        // The preview maps the render's output texture, or no texture when there is no render.
        evaluate_mesh(global_render ? global_render->get_output_texture() : 0);
    }
    // draw_construction uses the maps just built; when there are no pivots it draws no mesh lines.
    if (show_construction)
        draw_construction();
    glTranslatef(0.0f, 0.0f, element_depth_step);
    glColor3f(0.8f, 0.8f, 0.8f);
    delete_button.draw_with_frame();
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_MAP2_TEXTURE_COORD_2);
    glDisable(GL_MAP2_VERTEX_3);
    glPopMatrix();
    // Drawn after the inner matrix is popped, so only the depth step, not the element's
    // translation, applies to the handle block here.
    draw_handle_block();
    glPopMatrix();
}

void zvt_keystone2element::draw_construction() {
    glTranslatef(0.0f, 0.0f, element_depth_step);
    const int g = construction_grid(inumpivots);
    // This grid replaces the one build_maps set, so each drawing path must rebuild the maps before
    // evaluating again, as draw and draw_surface do.
    glMapGrid2f(g, 0.0f, 1.0f, g, 0.0f, 1.0f);
    glColor3f(0.8f, 0.8f, 0.8f);
    if (!is_softedge() && !pivots.empty()) {
        glEnable(GL_LINE_SMOOTH);
        glEvalMesh2(GL_LINE, 0, g, 0, g);
        glDisable(GL_LINE_SMOOTH);
    }
    glTranslatef(0.0f, 0.0f, element_depth_step);
    for (const auto& pivot : pivots)
        pivot->draw_handle();
    if (!grade_curve)
        return;
    glPushMatrix();
    // The curve sits just right of the handle, 100 by 100 pixels.
    glTranslatef(1.1f * handle_width, 0.0f, 0.0f);
    grade_curve->scale_to_pixels(curve_pixels, curve_pixels);
    glTranslatef(0.0f, 0.0f, element_depth_step);
    glColor4f(0.4f, 0.4f, 0.4f, 0.8f);
    grade_curve->draw_curve(true);
    glTranslatef(0.0f, 0.0f, element_depth_step);
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    grade_curve->draw_frame();
    glPopMatrix();
}

// The handle hangs below the delete button, as wide in pixels as the
// button is drawn; dark red while the element is selected.
void zvt_keystone2element::draw_handle_block() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 0.05f);
    // Unselected, the handle's fill has zero alpha.
    if (is_selected(this))
        glColor4f(0.05f, 0.0f, 0.0f, 1.0f);
    else
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, -2.0f * handle_height, 0.0f);
    t_widget_extents drawn;
    delete_button.get_window_extents(drawn);
    // At least one pixel, so a collapsed button still gives a drawable size.
    const int pixels = std::max(1, window_pixel(drawn.x2 - drawn.x1));
    draw_scaled(pixels, pixels);
    glTranslatef(0.0f, 0.0f, element_depth_step);
    glColor3f(0.8f, 0.8f, 0.8f);
    draw_frame_scaled(pixels, pixels);
    glPopMatrix();
}

// ---- mouse and commands ----

void zvt_keystone2element::handle_event(t_mouseevent* event) {
    // Press and double click both select the element and open its editor page; the base handling
    // runs for every event afterwards.
    if (event->kind == zvt_mousekind::press || event->kind == zvt_mousekind::double_click) {
        select(this);
        if (global_editor)
            global_editor->show_keystone2_element_page();
    }
    if (event->kind == zvt_mousekind::double_click)
        show_construction = !show_construction;
    zvt_selectablepivot::handle_event(event);
}

void zvt_keystone2element::on_command(t_command command) {
    // Commands act only on mouse release.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    if (int(command.command_id) == delete_command) {
        zvt_questions::message_request question;
        question.message = wxGetTranslation("Delete this element?");
        question.caption = wxGetTranslation("Delete element");
        question.style = wxYES_NO;
        if (zvt_questions::message_box(question) == wxYES && global_editor)
            global_editor->queue_keystone2_element_removal(*this);
    } else if (int(command.command_id) == grade_command) {
        // The curve was edited, so the ramp is recomputed and marked for upload.
        build_ramp();
    }
}

// ---- XML ----

void zvt_keystone2element::save_xml(TiXmlNode* parent) const {
    auto* element = new TiXmlElement(element_name);
    element->SetAttribute("iprecision", iprecision);
    element->SetAttribute("inumpivots", inumpivots);
    element->SetAttribute("irotation", irotation);
    element->SetAttribute("iscale", iscale);
    element->SetAttribute("fopacity", zvt_numbertext::from_double(fopacity));
    element->SetAttribute("bshowconstruction", show_construction ? 1 : 0);
    element->SetAttribute("type", type);
    // Pivots follow the base-class data, in lattice order, and the curve is saved only when the
    // type has one.
    zvt_selectablepivot::save_xml(element);
    for (const auto& pivot : pivots)
        pivot->save_xml(element);
    if (grade_curve)
        grade_curve->save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_keystone2element::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    try {
        // Settings come first so the rebuild uses the saved point count and precision; the saved
        // pivots then overwrite the rebuilt lattice, and only after that can the texture rectangle
        // be recovered from its corners.
        load_settings(*element);
        if (const TiXmlElement* handle = element->FirstChildElement("Pivot"))
            load_finite(*handle, context);
        rebuild_pivots();
        match_grade_curve_to_type();
        const bool complete = load_pivots(*element, context);
        if (complete && maps_picture())
            take_texture_rect_from_corners();
        if (grade_curve && element->FirstChildElement("SplineCurve")) {
            grade_curve->load_xml(element, context);
            build_ramp();
        }
        // An incomplete file still keeps what was read; the error is reported instead of thrown,
        // as are exceptions below.
        if (!complete)
            report_error(load_failure);
    } catch (const std::exception& failure) {
        report_error(failure.what());
    } catch (...) {
        report_error(load_failure);
    }
}

// Saved rotation and scale are already in the points' positions: taking
// them as applied moves nothing, and the rebuild forgets them.
void zvt_keystone2element::load_settings(const TiXmlElement& element) {
    read_int(element, "iprecision", iprecision);
    read_int(element, "inumpivots", inumpivots);
    read_int(element, "irotation", irotation);
    read_int(element, "iscale", iscale);
    // Marking the saved values as applied keeps them from being applied again to positions that
    // already carry them.
    last_rotation = irotation;
    last_scale = iscale;
    int construction = 0;
    read_int(element, "bshowconstruction", construction);
    show_construction = construction > 0;
    int read_type = type;
    read_int(element, "type", read_type);
    // An out-of-range type keeps the constructor's type.
    if (read_type >= surface && read_type <= softedge_falling)
        type = read_type;
    // Missing or non-finite opacity becomes 0.
    fopacity = zvt_numbertext::to_finite_float(element.Attribute("fopacity")).value_or(0.0f);
}

// The file keeps the points, not the rectangle they were laid out on; a
// rebuild (another point count) must span the same part of the picture, not
// the whole texture. The widened columns are taken off again.
void zvt_keystone2element::take_texture_rect_from_corners() {
    // front is column 1 row 1 and back column n row n. With widened_both and saved u from -0.1 to
    // 1.1, width = 1.2 / 1.2 = 1 and x1 = -0.1 + 0.1 = 0, giving back the rectangle 0..1.
    const std::array<double, 2> first = pivots.front()->get_texcoord();
    const std::array<double, 2> last = pivots.back()->get_texcoord();
    const double left = (type == widened_left || type == widened_both) ? widening : 0.0;
    const double right = (type == widened_right || type == widened_both) ? widening : 0.0;
    const double width = (last[0] - first[0]) / (1.0 + left + right);
    const double x1 = first[0] + left * width;
    texture_rect = {float(x1), float(first[1]), float(x1 + width), float(last[1])};
}

// The points read the first "Keystone2Pivot" and the elements after it,
// whatever their names; false when they run out first.
bool zvt_keystone2element::load_pivots(const TiXmlElement& element, int context) {
    const TiXmlElement* child = element.FirstChildElement("Keystone2Pivot");
    for (const auto& pivot : pivots) {
        // When children run out, earlier pivots hold the saved values and the rest keep the
        // rebuilt layout; extra children are ignored.
        if (!child)
            return false;
        pivot->load_xml(child, context);
        child = child->NextSiblingElement();
    }
    return true;
}
