/*
 * Captures the calling thread's GLX context with its display and drawable, and later makes them
 * current again with glXMakeCurrent, or releases whatever context is current when none was
 * captured.
 */
#include "platform/zvt_glxbinding.h"

#include "platform/zvt_glxcontext.h"

#include <GL/glew.h>
#include <GL/glxew.h>

zvt_glxbinding zvt_glxbinding::current() {
    zvt_glxbinding binding;
    binding.context = glXGetCurrentContext();
    if (binding.context) {
        binding.display = glXGetCurrentDisplay();
        binding.drawable = glXGetCurrentDrawable();
    }
    return binding;
}

void zvt_glxbinding::restore() const {
    if (!context) {
        zvt_glxcontext::release_current();
        return;
    }
    glXMakeCurrent(static_cast<Display*>(display), drawable, static_cast<GLXContext>(context));
}
