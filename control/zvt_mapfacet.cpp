/*
 * A widget for one key pair of one input device. It registers with the device when built and
 * leaves it when destroyed. Inputs the device passes to on_input set the glow time and the channel
 * value. Each paint stacks the glow, value, mapping-mark and preview layers over the base widget
 * inside one pushed matrix, timed by the shared frame_time_ms and frame_counter. Mouse events
 * become values delivered to the device, highlight changes, mapping removal or a reprogramming
 * dialog. A widget dropped on the facet gets a mapping line, which is appended to the device's
 * current set and saved.
 */
#include <GL/glew.h>

#include "control/zvt_mapfacet.h"

#include "control/zvt_facetreprogramdlg.h"
#include "control/zvt_iobase.h"
#include "control/zvt_mapline.h"
#include "control/zvt_programmablemapface.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "gl/zvt_glhelpers.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_widgetregistry.h"
#include "widgets/zvt_widgetresolver.h"

#include <tinyxml.h>

#include <wx/intl.h>

#include <algorithm>
#include <cmath>

namespace {

// Every layer is raised this far along z, so it lies over the ones drawn before it in the same
// paint.
constexpr float lift_step = 0.01f;
constexpr int glow_ms = 1000;
// The preview textures are fetched again only on paints whose frame_counter is a multiple of this,
// not on every paint.
constexpr int preview_refresh_paints = 52;
constexpr int preview_turn_ms = 500;
constexpr int source_map = 1;
constexpr int kind_absolute = 1;

// Translations add up, so each call puts what follows one step above everything drawn so far;
// draw's glPopMatrix undoes them all at once.
void lift() {
    glTranslatef(0.0f, 0.0f, lift_step);
}

void quad(float x1, float y1, float x2, float y2) {
    begin_in_current_colour(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
}

// What a mapping made by a drop does: by the facet's input and the dropped
// widget's kind.
struct t_assignment {
    double delta = 0.0;
    double time = 0.0;
    int type = 1;
};

// Keyboard to a list box of 4 elements gives delta 0.5/4 = 0.125, time 100, type 6. Patch targets
// copy their mapping number into delta with type 3, but from MIDI only for key-like facets. Every
// case not listed gets {0, 0, 1}.
t_assignment assignment_defaults(zvt_mapfacet::iotype input, bool key_like, zvt_widget& target) {
    const int kind = target.get_type();
    const t_assignment go_to_number{double(target.get_mapping_number()), 0.0, 3};
    switch (input) {
    case zvt_mapfacet::io_keyboard:
        if (kind == WT_SLIDER || kind == WT_TRACK)
            return {0.1, 100.0, 6};
        // An empty list box gets the step of a list of one.
        if (auto* list = dynamic_cast<zvt_listbox*>(&target))
            return {double(0.5f / float(std::max<std::uint32_t>(1, list->element_count))), 100.0, 6};
        if (kind == WT_PATCH)
            return go_to_number;
        break;
    case zvt_mapfacet::io_midi:
        if (kind == WT_CHOICE)
            return {0.0, 100.0, 3};
        if (kind == WT_PATCH && key_like)
            return go_to_number;
        break;
    case zvt_mapfacet::io_dmx:
        if (kind == WT_PATCH)
            return go_to_number;
        break;
    }
    return {};
}

// The name, else the resolver's address; patches are always the set's.
wxString receiver_of(zvt_widget& target) {
    // An empty result makes assign_to_widget add no line.
    if (target.get_type() == WT_PATCH)
        return "/zvt/set";
    if (target.has_name())
        return target.get_name();
    Singleton<zvt_widgetresolver>::scoped resolver;
    return resolver->get_address(zvt_wptr<zvt_widget>(&target));
}

} // namespace

zvt_mapfacet::zvt_mapfacet(zvt_iobase* device, iotype input, int kind, zvt_programmablemapface* face,
                           int keyA, int keyB)
    : device(device), input(input), kind(kind), face(face), keyA(keyA), keyB(keyB) {
    // Registration under the starting keys; reprogram moves it to other keys later.
    if (device)
        device->add_facet(this, keyA, keyB);
}

zvt_mapfacet::~zvt_mapfacet() {
    // forget_device nulls the pointer when the device goes first, so a destroyed device is never
    // called.
    if (device)
        device->remove_facet(this);
}

// last_value feeds only the channel bar. The value shown on knobs and faders is read from the
// device instead.
void zvt_mapfacet::on_input(float value) {
    last_input_time = frame_time_ms;
    last_value = value;
}

// ---- drawing ----

void zvt_mapfacet::draw() {
    // Read once, so every layer of one paint uses the same time.
    const float now = float(frame_time_ms.load());
    glPushMatrix();
    // Black keys lie over the white ones they overlap.
    if (kind == black_key)
        lift();
    zvt_widget::draw();
    draw_glow(now);
    draw_value();
    draw_mapping_mark();
    if (is_key_like())
        draw_previews();
    glPopMatrix();
}

// Full strength right after an input, gone 1000 ms later; softer on the
// facets that also show a value.
void zvt_mapfacet::draw_glow(float now) const {
    // Input at 2000 ms and now 2250 gives (3000 - 2250) * 0.001 = 0.75. A knob gets 0.12 and other
    // non-key kinds get 0.3. Before any input last_input_time is -1000, so the glow is 0 from time
    // 0 on.
    float glow = std::max(0.0f, float(last_input_time + glow_ms) - now) * 0.001f;
    if (kind == knob)
        glow *= 0.16f;
    else if (kind != key)
        glow *= 0.4f;
    lift();
    glColor4f(0.8f * glow, 0.0f, 0.0f, glow);
    quad(bbox.x1, bbox.y1, bbox.x2, bbox.y2);
}

void zvt_mapfacet::draw_value() const {
    const float w = bbox.x2 - bbox.x1, h = bbox.y2 - bbox.y1;
    const float cx = bbox.x1 + w * 0.5f, cy = bbox.y1 + h * 0.5f;
    const float v = device ? CLAMP(device->get_last_value(keyA, keyB), 0.0f, 1.0f) : 0.0f;
    if (kind == knob) {
        // 0 points to 252 degrees, 1 to -72: a clockwise sweep through the top.
        const float angle = (v * -0.9f + 0.95f) * 6.28318f - 1.570795f;
        // The pointer ends 0.3 of the box's width and height from its centre, so on a box that is
        // not square its tip follows an ellipse.
        const float ex = cx + 0.3f * w * std::cos(angle), ey = cy + 0.3f * h * std::sin(angle);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POINT_SMOOTH);
        glLineWidth(3.0f);
        glPointSize(3.0f);
        lift();
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        draw_line(cx, cy, ex, ey);
        lift();
        glColor4f(0.8f, 0.0f, 0.0f, 1.0f);
        begin_in_current_colour(GL_POINTS);
        glVertex2f(ex, ey);
        glEnd();
        glLineWidth(1.0f);
        glPointSize(1.0f);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POINT_SMOOTH);
    } else if (kind == fader) {
        lift();
        glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
        quad(bbox.x1, bbox.y1, bbox.x2, bbox.y2);
        lift();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const float y = std::min(bbox.y1, bbox.y2) + std::fabs(h) * v;
        draw_line(bbox.x1, y, bbox.x2, y);
    } else if (kind == channel && last_value > 0.0f) {
        const float half = w * 0.5f * last_value;
        lift();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        quad(cx - half, bbox.y1, cx + half, bbox.y2);
    }
}

