#pragma once
// The fixture of the patch and set tests: the track test's context,
// settings, editor and track manager, with a set as global_set, file
// dialogs answered from a script and error lines recorded.

#include "composition/zvt_patch.h"
#include "composition/zvt_set.h"
#include "zvt_logcapture.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tracktest.h"

#include <memory>
#include <string>

class zvt_settest : public zvt_editortracktest {
protected:
    zvt_settest() : zvt_editortracktest(zvt_testservices::set) {}

    // A new set as global_set, made with the settings as they are now.
    void make_set();
    std::string file(const std::string& name) const { return folder + name; }
    // A uniform width x height picture on the active track's slot 0, the
    // track composed.
    void show_colour(int track_index, unsigned char r, unsigned char g, unsigned char b);
    // The patch's picture at the fraction of its width and height.
    static zvt_rgba picture_pixel(const zvt_patch& patch, float u, float v);
    int error_count() { return store->get_int("/stability/", "allerrcount", 0); }

    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvt_logcapture log{true};
    std::unique_ptr<zvt_set>& set = services.current_set;
};
