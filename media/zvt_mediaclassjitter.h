#pragma once
// The media type reserved for frames from a Jitter patch. No such frames
// reach this program: the class never opens and draws black, and nothing
// creates it. It keeps the type number and the system effect that converts
// Jitter-style pixels.

#include "media/zvt_cached_media.h"

#include <memory>

class zvt_streamtexture;

class zvt_mediaclassjitter : public zvt_cached_media {
public:
    zvt_mediaclassjitter();
    ~zvt_mediaclassjitter() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::jitter; }
    // Always false; the error text stays as it was.
    bool open(const wxString&) override { return false; }
    void loadFrame(int, int) override {}
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    wxString get_system_effect() override { return "sys_jitter"; }

private:
    std::unique_ptr<zvt_streamtexture> stream_texture;
};
