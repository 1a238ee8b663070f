// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "clips/zvt_clip.h"

#include "clips/zvt_clipeditorview.h"
#include "clips/zvt_clippanel.h"
#include "composition/zvt_cliphost.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "control/zvt_oscreply.h"
#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_operatorwork.h"
#include "core/zvt_range.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_singleton.h"
#include "gl/zvt_rendertarget.h"
#include "effects/zvt_effectmanager.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_linksunten.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_widgetregistry.h"

#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>
#include <tinyxml.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The name that fills an unused effect slot. The first slot of a chain keeps it, and passes skip
// it.
const char* const no_effect = "0-No-Effect";
// Frames x width x height above this make a new clip of an uncompressed
// media start still, so that its frame cache can catch up first.
constexpr std::uint64_t standstill_pixels = 7680000;
// Predicted frames are rounded down to multiples of this, so frame 137 names chunk 100.
constexpr int chunk_frames = 50;
// Frames are counted in int: a stored frame beyond this (years of any movie)
// is not taken, so the float it becomes still converts.
constexpr double stored_frame_bound = double(1 << 30);

float unit(float x) {
    return CLAMP(x, 0.0f, 1.0f);
}

// frames - 1 that never wraps below 0.
unsigned last_frame_index(unsigned frames) {
    // Zero frames give 0, not the unsigned wrap to the largest value.
    return frames > 0 ? frames - 1 : 0;
}

// A "Clip" child container's one "Slider" element; null when it is missing or empty.
const TiXmlElement* slider_element(const TiXmlElement& clip, const char* container) {
    // Takes the first child element of whatever kind, not one named "Slider".
    const TiXmlElement* holder = clip.FirstChildElement(container);
    return holder ? holder->FirstChildElement() : nullptr;
}

// Slider containers of the "Clip" element, in the order written and read.
const char* const slider_containers[] = {"slider_begin", "slider_end", "slider_pos", "slider_speed",
                                         "slider_mode"};

// A press, drag, release or double click on the widget itself: not the
// pointer resting on it, nor what it hears of the mouse on other widgets.
bool worked_by_hand(zvt_mousekind kind) {
    // Relies on the enumerators from drag to double_click being contiguous. A kind declared
    // between them would count as worked by hand.
    return kind >= zvt_mousekind::drag && kind <= zvt_mousekind::double_click;
}

} // namespace

// Order matters here. The children and command targets come first, then set_media(nullptr)
// publishes an empty view and resets the start time. The play state is linked before
// reset_controls, whose take_set_speed and apply_speed_to_media go through it.
zvt_clip::zvt_clip() {
    effect_names.Add(no_effect);
    set_bbox(bbox.x1, bbox.y1, 4.0f, 4.0f);
    active_bbox.x2 = 4.0f;
    active_bbox.y2 = 4.0f;

    add_child("KeyIn", keyin_slider);
    add_child("KeyOut", keyout_slider);
    add_child("Position", position_slider);
    add_child("Speed", speed_slider);
    add_child("Mode", mode_slider);
    add_child("Reset", reset_button);

    const zvt_wptr<zvt_widget> self(this);
    add_button.set_command_target(self, CONTROL_ADD);
    delete_button.set_command_target(self, CONTROL_DELETE);
    minimize_button.set_command_target(self, CONTROL_MINIMIZE);
    panel_choice.set_command_target(self, CONTROL_PANEL);
    keyin_slider.set_command_target(self, CONTROL_KEYIN);
    keyout_slider.set_command_target(self, CONTROL_KEYOUT);
    position_slider.set_command_target(self, CONTROL_POSITION);
    speed_slider.set_command_target(self, CONTROL_SPEED);
    mode_slider.set_command_target(self, CONTROL_MODE);
    reset_button.set_command_target(self, CONTROL_RESET);

    speed_field.bind(zvt_wptr<zvt_widget>(&speed_slider));
    speed_field.set_x2(5.0f);
    panel_choice.set_x2(0.5f);
    caption.set_x2(16.0f);

    start_ms = frame_time_ms.load();
    set_media(nullptr);
    play_state.clip = zvt_wptr<zvt_clip>(this);
    {
        // The cascading fade starts from the stored setting, which is on when missing.
        Singleton<zvt_config>::scoped store;
        cascading_fade.zvt_button::set_value(
            store->get_bool("/audiomanager/clips/", "use_cascading_fade", true) ? 1.0f : 0.0f);
    }
    reset_controls();
}

// Leaving the media unregisters the clip from it before the effect manager forgets the clip as a
// parameter user.
zvt_clip::~zvt_clip() {
    set_media(nullptr);
    if (global_effectmanager)
        global_effectmanager->remove_user(zvt_wptr<zvt_widget>(this));
}

// ---- model ----

void zvt_clip::reset_controls() {
    // Speed 0.6 maps to get_speed 1.0, normal forward play. Mode 0.2 rounds to mode 1, "loop".
    const float defaults[] = {0.0f, 1.0f, 0.0f, 0.6f, 0.2f};
    zvt_slider* sliders[] = {&keyin_slider, &keyout_slider, &position_slider, &speed_slider, &mode_slider};
    for (int i = 0; i < 5; ++i) {
        sliders[i]->set_value(defaults[i]);
        sliders[i]->store_value(defaults[i]);
    }
    // The reset speed counts as set, so a play mode's stop is not confused with it.
    play_state.take_set_speed(speed_slider.get_value());
    one_frame_in_ms = progress_as_ms = position_as_ms = begin_as_ms = end_as_ms = 0.0;
    set_helptext("clip - drag to layermanager to create layer");
    mode_slider.set_helptext("Mode:" + get_mode_name());
    apply_speed_to_media();
    publish();
}

wxString zvt_clip::get_mode_name() const {
    // Takes floor(value × 7) with the value capped at 0.99, so the index stays in 0..6. For
    // example 0.2 gives floor(1.4) = 1, "loop".
    const double v = std::min(double(mode_slider.get_value()), 0.99);
    return t_playstate::mode_name(std::max(0, int(std::floor(v * t_playstate::mode_count))));
}

void zvt_clip::set_mode_by_name(const wxString& name) {
    const int index = t_playstate::mode_index(name);
    // Unknown names leave the mode unchanged. "stop" resolves to position 0.
    if (index < 0)
        return;
    // index / 6 puts the slider exactly on the value that mode_at rounds back to the index.
    mode_slider.set_value(unit(float(index / 6.0)));
    on_command(t_command{float(CONTROL_MODE), 0.0f, 0.0f, -1.0f});
}

int zvt_clip::get_elapsed_ms() const {
    // Milliseconds from start_ms on the shared frame clock. start_ms restarts whenever media is
    // set.
    return frame_time_ms.load() - start_ms;
}

bool zvt_clip::sliders_idle() const {
    // Any of the five sliders held down makes the clip busy. The published flag keeps audio sync
    // from treating a hand-made jump as a loop.
    for (const zvt_slider* slider :
         {&keyin_slider, &keyout_slider, &position_slider, &speed_slider, &mode_slider})
        if (slider->is_pressed())
            return false;
    return true;
}

