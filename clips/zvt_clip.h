#pragma once
// The playable media item: one medium of the media cache played between its
// key-in and key-out points at a signed speed in one of seven play modes,
// rendered once per painted frame through the medium's system pass and the
// clip's effect chain into its own texture, which the layers that play it
// draw. It answers the decoder threads of its medium (sound position, gain,
// start channel) and remote queries ("clipinfo", "clear", "preview", a media
// path) under "/zvt/reply". When the last layer playing it lets go it hands
// itself to the editor for deletion.
//
// Threads: everything runs on the GUI thread except the zvt_syncmaster
// questions of a decoder thread and predict_frame_times of the media
// cache's loader; both read only the view the GUI thread publishes once per
// paint (and whenever the media changes), and a rewind a decoder asks for
// is carried out by the next paint.

#include "clips/t_playstate.h"
#include "core/zvt_cachedsetting.h"
#include "media/zvt_syncmaster.h"
#include "composition/zvt_previewable.h"
#include "control/zvt_iobase.h"
#include "effects/zvt_effectuser.h"
#include "media/zvt_mediakind.h"
#include "widgets/zvt_addbutton.h"
#include "widgets/zvt_choice.h"
#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_minimizebutton.h"
#include "widgets/zvt_openpanelchoice.h"
#include "widgets/zvt_playbutton.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <wx/arrstr.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class zvt_cached_media;
class zvt_clippanel;
class zvt_layer;

