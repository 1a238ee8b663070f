/*
 * Keeps one shared media object per file name: open_media classifies the file, lets the factory
 * make the matching class, opens it and stores it under its full path in a map guarded by a
 * recursive mutex, adding non-internal media to a sorted name list of their kind. Open failures
 * are logged, and on the GUI thread are kept for the hint line of the next running paint. Each
 * paint calls update, then process_load_requests, which at most once per interval weighs the frame
 * cache and textures against the memory budget. When over it, it trims raw frames, strips chunks
 * of unused movies and drops chunks no clip will show soon. The constructor starts the compression
 * thread and the loader before opening live sources, and the destructor stops both before any
 * media goes.
 */
#include "media/zvt_globalmediacache.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_questions.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_singleton.h"
#include "media/t_decoder.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cached_pic.h"
#include "media/zvt_cached_swf.h"
#include "media/zvt_cachedpicturefolder.h"
#include "media/zvt_cachedquicktime.h"
#include "media/zvt_cachedtext.h"
#include "media/zvt_clipmaker.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_ffmpegcodecchoice.h"
#include "media/zvt_externalcachedmedia.h"
#include "media/zvt_ffmpegmedia.h"
#include "media/zvt_framecache.h"
#include "media/zvt_livecapture.h"
#include "media/zvt_loadrecords.h"
#include "media/zvt_pooledmedia.h"
#include "media/zvt_queueingcacheloader.h"
#include "media/zvt_sequencechoices.h"
#include "media/zvt_syncmaster.h"
#include "media/zvt_v4l2capturedevices.h"
#include "media/zvt_videobridge.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_hintline.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"
#include "platform/zvt_regularfile.h"
#include "platform/zvt_systemmemory.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/utils.h>
#include "gl/zvt_freeimage.h"

#include <algorithm>
#include <deque>
#include <list>
#include <set>

namespace {

// Buffers of the pool unused for this long are given back to the system.
const int pool_trim_age_ms = 3000;
// process_load_requests acts at most once per this many milliseconds of canvas clock.
const int trim_interval_ms = 1000;
// How many coming steps each clip is asked to predict when deciding which chunks to keep.
const int trim_prediction_steps = 6;

// Resolves environment variables, dots, tilde and relative parts, so that a relative and an
// absolute spelling of one file give one full path and one map key.
const int path_normalisation = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                               wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

// The map key is the name's UTF-8 bytes, compared byte by byte, so names differing only in case
// are different keys.
std::string key_of(const wxString& name) {
    return std::string(name.utf8_str());
}

// Every movie-like kind shares the movie list; text, video bridge and any other kind get null, so
// store lists them nowhere.
wxArrayString* list_for_type(zvt_mediakind type, wxArrayString& movies, wxArrayString& pictures,
                             wxArrayString& swfs, wxArrayString& lives) {
    switch (type) {
    case zvt_mediakind::movie:
    case zvt_mediakind::quicktime:
    case zvt_mediakind::picture_folder:
    case zvt_mediakind::external:
    case zvt_mediakind::ffmpeg:
        return &movies;
    case zvt_mediakind::picture:
        return &pictures;
    case zvt_mediakind::swf:
        return &swfs;
    case zvt_mediakind::live_capture:
        return &lives;
    default:
        return nullptr;
    }
}

// The chunks the movie's clips will show in their next steps; preload
// clips wait in the bank and predict nothing worth keeping. GUI thread, so
// no clip goes while it is asked.
std::set<int> predicted_chunks(zvt_cached_media& movie) {
    // The users are gathered first and asked for predictions only after the visit has ended.
    std::vector<zvt_wptr<zvt_widget>> users;
    movie.visit_users([&users](const zvt_wptr<zvt_widget>& user) { users.push_back(user); });
    std::list<int> chunks;
    for (const zvt_wptr<zvt_widget>& user : users) {
        zvt_syncmaster* clip = media_user_of(user.get());
        if (clip && !clip->waits_in_bank())
            clip->predict_frame_times(chunks, trim_prediction_steps);
    }
    // The set drops the duplicates that several clips of one movie give; trim_unpredicted_chunks
    // looks record first frames up in it.
    return std::set<int>(chunks.begin(), chunks.end());
}

// Media are regular files or picture folders. A path that does not exist
// passes, for the media's own open to report.
bool is_special_file(const wxString& path) {
    // The reason text is filled by the check but not used here.
    wxString reason;
    return zvt_regularfile::is_special(path, reason);
}

} // namespace