// ---- timing ----

float zvt_clip::get_speed() const {
    // Maps the slider's 0..1 onto -5..5, so 0.5 stands still and 0.6 plays at normal speed.
    return speed_slider.get_value() * 10.0f - 5.0f;
}

float zvt_clip::get_play_speed() const {
    // Includes the bounce direction, so a reversed bounce plays backwards without moving the
    // slider.
    return get_speed() * play_state.play_direction();
}

unsigned zvt_clip::get_frame_total() const {
    return media ? media->get_frame_count() : 0;
}

unsigned zvt_clip::get_frame_ms() const {
    // A negative frame time from the media counts as 0, an untimed medium.
    return media ? unsigned(std::max(0, media->get_frame_ms())) : 0;
}

void zvt_clip::advance() {
    if (!media)
        return;
    // The audio side's rewind request is taken first, so this step starts from key-in.
    take_rewind_request();
    play_state.step();
    update_timing_variables();
    float p = float(play_state.position);
    // A held slider wins over the play state. The key-in slider wins only while enlarged, and is
    // checked last.
    if (position_slider.is_pressed())
        p = position_slider.get_value();
    if (keyout_slider.is_pressed())
        p = keyout_slider.get_value();
    if (keyin_slider.is_pressed() && keyin_slider.is_enlarged())
        p = keyin_slider.get_value();
    const float keyout = keyout_slider.get_value();
    // Keeps key-in no greater than key-out, and key-out no less than key-in, both within 0..1.
    const float keyin = unit(CLAMP(keyin_slider.get_value(), 0.0f, keyout));
    keyin_slider.set_value(keyin);
    keyout_slider.set_value(unit(CLAMP(keyout, keyin, 1.0f)));
    position_slider.set_value(unit(p));
    // The next step measures its elapsed time from here.
    last_advance_ms = get_elapsed_ms();
    // With 100 frames, position 1.0 gives 99.9, which truncates to the last frame, 99.
    current_frame = p * float(double(get_frame_total()) - 0.001);
    publish();
}

void zvt_clip::advance_in_frame() {
    // Both tick and render_frame may call this during one frame. Only the first call advances.
    if (frame_counter == last_advanced_frame)
        return;
    last_advanced_frame = frame_counter;
    advance();
}

void zvt_clip::take_rewind_request() {
    // The exchange takes and clears the flag in one operation, so a request set from the audio
    // side is honoured once.
    if (rewind_requested.exchange(false))
        position_slider.set_value(unit(keyin_slider.get_value()));
}

void zvt_clip::rewind_to_keyin() {
    position_slider.set_value(unit(keyin_slider.get_value()));
    seek_media_to_position();
}

void zvt_clip::seek_media_to_position() {
    last_advance_ms = get_elapsed_ms();
    if (!media)
        return;
    // Resets the progress counter to the time the new position stands for, then seeks to position
    // × frame count.
    progress_as_ms = get_position() * get_play_duration_ms();
    media->seek(zvt_wptr<zvt_widget>(this), int(get_position() * float(get_frame_total())));
}

void zvt_clip::apply_speed_to_media() {
    if (!media)
        return;
    const float speed = get_speed();
    // A decoder plays whole frames forward or backward, or stands.
    if (media->get_type() == zvt_mediakind::ffmpeg && std::fabs(speed) < 1.0f) {
        if (std::fabs(speed) >= 0.7f)
            speed_slider.set_value(speed > 0.0f ? 0.6f : 0.4f);
        else
            speed_slider.set_value(0.5f);
    }
    // Sends the play speed, direction included, after any snap.
    media->set_speed(zvt_wptr<zvt_widget>(this), get_play_speed());
}

// A still picture has no frame steps to span: its timeline is its one
// frame's duration, the time its playlist title gives it.
double zvt_clip::get_play_duration_ms() const {
    if (!media)
        return 0.0;
    const unsigned frames = get_frame_total();
    // Frames - 1 steps span the timeline, so 101 frames of 40 ms give 4000 ms. At speed 2 that is
    // 2000 ms, and a negative speed gives a negative duration.
    const double whole = double(std::uint32_t((frames > 1 ? frames - 1 : frames) * get_frame_ms()));
    const float speed = get_speed();
    return speed != 0.0f ? whole / speed : whole;
}

float zvt_clip::get_total_ms_at_speed() const {
    if (!media)
        return 0.0f;
    const float speed = get_speed();
    // Zero speed is treated as speed 1, so a standing clip still reports its full time.
    return float(std::uint32_t(get_frame_total() * get_frame_ms())) / (speed != 0.0f ? speed : 1.0f);
}

float zvt_clip::get_remaining_ms() const {
    // The part of the timeline left before key-out, at the current speed.
    return (keyout_slider.get_value() - get_position()) * get_total_ms_at_speed();
}

float zvt_clip::get_key_range_ms() const {
    return (keyout_slider.get_value() - keyin_slider.get_value()) * get_total_ms_at_speed();
}

int zvt_clip::get_keyin_frame() const {
    if (!media)
        return 0;
    // Scales by the last frame index: with 100 frames, key-in 0.5 gives 0.5 × 99 = 49.5, which
    // truncates to frame 49.
    return int(keyin_slider.get_value() * float(last_frame_index(get_frame_total())));
}

int zvt_clip::get_keyout_frame() const {
    if (!media)
        return 0;
    return int(keyout_slider.get_value() * float(last_frame_index(get_frame_total())));
}

void zvt_clip::update_timing_variables() {
    // Runs only when timing conditions have created the parser. Otherwise these variables stay as
    // last set.
    if (!get_cond_parser() || !media)
        return;
    const double d = get_play_duration_ms();
    // Accumulates the time since the last advance. The other variables are recomputed from
    // fractions of the duration.
    progress_as_ms += get_elapsed_ms() - last_advance_ms;
    position_as_ms = d * play_state.position;
    begin_as_ms = keyin_slider.get_value() * d;
    end_as_ms = keyout_slider.get_value() * d;
    // On a still picture the one-shot stops a thousandth of the picture's
    // time short of its key-out point: that is its step, not its whole frame,
    // so "two frames before the end" stays inside its time.
    one_frame_in_ms = get_frame_total() > 1 ? double(get_frame_ms()) : 0.001 * double(get_frame_ms());
}

bool zvt_clip::predict_frame_times(std::list<int>& chunks, int count) const {
    // Reads only the published view under its lock, so this can run off the GUI thread. Media
    // outside the frame cache, untimed media and single frames give no prediction.
    const t_syncview v = published();
    if (!v.has_media || !uses_frame_cache(v.media_type) || v.frame_ms == 0 || v.frames <= 1)
        return false;
    long d = long(std::trunc(v.current_frame));
    const long a = std::min(v.keyin_frame, v.keyout_frame);
    const long b = std::max(v.keyin_frame, v.keyout_frame);
    const long range = b - a;
    // Equal key frames give one chunk, that of the current frame.
    if (range == 0) {
        chunks.push_back(int(d / chunk_frames * chunk_frames));
        return true;
    }
    // Whole frames per second times speed: 40 ms frames at speed 2 step 25 × 2 = 50 frames per
    // prediction. Frames longer than a second step 0.
    const long step = long(std::trunc(double(1000 / v.frame_ms) * v.speed));
    for (int i = 0; i < count; ++i) {
        // Wrapped onto the key range from key in, whichever side d lies.
        const long r = ((d - a) % range + range) % range;
        chunks.push_back(int((a + r) / chunk_frames * chunk_frames));
        d += step;
    }
    return true;
}

