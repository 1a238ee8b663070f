/*
 * The clip of one preload place: a template layer holds the settings that fired copies take, four
 * trigger buttons fire duplicates of the clip onto tracks, and the clip reads and writes its
 * description in the bank's document. Firing runs from fire to the editor's duplicate, to a layer
 * from the track manager, to a copy of the template's settings; gate and flipflop keep the layer
 * and the track they used, so that a later release removes that layer. The medium is released once
 * a preview frame exists, and again on leaving the full view. A description whose medium did not
 * open is kept whole and written back unchanged until a medium is set.
 */
#include "clips/zvt_preloadclip.h"

#include "composition/zvt_editor.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_applicationrequests.h"
#include "gl/glmatrixfence.h"
#include "core/zvt_globals.h"
#include "core/zvt_operatorwork.h"
#include "core/zvt_questions.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "gl/zvt_texturepool.h"

#include <GL/gl.h>
#include <tinyxml.h>
#include <wx/filename.h>
#include <wx/intl.h>

zvt_preloadclip::zvt_preloadclip(int place)
    : place_number(wxString::Format("%d", place)), title("Preload " + wxString::Format("%d", place)) {
    const zvt_wptr<zvt_widget> self(this);
    clear_button.set_command_target(self, CONTROL_CLEAR);
    add_trigger_button(add_trigger, "add", TRIGGER_ADD);
    add_trigger_button(swap_trigger, "swap", TRIGGER_SWAP);
    add_trigger_button(gate_trigger, "trigger", TRIGGER_GATE);
    add_trigger_button(flipflop_trigger, "flipflop", TRIGGER_FLIPFLOP);
    // The template layer plays this clip; load_description restores this if loading points it
    // elsewhere.
    template_layer.set_clip(zvt_wptr<zvt_clip>(this));
    title_label.set_text(title);
    // Not the live clip's drag to the layer manager: a preload clip fires
    // through its buttons, and a click opens its place.
    set_helptext("preload clip - click to open, fire with add / swap / trigger / flipflop");
}

// The medium goes first: the template layer lets go of the clip after this,
// and a clip without a medium asks the settings nothing then (the exit wrote
// them before its teardown).
zvt_preloadclip::~zvt_preloadclip() {
    set_media(nullptr);
    flipflop_track.reset();
    flipflop_layer.reset();
    gate_track.reset();
    gate_layer.reset();
}

void zvt_preloadclip::add_trigger_button(zvt_button& button, const wxString& name, t_trigger id) {
    add_child(name, button);
    button.set_command_target(zvt_wptr<zvt_widget>(this), id);
    // The name joins the place number and the button's name, e.g. "/zvt/preload/3/swap".
    button.set_name("/zvt/preload/" + place_number + "/" + name);
}

void zvt_preloadclip::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    send_command(0.0f, 0.0f, event->kind);
    pass_to_media(*event);
}

void zvt_preloadclip::on_command(t_command command) {
    const int id = int(command.command_id);
    // Ids from TRIGGER_ADD to TRIGGER_FLIPFLOP, and the clear button, are handled here; every
    // other id goes to zvt_clip.
    const bool own = (id >= TRIGGER_ADD && id <= TRIGGER_FLIPFLOP) || id == CONTROL_CLEAR;
    if (!own) {
        zvt_clip::on_command(command);
        return;
    }
    const zvt_mousekind kind = command.mouse_kind();
    // On a press only the gate acts, and only while no gate layer is held, so a held gate fires
    // once.
    if (kind == zvt_mousekind::press) {
        if (id == TRIGGER_GATE && !gate_layer.get())
            fire(FIRE_GATE);
        return;
    }
    // Every other kind is ignored; the remaining actions happen on release.
    if (kind != zvt_mousekind::release)
        return;
    switch (id) {
    case TRIGGER_ADD:
        fire(FIRE_ADD);
        break;
    case TRIGGER_SWAP:
        if (global_trackmanager)
            swap_into(global_trackmanager->get_active_track()->get_active_layer());
        break;
    case TRIGGER_GATE:
        release_fired_layer(FIRE_GATE);
        break;
    case TRIGGER_FLIPFLOP:
        // A flipflop toggles: one release fires and keeps the layer and track, the next release
        // removes that layer.
        if (flipflop_track.get() && flipflop_layer.get())
            release_fired_layer(FIRE_FLIPFLOP);
        else
            fire(FIRE_FLIPFLOP);
        break;
    default:
        // Only CONTROL_CLEAR reaches here.
        ask_clear();
        break;
    }
}

void zvt_preloadclip::ask_clear() {
    zvt_questions::message_request question;
    question.message = _("Clear Preload?");
    question.caption = _("Confirm");
    question.style = wxYES_NO | wxCANCEL;
    question.parent = zvt_applicationrequests::get().main_window();
    // Only Yes clears; No and Cancel leave the place as it is.
    if (zvt_questions::message_box(question) == wxYES)
        set_media(nullptr);
}

