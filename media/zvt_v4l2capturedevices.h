#pragma once
// The program's capture devices: the Video4Linux2 devices that capture and
// stream, each opened as a zvt_livecapture, which also stands for the
// loopback source. GUI thread only.

#include "media/zvt_capturedevices.h"

class zvt_v4l2capturedevices : public zvt_capturedevices {
public:
    wxArrayString list_names() override;
    std::unique_ptr<zvt_cached_media> make_media(const wxString& name) override;
};
