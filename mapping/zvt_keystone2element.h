#pragma once
// One warp surface of the keystone2 editor: a Bezier surface over an n x n
// lattice of control points (zvt_keystone2pivot) that maps a rectangle of
// the output picture, or for a soft edge a ramp from clear to black, onto a
// freely curved quadrilateral of the projected picture.
//
// The element's own pivot is its handle: its position is the element's
// origin in the editor's plane (the output picture is the unit square
// there), and every control point sits relative to it, so dragging the
// handle moves the whole surface. Elements form one selection; pressing the
// handle selects it and puts up the element page, a double click toggles
// the construction (grid, point handles, grade curve).
//
// Rebuilding the lattice lays the points out afresh on position_rect and
// texture_rect and forgets rotation and scale; the point count per side is
// kept within 2..8 (the maps hold 64 points, and 1 has no spacing) and the
// grid within 1..50. Rotation and scale move the points by the change since
// they were last applied.
//
// Soft edges (types 6 and 7) own a grade curve and bake it into a 256 x 256
// ramp: black whose alpha follows (curve * 1.1)^5, rising along u for type
// 6 and falling for type 7. The ramp is computed whenever the curve changes
// and reaches its texture at the next draw, so loading needs no OpenGL.
// A soft edge always has a curve: one loaded without gets the initial one.
//
// GUI thread only.

#include <GL/glew.h>

#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_selectablepivot.h"
#include "widgets/zvt_widgetresolver.h"

#include <array>
#include <memory>
#include <vector>

class zvt_keystone2pivot;
class zvt_splinecontrol;

class zvt_keystone2element : public zvt_selectablepivot<zvt_keystone2element>,
                             public zvt_widgetresolver::t_control_points {
public:
    // Kinds of element; 0 is the editor's bitmask, never an element.
    enum t_type {
        surface = 1,
        widened_right = 2,
        widened_left = 3,
        widened_both = 4,
        grabber = 5,
        softedge_rising = 6,
        softedge_falling = 7,
    };
    // The commands the element acts on: its delete button and its grade
    // curve, each when released.
    enum { delete_command = 0, grade_command = 11 };
    static constexpr int min_pivots = 2;
    static constexpr int max_pivots = 8;
    static constexpr int min_precision = 1;
    static constexpr int max_precision = 50;
    static constexpr int ramp_size = 256;

    // position_rect: x1, y1, x2, y2 about the origin; texture_rect: umin,
    // vmin, umax, vmax.
    struct t_rect {
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
    };

    zvt_keystone2element(const t_rect& position_rect, const t_rect& texture_rect, int inumpivots,
                         int iprecision, int type);
    ~zvt_keystone2element() override;

    zvt_wtype get_type() const override { return WT_KEYSTONE2ELEMENT; }
    void handle_event(t_mouseevent* event) override;
    // The editor view: the surface at the preview opacity, the construction
    // when shown, the delete button and the handle.
    void draw() override;
    // A "Keystone2Element": the settings, the handle's "Pivot", every point's
    // "Keystone2Pivot" in lattice order and a soft edge's "SplineCurve".
    void save_xml(TiXmlNode* parent) const override;
    // Reads into this element and lays the lattice out afresh before the
    // points read theirs; a "type" outside 1..7 keeps the type. Too few
    // point elements report "cannot load keystone2 element"; what was read
    // stays.
    void load_xml(const TiXmlElement* element, int context) override;
    void on_command(t_command command) override;
    // The surface in the projected picture, its alpha from the points'
    // colours; picture is the output picture's texture (soft edges draw
    // their ramp instead). Blending and depth are the caller's.
    virtual void draw_surface(GLuint picture);

    zvt_wptr<zvt_widget> get_control_point(int column, int row) const override;

    void rebuild_pivots();
    void apply_rotation();
    void apply_scale();
    // The points in lattice order, appended.
    void get_pivots(std::vector<zvt_keystone2pivot*>& out) const;
    std::size_t get_pivot_count() const { return pivots.size(); }
    zvt_keystone2pivot& get_pivot(std::size_t index) const { return *pivots.at(index); }
    int get_element_type() const { return type; }
    bool is_softedge() const { return type == softedge_rising || type == softedge_falling; }
    // Surfaces show the output picture; soft edges their ramp and grabbers
    // their grab.
    static bool maps_picture(int type) { return type >= surface && type <= widened_both; }
    bool maps_picture() const { return maps_picture(type); }
    // The picture's part of its texture grew by (su, sv): a surface's texture
    // rectangle and points take the same part of the picture as before,
    // edited ones included. Other kinds keep theirs.
    void scale_picture_texcoords(double su, double sv);
    // Null for every kind but soft edges.
    zvt_splinecontrol* get_grade_curve() const { return grade_curve.get(); }
    // Recomputes the ramp from the grade curve; the texture follows at the
    // next draw.
    void build_ramp();
    // Column i's alpha; all 0 without a grade curve.
    const std::array<unsigned char, ramp_size>& get_ramp_alphas() const { return ramp_alphas; }
    // 0 until a soft edge was first drawn.
    GLuint get_ramp_texture() const { return ramp_texture; }
    zvt_deletebutton& get_delete_button() { return delete_button; }

    int iprecision = 10;
    int inumpivots = 2;
    int irotation = 0;
    int iscale = 100;
    float fopacity = 0.2f;
    bool show_construction = true;

protected:
    // The Bezier maps of the points about the handle; with preview, the
    // vertex alpha is the preview opacity.
    void build_maps(bool preview) const;

private:
    // The handle below the delete button, dark red while selected.
    void draw_handle_block();
    // Which texture coordinate column c of n takes.
    double column_u(int c, int n) const;
    void add_pivot(int c, int r, int n);
    void make_grade_curve();
    // Makes a soft edge's curve when it has none, drops another kind's.
    void match_grade_curve_to_type();
    void load_settings(const TiXmlElement& element);
    bool load_pivots(const TiXmlElement& element, int context);
    // The rectangle a lattice laid out afresh spans: the one the loaded
    // lattice's first and last points were laid out on.
    void take_texture_rect_from_corners();
    void evaluate_mesh(GLuint picture);
    // Uploads the ramp when it changed since the last upload.
    void build_ramp_texture();
    void draw_construction();

    t_rect position_rect;
    t_rect texture_rect;
    int type = surface;
    std::vector<std::unique_ptr<zvt_keystone2pivot>> pivots;
    zvt_deletebutton delete_button;
    std::unique_ptr<zvt_splinecontrol> grade_curve;
    int last_rotation = 0;
    int last_scale = 100;
    std::array<unsigned char, ramp_size> ramp_alphas{};
    bool ramp_uploaded = false;
    GLuint ramp_texture = 0;
};
