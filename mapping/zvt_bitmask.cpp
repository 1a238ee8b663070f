/*
 * Keeps the mask's pixels in t_bitmaskpixels and mirrors them in a GL rectangle texture of the
 * same size. A change of size goes through renew_texture, which makes a fresh texture name. A
 * change of content goes through upload, which also recomputes all_white, or through upload_rows
 * for a dab. paint only clears all_white, and only when a dab touched some rows. XML and picture
 * files move pixels in and out, row by row, between the 4-byte-per-pixel buffer and FreeImage
 * scanlines.
 */
#include <GL/glew.h>

#include "mapping/zvt_bitmask.h"

#include "core/zvt_errorreport.h"
#include "gl/zvt_freeimage.h"
#include "gl/zvt_picturefile.h"
#include "platform/zvt_regularfile.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// The depth by which draw lifts the mask's quad off the widget's own plane. The same amount is
// taken back afterwards.
constexpr float mask_lift = 0.01f;

FREE_IMAGE_FORMAT format_of(const wxFileName& file) {
    // FreeImage chooses the format from the file name's extension, and gives FIF_UNKNOWN when none
    // matches.
    return FreeImage_GetFIFFromFilename(file.GetFullPath().fn_str());
}

} // namespace

zvt_bitmask::zvt_bitmask()
    : zvt_filesaveable("keystone2bitmap", "*.png", _("Please Select a PNG File"), kept_copies::none) {}

int zvt_bitmask::max_side() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE, &side);
    // Needs a current GL context. The smaller of the driver's limit and the pixel store's own
    // limit.
    return std::min(int(side), t_bitmaskpixels::largest_side);
}

void zvt_bitmask::resize(int new_width, int new_height) {
    // The pixels come first because renew_texture sizes the texture from them. upload then fills
    // the new texture, whose content is undefined until then.
    pixels.resize(new_width, new_height);
    renew_texture();
    upload();
}

void zvt_bitmask::clear() {
    pixels.clear();
    // Keeps the texture name and redefines its storage at the pixels' current size before
    // refilling it.
    define_texture();
    upload();
}

// A texture of the pixels' size, none while they are empty.
void zvt_bitmask::renew_texture() {
    // The old name is released first. An empty mask gets no texture at all, which makes
    // define_texture and upload_rows return at once.
    texture.reset();
    if (!pixels.is_empty())
        texture = zvt_gltexture::create();
    define_texture();
}

void zvt_bitmask::define_texture() {
    if (!texture)
        return;
    glBindTexture(GL_TEXTURE_RECTANGLE, texture.get());
    // A null data pointer allocates storage only. upload or upload_rows must follow before the
    // texture is drawn.
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, get_width(), get_height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
}

// Every whole upload follows a change of the whole mask, so the scan costs
// nothing a paint would notice.
void zvt_bitmask::upload() {
    all_white = pixels.is_white();
    upload_rows(0, get_height());
}

void zvt_bitmask::upload_rows(int first_row, int end_row) {
    if (!texture || first_row >= end_row)
        return;
    // A row is width * 4 bytes, always a multiple of 4, so this alignment matches the tightly
    // packed buffer. The source is read as B, G, R, A bytes. Row 10 of a mask 100 pixels wide
    // starts 10 * 100 * 4 = 4000 bytes in.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture.get());
    glTexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, first_row, get_width(), end_row - first_row, GL_BGRA,
                    GL_UNSIGNED_BYTE,
                    pixels.get_bytes().data() + std::size_t(first_row) * std::size_t(get_width()) * 4);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
}

// Only the rows the dab touched go to the texture: a dab is small beside
// the mask, and a drag paints one on every mouse event.
void zvt_bitmask::paint(const t_mouseevent& event) {
    // The first argument is the fraction across x and the second the fraction down y, as
    // handle_event's cursor fields show. The returned rows are half-open, and empty when the dab
    // touched nothing; all_white then stays as it was.
    const t_bitmaskpixels::t_rows rows =
        pixels.dab(event.fraction_along(false), event.fraction_along(true), brush);
    if (rows.first_row < rows.end_row)
        all_white = false;
    upload_rows(rows.first_row, rows.end_row);
}

