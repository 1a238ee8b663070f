/*
 * Hands opened media to whichever clip maker is current in one shared provider list, or drops the
 * request when none is.
 */
#include "media/zvt_clipmaker.h"

void zvt_clipmaker::make(zvt_cached_media* media) {
    if (zvt_clipmaker* maker = makers().current())
        maker->make_clip_of(media);
}

zvt_providerlist<zvt_clipmaker>& zvt_clipmaker::makers() {
    static zvt_providerlist<zvt_clipmaker> list;
    return list;
}
