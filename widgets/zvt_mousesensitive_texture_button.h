#pragma once
// A toggleable button drawn as a picture that changes while the mouse is
// over it and while it is on (the animated preload places). The pictures
// are media of the media cache, opened by name at construction; a name that
// does not open leaves that picture out, and without the normal picture the
// button is not drawn at all. The caption is not drawn.

#include "widgets/zvt_toggleabletextbutton.h"

class zvt_cached_media;

class zvt_mousesensitive_texture_button : public zvt_toggleabletextbutton {
public:
    zvt_mousesensitive_texture_button(const wxString& normal, const wxString& hover, const wxString& on);
    // One picture for all three states.
    explicit zvt_mousesensitive_texture_button(const wxString& name);

    void draw() override;

private:
    // The picture of the state: on wins over the mouse being over it.
    zvt_cached_media* media_for_state() const;
    void draw_picture(zvt_cached_media& media) const;

    zvt_cached_media* normal_media;
    zvt_cached_media* hover_media;
    zvt_cached_media* on_media;
};
