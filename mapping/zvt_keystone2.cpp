/*
 * Runs the keystone2 editor. It owns the correction elements (surfaces, soft edges and DMX
 * grabbers), the bitmask and the animation controller, and draws them with a notebook of tool
 * pages and a navigator. Rubber bands become selections of elements or pivots, and each frame
 * renders the output and lets the grabbers read it. The elements' picture coordinates follow the
 * last painted render size: follow_render_size carries them before creating, drawing, rendering
 * and loading. Removals are queued and happen at the start of draw. Saving and the unsaved-work
 * checks share write_document, whose output is compared in a form that does not depend on the
 * render size.
 */
#include <GL/glew.h>

#include "mapping/zvt_keystone2.h"

#include "composition/zvt_framecontext.h"
#include "composition/zvt_framepipeline.h"
#include "control/zvt_iokeyboard.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_keptcopies.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "gl/glcontextfence.h"
#include "gl/glscissorfence.h"
#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_keystone2grabber.h"
#include "mapping/zvt_keystone2pivot.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_textcache.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>
#include <wx/intl.h>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>

namespace {

constexpr float k2_notebook_width = 18.0f;
constexpr float k2_notebook_height = 7.0f;
constexpr float k2_row_spacing = 1.05f;
constexpr float k2_column_width = 8.0f;
constexpr float k2_vioso_drop = 3.05f;
constexpr float k2_view_depth_step = 0.01f;
constexpr float k2_element_depth_step = 0.05f;
constexpr float k2_output_view_size = 22.0f;
constexpr float k2_output_view_x = 4.0f;
// Of the notebook from the widget's lower left; the output's view sits
// above it.
constexpr float k2_notebook_margin = 1.0f;
constexpr float k2_navigator_span = 26.0f;
constexpr int k2_scissor_inset = 5;
constexpr float k2_fine_nudge_pixels = 0.5f;
constexpr float k2_coarse_nudge_pixels = 5.0f;
// Written as the root's Version attribute.
constexpr int k2_file_version = 1735;
constexpr const char* k2_file_root = "ZentravisKeystone2File";
// A grabber's element type, used both for naming kinds and for giving grabbers priority when a
// band selects.
constexpr int k2_grabber_type = 5;

// The kind text an element answers to in receiver addresses.
wxString k2_kind_of(int type) {
    // Types 1 to 4 all answer to "element", and 6 and 7 to "softedge". Because
    // find_element_by_kind searches only the three addressable kinds, a bitmask or a type outside
    // 0..7 is never found by address.
    switch (type) {
    case 0:
        return "bitmask";
    case 1:
    case 2:
    case 3:
    case 4:
        return "element";
    case k2_grabber_type:
        return "grabber";
    case 6:
    case 7:
        return "softedge";
    default:
        return "unknown";
    }
}

bool k2_inside(const t_widget_extents& extents, const zvt_draggeablearea::t_rect& band) {
    // The band's corners may come in either order, since a band dragged left or down has x2 < x1.
    const auto between = [](float value, float a, float b) {
        return value >= std::min(a, b) && value <= std::max(a, b);
    };
    // A widget counts only when all four of its sides lie within the band, so a widget the band
    // merely crosses is not selected.
    return between(extents.x1, band.x1, band.x2) && between(extents.x2, band.x1, band.x2) &&
           between(extents.y1, band.y1, band.y2) && between(extents.y2, band.y1, band.y2);
}

template <class T> bool k2_band_holds(const T& widget, const zvt_draggeablearea::t_rect& band) {
    t_widget_extents extents;
    // A widget whose window extents cannot be had is never inside.
    return widget.get_window_extents(extents) && k2_inside(extents, band);
}

// A translucent fill and an outline over the unit square.
void k2_draw_unit_frame() {
    // Each step raises the drawing in depth, so the outline lies over the fill. The last step
    // takes back the total 0.03, leaving the caller's matrix where it began.
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.2f, 0.2f, 0.2f, 0.2f);
    glRectf(0.0f, 0.0f, 1.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, 0.02f);
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(1.0f, 0.0f);
    glEnd();
    glTranslatef(0.0f, 0.0f, -0.03f);
}

void k2_place(zvt_widget& widget, float width) {
    widget.set_rect(0.0f, 0.0f, width, 1.0f);
}

// A number field's icons stay inside its column, off the next column's
// buttons and within the notebook.
void k2_place_number(zvt_intcontrol& control) {
    k2_place(control, k2_column_width - zvt_intcontrol::icons_width);
}

bool k2_has_area(zvt_outputgeometry::t_size size) {
    return size.width > 0 && size.height > 0;
}

} // namespace

zvt_keystone2::zvt_keystone2()
    : zvt_filesaveable("keystone2", "*.zvtkeystone2", wxGetTranslation("Please Select a Keystone File")) {
    set_rect(0.0f, 0.0f, page_width, page_height);
    // The notebook's page heights come from the panels, and the controls are set up before the
    // first element is created.
    build_notebook();
    set_up_keystone_controls();
    set_up_bitmap_controls();
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    // The mask starts at the output's size in pixels.
    bitmask.resize(window.width, window.height);
    create_element(wxGetTranslation("Keystone"));
    // Recorded after the default element exists, so a fresh editor with only that element counts
    // as holding no unsaved work.
    note_current(blank);
}

zvt_keystone2::~zvt_keystone2() {
    // The global is checked because it may be null.
    if (global_iokeyboard)
        global_iokeyboard->remove_listener(this);
    // Clears the selections and the controls' lists before the elements themselves are destroyed.
    delete_all_elements();
}

