#pragma once
// A SWF movie as a media. The movie runs in its own instance; every
// loadFrame renders the instance into a per-paint pool texture through the
// media's framebuffer object, after advancing it by the canvas clock since
// the last render. Short movies ("/media/swf/" "ASlimit" frames or fewer)
// run on their own timeline; longer ones are first put on the frame the
// clip asks for. Pointer input from the clip reaches the instance.
// GUI thread; construction and destruction take the context guard for the
// framebuffer object.

#include "core/zvt_cachedsetting.h"
#include "gl/FramebufferObject.h"
#include "media/zvt_cached_media.h"

#include <cstdint>
#include <memory>

class zvt_swfmovie;
class zvt_swfinstance;

class zvt_cached_swf : public zvt_cached_media {
public:
    zvt_cached_swf();
    ~zvt_cached_swf() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::swf; }
    bool open(const wxString& name) override;
    // Renders the running movie into a fresh per-paint texture.
    void loadFrame(int frame, int requester) override;
    // The texture of the last loadFrame (black before the first), whatever
    // frame is asked for; the int is left alone while there is no movie.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    // x and y across the picture from 0 to 1, y upward; kinds as the clip's
    // mouse events (0 press, 3 the pointer left).
    void mouse_input(float x, float y, int event_kind) override;

    // The milliseconds one frame lasts at a rate; 0 for rates that give none.
    static int frame_ms_of(float frames_per_second);

    // Null until a movie opened.
    const zvt_swfinstance* get_instance() const { return instance.get(); }

private:
    void render_instance(int frame);

    int32_t last_advance_ms = 0;
    // "/media/swf/" "ASlimit", read every paint.
    zvt_cachedsetting<int> action_limit{"/media/swf/", "ASlimit", 10};
    GLuint texture = 0;
    std::unique_ptr<FramebufferObject> framebuffer;
    bool has_movie = false;
    std::shared_ptr<const zvt_swfmovie> definition;
    std::unique_ptr<zvt_swfinstance> instance;
};
