/*
 * Gives a track a fixed row of layer slots, merges the layers' textures into one picture with a
 * GLSL program built from the occupied slots and their blend modes, and draws the track as a
 * widget with a fader, a mode list, a crossfade switch and raise and lower buttons. The track owns
 * its layers: add_layer and delete_layer delete the occupant of a slot, and everyone else holds
 * weak pointers. Composing runs compose_frame, then compose_layers, which rebuilds the program
 * when rebuild_shader is set, then draw_composition and bind_layers. The result lands in texture,
 * which draw_picture, the previews and render_into_patch_preview read. Layer removals queued by
 * queue_layer_removal are carried out at the start of draw.
 */
#include "composition/zvt_track.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_layermodes.h"
#include "composition/zvt_patch.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_errorreport.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_range.h"
#include "gl/zvt_shaderprogram.h"
#include "gl/FramebufferObject.h"
#include "gl/zvt_rendertarget.h"
#include "composition/zvt_render.h"
#include "gl/zvt_texturepool.h"
#include "composition/zvt_layerslider.h"
#include "widgets/zvt_skin.h"
#include "widgets/zvt_textcache.h"

#include <osc/OscReceivedElements.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

bool valid_slot(int slot) {
    return slot >= 0 && slot < zvt_track::slot_count;
}

// The next search starts after the inserted text, so a replacement that contains the searched text
// is not replaced again: replacing "c" by "cc" in "c" gives "cc" and stops. Callers pass the fixed
// placeholders of blend_expression.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// Every child sends its events to this track, tagged with a CONTROL_ id, and on_command dispatches
// on that id. set_value comes last, once the fader exists, so the fader and the track both start
// at 1.
zvt_track::zvt_track() {
    set_helptext(_("track: click to activate, drag to fade"));
    set_rect(0.0f, 0.0f, 1.0f, 1.0f);
    const zvt_wptr<zvt_widget> self(this);
    crossfade_switch.set_rect(0.0f, 0.0f, 1.0f / 9.0f, 1.0f / 9.0f);
    crossfade_switch.set_command_target(self, CONTROL_CROSSFADE);
    raise_button.set_rect(0.0f, 0.0f, 1.0f / 9.0f, 1.0f / 9.0f);
    raise_button.set_command_target(self, CONTROL_RAISE);
    lower_button.set_rect(0.0f, 0.0f, 1.0f / 9.0f, 1.0f / 9.0f);
    lower_button.set_command_target(self, CONTROL_LOWER);
    fader.set_rect(0.9f, 0.05f, 0.995f, 0.95f);
    fader.set_range(0.0, 1.0);
    fader.set_command_target(self, CONTROL_FADER);
    mode_list.set_rect(0.0f, 0.05f, 0.1f, 0.95f);
    mode_list.set_command_target(self, CONTROL_MODE);
    add_child("Crossfade", crossfade_switch);
    add_child("Raise", raise_button);
    add_child("Lower", lower_button);
    add_child("Fader", fader);
    add_child("Mode", mode_list);
    set_value(1.0f);
}

zvt_track::~zvt_track() {
    clear_layers();
}

zvt_wptr<zvt_layer> zvt_track::get_layer(int slot) const {
    return valid_slot(slot) ? layer_slots[std::size_t(slot)] : zvt_wptr<zvt_layer>();
}

// The active slot becomes none when the slot is out of range or empty.
void zvt_track::set_active_layer(int slot) {
    active_layer = get_layer(slot).get() ? slot : none;
}

// With an empty pointer this finds the first free slot, which add_layer relies on; with a layer it
// finds the slot holding it. It gives none when nothing matches.
int zvt_track::index_of_layer(const zvt_wptr<zvt_layer>& layer) const {
    for (int slot = 0; slot < slot_count; ++slot) {
        const zvt_wptr<zvt_layer>& held = layer_slots[std::size_t(slot)];
        if (layer.get() ? held.get() == layer.get() : !held.get())
            return slot;
    }
    return none;
}

