#include "composition/zvt_previewable.h"

#include "control/zvt_oscreply.h"
#include "core/zvt_globals.h"
#include "gl/zvt_glhelpers.h"
#include "gl/FramebufferObject.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_texturepool.h"
#include "gl/zvt_freeimageptr.h"

#include <oscpack/osc/OscOutboundPacketStream.h>
#include <wx/string.h>

#include <cmath>
#include <vector>

#include "gl/zvt_freeimage.h"

std::unique_ptr<FramebufferObject> zvt_previewable::shared_framebuffer;
int zvt_previewable::instance_count = 0;

namespace {

// Best quality first; the first result within the budget is sent, else the last.
const int jpeg_steps[] = {JPEG_QUALITYGOOD, JPEG_QUALITYNORMAL, JPEG_QUALITYAVERAGE, JPEG_QUALITYBAD};

// The texture's level 0 as a 24-bit picture, rows bottom first as FreeImage
// keeps them; null when the texture has no such level.
zvt_bitmap_ptr read_texture(GLuint texture, int width, int height) {
    int tex_width = 0;
    int tex_height = 0;
    const std::vector<unsigned char> pixels = read_texture_pixels(texture, GL_BGR, tex_width, tex_height);
    if (tex_width < width || tex_height < height)
        return nullptr;
    zvt_bitmap_ptr picture(FreeImage_Allocate(width, height, 24));
    if (!picture)
        return nullptr;
    for (int row = 0; row < height; ++row)
        std::copy_n(&pixels[std::size_t(row) * std::size_t(tex_width) * 3], std::size_t(width) * 3,
                    FreeImage_GetScanLine(picture.get(), row));
    return picture;
}

// Encodes at falling quality until the JPEG fits the budget; its size in the
// stream, 0 when no step could encode it.
long encode_jpeg(FIBITMAP* picture, FIMEMORY* stream, long budget) {
    long size = 0;
    for (int flags : jpeg_steps) {
        FreeImage_SeekMemory(stream, 0, SEEK_SET);
        if (!FreeImage_SaveToMemory(FIF_JPEG, picture, stream, flags))
            return 0;
        size = FreeImage_TellMemory(stream);
        if (size <= budget)
            break;
    }
    return size;
}

} // namespace

zvt_previewable::zvt_previewable() {
    ++instance_count;
}

zvt_previewable::~zvt_previewable() {
    if (--instance_count == 0)
        shared_framebuffer.reset();
    zvt_texturepool::release_texture(preview_texture);
}

GLuint zvt_previewable::get_preview_texture() {
    if (width == 0 || height == 0)
        return 0;
    if (!glIsTexture(preview_texture))
        preview_texture = zvt_texturepool::acquire_texture(unsigned(width), unsigned(height), 2,
                                                           zvt_texturepool::mode_plain, GL_RGBA);
    return preview_texture;
}

bool zvt_previewable::has_preview_texture() const {
    return preview_texture != 0 && glIsTexture(preview_texture);
}

void zvt_previewable::render_into_preview(GLuint source, int w, int h) {
    if (source == 0 || source == zvt_texturepool::black_texture() ||
        source == zvt_texturepool::placeholder_texture() || !glIsTexture(source) || w <= 0 || h <= 0)
        return;
    if (w != width || h != height) {
        width = w;
        height = h;
        zvt_texturepool::release_texture(preview_texture);
    }
    if (!shared_framebuffer)
        shared_framebuffer = std::make_unique<FramebufferObject>();

    const zvt_rendertarget target(*shared_framebuffer, get_preview_texture(), width, height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_source(source);
}

// The whole source fills the preview without aspect correction: a picture
// covering the lower-left part of its texture covers the same part here.
void zvt_previewable::draw_source(GLuint source) const {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, source);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POLYGON);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Every request of one paint gets the picture made for the first: the
// owners' pictures change only with a paint, and a peer asking many times a
// paint must not cost a render, a read-back and an encoding each.
void zvt_previewable::send_preview(const osc::ReceivedMessage& request, const wxString& message_id, double u,
                                   double v) {
    if (answer.jpeg.empty() || answer.frame != frame_counter || answer.u != u || answer.v != v)
        answer = {frame_counter, u, v, encode_preview(u, v)};
    if (answer.jpeg.empty())
        return;
    zvt_oscreply::send(
        request, message_id, answer.jpeg.size() + 8, 1, [&](osc::OutboundPacketStream& packet) {
            packet << osc::Blob(answer.jpeg.data(), osc::osc_bundle_element_size_t(answer.jpeg.size()));
        });
}

std::string zvt_previewable::encode_preview(double u, double v) {
    update_preview();
    if (width == 0 || height == 0 || !has_preview_texture())
        return std::string();
    zvt_bitmap_ptr whole = read_texture(preview_texture, width, height);
    if (!whole)
        return std::string();
    // The owners' pictures sit in a preview of the fixed size.
    const int top = int(std::trunc(height - v * preview_size));
    const int right = int(std::trunc(u * preview_size));
    if (right <= 0 || top >= height)
        return std::string();
    zvt_bitmap_ptr cropped(
        FreeImage_Copy(whole.get(), 0, top < 0 ? 0 : top, right > width ? width : right, height));
    whole.reset();
    if (!cropped)
        return std::string();
    zvt_memory_ptr stream(FreeImage_OpenMemory());
    if (!stream)
        return std::string();
    const long size = encode_jpeg(cropped.get(), stream.get(), jpeg_budget);
    if (size <= 0)
        return std::string();
    BYTE* data = nullptr;
    DWORD stream_size = 0;
    if (!FreeImage_AcquireMemory(stream.get(), &data, &stream_size) || DWORD(size) > stream_size)
        return std::string();
    return std::string(reinterpret_cast<const char*>(data), std::size_t(size));
}
