#include "media/zvt_externalcachedmedia.h"

namespace {

const int external_kind = 3;

} // namespace

zvt_externalcachedmedia::zvt_externalcachedmedia() {
    kind = external_kind;
}

bool zvt_externalcachedmedia::has_video_info(const wxFileName& file) {
    const wxFileName folder = cache_folder_for(file, external_kind);
    if (folder.GetPath().empty() || !folder.DirExists())
        return false;
    return wxFileName(folder.GetPath(), "zvtvideoinfo", "zvtvideoinfo").FileExists();
}