std::size_t zvt_track::count_layers() const {
    std::size_t count = 0;
    for (const zvt_wptr<zvt_layer>& layer : layer_slots)
        count += layer.get() ? 1 : 0;
    return count;
}

// A slot of none takes the first free slot. Any other negative slot is forced to 0 and replaces
// whatever is there: for example -5 becomes slot 0.
zvt_wptr<zvt_layer> zvt_track::add_layer(const zvt_wptr<zvt_clip>& clip, int slot) {
    if (slot == none)
        slot = index_of_layer(zvt_wptr<zvt_layer>());
    else if (slot < 0)
        slot = 0;
    if (!valid_slot(slot))
        return zvt_wptr<zvt_layer>();
    // The occupant would otherwise keep its clip, decoder and sound alive unseen.
    delete layer_slots[std::size_t(slot)].get();
    zvt_layer* layer = new zvt_layer();
    // The new layer becomes the active one, and its position_in_stack equals its slot.
    layer_slots[std::size_t(slot)] = zvt_wptr<zvt_layer>(layer);
    layer->set_track(zvt_wptr<zvt_track>(this));
    layer->set_clip(clip);
    layer->position_in_stack = slot;
    mark_changed_by_manager();
    set_active_layer(slot);
    return layer_slots[std::size_t(slot)];
}

// This also succeeds on an already empty slot. The slot is then empty, so set_active_layer leaves
// no layer active, even when a different slot was the active one.
bool zvt_track::delete_layer(int slot) {
    if (!valid_slot(slot))
        return false;
    delete layer_slots[std::size_t(slot)].get();
    layer_slots[std::size_t(slot)].reset();
    set_active_layer(slot);
    mark_changed_by_manager();
    return true;
}

bool zvt_track::remove_layer(const zvt_wptr<zvt_layer>& layer) {
    return delete_layer(index_of_layer(layer));
}

void zvt_track::clear_layers() {
    for (int slot = 0; slot < slot_count; ++slot)
        delete_layer(slot);
    active_layer = none;
    // Without a program, draw_composition leaves the cleared black until a program links again.
    program.reset();
}

void zvt_track::swap_layers(int a, int b) {
    if (!valid_slot(a) || !valid_slot(b) || a == b)
        return;
    std::swap(layer_slots[std::size_t(a)], layer_slots[std::size_t(b)]);
    // After the swap each layer's position_in_stack still has to equal its new slot.
    renumber_layers();
    mark_changed_by_manager();
}

void zvt_track::renumber_layers() {
    for (int slot = 0; slot < slot_count; ++slot)
        if (zvt_layer* layer = layer_slots[std::size_t(slot)].get())
            layer->position_in_stack = slot;
}

// Layers are written in slot order; empty slots write nothing.
void zvt_track::save_layers_xml(TiXmlElement& element) const {
    for (const zvt_wptr<zvt_layer>& layer : layer_slots)
        if (const zvt_layer* held = layer.get())
            held->save_xml(&element);
}

void zvt_track::make_patch_element(const zvt_wptr<zvt_patch>& patch) const {
    TiXmlElement element("Track");
    save_layers_xml(element);
    patch->append_track_element(element);
}

