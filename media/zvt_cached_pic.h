#pragma once
// A still picture file as a one-frame media: decoded once through
// zvt_picturefile when opened (any kind FreeImage reads), each side past
// the side limit (the texture limit, or the settings' "/media/images/"
// edge) brought down to it as it is read, and uploaded into one pooled
// texture that every user gets. Reopening reads the file again and keeps the old picture
// when that fails.

#include "media/zvt_cached_media.h"

class zvt_cached_pic : public zvt_cached_media {
public:
    zvt_cached_pic();
    // Gives the texture back to the pool.
    ~zvt_cached_pic() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::picture; }
    bool open(const wxString& name) override;
    // The picture is whole once open.
    void loadFrame(int, int) override {}
    // Whatever frame is asked for: the picture's texture (the black texture
    // before a successful open). The pool keeps the name.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    bool can_reload() override { return true; }

    // The longest side a listed picture may keep: the OpenGL limit, or the
    // settings' edge when "shrink" is 1 and that is smaller.
    static int side_limit(int max_texture_size, int shrink, int maxedge);

private:
    GLuint texture = 0;
};
