#pragma once
// What the compression thread tells the view that shows its work: the
// tasks whenever they change and each frame it compressed. The editor shows
// them and registers itself with the thread; without a view the thread does
// no work.
//
// Threads: both calls come under the thread's task lock, from the GUI
// thread (tasks added, removed) or from the compression thread (progress).

#include "media/t_cachetask.h"

#include <map>

class zvt_cached_media;

class zvt_compressionview {
public:
    using task_map = std::map<zvt_cached_media*, t_cachetask>;

    zvt_compressionview() = default;
    zvt_compressionview(const zvt_compressionview&) = delete;
    zvt_compressionview& operator=(const zvt_compressionview&) = delete;
    virtual ~zvt_compressionview() = default;

    virtual void set_compression_tasks(const task_map& tasks) = 0;
    virtual void update_compression_progress(zvt_cached_media* media, int total, int done) = 0;
};
