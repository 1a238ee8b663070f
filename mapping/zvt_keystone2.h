#pragma once
// The keystone2 editor: the projection-mapping workspace that warps the
// finished output picture onto a stage. It keeps an ordered list of warp
// elements (index 0 drawn first, farthest back, in the view and in the
// output), a paintable bitmask that multiplies the result, a navigator that
// magnifies the view, an animation controller for sets of points (the "IO"
// page) and a notebook of pages ("Keystone", "Bitmap", "IO",
// and a fourth for the selection). It is a document of its own, the
// "*.zvtkeystone2" file, and builds multi-projector layouts with the
// panorama wizard.
//
// The main canvas makes it beside the editor, which reaches it as its
// keystone2 editing: the editor draws it on the "Keystone 2" page, lets it
// listen to the keyboard while that page is shown, and has it draw the
// output window's picture while keystone2 is in use.
//
// Surfaces map the output picture by texture coordinates in its
// power-of-two texture, whose share of the texture follows the render size.
// The editor keeps the render size its surfaces' coordinates are for, and
// when the picture is rendered at another, carries them over before they
// are drawn or added to, so that each maps the same part of the picture
// (a cropped one its crop) whatever the render size. A document records
// the render size it was written at ("RenderSize") and is carried from it
// when read at another; one without is taken as made at the current size.
//
// Elements leave the list through a removal queue drained at the start of
// every draw, so a delete button can ask for its own element's removal in
// the middle of the element's handling. A removed element first leaves the
// selections and pages, then is deleted.
//
// GUI thread only.

#include <GL/glew.h>

#include "composition/zvt_keystone2editing.h"
#include "control/zvt_iolistener.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_savedwork.h"
#include "core/zvt_xmlfile.h"
#include "mapping/zvt_animationcontroller.h"
#include "mapping/zvt_bitmask.h"
#include "mapping/zvt_draggeablearea.h"
#include "mapping/zvt_keystone2elementcontrol.h"
#include "mapping/zvt_keystone2grabberatlas.h"
#include "mapping/zvt_keystone2grabbercontrol.h"
#include "mapping/zvt_keystone2pivotcontrol.h"
#include "mapping/zvt_keystone2render.h"
#include "mapping/zvt_keystone2work.h"
#include "mapping/zvt_navigator.h"
#include "widgets/zvt_choice.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_intcontrol.h"
#include "widgets/zvt_notebookpanel.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_toggleabletextbutton.h"

#include <cstddef>
#include <memory>
#include <vector>

class zvt_keystone2element;
class zvt_keystone2pivot;

