/*
 * Helpers of the set fixture: remake the services with a set, show a uniform picture on a track
 * and compose it, and sample a patch's picture texture.
 */
#include "zvt_settest.h"

#include "core/zvt_globals.h"

void zvt_settest::make_set() {
    services.remake(zvt_testservices::set);
}

void zvt_settest::show_colour(int track_index, unsigned char r, unsigned char g, unsigned char b) {
    zvt_track& t = track(track_index);
    zvt_cached_media* media = global_mediacache->open_media(picture_file(r, g, b, r, g, b));
    zvt_clip* clip = editor->create_clip(media).get();
    t.add_layer(zvt_wptr<zvt_clip>(clip), 0);
    compose(t);
}

zvt_rgba zvt_settest::picture_pixel(const zvt_patch& patch, float u, float v) {
    // Fractions scale to texel indices and truncate, so u = 0.5 reads column picture_width / 2.
    return texel(patch.get_picture_texture(), int(u * float(zvt_patch::picture_width)),
                 int(v * float(zvt_patch::picture_height)));
}
