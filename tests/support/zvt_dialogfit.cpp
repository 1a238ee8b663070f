#include "zvt_dialogfit.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <dlfcn.h>

namespace {

// GTK's headers are not part of the build, but GTK itself is loaded with the
// toolkit: its size functions are looked up there.
using get_size_request_fn = void (*)(void*, int*, int*);
using set_size_request_fn = void (*)(void*, int, int);
using preferred_size_fn = void (*)(void*, int*, int*);

template <class F> F gtk_function(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The least size GTK draws the control in, whatever size the program asked
// for it (which GTK would otherwise count as its least).
wxSize gtk_minimum(wxWindow& control) {
    static const auto get_request = gtk_function<get_size_request_fn>("gtk_widget_get_size_request");
    static const auto set_request = gtk_function<set_size_request_fn>("gtk_widget_set_size_request");
    static const auto preferred_width = gtk_function<preferred_size_fn>("gtk_widget_get_preferred_width");
    static const auto preferred_height = gtk_function<preferred_size_fn>("gtk_widget_get_preferred_height");
    void* widget = control.GetHandle();
    if (!widget || !get_request || !set_request || !preferred_width || !preferred_height)
        return wxSize(0, 0);
    int asked_width = -1;
    int asked_height = -1;
    get_request(widget, &asked_width, &asked_height);
    set_request(widget, -1, -1);
    wxSize least;
    int natural = 0;
    preferred_width(widget, &least.x, &natural);
    preferred_height(widget, &least.y, &natural);
    set_request(widget, asked_width, asked_height);
    return least;
}

// The toolkit's GTK port lays the controls of a group box one pixel into
// its frame; the frame's line is all they cover.
const int frame_overlap = 2;

// Lets the toolkit lay out and allocate what was just shown or switched:
// until the window has had the same size for a while, within a bound.
void settle(const wxWindow& window) {
    const int steady_rounds = 10;
    const long bound_ms = 3000;
    wxStopWatch waited;
    wxSize last;
    for (int steady = 0; steady < steady_rounds && waited.Time() < bound_ms;) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
        const wxSize now = window.GetSize();
        steady = now == last && now.x > 0 && now.y > 0 ? steady + 1 : 0;
        last = now;
    }
}

wxString name_of(const wxWindow& window) {
    const wxString label = window.GetLabel();
    return wxString(window.GetClassInfo()->GetClassName()) + (label.empty() ? "" : " \"" + label + "\"");
}

wxString text(const wxRect& rect) {
    return wxString::Format("%d,%d %dx%d", rect.x, rect.y, rect.width, rect.height);
}

bool holds_controls(const wxWindow& window) {
    return dynamic_cast<const wxPanel*>(&window) || dynamic_cast<const wxStaticBox*>(&window) ||
           dynamic_cast<const wxDialog*>(&window);
}

class fit_check {
public:
    explicit fit_check(wxDialog& dialog) : dialog(dialog) {}

    std::vector<std::string> run() {
        dialog.Show();
        settle(dialog);
        look_at(dialog, "");
        for (wxBookCtrlBase* book : books)
            for (std::size_t page = 0; page < book->GetPageCount(); ++page) {
                book->SetSelection(page);
                settle(*book->GetPage(page));
                look_at(*book->GetPage(page), book->GetPageText(page));
            }
        return faults;
    }

private:
    // The pages of notebooks are looked at once each is in front.
    void look_at(wxWindow& holder, const wxString& page) {
        for (wxWindow* child : holder.GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown())
                continue;
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
                books.push_back(book);
                check_visible(*child, page);
            } else if (holds_controls(*child)) {
                check_visible(*child, page);
                look_at(*child, page);
            } else {
                check_visible(*child, page);
                check_room(*child, page);
            }
        }
    }

    void check_visible(wxWindow& control, const wxString& page) {
        const wxRect shown(control.GetParent()->ClientToScreen(control.GetPosition()), control.GetSize());
        for (wxWindow* holder = control.GetParent(); holder; holder = holder->GetParent()) {
            const wxRect area(holder->ClientToScreen(wxPoint(0, 0)), holder->GetClientSize());
            if (!wxRect(area).Inflate(frame_overlap).Contains(shown)) {
                fault(page, name_of(control) + " at " + text(shown) + " is cut off by " + name_of(*holder) +
                                " showing " + text(area));
                return;
            }
            if (holder == &dialog)
                return;
        }
    }

    // The toolkit lays single-line text fields out lower than GTK's theme
    // asks and draws them whole: the smaller of both is the least room.
    void check_room(wxWindow& control, const wxString& page) {
        const wxSize size = control.GetSize();
        wxSize least = gtk_minimum(control);
        least.DecTo(control.GetBestSize());
        if (size.x < least.x || size.y < least.y)
            fault(page, name_of(control) + wxString::Format(" is %dx%d, it needs at least %dx%d", size.x,
                                                            size.y, least.x, least.y));
    }

    void fault(const wxString& page, const wxString& what) {
        faults.push_back(((page.empty() ? wxString() : "page \"" + page + "\": ") + what).ToStdString());
    }

    wxDialog& dialog;
    std::vector<wxBookCtrlBase*> books;
    std::vector<std::string> faults;
};

} // namespace

std::vector<std::string> zvt_cut_off_controls(wxDialog& dialog) {
    return fit_check(dialog).run();
}
