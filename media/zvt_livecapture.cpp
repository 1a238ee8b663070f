/*
 * Opens either a V4L2 capture device or the named loopback source as a media. A device gets a
 * stream texture and a paused grab thread that users_changed pauses and resumes as clips start and
 * stop showing it. The loopback has no thread; it reports its user count to the shared viewer
 * bookkeeping and hands out the current loopback source's virtual texture. Each frame request
 * returns a texture name rather than a decoded frame.
 */
#include "media/zvt_livecapture.h"

#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "media/tagVideoWindow.h"
#include "media/zvt_loopbacksource.h"
#include "gl/zvt_streamtexture.h"
#include "gl/zvt_texturepool.h"
#include "platform/zvt_v4l2capture.h"

#include <cstdio>

namespace {

// Given to wxThread::SetPriority, on wx's 0..100 scale.
constexpr int grab_thread_priority = 25;
constexpr int loopback_width = 640;
constexpr int loopback_height = 480;
constexpr int live_frame_count = 50;
constexpr int loopback_frame_ms = 40;

} // namespace

// Matched against the full file name only, so any path ending in this name opens the loopback.
const char* const zvt_livecapture::loopback_name = "Zentravis_01";

zvt_providerlist<const zvt_loopbacksource>& zvt_loopbacksource::sources() {
    static zvt_providerlist<const zvt_loopbacksource> list;
    return list;
}

std::atomic<int> zvt_loopbacksource::viewers{0};

zvt_livecapture::zvt_livecapture() {
    kind = zvt_mediakind::live_capture;
}

// The thread reads the device and writes the stream texture, so it ends
// first.
zvt_livecapture::~zvt_livecapture() {
    // The previous count and the new one are passed; for a device media loopback_users stays 0, so
    // this reports 0 to 0.
    zvt_loopbacksource::viewers_changed(loopback_users, 0);
    if (grab_thread) {
        grab_thread->Delete();
        delete grab_thread;
    }
    stream_texture.reset();
    device.reset();
}

int zvt_livecapture::poll_interval_ms(int ms_per_frame) {
    // For example, 40 ms frames poll every 20 ms, 5 ms frames every 10 ms, and 300 ms frames every
    // 100 ms.
    return CLAMP(ms_per_frame / 2, 10, 100);
}

bool zvt_livecapture::list_capture_devices(wxArrayString& names) {
    for (const zvt_v4l2capture::device& d : zvt_v4l2capture::list_devices())
        names.Add(d.name);
    // Returns true in every case; with no devices the array is left as it was.
    return true;
}

bool zvt_livecapture::open(const wxString& name) {
    set_file(wxFileName(name));
    if (file_name.GetFullName() == loopback_name) {
        loopback = true;
        return set_format(loopback_width, loopback_height, live_frame_count, loopback_frame_ms);
    }
    return open_device(name);
}

bool zvt_livecapture::open_device(const wxString& name) {
    device = std::make_unique<zvt_v4l2capture>();
    if (!device->open(name))
        return false;
    const int ms_per_frame = device->get_frame_ms();
    poll_ms = poll_interval_ms(ms_per_frame);
    stream_texture = std::make_unique<zvt_streamtexture>();
    // The texture is sized to the device's frame size before the thread that fills it is created.
    stream_texture->init(device->get_width(), device->get_height(), true, false);
    if (!start_thread())
        return false;
    return set_format(unsigned(device->get_width()), unsigned(device->get_height()), live_frame_count,
                      ms_per_frame);
}

// Runs only while clips show the media.
bool zvt_livecapture::start_thread() {
    grab_thread = new tagVideoWindow(*device, *stream_texture, poll_ms);
    const wxThreadError created = grab_thread->Create();
    if (created != wxTHREAD_NO_ERROR) {
        std::printf("wxThread::Create err=%d\n", int(created));
        delete grab_thread;
        grab_thread = nullptr;
        return false;
    }
    grab_thread->SetPriority(grab_thread_priority);
    // Run followed by Pause leaves the thread started but idle until users_changed reports a user.
    grab_thread->Run();
    grab_thread->Pause();
    return true;
}

void zvt_livecapture::users_changed(int user_count) {
    if (loopback) {
        zvt_loopbacksource::viewers_changed(loopback_users, user_count);
        // Stored after the report so the next call and the destructor pass the right previous
        // count.
        loopback_users = user_count;
    }
    if (!grab_thread)
        return;
    // The IsPaused checks keep Pause and Resume alternating, so repeated counts on the same side
    // do nothing.
    if (user_count <= 0) {
        if (!grab_thread->IsPaused())
            grab_thread->Pause();
    } else if (grab_thread->IsPaused())
        grab_thread->Resume();
}

void zvt_livecapture::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> /*user*/) {
    if (stream_texture) {
        frame_or_texture = *stream_texture;
        return;
    }
    // The virtual texture is 0 until the render widget's first draw.
    const zvt_loopbacksource* source = zvt_loopbacksource::sources().current();
    // Also 0 for a device media whose texture was never made, which then shows black.
    const GLuint output = loopback && source ? source->get_virtual_texture() : 0;
    frame_or_texture = output ? output : zvt_texturepool::black_texture();
}

wxString zvt_livecapture::get_system_effect() {
    return loopback ? zvt_pooledmedia::get_system_effect() : wxString("sys_jitter");
}