void zvt_keystone2::build_notebook() {
    notebook.set_rect(0.0f, 0.0f, k2_notebook_width, k2_notebook_height);
    // The selection pages are panels of their own size, hanging below the
    // page's top.
    for (const zvt_widget* panel :
         std::initializer_list<const zvt_widget*>{&pivot_control, &element_control, &grabber_control})
        notebook.make_room_for_page(panel->get_bbox().y2 - panel->get_bbox().y1);
    // Only the three fixed pages are added here; put_up_waiting_page sets the selection page
    // later.
    notebook.add_page(wxGetTranslation("Keystone"), *this, &zvt_keystone2::draw_keystone_page);
    notebook.add_page(wxGetTranslation("Bitmap"), *this, &zvt_keystone2::draw_bitmap_page);
    notebook.add_page(wxGetTranslation("IO"), *this, &zvt_keystone2::draw_io_page);
    notebook.fixed_width = true;
    notebook.fixed_height = true;
    notebook.current_page = keystone_page;
}

void zvt_keystone2::set_up_keystone_controls() {
    const zvt_wptr<zvt_widget> self(this);
    kind_items.Add(wxGetTranslation("Keystone"));
    kind_items.Add(wxGetTranslation("Softedge"));
    kind_items.Add(wxGetTranslation("DMX Grabber"));
    k2_place(kind_choice, k2_column_width);
    // The rows first: the items label the rows there are.
    kind_choice.build_item_buttons(int(kind_items.size()));
    kind_choice.set_items(kind_items);
    create_button.set_text(wxGetTranslation("Create Element"));
    k2_place(create_button, k2_column_width);
    create_button.set_command_target(self, create_command);
    vioso_toggle.set_text(wxGetTranslation("Use Vioso Correction"));
    k2_place(vioso_toggle, k2_column_width);
    {
        Singleton<zvt_config>::scoped store;
        // The toggle starts from the stored open_on_start setting, off when the setting is absent.
        vioso_toggle.set_value(store->get_bool("/windows/vioso/", "open_on_start", false) ? 1.0f : 0.0f);
    }
    wizard_button.set_text(wxGetTranslation("Panorama Wizard"));
    build_button.set_text(wxGetTranslation("Build"));
    // Both buttons send wizard_command, so Build and Panorama Wizard run the same wizard.
    for (zvt_textbutton* button : {&wizard_button, &build_button}) {
        k2_place(*button, k2_column_width);
        button->set_command_target(self, wizard_command);
    }
    softedge_label.set_text(wxGetTranslation("Add Softedges"));
    k2_place(softedge_label, k2_column_width - 1.5f);
    k2_place(softedge_check, 1.0f);
    // Starts checked, so the wizard adds soft edges unless the operator unchecks the box.
    softedge_check.set_value(1.0f);
    k2_place_number(beamers);
    beamers.set_label(wxGetTranslation("Beamers"));
    // One to four beamers; run_panorama_wizard reads the value directly.
    beamers.set_range(1, 4, 1);
    beamers.set_int_value(1);
}

void zvt_keystone2::set_up_bitmap_controls() {
    const zvt_wptr<zvt_widget> self(this);
    struct t_pen_setup {
        zvt_intcontrol* control;
        const char* label;
        int max, initial;
        t_command_id id;
    };
    // Each entry gives a control's label, its maximum, its initial value and its command; every
    // range starts at 1.
    const t_pen_setup setups[] = {{&pen_size, "Pen size", 400, 20, pen_size_command},
                                  {&pen_weight, "Pen weight", 100, 100, pen_weight_command},
                                  {&sharpness, "Sharpness", 100, 10, sharpness_command},
                                  {&brightness, "Brighness", 100, 0, brightness_command}};
    for (const t_pen_setup& setup : setups) {
        k2_place_number(*setup.control);
        setup.control->set_label(wxGetTranslation(setup.label));
        setup.control->set_range(1, setup.max, 1);
        setup.control->set_int_value(setup.initial);
        setup.control->set_command_target(self, setup.id);
    }
    // The brush takes the controls' initial values before any command arrives.
    copy_pen_values();
    brush_items.Add(wxGetTranslation("Brush"));
    brush_items.Add(wxGetTranslation("Crosshair"));
    k2_place(brush_choice, k2_column_width);
    brush_choice.build_item_buttons(int(brush_items.size()));
    brush_choice.set_items(brush_items);
    const std::pair<zvt_textbutton*, const char*> buttons[] = {{&import_button, "Import from picture"},
                                                               {&export_button, "Export to picture"},
                                                               {&clear_button, "Clear Bitmask"},
                                                               {&opacity_label, "Preview opacity"}};
    for (const auto& [button, caption] : buttons) {
        button->set_text(wxGetTranslation(caption));
        k2_place(*button, k2_column_width);
    }
    import_button.set_command_target(self, import_command);
    export_button.set_command_target(self, export_command);
    clear_button.set_command_target(self, clear_command);
    k2_place(opacity_slider, k2_column_width);
    opacity_slider.set_helptext("Bitmask_opacity");
    opacity_slider.set_value(1.0f);
    opacity_slider.set_command_target(self, opacity_command);
}

void zvt_keystone2::copy_pen_values() {
    bitmask.brush.pen_size = pen_size.value;
    bitmask.brush.pen_weight = pen_weight.value;
    bitmask.brush.sharpness = sharpness.value;
    // The control's 0..100 scale becomes 0..250 on the brush: 40 gives 100.
    bitmask.brush.brightness = int(float(brightness.value) * 2.5f);
}

zvt_intcontrol& zvt_keystone2::get_pen_control(t_command_id id) {
    // Any id other than these three gives pen_size.
    switch (id) {
    case pen_weight_command:
        return pen_weight;
    case sharpness_command:
        return sharpness;
    case brightness_command:
        return brightness;
    default:
        return pen_size;
    }
}

