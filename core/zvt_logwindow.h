#pragma once
// The program's log target: the toolkit's log window (which also passes
// lines on to the previous target) that accepts lines from any thread.
// Lines logged on other threads are queued, with "(thread <id>) " in front,
// and shown by flush_queue, which the paint calls once per frame.

#include <wx/gdicmn.h>
#include <wx/log.h>

#include <atomic>
#include <deque>
#include <mutex>

class zvt_logwindow : public wxLogWindow {
public:
    // Becomes the active log target; the frame starts hidden, and Escape
    // hides it again, as it closes a dialog.
    zvt_logwindow(wxWindow* parent, const wxString& title, bool pass_to_old);
    ~zvt_logwindow() override;

    // Shows the lines of other threads logged so far, oldest first, the
    // toolkit's buffered ones included, until more than 1000 lines have been
    // shown; after that they are dropped. GUI thread only.
    void flush_queue();

    // Whether a log window exists, i.e. whether error lines have a place to
    // go other than stderr.
    static bool exists();

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    struct log_entry {
        wxLogLevel level;
        // With the thread prefix already in front.
        wxString text;
        // The toolkit's time stamp, milliseconds since the Epoch.
        wxLongLong_t time;
    };

    static bool holds_text_area(const wxSize& client);
    bool past_limit() const;
    void show(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info);

    std::mutex lock;
    // Newest at the front.
    std::deque<log_entry> queue;
    std::atomic<int> shown_count{0};

    static std::atomic<int> instances;
};
