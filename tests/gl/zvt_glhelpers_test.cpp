#include "zvt_gltestcontext.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include "core/zvt_config.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_singleton.h"

#include <string>

namespace {

// Shows the texture coordinates of unit 0 or 1 as red and green.
const char* coordinates_vertex = R"(
varying vec2 coordinate0;
varying vec2 coordinate1;
void main() {
    gl_Position = ftransform();
    coordinate0 = gl_MultiTexCoord0.st;
    coordinate1 = gl_MultiTexCoord1.st;
})";

const char* coordinates_fragment = R"(
uniform int unit;
varying vec2 coordinate0;
varying vec2 coordinate1;
void main() {
    gl_FragColor = vec4(unit == 0 ? coordinate0 : coordinate1, 0.0, 1.0);
})";

struct corner {
    int x, y;
    float s, t;
};

class multitexture_quad_test : public zvt_gltest {
protected:
    // Red and green at a pixel as texture coordinates; interpolation puts
    // pixel centres half a pixel inside the corners, hence the tolerance.
    void expect_coordinate(int x, int y, float s, float t, const std::string& what) {
        zvt_rgba pixel = read_pixel(x, y);
        EXPECT_NEAR(pixel.r, s * 255.0f, 2.0f) << what << " at " << x << ", " << y;
        EXPECT_NEAR(pixel.g, t * 255.0f, 2.0f) << what << " at " << x << ", " << y;
    }
};

} // namespace

TEST_F(multitexture_quad_test, the_first_n_units_get_the_corner_coordinates_the_others_keep_theirs) {
    zvt_testprogram coordinates(coordinates_vertex, coordinates_fragment);
    ASSERT_TRUE(coordinates.linked()) << coordinates.log();
    glUseProgram(coordinates.id());
    const GLint unit_location = glGetUniformLocation(coordinates.id(), "unit");

    const corner corners[] = {
        {0, 0, 0.0f, 0.0f}, {0, 255, 0.0f, 1.0f}, {255, 255, 0.5f, 1.0f}, {255, 0, 0.5f, 0.0f}};
    for (int n : {0, 1, 2}) {
        for (int unit : {0, 1})
            glMultiTexCoord2f(GL_TEXTURE0 + unit, 0.25f, 0.75f);
        for (int unit : {0, 1}) {
            glUniform1i(unit_location, unit);
            draw_multitexture_quad(n, 0.5f, 1.0f);
            const std::string what = "n " + std::to_string(n) + ", unit " + std::to_string(unit);
            for (const corner& c : corners) {
                if (unit < n)
                    expect_coordinate(c.x, c.y, c.s, c.t, what);
                else
                    expect_coordinate(c.x, c.y, 0.25f, 0.75f, what);
            }
        }
    }
    glUseProgram(0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

class set_vsync_test : public zvt_gltest {
protected:
    zvt_tempresources resources{"vsync"};
};

TEST_F(set_vsync_test, a_missing_setting_is_written_as_0) {
    set_vsync();
    Singleton<zvt_config>::scoped config;
    TiXmlElement performance = config->get_element("/performance/");
    ASSERT_NE(performance.Attribute("vsync"), nullptr);
    EXPECT_STREQ(performance.Attribute("vsync"), "0");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