wxString zvt_clip::format_timecode(long n, unsigned f) {
    // Without a frame time there is no timecode, only an empty string.
    if (f == 0)
        return wxString();
    const long long frame = std::max(0L, n);
    const long long seconds = frame * f / 1000;
    // Frames longer than a second leave every frame at the start of its second.
    const long long per_second = std::max(1u, 1000 / f);
    const long long within = frame % per_second;
    // Example: frame 30 at 40 ms is 1200 ms, one second, and 30 % 25 = 5 frames in, so the result
    // is "00:00:01:05". Frame parts below 10 get a leading zero.
    return wxString::Format("%02lld:%02lld:%02lld:%s%lld", seconds / 3600, seconds / 60 % 60, seconds % 60,
                            within <= 9 ? "0" : "", within);
}

// ---- zvt_syncmaster ----

void zvt_clip::publish() {
    // The snapshot is built outside the lock and replaced whole under it, so a reader on another
    // thread never sees half of one paint's values.
    t_syncview next;
    next.has_media = media != nullptr;
    next.media_type = media ? media->get_type() : zvt_mediakind::movie;
    next.frames = get_frame_total();
    next.frame_ms = get_frame_ms();
    next.position = get_position();
    next.keyin = keyin_slider.get_value();
    next.keyout = keyout_slider.get_value();
    next.speed = get_play_speed();
    next.current_frame = current_frame;
    next.keyin_frame = get_keyin_frame();
    next.keyout_frame = get_keyout_frame();
    next.sliders_idle = sliders_idle();
    next.gain = compute_audio_gain();
    std::lock_guard<std::mutex> hold(view_lock);
    view = next;
}

zvt_clip::t_syncview zvt_clip::published() const {
    std::lock_guard<std::mutex> hold(view_lock);
    return view;
}

double zvt_clip::compute_audio_gain() const {
    // Only a medium has a decoder to ask; a clip being taken apart must not
    // bring the settings store back.
    if (!media)
        return 0.0;
    // Starts from the clip's own fade. With cascading on, each linked layer's opacity and its
    // track's value cap it, and a linked layer without a track silences the clip.
    double gain = clip_audio_fade;
    if (cascading_fade.get_value() > 0.5f) {
        for (const zvt_wptr<zvt_layer>& layer : layers) {
            if (!layer.get())
                continue;
            gain = std::min(gain, double(layer->get_opacity()));
            const zvt_wptr<zvt_track>& track = layer->get_track();
            gain = track.get() ? std::min(gain, double(track->get_value())) : 0.0;
        }
        // The host's output cap applies last, still only with cascading on.
        if (const zvt_cliphost* host = zvt_cliphost::current())
            gain = std::min(gain, host->output_gain_cap());
    }
    // Applies whether or not cascading is on.
    if (layers.empty() && silent_if_no_layer.get())
        gain = 0.0;
    return gain;
}

// The gain the GUI thread published at the last paint (or layer change):
// the layers, tracks and output it depends on belong to the GUI thread.
double zvt_clip::get_audio_gain() {
    return published().gain;
}

void zvt_clip::get_audio_sync(double& media_ms, double& jump_ms) {
    // Defaults mean no position and no jump (-1). An empty view answers with those.
    const t_syncview v = published();
    media_ms = 0.0;
    jump_ms = -1.0;
    if (!v.has_media)
        return;
    // The query count restarts at each set_media. The first three queries after a media change
    // only ask for a rewind and report the defaults.
    const int query = ++sync_queries;
    const double previous = sync_seen_frame;
    sync_seen_frame = v.current_frame;
    if (query <= 3) {
        // The GUI thread moves the Position slider at its next paint.
        rewind_requested = true;
        return;
    }
    const float total_ms = float(std::uint32_t(v.frames * v.frame_ms));
    // A jump is a frame moving against the play direction by more than two frames while no slider
    // is held. It reports the time of key-in (forward) or key-out (backward).
    const bool jumped = v.speed > 0.0f ? v.current_frame < previous : v.current_frame > previous;
    const double jump = std::trunc(previous - v.current_frame);
    if (jumped && std::fabs(jump) > 2.0 && v.sliders_idle)
        jump_ms = (v.speed > 0.0f ? v.keyin : v.keyout) * total_ms;
    // For example, 100 frames of 40 ms make 4000 ms, so position 0.25 answers 1000 ms.
    media_ms = total_ms * v.position;
}

// ---- media, effects, layers, remote control ----

bool zvt_clip::open_media_file(const wxString& path) {
    if (!global_mediacache)
        return false;
    zvt_cached_media* opened = global_mediacache->open_media(path);
    // A file that does not open leaves the current media in place.
    if (!opened)
        return false;
    set_media(opened);
    return true;
}

bool zvt_clip::drop_file(const wxString& path) {
    // Reports the drop as handled whether or not the file opened.
    open_media_file(path);
    return true;
}

void zvt_clip::set_media(zvt_cached_media* next) {
    const zvt_wptr<zvt_widget> self(this);
    // The old media lets go of the clip before the new one takes it, so the same media passed
    // again is unregistered and then registered anew.
    if (media) {
        media->register_clip(false, self);
        media->set_user(false, self);
    }
    // Restarting the query count makes audio sync ask for the rewind again.
    sync_queries = 0;
    if (next) {
        next->register_clip(true, self);
        next->set_user(true, self);
    }
    media = next;
    if (panel)
        panel->clear_info_lines();
    if (!media) {
        publish();
        return;
    }
    glcontextfence context;
    // Elapsed time restarts with the new media, and the position goes back to key-in.
    start_ms = frame_time_ms.load();
    rewind_to_keyin();
    {
        Singleton<zvt_config>::scoped store;
        const std::uint64_t pixels =
            std::uint64_t(media->get_frame_count()) * media->get_width() * media->get_height();
        // With the cache on, an uncompressed frame-cached media of more than 7,680,000 pixels in
        // all starts at zero speed. For example, 100 frames of 320 × 240 make exactly 7,680,000,
        // so they still play.
        if (store->get_int("/filecache/", "usecache", 2) > 0 && !is_preload() &&
            uses_frame_cache(media->get_kind()) && !media->is_compressed() && pixels > standstill_pixels)
            speed_slider.set_value(0.5f);
    }
    set_slider_ranges();
    if (panel)
        panel->select_media(media);
    if (media->get_type() == zvt_mediakind::swf)
        set_helptext("flash media. doubleclick media to open interaction window");
    // Live media get key-out 0, and all other media get key-out 1.
    if (is_live(media->get_type())) {
        set_helptext("live capture media. doubleclick media to open settings");
        keyout_slider.set_value(0.0f);
    } else {
        keyout_slider.set_value(1.0f);
    }
    publish();
}