void zvt_mapfacet::draw_mapping_mark() const {
    if (!device || !device->is_mapped(keyA, keyB))
        return;
    lift();
    glColor4f(0.6f, 0.0f, 0.0f, 1.0f);
    // Keys get a thick line along the y1 edge, and every other kind gets an outline of the whole
    // box.
    if (kind == white_key || kind == black_key) {
        glLineWidth(3.0f);
        draw_line(bbox.x1, bbox.y1, bbox.x2, bbox.y1);
        glLineWidth(1.0f);
        return;
    }
    begin_in_current_colour(GL_LINE_LOOP);
    glVertex2f(bbox.x1, bbox.y1);
    glVertex2f(bbox.x2, bbox.y1);
    glVertex2f(bbox.x2, bbox.y2);
    glVertex2f(bbox.x1, bbox.y2);
    glEnd();
}

// While hovered the previews take turns every 500 ms; otherwise the last
// one shows. Two or more carry a cross in their lower-left part.
void zvt_mapfacet::draw_previews() {
    // Between refreshes, or without a device, the last fetched list stays.
    if (device && frame_counter % preview_refresh_paints == 0)
        previews = device->get_preview_textures(keyA, keyB);
    if (previews.empty())
        return;
    // Three previews, hovered for 1200 ms: 1200 / 500 = 2, and 2 % 3 = 2. The max(0, ...) keeps a
    // clock behind the hover start from going negative.
    std::size_t shown = previews.size() - 1;
    if (is_mouse_inside())
        shown = std::size_t(std::max(0, int(frame_time_ms.load()) - hover_start_time) / preview_turn_ms) %
                previews.size();
    const t_texturehandle& picture = previews[shown];
    const float w = bbox.x2 - bbox.x1, h = bbox.y2 - bbox.y1;
    // Key facets are covered over their full height; the others only over 0.3 of it, measured from
    // y1.
    const float ph = (kind == key) ? h : 0.3f * h;
    // s and t bound the part of the texture that holds the picture.
    const float s = float(picture.s), t = float(picture.t);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POLYGON);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(bbox.x1, bbox.y1);
    glTexCoord2f(0.0f, t);
    glVertex2f(bbox.x1, bbox.y1 + ph);
    glTexCoord2f(s, t);
    glVertex2f(bbox.x2, bbox.y1 + ph);
    glTexCoord2f(s, 0.0f);
    glVertex2f(bbox.x2, bbox.y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    if (previews.size() < 2)
        return;
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
    lift();
    // The colour set before a vertex holds for the next ones, so each stroke runs from red to
    // yellow: (0.1, 0.1) to (0.4, 0.4), then (0.1, 0.4) to (0.4, 0.1).
    glBegin(GL_LINES);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertex2f(bbox.x1 + 0.1f * w, bbox.y1 + 0.1f * ph);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glVertex2f(bbox.x1 + 0.4f * w, bbox.y1 + 0.4f * ph);
    glVertex2f(bbox.x1 + 0.1f * w, bbox.y1 + 0.4f * ph);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertex2f(bbox.x1 + 0.4f * w, bbox.y1 + 0.1f * ph);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}

