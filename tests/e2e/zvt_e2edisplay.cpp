#include "zvt_e2edisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

template <class F> auto poll_until(int timeout_ms, F probe) -> decltype(probe()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto found = probe();
        if (found || std::chrono::steady_clock::now() > end)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Windows of the program come and go while the tests look at them; a query
// on one that just went must not end the test program (Xlib's default
// handler exits). The handler is process-wide, so the toolkit's own is put
// back after each query.
class ignore_x_errors {
public:
    explicit ignore_x_errors(Display* display)
        : display(display), previous(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ~ignore_x_errors() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    ignore_x_errors(const ignore_x_errors&) = delete;
    ignore_x_errors& operator=(const ignore_x_errors&) = delete;

private:
    Display* display;
    XErrorHandler previous;
};

// A window property as the server holds it (items of format 32 come as
// longs), freed with its reader; no data when the window has none or went.
class window_property {
public:
    window_property(Display* display, ::Window window, const char* name, Atom type, long length) {
        ignore_x_errors guard(display);
        Atom actual_type = None;
        int format = 0;
        unsigned long left = 0;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type,
                               &actual_type, &format, &count, &left, &data) != Success)
            data = nullptr;
    }
    ~window_property() {
        if (data)
            XFree(data);
    }
    window_property(const window_property&) = delete;
    window_property& operator=(const window_property&) = delete;

    unsigned char* data = nullptr;
    unsigned long count = 0;
};

bool is_managed(Display* display, ::Window window) {
    return window_property(display, window, "WM_STATE", AnyPropertyType, 2).data != nullptr;
}

// The first window at or below this one that a window manager manages; 0
// when there is none.
::Window managed_client(Display* display, ::Window window) {
    if (is_managed(display, window))
        return window;
    ignore_x_errors guard(display);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; ++i)
            found = managed_client(display, children[i]);
    if (children)
        XFree(children);
    return found;
}

// Asks the server or the window manager to end, and kills it when it has
// not ended within the bound: a test ends whatever state they are left in.
void end_process(pid_t process, const char* what) {
    if (process <= 0)
        return;
    kill(process, SIGTERM);
    if (poll_until(zvt_e2edisplay::end_bound_ms,
                   [process] { return waitpid(process, nullptr, WNOHANG) != 0; }))
        return;
    std::fprintf(stderr, "%s (process %d) did not end within %d ms of SIGTERM and is killed\n", what,
                 int(process), zvt_e2edisplay::end_bound_ms);
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
}

} // namespace

zvt_e2edisplay::zvt_e2edisplay() : zvt_e2edisplay(window_manager::openbox) {}

zvt_e2edisplay::zvt_e2edisplay(window_manager manager, bool with_glx) {
    if (!start_server(with_glx)) {
        why_not_open = "the X server (Xvfb) gave no display number within " +
                       std::to_string(server_bound_ms / 1000) + " s";
        return;
    }
    display = XOpenDisplay(display_name.c_str());
    if (!display) {
        why_not_open = "the X server (Xvfb) on " + display_name + " took no connection";
        return;
    }
    if (!start_window_manager(manager)) {
        XCloseDisplay(display);
        display = nullptr;
        why_not_open = std::string("the window manager (") +
                       (manager == window_manager::openbox ? "openbox" : "icewm") + ") on " + display_name +
                       " did not announce itself within " + std::to_string(manager_bound_ms / 1000) + " s";
    }
}

zvt_e2edisplay::~zvt_e2edisplay() {
    end_process(manager_process, "the window manager");
    if (display)
        XCloseDisplay(display);
    end_process(server, "the X server");
}