// Straight into the patch's texture through the track's framebuffer object,
// so nothing passes through the window and no other picture can cover it.
void zvt_track::render_into_patch_preview(int count, int index, const zvt_wptr<zvt_patch>& patch) {
    // The patch picture is shared by several tracks, so it is split into count equal vertical
    // strips and this track draws only strip index. For example, width 512 and count 3 give strips
    // of 170 pixels; index 2 covers x 340 to 509, and the last 2 columns are left as they were.
    const GLuint picture = patch->get_picture_texture();
    if (count <= 0 || !glIsTexture(picture))
        return;
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, picture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    const int strip = width / count;
    if (strip <= 0 || height <= 0)
        return;

    if (!framebuffer)
        framebuffer = std::make_unique<FramebufferObject>();
    const zvt_rendertarget target;
    zvt_rendertarget::draw_into(*framebuffer, picture, index * strip, 0, strip, height);
    glDisable(GL_DEPTH_TEST);
    if (!glIsTexture(texture)) {
        // Never composed: the strip shows black.
        glEnable(GL_SCISSOR_TEST);
        glScissor(index * strip, 0, strip, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // A 0..1 projection lets the unit rectangle fill the strip. frame.s and frame.t limit the
    // sampled texture coordinates.
    zvt_rendertarget::project(0.0, 1.0, 0.0, 1.0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // The part of the texture the paint that composed it covered.
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(texture, 0.0f, 0.0f, 1.0f, 1.0f, frame.s, frame.t);
}

void zvt_track::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    // Clips are created before the layers are loaded, so layers that refer to them can find them.
    // Only then do the old layers go.
    load_clips(*element, context);
    clear_layers();
    for (const TiXmlElement* saved = element->FirstChildElement("Layer"); saved;
         saved = saved->NextSiblingElement("Layer"))
        load_layer(*saved, context);
}

void zvt_track::load_clips(const TiXmlElement& element, int context) {
    if (!global_editor)
        return;
    std::set<int> loaded_ids;
    for (const TiXmlElement* saved = element.FirstChildElement("Clip"); saved;
         saved = saved->NextSiblingElement("Clip")) {
        const TiXmlElement* inner = saved->FirstChildElement("InnerWidget");
        if (!inner)
            continue;
        // A clip without an id counts as id 0, so within one element only the first clip without
        // an id is created. Any later clip with an id already seen is skipped.
        const int id = zvt_numbertext::to_int(inner->Attribute("id")).value_or(0);
        if (!loaded_ids.insert(id).second)
            continue;
        global_editor->create_clip(nullptr)->load_xml(saved, context);
    }
}

// The layer reads its position from the element too (none when absent);
// the slot it landed in is its position from then on, so saving it again
// writes where it really is.
void zvt_track::load_layer(const TiXmlElement& saved, int context) {
    const int slot = zvt_numbertext::to_int(saved.Attribute("positioninstack")).value_or(none);
    zvt_layer* layer = add_layer(zvt_wptr<zvt_clip>(), slot).get();
    if (!layer)
        return;
    layer->load_xml(&saved, context);
    // Only layers whose read position is above 0 fade in; the bottom layer shows at once.
    if (layer->position_in_stack > 0)
        layer->start_default_fade_in();
    layer->position_in_stack = index_of_layer(zvt_wptr<zvt_layer>(layer));
}

// The removal happens at the next draw, not now. An empty pointer is refused with false.
bool zvt_track::queue_layer_removal(const zvt_wptr<zvt_layer>& layer) {
    if (!layer.get())
        return false;
    pending_removals.push_back(layer);
    return true;
}

void zvt_track::remove_pending_layers() {
    while (!pending_removals.empty()) {
        const zvt_wptr<zvt_layer> layer = pending_removals.back();
        pending_removals.pop_back();
        remove_layer(layer);
    }
}

void zvt_track::set_layers_visible(bool flag) {
    for (const zvt_wptr<zvt_layer>& layer : layer_slots)
        if (zvt_layer* held = layer.get())
            held->set_visible(flag);
}

void zvt_track::draw_active_layer() {
    if (zvt_layer* layer = get_active_layer().get())
        layer->draw();
}

// The manager is told when one exists; otherwise the track marks itself changed.
void zvt_track::mark_changed_by_manager() {
    if (global_trackmanager)
        global_trackmanager->mark_track_changed(zvt_wptr<zvt_track>(this));
    else
        mark_changed();
}

void zvt_track::set_transform_set_member(const zvt_wptr<zvt_layer>& layer, bool member) {
    if (member)
        transform_set.insert(layer);
    else
        transform_set.erase(layer);
}

bool zvt_track::is_transform_set_member(const zvt_wptr<zvt_layer>& layer) const {
    return transform_set.count(layer) != 0;
}

// Only a member of the transform set passes its value on. The value goes to the slider with the
// same command id on every other live member, and the moved layer itself is skipped.
void zvt_track::sync_transform_set(const zvt_layerslider& slider, const zvt_wptr<zvt_layer>& layer) {
    if (!is_transform_set_member(layer))
        return;
    for (const zvt_wptr<zvt_layer>& member : transform_set) {
        zvt_layer* other = member.get();
        if (!other || member == layer)
            continue;
        if (zvt_layerslider* peer = other->transform_slider(slider.get_command_id()))
            peer->set_value(slider.get_value());
    }
}

// set_fader clamps the value first, so a crossfade partner follows the clamped value (get_value),
// not the raw argument.
void zvt_track::set_value(float v) {
    set_fader(v);
    if (is_crossfade_selected() && global_trackmanager)
        global_trackmanager->crossfade_follow(zvt_wptr<zvt_track>(this), get_value());
}

void zvt_track::tick() {
    zvt_widget::tick();
    // When the fader changed without passing through set_value, each tick copies its value into
    // the track, so the crossfade partner still follows.
    if (fader.get_value() != get_value())
        set_value(fader.get_value());
}

// NaN and infinite values change nothing; 1.4 becomes 1.0 and -0.2 becomes 0.0. The fader is set
// through zvt_widget's set_value, not through any override its own type has.
void zvt_track::set_fader(float v) {
    if (!std::isfinite(v))
        return;
    const float clamped = CLAMP(v, 0.0f, 1.0f);
    fader.zvt_widget::set_value(clamped);
    zvt_widget::set_value(clamped);
}

void zvt_track::set_crossfade_selected(bool on) {
    crossfade_switch.zvt_widget::set_value(on ? 1.0f : 0.0f);
}

void zvt_track::on_command(t_command command) {
    const int kind = int(command.kind);
    const zvt_wptr<zvt_track> self(this);
    switch (int(command.command_id)) {
    case CONTROL_RAISE:
    case CONTROL_LOWER:
        // Raise, lower and crossfade act only on release, so one click does its work once.
        if (kind == int(zvt_mousekind::release) && global_trackmanager)
            global_trackmanager->move_track(self, int(command.command_id) == CONTROL_RAISE);
        break;
    case CONTROL_MODE:
        // Every mode event records its kind, but only a release reports a change.
        mode_kind = kind;
        if (kind == int(zvt_mousekind::release))
            mark_changed_by_manager();
        break;
    case CONTROL_CROSSFADE:
        if (kind == int(zvt_mousekind::release) && global_trackmanager)
            global_trackmanager->crossfade_select(self);
        break;
    case CONTROL_FADER:
        if (kind == int(zvt_mousekind::drag)) {
            double lo_range = 0.0;
            double hi_range = 1.0;
            fader.get_range(lo_range, hi_range);
            // The command value is mapped into the fader's range: with range 0..1, 0.3 gives 0.3;
            // with range 0..2 it would give 0.6.
            set_value(float(lo_range + (hi_range - lo_range) * command.value));
        }
        break;
    default:
        break;
    }
}

// Keys are prefix for the track itself and prefix + "layer/N/" for layers, with N counted from 1:
// slot 0 gives "layer/1/".
void zvt_track::collect_values(const std::string& prefix, std::map<std::string, float>& values) const {
    values[prefix] = get_value();
    for (int slot = 0; slot < slot_count; ++slot)
        if (const zvt_layer* layer = layer_slots[std::size_t(slot)].get())
            layer->collect_values(prefix + "layer/" + std::to_string(slot + 1) + "/", values);
}

void zvt_track::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    // A press makes this track the active one, and a release hands it to whatever drop target was
    // reached.
    if (event->kind == zvt_mousekind::press && global_trackmanager)
        global_trackmanager->activate_track(zvt_wptr<zvt_track>(this));
    if (event->kind == zvt_mousekind::release)
        assign_to_drop_target();
}

bool zvt_track::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    // With a message id the first argument is skipped as the id.
    if (!message_id.empty() && arg != message.ArgumentsEnd())
        ++arg;
    // No argument left sets the fader to 0.
    if (arg == message.ArgumentsEnd()) {
        set_value(0.0f);
        return true;
    }
    if (arg->IsFloat() || arg->IsInt32())
        return zvt_widget::receive_osc(message, message_id);
    if (!arg->IsString() || std::string(arg->AsStringUnchecked()) != "preview")
        return false;
    // update_preview composes with the last paint's context: crop to its part.
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    send_preview(message, message_id, frame.s, frame.t);
    return true;
}

