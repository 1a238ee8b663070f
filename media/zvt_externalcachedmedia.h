#pragma once
// A media file known only through a frame cache prepared for it elsewhere:
// its cache folder holds the chunks and the marker "zvtvideoinfo.zvtvideoinfo".
// Nothing opens such media; the class stands for the kind, and frames would
// come only from its chunks.

#include "media/zvt_pooledmedia.h"

class zvt_externalcachedmedia : public zvt_pooledmedia {
public:
    zvt_externalcachedmedia();

    zvt_mediakind get_type() const override { return kind; }
    bool open(const wxString&) override { return false; }
    void loadFrame(int, int) override {}
    bool is_cached_movie() override { return true; }

    // Whether the file's cache folder holds the marker of an external cache.
    static bool has_video_info(const wxFileName& file);
};