// ---- elements ----

void zvt_keystone2::create_element(const wxString& kind) {
    // Taken first, so that a new surface's texture rectangle matches the current picture.
    follow_render_size();
    // Kinds are compared as translated labels, the same texts kind_choice shows; any other text
    // creates nothing.
    if (kind == wxGetTranslation("Keystone")) {
        // A surface is the unit square centred on its handle, showing the picture's share of its
        // power-of-two texture, from (0, 0) to (t.s, t.t).
        const zvt_outputgeometry::t_texcoords t =
            zvt_outputgeometry::pow2_texcoords(element_render_size.width, element_render_size.height);
        append(std::make_unique<zvt_keystone2element>(
                   zvt_keystone2element::t_rect{-0.5f, -0.5f, 0.5f, 0.5f},
                   zvt_keystone2element::t_rect{0.0f, 0.0f, float(t.s), float(t.t)}, 2, 10,
                   zvt_keystone2element::surface),
               0.5f, 0.5f);
    } else if (kind == wxGetTranslation("Softedge")) {
        // A soft edge is a band 0.2 wide and 1 high, with texture coordinates 0..1 instead of the
        // picture's share.
        append(std::make_unique<zvt_keystone2element>(zvt_keystone2element::t_rect{-0.1f, -0.5f, 0.1f, 0.5f},
                                                      zvt_keystone2element::t_rect{0.0f, 0.0f, 1.0f, 1.0f}, 4,
                                                      2, zvt_keystone2element::softedge_rising),
               0.5f, 0.5f);
    } else if (kind == wxGetTranslation("DMX Grabber")) {
        append(std::make_unique<zvt_keystone2grabber>(), 0.5f, 0.5f);
    }
}

void zvt_keystone2::append(t_element_ptr element, float handle_x, float handle_y) {
    // The handle position becomes the element's translation; the element joins the end of the
    // drawing order.
    element->transX = handle_x;
    element->transY = handle_y;
    elements.push_back(std::move(element));
}

void zvt_keystone2::follow_render_size() {
    // last_paint's size can change from one frame to the next; when it has not changed,
    // carry_elements_to does nothing.
    const zvt_framecontext picture = zvt_framecontext::last_paint();
    carry_elements_to({picture.render_width, picture.render_height});
}

// The coordinates scale by the picture's share of its texture, new over old;
// the pivot page shows the points' carried coordinates, not the ones before.
// The carry follows the machine, not the operator: the records compare what
// it leaves the same (zvt_keystone2work).
void zvt_keystone2::carry_elements_to(zvt_outputgeometry::t_size render_size) {
    // A zero size, as before anything has been painted, is not taken up, so the elements keep the
    // last real size.
    if (!k2_has_area(render_size) ||
        (render_size.width == element_render_size.width && render_size.height == element_render_size.height))
        return;
    // Without an earlier size there is nothing to scale from, so only the size is recorded.
    if (k2_has_area(element_render_size)) {
        const zvt_outputgeometry::t_texcoords from =
            zvt_outputgeometry::pow2_texcoords(element_render_size.width, element_render_size.height);
        const zvt_outputgeometry::t_texcoords to =
            zvt_outputgeometry::pow2_texcoords(render_size.width, render_size.height);
        for (const t_element_ptr& element : elements)
            element->scale_picture_texcoords(to.s / from.s, to.t / from.t);
        pivot_control.set_pivots(zvt_selectablepivot<zvt_keystone2pivot>::get_selection());
    }
    element_render_size = render_size;
}

std::vector<zvt_keystone2element*> zvt_keystone2::get_elements() const {
    // Plain pointers for the renderer; the list keeps ownership.
    std::vector<zvt_keystone2element*> out;
    for (const t_element_ptr& element : elements)
        out.push_back(element.get());
    return out;
}

// A queued entry would otherwise name whatever new element comes to
// reuse the address.
void zvt_keystone2::delete_all_elements() {
    removal_queue.clear();
    selected_pivots.clear();
    selected_elements.clear();
    element_control.set_elements({});
    grabber_control.set_elements({});
    pivot_control.set_pivots({});
    elements.clear();
}

void zvt_keystone2::queue_removal(zvt_widget& element) {
    // Only pointers that belong to this list are queued; any other widget is ignored.
    for (const t_element_ptr& e : elements)
        if (static_cast<zvt_widget*>(e.get()) == &element)
            removal_queue.push_back(e.get());
}

void zvt_keystone2::drain_removal_queue() {
    // Taken from the back one at a time, because remove_element may also erase other entries from
    // the queue.
    while (!removal_queue.empty()) {
        zvt_keystone2element* element = removal_queue.back();
        removal_queue.pop_back();
        remove_element(element);
    }
}

void zvt_keystone2::remove_element(zvt_keystone2element* element) {
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [element](const t_element_ptr& e) { return e.get() == element; });
    // A pointer that is no longer listed, such as one queued twice, is skipped.
    if (found == elements.end())
        return;
    // The element's pivots leave the pivot selection before it goes, so that no selection keeps a
    // pointer into it.
    std::vector<zvt_keystone2pivot*> points;
    element->get_pivots(points);
    const auto gone_point = [&points](zvt_keystone2pivot* p) {
        return std::find(points.begin(), points.end(), p) != points.end();
    };
    selected_pivots.erase(std::remove_if(selected_pivots.begin(), selected_pivots.end(), gone_point),
                          selected_pivots.end());
    selected_elements.erase(std::remove(selected_elements.begin(), selected_elements.end(), element),
                            selected_elements.end());
    removal_queue.erase(std::remove(removal_queue.begin(), removal_queue.end(), element),
                        removal_queue.end());
    // The owning pointer destroys the element here.
    elements.erase(found);
}