// These names must match the lookups in bind_layers and the replacements in blend_expression.
std::string zvt_track::declare_layer_uniforms(int slot) {
    const std::string n = std::to_string(slot);
    return "uniform sampler2D L" + n + ";\n" + "uniform float opacityL" + n + ";\n";
}

// BUFCOL becomes the running colour c, LAYCOL the slot's texture sampled at that slot's coordinate
// set, and OPACITY the slot's opacity uniform. The mode is clamped into the template list: mode 7
// with 5 templates uses template 4. With no manager or no templates the layer adds no statement.
std::string zvt_track::blend_expression(int mode, int slot) {
    const zvt_layermodes* modes = global_trackmanager ? &global_trackmanager->get_modes() : nullptr;
    if (!modes || modes->size() == 0)
        return std::string();
    const int last = int(modes->size()) - 1;
    std::string statement = modes->get_templates()[std::size_t(CLAMP(mode, 0, last))].utf8_string();
    const std::string n = std::to_string(slot);
    replace_all(statement, "BUFCOL", "c");
    replace_all(statement, "LAYCOL", "texture2D(L" + n + ",gl_TexCoord[" + n + "].xy)");
    replace_all(statement, "OPACITY", "opacityL" + n);
    return statement;
}

// One texture coordinate set per slot, each passed through its own unit's texture matrix, so slot
// n reads the unit that bind_layers binds for it.
std::string zvt_track::vertex_source() {
    std::string source = "void main(void){\n"
                         "gl_Position= gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                         "gl_FrontColor = gl_Color;\n";
    for (int k = 0; k < slot_count; ++k) {
        const std::string n = std::to_string(k);
        source += "gl_TexCoord[" + n + "] = gl_TextureMatrix[" + n + "] * gl_MultiTexCoord" + n + ";\n";
    }
    return source + "} //vertexshader end\n";
}

