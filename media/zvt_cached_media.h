#pragma once
// The base of every media source: its kind, frame size and frame count, the
// layout of a frame inside a power-of-two texture, the frame records of the
// frame memory cache, the folder of its disk frame cache, and the clips
// that show it. The media cache creates, opens and owns media; clips attach
// to them; widgets ask them for a frame as a texture.

#include <GL/glew.h>

#include "core/zvt_wptr.h"
#include "media/zvt_mediakind.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class zvt_widget;
class zvt_cachedmediaframe;

class zvt_cached_media {
public:
    zvt_cached_media();
    // Frees the frame records, last first, and the chunks loaded for them.
    virtual ~zvt_cached_media();
    zvt_cached_media(const zvt_cached_media&) = delete;
    zvt_cached_media& operator=(const zvt_cached_media&) = delete;

    // The kind that names the class to its users.
    virtual zvt_mediakind get_type() const = 0;
    // Opens a file or device; false with the reason in get_error_text().
    // Every open calls set_file first.
    virtual bool open(const wxString& name) = 0;
    // Puts frame n into the frame memory cache. Requester 0 is the drawing
    // path, 4 background work.
    virtual void loadFrame(int frame, int requester) = 0;
    // Reads a frame number from frame_or_texture and writes back the texture
    // that shows that frame to the user. The name is borrowed: the media and
    // the texture pool keep it, and it stays valid until the next paint
    // returns the per-frame textures; callers bind it and never delete it.
    virtual void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) = 0;
    // Runs inside the user lock after every attach and detach.
    virtual void users_changed(int /*user_count*/) {}
    virtual void set_user(bool attach, zvt_wptr<zvt_widget> clip);
    // Once per paint, from the media cache.
    virtual void frame_update() {}
    virtual void set_speed(zvt_wptr<zvt_widget> /*user*/, double /*speed*/) {}
    virtual void seek(zvt_wptr<zvt_widget> /*user*/, int /*frame*/) {}
    virtual double get_position(zvt_wptr<zvt_widget> /*user*/) { return 0.0; }
    virtual bool query_flag() { return false; }
    virtual bool is_cached_movie() { return false; }
    // The effect the clip renders the media through before its own effects.
    virtual wxString get_system_effect() { return "0-No-Effect"; }
    // The record of frame n, clamped to the last frame (a negative n read as
    // unsigned gives the last frame); the records are made on the first
    // call. Null while the media has no frames. Any thread.
    virtual zvt_cachedmediaframe* get_frame(unsigned n);
    virtual void mouse_input(float /*x*/, float /*y*/, int /*event_kind*/) {}
    virtual void release_user(zvt_wptr<zvt_widget> /*user*/) {}
    virtual void preload() {}
    virtual bool can_reload() { return false; }
    virtual bool is_untouched() { return false; }
    // Every frame of the media is in its disk frame cache.
    virtual void set_compressed(bool all_frames_on_disk);
    virtual bool plays_per_user() { return false; }
    // Stores the size, frame count and frame duration and lays the frame out
    // in a texture. Called by open before the first get_frame.
    virtual bool set_format(unsigned width, unsigned height, unsigned frame_count, int frame_ms);

    // The frame to show for a clip position in frames, wrapped onto the
    // frames (-1 gives the last).
    unsigned wrap_frame_index(float position) const;
    // From width and height: texture sides, s and t extents, DXT1 size.
    void compute_texture_layout();
    int user_count();
    // Calls visit with every user under the user lock, so no clip that is
    // visited can finish detaching meanwhile; visit must not attach or
    // detach users.
    void visit_users(const std::function<void(const zvt_wptr<zvt_widget>&)>& visit);
    // The clips that show this media. GUI thread; the set is locked because
    // background work reads it.
    void register_clip(bool add, zvt_wptr<zvt_widget> clip);
    // The clips registered and still alive.
    std::vector<zvt_wptr<zvt_widget>> registered_clips();
    // Records the media file and creates its cache folder.
    void set_file(const wxFileName& file);
    // The disk frame cache folder of a media file of the kind, by the
    // "/filecache/" settings ("relpath" beside the file, or the absolute
    // "abspath", default_cache_folder() at first); empty when caching has no
    // root.
    static wxFileName cache_folder_for(const wxFileName& file, zvt_mediakind kind);

    // Half-way values round away from zero.
    static int round_to_int(double x);

    const wxString& get_error_text() const { return error_text; }
    // Set by the media factory around open; background work skips media
    // that are opening.
    void set_opening(bool flag) { opening = flag; }
    bool is_opening() const { return opening; }
    // Media the program opens for itself stand in no name list.
    void set_internal(bool flag) { internal = flag; }
    bool is_internal() const { return internal; }
    // The storage kind: where the frames live.
    zvt_mediakind get_kind() const { return kind; }
    bool is_compressed() const { return compressed; }
    const wxFileName& get_file_name() const { return file_name; }
    const wxDateTime& get_file_time() const { return file_time; }
    const wxFileName& get_cache_folder() const { return cache_folder; }
    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    unsigned get_frame_count() const { return frame_count; }
    int get_frame_ms() const { return frame_ms; }
    float get_tex_s() const { return tex_s; }
    float get_tex_t() const { return tex_t; }
    int get_tex_width() const { return tex_width; }
    int get_tex_height() const { return tex_height; }
    uint32_t get_dxt1_bytes() const { return dxt1_bytes; }
    int get_disk_check_interval_ms() const { return disk_check_interval_ms; }
    int next_disk_check_ms = 0;

protected:
    wxString error_text;
    std::atomic<bool> opening{false};
    wxDateTime file_time;
    zvt_mediakind kind = zvt_mediakind::unknown;
    std::vector<std::unique_ptr<zvt_cachedmediaframe>> frames;
    // Guards frames and the size fields where several threads read them.
    std::recursive_mutex frame_lock;
    bool internal = false;
    wxFileName file_name;
    wxFileName cache_folder;
    std::atomic<bool> compressed{false};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frame_count = 0;
    int32_t frame_ms = 0;
    float tex_s = 0.0f;
    float tex_t = 0.0f;
    int32_t tex_width = 0;
    int32_t tex_height = 0;
    uint32_t dxt1_bytes = 0;

private:
    std::set<zvt_wptr<zvt_widget>> clips;
    std::mutex clip_lock;
    std::set<zvt_wptr<zvt_widget>> users;
    std::mutex user_lock;
    int32_t disk_check_interval_ms;
};
