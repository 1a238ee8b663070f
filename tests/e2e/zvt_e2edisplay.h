#pragma once
// A private X display for one run of the program (its own Xvfb, so keys typed
// into one test's dialogs can never reach another test's windows, and no
// other program's window covers or takes the focus from this one), with a
// window manager on it as a desktop has one (openbox unless the test chooses
// icewm or none), and the tests' view of it: the program's windows (told
// apart by the process id the toolkit stores on each), their titles, places
// and sizes, close requests as a window manager sends them, and keys typed
// into a window as a user would.

#include <string>
#include <sys/types.h>
#include <vector>

// Xlib stays out of the tests' headers: its macros clash with the test framework.
struct _XDisplay;

class zvt_e2edisplay {
public:
    // An X window id.
    using Window = unsigned long;

    struct geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    enum class window_manager { openbox, icewm, none };

    // How far the frame of a new top-level window may miss the size the
    // program gave it: the toolkit sizes a frame by the decoration it saw on
    // an earlier window, and a window manager may decorate dialogs with
    // fewer borders than main windows.
    static constexpr int decoration_slack = 8;

    // Starts the server and openbox on it; open() tells whether both came up.
    zvt_e2edisplay();
    // The same with the window manager chosen; a server without the GLX
    // extension offers no OpenGL at all.
    explicit zvt_e2edisplay(window_manager manager, bool with_glx = true);
    // Ends the window manager and the server.
    ~zvt_e2edisplay();
    zvt_e2edisplay(const zvt_e2edisplay&) = delete;
    zvt_e2edisplay& operator=(const zvt_e2edisplay&) = delete;

    bool open() const { return display != nullptr; }
    // Why open() is false: which of the two did not come up, and how long it
    // was waited for; empty when both came.
    const std::string& failure() const { return why_not_open; }
    // For DISPLAY, e.g. ":3".
    const std::string& name() const { return display_name; }

    // The process's mapped top-level windows (the clients, not the window
    // manager's frames around them).
    std::vector<Window> windows_of(pid_t pid);
    // The first mapped window of the process with exactly this title that
    // appears within the bound; 0 when none did.
    Window wait_for_window(pid_t pid, const std::string& title, int timeout_ms);
    // A mapped window of the process not among the known ones; 0 when none
    // appeared within the bound.
    Window wait_for_new_window(pid_t pid, const std::vector<Window>& known, int timeout_ms);
    std::string title(Window window);
    bool is_mapped(Window window);
    // Place on the screen and size of the window's area. For a top-level
    // window the place is that of its window manager's frame, where the
    // program moves the window to; the size is the window's own.
    geometry geometry_of(Window window);

    // The window as the toolkit sizes a top-level window: the place and the
    // whole size of its window manager's frame, decoration included (the
    // window's own without a window manager), as xwininfo shows the frame.
    geometry xwininfo(Window window);

    // Focuses the window (within focus_bound_ms) and types the keys
    // (xdotool's key names, apart by spaces) once. Each key but the last
    // goes once the one before it showed what it did (a menu opened or
    // closed or moved its highlight, the focus went elsewhere, a window came
    // or went, the window typed into was drawn anew) and the screen is still
    // again: a key typed before a menu is open, or before a dialog shows the
    // folder it was sent to, ends up elsewhere. False when xdotool failed or
    // a key showed nothing within key_bound_ms.
    bool type(Window window, const std::string& keys);
    // Focuses the window and types the text into it as a user types it;
    // false when xdotool failed.
    bool type_text(Window window, const std::string& text);

    // Asks for the top-level window's new size as a window manager's resize
    // does; false when xdotool failed. The caller waits for the size.
    bool resize(Window window, int width, int height);