// ---- mouse ----

void zvt_mapfacet::handle_event(t_mouseevent* event) {
    // The base widget handles the event first; the rest needs a device, and deliver relies on
    // that.
    zvt_widget::handle_event(event);
    if (!device)
        return;
    switch (event->kind) {
    case zvt_mousekind::move:
        // Moving the pointer restarts the preview turns and renews the glow, so a hovered facet
        // keeps glowing.
        hover_start_time = last_input_time = frame_time_ms;
        if (event->control)
            device->set_highlight(true, this, keyA, keyB);
        break;
    case zvt_mousekind::drag:
        if (!event->shift)
            deliver(std::floor(event->fraction_along(true) * 1000.0f) / 1000.0f);
        break;
    case zvt_mousekind::press:
        // Knobs and faders take values only by dragging. Other kinds send 1 here and 0 on release.
        if (!is_knob_or_fader() && !event->shift)
            deliver(1.0f);
        break;
    case zvt_mousekind::release:
        release(*event);
        break;
    case zvt_mousekind::double_click:
        // DMX facets never open the dialog, so reprogram only ever sees keyboard or MIDI facets.
        if (event->shift && input != io_dmx)
            reprogram();
        break;
    // Whether or not Control is still held: a highlight left on would stick.
    case zvt_mousekind::other_in_use:
    case zvt_mousekind::press_elsewhere:
        device->set_highlight(false, this, keyA, keyB);
        break;
    default:
        break;
    }
}