// The selected elements move as one block, keeping their order, so that k
// unselected elements come before it.
void zvt_keystone2::change_draw_order(int mode) {
    if (elements.empty() || selected_elements.empty())
        return;
    const auto is_selected = [this](const t_element_ptr& e) {
        return std::find(selected_elements.begin(), selected_elements.end(), e.get()) !=
               selected_elements.end();
    };
    const int n = int(elements.size());
    // k starts as the number of unselected elements before the first selected one, all of which
    // come before it.
    int k = int(std::find_if(elements.begin(), elements.end(), is_selected) - elements.begin());
    // Mode 0 sends the block to the end, 1 moves it one place later, 2 one place earlier and 3 to
    // the front. Any other mode gathers the block at the first selected element's place.
    if (mode == 0)
        k = n - 1;
    else if (mode == 1)
        ++k;
    else if (mode == 2)
        --k;
    else if (mode == 3)
        k = 0;
    // Clamping first to n - 1 and then to rest's size keeps the split within rest. With A, B*, C,
    // D and mode 1, k goes from 1 to 2 and the order becomes A, C, B, D.
    k = std::clamp(k, 0, n - 1);
    std::vector<t_element_ptr> block;
    std::vector<t_element_ptr> rest;
    // Each element is moved out of the list into one of two vectors, and the list is refilled from
    // them below.
    for (t_element_ptr& e : elements)
        (is_selected(e) ? block : rest).push_back(std::move(e));
    const auto split = rest.begin() + std::min<std::ptrdiff_t>(k, std::ptrdiff_t(rest.size()));
    elements.clear();
    std::move(rest.begin(), split, std::back_inserter(elements));
    std::move(block.begin(), block.end(), std::back_inserter(elements));
    std::move(split, rest.end(), std::back_inserter(elements));
}

zvt_wptr<zvt_widget> zvt_keystone2::find_element_by_kind(const wxString& kind, int index) const {
    if (kind != "element" && kind != "softedge" && kind != "grabber")
        return zvt_wptr<zvt_widget>();
    int count = 0;
    // index counts within the kind, in drawing order, so index 1 of "softedge" is the second soft
    // edge.
    for (const t_element_ptr& e : elements)
        if (k2_kind_of(e->get_element_type()) == kind && count++ == index)
            return zvt_wptr<zvt_widget>(e.get());
    return zvt_wptr<zvt_widget>();
}

// ---- commands ----

void zvt_keystone2::on_command(t_command command) {
    const int id = int(command.command_id);
    const zvt_mousekind kind = command.mouse_kind();
    // While the slider is dragged, the opacity follows its value, taken as a fraction of its
    // low..high range: with 0.2..1.0 and a value of 0.5 the opacity is 0.6.
    if (kind == zvt_mousekind::drag && id == opacity_command)
        bitmask.opacity =
            opacity_slider.get_low_value() +
            (opacity_slider.get_high_value() - opacity_slider.get_low_value()) * opacity_slider.get_value();
    // Every other command acts once per click, on its release or on a double click.
    if (kind != zvt_mousekind::release && kind != zvt_mousekind::double_click)
        return;
    switch (id) {
    case wizard_command:
        run_panorama_wizard();
        break;
    case create_command:
        create_element(kind_choice.get_selection());
        break;
    case pen_weight_command:
    case pen_size_command:
    case sharpness_command:
    case brightness_command:
        copy_pen_values();
        break;
    case import_command: {
        zvt_requestfailures request;
        bitmask.import_file();
        break;
    }
    case export_command:
        bitmask.save();
        break;
    case clear_command:
        ask_to_clear_bitmask();
        break;
    default:
        break;
    }
}

void zvt_keystone2::ask_to_clear_bitmask() {
    zvt_questions::message_request question;
    question.message = wxGetTranslation("Clear Bitmask?");
    question.caption = wxGetTranslation("Confirm");
    question.style = wxYES_NO;
    question.parent = zvt_applicationrequests::get().main_window();
    // The mask is cleared only when the answer is Yes.
    if (zvt_questions::message_box(question) == wxYES)
        bitmask.clear();
}

// ---- the output ----

void zvt_keystone2::render_output() {
    // Carried first, so the elements render with the current picture's coordinates.
    follow_render_size();
    // 0 when no pipeline exists.
    const GLuint picture = global_framepipeline ? global_framepipeline->get_output_texture() : 0;
    // The renderer is told whether the Bitmap page is showing, and the pen size.
    render.render(get_elements(), bitmask, picture, {notebook.current_page == bitmap_page, pen_size.value});
}

void zvt_keystone2::tick() {
    zvt_draggeablearea::tick();
    std::vector<zvt_keystone2grabber*> grabbers;
    // Grabbers are found by their dynamic type, so the list is rebuilt on every tick and follows
    // any additions and removals.
    for (const t_element_ptr& element : elements)
        if (auto* grabber = dynamic_cast<zvt_keystone2grabber*>(element.get()))
            grabbers.push_back(grabber);
    grab_atlas.grab(grabbers, global_framepipeline ? global_framepipeline->get_output_texture() : 0);
}

// ---- the editing view ----

void zvt_keystone2::draw() {
    // An element queued during event handling is destroyed before this frame draws anything.
    drain_removal_queue();
    follow_render_size();
    // A selection page that was waiting for a press to end may go up now.
    put_up_waiting_page();
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    // The widget's own drawing comes without the band; the band is drawn afterwards, raised by 20,
    // over the elements.
    draw_with_drag_rect(false);
    glPushMatrix();
    draw_view();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 20.0f);
    draw_drag_rect();
    glPopMatrix();
    draw_navigator_and_notebook();
}

