/*
 * Fills in the track fixture. SetUp builds on the GL fixture and then starts the shared services,
 * and TearDown stops them. The helpers write two-colour pictures to disk, make clips that open
 * them, render and compose one frame of a track, and read its pixels back by fraction of the
 * output. The editor variant adds a default layer fade-in and a later frame time, and makes its
 * clips through the editor instead of the fixture's clip list.
 */
#include "zvt_tracktest.h"

#include "core/zvt_outputgeometry.h"
#include "gl/zvt_texturepool.h"
#include "zvt_testpicture.h"

#include <wx/filefn.h>

void zvt_tracktest::SetUp() {
    zvt_gltest::SetUp();
    // When the GL base fails fatally, the services are left unstarted and the frame time is not
    // reset.
    if (HasFatalFailure())
        return;
    frame_time_ms = 0;
    services.start();
}

void zvt_tracktest::TearDown() {
    services.stop();
}

void zvt_tracktest::write_modes(const std::string& text) {
    // The layer-wipe-track folder is made first because write_file is given a path inside it.
    if (!wxDirExists(resources.path() + "layer-wipe-track"))
        wxMkdir(resources.path() + "layer-wipe-track");
    zvt_testenv::write_file(resources.path() + "layer-wipe-track/layermodes.txt", text);
}

void zvt_tracktest::make_manager() {
    services.remake(zvt_testservices::track_manager);
}

zvt_clip& zvt_tracktest::make_clip() {
    // Each clip is owned by the services' vector through a unique_ptr. A later push_back may move
    // the pointers but not the clips, so earlier references stay valid until the services release
    // them.
    clips.push_back(std::make_unique<zvt_clip>());
    return *clips.back();
}

std::string zvt_tracktest::picture_file(unsigned char r1, unsigned char g1, unsigned char b1,
                                        unsigned char r2, unsigned char g2, unsigned char b2, int width,
                                        int height) {
    // Not ending in the number: three numbered pictures would open as a sequence.
    const std::string path = folder + "picture" + std::to_string(picture_count++) + "x.png";
    // The picture is saved before the path is returned, so a caller can open it at once.
    zvt_testpicture(width, height, {r1, g1, b1}, {r2, g2, b2}).save(path);
    return path;
}

zvt_clip& zvt_tracktest::picture_clip(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2,
                                      unsigned char g2, unsigned char b2, int width, int height) {
    const std::string path = picture_file(r1, g1, b1, r2, g2, b2, width, height);
    zvt_clip& clip = make_clip();
    // A failed open is recorded with the path in the message but does not stop the test, and the
    // clip is returned either way.
    EXPECT_TRUE(clip.open_media_file(path)) << path;
    return clip;
}

void zvt_tracktest::compose(zvt_track& t) {
    ++frame_counter;
    // Empty slots yield a null layer and are skipped. Every present layer renders its clip before
    // compose_layers runs, so composing reads this frame's clip output.
    for (int slot = 0; slot < t.max_layers(); ++slot)
        if (zvt_layer* layer = t.get_layer(slot).get())
            layer->render_clip();
    t.compose_layers();
}

zvt_rgba zvt_tracktest::track_pixel(zvt_track& t, float u, float v) {
    const auto [ow, oh] = zvt_outputgeometry::output_size();
    // u and v are fractions of the output size, truncated to whole texels. With a 640x360 output,
    // (0.5, 0.25) reads texel (320, 90).
    return texel(t.get_texture(), int(u * float(ow)), int(v * float(oh)));
}

void zvt_editortracktest::SetUp() {
    zvt_tracktest::SetUp();
    if (HasFatalFailure())
        return;
    // The default layer fade-in is stored as 1000, and the clock moves to 5000 ms before any
    // editor clip is made.
    store->set_int("/windows/misc/", "layer_default_fadein", 1000);
    frame_time_ms = 5000;
}

zvt_clip& zvt_editortracktest::live_picture_clip() {
    // The picture is red on the left and blue on the right, at the default 64x32. Its media comes
    // from the global cache and its clip from the editor, so it is not kept in the fixture's clips
    // vector.
    zvt_cached_media* media = global_mediacache->open_media(picture_file(200, 0, 0, 0, 0, 200));
    return *editor->create_clip(media).get();
}
