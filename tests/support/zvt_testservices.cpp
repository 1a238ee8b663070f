/*
 * Builds the program-wide services a test names and takes them down again. The constructor fixes
 * the temporary folders and, if named, the widget registry. start() first writes the Resources
 * files and settings that the named parts read, then makes each part through remake(), which ends
 * any earlier instance and points the part's global at the new object. stop() ends the parts
 * through end() in an order of its own, resets the GL draw and read buffers and drops the test's
 * clips. All of this goes through make_part and end_part, so an owner and its global always change
 * together.
 */
#include "zvt_testservices.h"

#include "core/zvt_globals.h"
#include "gl/FramebufferObject.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>

#include <utility>

namespace {

// The global is cleared before the object is destroyed, so the program-wide pointer never refers
// to an object that is being torn down. On an empty owner both steps do nothing.
template <class T> void end_part(std::unique_ptr<T>& owner, T*& global) {
    global = nullptr;
    owner.reset();
}

template <class T, class... Arguments>
void make_part(std::unique_ptr<T>& owner, T*& global, Arguments... arguments) {
    // Ending first means the old object is gone before the new one is built, so two instances
    // never sit behind one global at once.
    end_part(owner, global);
    owner = std::make_unique<T>(arguments...);
    global = owner.get();
}

} // namespace

zvt_testservices::zvt_testservices(const std::string& label, unsigned parts)
    : resources(label), files(zvt_testenv::make_temp_dir(label + "files") + "/"), parts(parts) {
    // named() needs every bit of the part, so only a test that asks for widget_registry gets its
    // own registry.
    if (named(widget_registry))
        registry.emplace();
}

zvt_testservices::~zvt_testservices() {
    stop();
}

void zvt_testservices::start() {
    started = true;
    lay_out_resources();
    // Parts are made in this fixed order, whatever order the bits were given in. A part that is
    // not named is skipped, and its owner and global stay as they were.
    for (part which :
         {media_cache, effects_manager, track_manager, render, editor, layer_manager, bottom_panel, set})
        if (named(which))
            remake(which);
}

void zvt_testservices::stop() {
    for (part which : {set, bottom_panel, layer_manager, render, track_manager, editor})
        end(which);
    // The test's clips go after the parts above but before the effects manager and media cache
    // below.
    clips.clear();
    // exchange makes the buffer reset run once per start(). A second stop(), such as the
    // destructor's after an explicit call, finds started false and skips it.
    if (std::exchange(started, false)) {
        FramebufferObject::unbind();
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
    }
    end(effects_manager);
    end(media_cache);
}

void zvt_testservices::lay_out_resources() {
    // The static initializer inside this branch registers the zip handler only the first time any
    // fixture in the process names effect packs.
    if (named(effect_packs)) {
        // The program registers the zip file system at start-up.
        static const bool zip_handler = (wxFileSystem::AddHandler(new wxZipFSHandler), true);
        (void)zip_handler;
        wxMkdir(resources.path() + "effects");
    }
    // system_packs carries the effect_packs bit, so naming it also makes the effects folder above.
    // With parts 0b110, named(effect_packs) is (6 & 2) == 2.
    if (named(system_packs))
        for (const char* name : {"0-No-Effect", "sys_SlowMotion", "sys_yuv420bgra", "sys_jitter"})
            copy_from_bundle(std::string(ZVT_BUNDLE_DIR) + "/Resources/effects/" + name + ".fxpack",
                             std::string("effects/") + name + ".fxpack");
    if (named(track_manager) || named(render))
        wxMkdir(resources.path() + "layer-wipe-track");
    if (named(track_manager))
        copy_from_bundle(std::string(ZVT_SOURCE_DIR) + "/Resources/layer-wipe-track/layermodes.txt",
                         "layer-wipe-track/layermodes.txt");
    if (named(render))
        copy_from_bundle(std::string(ZVT_SOURCE_DIR) + "/Resources/layer-wipe-track/wipemodes.txt",
                         "layer-wipe-track/wipemodes.txt");
    if (named(media_cache))
        store->set_string("/filecache/", "abspath", files + "cache/");
}

void zvt_testservices::copy_from_bundle(const std::string& from, const std::string& relative) {
    // EXPECT rather than ASSERT: a missing bundle file marks the test failed, but the remaining
    // files are still laid out. The source path goes into the failure message.
    EXPECT_TRUE(wxCopyFile(from, resources.path() + relative)) << from;
}

void zvt_testservices::remake(part which) {
    switch (which) {
    case media_cache:
        return make_part(cache, global_mediacache);
    case effects_manager:
        return make_part(effects, global_effectmanager);
    case track_manager:
        return make_part(tracks, global_trackmanager);
    case render:
        // The render widget is made before the pipeline, and end() destroys them in the reverse
        // order.
        make_part(render_widget, global_render);
        return make_part(pipeline, global_framepipeline);
    case editor:
        return make_part(live_editor, global_editor);
    case layer_manager:
        return make_part(layers, global_layermanager);
    case bottom_panel:
        return make_part(panel, global_linksunten);
    case set:
        return make_part(current_set, global_set, 0);
    // Bits that are no service of their own, such as widget_registry or effect_packs, land here
    // and change nothing.
    default:
        return;
    }
}

void zvt_testservices::end(part which) {
    switch (which) {
    case media_cache:
        return end_part(cache, global_mediacache);
    case effects_manager:
        return end_part(effects, global_effectmanager);
    case track_manager:
        return end_part(tracks, global_trackmanager);
    case render:
        end_part(pipeline, global_framepipeline);
        return end_part(render_widget, global_render);
    case editor:
        return end_part(live_editor, global_editor);
    case layer_manager:
        return end_part(layers, global_layermanager);
    case bottom_panel:
        return end_part(panel, global_linksunten);
    case set:
        return end_part(current_set, global_set);
    default:
        return;
    }
}