void zvt_clip::set_slider_ranges() {
    if (!media)
        return;
    // Key and position sliders range over frame indices 0..last, and speed over -5..5, as
    // get_speed maps it.
    const double top = last_frame_index(media->get_frame_count());
    for (zvt_slider* slider : {&keyin_slider, &keyout_slider, &position_slider})
        slider->set_range(0.0, top);
    speed_slider.set_range(-5.0, 5.0);
}

void zvt_clip::copy_from(const zvt_clip& source) {
    // Shares the source's media object, registering this clip with it.
    set_media(source.media);
    keyin_slider.set_value(unit(source.keyin_slider.get_value()));
    keyout_slider.set_value(unit(source.keyout_slider.get_value()));
    position_slider.set_value(unit(source.position_slider.get_value()));
    speed_slider.set_value(unit(source.get_kept_speed()));
    // The copied speed counts as set, not as a play mode's stop.
    play_state.take_set_speed(speed_slider.get_value());
    mode_slider.set_value(unit(source.mode_slider.get_value()));
    current_frame = source.current_frame;
    effect_names = source.effect_names;
    // Copies each effect's parameters by saving the source's into a throw-away "fx" element, then
    // loading its children into this clip by position.
    if (global_effectmanager) {
        const zvt_wptr<zvt_widget> from(const_cast<zvt_clip*>(&source));
        const zvt_wptr<zvt_widget> to(this);
        for (const wxString& name : effect_names) {
            TiXmlElement parameters("fx");
            global_effectmanager->save_parameters(name, from, &parameters);
            int index = 0;
            for (const TiXmlNode* child = parameters.FirstChild(); child; child = child->NextSibling())
                global_effectmanager->load_parameters(name, index++, to, child, frame_time_ms.load());
        }
    }
    asio_index_channel = source.asio_index_channel.load();
    clip_audio_fade = source.clip_audio_fade;
    cascading_fade.zvt_button::set_value(source.cascading_fade.get_value() > 0.5f ? 1.0f : 0.0f);
    apply_speed_to_media();
    rewind_to_keyin();
    publish();
}

zvt_wptr<zvt_widget> zvt_clip::get_effect_param_widget(int effect, int parameter) const {
    // An index outside the chain, or no effect manager, gives an empty pointer.
    if (effect < 0 || std::size_t(effect) >= effect_names.size() || !global_effectmanager)
        return zvt_wptr<zvt_widget>();
    return global_effectmanager->get_parameter(effect_names[std::size_t(effect)],
                                               zvt_wptr<zvt_widget>(const_cast<zvt_clip*>(this)), parameter);
}

zvt_wptr<zvt_widget> zvt_clip::get_effect_choice(int effect) const {
    // A remote address of an effect slot reaches a clip whose panel was never opened.
    zvt_clippanel& slots = const_cast<zvt_clip*>(this)->get_panel();
    const zvt_wptr<zvt_choice2> choice = slots.get_effect_choice(effect);
    return choice.get() ? zvt_wptr<zvt_widget>(choice.get()) : zvt_wptr<zvt_widget>();
}

void zvt_clip::set_layer_link(const zvt_wptr<zvt_layer>& layer, bool linked) {
    // The published view is refreshed, so audio gain follows the new set of layers at once.
    if (linked)
        layers.insert(layer);
    else
        layers.erase(layer);
    publish();
    zvt_cliphost* host = zvt_cliphost::current();
    if (!host)
        return;
    // A layer that lets go and another that takes the clip up in the same
    // pass (a patch whose layers displace each other) must not leave it on
    // the release list, or the next draw deletes what a layer plays.
    if (linked)
        host->reclaim_clip(zvt_wptr<zvt_clip>(this));
    else if (layers.empty() && !zvt_keystate::shift_held() && !is_preload())
        host->release_clip(zvt_wptr<zvt_clip>(this));
}

bool zvt_clip::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    // With a message id, the first argument is the id and is skipped.
    if (!message_id.empty() && arg != message.ArgumentsEnd())
        ++arg;
    // Numbers, or no argument at all, go to the ordinary widget handling of a value.
    if (arg == message.ArgumentsEnd() || arg->IsFloat() || arg->IsInt32())
        return zvt_widget::receive_osc(message, message_id);
    if (!arg->IsString()) {
        send_media_info(message, message_id, nullptr);
        return true;
    }
    const wxString word = wxString::FromUTF8(arg->AsStringUnchecked());
    // Commands match regardless of case. Any other string is taken as a media path.
    const wxString command = word.Lower();
    if (command == "clipinfo") {
        send_clip_info(message, message_id);
    } else if (command == "clear") {
        set_media(nullptr);
        send_clip_info(message, message_id);
    } else if (command == "preview") {
        if (media)
            send_preview(message, message_id, media->get_tex_s(), media->get_tex_t());
    } else {
        // A path that does not open keeps the media and answers as empty.
        send_media_info(message, message_id, open_media_file(word) ? media : nullptr);
    }
    return true;
}

void zvt_clip::send_clip_info(const osc::ReceivedMessage& message, const wxString& message_id) {
    send_media_info(message, message_id, media);
}

void zvt_clip::send_media_info(const osc::ReceivedMessage& message, const wxString& message_id,
                               const zvt_cached_media* shown) {
    std::string cache = "empty";
    std::string path = "empty";
    if (shown) {
        // Media outside the frame cache, or compressed, report "cachecomplete".
        cache = !uses_frame_cache(shown->get_kind()) || shown->is_compressed() ? "cachecomplete"
                                                                               : "notcachecomplete";
        path = shown->get_file_name().GetFullPath().ToStdString();
    }
    // Sizes the reply: four int32 values take 16 bytes, and each string is given its length plus
    // 4.
    const std::size_t bytes = 4 * 4 + cache.size() + 4 + path.size() + 4;
    zvt_oscreply::send(message, message_id, bytes, 6, [&](osc::OutboundPacketStream& packet) {
        packet << osc::int32(shown ? shown->get_frame_count() : 0)
               << osc::int32(shown ? shown->get_width() : 0) << osc::int32(shown ? shown->get_height() : 0)
               << osc::int32(shown ? shown->get_frame_ms() : 0) << cache.c_str() << path.c_str();
    });
}