void zvt_preloadclip::set_media(zvt_cached_media* next) {
    // Any description kept from a failed load is dropped first, so once a medium is set or cleared
    // the clip writes only what it holds.
    unopened_description.reset();
    zvt_clip::set_media(next);
    // Pending until draw_in_place has made a preview, after which the medium is released.
    preview_pending = true;
    if (next)
        media_caption.set_text(next->get_file_name().GetFullName());
    template_layer.reset_transform();
}

void zvt_preloadclip::update_preview() {
    zvt_cached_media* shown = get_media();
    if (!shown)
        return;
    zvt_clip::update_preview();
    zvt_cachedmediaframe* keyin = shown->get_frame(unsigned(get_keyin_frame()));
    bool made = keyin && keyin->get_format() != 0;
    // Media that use the frame cache count as previewed only once their key-in
    // frame is in it.
    if (!made && !uses_frame_cache(shown->get_type())) {
        // For such media the output texture counts as the preview when it is a real texture: above
        // 0 and neither the pool's black nor its placeholder texture.
        const int texture = get_output_texture();
        made = texture > 0 && GLuint(texture) != zvt_texturepool::black_texture() &&
               GLuint(texture) != zvt_texturepool::placeholder_texture();
    }
    // Stays pending; each draw_in_place tries again until a frame exists.
    if (!made)
        return;
    preview_pending = false;
    // Once the preview exists, the clip stops being a user of the medium.
    give_up_media();
}

void zvt_preloadclip::give_up_media() {
    if (zvt_cached_media* shown = get_media())
        shown->release_user(zvt_wptr<zvt_widget>(this));
}

bool zvt_preloadclip::fire(t_firemode mode) {
    // Refused without a medium, either global, or a free layer slot; nothing is created then.
    if (!get_media() || !global_trackmanager || !global_editor ||
        global_trackmanager->free_layer_slots() <= 0)
        return false;
    const zvt_wptr<zvt_clip> copy = global_editor->duplicate_clip(zvt_wptr<zvt_clip>(this));
    const zvt_wptr<zvt_layer> layer = global_trackmanager->add_layer_for_clip(copy, zvt_track::none);
    if (mode == FIRE_GATE) {
        // Gate and flipflop record the layer and the active track even when the layer is empty,
        // for release_fired_layer.
        gate_layer = layer;
        gate_track = global_trackmanager->get_active_track();
    } else if (mode == FIRE_FLIPFLOP) {
        flipflop_layer = layer;
        flipflop_track = global_trackmanager->get_active_track();
    }
    zvt_layer* fired = layer.get();
    if (!fired)
        return false;
    // The copy takes the template's settings, then learns which preload clip fired it.
    fired->copy_settings_from(template_layer);
    fired->set_preloadclip(zvt_wptr<zvt_clip>(this));
    // The bottom layer shows at once: nothing lies beneath to fade from.
    if (fired->position_in_stack > 0)
        fired->start_default_fade_in();
    return true;
}

void zvt_preloadclip::swap_into(const zvt_wptr<zvt_layer>& layer) {
    if (!get_media())
        return;
    // Without a target layer, the swap adds a layer instead.
    if (!layer.get()) {
        fire(FIRE_ADD);
        return;
    }
    if (global_editor)
        layer->set_clip(global_editor->duplicate_clip(zvt_wptr<zvt_clip>(this)));
}

void zvt_preloadclip::release_fired_layer(t_firemode mode) {
    if (!global_trackmanager)
        return;
    // Removes the layer recorded by the last gate or flipflop fire, from the track that was active
    // then.
    if (mode == FIRE_GATE)
        global_trackmanager->remove_layer(gate_track, gate_layer);
    else if (mode == FIRE_FLIPFLOP)
        global_trackmanager->remove_layer(flipflop_track, flipflop_layer);
}

// A playlist fires a place again while an earlier copy of it still plays (a
// crossfade into the same place, "Play" twice on a crossfading title), so
// every call is a new press, held gate layer or not.
zvt_wptr<zvt_layer> zvt_preloadclip::trigger() {
    if (!fire(FIRE_GATE))
        return zvt_wptr<zvt_layer>();
    // The layer this press made; an empty pointer when fire refused.
    return gate_layer;
}

void zvt_preloadclip::enter_full_view() {
    // The speed slider shows the kept speed and playback restarts at the key-in frame before the
    // full view opens.
    speed_slider.set_value(get_kept_speed());
    rewind_to_keyin();
    full_size = true;
}

void zvt_preloadclip::leave_full_view() {
    full_size = false;
    // Releases the medium, as after a preview.
    give_up_media();
}

