/*
 * Keeps a snapshot of tracks as copies of their "Track" elements in the patch's own XML document,
 * with a pooled texture holding its picture. write_into_set encodes the texture into the first
 * track element once and appends the document to a set. read_from_set replaces the document and
 * uploads the stored picture. Mouse events and button commands go through drop_on, load_onto and
 * queue_deletion to the global track manager, set and widget registry, any of which may be absent.
 */
#include "composition/zvt_patch.h"

#include "composition/zvt_layer.h"
#include "composition/zvt_patchpicture.h"
#include "composition/zvt_set.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "gl/glcontextfence.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_operatorwork.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/intl.h>

#include <vector>

namespace {

const char* const patch_patch_element = "ZentravisPatch_V2_0";
// write_into_set appends the patch only under a root element of this name; a set document without
// one receives nothing.
const char* const patch_set_root = "ZentravisSet_V2_0";
const char* const picture_element = "PreviewPic";
const char* const picture_attribute = "data";

// The stored picture lives in the first "Track" element only.
const TiXmlElement* first_track(const TiXmlElement& patch) {
    return patch.FirstChildElement("Track");
}

} // namespace

zvt_patch::zvt_patch() : document(patch_patch_element) {
    set_helptext(_("patch - drag to track to activate snapshot"));
    // If no texture is obtained, the glIsTexture checks in clear_picture, encode_picture and
    // upload_picture make them do nothing.
    picture_texture = zvt_texturepool::acquire_texture(picture_width, picture_height, 2,
                                                       zvt_texturepool::mode_plain, GL_RGBA);
    clear_picture();
    const zvt_wptr<zvt_widget> self(this);
    // Both buttons report to this patch; on_command tells them apart by these ids.
    play_button.set_command_target(self, CONTROL_PLAY);
    delete_button.set_command_target(self, CONTROL_DELETE);
    set_number(0);
}

zvt_patch::~zvt_patch() {
    zvt_texturepool::release_texture(picture_texture);
}

void zvt_patch::set_number(int n) {
    number = n;
    number_button.set_text(wxString::Format("%d", n));
}

void zvt_patch::append_track_element(const TiXmlElement& track) {
    document.InsertEndChild(track);
}

void zvt_patch::clear_picture() {
    if (!glIsTexture(picture_texture))
        return;
    // One RGBA quadruple per pixel: 256 x 128 x 4 = 131072 zero bytes, the whole level 0 the
    // texture was made with.
    const std::vector<unsigned char> black(std::size_t(picture_width) * picture_height * 4, 0);
    glBindTexture(GL_TEXTURE_2D, picture_texture);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows are packed without padding; the push and pop keep the caller's pixel store settings
    // unchanged.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture_width, picture_height, GL_RGBA, GL_UNSIGNED_BYTE,
                    black.data());
    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void zvt_patch::write_into_set(TiXmlDocument& set) {
    TiXmlElement* track = document.FirstChildElement("Track");
    // The picture is stored only once; when encoding yields nothing no element is added, so the
    // next write tries again.
    if (track && !track->FirstChildElement(picture_element)) {
        const std::string data = encode_picture();
        if (!data.empty()) {
            TiXmlElement picture(picture_element);
            picture.SetAttribute(picture_attribute, data.c_str());
            track->InsertEndChild(picture);
        }
    }
    if (TiXmlElement* root = set.FirstChildElement(patch_set_root))
        root->InsertEndChild(document);
}

zvt_operatorwork zvt_patch::saved_work() {
    return zvt_layer::saved_work();
}

// Level 0 at its real size, read as red-green-blue bytes.
std::string zvt_patch::encode_picture() const {
    if (!glIsTexture(picture_texture))
        return std::string();
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> rgb = read_texture_pixels(picture_texture, GL_RGB, width, height);
    return zvt_patchpicture::encode(rgb.data(), width, height);
}

std::string zvt_patch::stored_picture(const TiXmlElement& element) {
    const TiXmlElement* track = first_track(element);
    const TiXmlElement* picture = track ? track->FirstChildElement(picture_element) : nullptr;
    const char* data = picture ? picture->Attribute(picture_attribute) : nullptr;
    // A missing track, picture element or attribute each give an empty string.
    return data ? data : std::string();
}

void zvt_patch::read_from_set(const TiXmlElement& element) {
    glcontextfence fence;
    document = element;
    // An empty or undecodable stored picture leaves the texture as it was, so the previous picture
    // stays while the document changes.
    upload_picture(stored_picture(element));
}

