/*
 * Holds the bookkeeping shared by all media. set_format fixes the size and frame count and derives
 * the texture layout, and get_frame later builds one frame record per frame from that count.
 * set_file resolves the disk cache folder through cache_folder_for, which may ask the operator on
 * the main thread for a new absolute root. Users and clips are separate sets, each guarded by its
 * own mutex.
 */
#include "media/zvt_cached_media.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_defaultcachefolder.h"
#include "media/zvt_framecache.h"
#include "media/zvt_loadrecords.h"
#include "gl/zvt_texturepool.h"

#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <cmath>
#include <cstdlib>

namespace {

// Gives the smallest power of two not below side, capped at 1 << 30: 640 gives 1024, and 0 or 1
// gives 1.
int power_of_two_at_least(uint32_t side) {
    int result = 1;
    while (static_cast<uint32_t>(result) < side && result < (1 << 30))
        result *= 2;
    return result;
}

// Asks for another absolute cache root when the stored one cannot be made;
// the root stays missing when the operator cancels.
wxString ask_for_cache_root(zvt_config& store, const wxString& root) {
    wxString message = wxString::Format("The previous cachepath '%s' does not exist anymore.", root);
    // A folder dialog can be shown only on the main thread, so elsewhere the missing root is
    // returned as it is.
    if (!wxThread::IsMain())
        return root;
    zvt_questions::file_request request;
    request.message = message + " Please Choose another one.";
    request.style = wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON;
    zvt_questions::file_answer answer = zvt_questions::choose_folder(request);
    if (!answer.chosen || answer.paths.empty())
        return root;
    // The choice is stored with a trailing slash and read back, so the root returned is what the
    // store now holds.
    store.set_string("/filecache/", "abspath", answer.paths[0] + "/");
    return store.get_string("/filecache/", "abspath", answer.paths[0] + "/");
}

wxString absolute_cache_root(zvt_config& store) {
    wxString root = store.get_string("/filecache/", "abspath", default_cache_folder());
    if (!wxDirExists(root)) {
        // A root that cannot be made is asked about below, not logged.
        wxLogNull quiet;
        // wxPATH_MKDIR_FULL also creates any missing parent folders.
        wxFileName::Mkdir(root, 0777, wxPATH_MKDIR_FULL);
    }
    if (!wxDirExists(root))
        root = ask_for_cache_root(store, root);
    return root;
}

} // namespace

// Spreads the disk checks of different media between 10000 and 19900 ms, in 100 ms steps.
zvt_cached_media::zvt_cached_media() : disk_check_interval_ms(10000 + 100 * (std::rand() % 100)) {}

zvt_cached_media::~zvt_cached_media() {
    // The media is dropped from the frame cache and the load records before the frame records
    // those may refer to are freed.
    zvt_framecache::drop_media(this);
    zvt_loadrecords::forget(this);
    std::lock_guard<std::recursive_mutex> hold(frame_lock);
    while (!frames.empty())
        frames.pop_back();
}

void zvt_cached_media::set_user(bool attach, zvt_wptr<zvt_widget> clip) {
    std::lock_guard<std::mutex> hold(user_lock);
    if (attach)
        users.insert(clip);
    else
        users.erase(clip);
    users_changed(static_cast<int>(users.size()));
}

int zvt_cached_media::user_count() {
    std::lock_guard<std::mutex> hold(user_lock);
    return static_cast<int>(users.size());
}

void zvt_cached_media::visit_users(const std::function<void(const zvt_wptr<zvt_widget>&)>& visit) {
    std::lock_guard<std::mutex> hold(user_lock);
    for (const zvt_wptr<zvt_widget>& user : users)
        visit(user);
}

void zvt_cached_media::register_clip(bool add, zvt_wptr<zvt_widget> clip) {
    std::lock_guard<std::mutex> hold(clip_lock);
    if (add)
        clips.insert(clip);
    else
        clips.erase(clip);
}

std::vector<zvt_wptr<zvt_widget>> zvt_cached_media::registered_clips() {
    std::lock_guard<std::mutex> hold(clip_lock);
    std::vector<zvt_wptr<zvt_widget>> alive;
    for (const zvt_wptr<zvt_widget>& clip : clips)
        if (clip.get())
            alive.push_back(clip);
    return alive;
}

