/*
 * Each fence makes the main canvas's context current when none is and counts itself; the last one
 * to end releases it.
 */
#include <GL/glew.h>

#include "gl/glcontextfence.h"

#include "platform/zvt_glxcontext.h"

#include <wx/glcanvas.h>
#include <wx/log.h>

namespace {

int nesting_counter = 0;
wxGLCanvas* main_canvas = nullptr;
wxGLContext* main_context = nullptr;

} // namespace

glcontextfence::glcontextfence() {
    // Before set_main_canvas a fence is not counted, and its destructor then does nothing.
    if (!main_canvas || !main_context)
        return;
    if (!zvt_glxcontext::has_current()) {
        if (nesting_counter != 0)
            wxLogDebug("glcontextfence::glcontextfence: warning: context set multiple times");
        main_canvas->SetCurrent(*main_context);
    }
    ++nesting_counter;
    counted = true;
}

glcontextfence::~glcontextfence() {
    if (!counted)
        return;
    // Post-decrement: the fence that finds 1 releases, even if a context was current before the
    // first fence.
    if (nesting_counter-- == 1)
        zvt_glxcontext::release_current();
}

void glcontextfence::set_main_canvas(wxGLCanvas* canvas, wxGLContext* context) {
    main_canvas = canvas;
    main_context = context;
}

int glcontextfence::nesting() {
    return nesting_counter;
}
