/*
 * Turns a name into a picture for the widgets by opening it as media of the global cache and
 * wrapping the media in a small adapter that uploads its frame and reports its texture extent.
 */
#include <GL/glew.h>

#include "media/zvt_mediapictures.h"

#include "media/zvt_cached_media.h"
#include "media/zvt_globalmediacache.h"

namespace {

class t_cached_picture : public zvt_picturesource::t_picture {
public:
    // Holds only a reference; the media stays owned by the cache.
    explicit t_cached_picture(zvt_cached_media& media) : media(media) {}

    unsigned int load_texture(float& s, float& t) override {
        // In: the frame to show (a picture has one); out: the texture showing it.
        GLuint texture = 0;
        // An empty widget pointer asks for the frame with no widget as its user.
        media.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
        s = media.get_tex_s();
        t = media.get_tex_t();
        return texture;
    }

private:
    zvt_cached_media& media;
};

} // namespace

std::unique_ptr<zvt_picturesource::t_picture> zvt_mediapictures::open_picture(const wxString& name) {
    zvt_cached_media* media = cache.open_media(name, false, false);
    // Null when the cache cannot open the name.
    if (!media)
        return nullptr;
    return std::make_unique<t_cached_picture>(*media);
}
