#pragma once
// The small preview picture of what an object shows (a clip, a layer, a
// track, the output render widget): the owner copies its current output
// texture into a pooled preview texture through one framebuffer object that
// every previewable shares, other widgets draw that texture, and an OSC
// "preview" request is answered with it as a JPEG of at most 4096 bytes
// where the quality steps allow. GUI thread, canvas context current.

#include <GL/glew.h>

#include <memory>
#include <string>

namespace osc {
class ReceivedMessage;
}
class wxString;
class FramebufferObject;

class zvt_previewable {
public:
    // Every owner previews at this size.
    static constexpr int preview_size = 128;
    // The JPEG size a reply aims at.
    static constexpr long jpeg_budget = 4096;

    zvt_previewable();
    // The last previewable takes the shared framebuffer with it; the preview
    // texture goes back to the pool.
    virtual ~zvt_previewable();
    zvt_previewable(const zvt_previewable&) = delete;
    zvt_previewable& operator=(const zvt_previewable&) = delete;

    // The owner renders its current output and copies it in with
    // render_into_preview.
    virtual void update_preview() = 0;

    // 0 while the preview has no size; else the texture, taken from the pool
    // when there is none alive.
    GLuint get_preview_texture();
    bool has_preview_texture() const;
    // Draws the whole source texture into the preview, which becomes w x h.
    // A source that is 0, a stand-by texture of the pool or no live texture
    // leaves the preview as it was.
    void render_into_preview(GLuint source, int w, int h);
    // Renders the preview anew and answers the request with it as a JPEG,
    // cropped to the lower-left u x v of the preview (the part of the owner's
    // power-of-two texture its picture fills). Nothing is sent without a
    // preview, for an empty crop or when the picture cannot be encoded.
    // Asked again within the same paint with the same crop, it answers with
    // the picture it sent first.
    void send_preview(const osc::ReceivedMessage& request, const wxString& message_id, double u, double v);

    int get_preview_width() const { return width; }
    int get_preview_height() const { return height; }

    // Whether the shared framebuffer exists (made by the first render).
    static bool has_shared_framebuffer() { return shared_framebuffer != nullptr; }

private:
    void draw_source(GLuint source) const;
    // The preview rendered anew, cropped and encoded; empty when there is
    // nothing to send.
    std::string encode_preview(double u, double v);

    // The last picture sent, with the paint and the crop it was made for.
    struct t_answer {
        int frame = 0;
        double u = 0.0;
        double v = 0.0;
        std::string jpeg;
    };
    t_answer answer;

    int width = 0;
    int height = 0;
    GLuint preview_texture = 0;

    // Made by the first render rather than by a constructor, so an object
    // built while no context is current never touches OpenGL.
    static std::unique_ptr<FramebufferObject> shared_framebuffer;
    static int instance_count;
};
