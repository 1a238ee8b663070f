/*
 * Polls the device into one reused pixel buffer, uploads only when a frame came, and sleeps
 * poll_ms between passes.
 */
#include "media/tagVideoWindow.h"

#include "gl/zvt_streamtexture.h"
#include "platform/zvt_v4l2capture.h"

// Four bytes per pixel, multiplied in size_t.
tagVideoWindow::tagVideoWindow(zvt_v4l2capture& device, zvt_streamtexture& upload_target, int poll_ms)
    : wxThread(wxTHREAD_JOINABLE), device(device), upload_target(upload_target), poll_ms(poll_ms),
      pixels(std::size_t(device.get_width()) * std::size_t(device.get_height()) * 4) {}

// A paused thread waits inside TestDestroy.
wxThread::ExitCode tagVideoWindow::Entry() {
    while (!TestDestroy()) {
        if (device.poll_frame(pixels.data(), 0))
            upload_target.upload_frame(pixels.data());
        Sleep(poll_ms);
    }
    return nullptr;
}
