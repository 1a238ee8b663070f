#include "zvt_e2edisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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

} // namespace

zvt_e2edisplay::zvt_e2edisplay() {
    if (start_server())
        display = XOpenDisplay(display_name.c_str());
}

zvt_e2edisplay::~zvt_e2edisplay() {
    if (display)
        XCloseDisplay(display);
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

// The server picks a free display number and writes it to a pipe once it
// accepts connections.
bool zvt_e2edisplay::start_server() {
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
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait_ready = {ready[0], POLLIN, 0};
    char c = 0;
    while (server > 0 && poll(&wait_ready, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty())
        return false;
    display_name = ":" + number;
    return true;
}

long zvt_e2edisplay::process_of(Window window) {
    window_property pid(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    return pid.data && pid.count == 1 ? static_cast<long>(*reinterpret_cast<unsigned long*>(pid.data)) : -1;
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
    for (unsigned i = 0; i < count; ++i)
        if (process_of(children[i]) == pid && is_mapped(children[i]))
            found.push_back(children[i]);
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

zvt_e2edisplay::geometry zvt_e2edisplay::geometry_of(Window window) {
    ignore_x_errors guard(display);
    geometry result;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return result;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &result.x, &result.y, &child);
    result.width = attributes.width;
    result.height = attributes.height;
    return result;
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

zvt_e2edisplay::geometry zvt_e2edisplay::xwininfo(Window window) {
    geometry result;
    const std::string command =
        "DISPLAY=" + display_name + " xwininfo -id " + std::to_string(window) + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return result;
    const std::pair<const char*, int*> fields[] = {{"Absolute upper-left X:", &result.x},
                                                   {"Absolute upper-left Y:", &result.y},
                                                   {"Width:", &result.width},
                                                   {"Height:", &result.height}};
    char line[512];
    while (std::fgets(line, sizeof line, output)) {
        const std::string text(line);
        for (const auto& [label, value] : fields) {
            const std::size_t at = text.find(label);
            if (at != std::string::npos)
                *value = std::atoi(text.c_str() + at + std::strlen(label));
        }
    }
    pclose(output);
    return result;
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

bool zvt_e2edisplay::pointer(Window window, int x, int y, const std::string& then) {
    const std::string command = "DISPLAY=" + display_name + " xdotool mousemove --window " +
                                std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                                (then.empty() ? "" : " " + then) + " >/dev/null 2>&1";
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

bool zvt_e2edisplay::type(Window window, const std::string& keys) {
    const std::string command = "DISPLAY=" + display_name + " xdotool windowfocus --sync " +
                                std::to_string(window) + " key --clearmodifiers " + keys + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The toolkit ignores synthetic key events, so the keys go through the X
// test extension to the focused window.
bool zvt_e2edisplay::answer(Window window, const std::string& key) {
    std::string command = "DISPLAY=" + display_name + " xdotool windowfocus --sync " +
                          std::to_string(window) + " key --clearmodifiers " + key + " >/dev/null 2>&1";
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (std::system(command.c_str()) != 0)
            continue;
        if (!poll_until(2000, [&] { return !is_mapped(window); }))
            continue;
        return true;
    }
    return false;
}