// Free memory is measured once, here; a relative budget is a share of this figure for the whole
// run.
zvt_globalmediacache::zvt_globalmediacache(std::unique_ptr<zvt_capturedevices> devices)
    : capture_devices(devices ? std::move(devices) : std::make_unique<zvt_v4l2capturedevices>()),
      free_memory_at_start(zvt_systemmemory::free_bytes()) {
    Singleton<zvt_config>::scoped store;
    clear_textures();
    make_shared_textures();
    compressthread = std::make_unique<zvt_compressthread>();
    // The loader gets the cache itself, so it is made after the compression thread it works
    // beside.
    loader = std::make_unique<zvt_queueingcacheloader>(*this);
    if (store->get_bool("/media/live/", "open", true))
        open_live_sources();
}

void zvt_globalmediacache::open_live_sources() {
    try {
        // Only here is device_names filled; if listing throws, no device is opened and the
        // loopback source is skipped too.
        device_names = capture_devices->list_names();
        for (const wxString& name : device_names)
            if (should_open_live_device(name))
                open_live_device(name);
        // The loopback source always passes the filter, since live_device_is_known accepts its
        // name.
        open_live_device(zvt_livecapture::loopback_name);
    } catch (...) {
        report_error(
            "Serious problems opening live devices - \n\t\t\t\t\t\tcannot even enumerate device names");
    }
}

bool zvt_globalmediacache::should_open_live_device(const wxString& name) {
    Singleton<zvt_config>::scoped store;
    // With the default "ignoreunknown" on, a device whose "opening_state" is "unknown" stays
    // closed; with it off, every listed device is opened.
    return !store->get_bool("/media/live/", "ignoreunknown", true) || live_device_is_known(name);
}

bool zvt_globalmediacache::live_device_is_known(const wxString& name) {
    if (name == zvt_livecapture::loopback_name)
        return true;
    Singleton<zvt_config>::scoped store;
    return store->get_string(live_device_path(name), "opening_state", "unknown") == "known";
}

wxString zvt_globalmediacache::live_device_path(const wxString& name) {
    return "/media/live/" + zvt_config::make_key(name);
}

bool zvt_globalmediacache::open_live_device(const wxString& name) {
    // A device already in the cache counts as success; its key is the name as given, not
    // normalised.
    if (find(key_of(name)))
        return true;
    try {
        std::unique_ptr<zvt_cached_media> capture = capture_devices->make_media(name);
        if (!capture->open(name)) {
            report_failed_open(name, *capture);
            return false;
        }
        // Stored under the raw device name; a non-internal live capture also joins live_names.
        store(name, std::move(capture));
        return true;
    } catch (...) {
        report_error("Serious problems opening live device " + name);
        return false;
    }
}

zvt_globalmediacache::~zvt_globalmediacache() {
    // Both threads stop first so neither reads a chunk or a media while those are freed; load
    // records and cached frames go before the media they belong to.
    compressthread.reset();
    loader.reset();
    zvt_loadrecords::clear();
    zvt_framecache::drop_all();
    while (!media.empty())
        media.erase(media.begin());
    // No movie decoder's thread outlives the cache.
    t_decoder::reap_finished_decoders(true);
    zvt_pooledmedia::free_upload_buffer();
    clear_textures();
}

void zvt_globalmediacache::update() {
    // Level 2 and up means use has reached the budget.
    if (evaluate_memory_scheme().level > 1)
        purge_free_textures();
    release_tagged_textures(1);
    for (auto& [name, opened] : media)
        opened->frame_update();
    t_decoder::reap_finished_decoders();
    // A run's first paint comes at clock 0, before the window is in view and
    // seconds before the next: the notice waits for the clock to run.
    if (!unopened_notice.empty() && frame_time_ms != 0) {
        zvt_hintline::show(unopened_notice, frame_time_ms);
        unopened_notice.clear();
    }
}

