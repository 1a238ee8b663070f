#pragma once
// The fixture of the output correction tests: settings in a temporary
// Resources folder with a 320 x 240 output window, a widget registry, the
// correction, and an output picture in a texture of the test's making,
// drawn through the correction as the output window's paint draws it.

#include "mapping/zvt_outputcorrection.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"
#include "zvt_unitsquare.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The output picture is 320 x 240 in a 512 x 256 texture, as the render
// resolution of a 320 x 240 output window makes it.
inline constexpr int picture_width = 320;
inline constexpr int picture_height = 240;
inline constexpr int texture_width = 512;
inline constexpr int texture_height = 256;

using zvt_colour_at = std::function<zvt_rgba(float u, float v)>;

class zvt_correctiontest : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_int("/windows/out/", "sizeX", picture_width);
        store->set_int("/windows/out/", "sizeY", picture_height);
        store->set_int("/performance/", "outputres", 4);
        correction = std::make_unique<zvt_outputcorrection>();
    }
    void TearDown() override {
        correction.reset();
        if (texture)
            glDeleteTextures(1, &texture);
    }

    // The picture at (u, v) of its own unit square; magenta outside it, so
    // that sampling past the picture shows.
    void make_texture(const zvt_colour_at& colour) {
        std::vector<unsigned char> texels(std::size_t(texture_width * texture_height * 4));
        for (int y = 0; y < texture_height; ++y)
            for (int x = 0; x < texture_width; ++x) {
                const bool inside = x < picture_width && y < picture_height;
                const zvt_rgba c =
                    inside ? colour((float(x) + 0.5f) / picture_width, (float(y) + 0.5f) / picture_height)
                           : zvt_rgba{255, 0, 255, 255};
                unsigned char* t = &texels[std::size_t((y * texture_width + x) * 4)];
                t[0] = c.r;
                t[1] = c.g;
                t[2] = c.b;
                t[3] = c.a;
            }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture_width, texture_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
    }

    // As the output window's paint and the editor set it up.
    void draw_output() {
        clear_to_unit_square(0.0f);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        correction->draw_corrected_output();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // The window's pixel at the fraction of the output window.
    static zvt_rgba at(float x, float y) {
        return read_pixel(int(x * zvt_gltestcontext::width), int(y * zvt_gltestcontext::height));
    }

    void press(zvt_outputcorrection::count_command id) {
        correction->on_command({float(id), 1.0f, 0.0f, float(int(zvt_mousekind::press))});
    }

    zvt_tempresources resources{"correction"};
    Singleton<zvt_config>::scoped store;
    zvt_registryscope registry;
    std::unique_ptr<zvt_outputcorrection> correction;
    GLuint texture = 0;
};
