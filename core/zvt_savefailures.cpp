/*
 * Collects save failures into one "Not saved" box per batch. A batch object raises a shared depth
 * counter, and show() either queues text while any batch is open or shows it at once. The
 * outermost batch's destructor empties the queue into a box. run_save turns anything a save throws
 * into one reported failure.
 */
#include "core/zvt_savefailures.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_failurebox.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <exception>

namespace {

// GUI thread only.
struct t_batch {
    // Count of batches open now; the failures are shown only when it drops back to 0.
    int depth = 0;
    std::vector<wxString> failures;
};

t_batch& batch() {
    static t_batch open;
    return open;
}

} // namespace

zvt_savefailures::zvt_savefailures() {
    ++batch().depth;
}

zvt_savefailures::~zvt_savefailures() {
    t_batch& open = batch();
    // An inner batch, or a batch with nothing to report, shows no box.
    if (--open.depth > 0 || open.failures.empty())
        return;
    const std::vector<wxString> failures = std::move(open.failures);
    // A moved-from vector is in an unspecified state, so it is emptied here to let the next batch
    // start clean.
    open.failures.clear();
    show_box(failures);
}

void zvt_savefailures::show(const wxString& text) {
    // Without an application, or off the main thread, the text is dropped.
    if (!wxTheApp || !wxThread::IsMain())
        return;
    if (batch().depth > 0)
        batch().failures.push_back(text);
    else
        show_box({text});
}

void zvt_savefailures::run_save(const wxString& failure, const std::function<void()>& save) {
    wxString reason;
    try {
        save();
        return;
    } catch (const std::exception& thrown) {
        reason = wxString::FromUTF8(thrown.what());
    } catch (const char* thrown) {
        reason = wxString::FromUTF8(thrown);
    } catch (...) {
        reason = "an unknown error";
    }
    report_save_failure(failure + ": " + reason);
}

void zvt_savefailures::show_box(const std::vector<wxString>& failures) {
    zvt_failurebox::show("Not saved", "%zu documents were not saved:", failures);
}