class zvt_clip : public zvt_widget,
                 public zvt_syncmaster,
                 public zvt_previewable,
                 public zvt_effectuser,
                 public zvt_iobase::t_clip_preview,
                 public zvt_widgetresolver::t_clip_parts {
public:
    // Command ids of the child controls.
    enum t_control {
        CONTROL_RESET = 0,
        CONTROL_MODE = 1,
        CONTROL_SPEED = 2,
        CONTROL_KEYIN = 3,
        CONTROL_KEYOUT = 4,
        CONTROL_POSITION = 5,
        CONTROL_EFFECT_SLOT_0 = 10,
        CONTROL_EFFECT_SLOT_1 = 11,
        CONTROL_EFFECT_SLOT_2 = 12,
        CONTROL_MEDIA_PAGE = 21,
        CONTROL_EFFECTS_PAGE = 22,
        CONTROL_VIDEO_LIST = 23,
        CONTROL_LIVE_LIST = 24,
        CONTROL_FLASH_LIST = 25,
        CONTROL_PICTURE_LIST = 26,
        CONTROL_OPEN_FILE = 27,
        CONTROL_PANEL = 28,
        CONTROL_DELETE = 29,
        CONTROL_MINIMIZE = 30,
        CONTROL_RELOAD = 31,
        CONTROL_ADD = 32,
        CONTROL_INDEX_CHANNEL = 34,
        CONTROL_VOLUME = 35,
    };

    zvt_clip();
    // Detaches the media and drops the clip's effect parameters.
    ~zvt_clip() override;

    zvt_wtype get_type() const override { return WT_CLIP; }

    // ---- model ----
    // Control defaults: the whole media, speed 1, "loop".
    void reset_controls();
    // The Mode slider's name; "stop" for the rest position.
    wxString get_mode_name() const;
    // Selects the mode of that exact name; an unknown name changes nothing.
    void set_mode_by_name(const wxString& name);
    void set_caption(const wxString& text) { caption.set_text(text); }
    int get_elapsed_ms() const;
    float get_current_frame() const override { return current_frame; }
    bool sliders_idle() const;

    // ---- timing ----
    // Speed slider x 10 - 5: 1 plays forward at normal speed.
    float get_speed() const;
    // The speed the medium runs at: the Speed slider's, the other way while
    // a bounce runs back.
    float get_play_speed() const;
    float get_position() const { return position_slider.get_value(); }
    // Once per painted frame with a media attached: one play-mode step and
    // the sliders brought in line with it.
    void advance();
    void rewind_to_keyin();
    void seek_media_to_position();
    void apply_speed_to_media();
    double get_play_duration_ms() const;
    float get_total_ms_at_speed() const;
    float get_remaining_ms() const;
    float get_key_range_ms() const;
    int get_keyin_frame() const;
    // get_keyin_frame as of the last paint. Any thread.
    int get_published_keyin_frame() const override { return published().keyin_frame; }
    int get_keyout_frame() const;
    void update_timing_variables();
    // Appends the first frames of the 50-frame cache chunks that playback
    // needs in each of the next count seconds; false when there is nothing
    // to predict (no media, a kind without frame cache, no timing). Any thread.
    bool predict_frame_times(std::list<int>& chunks, int count) const override;
    // "HH:MM:SS:FF" of frame n at f ms a frame; empty for f = 0.
    static wxString format_timecode(long n, unsigned f);

    // ---- zvt_syncmaster, decoder thread ----
    double get_audio_gain() override;
    void get_audio_sync(double& media_ms, double& jump_ms) override;
    int getAudioStartChannel() override { return asio_index_channel.load(); }

    // ---- zvt_syncmaster, media cache ----
    bool waits_in_bank() const override { return is_preload(); }
    // The controls go back to their defaults.
    void frames_compressed() override { reset_controls(); }

    // ---- media, effects, layers, remote control ----
    // Through the media cache; a file that cannot open keeps the media the
    // clip has (the cache says why). Whether the clip took the file.
    virtual bool open_media_file(const wxString& path);
    // The layer whose look the layers fired from this clip take; a live
    // clip has none.
    virtual zvt_layer* get_template_layer() { return nullptr; }
    // Opens the dropped file as the clip's media.
    bool drop_file(const wxString& path) override;
    // Null detaches; the clip restarts at key in with a new media.
    virtual void set_media(zvt_cached_media* next);
    zvt_cached_media* get_media() const { return media; }
    unsigned get_frame_total() const;
    unsigned get_frame_ms() const;
    void set_slider_ranges();
    // Takes the source's media and settings, its kept speed among them.
    void copy_from(const zvt_clip& source);
    // The Speed value documents and copies take: the slider's, as it plays.
    virtual float get_kept_speed() const { return speed_slider.get_value(); }
    // The effects manager's widget for parameter n of effect i, for this clip.
    zvt_wptr<zvt_widget> get_effect_param_widget(int effect, int parameter) const override;
    // The choice of effect slot i (0..2) in the clip's panel, which is built
    // first when the clip has none yet; empty for other slots.
    zvt_wptr<zvt_widget> get_effect_choice(int effect) const;
    zvt_wptr<zvt_widget> get_menu_choice(int index) const override { return get_effect_choice(index); }
    void set_layer_link(const zvt_wptr<zvt_layer>& layer, bool linked);
    std::size_t get_layer_count() const { return layers.size(); }
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;
    void send_clip_info(const osc::ReceivedMessage& message, const wxString& message_id);
    void draw_picture(GLuint texture, float w, float h);
    void draw_preview_picture();

    // ---- frame rendering ----
    // At most once per global frame: the playhead step (unless this frame's
    // tick took it), then the system pass and the effect chain into the
    // output texture.
    void render_frame();
    void draw_frame_image();
    void update_preview() override;
    // What the clip rendered last: a texture name (a pass's result or the
    // media's own texture, upright either way), the black texture, or -33
    // when an effect of the chain could not be used.
    int get_output_texture() const { return output_texture; }
    // Four bytes a pixel (A, R, G, B) to three (R, G, B).
    static void argb_to_rgb(const unsigned char* source, unsigned char* destination, int width, int height);

    // ---- body frame, gestures and commands ----
    // Its body frame follows the mouse, so the drop target lies beneath it.
    bool is_dragged_along() const override { return true; }
    // The body frame at its shown place, red-rimmed while the active layer
    // of the active track plays the clip.
    void draw() override;
    // Minimize, delete and add; nothing below scale 0.7.
    void draw_window_buttons();
    // A press raises the clip; a drag moves and shrinks only the body
    // frame (over the bottom-left panel an unplayed clip is released); the
    // release plays the clip over the layer manager or a layer and snaps
    // back, moves it over the editor, another clip or nothing, and snaps
    // back elsewhere; a double click minimizes it.
    void handle_event(t_mouseevent* event) override;
    // The commands of the child controls and of the panel's controls.
    void on_command(t_command command) override;
    // Small (0.3) beside its first layer's row, or parked without one.
    void minimize();
    // Small: snaps the shown place to a 2/3 x 1/2 grid when asked and lists
    // the layers' stack positions after the media's file name.
    void update_help_text(bool small, bool snap);
    // Moves the clip and its body frame together.
    void place_at(float x, float y);
    // The chain the effect slots choose: slot 0's choice always, the later
    // slots' unless they choose "0-No-Effect".
    static wxArrayString chain_from_slots(const wxArrayString& selections);

    // Placement of the body frame; a drag moves only these.
    float shown_scale = 1.0f;
    float shown_x = 0.0f;
    float shown_y = 0.0f;
    // ---- controls view and panel ----
    // The controls above the picture and, while open, the side panel.
    void draw_editor_view();
    // Builds the side panel once; later calls keep the one there is.
    void build_panel();
    bool has_panel() const { return panel != nullptr; }
    // Builds the panel when there is none yet.
    zvt_clippanel& get_panel();
    // The panel's channel field and volume slider from the clip's sound
    // settings; nothing before the panel exists.
    void update_audio_controls();

    // ---- timing conditions and value export ----
    // The target receives the command once, in the clip's tick, when the
    // condition ("left op right" over "progress_as_ms", "position_as_ms",
    // "begin_as_ms", "end_as_ms", "one_frame_in_ms", "value", "millis")
    // first holds.
    void attach_timing_expression(const wxString& condition, const zvt_wptr<zvt_widget>& target,
                                  int command_id);
    // Asks the conditions with the playhead of this frame: a clip that
    // plays (rendered in the frame before) takes this frame's step first.
    void tick() override;
    // The control values under prefix + "keyin" ... "reset", then each
    // effect's parameters under prefix + "/effect/" + the parameter number.
    void export_control_values(const std::string& prefix, std::map<std::string, float>& values);

    // ---- saved state ----
    // The "Clip" element, appended to the parent.
    void save_xml(TiXmlNode* parent) const override;
    // Restores the clip from a "Clip" element; what the element lacks keeps
    // or takes its documented default.
    void load_xml(const TiXmlElement* element, int context) override;
    // What of the "Clip" element is not the operator's work: besides the
    // widgets' ids, the play position ("currentFrame" and the position
    // slider's value), which moves while the clip plays, in the bank too;
    // and of the Mode slider's value only the mode it plays counts, as the
    // first step snaps it onto that mode.
    static zvt_operatorwork saved_work();

    // ---- t_clip_preview ----
    unsigned int get_preview_texture() override { return zvt_previewable::get_preview_texture(); }
    const zvt_cached_media* get_preview_media() const override { return media; }

    // Timing variables that expressions on the clip read.
    double one_frame_in_ms = 0.0;
    double progress_as_ms = 0.0;
    double position_as_ms = 0.0;
    double begin_as_ms = 0.0;
    double end_as_ms = 0.0;

    float scale = 1.0f;
    float transX = 0.0f;
    float transY = 0.0f;

    zvt_addbutton add_button;
    zvt_deletebutton delete_button;
    zvt_minimizebutton minimize_button;
    zvt_openpanelchoice panel_choice;
    zvt_playbutton reset_button;
    zvt_slider keyin_slider;
    zvt_slider keyout_slider;
    zvt_slider speed_slider;
    zvt_slider position_slider;
    zvt_slider mode_slider;
    zvt_spinctrl speed_field;
    zvt_textbutton caption;

    // The effect chain, in order; "0-No-Effect" passes are skipped.
    wxArrayString effect_names;
    t_playstate play_state;
    // Elapsed ms at the previous advance.
    int last_advance_ms = 0;
    wxString saved_mode_name;
    std::atomic<int> asio_index_channel{0};
    double clip_audio_fade = 1.0;
    // Asked at every advance, without a text lookup.
    mutable zvt_cachedsetting<bool> silent_if_no_layer{"/audiomanager/clips/", "silent_if_no_layer", true};
    zvt_choice cascading_fade;
    // Brightness of the top strip of the controls view, lit while the
    // pointer is in its top quarter.
    float strip_highlight = 0.0f;

protected:
    // The pointer as a fraction of the picture area (10 % to 90 % of the
    // extents' height), for media that take mouse input.
    void pass_to_media(const t_mouseevent& event);

private:
    // What the decoder and loader threads read, as of the last paint.
    struct t_syncview {
        bool has_media = false;
        zvt_mediakind media_type = zvt_mediakind::movie;
        unsigned frames = 0;
        unsigned frame_ms = 0;
        float position = 0.0f;
        float keyin = 0.0f;
        float keyout = 1.0f;
        float speed = 0.0f;
        float current_frame = 0.0f;
        int keyin_frame = 0;
        int keyout_frame = 0;
        bool sliders_idle = true;
        double gain = 1.0;
    };

    void publish();
    t_syncview published() const;
    // The sound's gain as of now: the volume, with cascading fade capped by
    // the layers playing the clip, their tracks' faders and the output's
    // opacity, and 0 when nothing plays the clip and that silences it.
    double compute_audio_gain() const;
    // The effect chain of an "fxbatch" element, with each effect's parameters.
    void load_effect_chain(const TiXmlElement& batch, int context);
    // The rewind a decoder asked for in its first queries.
    void take_rewind_request();
    // advance at most once per global frame.
    void advance_in_frame();
    // The system pass and the chain's passes; the output texture holds the
    // last pass's result, or the black texture without a medium. Where no
    // pass would change the picture, it is the media's own texture.
    void render_passes();
    // No pass but the plain one's copy, of media that keep their picture as
    // a track samples it.
    bool shows_media_as_stored(const wxString& system_pass) const;
    void send_media_info(const osc::ReceivedMessage& message, const wxString& message_id,
                         const zvt_cached_media* shown);
    bool is_preload() const { return get_type() == WT_PRELOADCLIP; }
    void start_drag(const t_mouseevent& event);
    // false over the bottom-left panel, where the drag changes nothing more.
    bool drag_body(const t_mouseevent& event);
    void drop_body();
    // The panel's scissor box follows the clip while the panel is open.
    void follow_with_panel();
    void snap_back();
    // The Reset button: "stop" and back to the mode it left.
    void toggle_stop();
    void show_mode_name();
    // From the panel's slot choices; nothing changes while there are none.
    void rebuild_effect_chain();
    void open_chosen_file();
    void reload_media();

    zvt_cached_media* media = nullptr;
    int start_ms = 0;
    float current_frame = 0.0f;
    int output_texture = 0;
    int last_rendered_frame = -1;
    int last_advanced_frame = -1;
    std::set<zvt_wptr<zvt_layer>> layers;
    std::unique_ptr<zvt_clippanel> panel;

    mutable std::mutex view_lock;
    t_syncview view;
    std::atomic<bool> rewind_requested{false};

    // The last press: mouse pixels, placement, and where it hit the clip's
    // extents (0..1 each way).
    float drag_start_x = 50.0f;
    float drag_start_y = 50.0f;
    float drag_offset_x = 1.0f;
    float drag_offset_y = 1.0f;
    float drag_factor_x = 0.2f;
    float drag_factor_y = 0.2f;
    float drag_start_scale = 1.0f;
    float remembered_mode = 0.0f;

    friend class t_playstate;
};
