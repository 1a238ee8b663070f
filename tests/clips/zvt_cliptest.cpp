#include "zvt_cliptest.h"

#include "gl/FramebufferObject.h"

#include <wx/filefn.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>

#include "gl/zvt_freeimage.h"

void zvt_cliptest::SetUp() {
    zvt_gltest::SetUp();
    if (HasFatalFailure())
        return;
    // The program registers the zip file system at start-up; packs are read through it.
    static const bool zip_handler = (wxFileSystem::AddHandler(new wxZipFSHandler), true);
    (void)zip_handler;
    store->set_string("/filecache/", "abspath", folder + "cache/");
    const std::string packs = resources.path() + "effects/";
    wxMkdir(packs);
    for (const char* name : {"0-No-Effect", "sys_SlowMotion", "sys_yuv420bgra", "sys_jitter"}) {
        const std::string from = std::string(ZVT_BUNDLE_DIR) + "/Resources/effects/" + name + ".fxpack";
        ASSERT_TRUE(wxCopyFile(from, packs + name + ".fxpack")) << from;
    }
    cache = std::make_unique<zvt_globalmediacache>();
    global_mediacache = cache.get();
    effects = std::make_unique<zvt_effectmanager>();
    global_effectmanager = effects.get();
    set_clock(0);
}

void zvt_cliptest::TearDown() {
    clips.clear();
    FramebufferObject::unbind();
    glDrawBuffer(GL_BACK);
    global_effectmanager = nullptr;
    effects.reset();
    global_mediacache = nullptr;
    cache.reset();
}

zvt_clip& zvt_cliptest::make_clip() {
    clips.push_back(std::make_unique<zvt_clip>());
    return *clips.back();
}

zvt_cached_media* zvt_cliptest::picture(unsigned char r, unsigned char g, unsigned char b, int width,
                                        int height) {
    const std::string path = folder + "picture" + std::to_string(r) + "_" + std::to_string(g) + "_" +
                             std::to_string(b) + "_" + std::to_string(width) + "x" + std::to_string(height) +
                             ".png";
    write_png(path, width, height, r, g, b);
    return global_mediacache->open_media(path);
}

void zvt_cliptest::write_png(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                             unsigned char b) {
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
    RGBQUAD colour{};
    colour.rgbRed = r;
    colour.rgbGreen = g;
    colour.rgbBlue = b;
    FreeImage_FillBackground(bitmap, &colour);
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str()));
    FreeImage_Unload(bitmap);
}