// The server picks a free display number and writes it to a pipe once it
// accepts connections.
bool zvt_e2edisplay::start_server(bool with_glx) {
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    server = fork();
    if (server == 0) {
        close(ready[0]);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::string fd = std::to_string(ready[1]);
        std::vector<const char*> arguments = {"Xvfb", "-displayfd",   fd.c_str(),  "-screen",
                                              "0",    "1920x1080x24", "-nolisten", "tcp"};
        if (!with_glx) {
            arguments.push_back("-extension");
            arguments.push_back("GLX");
        }
        arguments.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait_ready = {ready[0], POLLIN, 0};
    char c = 0;
    while (server > 0 && poll(&wait_ready, 1, server_bound_ms) == 1 && read(ready[0], &c, 1) == 1 &&
           c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty())
        return false;
    display_name = ":" + number;
    return true;
}

// A program started before the window manager took the screen would map its
// windows unmanaged, so the wait ends only once the manager announced itself.
bool zvt_e2edisplay::start_window_manager(window_manager manager) {
    if (manager == window_manager::none)
        return true;
    manager_process = fork();
    if (manager_process == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("DISPLAY", display_name.c_str(), 1);
        if (manager == window_manager::openbox)
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        else
            execlp("icewm", "icewm", static_cast<char*>(nullptr));
        _exit(127);
    }
    return manager_process > 0 && poll_until(manager_bound_ms, [this] { return window_manager_running(); });
}

// A window manager names a window of its own on the root window, and that
// window names itself (_NET_SUPPORTING_WM_CHECK); a stale name left by one
// that died does not.
bool zvt_e2edisplay::window_manager_running() {
    auto checked = [this](::Window window) -> ::Window {
        window_property check(display, window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
        return check.data && check.count == 1 ? ::Window(*reinterpret_cast<unsigned long*>(check.data)) : 0;
    };
    const ::Window named = checked(DefaultRootWindow(display));
    return named != 0 && checked(named) == named;
}

long zvt_e2edisplay::process_of(Window window) {
    window_property pid(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    return pid.data && pid.count == 1 ? static_cast<long>(*reinterpret_cast<unsigned long*>(pid.data)) : -1;
}

zvt_e2edisplay::Window zvt_e2edisplay::client_in(Window top) {
    const Window client = managed_client(display, top);
    return client ? client : top;
}

zvt_e2edisplay::Window zvt_e2edisplay::top_of(Window window) {
    ignore_x_errors guard(display);
    for (;;) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

std::vector<zvt_e2edisplay::Window> zvt_e2edisplay::windows_of(pid_t pid) {
    std::vector<Window> found;
    ::Window root = DefaultRootWindow(display);
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    XSync(display, False);
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        const Window client = client_in(children[i]);
        if (process_of(client) == pid && is_mapped(client))
            found.push_back(client);
    }
    if (children)
        XFree(children);
    return found;
}

zvt_e2edisplay::Window zvt_e2edisplay::wait_for_window(pid_t pid, const std::string& name, int timeout_ms) {
    return poll_until(timeout_ms, [&]() -> Window {
        for (Window window : windows_of(pid))
            if (title(window) == name)
                return window;
        return 0;
    });
}

zvt_e2edisplay::Window zvt_e2edisplay::wait_for_new_window(pid_t pid, const std::vector<Window>& known,
                                                           int timeout_ms) {
    return poll_until(timeout_ms, [&]() -> Window {
        for (Window window : windows_of(pid))
            if (std::find(known.begin(), known.end(), window) == known.end())
                return window;
        return 0;
    });
}

std::string zvt_e2edisplay::title(Window window) {
    window_property name(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024);
    return name.data ? std::string(reinterpret_cast<char*>(name.data), name.count) : std::string();
}

bool zvt_e2edisplay::is_mapped(Window window) {
    ignore_x_errors guard(display);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

zvt_e2edisplay::geometry zvt_e2edisplay::place_and_size(Window placed, Window sized) {
    ignore_x_errors guard(display);
    geometry result;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, sized, &attributes))
        return result;
    ::Window child = 0;
    XTranslateCoordinates(display, placed, DefaultRootWindow(display), 0, 0, &result.x, &result.y, &child);
    result.width = attributes.width;
    result.height = attributes.height;
    return result;
}

zvt_e2edisplay::geometry zvt_e2edisplay::geometry_of(Window window) {
    return place_and_size(is_managed(display, window) ? top_of(window) : window, window);
}

zvt_e2edisplay::geometry zvt_e2edisplay::xwininfo(Window window) {
    const Window frame = is_managed(display, window) ? top_of(window) : window;
    return place_and_size(frame, frame);
}

void zvt_e2edisplay::request_close(Window window) {
    ignore_x_errors guard(display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

zvt_e2edisplay::Window zvt_e2edisplay::largest_child(Window window) {
    ignore_x_errors guard(display);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    Window largest = 0;
    long largest_area = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const long area = long(attributes.width) * attributes.height;
        if (area > largest_area) {
            largest_area = area;
            largest = children[i];
        }
    }
    if (children)
        XFree(children);
    return largest;
}

std::vector<unsigned> zvt_e2edisplay::pixels(Window window) {
    ignore_x_errors guard(display);
    std::vector<unsigned> result;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return result;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return result;
    result.reserve(std::size_t(attributes.width) * std::size_t(attributes.height));
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            result.push_back(unsigned(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return result;
}

unsigned zvt_e2edisplay::centre_pixel(Window window) {
    ignore_x_errors guard(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 1 || attributes.height < 1)
        return ~0u;
    XImage* image =
        XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0u;
    const unsigned rgb = unsigned(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return rgb;
}

bool zvt_e2edisplay::pointer(Window window, int x, int y, const std::string& then) {
    const std::string command = "DISPLAY=" + display_name + " xdotool mousemove --window " +
                                std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                                (then.empty() ? "" : " " + then) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool zvt_e2edisplay::resize(Window window, int width, int height) {
    const std::string command = "DISPLAY=" + display_name + " xdotool windowsize " + std::to_string(window) +
                                " " + std::to_string(width) + " " + std::to_string(height) +
                                " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool zvt_e2edisplay::press(Window window, int x, int y) {
    return pointer(window, x, y, "mousedown 1");
}

bool zvt_e2edisplay::drag_to(Window window, int x, int y) {
    return pointer(window, x, y, "");
}

bool zvt_e2edisplay::release(Window window, int x, int y) {
    return pointer(window, x, y, "mouseup 1");
}

bool zvt_e2edisplay::click(Window window, int x, int y, int count) {
    return pointer(window, x, y, "click --repeat " + std::to_string(count) + " --delay 80 1");
}

zvt_e2edisplay::scene zvt_e2edisplay::look(Window window) {
    scene seen;
    ::Window root = DefaultRootWindow(display);
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    XSync(display, False);
    {
        ignore_x_errors guard(display);
        if (XQueryTree(display, root, &root, &parent, &children, &count))
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display, children[i], &attributes) ||
                    attributes.map_state != IsViewable)
                    continue;
                // GTK keeps 1x1 windows of its own mapped for the clipboard
                // and input methods.
                if (attributes.override_redirect && attributes.width > 1 && attributes.height > 1)
                    seen.popups.push_back(children[i]);
                else if (is_managed(display, client_in(children[i])))
                    seen.managed.push_back(client_in(children[i]));
            }
        int revert = 0;
        XGetInputFocus(display, &seen.focus, &revert);
    }
    if (children)
        XFree(children);
    if (!seen.popups.empty())
        seen.popup_picture = picture_of(seen.popups.back());
    seen.window_picture = picture_of(window);
    return seen;
}

bool zvt_e2edisplay::differ(const scene& a, const scene& b, bool window_counts) {
    return a.popups != b.popups || a.popup_picture != b.popup_picture || a.focus != b.focus ||
           a.managed != b.managed || (window_counts && a.window_picture != b.window_picture);
}

std::size_t zvt_e2edisplay::picture_of(Window window) {
    ignore_x_errors guard(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const std::size_t print = std::hash<std::string_view>()(
        std::string_view(image->data, std::size_t(image->bytes_per_line) * std::size_t(image->height)));
    XDestroyImage(image);
    return print;
}

// A key changes what the next one reaches only through what the program
// shows (a menu mapped takes the keyboard, a dialog takes the focus, a
// folder shown is what a selection picks from), so the wait is for that: a
// change, then two looks apart that agree.
template <class Action> bool zvt_e2edisplay::act_and_wait(Window window, Action action) {
    const scene first = look(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    scene before = look(window);
    const bool window_counts = first.window_picture == before.window_picture;
    if (!action())
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(key_bound_ms);
    if (!poll_until(key_bound_ms, [&] { return differ(look(window), before, window_counts); }))
        return false;
    int agreed = 0;
    scene last = look(window);
    while (agreed < 2) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        scene now = look(window);
        agreed = differ(now, last, window_counts) ? 0 : agreed + 1;
        last = std::move(now);
    }
    return true;
}

bool zvt_e2edisplay::has_focus(Window window) {
    ignore_x_errors guard(display);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus > PointerRoot && top_of(focus) == top_of(window);
}

// A window the window manager is still mapping or making full screen, on a
// busy machine, refuses the focus for a while: the focus is asked for again
// within the bound. Another window mapped meanwhile (the output window at
// the start) may take it before the key: it is looked at again just before.
// An open menu holds the keyboard, and a focus asked for would close it.
bool zvt_e2edisplay::press_key(Window window, const std::string& key) {
    const std::string xdotool = "DISPLAY=" + display_name + " xdotool ";
    const std::string focus = xdotool + "windowfocus --sync " + std::to_string(window) + " >/dev/null 2>&1";
    if (look(0).popups.empty() &&
        !poll_until(focus_bound_ms, [&] { return std::system(focus.c_str()) == 0 && has_focus(window); }))
        return false;
    const std::string command = xdotool + "key --clearmodifiers " + key + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

namespace {

std::vector<std::string> key_names(const std::string& keys) {
    std::vector<std::string> names;
    std::istringstream each(keys);
    for (std::string name; each >> name;)
        names.push_back(name);
    return names;
}

} // namespace

bool zvt_e2edisplay::type(Window window, const std::string& keys) {
    const std::vector<std::string> names = key_names(keys);
    return !names.empty() && lead_in(window, names) && press_key(window, names.back());
}

bool zvt_e2edisplay::lead_in(Window window, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (!act_and_wait(window, [&] { return press_key(window, names[i]); }))
            return false;
    return true;
}

bool zvt_e2edisplay::type_text(Window window, const std::string& text) {
    const std::string command = "DISPLAY=" + display_name + " xdotool windowfocus --sync " +
                                std::to_string(window) + " type --delay 20 '" + text + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The toolkit ignores synthetic key events, so the keys go through the X
// test extension to the focused window.
bool zvt_e2edisplay::answer(Window window, const std::string& keys) {
    const std::vector<std::string> names = key_names(keys);
    if (names.empty() || !lead_in(window, names))
        return false;
    const std::string command = "DISPLAY=" + display_name + " xdotool windowfocus --sync " +
                                std::to_string(window) + " key --clearmodifiers " + names.back() +
                                " >/dev/null 2>&1";
    // A key taken late, on a busy machine, closes the window after the
    // wait: it is gone before the next try. One lost on a loaded machine is
    // sent again, until the bound. A window still being mapped refuses the
    // focus at once: it is given a while, longer each time, to take it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer_bound_ms);
    std::chrono::milliseconds pause(100);
    for (int attempt = 0; std::chrono::steady_clock::now() < end; ++attempt) {
        if (attempt > 0 && !is_mapped(window))
            return true;
        if (std::system(command.c_str()) != 0) {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(1000));
            continue;
        }
        if (poll_until(5000, [&] { return !is_mapped(window); }))
            return true;
    }
    return !is_mapped(window);
}