// The output as a unit square, clipped to the widget above the navigator.
void zvt_keystone2::draw_view() {
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    // a is the output's height over its width, at most 1. A 1920 x 1080 output gives 0.5625, so
    // the square shows 22 units wide and about 12.4 high; a portrait or unknown output gives 1.
    const float a = window.width > 0 ? std::min(1.0f, float(window.height) / float(window.width)) : 1.0f;
    glTranslatef(0.0f, 0.0f, k2_view_depth_step);
    t_widget_extents clip = window_extents;
    t_widget_extents navigator_window;
    navigator.get_window_extents(navigator_window);
    clip.x1 += k2_scissor_inset;
    clip.x2 -= k2_scissor_inset;
    clip.y2 -= k2_scissor_inset;
    // The clip's bottom is the navigator's top, whichever of its window y values is greater, so
    // the view stays above the navigator.
    clip.y1 = std::max(navigator_window.y1, navigator_window.y2) + k2_scissor_inset;
    const glscissorfence scissor(clip);
    glColor4f(0.15f, 0.15f, 0.15f, 1.0f);
    glRectf(bbox.x1, bbox.y1, bbox.x2, bbox.y2);
    glTranslatef(0.0f, 0.0f, k2_view_depth_step);
    glPushMatrix();
    // The output sits 4 units from the left, just above the notebook's top plus the margin.
    glTranslatef(k2_output_view_x, k2_notebook_margin + notebook.get_bbox().y2, 0.0f);
    glPushMatrix();
    glScalef(k2_output_view_size, k2_output_view_size * a, 1.0f);
    // Lifts the square by 11 - 11a units, centring its height of 22a within a 22-unit square: for
    // a = 0.5625 it starts about 4.8 units up.
    glTranslatef(0.0f, 0.5f / a - 0.5f, 0.0f);
    navigator.apply_view();
    k2_draw_unit_frame();
    glTranslatef(0.0f, 0.0f, k2_view_depth_step);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The corners are labelled with the output's pixel extents, with 0,0 at the lower left.
    glRasterPos2f(0.0f, -0.045f);
    draw_text("0,0", 9);
    glRasterPos2f(0.9f, 1.025f);
    draw_text(wxString::Format("%d,%d", window.width, window.height), 9);
    draw_elements_and_mask();
    glPopMatrix();
    glPopMatrix();
}

void zvt_keystone2::draw_elements_and_mask() {
    glTranslatef(0.0f, 0.0f, k2_view_depth_step);
    for (const t_element_ptr& element : elements) {
        // Each element is drawn 0.05 further along z than the one before it, in list order.
        element->draw();
        glTranslatef(0.0f, 0.0f, k2_element_depth_step);
    }
    // The mask is drawn only while the Bitmap page is showing.
    if (notebook.current_page != bitmap_page)
        return;
    glTranslatef(0.0f, 0.0f, k2_view_depth_step);
    // Brush mode 0 for the Brush item, and 1 for anything else.
    bitmask.brush.brush_mode = brush_choice.get_selection() == wxGetTranslation("Brush") ? 0 : 1;
    bitmask.set_rect(0.0f, 0.0f, 1.0f, 1.0f);
    bitmask.draw();
}

void zvt_keystone2::draw_navigator_and_notebook() {
    const float nb_width = notebook.get_bbox().x2 - notebook.get_bbox().x1;
    const float nb_height = notebook.get_bbox().y2 - notebook.get_bbox().y1;
    glPushMatrix();
    glTranslatef(k2_notebook_margin, k2_notebook_margin, 0.5f);
    glPushMatrix();
    glTranslatef(nb_width + 2.0f, 0.0f, 0.0f);
    // The navigator's frame starts 2 units right of the notebook and always ends 28 units from the
    // margin, with the notebook's height.
    glScalef(k2_navigator_span - nb_width, nb_height, 1.0f);
    k2_draw_unit_frame();
    glTranslatef(0.0f, 0.0f, 0.03f);
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    // The navigator fills that unit square, so its own units are fractions of the frame.
    navigator.set_rect(0.0f, 0.0f, 1.0f, 1.0f);
    navigator.draw();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, k2_view_depth_step);
    glPushMatrix();
    notebook.draw();
    glPopMatrix();
    glPopMatrix();
}

// Successive rows 1.05 units apart going down from the page's top, the
// first hanging just below it; the page frame's y grows upward.
void zvt_keystone2::draw_column(const std::vector<zvt_widget*>& column, float x, float y, t_rgb colour) {
    glPushMatrix();
    // With y = 0, the first row's bottom lies 1 unit below the page top; a y of 1.05 moves the
    // whole column down by one row.
    glTranslatef(x, -y - 1.0f, 0.01f);
    for (zvt_widget* widget : column) {
        glColor4f(colour.r, colour.g, colour.b, 1.0f);
        widget->draw();
        glTranslatef(0.0f, -k2_row_spacing, 0.0f);
    }
    glPopMatrix();
}

void zvt_keystone2::draw_keystone_page(int) {
    const float right = k2_column_width + 0.5f;
    glPushMatrix();
    draw_column({&create_button, &kind_choice}, 0.0f, 0.0f, {0.2f, 0.2f, 0.2f});
    // The Vioso toggle sits 3.05 units below where the left column's third row would start.
    draw_column({&vioso_toggle}, 0.0f, k2_row_spacing + k2_vioso_drop, {0.2f, 0.2f, 0.2f});
    draw_column({&wizard_button, &softedge_label, &beamers}, right, 0.0f, {0.2f, 0.2f, 0.2f});
    // The check box starts at 15, where the 6.5-wide Add Softedges label that begins at 8.5 ends.
    draw_column({&softedge_check}, 2.0f * k2_column_width - 1.0f, k2_row_spacing, {0.2f, 0.2f, 0.2f});
    // Build takes the right column's fourth row, under Beamers, and is drawn in red.
    draw_column({&build_button}, right, 3.0f * k2_row_spacing, {0.4f, 0.1f, 0.1f});
    glPopMatrix();
}