void zvt_bitmask::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    if (event->kind == zvt_mousekind::press || event->kind == zvt_mousekind::drag)
        paint(*event);
    if (event->kind == zvt_mousekind::move || event->kind == zvt_mousekind::drag) {
        cursor_u = event->fraction_along(false);
        cursor_v = event->fraction_along(true);
    }
}

void zvt_bitmask::draw() {
    glColor4f(0.2f, 0.2f, 0.2f, 0.2f);
    zvt_widget::draw();
    if (!texture)
        return;
    const float w = float(get_width());
    const float h = float(get_height());
    glTranslatef(0.0f, 0.0f, mask_lift);
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture.get());
    glColor4f(1.0f, 1.0f, 1.0f, opacity);
    glBegin(GL_QUADS);
    // Rectangle textures take coordinates in texels, not 0..1, so the far corner is (w, h)
    // whatever size the box has. Texel row 0 lies along bbox.y1.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(bbox.x1, bbox.y1);
    glTexCoord2f(0.0f, h);
    glVertex2f(bbox.x1, bbox.y2);
    glTexCoord2f(w, h);
    glVertex2f(bbox.x2, bbox.y2);
    glTexCoord2f(w, 0.0f);
    glVertex2f(bbox.x2, bbox.y1);
    glEnd();
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    glDisable(GL_TEXTURE_RECTANGLE);
    glTranslatef(0.0f, 0.0f, -mask_lift);
}

void zvt_bitmask::save_xml(TiXmlNode* parent) const {
    pixels.save_xml(parent);
}

void zvt_bitmask::load_xml(const TiXmlElement* parent, int /*context*/) {
    try {
        // The texture is renewed and refilled even when loading reports a failure, so it always
        // matches whatever the pixels now hold.
        const std::string failure = pixels.load_xml(parent, max_side());
        renew_texture();
        upload();
        if (!failure.empty())
            report_error(wxString("cannot load keystone2 bitmask: ") + wxString::FromUTF8(failure));
    } catch (const std::exception& e) {
        report_error(wxString::FromUTF8(e.what()));
    } catch (...) {
        report_error("cannot load keystone2 bitmask");
    }
}

bool zvt_bitmask::save_to_file(wxFileName file) {
    const wxString path = file.GetFullPath();
    const FREE_IMAGE_FORMAT format = format_of(file);
    if (format == FIF_UNKNOWN) {
        report_error("unknown image format " + path);
        return false;
    }
    // FreeImage opens the path itself: a pipe there would hold it.
    wxString reason;
    if (zvt_regularfile::is_special(path, reason)) {
        report_error("cannot save image " + path + ": " + reason);
        return false;
    }
    const zvt_bitmap_ptr bitmap(pixels.is_empty() ? nullptr
                                                  : FreeImage_Allocate(get_width(), get_height(), 32));
    if (bitmap) {
        for (int row = 0; row < get_height(); ++row)
            std::memcpy(FreeImage_GetScanLine(bitmap.get(), row),
                        pixels.get_bytes().data() + std::size_t(row) * std::size_t(get_width()) * 4,
                        std::size_t(get_width()) * 4);
    }
    if (!bitmap || !FreeImage_Save(format, bitmap.get(), path.fn_str(), 0)) {
        report_error("cannot save image format " + path);
        return false;
    }
    return true;
}

bool zvt_bitmask::load_from_file(wxFileName file) {
    const wxString path = file.GetFullPath();
    wxString why;
    const zvt_bitmap_ptr picture = zvt_picturefile::load(path, why);
    if (!picture) {
        report_error("cannot open image " + path + ": " + why);
        return false;
    }
    const int w = int(FreeImage_GetWidth(picture.get()));
    const int h = int(FreeImage_GetHeight(picture.get()));
    // Checked before resize, so a refused picture leaves the mask and its texture untouched.
    if (w > max_side() || h > max_side()) {
        report_error(wxString::Format("cannot open image %s: %d x %d is larger than a mask can be (%d)", path,
                                      w, h, max_side()));
        return false;
    }
    // resize makes a white mask with a fresh texture. The copy then overwrites the pixels, and
    // upload sends them and recomputes all_white.
    resize(w, h);
    for (int row = 0; row < h; ++row)
        std::memcpy(pixels.data() + std::size_t(row) * std::size_t(w) * 4,
                    FreeImage_GetScanLine(picture.get(), row), std::size_t(w) * 4);
    upload();
    return true;
}
