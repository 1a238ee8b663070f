#pragma once
// A small curve editor: draggable points inside a unit square and a smooth
// curve through the first four of them. Owners use it as a transfer function
// from 0..1 to a value (the grade of a soft-edge ramp, the timing of an
// animation): they draw it where they want it, ask it for the curve's value,
// keep it inside their own XML element and learn of a finished move by a
// release command from it.

#include "gl/zvt_glname.h"
#include "mapping/t_splinecurve.h"
#include "widgets/zvt_pivot.h"
#include "widgets/zvt_widget.h"

#include <wx/gdicmn.h>

#include <memory>
#include <vector>

class zvt_splinecontrol : public zvt_widget {
public:
    // The straight default curve through (0, 0), (0.33, 0.33), (0.66, 0.66)
    // and (1, 1).
    zvt_splinecontrol();
    // One point per entry, in curve order.
    explicit zvt_splinecontrol(const std::vector<wxRealPoint>& points);

    zvt_wtype get_type() const override { return WT_SPLINECONTROL; }
    // The points handle their drags themselves; the box takes no part.
    void handle_event(t_mouseevent*) override {}
    // A drag or release of a point recompiles the curve; every command goes
    // on to the owner under the control's own command id.
    void on_command(t_command command) override;
    // A "SplineCurve" element of one "Pivot" per point, in curve order.
    void save_xml(TiXmlNode* parent) const override;
    // Reads the parent's first "SplineCurve" child. Without one, or when it
    // holds no "Pivot", the curve stays as it was: a curve needs a point.
    void load_xml(const TiXmlElement* parent, int context) override;
    // The control has no value of its own.
    void set_value(float) override {}

    // The curve's y at the curve parameter x; owners pass 0..1.
    float evaluate(float x) const;
    // The box in the caller's colour and the curve inside it, less a margin
    // of a tenth of the box's width; the points too while highlighted. The
    // ends are pinned to x 0 and 1 first.
    void draw_curve(bool highlighted);

    // A point at (0, 0) appended to the curve.
    void add_pivot();
    void clear_pivots();
    // Appends the points, then recompiles the curve.
    void set_points(const std::vector<wxRealPoint>& points);
    // The drawn line follows the points from the next draw on.
    void rebuild_list();

    std::size_t get_pivot_count() const { return pivots.size(); }
    zvt_pivot& get_pivot(std::size_t index) const { return *pivots.at(index); }

private:
    // The first four points, as the curve sees them.
    t_splinecurve curve() const;
    void pin_ends();
    void compile_list();

    zvt_gldisplaylist display_list;
    bool list_stale = true;
    std::vector<std::unique_ptr<zvt_pivot>> pivots;
};
