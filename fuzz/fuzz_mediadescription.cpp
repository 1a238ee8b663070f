// Text and video bridge descriptions: a text description opens exactly when
// its root is "ZentravisText" with a "Text" child; a bridge description
// never gets past its checks with sizes whose frame would not fit the
// segment size, and every refusal names one of the bridge's reasons or
// leaves the text as it was. The bridge key path lies in a folder that does
// not exist, so no shared memory or semaphore is ever made.
#include "zvt_fuzzsupport.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "media/zvt_cachedtext.h"
#include "media/zvt_videobridge.h"

#include <tinyxml.h>

#include <set>
#include <string>

namespace {

bool text_description_is_whole(const std::string& path) {
    TiXmlDocument document;
    wxString why;
    if (!zvt_xmlfile::load(wxString::FromUTF8(path), document, why))
        return false;
    const TiXmlElement* root = document.FirstChildElement("ZentravisText");
    return root && root->FirstChildElement("Text");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    Singleton<zvt_config>::scoped store;
    store->set_string("/media/bridge/", "keypath", zvt_fuzz::scratch("missing/folder/key"));
    store->set_int("/performance/", "outputres", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = zvt_fuzz::input_file("input.zvttext", data, size);
    const wxString name = wxString::FromUTF8(path);

    zvt_cachedtext text;
    const bool opened = text.open(name);
    zvt_fuzz::require(opened == text_description_is_whole(path), "a text description opens when it is whole");
    zvt_fuzz::require(!opened || (text.get_width() == 256 && text.get_frame_count() == 1),
                      "an opened text has the render resolution and one frame");

    static const std::set<wxString> reasons = {"",
                                               "Malformed XML: ZentravisBridge not defined",
                                               "Malformed XML: Bridge not defined",
                                               "No sizes, no type or typename too long",
                                               "channels must be 3 or 4",
                                               "cannot create ipc"};
    zvt_videobridge bridge;
    zvt_fuzz::require(!bridge.open(name), "no bridge opens without its key path");
    zvt_fuzz::require(reasons.count(bridge.get_error_text()) == 1,
                      "a refusal gives one of the bridge's reasons",
                      std::string(bridge.get_error_text().utf8_str()));
    if (bridge.get_error_text() == "cannot create ipc") {
        zvt_fuzz::require(bridge.get_total_size() > zvt_videobridge::header_bytes,
                          "a checked description has a frame", std::to_string(bridge.get_total_size()));
        zvt_fuzz::require(!bridge.get_ipc_name().empty() &&
                              bridge.get_ipc_name().size() <= zvt_videobridge::max_name_length,
                          "a checked description has a short name", bridge.get_ipc_name());
    }
    return 0;
}
