/*
 * Runs on its own thread, queueing an idle event for the main frame every 5 milliseconds until
 * Delete asks it to stop.
 */
#include "app/zvt_msgsender.h"

#include "app/Zentravis_01.h"
#include "app/zvt_frame.h"

#include <wx/event.h>

wxThread::ExitCode msgsender::Entry() {
    while (!TestDestroy()) {
        zvtApp* app = zvtApp::current();
        if (app && app->get_frame()) {
            wxIdleEvent idle;
            app->get_frame()->GetEventHandler()->AddPendingEvent(idle);
        }
        wxMilliSleep(5);
    }
    return 0;
}
