#pragma once
// A movie medium as the FFmpeg decoder hands frames over: one texture per
// frame (every frame the same one here), rows top first; its system pass
// unpacks them.

#include "media/zvt_cached_media.h"

class zvt_texturemovie : public zvt_cached_media {
public:
    zvt_mediakind get_type() const override { return zvt_mediakind::ffmpeg; }
    bool open(const wxString&) override { return true; }
    void loadFrame(int, int) override {}
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) override {
        frame_or_texture = frame;
    }
    GLuint frame = 0;
};