// Only occupied slots declare uniforms and blend. The blending starts from opaque black and runs
// in slot order, so a higher slot is blended over the lower ones.
void zvt_track::build_fragment_source() {
    fragment_source = "\n";
    for (int slot = 0; slot < slot_count; ++slot)
        if (layer_slots[std::size_t(slot)].get())
            fragment_source += declare_layer_uniforms(slot);
    fragment_source += "void main()\n{\n\tvec4 c = vec4(0.0,0.0,0.0,1.0);\n";
    for (int slot = 0; slot < slot_count; ++slot)
        if (zvt_layer* layer = layer_slots[std::size_t(slot)].get())
            fragment_source += "\t" + blend_expression(layer->get_blend_mode(), slot) + "\n";
    fragment_source += "\tgl_FragColor = c;\n}\n\n";
}

void zvt_track::build_shader_source() {
    // Cleared before the link, so a program that fails is not rebuilt every frame.
    rebuild_shader = false;
    build_fragment_source();
    zvt_shaderprogram::t_logs logs;
    zvt_glprogram candidate = zvt_shaderprogram::link(vertex_source(), fragment_source, logs);
    if (candidate.get()) {
        program = std::move(candidate);
        return;
    }
    // The last good program goes on composing; the next change tries again.
    const std::string error = logs.program.empty() ? logs.vertex + logs.fragment : logs.program;
    report_error("Shader compile error in track:/err:" + wxString::FromUTF8(error.c_str()) +
                 "/source:" + wxString::FromUTF8(fragment_source.c_str()));
}

