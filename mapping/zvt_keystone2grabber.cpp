/*
 * A grabber element samples a rectangle of the rendered output and sends it to a DMX fixture.
 * keep_rectangle holds its 2 x 2 lattice axis-aligned, so the upper-left and lower-right corners
 * alone set the sampled area. draw_grab_quad draws that area of the render texture over a unit
 * quad. send_grab packs the caller's rows into channel_bytes, uploads them to the grab texture the
 * editor shows and passes them to the fixture. rebuild_grab_buffers runs after the fixture changes
 * and after loading: it sizes the buffer and grab to the fixture's matrix and fits the points'
 * texture coordinates to it. draw makes the grab texture lazily.
 */
#include "mapping/zvt_keystone2grabber.h"

#include "composition/zvt_editor.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_outputgeometry.h"
#include "gl/zvt_texturepool.h"
#include "mapping/zvt_fixturedialog.h"
#include "mapping/zvt_keystone2pivot.h"

#include <tinyxml.h>

#include <algorithm>
#include <exception>

namespace {

// Depth steps between surface, construction and buttons; the handle is lifted further.
constexpr float grabber_depth_step = 0.01f;
constexpr float grabber_handle_lift = 0.05f;
constexpr int grab_owner_tag = 2;
// A 2 x 2 lattice, its four corners, evaluated on a 3 x 3 grid.
constexpr int grabber_points = 2;
constexpr int grabber_grid = 3;
// Pivots of the 2 x 2 lattice: columns left to right, rows bottom up.
constexpr std::size_t lower_left = 0;
constexpr std::size_t upper_left = 1;
constexpr std::size_t lower_right = 2;
constexpr std::size_t upper_right = 3;

// The last grab serial handed out.
unsigned grab_serials = 0;

// The field changes only when to_int yields a value, so a missing or bad attribute keeps the
// current one.
void read_grabber_int(const TiXmlElement& element, const char* name, int& field) {
    if (const auto value = zvt_numbertext::to_int(element.Attribute(name)))
        field = *value;
}

} // namespace

// A small square reaching 0.05 each way from the handle and sampling texture 0..1, with a 1 x 1
// matrix before rebuild_grab_buffers sizes the grab.
zvt_keystone2grabber::zvt_keystone2grabber()
    : zvt_keystone2element({-0.05f, -0.05f, 0.05f, 0.05f}, {0.0f, 0.0f, 1.0f, 1.0f}, grabber_points,
                           grabber_grid, grabber) {
    fopacity = preview_opacity;
    fixture.matrix_width = 1;
    fixture.matrix_height = 1;
    rebuild_grab_buffers();
}

zvt_keystone2grabber::~zvt_keystone2grabber() {
    zvt_texturepool::release_texture(grab_texture);
}

// ---- buffers ----

void zvt_keystone2grabber::rebuild_grab_buffers() {
    // The corner indices below need at least four points; the thrown C string is caught by
    // load_xml's catch-all.
    if (get_pivot_count() < 4)
        throw "Null pointer";
    // Every rebuild takes a fresh serial from the shared counter, even one that ends with no grab.
    grab_serial = ++grab_serials;
    channel_bytes.clear();
    // The old texture is released here; draw makes one of the new size when it next runs.
    zvt_texturepool::release_texture(grab_texture);
    grab_width = grab_height = 0;
    // A fixture without pixels leaves the grab at 0 x 0 and channel_bytes empty, so draw acquires
    // no texture and send_grab copies no rows.
    if (fixture.pixel_count() == 0)
        return;
    grab_width = fixture.matrix_width;
    grab_height = fixture.matrix_height;
    const zvt_outputgeometry::t_texcoords share = zvt_outputgeometry::pow2_texcoords(grab_width, grab_height);
    zvt_keystone2pivot& p1 = get_pivot(upper_left);
    zvt_keystone2pivot& p2 = get_pivot(lower_right);
    zvt_keystone2pivot& p3 = get_pivot(upper_right);
    // Right-hand points take s = share.s and upper ones t = share.t, so the surface shows only the
    // part of the texture the grab fills; the lower-left point keeps its coordinates.
    p2.set_texcoord(share.s, p2.get_texcoord()[1]);
    p3.set_texcoord(share.s, p3.get_texcoord()[1]);
    p1.set_texcoord(p1.get_texcoord()[0], share.t);
    p3.set_texcoord(p3.get_texcoord()[0], share.t);
    // Three bytes per pixel; a 4 x 2 matrix takes 24.
    const std::size_t bytes = std::size_t(grab_width) * std::size_t(grab_height) * 3;
    channel_bytes.assign(bytes, 0);
}