void zvt_clip::draw_picture(GLuint texture, float w, float h) {
    if (!media || media->get_width() == 0)
        return;
    const float hw = w / 2.0f, hh = h / 2.0f;
    // Fits the media's aspect into the w×h box and the body's half-extents, centred on the body.
    // Tall media are limited by the body's height.
    const float bw = (bbox.x2 - bbox.x1) / 2.0f, bh = (bbox.y2 - bbox.y1) / 2.0f;
    const float aspect = float(media->get_height()) / float(media->get_width());
    // Example: 640 × 360 media (aspect 0.5625) in a body 4 wide with w = 4 and h = 3 give half_h =
    // min(1.5, 1.125) = 1.125 and half_w = 2.
    const float half_h = aspect > 1.0f ? std::min(hh, bh) : std::min(hh, aspect * bw);
    const float half_w = aspect > 1.0f ? std::min(hw, bh / aspect) : std::min(hw, bw);
    const float cx = bbox.x1 + bw, cy = bbox.y1 + bh;
    // s and t are the used part of the texture. Texture coordinates stop there, not at 1.
    const float s = media->get_tex_s(), t = media->get_tex_t();
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    glTranslatef(transX, transY, 0.0f);
    glScalef(scale, scale, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(cx - half_w, cy - half_h);
    glTexCoord2f(0.0f, t);
    glVertex2f(cx - half_w, cy + half_h);
    glTexCoord2f(s, t);
    glVertex2f(cx + half_w, cy + half_h);
    glTexCoord2f(s, 0.0f);
    glVertex2f(cx + half_w, cy - half_h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

void zvt_clip::draw_preview_picture() {
    // The preview is rendered on first use. Nothing is drawn if it still has no texture.
    if (!has_preview_texture())
        update_preview();
    if (has_preview_texture())
        draw_picture(zvt_previewable::get_preview_texture(), bbox.x2 - bbox.x1, (bbox.x2 - bbox.x1) * 0.35f);
}

// ---- frame rendering ----

void zvt_clip::render_frame() {
    if (frame_counter == last_rendered_frame)
        return;
    // Once per frame counter. The advance comes before the passes, so they render this frame's
    // position.
    last_rendered_frame = frame_counter;
    glDisable(GL_SCISSOR_TEST);
    advance_in_frame();
    const zvt_rendertarget target;
    render_passes();
}

void zvt_clip::render_passes() {
    if (!media || !global_effectmanager) {
        // Without media or an effect manager, the clip shows the pool's black texture.
        output_texture = int(zvt_texturepool::black_texture());
        return;
    }
    // A chain a document emptied plays as the plain chain.
    const wxString first = effect_names.empty() ? wxString(no_effect) : effect_names[0];
    // A first effect the manager knows reads the media itself. The system pass is then dropped,
    // unless the media names one.
    const bool samples_media = global_effectmanager->has_effect(first);
    const float speed = std::fabs(get_speed());
    // A cached movie between 0.001 and 0.999 times speed, in either direction, gets the
    // slow-motion pass, unless the first effect reads the media itself.
    const bool slow_motion = media->is_cached_movie() && speed >= 0.001 && speed <= 0.999 && !samples_media;
    wxString system_pass = media->get_system_effect();
    if (system_pass == no_effect) {
        if (slow_motion)
            system_pass = "sys_SlowMotion";
        else if (samples_media)
            system_pass.clear();
    }
    const zvt_wptr<zvt_widget> self(this);
    // A chain without passes shows the media's frame texture as it is.
    if (shows_media_as_stored(system_pass)) {
        output_texture = int(global_effectmanager->frame_texture(*media, self));
        return;
    }
    const double w = media->get_width(), h = media->get_height();
    if (!system_pass.empty())
        output_texture = global_effectmanager->renderWithFx(media, 0, system_pass, self, w, h);
    // Each pass takes the previous pass's output. Only the first, when it reads the media, is also
    // given the media.
    for (std::size_t i = 0; i < effect_names.size(); ++i) {
        if (effect_names[i] == no_effect)
            continue;
        zvt_cached_media* source = i == 0 && samples_media ? media : nullptr;
        output_texture =
            global_effectmanager->renderWithFx(source, GLuint(output_texture), effect_names[i], self, w, h);
    }
}

// A preload clip's passes make its reduced picture, which the layers
// binding it expect.
bool zvt_clip::shows_media_as_stored(const wxString& system_pass) const {
    // True only with no system pass, no preload, a media type that samples as stored, and every
    // slot empty.
    return system_pass == no_effect && !is_preload() && samples_as_stored(media->get_type()) &&
           std::all_of(effect_names.begin(), effect_names.end(),
                       [](const wxString& name) { return name == no_effect; });
}

void zvt_clip::draw_frame_image() {
    // A missing or deleted texture is rendered again before drawing.
    if (output_texture <= 0 || !glIsTexture(GLuint(output_texture)))
        render_frame();
    const float w = bbox.x2 - bbox.x1;
    draw_picture(GLuint(output_texture), w, 0.75f * w);
}

void zvt_clip::update_preview() {
    render_frame();
    if (output_texture > 0)
        render_into_preview(GLuint(output_texture), preview_size, preview_size);
}

void zvt_clip::argb_to_rgb(const unsigned char* source, unsigned char* destination, int width, int height) {
    // Non-positive sizes write nothing. The destination needs 3 × width × height bytes.
    if (width <= 0 || height <= 0)
        return;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < pixels; ++i)
        std::copy_n(source + i * 4 + 1, 3, destination + i * 3);
}

// ---- body frame, gestures and commands ----

void zvt_clip::draw() {
    glPushMatrix();
    // Draws at the shown placement, which a drag moves before a drop commits it.
    glTranslatef(shown_x, shown_y, 0.0f);
    glScalef(shown_scale, shown_scale, 1.0f);
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    zvt_widget::draw();
    if (visible) {
        // Lifts the frame slightly above the body, and drops it back afterwards.
        glTranslatef(0.0f, 0.0f, 0.01f);
        bool playing = false;
        if (global_trackmanager)
            if (zvt_layer* active = global_trackmanager->get_active_track()->get_active_layer().get())
                playing = active->plays_clip(zvt_wptr<zvt_clip>(this));
        // Red when the active track's active layer plays this clip.
        if (playing)
            glColor4f(0.9f, 0.0f, 0.0f, 0.9f);
        else
            glColor4f(0.5f, 0.5f, 0.5f, 0.9f);
        draw_frame();
        glTranslatef(0.0f, 0.0f, -0.01f);
    }
    glPopMatrix();
}

void zvt_clip::draw_window_buttons() {
    // Below scale 0.7 the buttons are not drawn.
    if (scale < 0.7f)
        return;
    glPushMatrix();
    glTranslatef(transX, transY, 0.0f);
    glScalef(scale, scale, 1.0f);
    glColor4f(0.6f, 0.6f, 0.6f, 0.7f);
    glTranslatef(bbox.x2 - 1.05f, bbox.y2 - 0.25f, 0.0f);
    glScalef(0.225f, 0.225f, 1.0f);
    minimize_button.draw();
    // Minimize, delete and add follow left to right, 1.2 apart in button units.
    for (zvt_widget* button :
         {static_cast<zvt_widget*>(&delete_button), static_cast<zvt_widget*>(&add_button)}) {
        glColor4f(0.6f, 0.6f, 0.6f, 0.7f);
        glTranslatef(1.2f, 0.0f, 0.0f);
        button->draw();
    }
    glPopMatrix();
}

void zvt_clip::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    if (command_target.get())
        send_command(0.0f, 0.0f, event->kind);
    switch (event->kind) {
    case zvt_mousekind::move: {
        const float height = event->extents.y2 - event->extents.y1;
        // Highlights when the pointer is in the top quarter of the extents.
        strip_highlight = event->extents.y2 - float(event->y) <= height / 4.0f ? 0.8f : 0.0f;
        break;
    }
    case zvt_mousekind::press:
        start_drag(*event);
        break;
    case zvt_mousekind::drag:
        // A drag onto the other widget type returns here, without passing the event to the media.
        if (!drag_body(*event))
            return;
        break;
    case zvt_mousekind::release:
        drop_body();
        break;
    case zvt_mousekind::double_click:
        minimize();
        break;
    case zvt_mousekind::other_in_use:
        set_caption(wxString());
        strip_highlight = 0.0f;
        break;
    default:
        break;
    }
    pass_to_media(*event);
}

void zvt_clip::start_drag(const t_mouseevent& event) {
    drag_start_x = float(event.x);
    drag_start_y = float(event.y);
    drag_start_scale = scale;
    drag_offset_x = transX;
    drag_offset_y = transY;
    // Where in the body the press landed, as 0..1 fractions. drag_body uses them to keep that
    // point under the pointer as the body shrinks.
    drag_factor_x = unit(event.fraction_along(false));
    drag_factor_y = unit(event.fraction_along(true));
    if (zvt_cliphost* host = zvt_cliphost::current())
        host->raise_clip(zvt_wptr<zvt_clip>(this));
}

bool zvt_clip::drag_body(const t_mouseevent& event) {
    zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
    // Over a widget of type WT_LINKSUNTEN, a clip with no layers is handed to the host for
    // release, and the drag stops there.
    if (target && target != this && target->get_type() == WT_LINKSUNTEN) {
        if (zvt_cliphost* host = zvt_cliphost::current(); host && layers.empty())
            host->release_clip(zvt_wptr<zvt_clip>(this));
        return false;
    }
    const float h = float(std::max(1, event.canvas_height));
    // Scale follows the pointer's height on the canvas. For example, height 1000 at y = 700 gives
    // 6 × (1000 - 910) / 1000 = 0.54, which is clamped to 0.3..1.
    shown_scale = CLAMP(6.0f * (h - 1.3f * float(event.y)) / h, 0.3f, 1.0f);
    const float u = float(std::max(1, event.canvas_width)) / ui_width_units;
    const float d = drag_start_scale - shown_scale;
    // Moves with the pointer, in UI units, and shifts by the scale lost times the press fraction,
    // so the pressed point stays under the pointer.
    shown_x = d * drag_factor_x * (bbox.x2 - bbox.x1) + drag_offset_x + (float(event.x) - drag_start_x) / u;
    shown_y = d * drag_factor_y * (bbox.y2 - bbox.y1) + drag_offset_y + (float(event.y) - drag_start_y) / u;
    update_help_text(shown_scale < 0.7f, true);
    return true;
}

void zvt_clip::drop_body() {
    zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
    // No target, or the clip itself, counts as WT_CLIP.
    const zvt_wtype kind = target && target != this ? target->get_type() : WT_CLIP;
    // Dropping on the layer manager or a layer adds a layer for the clip and returns the body to
    // its place. The editor or the clip itself keeps the shown placement. Anything else snaps
    // back.
    if (kind == WT_LAYERMANAGER || kind == WT_LAYER) {
        if (zvt_cliphost* host = zvt_cliphost::current())
            host->add_layer_for_clip(zvt_wptr<zvt_clip>(this));
        snap_back();
    } else if (kind == WT_EDITOR || kind == WT_CLIP) {
        scale = shown_scale;
        transX = shown_x;
        transY = shown_y;
    } else {
        snap_back();
    }
    drag_start_x = 0.0f;
    drag_start_y = 0.0f;
    follow_with_panel();
}

void zvt_clip::follow_with_panel() {
    // The panel follows only while the panel choice is above 0.5.
    if (panel_choice.get_value() <= 0.5f)
        return;
    build_panel();
    panel->get_panel().update_clip_extents();
}

void zvt_clip::snap_back() {
    shown_scale = scale;
    shown_x = transX;
    shown_y = transY;
}

void zvt_clip::pass_to_media(const t_mouseevent& event) {
    if (!media)
        return;
    const float width = event.extents.x2 - event.extents.x1;
    const float height = event.extents.y2 - event.extents.y1;
    if (width == 0.0f || height == 0.0f)
        return;
    const float u = (float(event.x) - event.extents.x1) / width;
    // v is offset by 0.1 and stretched by 1.25, so points 10% and 90% down the extents map to 0
    // and 1.
    const float v = ((float(event.y) - event.extents.y1) / height - 0.1f) * 1.25f;
    media->mouse_input(u, v, int(event.kind));
}

void zvt_clip::minimize() {
    zvt_wptr<zvt_layer> first;
    zvt_wptr<zvt_track> track;
    if (!layers.empty()) {
        // Placed beside the first linked layer and its track. Without a host, the clip goes to the
        // origin.
        first = *layers.begin();
        if (first.get())
            track = first->get_track();
    }
    const std::pair<double, double> place =
        zvt_cliphost::current() ? zvt_cliphost::current()->place_clip_beside_layer(first, track)
                                : std::make_pair(0.0, 0.0);
    shown_x = float(place.first);
    shown_y = float(place.second);
    scale = 0.3f;
    shown_scale = 0.3f;
    update_help_text(true, false);
    transX = shown_x;
    transY = shown_y;
}

void zvt_clip::update_help_text(bool small, bool snap) {
    if (!small) {
        set_helptext("clip - drag to layermanager to create layer");
        return;
    }
    if (snap) {
        // Snaps to a grid of 1/1.5 across (rounding down) and 0.5 up (rounding up).
        shown_x = std::floor(shown_x * 1.5f) / 1.5f;
        shown_y = std::ceil(shown_y * 2.0f) * 0.5f;
    }
    if (!media)
        return;
    // Listed bottom up, whatever order the layers linked in.
    std::vector<int> positions;
    for (const zvt_wptr<zvt_layer>& layer : layers)
        if (layer.get())
            positions.push_back(layer->position_in_stack + 1);
    std::sort(positions.begin(), positions.end());
    wxString text = " / layer: ";
    for (int position : positions)
        text += wxString::Format("%d ", position);
    helptext = media->get_file_name().GetFullName() + text;
}

void zvt_clip::place_at(float x, float y) {
    transX = shown_x = x;
    transY = shown_y = y;
}

void zvt_clip::on_command(t_command command) {
    const int id = int(command.command_id);
    const zvt_mousekind kind = command.mouse_kind();
    const bool released = kind == zvt_mousekind::release;
    // Kind 4 is handled together with a drag, and it also counts as a set speed below.
    const bool dragged_or_remote = kind == zvt_mousekind::drag || int(command.kind) == 4;
    switch (id) {
    case CONTROL_RESET:
        // The reset button toggles stop on release.
        if (released)
            toggle_stop();
        break;
    case CONTROL_MODE:
        if (dragged_or_remote)
            show_mode_name();
        break;
    case CONTROL_SPEED:
        if (dragged_or_remote)
            apply_speed_to_media();
        else if (released)
            speed_field.bind(zvt_wptr<zvt_widget>(&speed_slider));
        // The slider reports the pointer resting on it and every click on
        // another widget too: those leave a play mode's stop the mode's
        // own, and only a hand on the slider or a value sent sets it.
        if (worked_by_hand(kind) || int(command.kind) == 4)
            play_state.take_set_speed(speed_slider.get_value());
        break;
    case CONTROL_KEYIN:
    case CONTROL_KEYOUT:
        if (released)
            speed_field.bind(zvt_wptr<zvt_widget>(id == CONTROL_KEYIN ? &keyin_slider : &keyout_slider));
        break;
    case CONTROL_POSITION:
        if (released)
            speed_field.bind(zvt_wptr<zvt_widget>(&position_slider));
        else if (int(command.kind) == 4)
            seek_media_to_position();
        break;
    case CONTROL_EFFECT_SLOT_0:
    case CONTROL_EFFECT_SLOT_1:
    case CONTROL_EFFECT_SLOT_2:
        if (released) {
            get_panel().set_selected_slot(id - CONTROL_EFFECT_SLOT_0);
            rebuild_effect_chain();
        }
        break;
    case CONTROL_MEDIA_PAGE:
    case CONTROL_EFFECTS_PAGE:
        if (released)
            get_panel().set_page(id);
        break;
    case CONTROL_VIDEO_LIST:
    case CONTROL_LIVE_LIST:
    case CONTROL_FLASH_LIST:
    case CONTROL_PICTURE_LIST:
        if (released && panel)
            open_media_file(panel->get_media_list(id).get_selection());
        break;
    case CONTROL_OPEN_FILE:
        if (released)
            open_chosen_file();
        break;
    case CONTROL_PANEL:
        if (kind == zvt_mousekind::press || released)
            follow_with_panel();
        break;
    case CONTROL_INDEX_CHANNEL:
        // The panel sets the field while it is being built, before the clip holds it.
        if (int(command.kind) == 2 && panel)
            asio_index_channel = std::max(0, int(panel->get_index_channel_field().get_state()) - 1);
        break;
    case CONTROL_DELETE:
        // Deletion is refused while any layer plays the clip.
        if (zvt_cliphost* host = zvt_cliphost::current(); host && released && layers.empty())
            host->release_clip(zvt_wptr<zvt_clip>(this));
        break;
    case CONTROL_MINIMIZE:
        if (released)
            minimize();
        break;
    case CONTROL_RELOAD:
        if (released)
            reload_media();
        break;
    case CONTROL_ADD:
        if (zvt_cliphost* host = zvt_cliphost::current(); host && released)
            if (zvt_layer* layer = host->add_layer_for_clip(zvt_wptr<zvt_clip>(this)).get())
                layer->start_default_fade_in();
        break;
    case CONTROL_VOLUME:
        if (kind == zvt_mousekind::drag)
            clip_audio_fade = command.value;
        break;
    default:
        break;
    }
}

void zvt_clip::toggle_stop() {
    const float v = mode_slider.get_value();
    // Either end of the Mode slider counts as stopped, and pressing Reset there restores the
    // remembered mode. Elsewhere the current mode is remembered and the slider goes to 0.
    if (v == 0.0f || v == 1.0f) {
        mode_slider.set_value(unit(remembered_mode));
    } else {
        remembered_mode = v;
        mode_slider.set_value(0.0f);
    }
}

wxArrayString zvt_clip::chain_from_slots(const wxArrayString& selections) {
    wxArrayString chain;
    for (std::size_t slot = 0; slot < selections.size(); ++slot)
        if (slot == 0 || selections[slot] != no_effect)
            chain.Add(selections[slot]);
    return chain;
}

void zvt_clip::rebuild_effect_chain() {
    wxArrayString selections;
    for (int slot = 0; slot <= CONTROL_EFFECT_SLOT_2 - CONTROL_EFFECT_SLOT_0; ++slot)
        if (const auto* choice = dynamic_cast<const zvt_choice2*>(get_effect_choice(slot).get()))
            selections.Add(choice->get_selection());
    // When no slot choice exists, the chain stays as it was.
    if (!selections.empty())
        effect_names = chain_from_slots(selections);
}

void zvt_clip::show_mode_name() {
    mode_slider.set_helptext("Mode:" + get_mode_name());
    if (global_linksunten)
        global_linksunten->set_hint("[ " + mode_slider.get_helptext() + " ]", frame_time_ms);
}

void zvt_clip::open_chosen_file() {
    const zvt_requestfailures asked;
    zvt_questions::file_request request;
    request.message = "Open Media";
    request.style = wxFD_OPEN | wxFD_MULTIPLE;
    const zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    // Several files may be chosen, but only the first is opened.
    if (answer.chosen && !answer.paths.empty())
        open_media_file(answer.paths[0]);
}

void zvt_clip::reload_media() {
    if (!media || !global_mediacache)
        return;
    wxFileName file = media->get_file_name();
    // The cache is asked by absolute path.
    file.MakeAbsolute();
    zvt_cached_media* reloaded = global_mediacache->reload_media(file.GetFullPath());
    // A picture reads its file again in place; anything else the cache
    // answers is a medium of its own, which the clip must register with.
    if (reloaded && reloaded != media)
        set_media(reloaded);
}

// ---- controls view and panel ----

void zvt_clip::draw_editor_view() {
    zvt_clipeditorview(*this).draw();
}

void zvt_clip::build_panel() {
    if (!panel)
        panel = std::make_unique<zvt_clippanel>(*this);
}

zvt_clippanel& zvt_clip::get_panel() {
    build_panel();
    return *panel;
}

void zvt_clip::update_audio_controls() {
    if (panel)
        panel->update_audio_controls();
}

// ---- timing conditions and value export ----

void zvt_clip::attach_timing_expression(const wxString& condition, const zvt_wptr<zvt_widget>& target,
                                        int command_id) {
    add_conditional_callback(condition, target, command_id, true);
    mu::Parser& parser = *get_cond_parser();
    // The parser keeps these member addresses, so they must live as long as the clip. The refresh
    // gives the first evaluation current values.
    parser.DefineVar("progress_as_ms", &progress_as_ms);
    parser.DefineVar("position_as_ms", &position_as_ms);
    parser.DefineVar("begin_as_ms", &begin_as_ms);
    parser.DefineVar("end_as_ms", &end_as_ms);
    parser.DefineVar("one_frame_in_ms", &one_frame_in_ms);
    update_timing_variables();
}

// The widgets tick before the paint renders the clips. Asked with the
// playhead the last render left, a playlist's wait would hold a paint after
// the clip reached its point: on a machine that paints a few times a second
// a title would show, or start its fade-out, that much past its time.
void zvt_clip::tick() {
    // Advances early only when conditions are attached and the last render was the previous frame:
    // frame counter 10 with render 9 advances, while render 8 does not.
    if (get_cond_callback_count() > 0 && last_rendered_frame == frame_counter - 1)
        advance_in_frame();
    zvt_widget::tick();
}

void zvt_clip::export_control_values(const std::string& prefix, std::map<std::string, float>& values) {
    values[prefix + "keyin"] = keyin_slider.get_value();
    values[prefix + "keyout"] = keyout_slider.get_value();
    values[prefix + "position"] = position_slider.get_value();
    values[prefix + "speed"] = speed_slider.get_value();
    values[prefix + "mode"] = mode_slider.get_value();
    values[prefix + "reset"] = reset_button.get_value();
    if (!global_effectmanager)
        return;
    // Peers read the effect parameters under this exact key, two slashes included.
    const std::string effect_prefix = prefix + "/effect/";
    for (const wxString& name : effect_names)
        global_effectmanager->export_parameter_values(effect_prefix, values, name,
                                                      zvt_wptr<zvt_widget>(this));
}

// ---- saved state ----

void zvt_clip::save_xml(TiXmlNode* parent) const {
    auto* element = new TiXmlElement("Clip");
    if (media)
        element->SetAttribute("movie", media->get_file_name().GetFullPath(wxPATH_UNIX).utf8_string());
    element->SetAttribute("currentFrame", zvt_numbertext::from_double(double(current_frame)));
    element->SetAttribute("scale", zvt_numbertext::from_double(double(scale)));
    element->SetAttribute("transX", zvt_numbertext::from_double(double(transX)));
    element->SetAttribute("transY", zvt_numbertext::from_double(double(transY)));
    const zvt_slider* sliders[] = {&keyin_slider, &keyout_slider, &position_slider, &speed_slider,
                                   &mode_slider};
    for (std::size_t i = 0; i < 5; ++i) {
        auto* holder = new TiXmlElement(slider_containers[i]);
        sliders[i]->save_xml(holder);
        // When a play mode has stopped the clip, the saved speed is the kept setting, not the stop
        // value on the slider.
        if (sliders[i] == &speed_slider &&
            !t_playstate::same_speed(get_kept_speed(), speed_slider.get_value()))
            holder->FirstChildElement()->SetAttribute("value", zvt_numbertext::from_double(get_kept_speed()));
        element->LinkEndChild(holder);
    }
    element->SetAttribute("clip_audio_fade", zvt_numbertext::from_double(clip_audio_fade));
    element->SetAttribute("asio_index_channel", zvt_numbertext::from_int(asio_index_channel.load()));
    element->SetAttribute("use_cascading_fade", zvt_numbertext::from_int(cascading_fade.get_value() > 0.5f));
    auto* batch = new TiXmlElement("fxbatch");
    const zvt_wptr<zvt_widget> self(const_cast<zvt_clip*>(this));
    for (const wxString& name : effect_names) {
        auto* fx = new TiXmlElement("fx");
        fx->SetAttribute("name", name.utf8_string());
        if (global_effectmanager)
            global_effectmanager->save_parameters(name, self, fx);
        batch->LinkEndChild(fx);
    }
    element->LinkEndChild(batch);
    // The base widget writes its state inside the "Clip" element.
    zvt_widget::save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_clip::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    const char* movie = element->Attribute("movie");
    const wxString path = movie ? wxString::FromUTF8(movie) : wxString();
    set_media(path.empty() || !global_mediacache ? nullptr
                                                 : global_mediacache->open_media(path, false, false));
    // Out-of-range or missing frames load as 0. Others are truncated to whole frames.
    current_frame = float(std::trunc(zvt_numbertext::to_double_within(element->Attribute("currentFrame"),
                                                                      -stored_frame_bound, stored_frame_bound)
                                         .value_or(0.0)));
    for (auto [name, member] : {std::pair{"scale", &scale}, {"transX", &transX}, {"transY", &transY}})
        if (const auto v = zvt_numbertext::to_double(element->Attribute(name)))
            *member = float(*v);
    // The body frame is drawn and dropped at its shown place: without this
    // it keeps the old placement and a release copies that back.
    snap_back();
    // The inner widget loads before the sliders, so the sliders' saved values are the ones that
    // stay.
    zvt_widget::load_xml(element->FirstChildElement("InnerWidget"), context);
    zvt_slider* sliders[] = {&keyin_slider, &keyout_slider, &position_slider, &speed_slider, &mode_slider};
    for (std::size_t i = 0; i < 5; ++i)
        if (const TiXmlElement* slider = slider_element(*element, slider_containers[i]))
            sliders[i]->load_xml(slider, context);
    mode_slider.set_helptext("Mode:" + get_mode_name());
    // The loaded speed counts as set.
    play_state.take_set_speed(speed_slider.get_value());
    if (const TiXmlElement* batch = element->FirstChildElement("fxbatch"))
        load_effect_chain(*batch, context);
    clip_audio_fade = zvt_numbertext::to_double(element->Attribute("clip_audio_fade")).value_or(0.0);
    // A channel below 0 would send the sound before the first output buffer.
    asio_index_channel =
        std::max(0, zvt_numbertext::to_int(element->Attribute("asio_index_channel")).value_or(0));
    const int cascading = zvt_numbertext::to_int(element->Attribute("use_cascading_fade")).value_or(0);
    // A missing attribute loads as off, unlike the constructor's default. Only the low byte is
    // tested.
    cascading_fade.zvt_button::set_value((cascading & 0xff) != 0 ? 1.0f : 0.0f);
    update_audio_controls();
    publish();
}

zvt_operatorwork zvt_clip::saved_work() {
    zvt_operatorwork work = zvt_widget::saved_work();
    // The frame and playhead position change with play, so they are left out of the saved work's
    // comparison.
    work.leave_out({"Clip"}, "currentFrame")
        .leave_out({"Clip", "slider_pos", "Slider"}, "value")
        .compare_as({"Clip", "slider_mode", "Slider"}, "value", [](const std::string& value) {
            // Only a value the slider can hold is a mode; another compares
            // as its text.
            const std::optional<double> number = zvt_numbertext::to_double_within(value.c_str(), 0.0, 1.0);
            // Values compare by their mode, so 0.18 and 0.2 both become "mode 1".
            return number ? "mode " + std::to_string(t_playstate::mode_at(*number)) : value;
        });
    return work;
}

void zvt_clip::load_effect_chain(const TiXmlElement& batch, int context) {
    effect_names.clear();
    const zvt_wptr<zvt_widget> self(this);
    for (const TiXmlElement* fx = batch.FirstChildElement("fx"); fx; fx = fx->NextSiblingElement()) {
        const char* name_text = fx->Attribute("name");
        // A missing name still takes a place in the chain, as an empty name.
        const wxString name = name_text ? wxString::FromUTF8(name_text) : wxString();
        effect_names.Add(name);
        if (!global_effectmanager)
            continue;
        int index = 0;
        for (const TiXmlElement* parameter = fx->FirstChildElement(); parameter;
             parameter = parameter->NextSiblingElement())
            global_effectmanager->load_parameters(name, index++, self, parameter, context);
    }
}