    // The largest mapped child window (a frame's canvas); 0 when it has none.
    Window largest_child(Window window);
    // The window's pixels as 0xRRGGBB, rows from the top; empty when it
    // cannot be read.
    std::vector<unsigned> pixels(Window window);
    // The pixel at the window's centre as 0xRRGGBB, read alone, so a sampler
    // keeps up with the paints; ~0 when it cannot be read.
    unsigned centre_pixel(Window window);

    // The pointer through the X test extension, at pixels of the window
    // (from its upper-left corner), button 1, as a user moves it; false
    // when xdotool failed.
    bool press(Window window, int x, int y);
    bool drag_to(Window window, int x, int y);
    bool release(Window window, int x, int y);
    bool click(Window window, int x, int y, int count = 1);

    // The window manager's close request (WM_DELETE_WINDOW).
    void request_close(Window window);
    // Focuses the window and types the key (xdotool's key names) until the
    // window goes away: another program started meanwhile may have taken the
    // focus, or a loaded machine lost the key. Of several keys, those before
    // the last go once, as type() sends them; the last is the one tried
    // again. False when it is still there after answer_bound_ms of tries.
    bool answer(Window window, const std::string& keys);

    // What each of the two is given to come up. The waits end as soon as it
    // is there, so they cost nothing when generous, and a cold start on two
    // busy cores needs more than ten seconds.
    static constexpr int server_bound_ms = 60000;
    static constexpr int manager_bound_ms = 60000;
    // What each is given to end when asked at the end of a test, before it
    // is killed.
    static constexpr int end_bound_ms = 20000;
    // What a window is given to take the focus, in the same way.
    static constexpr int focus_bound_ms = 10000;
    // What a key answering a window is given, in tries that each wait 5 s
    // for the window to go: the focus bound for a window still being mapped,
    // and six tries more for keys a loaded machine lost.
    static constexpr int answer_bound_ms = 40000;
    // What a key of several is given to show what it did, and then to
    // settle: a menu or a folder listing under the sanitizers on two busy
    // cores. The wait ends as soon as it is there.
    static constexpr int key_bound_ms = 30000;

private:
    // What a key may change that the next key depends on, as fingerprints
    // of pictures.
    struct scene {
        // Mapped override-redirect windows: GTK's menus, the completions
        // of a file chooser's location bar, tooltips.
        std::vector<Window> popups;
        std::size_t popup_picture = 0;
        Window focus = 0;
        // The managed windows of every client: a dialog that opened or went.
        std::vector<Window> managed;
        std::size_t window_picture = 0;
    };
    scene look(Window window);
    // Whether the two differ where a key shows its effect; the window's own
    // picture counts only when it was still before the key (a canvas that
    // plays changes by itself).
    static bool differ(const scene& a, const scene& b, bool window_counts);
    // Runs the action, then waits for a change it made and for the screen to
    // be still again.
    template <class Action> bool act_and_wait(Window window, Action action);
    // A fingerprint of the window's pixels; 0 when they cannot be read.
    std::size_t picture_of(Window window);
    // Whether the keyboard focus is in the window (itself or a child).
    bool has_focus(Window window);
    // The key to the focused window, focusing it first unless a menu holds
    // the keyboard; false when xdotool failed.
    bool press_key(Window window, const std::string& key);
    // Every key but the last, each once the one before showed what it did.
    bool lead_in(Window window, const std::vector<std::string>& names);

    bool start_server(bool with_glx);
    bool start_window_manager(window_manager manager);
    bool window_manager_running();
    // The window a frame of the window manager holds (the one with a
    // WM_STATE); the window itself when it has no such frame.
    Window client_in(Window top);
    // The window's ancestor that is a child of the root window.
    Window top_of(Window window);
    // The place of one window with the size of another (or the same).
    geometry place_and_size(Window placed, Window sized);
    bool pointer(Window window, int x, int y, const std::string& then);
    long process_of(Window window);

    pid_t server = -1;
    pid_t manager_process = -1;
    std::string display_name;
    std::string why_not_open;
    _XDisplay* display = nullptr;
};