zvt_cachedmediaframe* zvt_cached_media::get_frame(unsigned n) {
    // Loaders and the compression thread ask for records too; the first
    // call makes them.
    std::lock_guard<std::recursive_mutex> hold(frame_lock);
    // The records are built once, after set_format has given a frame count; with a count of 0 the
    // list stays empty and the call returns null.
    if (frames.empty() && frame_count > 0) {
        frames.reserve(frame_count);
        for (uint32_t i = 0; i < frame_count; ++i)
            frames.push_back(std::make_unique<zvt_cachedmediaframe>(this, static_cast<int>(i)));
    }
    if (frames.empty())
        return nullptr;
    // For example, with 100 frames, n = 250 gives record 99.
    return frames[std::min<size_t>(n, frames.size() - 1)].get();
}

void zvt_cached_media::set_compressed(bool all_frames_on_disk) {
    compressed = all_frames_on_disk;
}

bool zvt_cached_media::set_format(unsigned new_width, unsigned new_height, unsigned new_frame_count,
                                  int new_frame_ms) {
    width = new_width;
    height = new_height;
    frame_count = new_frame_count;
    frame_ms = new_frame_ms;
    compute_texture_layout();
    return true;
}

unsigned zvt_cached_media::wrap_frame_index(float position) const {
    if (frame_count == 0)
        return 0;
    // With 100 frames, position -1.5 floors to -2, which as unsigned plus 100 wraps to 98, and 98
    // % 100 gives 98; position 250 gives 350 % 100, which is 50.
    const uint32_t whole = static_cast<uint32_t>(static_cast<int32_t>(std::floor(position)));
    return (frame_count + whole) % frame_count;
}

void zvt_cached_media::compute_texture_layout() {
    // For example, 640x480 gives a 1024x512 texture with s = 0.625 and t = 0.9375.
    tex_width = power_of_two_at_least(width);
    tex_height = power_of_two_at_least(height);
    tex_s = static_cast<float>(width) / static_cast<float>(tex_width);
    tex_t = static_cast<float>(height) / static_cast<float>(tex_height);
    dxt1_bytes = static_cast<uint32_t>(
        zvt_texturepool::s3tc_image_size(width, height, GL_COMPRESSED_RGB_S3TC_DXT1_EXT));
}

void zvt_cached_media::set_file(const wxFileName& file) {
    file_name = file;
    // The modification time is read only for kinds that use the frame cache, and only when the
    // file exists.
    if (uses_frame_cache(kind) && file.FileExists())
        file_time = file.GetModificationTime();
    cache_folder = cache_folder_for(file, kind);
    // A folder that cannot be made only means no frames get cached there.
    wxLogNull quiet;
    // The path is empty when cache_folder_for found no root; then nothing is created.
    if (!cache_folder.GetPath().empty())
        cache_folder.Mkdir(0777, wxPATH_MKDIR_FULL);
}

wxFileName zvt_cached_media::cache_folder_for(const wxFileName& file, zvt_mediakind media_kind) {
    Singleton<zvt_config>::scoped store;
    // usecache defaults to 2. A value of 1, or a picture folder, puts the cache beside the file
    // under relpath; 0 and 2 use the absolute root; any other value leaves the root empty.
    const int usecache = store->get_int("/filecache/", "usecache", 2);
    wxString root;
    if (media_kind == zvt_mediakind::picture_folder || usecache == 1)
        root = file.GetPathWithSep() + store->get_string("/filecache/", "relpath", "cache") + "/";
    else if (usecache == 0 || usecache == 2)
        root = absolute_cache_root(*store);
    if (root.empty())
        return wxFileName();
    // Each file gets a subfolder named by its name and extension joined without a dot: "clip.avi"
    // gives "clipavi/".
    if (uses_frame_cache(media_kind))
        root += file.GetName() + file.GetExt() + "/";
    return wxFileName::DirName(root);
}

int zvt_cached_media::round_to_int(double x) {
    // NaN takes this branch. For example, 2.5 gives 3 and -2.5 gives -3.
    if (x >= 0.0 || std::isnan(x))
        return static_cast<int>(std::trunc(x + 0.5));
    return static_cast<int>(std::trunc(x - 0.5));
}
