/*
 * Holds the application registered through set in a function-local static pointer. get returns it,
 * or a shared object whose requests do nothing when none is registered, so callers never need to
 * test for null.
 */
#include "core/zvt_applicationrequests.h"

namespace {

class absent_application : public zvt_applicationrequests {
public:
    void set_document_name(const wxString&) override {}
    void set_modified_mark(bool) override {}
    void open_media_dialog() override {}
    wxWindow* main_window() override { return nullptr; }
    void forward_key_to_canvas(wxKeyEvent&) override {}
    void forward_key_up_to_canvas(wxKeyEvent&) override {}
    bool has_output_window() override { return false; }
    wxWindow* output_window() override { return nullptr; }
    void show_output_full_screen() override {}
    void leave_output_full_screen() override {}
};

} // namespace

zvt_applicationrequests*& zvt_applicationrequests::registered() {
    // This is made on the first call, so set and get see one pointer even when they are called
    // during static initialisation.
    static zvt_applicationrequests* application = nullptr;
    return application;
}

zvt_applicationrequests& zvt_applicationrequests::get() {
    static absent_application absent;
    zvt_applicationrequests* application = registered();
    // The pointer is read on each call, so set(nullptr) sends every later request to the absent
    // object.
    return application ? *application : absent;
}

void zvt_applicationrequests::set(zvt_applicationrequests* application) {
    registered() = application;
}
