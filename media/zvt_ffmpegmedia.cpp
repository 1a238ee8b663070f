#include "media/zvt_ffmpegmedia.h"

#include "media/zvt_syncmaster.h"
#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "media/t_decoder.h"
#include "gl/zvt_texturepool.h"
#include "platform/zvt_moviedecoder.h"
#include "gl/zvt_streamtexture.h"
#include "widgets/zvt_widget.h"

#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Enough for every layer of the output (3 tracks of 8 slots) to start the
// movie at once. Each ready decoder holds the file open with its codec
// threads, and a hand-edited huge stock held the GUI thread making them until
// memory ran out.
const int most_ready_decoders = 24;

// Cut to the unsigned 32-bit range, then truncated.
uint32_t to_uint32(double value) {
    if (!(value > 0))
        return 0;
    return static_cast<uint32_t>(std::min(value, 4294967295.0));
}

// The kit's current picture in a texture of its own, packed as a decoder's
// stream texture packs it, so it draws through the same system effect. 0
// without a picture. GL context current.
GLuint upload_first_picture(zvt_moviedecoder& kit, bool yuv420) {
    const int width = kit.get_width();
    const int height = yuv420 ? zvt_streamtexture::yuv420_rows(width, kit.get_height()) : kit.get_height();
    const unsigned char* pixels = yuv420 ? kit.get_yvu() : kit.get_bgra();
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    // The packed planes fill only part of the last texel rows.
    std::vector<unsigned char> frame(static_cast<size_t>(width) * height * 4);
    std::copy_n(pixels, std::min(frame.size(), yuv420 ? size_t(kit.get_yvu_bytes()) : frame.size()),
                frame.begin());
    GLuint texture = zvt_texturepool::acquire_texture(
        static_cast<unsigned>(width), static_cast<unsigned>(height), 2, zvt_texturepool::mode_plain, GL_BGRA);
    if (yuv420)
        zvt_texturepool::set_exact_texels(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

} // namespace

zvt_ffmpegmedia::zvt_ffmpegmedia() {
    kind = zvt_mediakind::ffmpeg;
}

zvt_ffmpegmedia::~zvt_ffmpegmedia() {
    stop_cached_decoders();
    for (auto& [user, decoder] : decoders)
        t_decoder::retire(std::move(decoder));
    if (first_picture) {
        glcontextfence fence;
        zvt_texturepool::release_texture(first_picture);
    }
}

std::unique_ptr<zvt_moviedecoder> zvt_ffmpegmedia::new_kit() const {
    return std::make_unique<zvt_moviedecoder>(std::string(file_name.GetFullPath().utf8_str()));
}

bool zvt_ffmpegmedia::open(const wxString& name) {
    set_file(wxFileName(name));
    std::unique_ptr<zvt_moviedecoder> kit;
    try {
        kit = new_kit();
        if (kit->open() != zvt_moviedecoder::ok) {
            error_text += "cannot open stream";
            return false;
        }
    } catch (...) {
        error_text += "serious problems";
        return false;
    }
    // The first picture tells the pixel format for certain.
    kit->next_video_frame();
    // Planes of odd sides do not divide into the packed layout: those
    // pictures travel as BGRA.
    yuv420 = kit->is_yuv420() && kit->get_width() % 2 == 0 && kit->get_height() % 2 == 0;
    if (kit->has_audio())
        wxLogDebug("audio %i, %i, %i", kit->get_sample_rate(),
                   static_cast<int>(kit->get_audio_bitrate() / 1000), kit->get_channels());
    const double rate = kit->get_frame_rate();
    const uint32_t ms = rate > 0 ? to_uint32(1000.0 / rate) : 0;
    const uint32_t count = to_uint32(kit->get_duration() * rate);
    if (!set_format(static_cast<unsigned>(kit->get_width()), static_cast<unsigned>(kit->get_height()), count,
                    static_cast<int>(ms))) {
        error_text += "setDimensions failed";
        return false;
    }
    // A movie may wait in the bank for the whole show: it keeps its first
    // picture, and the kit goes with its codec threads and buffers. The
    // first clip that plays it opens the file again in its own decoder.
    glcontextfence fence;
    first_picture = upload_first_picture(*kit, yuv420);
    return true;
}

std::unique_ptr<t_decoder> zvt_ffmpegmedia::make_decoder(std::unique_ptr<zvt_moviedecoder> kit) {
    glcontextfence fence;
    try {
        auto decoder = std::make_unique<t_decoder>(std::move(kit), yuv420);
        decoder->start();
        return decoder;
    } catch (...) {
        return nullptr;
    }
}

void zvt_ffmpegmedia::preload() {
    int wanted = 0;
    {
        Singleton<zvt_config>::scoped store;
        wanted = store->get_int_within("/media/ffmpeg/", "preloaded_decoders", 0, 0, most_ready_decoders);
    }
    while (static_cast<int>(cached_decoders.size()) < wanted) {
        std::unique_ptr<t_decoder> ready = make_decoder(new_kit());
        if (!ready)
            return;
        cached_decoders.push_back(std::move(ready));
    }
}

std::unique_ptr<t_decoder> zvt_ffmpegmedia::create_new_decoder() {
    if (!cached_decoders.empty()) {
        std::unique_ptr<t_decoder> ready = std::move(cached_decoders.back());
        cached_decoders.pop_back();
        wxLogDebug("zvt_ffmpegmedia::create_new_decoder / serve CACHED decoder");
        return ready;
    }
    return make_decoder(new_kit());
}

t_decoder* zvt_ffmpegmedia::add_decoder(zvt_wptr<zvt_widget> user) {
    std::unique_ptr<t_decoder> made = create_new_decoder();
    if (!made)
        return nullptr;
    t_decoder* decoder = made.get();
    auto found = decoders.find(user);
    if (found != decoders.end()) {
        t_decoder::retire(std::move(found->second));
        found->second = std::move(made);
    } else {
        decoders.emplace(user, std::move(made));
    }
    if (zvt_syncmaster* master = media_user_of(user.get()))
        decoder->set_clip(master);
    return decoder;
}

void zvt_ffmpegmedia::remove_decoder(zvt_wptr<zvt_widget> user) {
    auto found = decoders.find(user);
    if (found == decoders.end()) {
        wxLogDebug("remove non-existing decoder?");
        return;
    }
    std::unique_ptr<t_decoder> decoder = std::move(found->second);
    decoders.erase(found);
    t_decoder::retire(std::move(decoder));
    if (decoders.empty())
        stop_cached_decoders();
}

void zvt_ffmpegmedia::stop_cached_decoders() {
    while (!cached_decoders.empty()) {
        t_decoder::retire(std::move(cached_decoders.back()));
        cached_decoders.pop_back();
    }
}

bool zvt_ffmpegmedia::waits_in_bank(const zvt_wptr<zvt_widget>& user) {
    const zvt_syncmaster* master = media_user_of(user.get());
    return master && master->waits_in_bank();
}

void zvt_ffmpegmedia::set_user(bool attach, zvt_wptr<zvt_widget> clip) {
    if (!attach)
        remove_decoder(clip);
    else if (!waits_in_bank(clip))
        add_decoder(clip);
}

t_decoder* zvt_ffmpegmedia::decoder_of(const zvt_wptr<zvt_widget>& user) {
    auto found = decoders.find(user);
    return found == decoders.end() ? nullptr : found->second.get();
}

void zvt_ffmpegmedia::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) {
    if (t_decoder* decoder = decoder_of(user)) {
        frame_or_texture = decoder->request_texture();
        return;
    }
    if (waits_in_bank(user)) {
        frame_or_texture = first_picture ? first_picture : zvt_texturepool::black_texture();
        return;
    }
    add_decoder(user);
    frame_or_texture = yuv420 ? zvt_texturepool::black_texture() : zvt_texturepool::placeholder_texture();
    wxLogDebug("Quality warning: zvt_ffmpegmedia::loadFrameIntoTexture delivered blacktex");
}

void zvt_ffmpegmedia::set_speed(zvt_wptr<zvt_widget> user, double speed) {
    if (t_decoder* decoder = decoder_of(user))
        decoder->set_speed(speed);
}

void zvt_ffmpegmedia::seek(zvt_wptr<zvt_widget> user, int frame) {
    if (t_decoder* decoder = decoder_of(user))
        decoder->request_seek(frame * frame_ms);
}

double zvt_ffmpegmedia::get_position(zvt_wptr<zvt_widget> user) {
    t_decoder* decoder = decoder_of(user);
    return decoder ? static_cast<double>(decoder->get_frame_number()) : 0.0;
}

wxString zvt_ffmpegmedia::get_system_effect() {
    return query_flag() ? "sys_yuv420bgra" : "0-No-Effect";
}
