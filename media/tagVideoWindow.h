#pragma once
// The grabbing thread of one capture device: polls the device and hands
// every new frame to the stream texture, then sleeps. Created paused by its
// media, resumed while clips show it; ended with Delete, which also ends a
// pause.

#include <wx/thread.h>

#include <vector>

class zvt_streamtexture;
class zvt_v4l2capture;

class tagVideoWindow : public wxThread {
public:
    // Neither the device nor the target is owned; both outlive the thread.
    tagVideoWindow(zvt_v4l2capture& device, zvt_streamtexture& upload_target, int poll_ms);

protected:
    ExitCode Entry() override;

private:
    zvt_v4l2capture& device;
    zvt_streamtexture& upload_target;
    int poll_ms;
    std::vector<unsigned char> pixels;
};
