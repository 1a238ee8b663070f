#pragma once
// Frames another process on this computer shares through a video bridge:
// a ".zvtbridge" description (root "ZentravisBridge", element "Bridge" with
// "type", "name", "sizeX", "sizeY", "channels" and "index") names the
// semaphore (type and index) and the frame size; the frame lies in a shared
// segment after a 120-byte header area. Each draw copies the frame into the
// stream texture while holding the semaphore, and keeps the last frame
// while the producer holds it. Pixels are BGRA for 4 channels, BGR for 3.
// Settings under "/media/bridge/": "shared" (0) makes segment and semaphore
// open to every user instead of the owner alone; "keypath" names the file
// whose key finds the segment. GUI thread.

#include "media/bridge_ipc.h"
#include "media/zvt_cached_media.h"

#include <memory>
#include <string>

class zvt_streamtexture;

class zvt_videobridge : public zvt_cached_media {
public:
    // Bytes before the frame in the segment.
    static constexpr int header_bytes = 120;
    static constexpr size_t max_name_length = 31;

    zvt_videobridge();
    ~zvt_videobridge() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::video_bridge; }
    bool open(const wxString& name) override;
    void loadFrame(int, int) override {}
    // The latest shared frame, for any frame number; black before open.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;

    const std::string& get_ipc_name() const { return ipc_name; }
    int32_t get_total_size() const { return total_size; }

private:
    bool read_description(const wxString& name, int& size_x, int& size_y, int& channels);

    std::unique_ptr<zvt_streamtexture> stream_texture;
    bridge_ipc ipc;
    std::string ipc_name;
    int32_t total_size = 0;
};
