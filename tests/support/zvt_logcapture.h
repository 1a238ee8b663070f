#pragma once
// Records every line the toolkit's log hands on: installs a recording log
// target and, optionally, the program's log window in front of it, passing
// lines on to the recorder. Everything is put back at the end.

#include "core/zvt_logwindow.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

class zvt_logcapture {
public:
    // The level defaults to the one start-up sets: errors only.
    explicit zvt_logcapture(bool with_window, wxLogLevel level = wxLOG_Error)
        : previous_level(wxLog::GetLogLevel()) {
        wxLog::SetLogLevel(level);
        previous = wxLog::SetActiveTarget(&recorder);
        if (with_window)
            window = std::make_unique<zvt_logwindow>(nullptr, "test log window", true);
    }
    ~zvt_logcapture() {
        // The window puts the recorder back as the active target.
        window.reset();
        wxLog::SetActiveTarget(previous);
        wxLog::SetLogLevel(previous_level);
    }
    zvt_logcapture(const zvt_logcapture&) = delete;
    zvt_logcapture& operator=(const zvt_logcapture&) = delete;

    const std::vector<wxString>& lines() const { return recorder.lines; }
    // Every line recorded so far, each ended by a line break.
    wxString text() const {
        wxString all;
        for (const wxString& line : recorder.lines)
            all += line + "\n";
        return all;
    }
    zvt_logwindow& log_window() { return *window; }

    // What the log window's text area shows.
    wxString window_text() const {
        for (wxWindow* child : window->GetFrame()->GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                return text->GetValue();
        return wxString();
    }

private:
    class recording_log : public wxLog {
    public:
        std::vector<wxString> lines;

    protected:
        void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override {
            lines.push_back(msg);
        }
    };

    wxLogLevel previous_level;
    recording_log recorder;
    wxLog* previous = nullptr;
    std::unique_ptr<zvt_logwindow> window;
};
