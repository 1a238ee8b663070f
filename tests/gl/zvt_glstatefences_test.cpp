/*
 * Tests three scoped state guards by reading GL state back and painting. Given a rect,
 * glscissorfence enables the scissor test with the part of the rect inside the current box, or
 * with the rect alone when the test was off. On exit it restores the enable state, and the old box
 * when the test had been on; a guard given no rect restores both. glattribfence brings back saved
 * state such as blending, then resets the active unit, program, hint, matrix mode and per-unit
 * texturing to fixed values. glmatrixfence works on the modelview matrix whatever mode was
 * selected, and restores it.
 */
#include "zvt_gltestcontext.h"

#include "gl/glattribfence.h"
#include "gl/glmatrixfence.h"
#include "gl/glscissorfence.h"

#include <array>

namespace {

using box = std::array<GLint, 4>;
using matrix = std::array<GLfloat, 16>;

const zvt_rgba black{0, 0, 0, 255};
const zvt_rgba red{255, 0, 0, 255};
const zvt_rgba magenta{255, 0, 255, 255};
const zvt_rgba white{255, 255, 255, 255};

box scissor_box() {
    box b{};
    glGetIntegerv(GL_SCISSOR_BOX, b.data());
    return b;
}

bool scissor_test_on() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

matrix current_matrix(GLenum which) {
    matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

GLint integer_state(GLenum which) {
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

const matrix identity_matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Builds the extents from two corners, x1, y1, x2, y2. The scissor guard turns them into a box of
// x, y, width and height.
t_widget_extents rect(float x1, float y1, float x2, float y2) {
    return {x1, y1, x2, y2};
}

// Clears to red through whatever scissor box is in force.
void paint_red() {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

class glstatefence_test : public zvt_gltest {
protected:
    // Counts the non-black pixels along row y; the matrix test reads the drawn quad's width and
    // height this way.
    int lit_in_row(int y) {
        int count = 0;
        for (int x = 0; x < zvt_gltestcontext::width; ++x)
            count += read_pixel(x, y) != black;
        return count;
    }

    int lit_in_column(int x) {
        int count = 0;
        for (int y = 0; y < zvt_gltestcontext::height; ++y)
            count += read_pixel(x, y) != black;
        return count;
    }
};

} // namespace

TEST_F(glstatefence_test, scissor_narrowed_outside_its_box_draws_nothing_until_the_old_box_returns) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 10, 50, 50);
    {
        // (100, 100)-(150, 150) misses the box 10..60 entirely, so the common part is empty and
        // the box becomes 0, 0, 0, 0.
        glscissorfence fence(rect(100, 100, 150, 150));
        EXPECT_TRUE(scissor_test_on());
        EXPECT_EQ(scissor_box(), (box{0, 0, 0, 0}));
        paint_red();
        for (auto [x, y] : {std::pair{0, 0}, {20, 20}, {120, 120}})
            EXPECT_EQ(read_pixel(x, y), black) << x << ", " << y;
    }
    EXPECT_TRUE(scissor_test_on());
    EXPECT_EQ(scissor_box(), (box{10, 10, 50, 50}));
    paint_red();
    EXPECT_EQ(read_pixel(20, 20), red);
    EXPECT_EQ(read_pixel(5, 5), black);
    EXPECT_EQ(read_pixel(120, 120), black);
}

TEST_F(glstatefence_test, scissor_narrowed_inside_its_box_keeps_the_common_part_truncated) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 10, 50, 50);
    {
        // Common part (40.7, 30.2)-(60, 60): width 19.3 and height 29.8
        // are truncated after the subtraction.
        glscissorfence fence(rect(40.7f, 30.2f, 100.9f, 90.5f));
        EXPECT_EQ(scissor_box(), (box{40, 30, 19, 29}));
        paint_red();
        // With width 19 and height 29 from (40, 30), lit pixels run from 40 to 58 across and from
        // 30 to 58 up, so column 59 and row 59 stay black.
        EXPECT_EQ(read_pixel(40, 30), red);
        EXPECT_EQ(read_pixel(58, 58), red);
        EXPECT_EQ(read_pixel(39, 30), black);
        EXPECT_EQ(read_pixel(59, 30), black);
        EXPECT_EQ(read_pixel(40, 59), black);
    }
    EXPECT_EQ(scissor_box(), (box{10, 10, 50, 50}));
}

TEST_F(glstatefence_test, scissor_narrowed_while_off_is_on_inside_and_off_after) {
    glDisable(GL_SCISSOR_TEST);
    glScissor(1, 2, 3, 4);
    {
        // With the test off, the rect alone becomes the box: (20, 20)-(60, 60) gives 20, 20, 40,
        // 40.
        glscissorfence fence(rect(20, 20, 60, 60));
        EXPECT_TRUE(scissor_test_on());
        EXPECT_EQ(scissor_box(), (box{20, 20, 40, 40}));
        paint_red();
        EXPECT_EQ(read_pixel(30, 30), red);
        EXPECT_EQ(read_pixel(10, 10), black);
    }
    EXPECT_FALSE(scissor_test_on());
    // Switching the test off is enough; the box stays as the guard left it.
    EXPECT_EQ(scissor_box(), (box{20, 20, 40, 40}));
    paint_red();
    EXPECT_EQ(read_pixel(10, 10), red);
}

