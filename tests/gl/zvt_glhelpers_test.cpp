/*
 * Tests three helpers from zvt_glhelpers. draw_multitexture_quad must give the corner texture
 * coordinates to the first n units only, which a shader shows as red and green for one unit at a
 * time. set_vsync must store a default vsync setting in the config. fill_rect and draw_line must
 * draw exactly the pixels that glRectf and glBegin/glEnd lines draw under the same current colour,
 * and must leave that colour in place. This is checked by rendering one blended scene both ways
 * and comparing the read-back buffers.
 */
#include "zvt_gltestcontext.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include "core/zvt_config.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_singleton.h"

#include <functional>
#include <string>
#include <vector>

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

// The uniform picks which unit's coordinates become red and green, so each draw shows one unit.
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

    // With draw_multitexture_quad(n, 0.5f, 1.0f), the test expects s to run from 0 to 0.5 across x
    // and t from 0 to 1 up y, checked at the four corner pixels.
    const corner corners[] = {
        {0, 0, 0.0f, 0.0f}, {0, 255, 0.0f, 1.0f}, {255, 255, 0.5f, 1.0f}, {255, 0, 0.5f, 0.0f}};
    for (int n : {0, 1, 2}) {
        // Each pass first sets the current coordinate of both units to (0.25, 0.75), which reads
        // as red 63.75 and green 191.25. A unit the helper leaves alone still shows that value.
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
    // The test expects set_vsync to store a vsync attribute of "0" under /performance/ when none
    // was there, without raising a GL error.
    set_vsync();
    Singleton<zvt_config>::scoped config;
    TiXmlElement performance = config->get_element("/performance/");
    ASSERT_NE(performance.Attribute("vsync"), nullptr);
    EXPECT_STREQ(performance.Attribute("vsync"), "0");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

namespace {

// The back buffer after the scene: three overlapping translucent rectangles
// and lines in their own colours, blended over grey.
std::vector<unsigned char> draw_coloured_scene(const std::function<void(float, float, float, float)>& rect,
                                               const std::function<void(float, float, float, float)>& line) {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Each colour has its own alpha below 1, so a dropped or changed component shifts the blended
    // bytes where the shapes overlap.
    const float colours[3][4] = {
        {0.9f, 0.13f, 0.31f, 0.37f}, {0.2f, 0.71f, 0.05f, 0.83f}, {0.33f, 0.4f, 0.97f, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        glColor4fv(colours[i]);
        const float offset = 0.3f * float(i);
        rect(-0.83f + offset, -0.71f + offset, 0.29f + offset, 0.17f + offset);
        // The z step accumulates across the loop. glLoadIdentity below undoes it, so the second
        // call to this function starts from the same modelview matrix.
        glTranslatef(0.0f, 0.0f, 0.01f);
        line(-0.9f + offset, 0.9f, 0.7f - offset, -0.4f + offset);
    }
    glLoadIdentity();
    glDisable(GL_BLEND);
    std::vector<unsigned char> pixels(zvt_gltestcontext::width * zvt_gltestcontext::height * 4);
    glReadPixels(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

class coloured_draw_test : public zvt_gltest {};

} // namespace

TEST_F(coloured_draw_test, colours_sent_with_the_vertices_draw_what_a_colour_set_before_draws) {
    const auto set_before_rect = [](float x1, float y1, float x2, float y2) { glRectf(x1, y1, x2, y2); };
    const auto set_before_line = [](float x1, float y1, float x2, float y2) {
        glBegin(GL_LINES);
        glVertex2f(x1, y1);
        glVertex2f(x2, y2);
        glEnd();
    };
    const std::vector<unsigned char> expected = draw_coloured_scene(set_before_rect, set_before_line);
    // The helpers take the same four coordinates as the lambdas, so the scene is drawn once each
    // way and compared byte for byte.
    const std::vector<unsigned char> drawn = draw_coloured_scene(fill_rect, draw_line);
    EXPECT_TRUE(drawn == expected) << "fill_rect and draw_line change no pixel";
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    // 0.97 is the blue of the third colour, the last one glColor4fv set.
    EXPECT_FLOAT_EQ(current[2], 0.97f) << "the current colour stays the last one set";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
