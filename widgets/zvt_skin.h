#pragma once
// The skin: one picture, loaded once into a texture when the main canvas
// builds its OpenGL model, out of which a few decorations of the canvas are
// cut (icons of the track buttons, the label strips of layers, the output
// render widget and the clip's status bar). A sprite is a fixed pixel
// rectangle of the picture drawn onto the unit square of the caller's
// modelview. One instance, reached through global_skin. GUI thread only,
// with the main canvas's context current.

#include <GL/glew.h>

#include <wx/string.h>

#include <functional>

class zvt_skin {
public:
    // init_skin: loads "skin/default.bmp" from the bundle's Resources.
    zvt_skin();
    // Deletes the texture.
    ~zvt_skin();
    zvt_skin(const zvt_skin&) = delete;
    zvt_skin& operator=(const zvt_skin&) = delete;

    // The shut-down step before the record goes; nothing to do.
    void release_skin() {}

    // Draws the rectangle (picture pixels, rows counted up from the bottom)
    // on the unit square; every OpenGL attribute is as it was afterwards.
    // Without a texture the quad is plain white.
    void draw_skin_sprite(float x0, float x1, float y0, float y1) const;

    bool is_loaded() const { return loaded; }
    GLuint get_texture() const { return texture; }
    // The picture's width; the picture is square.
    float get_size() const { return size; }

    // Gives a texture of at least width x height, bound.
    using t_texture_maker = std::function<GLuint(unsigned width, unsigned height)>;
    // How every skin picture comes in (the skin's own and the programmable
    // map's faces): any file zvt_picturefile reads, its rows bottom
    // first into the lower-left corner of the texture the maker gives, in
    // FreeImage's byte order, filtered linearly and clamped to its edge.
    // False, with no texture asked for and what to report in error, when
    // the file gives no picture or is no regular file (zvt_regularfile: a
    // pipe is not opened).
    static bool load(const wxString& path, const t_texture_maker& make_texture, unsigned& width,
                     unsigned& height, wxString& error);
    // The size load would give, read from the file's header without its
    // pixels; false, with what to report, when the file is no picture
    // FreeImage knows.
    static bool picture_size(const wxString& path, unsigned& width, unsigned& height, wxString& error);

private:
    static wxString picture_path();

    GLuint texture = 0;
    float size = 0.0f;
    bool loaded = false;
};

// The named sprites; nothing without a skin record.
void draw_track_sprite_1();
void draw_track_sprite_2();
void draw_layer_sprite();
void draw_render_sprite();
void draw_clip_sprite_1();
void draw_clip_sprite_2();