// Dropped on the deletion area the facet's event loses its mappings.
void zvt_mapfacet::release(const t_mouseevent& event) {
    // A release over the facet itself does not count as a drop.
    const zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
    if (target && target != this && target->get_type() == WT_LINKSUNTEN) {
        // After the mappings are removed no release value is delivered.
        device->remove_mappings(keyA, keyB);
        return;
    }
    if (!is_knob_or_fader() && !event.shift)
        deliver(0.0f);
}

// As if the device had sent it, at once and past the queue.
void zvt_mapfacet::deliver(float value) {
    // Callers have already checked that the device exists.
    device->deliver_event(keyA, keyB, value, kind_absolute, source_map);
}

// The new line goes after the current set's; the device keeps the last of
// lines with the same keys and receiver.
void zvt_mapfacet::assign_to_widget(zvt_widget& dropped) {
    if (!device)
        return;
    const wxString receiver = receiver_of(dropped);
    if (receiver.empty())
        return;
    // Chosen by the facet's input, whether the facet is key-like, and the dropped widget's kind.
    const t_assignment defaults = assignment_defaults(input, is_key_like(), dropped);
    eventmap line;
    line.keyA = keyA;
    line.keyB = keyB;
    line.receiver = receiver;
    line.delta = defaults.delta;
    line.time = defaults.time;
    line.type = defaults.type;
    // The set's element comes back as a value; the new line is appended to it and the whole set is
    // handed to save_mappings.
    TiXmlElement set = device->current_config_element();
    set.InsertEndChild(zvt_mapline::to_element(line));
    device->save_mappings(set);
}

// ---- reprogramming ----

void zvt_mapfacet::reprogram() {
    zvt_facetreprogramdlg dialog(nullptr, wxID_ANY, _("reprogram facet"));
    dialog.set_event_text(device->event_to_text(keyA, keyB), input == io_keyboard);
    // Added before the modal loop and removed right after it, whatever the result.
    device->add_learn_window(zvt_facetreprogramdlg::catching_id);
    const int result = zvt_questions::show_modal(dialog);
    // Nothing learnt: no later event may look for this dialog's button.
    device->remove_learn_window(zvt_facetreprogramdlg::catching_id);
    if (result != wxID_OK)
        return;
    // Seeded with the current keys, so a text naming the same event ends here with nothing
    // changed.
    int newA = keyA, newB = keyB;
    device->text_to_event(dialog.get_event_text(), newA, newB);
    if (newA == keyA && newB == keyB)
        return;
    // The old keys are kept for the face and for moving the mappings.
    const int oldA = keyA, oldB = keyB;
    // The facets that showed the new keys no longer see their events, but
    // still point to the device, which tells them when it goes.
    device->clear_facets(newA, newB);
    device->add_facet(this, newA, newB);
    keyA = newA;
    keyB = newB;
    if (face)
        face->reassign_keys(oldA, oldB, newA, newB);
    // MIDI mappings follow the new keys. Only keyboard facets go on past this point, and they get
    // the restart notice.
    if (input == io_midi) {
        device->move_mappings(oldA, oldB, newA, newB);
        return;
    }
    zvt_questions::message_request request;
    request.message = _("Please restart the application after changing keyboard mappings.");
    request.style = wxOK | wxICON_INFORMATION | wxSTAY_ON_TOP;
    zvt_questions::message_box(request);
}