class zvt_keystone2 : public zvt_draggeablearea,
                      public zvt_filesaveable,
                      public zvt_iolistener,
                      public zvt_keystone2editing {
public:
    // The commands of the page controls, all aimed at the editor itself.
    enum t_command_id {
        wizard_command = 0,
        create_command = 1,
        pen_weight_command = 5,
        pen_size_command = 6,
        sharpness_command = 7,
        brightness_command = 8,
        opacity_command = 9,
        import_command = 10,
        export_command = 11,
        clear_command = 12,
    };
    enum t_page { keystone_page = 0, bitmap_page = 1, io_page = 2, selection_page = 3 };
    // The page widget's size in units, as the editor lays it out.
    static constexpr float page_width = 30.0f;
    static constexpr float page_height = 32.0f;

    // Ends with one "Keystone" element and the mask at the output window's
    // size.
    zvt_keystone2();
    ~zvt_keystone2() override;

    zvt_wtype get_type() const override { return WT_KEYSTONE2; }
    // The rubber band; its release selects control points or handles.
    void handle_event(t_mouseevent* event) override;
    // Drains the removal queue, then the view, the navigator and the notebook.
    void draw() override;
    // The widget's tick, then the pixel grabbers' grab of the output picture.
    void tick() override;
    void on_command(t_command command) override;
    // Arrow keys (316 to 319, classic codes) nudge the selected points by
    // half an output pixel, by five with a modifier (keyA not 0).
    bool on_io_event(int keyA, int keyB, float value, int kind, int source) override;

    // ---- the editor's side ----
    void show_pivot_page() override;
    void show_element_page() override;
    void show_grabber_page() override;
    void add_element(const wxString& kind) override { create_element(kind); }
    void queue_removal(zvt_widget& element) override;
    void change_draw_order(int mode) override;
    void render_output() override;
    zvt_widget& get_page_widget() override { return *this; }
    zvt_filesaveable& get_document() override { return *this; }
    zvt_iolistener& get_key_listener() override { return *this; }
    zvt_wptr<zvt_widget> find_element_by_kind(const wxString& kind, int index) const override;

    // ---- elements ----
    // "Keystone", "Softedge" or "DMX Grabber" (translated) appends one with
    // its handle at the middle of the output; any other text adds nothing.
    // The kind choice offers only the first two.
    void create_element(const wxString& kind);
    // Deletes every element; the removal queue and selections are emptied
    // with them.
    void delete_all_elements();
    // "Beamers" projectors side by side, with soft-edge strips over the
    // seams when "Add Softedges" is on.
    void run_panorama_wizard();
    std::vector<zvt_keystone2element*> get_elements() const;
    const std::vector<zvt_keystone2pivot*>& get_selected_pivots() const { return selected_pivots; }
    const std::vector<zvt_keystone2element*>& get_selected_elements() const { return selected_elements; }

    // ---- file ----
    // The largest document the editor reads and writes: the largest mask
    // (which a noisy picture imported at the largest size leaves hardly
    // packed) beside as much again as any other document may take.
    static constexpr std::size_t largest_file =
        zvt_xmlfile::largest_document + t_bitmaskpixels::largest_element_size();
    // True when the document was saved; "Could not save keystone", with the
    // path and the reason, otherwise.
    bool write_file(const wxString& path);
    // False, with "Could not load keystone", the path and the reason, and
    // everything kept, when the file is missing, is no document or has
    // another root.
    bool read_file(const wxString& path);
    // The render size the surfaces' texture coordinates are for.
    zvt_outputgeometry::t_size get_element_render_size() const { return element_render_size; }
    // Carries the surfaces' texture coordinates to the render size of the
    // picture they are drawn from now (the last rendered frame's).
    void follow_render_size();

    // ---- parts ----
    zvt_notebookpanel<zvt_keystone2>& get_notebook() { return notebook; }
    zvt_bitmask& get_bitmask() { return bitmask; }
    zvt_animationcontroller& get_animation_controller() { return animation_controller; }
    zvt_navigator& get_navigator() { return navigator; }
    zvt_keystone2render& get_render() { return render; }
    zvt_keystone2elementcontrol& get_element_control() { return element_control; }
    zvt_keystone2pivotcontrol& get_pivot_control() { return pivot_control; }
    zvt_keystone2grabbercontrol& get_grabber_control() { return grabber_control; }
    zvt_textbutton& get_create_button() { return create_button; }
    zvt_toggleabletextbutton& get_vioso_toggle() { return vioso_toggle; }
    zvt_textbutton& get_wizard_button() { return wizard_button; }
    zvt_textbutton& get_softedge_label() { return softedge_label; }
    zvt_textbutton& get_build_button() { return build_button; }
    zvt_textbutton& get_import_button() { return import_button; }
    zvt_textbutton& get_export_button() { return export_button; }
    zvt_textbutton& get_clear_button() { return clear_button; }
    zvt_textbutton& get_opacity_label() { return opacity_label; }
    zvt_intcontrol& get_beamers() { return beamers; }
    zvt_choice& get_softedge_check() { return softedge_check; }
    zvt_choice2& get_kind_choice() { return kind_choice; }
    zvt_choice2& get_brush_choice() { return brush_choice; }
    zvt_intcontrol& get_pen_control(t_command_id id);
    zvt_slider& get_opacity_slider() { return opacity_slider; }

    // ---- notebook pages ----
    void draw_keystone_page(int);
    void draw_bitmap_page(int);
    void draw_io_page(int);
    void draw_element_page(int);
    void draw_pivot_page(int);
    void draw_grabber_page(int);

    // The document differs from the one last read or written (a copy kept
    // for the next start is no file of the operator's) and from the one a
    // new editor holds. The controller's position counts: it has no clock,
    // so only the operator moves it (its slider, or a peer or a controller
    // mapped to it), and the points of its set move with it. What follows
    // the output by itself does not (zvt_keystone2work): the render size,
    // the coordinates carried to it, within a run or read from a copy kept
    // at another size, and the size of a mask that is all white.
    bool holds_unsaved_work() const override;
    wxString work_name() const override;

protected:
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;
    void read_kept_copy() override;
    bool holds_file(const wxString& path) override;
    bool copy_holds_saved_work() const override;

private:
    using t_element_ptr = std::unique_ptr<zvt_keystone2element>;

    // The document as the file holds it. Throws the controller's plain text
    // for a member it cannot name.
    void write_document(TiXmlDocument& document) const;
    // The same into an empty document, in the form the records compare
    // (zvt_keystone2work); false when it cannot be written.
    bool writes_comparable(TiXmlDocument& document) const;
    // The document just written, into that form.
    void make_comparable(TiXmlDocument& written) const;
    // The record now holds the document as written now.
    void note_current(zvt_savedwork& record) const;

    void build_notebook();
    void set_up_keystone_controls();
    void set_up_bitmap_controls();
    void copy_pen_values();
    void drain_removal_queue();
    // Out of the selections and pages first, then deleted.
    void remove_element(zvt_keystone2element* element);
    void append(t_element_ptr element, float handle_x, float handle_y);
    void carry_elements_to(zvt_outputgeometry::t_size render_size);
    void select_in_band();
    using t_page_draw = void (zvt_keystone2::*)(int);
    // Making a widget ends the mouse's hold on the pressed one, and a page
    // brings a new tab: a page asked for while a handle is held waits until
    // the mouse lets go, so the press goes on into a drag.
    void put_up_selection_page(const wxString& title, t_page_draw draw);
    void put_up_waiting_page();
    // The element selection in drawing order, kept as selected_elements.
    void order_selected_elements();
    void draw_view();
    void draw_elements_and_mask();
    void draw_navigator_and_notebook();
    void ask_to_clear_bitmask();
    // Rows from y units below the page's top.
    struct t_rgb {
        float r, g, b;
    };
    static void draw_column(const std::vector<zvt_widget*>& column, float x, float y, t_rgb colour);

    zvt_keystone2render render;
    zvt_keystone2grabberatlas grab_atlas;
    std::vector<t_element_ptr> elements;
    // 0 x 0 until the constructor makes its element.
    zvt_outputgeometry::t_size element_render_size;
    std::vector<zvt_keystone2element*> removal_queue;
    zvt_notebookpanel<zvt_keystone2> notebook;
    zvt_keystone2pivotcontrol pivot_control;
    zvt_keystone2elementcontrol element_control;
    zvt_keystone2grabbercontrol grabber_control;
    wxArrayString kind_items;
    wxArrayString brush_items;
    zvt_textbutton create_button;
    zvt_choice2 kind_choice;
    zvt_toggleabletextbutton vioso_toggle;
    zvt_textbutton wizard_button;
    zvt_textbutton softedge_label;
    zvt_choice softedge_check;
    zvt_intcontrol beamers;
    zvt_textbutton build_button;
    zvt_intcontrol sharpness;
    zvt_intcontrol brightness;
    zvt_intcontrol pen_weight;
    zvt_intcontrol pen_size;
    zvt_choice2 brush_choice;
    zvt_textbutton import_button;
    zvt_textbutton export_button;
    zvt_textbutton clear_button;
    zvt_textbutton opacity_label;
    zvt_slider opacity_slider;
    zvt_bitmask bitmask;
    zvt_animationcontroller animation_controller;
    zvt_navigator navigator;
    std::vector<zvt_keystone2pivot*> selected_pivots;
    std::vector<zvt_keystone2element*> selected_elements;
    struct t_waiting_page {
        wxString title;
        t_page_draw draw = nullptr;
    } waiting_page;
    // What the file last read or written holds, and what a new editor
    // holds: neither is work to ask about.
    zvt_savedwork saved{zvt_keystone2work::rules()};
    zvt_savedwork blank{zvt_keystone2work::rules()};
    // The copy kept for the next start, as last written, holds the saved
    // work of the file last read or written.
    bool copy_is_saved_work = false;
    zvt_providerlist<zvt_keystone2editing>::t_entry editing_entry{zvt_keystone2editing::editors(), *this};
};
