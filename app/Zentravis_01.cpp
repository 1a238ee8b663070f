#include <GL/glew.h>

#include "app/Zentravis_01.h"

#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "app/zvt_droptarget.h"
#include "app/zvt_frame.h"
#include "app/zvt_glcanvas.h"
#include "app/zvt_glslavecanvas.h"
#include "core/zvt_globals.h"
#include "core/zvt_logwindow.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "core/zvt_screensaveridle.h"
#include "core/zvt_singleton.h"
#include "core/zvt_windowextent.h"
#include "dialogs/zvt_expressioneditor.h"
#include "app/zvt_slaveframe.h"
#include "app/zvt_windowplacement.h"
#include "platform/zvt_bundle.h"
#include "platform/zvt_instancelock.h"
#include "platform/zvt_processtemp.h"
#include "platform/zvt_userfolder.h"

#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/fs_inet.h>
#include <wx/fs_zip.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/sysopt.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>

#include "gl/zvt_freeimage.h"

namespace {

const char* const version_text = " 3.2";
const long main_frame_style = wxCAPTION | wxSYSTEM_MENU | wxMAXIMIZE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN;
// Resizable, because a window manager may refuse full screen to a window of
// fixed size (openbox does).
const long output_frame_style = wxCAPTION | wxCLIP_CHILDREN | wxMINIMIZE_BOX | wxRESIZE_BORDER;

wxString extension_details(const wxString& missing) {
    return "There are OpenGL extensions missing on your system\n\n" + missing +
           "\n\n"
           "But Dont Panic!\n"
           "\n"
           "Simply get the newest drivers:\n"
           "ATI : Catalyst 8.4 and above\n"
           "NVidia: 84.21 and above\n"
           "\n"
           "OSX: get 'Tiger 10.4.'"
           "\n"
           "(Notebook users on Windows: www.amd.com, www.nvidia.com or www.laptopvideo2go.com)";
}

// Without OpenGL nothing can be drawn, so the start ends; the operator is
// told why (the standard error stream is not what a desktop shows).
void report_gl_failure(const wxString& reason) {
    std::fprintf(stderr, "OpenGL cannot start: %s\n", static_cast<const char*>(reason.utf8_str()));
    zvt_questions::message_request request;
    request.message = "OpenGL cannot start, so the program ends.\n\n" + reason;
    request.caption = "OpenGL init problems";
    request.style = wxOK | wxICON_ERROR;
    zvt_questions::message_box(request);
}

// Under a window manager a shown frame is mapped only once the manager has
// told its decoration sizes; until then the canvas has no window that a
// context could be made current on.
bool wait_until_shown(wxWindow* window) {
    const int bound_ms = 10000;
    wxStopWatch waited;
    while (!window->IsShownOnScreen()) {
        if (waited.Time() > bound_ms)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Shown once the windows are up, so the operator reads it before making
// anything that would then be lost; the exit asks nothing further about it.
void tell_when_nothing_is_kept(wxWindow* parent) {
    if (zvt_userfolder::keeps_documents())
        return;
    zvt_questions::message_request request;
    request.message = "The folder of your settings and documents, " + zvt_bundle::user_dir() +
                      ", could not be made or written:\n" + zvt_userfolder::unusable_reason() +
                      "\n\nThe program runs on the settings, trigger bank and effects it was installed "
                      "with. Nothing you change or make in this run will be kept.";
    request.caption = "Nothing will be kept";
    request.style = wxOK | wxICON_WARNING;
    request.parent = parent;
    zvt_questions::message_box(request);
}

bool continue_without_extensions(wxWindow* parent, const wxString& missing) {
    zvt_questions::message_request request;
    request.message = "OpenGL init problems. Try to continue anyway?\n" + extension_details(missing);
    request.caption = "OpenGL init problems";
    request.style = wxYES_NO;
    request.parent = parent;
    return zvt_questions::message_box(request) == wxYES;
}

} // namespace

zvtApp::zvtApp() = default;

zvtApp::~zvtApp() {
    zvt_applicationrequests::set(nullptr);
}

zvtApp* zvtApp::current() {
    return dynamic_cast<zvtApp*>(wxApp::GetInstance());
}

// ---- start-up ----

bool zvtApp::OnInit() {
    starting_up = true;
    zvt_applicationrequests::set(this);
    // Until the log window exists, error lines go to stderr, never to a
    // message box that would hold up the start.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (argc > 1)
        wxSetWorkingDirectory(wxFileName(argv[0]).GetPath());
    wxSystemOptions::SetOption("mac.listctrl.always_use_generic", 1);

    // Before the settings store reads its file there, and before the lock
    // is taken in it.
    zvt_userfolder::prepare();
    // Asked before anything is read or written there, so a copy that stops
    // here leaves the folder as it found it.
    if (!check_single_instance())
        return false;
    Singleton<zvt_config>::scoped store;
    show_protocol = store->get_bool("/stability/", "show_message_during_startup", false);
    reset_error_counters(*store);
    // Effect pictures and set copies of runs that were killed.
    zvt_processtemp::remove_orphans();
    init_locale();
    protocol("set locale");
    FreeImage_Initialise(TRUE);
    protocol("init freeimage");
    wxFileSystem::AddHandler(new wxZipFSHandler);
    wxFileSystem::AddHandler(new wxInternetFSHandler);
    protocol("add handlers to wxfs");

    const wxString display_failure = zvtGLCanvas::display_failure();
    if (!display_failure.empty()) {
        report_gl_failure(display_failure);
        return false;
    }
    create_windows(*store);
    if (!build_program(*store))
        return false;
    // Placed before it is shown, as the main frame is.
    const bool show_output = store->get_bool("/windows/out/", "showoutwin", true);
    place_output_window(*store);
    show_outwin(show_output);
    frame->SetFocus();
    if (store->get_bool("/windows/misc/", "raiseoutwin", false))
        outframe->SetFocus();
    tell_when_nothing_is_kept(frame);
    set_screensaver_idle(false);
    starting_up = false;
    return true;
}

// A second copy may run on the same folder (a second output, a test
// beside the show), but both keep the bank, the last set, the settings and
// the kept documents there, so the operator decides.
bool zvtApp::check_single_instance() {
    const wxString folder = zvt_bundle::user_dir();
    instance_lock = zvt_instancelock::of_folder(folder, wxString::Format("MyApp-%s", wxGetUserId()));
    if (!instance_lock->checked()) {
        std::fprintf(stderr, "zentravis: cannot tell whether another copy uses the folder %s (%s)\n",
                     folder.utf8_str().data(), instance_lock->failure().utf8_str().data());
        return true;
    }
    if (!instance_lock->others_running())
        return true;
    zvt_questions::message_request request;
    request.caption = "Zentravis is running already";
    request.message = "Another copy of Zentravis is running on the folder\n" + folder +
                      "\n\nBoth copies keep the trigger bank, the last set, the settings and the kept "
                      "documents there. When one of them quits, it asks before writing over a file that the "
                      "other one saved.\n\nStart this copy anyway?";
    request.style = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE;
    return zvt_questions::message_box(request) == wxYES;
}

void zvtApp::protocol(const char* step) const {
    if (show_protocol)
        std::fprintf(stderr, "Init protocol: %s\n", step);
}

void zvtApp::reset_error_counters(zvt_config& store) const {
    store.set_int("/stability/", "lasterrcount", 0);
    store.set_int("/stability/", "allerrcount", 0);
    store.set_string("/stability/", "lasterror", "noerror");
}

void zvtApp::init_locale() {
    locale.reset();
    locale = std::make_unique<wxLocale>();
    locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    catalogue_found = locale->AddCatalog("internat");
    if (!catalogue_found) {
        // Locales restore their predecessor when they go, so the first must
        // be gone before the second takes over.
        locale.reset();
        locale = std::make_unique<wxLocale>();
        locale->Init(wxLANGUAGE_ENGLISH, wxLOCALE_LOAD_DEFAULT);
    }
    // Documents are written and read with a decimal point in every language.
    std::setlocale(LC_NUMERIC, "POSIX");
}

void zvtApp::create_windows(zvt_config& store) {
    canvas_width = 0;
    canvas_height = 0;
    frame = new zvtFrame(nullptr, get_title(), wxPoint(300, 300), wxSize(0, 0), main_frame_style);
    protocol("create main frame");
    fixture_dialogs = std::make_unique<zvt_dmxgrabberdialogs>(frame);
    zvt_expressioneditor::install();

    logwindow = new zvt_logwindow(frame, _("ZVT Log Window"), false);
    logwindow->GetFrame()->SetSize(50, 50, 600, 400);
    wxLog::SetLogLevel(wxLOG_Error);
    logwindow->PassMessages(store.get_bool("/stability/", "verbose", true));

    frame->create_menus();
    protocol("set menu, accelerators, droptarget");
    // The toolkit on this platform has no application menu for the About
    // item to move to.
    protocol("set process mask");

    // Tab and Escape must reach the canvas's key handler rather than move
    // the focus.
    zvtGLCanvas* canvas =
        new zvtGLCanvas(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), wxNO_BORDER | wxWANTS_CHARS,
                        "mainCanvas", zvtGLCanvas::pixel_format());
    frame->set_canvas(canvas);
    protocol("create main gl");
    frame->SetDropTarget(new zvt_droptarget);
    canvas->SetDropTarget(new zvt_droptarget);
    create_output_window(store);
}

void zvtApp::create_output_window(zvt_config& store) {
    bool undecorated = store.get_bool("/windows/out/", "removedecoration", false);
    outframe = new zvtSlaveframe(nullptr, wxID_ANY, _("zentravis output window"), wxPoint(0, 0),
                                 wxSize(320, 240), undecorated ? 0 : output_frame_style);
    protocol("create second frame");
    outframe->set_canvas(
        new zvtGLSlaveCanvas(outframe, *frame->get_canvas()->get_context(), zvtGLCanvas::pixel_format()));
    protocol("create second gl canvas");
    set_output_cursor(store);
    protocol("set cursor");
    zvt_outputgeometry::set_output_window(outframe);
}

// Black is the mask colour, so the cursor is invisible unless the two marker
// dots are wanted.
void zvtApp::set_output_cursor(zvt_config& store) {
    wxImage picture(32, 32);
    picture.SetRGB(wxRect(0, 0, 32, 32), 0, 0, 0);
    picture.SetMaskColour(0, 0, 0);
    if (store.get_bool("/windows/out/", "showoutwincursor", true)) {
        picture.SetRGB(0, 0, 255, 255, 255);
        picture.SetRGB(0, 1, 10, 10, 10);
    }
    outframe->SetCursor(wxCursor(picture));
}

// The frame takes its size and place before it is shown: a frame shown at
// no size is given one by the window manager and the toolkit, and keeps it.
bool zvtApp::build_program(zvt_config& store) {
    zvtGLCanvas* canvas = frame->get_canvas();
    frame->SetEvtHandlerEnabled(false);
    canvas->SetEvtHandlerEnabled(false);
    try {
        restore_main_geometry(store);
        frame->Show();
        if (!wait_until_shown(canvas)) {
            report_gl_failure("The main window was not shown on the screen.");
            return false;
        }
        glcontextfence fence;
        const wxString failure = canvas->load_gl_functions();
        if (!failure.empty()) {
            report_gl_failure(failure);
            return false;
        }
        wxString missing = canvas->check_extensions();
        if (!missing.empty() && !continue_without_extensions(frame, missing))
            return false;
        protocol("check ext.");
        canvas->InitGL();
        protocol("init gl");
        frame->SetEvtHandlerEnabled(true);
        canvas->SetEvtHandlerEnabled(true);
        // The sizes the windows took while their events were off: the frame
        // fits the canvas to its area, the canvas lays the widgets out.
        frame->SendSizeEvent();
        canvas->SendSizeEvent();
        return true;
    } catch (...) {
        wxLogDebug("severe exception at %s (%i)", __FILE__, __LINE__);
        return false;
    }
}

void zvtApp::restore_main_geometry(zvt_config& store) {
    const wxString section = "/windows/main/";
    using extent = zvt_windowextent;
    if (store.get_bool(section, "rememberorspecify", true)) {
        int height = extent::read_side(store, section, "sizeY", 650);
        int width = extent::read_side(store, section, "sizeX", 1024);
        frame->SetClientSize(width, height);
        int y = extent::read_place(store, section, "posY", 22);
        int x = extent::read_place(store, section, "posX", 22);
        frame->Move(x, y);
        return;
    }
    int height = extent::read_side(store, section, "lastsizeY", 650);
    int width = extent::read_side(store, section, "lastsizeX", 1024);
    int y = extent::read_place(store, section, "lastposY", 10);
    int x = extent::read_place(store, section, "lastposX", 10);
    frame->SetSize(x, y, width, height, wxSIZE_AUTO);
}

// Full-screen output keeps the place and size it was created with; the
// output-window settings make it full screen later. Without a stored place
// the window opens beside the main window, not hidden under it; a stored
// size too small to show a picture gives way to the default one.
void zvtApp::place_output_window(zvt_config& store) {
    const wxString section = "/windows/out/";
    if (store.get_bool(section, "specifyorfullscreen", false))
        return;
    const zvt_outputgeometry::t_size size = zvt_outputgeometry::stored_window_size(store);
    outframe->SetClientSize(size.width, size.height);
    const wxPoint beside =
        zvt_windowplacement::beside(frame->GetRect(), outframe->GetSize(), wxDisplay(frame).GetClientArea());
    int y = zvt_windowextent::read_place(store, section, "posY", beside.y);
    int x = zvt_windowextent::read_place(store, section, "posX", beside.x);
    outframe->Move(x, y);
}

// ---- shut-down ----

int zvtApp::OnExit() {
    while (Pending()) {
        Dispatch();
        wxMilliSleep(1);
    }
    FreeImage_DeInitialise();
    fixture_dialogs.reset();
    locale.reset();
    instance_lock.reset();
    set_screensaver_idle(true);
    wxApp::OnExit();
    return 0;
}

// ---- services ----

wxString zvtApp::get_title() const {
    return wxString("Zentravis") + version_text + " " + document_name;
}

void zvtApp::set_document_name(const wxString& name) {
    document_name = name;
    if (frame)
        frame->SetTitle(get_title());
}

void zvtApp::set_modified_mark(bool saved) {
    if (frame)
        frame->SetTitle(get_title() + (saved ? " " : "*"));
}

void zvtApp::open_media_dialog() {
    if (frame)
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, zvtFrame::id_open_movie));
}

wxWindow* zvtApp::main_window() {
    return frame;
}

void zvtApp::forward_key_to_canvas(wxKeyEvent& event) {
    if (frame && frame->get_canvas())
        frame->get_canvas()->OnKeyDown(event);
}

void zvtApp::forward_key_up_to_canvas(wxKeyEvent& event) {
    if (frame && frame->get_canvas())
        frame->get_canvas()->OnKeyUp(event);
}

bool zvtApp::has_output_window() {
    return outframe != nullptr;
}

wxWindow* zvtApp::output_window() {
    return outframe;
}

void zvtApp::show_output_full_screen() {
    if (outframe)
        outframe->ShowFullScreen(true, wxFULLSCREEN_ALL);
}

void zvtApp::leave_output_full_screen() {
    if (outframe)
        outframe->leave_full_screen();
}

void zvtApp::forget_outframe() {
    outframe = nullptr;
    zvt_outputgeometry::set_output_window(nullptr);
}

void zvtApp::show_outwin(bool show) {
    if (outframe)
        outframe->Show(show);
}