TEST_F(glstatefence_test, saving_scissor_guard_undoes_what_the_guarded_code_changed) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(5, 5, 10, 10);
    {
        // Given no rect, the guard changes nothing on entry and only restores on exit.
        glscissorfence fence;
        EXPECT_EQ(scissor_box(), (box{5, 5, 10, 10}));
        glScissor(0, 0, 100, 100);
        glDisable(GL_SCISSOR_TEST);
    }
    EXPECT_TRUE(scissor_test_on());
    EXPECT_EQ(scissor_box(), (box{5, 5, 10, 10}));

    glDisable(GL_SCISSOR_TEST);
    {
        glscissorfence fence;
        glEnable(GL_SCISSOR_TEST);
    }
    EXPECT_FALSE(scissor_test_on());
}

TEST_F(glstatefence_test, attribute_guard_pops_then_resets_units_program_colour_hint_and_matrix_mode) {
    zvt_testprogram green("", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }");
    ASSERT_TRUE(green.linked()) << green.log();
    // The highest unit is checked along with unit 2, so the reset has to reach every unit, not
    // just the first few.
    const GLint top_unit = integer_state(GL_MAX_TEXTURE_COORDS) - 1;
    ASSERT_GE(top_unit, 2);

    // State set before the guard, which popping alone would bring back.
    for (GLint unit : {GLint(2), top_unit}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glScalef(2.0f, 3.0f, 1.0f);
    }
    glUseProgram(green.id());
    // GL_NICEST comes back as GL_FASTEST below, because the guard sets the hint to a fixed value
    // rather than the saved one.
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glMatrixMode(GL_PROJECTION);
    glEnable(GL_BLEND);
    {
        glattribfence fence;
        glDisable(GL_BLEND);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    }
    // Blending was on before the guard and is on again after popping, unlike the state the guard
    // resets.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer_state(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer_state(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer_state(GL_LINE_SMOOTH_HINT), GL_FASTEST);
    EXPECT_EQ(integer_state(GL_MATRIX_MODE), GL_MODELVIEW);
    for (GLint unit : {GLint(2), top_unit}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
        EXPECT_EQ(current_matrix(GL_TEXTURE_MATRIX), identity_matrix) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    // With program 0 and blending off, the rectangle takes the current colour, not the green
    // shader.
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    EXPECT_EQ(read_pixel(128, 128), magenta);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(glstatefence_test, pixel_unit_matrix_makes_one_unit_17_pixels_under_any_scale) {
    set_canvas_size_globals();
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, 17.0, 0.0, 17.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(2.0f, 1.0f, 0.0f);
    // This scale alone would make a unit square twice as tall as it is wide in pixels. Seventeen
    // lit pixels in both a row and a column show that the guard replaced it.
    glScalef(0.5f, 2.0f, 1.0f);
    const matrix before = current_matrix(GL_MODELVIEW_MATRIX);
    {
        glmatrixfence fence(glmatrixfence::pixel_units);
        glRectf(0.0f, 0.0f, 1.0f, 1.0f);
    }
    // The guard gives the modelview matrix back exactly.
    EXPECT_EQ(current_matrix(GL_MODELVIEW_MATRIX), before);

    // The translation of (2, 1) units stays: the quad starts at pixel
    // (30.1, 15.1) and covers pixels 30..46 and 15..31.
    EXPECT_EQ(lit_in_row(20), 17);
    EXPECT_EQ(lit_in_column(35), 17);
    EXPECT_EQ(read_pixel(30, 15), white);
    EXPECT_EQ(read_pixel(46, 31), white);
    EXPECT_EQ(read_pixel(29, 20), black);
    EXPECT_EQ(read_pixel(35, 14), black);
}

TEST_F(glstatefence_test, matrix_guard_works_on_the_modelview_matrix_whatever_mode_was_selected) {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3.0f, 0.0f, 0.0f);
    const matrix before = current_matrix(GL_MODELVIEW_MATRIX);
    glMatrixMode(GL_PROJECTION);
    {
        // Entered with the projection matrix selected, the guard still selects modelview and loads
        // the identity there.
        glmatrixfence fence(glmatrixfence::identity);
        EXPECT_EQ(integer_state(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(current_matrix(GL_MODELVIEW_MATRIX), identity_matrix);
        glTranslatef(5.0f, 0.0f, 0.0f);
        // Switching the mode inside the guard does not stop it from restoring modelview and
        // leaving modelview selected.
        glMatrixMode(GL_PROJECTION);
    }
    EXPECT_EQ(integer_state(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(current_matrix(GL_MODELVIEW_MATRIX), before);
    // The translate inside the guard went to modelview, so the projection matrix stays the
    // identity.
    EXPECT_EQ(current_matrix(GL_PROJECTION_MATRIX), identity_matrix);
    {
        // keep starts from the current modelview matrix instead of replacing it.
        glmatrixfence fence(glmatrixfence::keep);
        EXPECT_EQ(current_matrix(GL_MODELVIEW_MATRIX), before);
        glScalef(2.0f, 2.0f, 2.0f);
    }
    EXPECT_EQ(current_matrix(GL_MODELVIEW_MATRIX), before);
}