void zvt_preloadclip::draw_in_place() {
    if (preview_pending)
        update_preview();
    const t_widget_extents box = get_bbox();
    const float w = box.x2 - box.x1;
    // d sets the caption height, button size and title shift: five buttons with gaps of (w − 5d) /
    // 5, e.g. w 1.05 gives d 0.2 and gaps 0.01.
    const float d = w / 5.25f;
    draw_preview_picture();
    media_caption.set_rect(box.x1, box.y2 - d, box.x2, box.y2);
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    media_caption.draw();
    zvt_clip::draw();
    const glmatrixfence depth;
    // The shade over the picture is drawn only with a medium: a triangle, then a quad whose alpha
    // falls from 0.25 to 0.05.
    if (get_media()) {
        glTranslatef(0.0f, 0.0f, 0.01f);
        const float mid = (box.y1 + box.y2) / 2.0f;
        glBegin(GL_TRIANGLES);
        glColor4f(0.5f, 0.5f, 0.5f, 0.25f);
        glVertex2f(box.x1, box.y2);
        glVertex2f(box.x2, box.y2);
        glVertex2f(box.x1, mid + 0.25f);
        glEnd();
        glBegin(GL_QUADS);
        glVertex2f(box.x1, mid + 0.25f);
        glVertex2f(box.x2, box.y2);
        glColor4f(0.5f, 0.5f, 0.5f, 0.05f);
        glVertex2f(box.x2, box.y2 - 0.5f);
        glVertex2f(box.x1, mid);
        glEnd();
    }
    // Each later element is lifted 0.01 in depth to lie above the one before.
    glTranslatef(0.0f, 0.0f, 0.01f);
    draw_small_buttons(box.x1 + 0.02f, box.y1 + 0.02f, d);
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.2f, 0.2f, 0.2f, 0.4f);
    title_label.set_rect(box.x1, box.y1, box.x2, d);
    const glmatrixfence shifted;
    // The shift to the title stays inside this fence.
    glTranslatef(0.0f, d, 0.0f);
    title_label.draw_with_frame();
}

void zvt_preloadclip::draw_small_buttons(float x, float y, float size) {
    // Gap between buttons: the box width left after five buttons, divided by five.
    const float gap = (get_bbox().x2 - get_bbox().x1 - 5.0f * size) / 5.0f;
    const glmatrixfence row;
    glTranslatef(x, y, 0.0f);
    for (zvt_button* button :
         {static_cast<zvt_button*>(&add_trigger), static_cast<zvt_button*>(&swap_trigger),
          static_cast<zvt_button*>(&gate_trigger), static_cast<zvt_button*>(&flipflop_trigger),
          static_cast<zvt_button*>(&clear_button)}) {
        // Each button is d wide and two thirds as high; the row steps right by size plus gap.
        button->set_rect(0.0f, 0.0f, size, 0.66f * size);
        glColor4f(0.6f, 0.6f, 0.6f, 0.6f);
        button->draw_with_frame();
        glTranslatef(size + gap, 0.0f, 0.0f);
    }
}

void zvt_preloadclip::draw_full_view() {
    const t_widget_extents box = get_bbox();
    const float w = box.x2 - box.x1;
    {
        const glmatrixfence view;
        if (get_media()) {
            render_frame();
            draw_frame_image();
        }
        glTranslatef(0.0f, 0.0f, 1.0f);
        // The close button sits above the clip's top edge.
        close_button.set_rect(box.x1, box.y2 + 0.5f, box.x1 + 0.5f, box.y2 + 0.99f);
        glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
        close_button.draw_with_frame();
        draw_editor_view();
    }
    // The template layer is drawn beside the view only with a medium and while panel_choice is at
    // most 0.5.
    if (!get_media() || panel_choice.get_value() > 0.5f)
        return;
    const glmatrixfence row;
    glTranslatef(w + 0.05f, 0.5f, 0.0f);
    template_layer.draw();
}

void zvt_preloadclip::save_description(TiXmlNode* parent) const {
    // With no medium, the kept description's children are copied in unchanged, so a medium that
    // failed to open survives a save.
    if (!get_media() && unopened_description) {
        for (const TiXmlNode* child = unopened_description->FirstChild(); child; child = child->NextSibling())
            parent->InsertEndChild(*child);
        return;
    }
    // The template layer writes this clip's "Clip" ahead of its "Layer".
    template_layer.save_xml(parent);
}

zvt_operatorwork zvt_preloadclip::description_work() {
    // A description is the template layer's XML, so it follows the layers' rules for what counts
    // as work.
    return zvt_layer::saved_work();
}

void zvt_preloadclip::load_description(const TiXmlElement& description, int context) {
    const TiXmlElement* clip = description.FirstChildElement("Clip");
    // The "Clip" child is passed even when absent.
    load_xml(clip, context);
    template_layer.load_xml(description.FirstChildElement("Layer"), context);
    // A "clipid" may name a clip loaded earlier under the same context (a
    // "Clip" that lacks its widget state): the template plays this clip only.
    const zvt_wptr<zvt_clip> self(this);
    if (template_layer.get_clip().get() != this)
        template_layer.set_clip(self);
    // Only a non-empty "movie" marks a medium that should have opened; a description without one
    // is not kept.
    const char* movie = clip ? clip->Attribute("movie") : nullptr;
    if (!get_media() && movie && *movie)
        unopened_description = std::make_unique<TiXmlElement>(description);
}