void zvt_globalmediacache::process_load_requests() {
    // In 64 bits: an external clock may jump anywhere in the int range.
    if (static_cast<long long>(frame_time_ms) - last_schedule_ms < trim_interval_ms)
        return;
    // The stamp is set before the level test, so even a calm check at level 0 waits a full
    // interval before the next.
    last_schedule_ms = frame_time_ms;
    Singleton<zvt_heapmanager>::scoped pool;
    // The heap pool is trimmed every interval, whatever the level.
    pool->trim(pool_trim_age_ms);
    const t_memory_state memory = evaluate_memory_scheme();
    // Below half the budget nothing is dropped.
    if (memory.level == 0)
        return;
    zvt_framecache::trim_frames(static_cast<long long>(memory.budget));
    // Works on a copy so the lock is not held while chunks are dropped.
    const std::vector<zvt_cached_media*> movies = copy_media();
    strip_unused_movies(movies);
    // Measured again: what the steps above gave back counts already.
    trim_unpredicted_chunks(movies,
                            evaluate_memory_scheme().bytes_in_use - static_cast<long long>(memory.budget));
}

std::vector<zvt_cached_media*> zvt_globalmediacache::copy_media() {
    std::lock_guard<std::recursive_mutex> hold(cache_lock);
    std::vector<zvt_cached_media*> copy;
    copy.reserve(media.size());
    for (auto& [name, opened] : media)
        copy.push_back(opened.get());
    return copy;
}

void zvt_globalmediacache::strip_unused_movies(const std::vector<zvt_cached_media*>& movies) {
    for (zvt_cached_media* movie : movies) {
        // Only unused movies of frame-cache kinds that have loaded records are stripped.
        if (!uses_frame_cache(movie->get_type()) || movie->user_count() > 0 ||
            !zvt_loadrecords::has_entry(movie))
            continue;
        wxLogDebug("STRIP %s", movie->get_file_name().GetFullName());
        zvt_loadrecords::strip(movie);
    }
}

void zvt_globalmediacache::trim_unpredicted_chunks(const std::vector<zvt_cached_media*>& movies,
                                                   long long excess) {
    for (zvt_cached_media* movie : movies) {
        // Tested once per movie, so a movie begun is handled whole even if the excess falls below
        // zero part way.
        if (excess <= 0)
            return;
        if (!uses_frame_cache(movie->get_type()) || movie->user_count() == 0 ||
            !zvt_loadrecords::has_entry(movie))
            continue;
        const std::set<int> needed = predicted_chunks(*movie);
        // A movie whose clips predict nothing keeps every chunk.
        if (needed.empty())
            continue;
        // take removes all of the movie's records; those still predicted are appended back, the
        // rest are dropped and their bytes counted off the excess.
        for (const tloadproto& record : zvt_loadrecords::take(movie)) {
            if (needed.count(record.first_frame)) {
                zvt_loadrecords::append(record);
                continue;
            }
            zvt_framecache::drop_chunk(movie, record.first_frame);
            excess -= record.bytes;
        }
    }
}

long long zvt_globalmediacache::memory_budget() const {
    if (memory_scheme.get() == memory_settings::fixed_scheme || free_memory_at_start < 0)
        return static_cast<long long>(fixed_amount.get()) << 20;
    // A setting of 25 with 8 GiB free at start gives a 2 GiB budget.
    return relative_amount.get() * free_memory_at_start / 100;
}

zvt_globalmediacache::t_memory_state zvt_globalmediacache::evaluate_memory_scheme() const {
    t_memory_state state;
    state.budget = static_cast<double>(memory_budget());
    state.bytes_in_use = zvt_framecache::bytes() + texture_memory();
    state.level = memory_level(state.bytes_in_use, state.budget);
    return state;
}

int zvt_globalmediacache::memory_level(long long bytes_in_use, double budget) {
    if (budget <= 0.0)
        return bytes_in_use > 0 ? 4 : 0;
    // Twice the share of the budget, rounded down and capped: 400 of 1000 gives 0.8, level 0; 1500
    // of 1000 gives 3.0, level 3; anything from twice the budget gives 4.
    return static_cast<int>(std::clamp(2.0 * static_cast<double>(bytes_in_use) / budget, 0.0, 4.0));
}

void zvt_globalmediacache::flush_textures() {
    // update first, so the per-paint textures are back in the pool before frame textures are
    // released and free ones purged.
    update();
    release_frame_textures();
    purge_free_textures();
}

