#pragma once
// Who makes a clip of media the operator opened (dropped on the canvas or
// chosen in "Open Media") that no widget took: the editor, entered for as
// long as it exists. Without one the media stays open in the cache,
// clipless. GUI thread.

#include "core/zvt_providerlist.h"

class zvt_cached_media;

class zvt_clipmaker {
public:
    zvt_clipmaker() = default;
    zvt_clipmaker(const zvt_clipmaker&) = delete;
    zvt_clipmaker& operator=(const zvt_clipmaker&) = delete;
    virtual ~zvt_clipmaker() = default;

    virtual void make_clip_of(zvt_cached_media* media) = 0;

    // Through the current maker, or nothing.
    static void make(zvt_cached_media* media);
    static zvt_providerlist<zvt_clipmaker>& makers();
};
