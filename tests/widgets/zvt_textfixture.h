#pragma once
// Drawing tests that need the bitmap fonts: one text cache for the whole
// test program, made on first use in the shared context and published as
// global_textcache while a test runs; and what tests read back of drawn text.

#include "zvt_testenv.h"
#include "zvt_widgetprobe.h"

#include "widgets/zvt_textcache.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The box of the lit pixels in window pixels, inclusive; empty when nothing
// is lit.
struct zvt_inkbox {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool empty() const { return x2 < x1; }
};

class zvt_textgltest : public zvt_widgetgltest {
protected:
    void SetUp() override {
        zvt_widgetgltest::SetUp();
        if (HasFatalFailure())
            return;
        global_textcache = &shared_cache();
    }
    void TearDown() override {
        global_textcache = nullptr;
        zvt_widgetgltest::TearDown();
    }

    static zvt_textcache& shared_cache() {
        static std::unique_ptr<zvt_textcache> cache;
        if (!cache) {
            cache = std::make_unique<zvt_textcache>();
            zvt_testenv::at_shutdown([] {
                if (zvt_gltestcontext::shared() && zvt_gltestcontext::shared()->make_current())
                    cache.reset();
                else
                    cache.release();
            });
        }
        return *cache;
    }

    // The whole back buffer, RGBA, bottom row first.
    static std::vector<unsigned char> read_canvas() {
        const int w = zvt_gltestcontext::width, h = zvt_gltestcontext::height;
        std::vector<unsigned char> pixels(std::size_t(w) * h * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Lit: red above half (text is drawn white; backgrounds tests draw under
    // it are blue).
    static zvt_inkbox ink_box() {
        const int w = zvt_gltestcontext::width, h = zvt_gltestcontext::height;
        const std::vector<unsigned char> pixels = read_canvas();
        zvt_inkbox box{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &pixels[(std::size_t(y) * w + x) * 4];
                if (p[0] > 127) {
                    box.x1 = std::min(box.x1, x);
                    box.y1 = std::min(box.y1, y);
                    box.x2 = std::max(box.x2, x);
                    box.y2 = std::max(box.y2, y);
                }
            }
        return box.x2 < 0 ? zvt_inkbox() : box;
    }

    // The lit pixels inside the box, one text a row from the top, "#" lit:
    // two drawings compared wherever they lie.
    static std::vector<std::string> ink_rows(const zvt_inkbox& box) {
        const int w = zvt_gltestcontext::width;
        const std::vector<unsigned char> pixels = read_canvas();
        std::vector<std::string> rows;
        for (int y = box.y2; y >= box.y1; --y) {
            std::string row;
            for (int x = box.x1; x <= box.x2; ++x)
                row += pixels[(std::size_t(y) * w + x) * 4] > 127 ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    static void clear_canvas() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    // Ink of the text drawn by the drawing core alone at window pixel (x, y):
    // where the placements of the operations built on it are measured from.
    static zvt_inkbox core_ink(const wxString& text, int size, int x, int y) {
        clear_canvas();
        glWindowPos2i(x, y);
        draw_text_printf(size, text);
        return ink_box();
    }
};
