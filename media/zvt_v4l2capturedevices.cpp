/*
 * Lists capture device names through zvt_livecapture and makes a new zvt_livecapture for any name;
 * make_media does not use the name.
 */
#include "media/zvt_v4l2capturedevices.h"

#include "media/zvt_livecapture.h"

wxArrayString zvt_v4l2capturedevices::list_names() {
    wxArrayString names;
    zvt_livecapture::list_capture_devices(names);
    return names;
}

std::unique_ptr<zvt_cached_media> zvt_v4l2capturedevices::make_media(const wxString&) {
    return std::make_unique<zvt_livecapture>();
}
