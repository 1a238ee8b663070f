#pragma once
// A movie file the program decodes itself through FFmpeg, with its sound.
// It keeps no frames: every clip that plays it (a user) gets a decoder of
// its own, which follows that clip's media time, emits the sound and
// streams the pictures into its own texture. A clip waiting in the preload
// bank gets no decoder: it is shown the movie's first picture, kept from
// opening, until it plays. Decoders made ahead of use ("preloaded_decoders")
// let a clip start without waiting for the file to open.
//
// GUI thread only. Decoders taken out of use are stopped and handed to the
// media cache, which deletes them once their threads have ended.

#include "media/zvt_cached_media.h"

#include <map>
#include <memory>
#include <vector>

class t_decoder;
class zvt_moviedecoder;

class zvt_ffmpegmedia : public zvt_cached_media {
public:
    zvt_ffmpegmedia();
    // Stops every decoder, ready or in use.
    ~zvt_ffmpegmedia() override;

    zvt_mediakind get_type() const override { return zvt_mediakind::ffmpeg; }
    // Refused with "cannot open stream", "serious problems" or
    // "setDimensions failed" in the error text; no decoder remains then.
    // A movie that opens keeps its first picture and no decoder.
    bool open(const wxString& name) override;
    void loadFrame(int, int) override {}
    // The texture of the user's decoder, whatever frame is asked for. A
    // user waiting in the bank gets the first picture; any other user
    // without a decoder gets one and, for this paint, the shared fallback
    // texture.
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    // Attaching gives the user a decoder unless it waits in the bank,
    // detaching stops it; the base's user set is not touched.
    void set_user(bool attach, zvt_wptr<zvt_widget> clip) override;
    void set_speed(zvt_wptr<zvt_widget> user, double speed) override;
    // To frame x frame_ms milliseconds.
    void seek(zvt_wptr<zvt_widget> user, int frame) override;
    // The frame the user's decoder read last (ahead of the one shown); 0
    // without a decoder.
    double get_position(zvt_wptr<zvt_widget> user) override;
    // The pictures travel as packed YUV 4:2:0 planes.
    bool query_flag() override { return yuv420; }
    bool is_cached_movie() override { return false; }
    wxString get_system_effect() override;
    void release_user(zvt_wptr<zvt_widget> user) override { remove_decoder(user); }
    // Tops the ready decoders up to "/media/ffmpeg/" "preloaded_decoders",
    // 24 at most.
    void preload() override;
    bool plays_per_user() override { return true; }

    // A ready decoder, else a new one; null when none can be made.
    std::unique_ptr<t_decoder> create_new_decoder();
    // The user's decoder, replacing (and stopping) one it had; driven by the
    // user when it is a sync master.
    t_decoder* add_decoder(zvt_wptr<zvt_widget> user);
    // Stops the user's decoder; the last one stops the ready ones too.
    void remove_decoder(zvt_wptr<zvt_widget> user);
    void stop_cached_decoders();
    // A running decoder for the movie, its texture sized; null on failure.
    std::unique_ptr<t_decoder> make_decoder(std::unique_ptr<zvt_moviedecoder> kit);

    size_t ready_decoder_count() const { return cached_decoders.size(); }
    size_t user_decoder_count() const { return decoders.size(); }
    // The first picture's texture, packed as the decoders' streams; 0 when
    // the movie has no picture.
    GLuint get_first_picture() const { return first_picture; }

private:
    t_decoder* decoder_of(const zvt_wptr<zvt_widget>& user);
    static bool waits_in_bank(const zvt_wptr<zvt_widget>& user);
    std::unique_ptr<zvt_moviedecoder> new_kit() const;

    // Served last in, first out.
    std::vector<std::unique_ptr<t_decoder>> cached_decoders;
    std::map<zvt_wptr<zvt_widget>, std::unique_ptr<t_decoder>> decoders;
    bool yuv420 = false;
    GLuint first_picture = 0;
};
