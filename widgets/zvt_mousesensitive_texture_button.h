#pragma once
// A toggleable button drawn as a picture that changes while the mouse is
// over it and while it is on (the animated preload places). The pictures
// come from the picture source, opened by name at construction; a name that
// does not open leaves that picture out, and without the normal picture the
// button is not drawn at all. The caption is not drawn.

#include "widgets/zvt_picturesource.h"
#include "widgets/zvt_toggleabletextbutton.h"

#include <memory>

class zvt_mousesensitive_texture_button : public zvt_toggleabletextbutton {
public:
    zvt_mousesensitive_texture_button(const wxString& normal, const wxString& hover, const wxString& on);
    // One picture for all three states.
    explicit zvt_mousesensitive_texture_button(const wxString& name);

    void draw() override;

private:
    using t_picture = zvt_picturesource::t_picture;

    // The picture of the state: on wins over the mouse being over it.
    t_picture* picture_for_state() const;
    void draw_picture(t_picture& picture) const;

    std::unique_ptr<t_picture> normal_picture;
    std::unique_ptr<t_picture> hover_picture;
    std::unique_ptr<t_picture> on_picture;
};
