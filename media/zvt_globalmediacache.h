#pragma once
// The global media cache: the open media by file name, shared by every
// clip, button picture and effect texture that names the same file; the
// media factory that picks the media class for a file; sorted name lists of
// the listed media per kind; and, through zvt_texturepool, the texture pool
// with its shared textures. One instance, kept in global_mediacache; created
// and deleted with the main canvas's context current. GUI thread only.

#include <GL/glew.h>

#include "core/zvt_cachedsetting.h"
#include "gl/zvt_texturepool.h"
#include "media/zvt_capturedevices.h"
#include "media/zvt_mediakind.h"
#include "media/zvt_mediapictures.h"
#include "media/zvt_memorysettings.h"

#include <wx/arrstr.h>
#include <wx/filename.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class zvt_cached_media;
class zvt_compressthread;
class zvt_queueingcacheloader;

class zvt_globalmediacache : public zvt_texturepool {
public:
    // Starts with an empty texture pool and makes the shared textures, then
    // starts the compression thread and the cache loader, then lists and
    // opens the live sources. Capture devices: the system's
    // (zvt_v4l2capturedevices) when none are given.
    explicit zvt_globalmediacache(std::unique_ptr<zvt_capturedevices> devices = nullptr);
    // Stops the compression thread and the cache loader, then frees the
    // loaded frame chunks, every media, every stopped movie decoder (waiting
    // for its thread), then every texture.
    ~zvt_globalmediacache();
    zvt_globalmediacache(const zvt_globalmediacache&) = delete;
    zvt_globalmediacache& operator=(const zvt_globalmediacache&) = delete;

    // How full memory is: level 0 below half the budget, 1 from half, 2 at
    // the budget, up to 4 at twice it.
    struct t_memory_state {
        int level = 0;
        double budget = 0.0;
        long long bytes_in_use = 0;
    };

    // Once per painted frame, context current: free textures are purged
    // from level 2 on, the per-paint textures go back to the pool, every
    // media gets its per-frame call and the movie decoders whose threads
    // have ended are deleted. The last medium asked for since the paint
    // before that could not be opened is named on the hint line.
    void update();
    // Once per painted frame, right after update; at most once a second of
    // canvas clock, from level 1 on, it trims the heap manager's pool, the
    // raw frames in memory to the budget, drops the loaded chunks of movies
    // nobody uses and, while still over the budget, those the clips will
    // not show soon.
    void process_load_requests();
    // The frame memory budget in bytes from the "/memory/" settings: a fixed
    // amount of MiB, or a percentage of the memory free at start (the fixed
    // amount when the system cannot tell). Each amount is read within its
    // range (zvt_memorysettings): a negative one counts as 0, a percentage
    // past 100 as 100.
    long long memory_budget() const;
    // The budget against the frame memory cache and the textures, with the
    // settings as they are now.
    t_memory_state evaluate_memory_scheme() const;
    // The level for bytes in use against a budget; a budget of 0 or less
    // is full as soon as anything is in use.
    static int memory_level(long long bytes_in_use, double budget);

    // Drops the loaded chunks of the movies (kinds that use the frame cache)
    // that no clip uses.
    static void strip_unused_movies(const std::vector<zvt_cached_media*>& movies);
    // For each used movie in turn while the excess bytes last: drops its
    // loaded chunks that none of its clips (preload clips aside) will show
    // in the next six steps. A movie is handled whole once begun; a movie
    // whose clips predict nothing keeps every chunk.
    static void trim_unpredicted_chunks(const std::vector<zvt_cached_media*>& movies, long long excess);
    // The open media, in name order, taken under the cache's lock so that
    // background readers see a whole map. The cache keeps every media until
    // it goes itself.
    std::vector<zvt_cached_media*> copy_media();

    zvt_compressthread& get_compressthread() { return *compressthread; }
    // On a canvas resize, context current: textures of every size are given
    // up, so the next paints make them at the new one.
    void flush_textures();

