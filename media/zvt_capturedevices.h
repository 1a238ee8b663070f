#pragma once
// What the media cache needs of the capture devices below it: their names,
// and the live media that opens one of them. The program's own lists the
// Video4Linux2 devices (zvt_v4l2capturedevices); tests list cameras of their
// own. The loopback source's name goes through here like a device's. GUI
// thread only.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class zvt_cached_media;

class zvt_capturedevices {
public:
    virtual ~zvt_capturedevices() = default;

    // The devices' names in the order the system enumerates them.
    virtual wxArrayString list_names() = 0;
    // A live media, not opened yet, whose open takes the device of that name;
    // the cache opens it and reports its error text when it fails.
    virtual std::unique_ptr<zvt_cached_media> make_media(const wxString& name) = 0;
};