zvt_mediakind zvt_globalmediacache::classify_media(const wxFileName& file) {
    const wxString path = file.GetFullPath();
    // Empty and special paths are refused before any name test, so no pipe or device is probed.
    if (path.empty() || is_special_file(path))
        return zvt_mediakind::unknown;
    // FreeImage is asked first, so any extension it knows opens as a picture, ahead of every test
    // below.
    if (FreeImage_GetFIFFromFilename(path.fn_str()) != FIF_UNKNOWN)
        return zvt_mediakind::picture;
    const wxString ext = file.GetExt().Lower();
    if (ext == "zvtbridge")
        return zvt_mediakind::video_bridge;
    if (ext == "zvttext")
        return zvt_mediakind::text;
    if (ext == "swf")
        return zvt_mediakind::swf;
    if (ffmpeg_accepts_file(file))
        return zvt_mediakind::ffmpeg;
    const zvt_mediakind cached_movie = zvt_cachedquicktime::kind_for_extension(file);
    if (cached_movie != zvt_mediakind::unknown)
        return cached_movie;
    if (zvt_externalcachedmedia::has_video_info(file))
        return zvt_mediakind::external;
    return zvt_mediakind::unknown;
}

int zvt_globalmediacache::compare_media_names(const wxString& first, const wxString& second) {
    // Folders and extensions are ignored, so equal names in different folders compare as 0.
    return wxFileName(first).GetName().Lower().compare(wxFileName(second).GetName().Lower());
}

std::unique_ptr<zvt_cached_media> zvt_globalmediacache::create_media(zvt_mediakind kind,
                                                                     const wxString& name) const {
    // A picture that is part of a numbered run opens as a picture folder; this must come before
    // the plain picture case.
    if (kind == zvt_mediakind::picture && zvt_cachedpicturefolder::is_picture_sequence(wxFileName(name)))
        return std::make_unique<zvt_cachedpicturefolder>();
    if (kind == zvt_mediakind::picture)
        return std::make_unique<zvt_cached_pic>();
    if (kind == zvt_mediakind::swf)
        return std::make_unique<zvt_cached_swf>();
    if (kind == zvt_mediakind::text)
        return std::make_unique<zvt_cachedtext>();
    if (kind == zvt_mediakind::video_bridge)
        return std::make_unique<zvt_videobridge>();
    if (kind == zvt_mediakind::ffmpeg)
        return std::make_unique<zvt_ffmpegmedia>();
    if (kind == zvt_mediakind::movie || kind == zvt_mediakind::quicktime)
        return std::make_unique<zvt_cachedquicktime>();
    return nullptr;
}

void zvt_globalmediacache::report_unknown_type(const wxString& name, bool internal) {
    // Off the GUI thread an unknown type is not reported at all.
    if (wxThread::IsMain())
        report_unopened(_("Cannot open this media type: ") + name, internal);
}

zvt_cached_media* zvt_globalmediacache::find(const std::string& key) {
    // Recursive, so a thread that already holds the lock can take it again.
    std::lock_guard<std::recursive_mutex> hold(cache_lock);
    auto found = media.find(key);
    return found == media.end() ? nullptr : found->second.get();
}

zvt_cached_media* zvt_globalmediacache::open_media(const wxString& name, bool internal, bool reopen) {
    // "null", in any case, names no media.
    if (name.Lower() == "null")
        return nullptr;
    wxFileName file(name);
    file.Normalize(path_normalisation);
    if (reopen)
        return reopen_in_place(name, file.GetFullPath());
    // The raw name is tried first, matching media stored under it such as live devices; files
    // opened here are stored under the full path.
    if (zvt_cached_media* cached = find(key_of(name)))
        return cached;
    const wxString full = file.GetFullPath();
    if (zvt_cached_media* cached = find(key_of(full)))
        return cached;

    std::unique_ptr<zvt_cached_media> opened;
    try {
        opened = create_media(classify_media(file), full);
        if (!opened) {
            report_unknown_type(full, internal);
            return nullptr;
        }
        opened->set_internal(internal);
        opened->set_opening(true);
        if (!opened->open(full)) {
            // The failed object is freed when this call returns, so any compression task it queued
            // while opening is removed first.
            compressthread->remove_task(opened.get());
            report_failed_open(full, *opened);
            return nullptr;
        }
        opened->set_opening(false);
        return store(full, std::move(opened));
    } catch (...) {
        // opened is still null when create_media itself threw.
        if (opened)
            compressthread->remove_task(opened.get());
        report_unopened(
            wxString::Format("severe error opening %s - \nis media layer correctly installed?", full),
            internal);
        return nullptr;
    }
}

