#pragma once
// Live video as a media: a Video4Linux2 capture device, or the loopback
// source "Zentravis_01" that stands for the program's own output picture.
// Live media have no frame numbers: whatever frame is asked for, the latest
// picture is shown.
//
// A device media owns its device, a stream texture and a grabbing thread
// that runs only while clips show the media. The media cache creates live
// media; the factory never does.

#include "media/zvt_pooledmedia.h"

#include <wx/arrstr.h>

#include <memory>

class tagVideoWindow;
class zvt_streamtexture;
class zvt_v4l2capture;

class zvt_livecapture : public zvt_pooledmedia {
public:
    static const char* const loopback_name;

    zvt_livecapture();
    // Ends the thread, then frees the stream texture and closes the device.
    ~zvt_livecapture() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::live_capture; }
    // The loopback opens as 640 x 480, 50 frames of 40 ms. A device opens
    // streaming, with its thread created paused.
    bool open(const wxString& name) override;
    void loadFrame(int /*frame*/, int /*requester*/) override {}
    // A device: the stream texture's latest frame. The loopback: the output
    // render widget's virtual texture, the output of the last paint at
    // 640 x 480; black before the first one.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    // The thread pauses at 0 users and runs above; the loopback's users
    // decide whether the output is copied for it.
    void users_changed(int user_count) override;
    // Device frames pass the effect that keeps their bytes in place.
    wxString get_system_effect() override;

    bool is_loopback() const { return loopback; }
    int get_poll_ms() const { return poll_ms; }

    // The names of the capture devices; false when they cannot be listed.
    static bool list_capture_devices(wxArrayString& names);
    // Half a frame, towards zero, within 10..100 ms.
    static int poll_interval_ms(int ms_per_frame);

private:
    bool open_device(const wxString& name);
    bool start_thread();

    bool loopback = false;
    // The users the loopback last counted in for the output's copy.
    int loopback_users = 0;
    int poll_ms = 0;
    std::unique_ptr<zvt_v4l2capture> device;
    std::unique_ptr<zvt_streamtexture> stream_texture;
    tagVideoWindow* grab_thread = nullptr;
};