void zvt_keystone2::draw_bitmap_page(int) {
    glPushMatrix();
    // Pen controls on the left; file and opacity controls in the second column.
    draw_column({&sharpness, &brightness, &pen_weight, &pen_size, &brush_choice}, 0.0f, 0.0f,
                {0.4f, 0.4f, 0.4f});
    draw_column({&import_button, &export_button, &clear_button, &opacity_label, &opacity_slider},
                k2_column_width + 0.5f, 0.0f, {0.2f, 0.2f, 0.2f});
    glPopMatrix();
}

void zvt_keystone2::draw_io_page(int) {
    glPushMatrix();
    animation_controller.draw();
    glPopMatrix();
}

void zvt_keystone2::draw_element_page(int) {
    glPushMatrix();
    element_control.draw();
    glPopMatrix();
}

void zvt_keystone2::draw_grabber_page(int) {
    glPushMatrix();
    grabber_control.draw();
    glPopMatrix();
}

void zvt_keystone2::draw_pivot_page(int) {
    glPushMatrix();
    pivot_control.draw();
    glPopMatrix();
}

// ---- selection ----

void zvt_keystone2::handle_event(t_mouseevent* event) {
    zvt_draggeablearea::handle_event(event);
    // Only a band's release selects; press and drag merely shape it in the base class.
    if (event->kind == zvt_mousekind::release)
        select_in_band();
}

void zvt_keystone2::select_in_band() {
    // Every band replaces the previous selection. A band with nothing inside it selects nothing
    // and leaves the notebook page as it is.
    selected_pivots.clear();
    selected_elements.clear();
    for (const t_element_ptr& element : elements) {
        std::vector<zvt_keystone2pivot*> points;
        element->get_pivots(points);
        // Both pivots and whole elements inside the band are gathered; which of them is acted on
        // is chosen below.
        for (zvt_keystone2pivot* point : points)
            if (k2_band_holds(*point, drag_pixels))
                selected_pivots.push_back(point);
        if (k2_band_holds(*element, drag_pixels))
            selected_elements.push_back(element.get());
    }
    // Both shared selections are emptied, so only the kind chosen below stays selected.
    zvt_selectablepivot<zvt_keystone2element>::clear_selection();
    zvt_selectablepivot<zvt_keystone2pivot>::clear_selection();
    // A grabber wins over other elements, and elements win over pivots. With two grabbers in the
    // band, only the first in drawing order is selected.
    const auto grabber =
        std::find_if(selected_elements.begin(), selected_elements.end(),
                     [](zvt_keystone2element* e) { return e->get_element_type() == k2_grabber_type; });
    if (grabber != selected_elements.end()) {
        // The grabber page edits one grabber's fixture at a time.
        zvt_selectablepivot<zvt_keystone2element>::set_selection({*grabber});
        show_grabber_page();
        return;
    }
    if (!selected_elements.empty()) {
        zvt_selectablepivot<zvt_keystone2element>::set_selection(selected_elements);
        show_element_page();
        return;
    }
    // Only when no element lies wholly inside the band do its pivots become the selection.
    zvt_selectablepivot<zvt_keystone2pivot>::set_selection(selected_pivots);
    if (!selected_pivots.empty())
        show_pivot_page();
}

// The drawing order acts on what the page shows, whether a band or a press
// on a handle selected it.
void zvt_keystone2::show_element_page() {
    order_selected_elements();
    element_control.set_elements(selected_elements);
    put_up_selection_page(wxGetTranslation("Element"), &zvt_keystone2::draw_element_page);
}

void zvt_keystone2::show_grabber_page() {
    order_selected_elements();
    grabber_control.set_elements(selected_elements);
    put_up_selection_page(wxGetTranslation("Grabber"), &zvt_keystone2::draw_grabber_page);
}

void zvt_keystone2::order_selected_elements() {
    // Rebuilds selected_elements from the shared selection in drawing order, dropping anything
    // that is no longer listed.
    const std::vector<zvt_keystone2element*> selection =
        zvt_selectablepivot<zvt_keystone2element>::get_selection();
    selected_elements.clear();
    for (const t_element_ptr& e : elements)
        if (std::find(selection.begin(), selection.end(), e.get()) != selection.end())
            selected_elements.push_back(e.get());
}

void zvt_keystone2::show_pivot_page() {
    // The page shows the shared selection, which a press on a pivot can also have set.
    pivot_control.set_pivots(zvt_selectablepivot<zvt_keystone2pivot>::get_selection());
    put_up_selection_page(wxGetTranslation("Pivot"), &zvt_keystone2::draw_pivot_page);
}

void zvt_keystone2::put_up_selection_page(const wxString& title, t_page_draw draw) {
    // The page is only remembered here; put_up_waiting_page shows it now, or on a later draw once
    // no widget is pressed.
    waiting_page = {title, draw};
    put_up_waiting_page();
}

void zvt_keystone2::put_up_waiting_page() {
    // Nothing is waiting, or a press is still going on, so the current page stays.
    if (!waiting_page.draw || (global_widgetreg && global_widgetreg->get_pressed().get()))
        return;
    // The waiting page takes the notebook's selection slot, replacing whichever element, grabber
    // or pivot page was there.
    notebook.set_page(selection_page, waiting_page.title, *this, waiting_page.draw);
    // Cleared, so the page goes up only once.
    waiting_page = {};
}

