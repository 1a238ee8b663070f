#pragma once
// A movie file whose frames go through the frame cache: it is never played,
// each frame is read on its own. Two readers serve it: the import reader
// feeds the compression thread, which puts every frame into the disk frame
// cache, and the playback reader fetches frames for drawing only when
// "/media/avi/" "loadbehaviour" is 0 or 1; by default a clip shows what the
// import and the frame cache have loaded.
//
// Frames are stored as A, R, G, B bytes, the bottom row first, marked
// GL_BGRA: the pooled upload's packed 8-8-8-8 type reads that order.

#include "core/zvt_cachedsetting.h"
#include "media/zvt_pooledmedia.h"

#include <memory>
#include <mutex>

class zvt_moviereader;

class zvt_cachedquicktime : public zvt_pooledmedia {
public:
    zvt_cachedquicktime();
    // Closes both readers.
    ~zvt_cachedquicktime() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::quicktime; }
    // Refused with "File does not exist", "Do not open QT by preferences",
    // "QuickTime returned: " and the reader's code, or "User Canceled" when
    // the import is declined; a file without pictures is refused without a
    // text. The import reader goes when every frame is on disk already.
    bool open(const wxString& name) override;
    // Requester 4 (the compression thread) reads on the import reader, any
    // other on the playback reader as the load behaviour allows. A frame
    // that holds data already is left alone.
    void loadFrame(int frame, int requester) override;
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    bool is_cached_movie() override { return true; }

    // The kind a file of this media is classified as by its extension: movie
    // for "avi", "mpg" and "mpeg", quicktime for "mov" (any letter case);
    // unknown for every other file, which this media is never made for.
    static zvt_mediakind kind_for_extension(const wxFileName& file);

    // The code of the last reader open; -1 before any.
    int get_last_error() const { return last_error; }

private:
    // A reader and the lock that keeps it to one thread at a time.
    struct guarded_reader {
        std::unique_ptr<zvt_moviereader> reader;
        std::mutex lock;
    };

    int open_reader(guarded_reader& slot);
    void fetch(guarded_reader& slot, int frame);

    int last_error = -1;
    // Read for every frame a clip asks for; GUI thread.
    zvt_cachedsetting<int> load_behaviour{"/media/avi/", "loadbehaviour", 2};
    guarded_reader playback;
    guarded_reader import;
};