void zvt_track::bind_layers(const zvt_framecontext& frame) {
    const GLuint prog = program.get();
    for (int slot = 0; slot < slot_count; ++slot) {
        // Texture unit n serves slot n. Units of empty slots, or of layers without a clip, get
        // texturing disabled and no uniforms.
        glActiveTexture(GL_TEXTURE0 + GLenum(slot));
        zvt_layer* layer = layer_slots[std::size_t(slot)].get();
        if (!layer || !layer->get_clip().get()) {
            glDisable(GL_TEXTURE_2D);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        const std::string n = std::to_string(slot);
        glUniform1i(glGetUniformLocation(prog, ("L" + n).c_str()), slot);
        layer->bind_texture_or_black(frame);
        const std::string opacity = "opacityL" + n;
        const GLint location = glGetUniformLocation(prog, opacity.c_str());
        // glGetUniformLocation gives -1 for a uniform the linker dropped, for example when the
        // blend template never reads OPACITY. This is only logged.
        if (location < 0)
            wxLogDebug("%s\nnot found: %s", fragment_source.c_str(), opacity.c_str());
        else
            glUniform1f(location, layer->get_opacity());
    }
}

void zvt_track::compose_layers(const zvt_framecontext& frame) {
    if (rebuild_shader)
        build_shader_source();
    draw_composition(frame);
    // Texturing and texture matrices are reset on every unit, ending on unit 0, and the matrix
    // mode goes back to modelview, so later fixed-function drawing starts from defaults.
    for (int unit = slot_count - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glUseProgram(0);
    glMatrixMode(GL_MODELVIEW);
}

bool zvt_track::compose_frame(const zvt_framecontext& frame) {
    // The return value tells whether a composition was drawn. An empty track shows the pool's
    // black texture.
    if (count_layers() != 0) {
        compose_layers(frame);
        return true;
    }
    // Its program waits for the first layer; built now, it would be counted
    // every frame as built.
    texture = zvt_texturepool::black_texture();
    return false;
}

void zvt_track::draw_composition(const zvt_framecontext& frame) {
    const zvt_rendertarget target;
    const int rw = frame.render_width;
    const int rh = frame.render_height;
    // A texture of the render size is taken from the pool on each compose, so the composition
    // follows the render resolution.
    texture =
        zvt_texturepool::acquire_texture(unsigned(rw), unsigned(rh), 1, zvt_texturepool::mode_plain, GL_RGBA);
    // The mix samples past the picture where the output is drawn smaller or
    // moved: there it must read transparent black. Set before the layers
    // are bound: it binds the texture on the selected unit, which after
    // them is the top slot's.
    zvt_texturepool::set_edges(texture, true);
    glUseProgram(program.get());
    bind_layers(frame);

    if (!framebuffer)
        framebuffer = std::make_unique<FramebufferObject>();
    // The whole render picture, whatever the output window's size.
    zvt_rendertarget::draw_into(*framebuffer, texture, 0, 0, rw, rh);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    zvt_rendertarget::project(-1.0, 1.0, -1.0, 1.0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Without any program that linked, the cleared black is the picture.
    if (program) {
        const double s = frame.s;
        const double t = frame.t;
        // Each corner has a position from -1 to 1 and texture coordinates scaled by s and t: with
        // s 0.75 only the left three quarters of each layer's texture are sampled.
        const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
        glBegin(GL_QUADS);
        for (const auto& corner : corners) {
            for (int unit = 0; unit < slot_count; ++unit)
                glMultiTexCoord2f(GL_TEXTURE0 + GLenum(unit), float(corner[2] * s), float(corner[3] * t));
            glVertex2f(corner[0], corner[1]);
        }
        glEnd();
    }
}

// Composes afresh and then renders that texture into the preview.
void zvt_track::update_preview() {
    compose_layers();
    render_into_preview(texture, preview_size, preview_size);
}

void zvt_track::draw() {
    // Queued removals go first, so a layer removed during event handling is never drawn.
    remove_pending_layers();
    glPushMatrix();
    glColor3f(0.1f, 0.1f, 0.1f);
    zvt_widget::draw();
    const t_widget_extents& mode_box = mode_list.get_bbox();
    const t_widget_extents& fader_box = fader.get_bbox();
    // Only the active track gets the dark red marker and its label.
    if (global_trackmanager && global_trackmanager->is_active_track(zvt_wptr<zvt_track>(this))) {
        glTranslatef(0.0f, 0.0f, 0.01f);
        glColor4f(0.3f, 0.0f, 0.0f, 0.8f);
        glRectf(mode_box.x2, mode_box.y1, fader_box.x1, fader_box.y2);
        glColor3f(1.0f, 1.0f, 1.0f);
        glRasterPos3f(mode_box.x2 + 0.05f, fader_box.y2 - 0.15f, 0.01f);
        // The label counts tracks from 1.
        const int number = global_trackmanager->index_of_track(zvt_wptr<zvt_track>(this)) + 1;
        draw_text(wxString::Format("Track %d active", number), 9);
    }
    const float w = fader_box.x2 - fader_box.x1;
    glTranslatef(0.0f, 0.0f, 0.01f);
    // The picture and the buttons sit between two fader widths, one in from each edge.
    draw_picture(bbox.x1 + w, bbox.x2 - w);
    draw_buttons(bbox.x1 + w, bbox.x2 - w);
    glTranslatef(0.0f, 0.0f, 0.01f);
    follow_wipe_mode();
    glColor3f(0.6f, 0.6f, 0.6f);
    mode_list.draw();
    glColor3f(0.8f, 0.8f, 0.8f);
    glBegin(GL_LINES);
    glVertex2f(mode_box.x2, mode_box.y1);
    glVertex2f(mode_box.x2, mode_box.y2);
    glEnd();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor3f(0.25f, 0.25f, 0.25f);
    fader.draw();
    glPopMatrix();
}

// The picture of the last composition in the rectangle between the fader
// widths, letter-boxed as the render widget shows the output, so the active
// track's marker and its text stay in sight around it.
void zvt_track::draw_picture(float x1, float x2) const {
    if (!texture)
        return;
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    t_widget_extents rect = bbox;
    rect.x1 = x1;
    rect.x2 = x2;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    zvt_render::draw_output_quad(texture, 0.0f, frame.s, frame.t, rect);
}

void zvt_track::follow_wipe_mode() {
    if (!global_render)
        return;
    // The mode list takes its length from the render's wipe mode names the first time it has none.
    if (mode_list.element_count == 0)
        mode_list.element_count = std::uint32_t(global_render->get_wipe_mode_names().size());
    const int selection = int(mode_list.get_selection());
    // A new selection makes the render rebuild its program.
    if (selection != last_mode)
        global_render->set_program_out_of_date();
    last_mode = selection;
}

// The buttons start 30% into the picture's width at the mode list's top edge, one switch width
// apart. Depth testing is off so they draw over the picture.
void zvt_track::draw_buttons(float picture_x1, float picture_x2) {
    const t_widget_extents& switch_box = crossfade_switch.get_bbox();
    const float step = switch_box.x2 - switch_box.x1;
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glTranslatef(picture_x1 + (picture_x2 - picture_x1) * 0.3f, mode_list.get_bbox().y1, 1.0f);
    // A selected crossfade switch is drawn brighter.
    const float grey = is_crossfade_selected() ? 0.6f : 0.4f;
    glColor3f(grey, grey, grey);
    crossfade_switch.draw_with_frame();
    for (zvt_button* button : {&raise_button, &lower_button}) {
        glTranslatef(step, 0.0f, 0.0f);
        glColor3f(0.6f, 0.6f, 0.6f);
        button->draw_with_frame();
        const t_widget_extents& box = button->get_bbox();
        glPushMatrix();
        glTranslatef(box.x1, box.y1, 0.0f);
        glScalef(box.x2 - box.x1, box.y2 - box.y1, 1.0f);
        if (button == &raise_button)
            draw_track_sprite_1();
        else
            draw_track_sprite_2();
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

// Gives an empty pointer when the slot is empty or out of range.
zvt_wptr<zvt_widget> zvt_track::get_layer_widget(int slot) const {
    zvt_layer* layer = get_layer(slot).get();
    return layer ? zvt_wptr<zvt_widget>(layer) : zvt_wptr<zvt_widget>();
}
