#pragma once
// The kinds of media, by the numbers that name them everywhere: the class a
// media object is (its get_type) and the storage kind that decides where its
// frames live (its get_kind). The numbers never change and are never reused;
// 4 names nothing any more. What a kind can do is asked of the questions
// below, never of the number.

#include <cstdint>

enum class zvt_mediakind : int32_t {
    // Movies the factory opens as QuickTime media (".avi", ".mpg").
    movie = 0,
    quicktime = 1,
    picture_folder = 2,
    // Known only through a frame cache prepared elsewhere.
    external = 3,
    picture = 5,
    swf = 6,
    live_capture = 7,
    ffmpeg = 8,
    jitter = 9,
    text = 10,
    video_bridge = 11,
    // Nothing this program can open; also the storage kind of media that
    // keep no frames of their own.
    unknown = 12
};

// Frames are decoded into the frame memory cache, written to the disk frame
// cache and loaded back from it in chunks.
constexpr bool uses_frame_cache(zvt_mediakind kind) {
    return kind == zvt_mediakind::movie || kind == zvt_mediakind::quicktime ||
           kind == zvt_mediakind::picture_folder || kind == zvt_mediakind::external;
}

// Frames arrive from a device as they happen; they are never evicted for
// memory, as none could be had again.
constexpr bool is_live(zvt_mediakind kind) {
    return kind == zvt_mediakind::live_capture;
}

// The decoder hands over frames with the top row first, so they are drawn
// upside down against OpenGL's bottom-up textures.
constexpr bool frames_top_row_first(zvt_mediakind kind) {
    return kind == zvt_mediakind::ffmpeg;
}

// The media's one texture is made for it alone, upright, with nothing
// beyond the picture: a track may sample it as the plain effect's copy of it
// would be sampled, and the copy is left out.
constexpr bool samples_as_stored(zvt_mediakind kind) {
    return kind == zvt_mediakind::picture;
}

// The media draws a frame only when asked to load it, so an effect pass over
// a clip of it asks for the clip's current frame first.
constexpr bool loads_frame_before_pass(zvt_mediakind kind) {
    return kind == zvt_mediakind::swf;
}