zvt_cached_media* zvt_globalmediacache::store(const wxString& name,
                                              std::unique_ptr<zvt_cached_media> opened) {
    zvt_cached_media* stored = opened.get();
    {
        std::lock_guard<std::recursive_mutex> hold(cache_lock);
        media[key_of(name)] = std::move(opened);
        if (!stored->is_internal())
            if (wxArrayString* list =
                    list_for_type(stored->get_type(), movie_names, picture_names, swf_names, live_names)) {
                // Each add is followed by a sort, so the list stays in compare_media_names order.
                list->Add(name);
                list->Sort(compare_media_names);
            }
    }
    // Choice widgets are refreshed after the lock is released.
    if (!stored->is_internal())
        zvt_choice2::refresh_all();
    return stored;
}

void zvt_globalmediacache::report_failed_open(const wxString& name, const zvt_cached_media& failed) {
    wxString text = wxString::Format("not opening %s ", name);
    if (!failed.get_error_text().empty())
        text += " / " + failed.get_error_text();
    report_unopened(text, failed.is_internal());
}

void zvt_globalmediacache::report_unopened(const wxString& text, bool internal) {
    report_error(text);
    if (!internal && wxThread::IsMain())
        unopened_notice = text;
}

// The object stays where it is, so every holder of its pointer keeps a valid
// media; it swaps its contents only when the file opens again, and its name
// stands in the lists once as before.
zvt_cached_media* zvt_globalmediacache::reopen_in_place(const wxString& name, const wxString& full) {
    zvt_cached_media* cached = find(key_of(name));
    if (!cached)
        cached = find(key_of(full));
    // Not cached gives null; off the GUI thread, or for media that cannot reload, the cached
    // object comes back untouched.
    if (!cached || !wxThread::IsMain() || !cached->can_reload())
        return cached;
    if (is_special_file(full)) {
        report_unknown_type(full, cached->is_internal());
        return cached;
    }
    try {
        // A failed reopen is reported and the same object is returned.
        if (!cached->open(full))
            report_failed_open(full, *cached);
    } catch (...) {
        report_unopened(
            wxString::Format("severe error opening %s - \nis media layer correctly installed?", name),
            cached->is_internal());
    }
    return cached;
}

zvt_cached_media* zvt_globalmediacache::reload_media(const wxString& name) {
    return open_media(name, false, true);
}

void zvt_globalmediacache::open_dropped_files(const wxArrayString& files, int x, int y) {
    zvt_sequencechoices sequences;
    for (const wxString& file : files) {
        // A file already taken into an earlier sequence is skipped.
        if (sequences.taken(file))
            continue;
        zvt_cached_media* opened = open_media(file);
        if (!opened)
            continue;
        sequences.opened(opened);
        std::deque<unsigned> hits;
        if (global_widgetreg)
            hits = widgets_at(x, y);
        // The first widget hit may take the file; if it does not, the file becomes a new clip.
        if (!hits.empty() && global_widgetreg->get(hits.front())->drop_file(file))
            continue;
        zvt_clipmaker::make(opened);
    }
}

// The operator asked for the files, by the dialog or by dragging the
// default clip out: what does not open is told in a box.
void zvt_globalmediacache::open_media_dialog(bool ask) {
    // Lives for the whole call, covering every open below.
    const zvt_requestfailures asked;
    Singleton<zvt_config>::scoped store;
    wxArrayString paths;
    if (ask) {
        zvt_questions::file_request request;
        request.message = "Open Media";
        request.default_dir = store->get_string("filedialogproperties", "lastopenmedia", "");
        request.wildcard = "Media files (*.jpg;*.avi;*.swf;*.*)|*.jpg;*.avi;*.swf;*.*";
        request.style = wxFD_OPEN | wxFD_MULTIPLE;
        zvt_questions::file_answer answer = zvt_questions::choose_file(request);
        // A cancelled dialog or an empty choice opens nothing and leaves the saved folder alone.
        if (!answer.chosen || answer.paths.empty())
            return;
        // The first chosen path is saved as the starting point of the next dialog.
        store->set_string("filedialogproperties", "lastopenmedia", answer.paths[0]);
        paths = answer.paths;
    } else {
        // Without a setting the default clip is a relative path under "footage".
        paths.Add(store->get_string("/windows/misc/", "defaultclip",
                                    wxString("footage") + wxFileName::GetPathSeparator() +
                                        "WalkingMan_Outline_Loop_.avi"));
    }
    // The -1, -1 point stands for no drop point, as for a drop that no widget takes.
    open_dropped_files(paths, -1, -1);
}
