/*
 * Tests glcontextfence, a scoped guard with a static nesting count. The outermost guard makes the
 * registered main context current when none is, inner guards only add to the count, and the end of
 * the outermost guard releases whatever context is current. SetUp records the fixture's context as
 * main_context, releases it and registers the canvas. TearDown unregisters the canvas so later
 * tests see none. With no canvas registered, a guard neither counts nor touches the current
 * context.
 */
#include "zvt_gltestcontext.h"
#include "zvt_logcapture.h"

#include "gl/glcontextfence.h"
#include "platform/zvt_glxcontext.h"

#include <wx/glcanvas.h>

#include <memory>

namespace {

// The fixture's canvas plays the main canvas; every test starts with no
// context current.
class glcontextfence_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        // After a fatal failure in the base SetUp there is no context to record or release.
        if (HasFatalFailure())
            return;
        main_context = zvt_glxcontext::current();
        zvt_glxcontext::release_current();
        glcontextfence::set_main_canvas(gl().canvas(), gl().context());
    }

    void TearDown() override { glcontextfence::set_main_canvas(nullptr, nullptr); }

    const void* main_context = nullptr;
};

} // namespace

TEST_F(glcontextfence_test, outermost_guard_makes_the_main_context_current_and_releases_it) {
    ASSERT_FALSE(zvt_glxcontext::has_current());
    ASSERT_EQ(glcontextfence::nesting(), 0);
    {
        glcontextfence outer;
        EXPECT_EQ(zvt_glxcontext::current(), main_context);
        EXPECT_EQ(glcontextfence::nesting(), 1);
        {
            glcontextfence inner;
            EXPECT_EQ(zvt_glxcontext::current(), main_context);
            EXPECT_EQ(glcontextfence::nesting(), 2);
        }
        EXPECT_EQ(glcontextfence::nesting(), 1);
        EXPECT_EQ(zvt_glxcontext::current(), main_context);
    }
    EXPECT_EQ(glcontextfence::nesting(), 0);
    EXPECT_FALSE(zvt_glxcontext::has_current());
}

TEST_F(glcontextfence_test, another_current_context_stays_current_until_the_outermost_guard_ends) {
    // A second context on the same canvas, so that a context the guard did not set can be told
    // apart from the main one.
    auto other = std::make_unique<wxGLContext>(gl().canvas());
    ASSERT_TRUE(gl().canvas()->SetCurrent(*other));
    const void* other_context = zvt_glxcontext::current();
    ASSERT_NE(other_context, main_context);
    {
        glcontextfence outer;
        EXPECT_EQ(zvt_glxcontext::current(), other_context);
        EXPECT_EQ(glcontextfence::nesting(), 1);
    }
    // The outermost guard released the other context, even though it never made it current.
    EXPECT_FALSE(zvt_glxcontext::has_current());

    // Nested guards never switch: the context some code made current inside
    // the outer guard is the one the outer guard releases.
    {
        glcontextfence outer;
        EXPECT_EQ(zvt_glxcontext::current(), main_context);
        ASSERT_TRUE(gl().canvas()->SetCurrent(*other));
        {
            glcontextfence inner;
            EXPECT_EQ(zvt_glxcontext::current(), other_context);
        }
        EXPECT_EQ(zvt_glxcontext::current(), other_context);
    }
    EXPECT_FALSE(zvt_glxcontext::has_current());
}

TEST_F(glcontextfence_test, a_context_lost_inside_a_guard_is_set_again_with_a_warning) {
    zvt_logcapture log(false, wxLOG_Max);
    {
        glcontextfence outer;
        EXPECT_TRUE(log.text().empty());
        // Dropping the context inside the outer guard makes the inner guard find none current. The
        // inner guard sets the main context again and logs the warning checked below.
        zvt_glxcontext::release_current();
        glcontextfence inner;
        EXPECT_EQ(zvt_glxcontext::current(), main_context);
        EXPECT_EQ(glcontextfence::nesting(), 2);
    }
    EXPECT_FALSE(zvt_glxcontext::has_current());
    EXPECT_EQ(glcontextfence::nesting(), 0);
    EXPECT_TRUE(log.text().Contains("glcontextfence::glcontextfence: warning: context set multiple times"))
        << log.text();
}

TEST_F(glcontextfence_test, guard_is_inert_while_the_frame_holds_no_canvas) {
    glcontextfence::set_main_canvas(nullptr, nullptr);
    {
        glcontextfence fence;
        EXPECT_FALSE(zvt_glxcontext::has_current());
        EXPECT_EQ(glcontextfence::nesting(), 0);
    }
    EXPECT_EQ(glcontextfence::nesting(), 0);

    ASSERT_TRUE(gl().make_current());
    {
        glcontextfence fence;
        EXPECT_EQ(glcontextfence::nesting(), 0);
    }
    // The context made current before the inert guard is still current after the guard ends.
    EXPECT_EQ(zvt_glxcontext::current(), main_context);
}