void zvt_keystone2grabber::acquire_grab_texture() {
    // A name that still names a texture is kept.
    if (grab_texture && glIsTexture(grab_texture))
        return;
    grab_texture = zvt_texturepool::acquire_texture(unsigned(grab_width), unsigned(grab_height),
                                                    grab_owner_tag, zvt_texturepool::mode_plain, GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, grab_texture);
    // Nearest filtering shows each fixture pixel as a sharp block rather than blending neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// ---- the grab ----

void zvt_keystone2grabber::draw_grab_quad() const {
    // The coordinates are the corners' plane positions, handle plus point, scaled by
    // render_texcoords: with the handle at (0.5, 0.5), points at ±0.05 and a share of 1, s and t
    // run from 0.45 to 0.55.
    const zvt_outputgeometry::t_texcoords share = zvt_outputgeometry::render_texcoords();
    const float s0 = float((transX + get_pivot(lower_left).transX) * share.s);
    const float s1 = float((transX + get_pivot(lower_right).transX) * share.s);
    const float t0 = float((transY + get_pivot(lower_left).transY) * share.t);
    const float t1 = float((transY + get_pivot(upper_left).transY) * share.t);
    // The sampled area is stretched over the unit square whatever its size.
    glBegin(GL_POLYGON);
    glTexCoord2f(s0, t0);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex2f(0.0f, 1.0f);
    glTexCoord2f(s1, t1);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(s1, t0);
    glVertex2f(1.0f, 0.0f);
    glEnd();
}

void zvt_keystone2grabber::send_grab(const unsigned char* pixels, std::size_t row_stride) {
    // Source rows may carry padding, so each is copied at row_stride into a tight row of
    // grab_width * 3 bytes; pixels must hold grab_height such rows.
    const std::size_t row = std::size_t(grab_width) * 3;
    for (std::size_t y = 0; y < std::size_t(grab_height); ++y)
        std::copy_n(pixels + y * row_stride, row, channel_bytes.begin() + std::ptrdiff_t(y * row));
    // The editor's texture gets the same bytes the fixture receives.
    show_grab();
    fixture.send_pixels(channel_bytes.data(), channel_bytes.size(), dmx_start);
}

// Only once a draw has made the texture: the editor may never show it.
void zvt_keystone2grabber::show_grab() {
    if (!grab_texture || !glIsTexture(grab_texture))
        return;
    // Rows of width * 3 bytes need not be 4-byte aligned, so alignment is 1 and row length packed;
    // push and pop restore the caller's pixel store.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, grab_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, grab_width, grab_height, GL_RGB, GL_UNSIGNED_BYTE,
                    channel_bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
}

// ---- editor view ----

void zvt_keystone2grabber::keep_rectangle() {
    // Only the upper-left and lower-right points have handles. The other two corners copy their
    // coordinates, so the lattice stays an axis-aligned rectangle. draw_grab_quad relies on this
    // when it reads just three corners.
    zvt_keystone2pivot& p0 = get_pivot(lower_left);
    zvt_keystone2pivot& p1 = get_pivot(upper_left);
    zvt_keystone2pivot& p2 = get_pivot(lower_right);
    zvt_keystone2pivot& p3 = get_pivot(upper_right);
    p0.transX = p1.transX;
    p0.transY = p2.transY;
    p3.transX = p2.transX;
    p3.transY = p1.transY;
}

void zvt_keystone2grabber::draw() {
    // Grabbers draw only with exactly four points.
    if (get_pivot_count() != 4)
        return;
    // Before the maps are built, so the surface and hit area use the squared-up corners.
    keep_rectangle();
    // No texture is made while the grab is 0 x 0.
    if (grab_width * grab_height > 0)
        acquire_grab_texture();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, grabber_depth_step);
    glPushMatrix();
    glTranslatef(transX, transY, 0.0f);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_TEXTURE_COORD_2);
    glEnable(GL_AUTO_NORMAL);
    // Vertex alpha is the preview opacity. The colour map is on only for the surface and is turned
    // off before the construction lines, which take their own colour.
    build_maps(true);
    glEnable(GL_MAP2_COLOR_4);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, grab_texture);
    glEvalMesh2(GL_FILL, 0, iprecision, 0, iprecision);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_MAP2_COLOR_4);
    // A press anywhere on the grab is one on the grabber; its corners, delete
    // button and handle lie nearer and keep their own.
    record_hit_area(get_pivot(lower_left).transX, get_pivot(lower_left).transY, get_pivot(upper_right).transX,
                    get_pivot(upper_right).transY);
    if (show_construction)
        draw_construction_lines();
    glTranslatef(0.0f, 0.0f, grabber_depth_step);
    glColor3f(0.8f, 0.8f, 0.8f);
    get_delete_button().draw_with_frame();
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_MAP2_TEXTURE_COORD_2);
    glDisable(GL_MAP2_VERTEX_3);
    glPopMatrix();
    draw_own_handle();
    glPopMatrix();
}

