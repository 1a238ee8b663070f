#pragma once
// A texture of the render resolution carrying a title in a rounded grey box
// and a subtitle below it, opened from a ".zvttext" description (root
// "ZentravisText" with a "Text" child; nothing else in it is read). Every
// text media is listed, so one call gives them all the same texts. The
// texture is taken from the pool on first use, cleared, and given back when
// the media goes. GUI thread: rendering needs the toolkit's drawing and the
// OpenGL context.

#include "media/zvt_cached_media.h"

#include <wx/font.h>

#include <set>

class wxDC;

class zvt_cachedtext : public zvt_cached_media {
public:
    zvt_cachedtext();
    ~zvt_cachedtext() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::text; }
    bool open(const wxString& name) override;
    void loadFrame(int, int) override {}
    // The media's texture for any frame.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;

    // Taken from the pool and cleared to transparent black on the first call.
    GLuint get_texture(unsigned texture_width, unsigned texture_height);
    // Draws both texts into this media's texture: black is transparent,
    // white opaque, everything between (the box, smoothed letter edges)
    // alpha 225.
    void render_text(const wxString& title, const wxString& subtitle);
    // render_text on every text media.
    static void render_all_texts(const wxString& title, const wxString& subtitle);

    struct text_fonts {
        wxFont title;
        wxFont subtitle;
    };
    // Bold 32 and normal 24 points, both 2 points smaller while the title
    // measures wider than 0.8 of the picture, down to a subtitle of 2 points.
    // The title font is left selected in the drawing context.
    static text_fonts fit_fonts(wxDC& dc, const wxString& title, int picture_width);

private:
    static std::set<zvt_cachedtext*> text_media;

    GLuint texture;
};
