/*
 * Reads a bridge description, creates the shared segment and semaphore from it, and copies the
 * shared frame into a stream texture on each draw. read_description fills ipc_name and total_size,
 * and open hands them to ipc.create. Until the IPC is ready, draws yield the black texture. The
 * stream texture is made and released under a GL context fence, and the pixels start header_bytes
 * into the segment.
 */
#include "media/zvt_videobridge.h"

#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "gl/zvt_streamtexture.h"
#include "gl/zvt_texturepool.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>

namespace {

const char* const bridge_settings_path = "/media/bridge/";
const char* const default_key_path = "/tmp/zentravis_bridge";

// A missing or non-integer attribute reads as 0, which the size check below refuses.
int int_attribute(const TiXmlElement& element, const char* name) {
    int value = 0;
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : 0;
}

} // namespace

zvt_videobridge::zvt_videobridge() {
    // The fence puts a GL context in place while the texture is made, and the destructor does the
    // same when it is released.
    glcontextfence fence;
    stream_texture = std::make_unique<zvt_streamtexture>();
}

zvt_videobridge::~zvt_videobridge() {
    glcontextfence fence;
    stream_texture.reset();
}

// Sizes are taken as int and multiplied in 64 bits, so negative sizes and
// products beyond the segment size's range are refused before anything is
// made.
bool zvt_videobridge::read_description(const wxString& name, int& size_x, int& size_y, int& channels) {
    TiXmlDocument document;
    wxString why;
    if (!zvt_xmlfile::load(name, document, why))
        return false;
    const TiXmlElement* root = document.FirstChildElement("ZentravisBridge");
    if (!root) {
        error_text = "Malformed XML: ZentravisBridge not defined";
        return false;
    }
    const TiXmlElement* bridge = root->FirstChildElement("Bridge");
    if (!bridge) {
        error_text = "Malformed XML: Bridge not defined";
        return false;
    }
    const char* type = bridge->Attribute("type");
    size_x = int_attribute(*bridge, "sizeX");
    size_y = int_attribute(*bridge, "sizeY");
    channels = int_attribute(*bridge, "channels");
    // The IPC name is the type followed by the index: type "cam" with index 2 gives "cam2". A
    // missing type adds nothing here and is refused below.
    const std::string named = std::string(type ? type : "") + std::to_string(int_attribute(*bridge, "index"));
    // The product is taken in 64 bits. For example, 1920 × 1080 × 4 = 8294400 bytes, and adding
    // the 120 header bytes gives a total_size of 8294520.
    const long long frame_bytes = static_cast<long long>(size_x) * size_y * channels;
    // A zero product covers any zero size. The upper bound keeps frame plus header within int32_t,
    // so the cast below cannot overflow. Names longer than max_name_length (31) are refused.
    if (size_x < 0 || size_y < 0 || channels < 0 || frame_bytes == 0 ||
        frame_bytes > std::numeric_limits<int32_t>::max() - header_bytes || !type || !*type ||
        named.size() > max_name_length) {
        error_text = "No sizes, no type or typename too long";
        return false;
    }
    if (channels != 3 && channels != 4) {
        error_text = "channels must be 3 or 4";
        return false;
    }
    // These members are written only after every check has passed, so a failed read leaves them as
    // they were.
    ipc_name = named;
    total_size = static_cast<int32_t>(frame_bytes + header_bytes);
    return true;
}

bool zvt_videobridge::open(const wxString& name) {
    // The file is recorded before the description is read, so it is kept even when open fails.
    set_file(wxFileName(name));
    int size_x = 0, size_y = 0, channels = 0;
    if (!read_description(name, size_x, size_y, channels))
        return false;
    std::string key_path;
    // The segment and semaphore are owner read and write only, unless the shared setting opens
    // them to everyone.
    mode_t mode = 0600;
    {
        // The scoped access to the settings ends with this block, before the IPC is created.
        Singleton<zvt_config>::scoped store;
        key_path = std::string(store->get_string(bridge_settings_path, "keypath", default_key_path).fn_str());
        if (store->get_bool(bridge_settings_path, "shared", false))
            mode = 0666;
    }
    if (!ipc.create(key_path, ipc_name, total_size, mode)) {
        error_text = "cannot create ipc";
        return false;
    }
    set_format(size_x, size_y, 1, 40);
    glcontextfence fence;
    stream_texture->init(size_x, size_y, channels == 4, false);
    return true;
}

void zvt_videobridge::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) {
    if (!ipc.is_ready()) {
        frame_or_texture = zvt_texturepool::black_texture();
        return;
    }
    // When the lock is not taken, no upload happens and the texture keeps the previous frame.
    if (ipc.lock()) {
        // The copy takes the smaller of the segment's room after the header and the texture's
        // frame size.
        const size_t room = ipc.get_segment_bytes() - header_bytes;
        const size_t bytes = std::min(room, static_cast<size_t>(stream_texture->get_frame_bytes()));
        stream_texture->upload_data(ipc.get_address() + header_bytes, static_cast<int>(bytes));
        ipc.unlock();
    }
    // The stream texture converts to the GL texture name handed back.
    frame_or_texture = *stream_texture;
}