// A press and its release each move the selection: the value is not looked at.
bool zvt_keystone2::on_io_event(int keyA, int keyB, float, int, int) {
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    // Without an output size no step can be turned into a fraction, so nothing moves; the answer
    // is still true.
    if (window.width <= 0 || window.height <= 0)
        return true;
    // A non-zero keyA takes the coarse step of 5 pixels, which on a 1920-wide output is 5/1920,
    // about 0.0026 of the width; otherwise the step is half a pixel.
    const float step = keyA != 0 ? k2_coarse_nudge_pixels : k2_fine_nudge_pixels;
    const float dx = step / float(window.width);
    const float dy = step / float(window.height);
    float mx = 0.0f;
    float my = 0.0f;
    // 316 moves along -x, 317 along +y, 318 along +x and 319 along -y; any other keyB moves
    // nothing.
    switch (keyB) {
    case 316:
        mx = -dx;
        break;
    case 317:
        my = dy;
        break;
    case 318:
        mx = dx;
        break;
    case 319:
        my = -dy;
        break;
    default:
        return true;
    }
    zvt_pivot::remember_selection_start();
    zvt_pivot::move_selection(mx, my);
    return true;
}

// ---- file ----

bool zvt_keystone2::save_to_file(wxFileName file) {
    return write_file(file.GetFullPath());
}

bool zvt_keystone2::load_from_file(wxFileName file) {
    return read_file(file.GetFullPath());
}

void zvt_keystone2::write_document(TiXmlDocument& document) const {
    auto* root = new TiXmlElement(k2_file_root);
    root->SetAttribute("Version", k2_file_version);
    // The render size is written only once it is known; a file without one is read at whatever
    // size the editor has then.
    if (k2_has_area(element_render_size))
        zvt_keystone2work::write_render_size(*root, element_render_size);
    document.LinkEndChild(root);
    // Elements are written in drawing order, followed by the mask and the animation controller.
    for (const t_element_ptr& element : elements)
        element->save_xml(root);
    bitmask.save_xml(root);
    animation_controller.save_xml(root);
}

bool zvt_keystone2::write_file(const wxString& path) {
    wxString reason;
    try {
        TiXmlDocument document;
        write_document(document);
        if (zvt_xmlfile::save(path, document, reason, zvt_xmlfile::previous_file::dropped, largest_file)) {
            // The copy kept for the next start is no file of the operator's;
            // whether it holds the saved work of one is told from what was
            // written, since a large mask takes long to write again.
            make_comparable(document);
            // A kept copy leaves the saved record alone and only records whether it matches it;
            // any other path becomes the new saved state.
            if (zvt_keptcopies::is_kept_copy(path))
                copy_is_saved_work = saved.kept(document);
            else
                saved.note(document);
            return true;
        }
    } catch (const char* text) {
        // The controller throws a plain text for a member it cannot name.
        reason = text;
    } catch (const std::exception& failure) {
        reason = wxString::FromUTF8(failure.what());
    }
    // Reached after a failed save or either kind of throw, with the reason each gave.
    report_save_failure(_("Could not save keystone") + " " + path + ": " + reason);
    return false;
}

bool zvt_keystone2::writes_comparable(TiXmlDocument& document) const {
    try {
        write_document(document);
    } catch (...) {
        return false;
    }
    make_comparable(document);
    return true;
}

void zvt_keystone2::make_comparable(TiXmlDocument& written) const {
    zvt_keystone2work::make_comparable(written, element_render_size, bitmask.get_pixels().is_white());
}

// A document that cannot be written is one no file holds.
void zvt_keystone2::note_current(zvt_savedwork& record) const {
    TiXmlDocument document;
    if (writes_comparable(document))
        record.note(document);
    else
        record.forget();
}

bool zvt_keystone2::holds_unsaved_work() const {
    TiXmlDocument document;
    // There is unsaved work when the document cannot be written, or when it matches neither the
    // last saved state nor the blank one, so an untouched fresh editor holds none.
    return !writes_comparable(document) || (!saved.kept(document) && !blank.kept(document));
}

bool zvt_keystone2::copy_holds_saved_work() const {
    return copy_is_saved_work;
}

wxString zvt_keystone2::work_name() const {
    return _("keystone2 correction");
}

void zvt_keystone2::read_kept_copy() {
    // Forgets the saved record, so only the blank state still counts as holding no unsaved work.
    saved.forget();
}

// The file may say another render size than the document's: both are
// compared in the form that does not depend on it.
bool zvt_keystone2::holds_file(const wxString& path) {
    TiXmlDocument file;
    TiXmlDocument document;
    wxString reason;
    // A file that cannot be read, or a document that cannot be written, is never held.
    if (!zvt_xmlfile::load(path, file, reason, largest_file) || !writes_comparable(document))
        return false;
    // The file is made comparable at the editor's render size, the same form that
    // writes_comparable gives the document.
    zvt_keystone2work::make_comparable(file, element_render_size);
    return saved.note_if_same(file, document);
}