// Beside the delete button, where no element's handle lies: a grabber made
// at the middle of the output would otherwise sit under the handle of the
// element made there first. Dark red while selected.
void zvt_keystone2grabber::draw_own_handle() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, grabber_handle_lift);
    // Unselected, the fill colour has alpha 0; the frame is drawn either way.
    if (is_selected(this))
        glColor4f(0.05f, 0.0f, 0.0f, 1.0f);
    else
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    const t_widget_extents& cross = get_delete_button().get_bbox();
    glTranslatef(cross.x2 - cross.x1, 0.0f, 0.0f);
    zvt_pivot::draw();
    glTranslatef(0.0f, 0.0f, grabber_depth_step);
    glColor3f(0.8f, 0.8f, 0.8f);
    zvt_pivot::draw_frame();
    glPopMatrix();
}

// One cell, unsmoothed, and only the two leading corners as handles.
void zvt_keystone2grabber::draw_construction_lines() {
    glTranslatef(0.0f, 0.0f, grabber_depth_step);
    // A 1 x 1 grid makes the line mesh just the four edges of the grab.
    glMapGrid2f(1, 0.0f, 1.0f, 1, 0.0f, 1.0f);
    glColor4f(0.3f, 0.3f, 0.3f, 0.8f);
    glEvalMesh2(GL_LINE, 0, 1, 0, 1);
    glTranslatef(0.0f, 0.0f, grabber_depth_step);
    get_pivot(upper_left).draw_handle();
    get_pivot(lower_right).draw_handle();
}

// ---- mouse ----

void zvt_keystone2grabber::handle_event(t_mouseevent* event) {
    // A press selects the grabber and puts up the grabber page. The base pivot handler is then
    // called directly, skipping the element's own handler.
    if (event->kind == zvt_mousekind::press) {
        select(this);
        if (global_editor)
            global_editor->show_keystone2_grabber_page();
    }
    zvt_selectablepivot<zvt_keystone2element>::handle_event(event);
}

// ---- fixture ----

void zvt_keystone2grabber::define_fixture() {
    zvt_fixturedialog* dialog = zvt_fixturedialog::current();
    if (!dialog)
        return;
    // The dialog edits copies; with no dialog open, or on cancel, the fixture and start stay as
    // they were.
    zvt_dmx_fixture_model edited = fixture;
    int start = dmx_start;
    if (!dialog->define(edited, start))
        return;
    fixture = std::move(edited);
    dmx_start = start;
    // A new matrix size needs new buffers and texture coordinates.
    rebuild_grab_buffers();
}

// ---- XML ----

void zvt_keystone2grabber::save_xml(TiXmlNode* parent) const {
    // The grabber's settings and fixture wrap the element's own Keystone2Element child, which
    // load_xml looks up by name.
    auto* element = new TiXmlElement("Keystone2Grabber");
    element->SetAttribute("damp_in", damp_in);
    element->SetAttribute("damp_out", damp_out);
    element->SetAttribute("dmx_start_value", dmx_start);
    fixture.write_xml(*element);
    zvt_keystone2element::save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_keystone2grabber::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    try {
        // Attributes are read before the children are checked: a grabber missing its element or
        // fixture still takes them, keeping its lattice and fixture.
        read_grabber_int(*element, "damp_in", damp_in);
        read_grabber_int(*element, "damp_out", damp_out);
        read_grabber_int(*element, "dmx_start_value", dmx_start);
        // The start is held to bounded_start's range even when read from the file.
        dmx_start = zvt_dmx_fixture_model::bounded_start(dmx_start);
        const TiXmlElement* part = element->FirstChildElement("Keystone2Element");
        const TiXmlElement* fixture_element = element->FirstChildElement("ZVT_DMX_Fixture");
        if (!part || !fixture_element)
            return;
        // Element, then fixture, then rebuild: the rebuild needs both the loaded lattice and the
        // new matrix size.
        zvt_keystone2element::load_xml(part, context);
        fixture.read_xml(*fixture_element);
        rebuild_grab_buffers();
    } catch (const std::exception& failure) {
        report_error(failure.what());
    } catch (...) {
        report_error("cannot load keystone2 element");
    }
}
