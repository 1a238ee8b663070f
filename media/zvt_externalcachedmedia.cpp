/*
 * Fixes the kind to external and recognizes such media by the marker file in their cache folder.
 */
#include "media/zvt_externalcachedmedia.h"

zvt_externalcachedmedia::zvt_externalcachedmedia() {
    kind = zvt_mediakind::external;
}

bool zvt_externalcachedmedia::has_video_info(const wxFileName& file) {
    const wxFileName folder = cache_folder_for(file, zvt_mediakind::external);
    if (folder.GetPath().empty() || !folder.DirExists())
        return false;
    return wxFileName(folder.GetPath(), "zvtvideoinfo", "zvtvideoinfo").FileExists();
}