// Nothing changes unless the file is a keystone2 document: the elements,
// the mask and the current file stay.
bool zvt_keystone2::read_file(const wxString& path) {
    try {
        TiXmlDocument document;
        wxString reason;
        if (!zvt_xmlfile::load(path, document, reason, largest_file)) {
            report_error(_("Could not load keystone") + " " + path + ": " + reason);
            return false;
        }
        const TiXmlElement* root = document.RootElement();
        // Only the root's name is checked.
        if (root->ValueStr() != k2_file_root) {
            report_error(_("Could not load keystone") + " " + path + ": the root is not \"" + k2_file_root +
                         "\"");
            return false;
        }
        const glcontextfence context;
        // element_render_size becomes the current picture's size, which is the size assumed for a
        // file that gives none.
        follow_render_size();
        delete_all_elements();
        // A single frame time, read once, is handed to every part that is loaded.
        const int load_context = frame_time_ms.load();
        for (const TiXmlElement* e = root->FirstChildElement("Keystone2Element"); e;
             e = e->NextSiblingElement("Keystone2Element")) {
            // Each element starts as a default surface and is then loaded from its XML element.
            auto element = std::make_unique<zvt_keystone2element>(
                zvt_keystone2element::t_rect{-0.5f, -0.5f, 0.5f, 0.5f},
                zvt_keystone2element::t_rect{0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, zvt_keystone2element::surface);
            element->load_xml(e, load_context);
            elements.push_back(std::move(element));
        }
        // Grabbers come after every element and soft edge, whatever the
        // file's order.
        for (const TiXmlElement* e = root->FirstChildElement("Keystone2Grabber"); e;
             e = e->NextSiblingElement("Keystone2Grabber")) {
            auto grabber = std::make_unique<zvt_keystone2grabber>();
            grabber->load_xml(e, load_context);
            elements.push_back(std::move(grabber));
        }
        bitmask.load_xml(root, load_context);
        animation_controller.load_xml(root, load_context);
        // The file's own size replaces it, and follow_render_size then scales the loaded
        // coordinates to the current size: a file written at a texture share of 0.5 and loaded at
        // 0.75 has its s coordinates scaled by 1.5.
        if (const auto written = zvt_keystone2work::read_render_size(*root)) {
            element_render_size = *written;
            follow_render_size();
        }
        // The loaded state becomes the saved record, so loading alone leaves no unsaved work.
        note_current(saved);
        return true;
    } catch (const std::exception& failure) {
        report_error(_("Could not load keystone") + " " + path + ": " + wxString::FromUTF8(failure.what()));
    } catch (const char* text) {
        report_error(_("Could not load keystone") + " " + path + ": " + text);
    } catch (...) {
        report_error(_("Could not load keystone") + " " + path);
    }
    return false;
}

// ---- panorama wizard ----

// Projector k covers x from (k - 1)/N to k/N; with soft edges a strip lies
// on each side of every seam, and the projectors take a little more picture
// at their inner edges for the overlap. Projectors first, strips over them.
void zvt_keystone2::run_panorama_wizard() {
    // The wizard replaces every element; with one beamer it leaves a single default surface.
    delete_all_elements();
    const int count = beamers.value;
    if (count <= 1) {
        create_element(wxGetTranslation("Keystone"));
        return;
    }
    const bool soft = softedge_check.get_value() > 0.5f;
    const float n = float(count);
    // d is half a projector's width and e a fifth of that. With 3 beamers, d = 1/6 and e = 1/30,
    // so the projectors are centred at 1/6, 1/2 and 5/6.
    const float d = 0.5f / n;
    const float e = d / 5.0f;
    follow_render_size();
    const zvt_outputgeometry::t_texcoords t =
        zvt_outputgeometry::pow2_texcoords(element_render_size.width, element_render_size.height);
    const float tx = float(t.s);
    const float ty = float(t.t);
    std::vector<t_element_ptr> strips;
    // Each projector is 2d wide and 1 high and shows its n-th of the texture's width; without soft
    // edges it is a plain surface instead of a widened type.
    const auto projector = [&](int type, double handle_x, float u1, float u2) {
        append(std::make_unique<zvt_keystone2element>(zvt_keystone2element::t_rect{-d, -0.5f, d, 0.5f},
                                                      zvt_keystone2element::t_rect{u1, 0.0f, u2, ty}, 2, 10,
                                                      soft ? type : int(zvt_keystone2element::surface)),
               float(handle_x), 0.5f);
    };
    // Each strip is 2e wide; with its handle at y 0.6, its rectangle from -0.6 to 0.4 spans 0..1.
    // Strips are collected apart from the projectors.
    const auto strip = [&](int type, double handle_x) {
        strips.push_back(std::make_unique<zvt_keystone2element>(
            zvt_keystone2element::t_rect{-e, -0.6f, e, 0.4f},
            zvt_keystone2element::t_rect{0.0f, 0.0f, 1.0f, 1.0f}, 3, 3, type));
        strips.back()->transX = float(handle_x);
        strips.back()->transY = 0.6f;
    };
    projector(zvt_keystone2element::widened_right, d, 0.0f, tx / n);
    if (soft)
        strip(zvt_keystone2element::softedge_rising, 2.0 * d - e);
    for (int i = 2; i < count; ++i) {
        if (soft)
            strip(zvt_keystone2element::softedge_falling, (2.0 * i - 1.0) * d - d + e);
        projector(zvt_keystone2element::widened_both, (2.0 * i - 1.0) * d, float(i - 1) * tx / n,
                  float(i) * tx / n);
        if (soft)
            strip(zvt_keystone2element::softedge_rising, (2.0 * i - 1.0) * d + d - e);
    }
    // (tx / n) * n is tx up to rounding, so the last projector ends at the texture's right edge.
    projector(zvt_keystone2element::widened_left, 1.0 - d, (n - 1.0f) * tx / n, (tx / n) * n);
    if (soft)
        strip(zvt_keystone2element::softedge_falling, 1.0 - 2.0 * d + e);
    // The strips follow every projector in the list, so they are drawn after them.
    std::move(strips.begin(), strips.end(), std::back_inserter(elements));
}
