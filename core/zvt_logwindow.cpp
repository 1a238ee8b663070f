#include "core/zvt_logwindow.h"

#include <wx/frame.h>
#include <wx/thread.h>

namespace {

// Messages of other threads are no longer shown once this many were shown.
const int shown_limit = 1000;
// Pixels each way below which the client area is a passing one.
const int least_text_area = 64;

wxString thread_prefix(wxThreadIdType thread) {
    return wxString::Format("(thread %lu) ", static_cast<unsigned long>(thread));
}

} // namespace

std::atomic<int> zvt_logwindow::instances{0};

zvt_logwindow::zvt_logwindow(wxWindow* parent, const wxString& title, bool pass_to_old)
    : wxLogWindow(parent, title, false, pass_to_old) {
    ++instances;
    wxFrame* frame = GetFrame();
    // Closing the frame only hides it, so it can be shown again.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            frame->Close();
        else
            event.Skip();
    });
    frame->Bind(wxEVT_SIZE, [frame](wxSizeEvent& event) {
        if (holds_text_area(frame->GetClientSize()))
            event.Skip();
    });
}

// Under a window manager that tells the frame's sides, the toolkit maps the
// frame at a client area of a pixel or two before it takes its real size; a
// text area laid out into that cannot fit its scroll bars and the toolkit
// complains. The text area keeps its size until the real one comes.
bool zvt_logwindow::holds_text_area(const wxSize& client) {
    return client.GetWidth() >= least_text_area && client.GetHeight() >= least_text_area;
}

zvt_logwindow::~zvt_logwindow() {
    --instances;
}

bool zvt_logwindow::exists() {
    return instances > 0;
}

bool zvt_logwindow::past_limit() const {
    return shown_count > shown_limit;
}

// Lines of other threads arrive here either on their own thread or, when the
// toolkit buffered them, later on the GUI thread; the record's thread id tells
// both apart from the GUI thread's own lines.
void zvt_logwindow::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
    if (info.threadId == wxThread::GetMainId()) {
        show(level, msg, info);
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    if (past_limit())
        return;
    queue.push_front({level, thread_prefix(info.threadId) + msg, info.timestampMS});
}

// The toolkit keeps what other threads log in a buffer of its own and hands
// it to the active target only when the event loop goes idle, which a show
// that keeps the paint busy seldom lets it do: so the paint asks for it.
void zvt_logwindow::flush_queue() {
    if (wxLog::GetActiveTarget() == this)
        wxLog::FlushActive();
    std::lock_guard<std::mutex> hold(lock);
    if (past_limit()) {
        queue.clear();
        return;
    }
    while (!queue.empty()) {
        const log_entry& entry = queue.back();
        wxLogRecordInfo info(__FILE__, __LINE__, __func__, nullptr);
        info.timestampMS = entry.time;
#if WXWIN_COMPATIBILITY_3_0
        info.timestamp = static_cast<time_t>(entry.time / 1000);
#endif
        show(entry.level, entry.text, info);
        queue.pop_back();
    }
}

void zvt_logwindow::show(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) {
    ++shown_count;
    wxLogWindow::DoLogRecord(level, text, info);
}
