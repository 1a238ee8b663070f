/*
 * Pins the integer value of every media kind, and the four capability questions asked of it, in a
 * single table with one row per kind.
 */
#include "media/zvt_mediakind.h"

#include <gtest/gtest.h>

// The numbers stand in documents, cache folders and replies to peers, so
// each kind keeps its number; what a kind can do is read from the same row.
TEST(mediakind, every_kind_keeps_its_number_and_answers_its_questions) {
    // Each row holds a kind, its fixed number, and the expected answers of uses_frame_cache,
    // is_live, frames_top_row_first and loads_frame_before_pass.
    struct kind_row {
        zvt_mediakind kind;
        int number;
        bool frame_cache;
        bool live;
        bool top_row_first;
        bool frame_before_pass;
    };
    // By this table only kinds 0 to 3 use the frame cache, only live_capture is live, only ffmpeg
    // stores its top row first, and only swf loads a frame before the pass.
    const kind_row rows[] = {
        {zvt_mediakind::movie, 0, true, false, false, false},
        {zvt_mediakind::quicktime, 1, true, false, false, false},
        {zvt_mediakind::picture_folder, 2, true, false, false, false},
        {zvt_mediakind::external, 3, true, false, false, false},
        {zvt_mediakind::picture, 5, false, false, false, false},
        {zvt_mediakind::swf, 6, false, false, false, true},
        {zvt_mediakind::live_capture, 7, false, true, false, false},
        {zvt_mediakind::ffmpeg, 8, false, false, true, false},
        {zvt_mediakind::jitter, 9, false, false, false, false},
        {zvt_mediakind::text, 10, false, false, false, false},
        {zvt_mediakind::video_bridge, 11, false, false, false, false},
        {zvt_mediakind::unknown, 12, false, false, false, false},
    };
    // Each failure message carries the kind's number so the failing row can be found.
    for (const kind_row& row : rows) {
        EXPECT_EQ(static_cast<int>(row.kind), row.number);
        EXPECT_EQ(uses_frame_cache(row.kind), row.frame_cache) << row.number;
        EXPECT_EQ(is_live(row.kind), row.live) << row.number;
        EXPECT_EQ(frames_top_row_first(row.kind), row.top_row_first) << row.number;
        EXPECT_EQ(loads_frame_before_pass(row.kind), row.frame_before_pass) << row.number;
    }
}
