/*
 * Loads the skin picture into one texture when constructed and draws pixel rectangles cut from it.
 * The constructor passes load a lambda that creates the texture and keeps it in the member; load
 * then fills it. A failed load is reported and leaves loaded false. draw_skin_sprite turns picture
 * pixels into texture coordinates by dividing by the picture's width. The free draw functions draw
 * fixed rectangles through global_skin.
 */
#include "widgets/zvt_skin.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "platform/zvt_bundle.h"
#include "gl/zvt_picturefile.h"

#include "gl/zvt_freeimage.h"

#include <memory>

namespace {

// FreeImage keeps its pixels in the platform's byte order: blue first on
// little-endian machines.
constexpr GLenum picture_format = FI_RGBA_RED == 2 ? GL_BGRA : GL_RGBA;

// A pixel rectangle of the picture: columns x0..x1, rows y0..y1.
struct t_sprite {
    float x0, x1, y0, y1;
};

constexpr t_sprite track_sprite_1 = {91, 105, 497, 512};
constexpr t_sprite track_sprite_2 = {76, 90, 497, 512};
constexpr t_sprite layer_sprite = {106, 210, 497, 512};
constexpr t_sprite render_sprite = {211, 330, 497, 512};
constexpr t_sprite clip_sprite_1 = {0, 240, 437, 452};
constexpr t_sprite clip_sprite_2 = {0, 240, 452, 467};

wxString load_failure_because(const wxString& why) {
    return "cannot load skin texture: " + why;
}

void draw_sprite(const t_sprite& s) {
    // Draws nothing while no skin record exists.
    if (global_skin)
        global_skin->draw_skin_sprite(s.x0, s.x1, s.y0, s.y1);
}

} // namespace

zvt_skin::zvt_skin() {
    auto make_texture = [this](unsigned width, unsigned height) {
        // Kept in the member, so the destructor deletes it. Level 0 gets storage only; load fills
        // in the pixels.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, picture_format,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        return texture;
    };
    unsigned width = 0, height = 0;
    wxString error;
    loaded = load(picture_path(), make_texture, width, height, error);
    if (!loaded)
        report_error(error);
    // Only the width is kept, since the picture is square.
    size = float(width);
}

zvt_skin::~zvt_skin() {
    if (texture)
        glDeleteTextures(1, &texture);
}

wxString zvt_skin::picture_path() {
    return zvt_bundle::resources_dir() + "skin/default.bmp";
}

bool zvt_skin::load(const wxString& path, const t_texture_maker& make_texture, unsigned& width,
                    unsigned& height, wxString& error) {
    wxString why;
    const zvt_bitmap_ptr pixels = zvt_picturefile::load(path, why);
    if (!pixels) {
        error = load_failure_because(why);
        return false;
    }
    width = FreeImage_GetWidth(pixels.get());
    height = FreeImage_GetHeight(pixels.get());

    // The maker's texture is bound again here, because load may be given a maker other than the
    // constructor's.
    const GLuint texture = make_texture(width, height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Saves the pixel-store state, so the unpack settings below do not outlast the upload.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // FreeImage rows can be padded. The pitch in bytes divided by 4 bytes per pixel gives the row
    // length in pixels: a pitch of 1200 means 300 pixels per row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(FreeImage_GetPitch(pixels.get()) / 4));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), picture_format,
                    GL_UNSIGNED_INT_8_8_8_8_REV, FreeImage_GetBits(pixels.get()));
    glPopClientAttrib();
    // Leaves no texture bound after the upload.
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool zvt_skin::picture_size(const wxString& path, unsigned& width, unsigned& height, wxString& error) {
    wxString why;
    if (zvt_picturefile::read_size(path, width, height, why))
        return true;
    error = load_failure_because(why);
    return false;
}

void zvt_skin::draw_skin_sprite(float x0, float x1, float y0, float y1) const {
    // Everything changed below, the binding, texture enable and colour included, is restored by
    // glPopAttrib.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    // Turns off any shader program, so the fixed-function texturing below applies.
    glUseProgramObjectARB(0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Without a picture there is no size to divide by; the quad is white then.
    const float scale = loaded ? 1.0f / size : 0.0f;
    // Example: for a 256-pixel picture, columns 64..128 map to s 0.25..0.5.
    const float s0 = x0 * scale, s1 = x1 * scale, t0 = y0 * scale, t1 = y1 * scale;
    glBegin(GL_QUADS);
    // Row y0 goes to the square's bottom edge and y1 to its top, matching rows counted up from the
    // bottom.
    glTexCoord2f(s0, t0);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s1, t0);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(s1, t1);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(s0, t1);
    glVertex2f(0.0f, 1.0f);
    glEnd();
    glPopAttrib();
}

void draw_track_sprite_1() {
    draw_sprite(track_sprite_1);
}

void draw_track_sprite_2() {
    draw_sprite(track_sprite_2);
}

void draw_layer_sprite() {
    draw_sprite(layer_sprite);
}

void draw_render_sprite() {
    draw_sprite(render_sprite);
}

void draw_clip_sprite_1() {
    draw_sprite(clip_sprite_1);
}

void draw_clip_sprite_2() {
    draw_sprite(clip_sprite_2);
}