void zvt_patch::upload_picture(const std::string& data) {
    // Cut to at most 256 x 128; a smaller picture, say 128 x 64, overwrites only the first 128
    // columns of the first 64 rows, and the rest keeps its old pixels.
    const auto pixels = zvt_patchpicture::decode(data, picture_width, picture_height);
    if (!pixels || !glIsTexture(picture_texture))
        return;
    glBindTexture(GL_TEXTURE_2D, picture_texture);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels->width, pixels->height, GL_RGB, GL_UNSIGNED_BYTE,
                    pixels->rgb.data());
    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void zvt_patch::draw_patch(bool highlighted) {
    // Each part is drawn 0.01 nearer in z than the one before so it covers it; the four steps are
    // undone by the final -0.04.
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor3f(0.6f, 0.6f, 0.6f);
    zvt_widget::draw();

    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(picture_texture, bbox.x1, bbox.y1, bbox.x2, bbox.y2, 1.0, 1.0);
    glBindTexture(GL_TEXTURE_2D, 0);

    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_frame();

    glTranslatef(0.0f, 0.0f, 0.01f);
    // c is a twentieth of the box height; both buttons are 4c squares inset c from the upper-right
    // corner with a gap of c between them. For a height of 1, delete spans x2-0.25..x2-0.05 and
    // play x2-0.5..x2-0.3.
    const float c = 0.05f * (bbox.y2 - bbox.y1);
    delete_button.set_rect(bbox.x2 - 5.0f * c, bbox.y2 - 5.0f * c, bbox.x2 - c, bbox.y2 - c);
    play_button.set_rect(bbox.x2 - 10.0f * c, bbox.y2 - 5.0f * c, bbox.x2 - 6.0f * c, bbox.y2 - c);
    glColor4f(0.5f, 0.5f, 0.5f, 0.8f);
    play_button.draw_with_frame();
    glColor4f(0.5f, 0.5f, 0.5f, 0.8f);
    delete_button.draw_with_frame();

    glPushMatrix();
    glTranslatef(0.5f, 0.1f, 0.0f);
    glScalef(9.0f * c, 0.6f, 1.0f);
    if (highlighted)
        glColor4f(0.8f, 0.0f, 0.0f, 0.7f);
    else
        glColor4f(0.5f, 0.5f, 0.5f, 0.8f);
    number_button.draw_with_frame();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, -0.04f);
}

// While a patch is dragged the release reaches it, with the widget under
// the mouse as the registry's drop target.
void zvt_patch::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    if (event->kind == zvt_mousekind::release) {
        zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
        // A drop on nothing or on the patch itself is ignored.
        if (target && target != this)
            drop_on(*target);
    } else if (event->kind == zvt_mousekind::double_click) {
        load_onto(zvt_wptr<zvt_widget>());
    }
}

void zvt_patch::drop_on(zvt_widget& target) {
    switch (target.get_type()) {
    case WT_LINKSUNTEN:
        queue_deletion();
        break;
    case WT_LAYERMANAGER:
    case WT_EDITOR:
        load_onto(zvt_wptr<zvt_widget>());
        break;
    // The type check makes the cast to zvt_patch valid; without a set the drop does nothing.
    case WT_PATCH:
        if (global_set)
            global_set->move_patch(zvt_wptr<zvt_patch>(this),
                                   zvt_wptr<zvt_patch>(static_cast<zvt_patch*>(&target)));
        break;
    case WT_TRACK:
        load_onto(zvt_wptr<zvt_widget>(&target));
        break;
    case WT_MAPFACET:
        target.assign_to_widget(*this);
        break;
    default:
        break;
    }
}

void zvt_patch::load_onto(zvt_wptr<zvt_widget> track) {
    if (global_trackmanager) {
        // The active track is the default; only a target that is a track replaces it, so an empty
        // or other widget loads onto the active track.
        zvt_wptr<zvt_track> onto = global_trackmanager->get_active_track();
        if (auto* chosen = dynamic_cast<zvt_track*>(track.get()))
            onto = zvt_wptr<zvt_track>(chosen);
        global_trackmanager->load_patch(zvt_wptr<zvt_patch>(this), onto);
    }
    // The pressed widget is cleared even when there is no track manager.
    if (global_widgetreg)
        global_widgetreg->set_pressed(zvt_wptr<zvt_widget>());
}

void zvt_patch::queue_deletion() {
    if (global_set)
        global_set->queue_deletion(zvt_wptr<zvt_patch>(this));
}

void zvt_patch::on_command(t_command command) {
    // Only the button release acts; presses and other mouse kinds are ignored.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    if (int(command.command_id) == CONTROL_PLAY)
        load_onto(zvt_wptr<zvt_widget>());
    else if (int(command.command_id) == CONTROL_DELETE)
        queue_deletion();
}
