#pragma once
// The list of media queued for compression, drawn on the editor's
// "Capture" tab: one row per media with a button that suspends or resumes
// it, the media file's path and the frames compressed so far. The editor
// hands it every new copy of the compression thread's tasks (GUI thread)
// and every progress report (compression thread); the rows, their maps and
// texts are guarded by row_lock, taken after the thread's task lock.

#include "media/zvt_compressthread.h"
#include "widgets/zvt_scrollbar.h"
#include "widgets/zvt_textbutton.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class zvt_cached_media;

class zvt_compressionprogress : public zvt_widget {
public:
    // Status buttons command with ids from here, in row order.
    static constexpr int first_row_id = 100;
    // Rows that fit the view before the list scrolls.
    static constexpr float visible_rows = 23.333332f;
    static constexpr float row_height = 1.2f;

    struct compressiontask {
        compressiontask();
        zvt_cached_media* media = nullptr;
        int done = 0;
        int total = 0;
        bool suspended = false;
        zvt_textbutton status;
        zvt_textbutton name;
        zvt_textbutton progress;
    };

    zvt_compressionprogress();
    ~zvt_compressionprogress() override;

    zvt_wtype get_type() const override { return WT_COMPRESSIONPROGRESS; }
    // The rows' buttons and the scroll bar take the mouse themselves.
    void handle_event(t_mouseevent*) override {}
    void draw() override;
    // A released status button flips its row, then the media's task.
    void on_command(t_command command) override;

    // Rebuilds every row from a copy of the tasks; only on the GUI thread,
    // where the rows' widgets live.
    void sync_tasks(const zvt_compressthread::task_map& copy);
    // Any thread.
    void update_progress(zvt_cached_media* media, int total, int done);
    void clear_rows();

    // How far the list moves up at the scroll bar's position.
    float list_shift();
    zvt_scrollbar& get_scrollbar() { return scrollbar; }

    // Texts of a row, for the views that show them: status, name, progress.
    struct row_texts {
        int id = 0;
        wxString status;
        wxString name;
        wxString progress;
    };
    std::vector<row_texts> texts();

private:
    void draw_row(compressiontask& row);

    zvt_scrollbar scrollbar;
    zvt_compressthread::task_map tasks;
    std::map<int, compressiontask*> rows_by_id;
    std::map<zvt_cached_media*, compressiontask*> rows_by_media;
    std::recursive_mutex row_lock;
    std::vector<std::unique_ptr<compressiontask>> rows;
};
