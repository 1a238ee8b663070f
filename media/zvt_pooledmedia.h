#pragma once
// The base of media whose frames live in the frame memory cache and are
// uploaded when a widget asks for one: each widget gets a texture record of
// its own, textures come from the pool, and a frame goes up in the form its
// record stores (raw 24 or 32 bits per pixel, or LZF-packed DXT1 blocks).
// Uploads run on the GUI thread with the canvas context current; frame
// records may be filled from other threads.

#include "media/zvt_cached_media.h"

#include <atomic>
#include <map>

class zvt_pooledmedia : public zvt_cached_media {
public:
    zvt_pooledmedia();
    // Gives the widgets' own textures back to the pool.
    ~zvt_pooledmedia() override;

    // Uploads the frame into a pooled texture for the user. An empty frame
    // shows the user's own texture (its first picture), else black.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    // A detaching clip gives its own texture back to the pool.
    void set_user(bool attach, zvt_wptr<zvt_widget> clip) override;
    bool is_untouched() override { return untouched; }
    // Once every frame is on disk, the raw frames in memory are freed and the
    // clips that show the media get their default controls (kinds that use
    // the frame cache).
    // From another thread the reset waits for the next paint.
    void set_compressed(bool all_frames_on_disk) override;
    // Once per paint on the GUI thread: the reset a finished import left due.
    void frame_update() override;
    // Also grows the shared upload buffer to one 32-bit frame.
    bool set_format(unsigned width, unsigned height, unsigned frame_count, int frame_ms) override;

    int rgb_frame_bytes();
    int rgba_frame_bytes();
    // Gives up the buffer all pooled media upload through.
    static void free_upload_buffer();

private:
    struct w_accesspattern {
        // The widget's own texture (tag 2), 0 or the black texture.
        GLuint texture = 0;
        // frame_counter when the widget last asked.
        int last_frame = 0;
    };

    GLuint get_widget_texture(zvt_cachedmediaframe& record, zvt_widget* widget);
    void upload(zvt_cachedmediaframe& record, GLenum format);

    // The extent DXT1 frames are encoded at, and so uploaded at: the sides
    // rounded up to multiples of 4, within the texture.
    int dxt1_upload_width = 0;
    int dxt1_upload_height = 0;
    bool untouched = true;
    // Set by the thread that finished the import, taken by the paint.
    std::atomic<bool> controls_reset_due{false};
    std::map<zvt_widget*, w_accesspattern> textures;
};
