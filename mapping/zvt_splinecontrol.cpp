/*
 * Keeps a curve as a list of draggable points in the unit square, evaluates it through
 * t_splinecurve and draws it from a display list compiled on demand. Point moves, set_points and
 * load_xml only mark the list stale, and the next draw_curve compiles it. The points send their
 * commands to this control, which passes each on to its owner. save_xml and load_xml keep the
 * points as one child element per point.
 */
#include <GL/glew.h>

#include "mapping/zvt_splinecontrol.h"

#include <tinyxml.h>

namespace {

const char* const curve_element = "SplineCurve";
const char* const point_element = "Pivot";
// The command id the control gives its points.
constexpr int point_command = 0;
// The width and height each new point's handle box is given, in the square's coordinates.
constexpr float point_box = 0.04f;
// Twenty-six vertices 0.04 apart give 25 steps, which run the strip from x 0 to 1.
constexpr int strip_vertices = 26;
constexpr float strip_step = 0.04f;
// While drawn, the curve sits a tenth of the box's width in from its edges and is raised 0.01 in
// z.
constexpr float curve_margin = 0.1f;
constexpr float curve_lift = 0.01f;
// The handle size passed to draw_scaled for both axes.
constexpr int handle_pixels = 6;

} // namespace

zvt_splinecontrol::zvt_splinecontrol()
    : zvt_splinecontrol({{0.0, 0.0}, {0.33, 0.33}, {0.66, 0.66}, {1.0, 1.0}}) {}

// set_points appends, so the curve starts from exactly these points.
zvt_splinecontrol::zvt_splinecontrol(const std::vector<wxRealPoint>& points) {
    set_points(points);
}

void zvt_splinecontrol::add_pivot() {
    auto pivot = std::make_unique<zvt_pivot>();
    pivot->set_x2(point_box);
    pivot->set_y2(point_box);
    pivot->clamp = true;
    // Each point reports to this control under point_command, so its drags and releases reach
    // on_command here.
    pivot->set_command_target(zvt_wptr<zvt_widget>(this), point_command);
    pivots.push_back(std::move(pivot));
}

void zvt_splinecontrol::clear_pivots() {
    pivots.clear();
}

void zvt_splinecontrol::set_points(const std::vector<wxRealPoint>& points) {
    for (const wxRealPoint& p : points) {
        add_pivot();
        pivots.back()->transX = float(p.x);
        pivots.back()->transY = float(p.y);
    }
    rebuild_list();
}

t_splinecurve zvt_splinecontrol::curve() const {
    // Each point takes a stride of 3 with z left at 0. Points past max_points are dropped, and n
    // passes on how many were copied.
    float coordinates[3 * t_splinecurve::max_points] = {};
    unsigned n = 0;
    for (; n < t_splinecurve::max_points && n < pivots.size(); ++n) {
        coordinates[3 * n] = pivots[n]->transX;
        coordinates[3 * n + 1] = pivots[n]->transY;
    }
    return t_splinecurve(coordinates, n, 3);
}

float zvt_splinecontrol::evaluate(float x) const {
    return curve().evaluate(x).y;
}

// Owners build curves while loading, where no OpenGL may be at hand: the
// line is compiled when it is next drawn.
void zvt_splinecontrol::rebuild_list() {
    list_stale = true;
}

// The parameters accumulate in single precision, as the curve's own
// arithmetic does: the last one is 1.0000002, just past the end.
void zvt_splinecontrol::compile_list() {
    list_stale = false;
    // The list is created on the first compile and reused by every later one.
    if (!display_list)
        display_list = zvt_gldisplaylist::create();
    const t_splinecurve spline = curve();
    glNewList(display_list.get(), GL_COMPILE);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINE_STRIP);
    float x = 0.0f;
    // With no points, no vertex is emitted and the list draws nothing.
    for (int i = 0; i < strip_vertices && spline.count > 0; ++i, x += strip_step) {
        const t_splinepoint p = spline.evaluate(x);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glDisable(GL_LINE_SMOOTH);
    glEndList();
}

void zvt_splinecontrol::pin_ends() {
    if (pivots.empty())
        return;
    pivots.front()->transX = 0.0f;
    // With one point, front and back are the same pivot, so it ends at x 1.
    pivots.back()->transX = 1.0f;
}

// The list is not recompiled for the pinned ends: the drawn line follows
// them from the next change of the points on, evaluate at once.
void zvt_splinecontrol::draw_curve(bool highlighted) {
    if (list_stale)
        compile_list();
    glPushMatrix();
    zvt_widget::draw();
    const float width = bbox.x2 - bbox.x1;
    const float height = bbox.y2 - bbox.y1;
    // Both margins come from the width. For a box 1 wide and 0.5 high, the curve fills 0.8 by 0.3
    // from (0.1, 0.1).
    const float margin = curve_margin * width;
    glTranslatef(margin, margin, 0.0f);
    glScalef(width - 2.0f * margin, height - 2.0f * margin, 1.0f);
    pin_ends();
    glTranslatef(0.0f, 0.0f, curve_lift);
    if (highlighted)
        glColor3f(1.0f, 1.0f, 0.0f);
    else
        glColor3f(0.4f, 0.4f, 0.4f);
    glCallList(display_list.get());
    // Each handle puts back the colour it found.
    if (highlighted)
        for (const auto& pivot : pivots)
            pivot->draw_scaled(handle_pixels, handle_pixels);
    glTranslatef(0.0f, 0.0f, -curve_lift);
    glPopMatrix();
}

void zvt_splinecontrol::on_command(t_command command) {
    const zvt_mousekind kind = command.mouse_kind();
    // Only moves of the control's own points mark the line stale; the command goes on to the owner
    // in every case.
    if (int(command.command_id) == point_command &&
        (kind == zvt_mousekind::drag || kind == zvt_mousekind::release))
        rebuild_list();
    send_command(command.value, 0.0f, command.kind);
}

void zvt_splinecontrol::save_xml(TiXmlNode* parent) const {
    // LinkEndChild gives the new element to the parent, which frees it with its document.
    auto* element = new TiXmlElement(curve_element);
    for (const auto& pivot : pivots)
        pivot->save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_splinecontrol::load_xml(const TiXmlElement* parent, int context) {
    const TiXmlElement* element = parent ? parent->FirstChildElement(curve_element) : nullptr;
    const TiXmlElement* point = element ? element->FirstChildElement(point_element) : nullptr;
    // Checking for a first point before clearing keeps the current points when the element holds
    // none.
    if (!point)
        return;
    clear_pivots();
    for (; point; point = point->NextSiblingElement(point_element)) {
        add_pivot();
        pivots.back()->load_finite(*point, context);
    }
    rebuild_list();
}