    // The shared media object for the name; null for "null", for unknown
    // kinds and for a file that cannot be opened (reported; on the GUI thread
    // also on the hint line at the next paint, unless internal, since the
    // log window is seldom in view). A relative and
    // an absolute spelling of one file give the same object. Internal media
    // (the program's own pictures) stand in no name list. With reopen, a
    // cached media that can reload reads its file again in place. The cache
    // keeps ownership.
    zvt_cached_media* open_media(const wxString& name, bool internal = false, bool reopen = false);
    // Reads a cached picture's file again inside the same object (clips keep
    // valid pointers); a failed reload keeps the old picture. Null for a
    // name that is not cached.
    zvt_cached_media* reload_media(const wxString& name);
    // Opens each file and hands it to the widget nearest under the drop
    // point (main-canvas pixels, y upward; -1, -1 for none); a file no widget
    // takes becomes a new clip of the editor, and a file that does not open
    // is skipped. A run of numbered pictures is asked about once, and taken
    // as a sequence it is one clip (zvt_sequencechoices).
    void open_dropped_files(const wxArrayString& files, int x, int y);
    // With ask, the "Open Media" dialog; else the default clip of the settings.
    void open_media_dialog(bool ask);

    // Opens a capture device (or the loopback source) as a live media unless
    // it is cached already; true when it is (now) in the cache. A failure is
    // reported as "not opening " and the name. Context current.
    bool open_live_device(const wxString& name);
    // At start, with "/media/live/" "ignoreunknown" on, only devices whose
    // "opening_state" is "known", and the loopback source, are opened.
    static bool should_open_live_device(const wxString& name);
    static bool live_device_is_known(const wxString& name);
    // The settings element of a capture device: "/media/live/" and the key
    // of its name.
    static wxString live_device_path(const wxString& name);

    // The kind the factory opens the file as, from its name; unknown, without
    // opening it, for a path that names something other than a regular file
    // or a folder (a named pipe, a device).
    static zvt_mediakind classify_media(const wxFileName& file);
    // Compares the lower-cased names without folder and extension.
    static int compare_media_names(const wxString& first, const wxString& second);

    const wxArrayString& get_movie_names() const { return movie_names; }
    const wxArrayString& get_live_names() const { return live_names; }
    const wxArrayString& get_swf_names() const { return swf_names; }
    const wxArrayString& get_picture_names() const { return picture_names; }
    // The capture devices listed at start, in the system's order; none while
    // "/media/live/" "open" was off then.
    const wxArrayString& get_device_names() const { return device_names; }

private:
    // With "/media/live/" "open": the listed devices the settings allow,
    // then the loopback source.
    void open_live_sources();
    // The media object for a kind; null for kinds this program cannot open.
    std::unique_ptr<zvt_cached_media> create_media(zvt_mediakind kind, const wxString& name) const;
    // "Cannot open this media type: ", on the GUI thread only.
    void report_unknown_type(const wxString& name, bool internal);
    zvt_cached_media* find(const std::string& key);
    zvt_cached_media* reopen_in_place(const wxString& name, const wxString& full);
    zvt_cached_media* store(const wxString& name, std::unique_ptr<zvt_cached_media> opened);
    void report_failed_open(const wxString& name, const zvt_cached_media& failed);
    // Reports the text; on the GUI thread, unless internal, keeps it for the
    // hint line of the next paint.
    void report_unopened(const wxString& text, bool internal);

    std::unique_ptr<zvt_capturedevices> capture_devices;
    wxArrayString device_names;
    wxArrayString movie_names;
    wxArrayString live_names;
    wxArrayString swf_names;
    wxArrayString picture_names;
    std::map<std::string, std::unique_ptr<zvt_cached_media>> media;
    // Guards media and the name lists against the background readers that
    // copy them.
    std::recursive_mutex cache_lock;
    // What report_unopened keeps until a paint shows it. GUI thread.
    wxString unopened_notice;
    // Canvas clock of the last trimming.
    int last_schedule_ms = 0;
    // Bytes; -1 when the system cannot tell.
    long long free_memory_at_start = -1;
    // The budget is weighed every paint. GUI thread.
    using memory_settings = zvt_memorysettings;
    mutable zvt_cachedsetting<wxString> memory_scheme{memory_settings::path, memory_settings::scheme,
                                                      memory_settings::fixed_scheme};
    mutable zvt_cachedsetting<int> fixed_amount{memory_settings::fixed_path, memory_settings::amount,
                                                memory_settings::fixed_default, memory_settings::fixed_least,
                                                memory_settings::fixed_most};
    mutable zvt_cachedsetting<int> relative_amount{
        memory_settings::relative_path, memory_settings::amount, memory_settings::relative_default,
        memory_settings::relative_least, memory_settings::relative_most};
    // Widgets open their pictures here while the cache lives.
    zvt_mediapictures pictures{*this};
    // Last, so it stops before the media it works on go.
    std::unique_ptr<zvt_compressthread> compressthread;
    std::unique_ptr<zvt_queueingcacheloader> loader;
};
