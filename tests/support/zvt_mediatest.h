#pragma once
// The fixture of the media and texture tests that need OpenGL: the shared
// test context, settings in a temporary Resources folder, the heap manager
// held for the whole test, and a media cache installed as global_mediacache
// (the pool's per-paint textures go back through it). Errors the
// code reports are counted in the settings ("/stability/"), so a test reads
// how many it caused and the last one.

#include "core/zvt_globals.h"
#include "zvt_gltestcontext.h"
#include "zvt_testservices.h"

#include <memory>
#include <string>

class zvt_mediatest : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_int("/stability/", "allerrcount", 0);
        services.start();
    }
    void TearDown() override { services.stop(); }

    int errors() { return store->get_int("/stability/", "allerrcount", -1); }
    wxString last_error() { return store->get_string("/stability/", "lasterror", ""); }

    // A width x height picture of one colour, saved as PNG, or as JPEG for
    // a name ending in ".jpg".
    std::string picture(const std::string& name, int width, int height, unsigned char r, unsigned char g,
                        unsigned char b);

    zvt_testservices services{"media", zvt_testservices::media_cache};
    Singleton<zvt_config>::scoped& store = services.store;
    Singleton<zvt_heapmanager>::scoped& heap = services.heap;
    const std::string& folder = services.files;
    std::unique_ptr<zvt_globalmediacache>& cache = services.cache;
};
