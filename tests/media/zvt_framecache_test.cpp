/*
 * These tests cover the process-wide byte counter and record list in zvt_framecache. Raw buffers
 * set on zvt_cachedmediaframe records add their length and list the record. Registering an
 * LZF-packed zvt_memcachefile chunk turns records into DXT1 views of one shared buffer, and only
 * that buffer is counted. trim_frames evicts raw frames to meet a budget. The counter is global,
 * so every test must end at zero: the fixture checks this on entry and forces it on exit.
 */
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecache.h"
#include "media/zvt_memcachefile.h"
#include "zvt_testmedia.h"

#include <gtest/gtest.h>
#include <lzf.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class framecache_test : public testing::Test {
protected:
    // The counter is shared by all tests, so a leak from an earlier test would shift every count
    // here.
    void SetUp() override {
        ASSERT_EQ(zvt_framecache::bytes(), 0);
        media.set_format(4, 4, 100, 40);
    }
    void TearDown() override {
        // Chunks are dropped first, then every record of the media is emptied, so both kinds of
        // bytes leave the counter.
        zvt_framecache::drop_all();
        for (unsigned i = 0; i < media.get_frame_count(); ++i)
            media.get_frame(i)->setData(nullptr, 0, 0);
        EXPECT_EQ(zvt_framecache::bytes(), 0);
    }

    // A chunk of the frames first .. first + count - 1, each packed from a
    // run of its frame number.
    std::unique_ptr<zvt_memcachefile> chunk(int first, int count, int frame_bytes = 64) {
        // Packed frames are concatenated here. places keeps each frame's (offset, length) inside
        // the joined buffer.
        std::vector<unsigned char> packed;
        std::vector<std::pair<int, int>> places;
        for (int i = 0; i < count; ++i) {
            // Each frame is a run of one byte equal to its frame number, e.g. frame 73 is 64 bytes
            // of 73, so unpacked data identifies its frame.
            std::vector<unsigned char> frame(frame_bytes, static_cast<unsigned char>(first + i));
            // 64 bytes of headroom past the frame size, since lzf_compress returns 0 when the
            // output does not fit.
            std::vector<unsigned char> out(frame_bytes + 64);
            unsigned n = lzf_compress(frame.data(), frame.size(), out.data(), out.size());
            places.emplace_back(static_cast<int>(packed.size()), static_cast<int>(n));
            packed.insert(packed.end(), out.begin(), out.begin() + n);
        }
        // The buffer comes from the scoped heap singleton and is handed to the chunk with its
        // length.
        auto* buffer = static_cast<unsigned char*>(heap->alloc(static_cast<int>(packed.size())));
        std::memcpy(buffer, packed.data(), packed.size());
        auto loaded = std::make_unique<zvt_memcachefile>(&media, buffer, static_cast<int>(packed.size()));
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(loaded->add_frame(first + i, places[i].first, places[i].second));
        return loaded;
    }

    Singleton<zvt_heapmanager>::scoped heap;
    zvt_testmedia media;
    // 64 bytes of 7: one 4x4 frame at four bytes per pixel.
    std::vector<unsigned char> pixels = std::vector<unsigned char>(64, 7);
};

TEST_F(framecache_test, raw_frames_are_counted_and_listed) {
    zvt_cachedmediaframe* record = media.get_frame(3);
    // The first raw buffer adds 64 bytes and lists the record.
    record->setData(pixels.data(), 64, GL_BGRA);
    EXPECT_EQ(zvt_framecache::bytes(), 64);
    EXPECT_EQ(zvt_framecache::listed_records(), 1u);
    // Setting the same length again must not count it twice.
    record->setData(pixels.data(), 64, GL_BGRA);
    EXPECT_EQ(zvt_framecache::bytes(), 64) << "same length keeps the buffer and the count";
    // A shorter buffer moves the count down to the new length, 48.
    record->setData(pixels.data(), 48, GL_RGB);
    EXPECT_EQ(zvt_framecache::bytes(), 48);

    std::vector<unsigned char> out(48, 0);
    record->get_data(out.data(), 48);
    EXPECT_EQ(out, std::vector<unsigned char>(48, 7));
    // A null destination is passed. The test only requires the call to return.
    record->get_data(nullptr, 48);

    // An empty set frees the buffer, removes the record from the list and resets its format to 0.
    record->setData(nullptr, 0, 0);
    EXPECT_EQ(zvt_framecache::bytes(), 0);
    EXPECT_EQ(zvt_framecache::listed_records(), 0u);
    EXPECT_EQ(record->get_format(), 0u);
}

TEST_F(framecache_test, formats_other_than_raw_and_dxt1_copy_nothing) {
    // Only raw data and DXT1 views copy anything out. Other formats leave the destination's zeros
    // in place.
    for (GLenum format : {GLenum(GL_BGR), GLenum(GL_RGBA)}) {
        zvt_cachedmediaframe* record = media.get_frame(1);
        record->setData(pixels.data(), 64, format);
        std::vector<unsigned char> out(64, 0);
        record->get_data(out.data(), 64);
        EXPECT_EQ(out, std::vector<unsigned char>(64, 0)) << format;
    }
}

// When a record is destroyed with its media, its bytes must leave the counter without an explicit
// empty.
TEST_F(framecache_test, a_dying_record_takes_its_bytes_off_the_count) {
    {
        zvt_testmedia shortlived;
        shortlived.set_format(4, 4, 2, 40);
        shortlived.get_frame(0)->setData(pixels.data(), 64, GL_BGRA);
        EXPECT_EQ(zvt_framecache::bytes(), 64);
    }
    EXPECT_EQ(zvt_framecache::bytes(), 0);
    EXPECT_EQ(zvt_framecache::listed_records(), 0u);
}

TEST_F(framecache_test, a_chunk_counts_its_buffer_and_its_records_unpack) {
    // Frame 51 holds a raw buffer that the chunk covering 50..99 will replace.
    media.get_frame(51)->setData(pixels.data(), 64, GL_BGRA);
    auto loaded = chunk(50, 50);
    const long long chunk_bytes = loaded->get_buffer_bytes();
    zvt_framecache::register_chunk(std::move(loaded));
    EXPECT_EQ(zvt_framecache::bytes(), chunk_bytes) << "the raw frame it replaced is freed";
    // Chunk views are not listed, so listed_records tracks raw frames only.
    EXPECT_EQ(zvt_framecache::listed_records(), 0u);

    std::vector<unsigned char> out(64, 0);
    // Frame 73 unpacks to 64 bytes of 73, and its format becomes DXT1 to mark a chunk view.
    media.get_frame(73)->get_data(out.data(), 64);
    EXPECT_EQ(out, std::vector<unsigned char>(64, 73));
    EXPECT_EQ(media.get_frame(73)->get_format(), GLenum(GL_COMPRESSED_RGB_S3TC_DXT1_EXT));

    media.get_frame(60)->setData(nullptr, 0, 0);
    EXPECT_EQ(zvt_framecache::bytes(), chunk_bytes) << "emptying a view frees nothing";

    // A chunk is named by its media and first frame. Dropping it clears every view, and a second
    // drop finds nothing.
    zvt_framecache::drop_chunk(&media, 50);
    EXPECT_EQ(zvt_framecache::bytes(), 0);
    for (unsigned i = 50; i < 100; ++i)
        EXPECT_EQ(media.get_frame(i)->get_format(), 0u) << i;
    zvt_framecache::drop_chunk(&media, 50);
}

// Registering a chunk with the same start replaces the first one. Its frames 20..49 must lose
// their views, not keep pointers into freed memory.
TEST_F(framecache_test, a_chunk_loaded_again_replaces_the_old_one) {
    zvt_framecache::register_chunk(chunk(0, 50));
    auto again = chunk(0, 20, 128);
    const long long bytes = again->get_buffer_bytes();
    zvt_framecache::register_chunk(std::move(again));
    EXPECT_EQ(zvt_framecache::bytes(), bytes) << "counted once";
    EXPECT_EQ(media.get_frame(30)->get_format(), 0u) << "no record points into the freed chunk";
    std::vector<unsigned char> out(128, 0);
    media.get_frame(5)->get_data(out.data(), 128);
    EXPECT_EQ(out, std::vector<unsigned char>(128, 5));
}

TEST_F(framecache_test, a_damaged_chunk_points_no_record_outside_its_buffer) {
    auto loaded = chunk(0, 2);
    // Offset buffer_bytes - 1 with length 2 ends one byte past the buffer. A negative offset is
    // refused too.
    EXPECT_FALSE(loaded->add_frame(2, loaded->get_buffer_bytes() - 1, 2));
    EXPECT_FALSE(loaded->add_frame(2, -1, 2));
    // add_frame checks only buffer bounds. Registration then skips frame 500 instead of clamping
    // it onto frame 99.
    EXPECT_TRUE(loaded->add_frame(500, 0, 1)) << "inside the buffer, but no such frame";
    zvt_framecache::register_chunk(std::move(loaded));
    EXPECT_EQ(media.get_frame(99)->get_format(), 0u) << "frame 500 is not clamped onto the last frame";

    // Frame 0's run is all zeros, so the comparison passes either way. What the 8-byte destination
    // requires is that no more than 8 bytes are written.
    std::vector<unsigned char> out(8, 0);
    media.get_frame(0)->get_data(out.data(), 8);
    EXPECT_EQ(out, std::vector<unsigned char>(8, 0)) << "unpacking stops at the destination's end";
}

// Six raw frames of 64 bytes: three on a live capture media and three on the fixture's media, with
// frame 1 marked.
TEST_F(framecache_test, trimming_spares_marked_and_live_frames) {
    zvt_testmedia live(zvt_mediakind::live_capture, zvt_mediakind::live_capture);
    live.set_format(4, 4, 3, 40);
    for (unsigned i = 0; i < 3; ++i) {
        live.get_frame(i)->setData(pixels.data(), 64, GL_BGRA);
        media.get_frame(i)->setData(pixels.data(), 64, GL_BGRA);
    }
    media.get_frame(1)->set_marked(true);
    zvt_framecache::trim_frames(1000);
    EXPECT_EQ(zvt_framecache::bytes(), 6 * 64) << "a budget above the count changes nothing";
    // Budget 0 evicts what it can: frames 0 and 2, leaving marked frame 1 and the three live
    // frames, so 4 × 64 = 256.
    zvt_framecache::trim_frames(0);
    EXPECT_EQ(zvt_framecache::bytes(), 4 * 64);
    EXPECT_EQ(media.get_frame(0)->get_format(), 0u);
    EXPECT_EQ(media.get_frame(1)->get_format(), GLenum(GL_BGRA));
    EXPECT_EQ(live.get_frame(2)->get_format(), GLenum(GL_BGRA));
    media.get_frame(1)->set_marked(false);
    // At 256 the count is not below the budget of 256, so one more frame goes, leaving 192.
    zvt_framecache::trim_frames(4 * 64);
    EXPECT_EQ(zvt_framecache::bytes(), 3 * 64) << "stops once below the budget";
    // TearDown empties only the fixture's media, so the live frames are emptied here.
    for (unsigned i = 0; i < 3; ++i)
        live.get_frame(i)->setData(nullptr, 0, 0);
}

// Writers refill frames while eviction runs on other threads and chunks come
// and go: nothing deadlocks, and once every frame is emptied the counter is 0.
TEST_F(framecache_test, eviction_against_frame_writes_under_many_threads) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([this, w] {
            std::vector<unsigned char> frame(4096, static_cast<unsigned char>(w));
            for (int round = 0; round < 3000; ++round) {
                // (round * 4 + w) % 50 makes writers share frames: writer 2 in round 12 hits frame
                // 0, like writer 0 in round 0.
                zvt_cachedmediaframe* record = media.get_frame(static_cast<unsigned>((round * 4 + w) % 50));
                // Lengths cycle through 1024, 2048, 3072 and 4096, so the counter also moves on
                // same-record resizes.
                record->setData(frame.data(), 1024 + (round % 4) * 1024, GL_BGRA);
                // Every 7th round sets the mark when the round is a multiple of 14 and clears it
                // otherwise, so trimming meets both states.
                if (round % 7 == 0)
                    record->set_marked(round % 14 == 0);
                if (round % 5 == 0)
                    record->setData(nullptr, 0, 0);
            }
        });
    // One evictor uses a budget of 0 and the other 16384, so they evict under different
    // conditions.
    for (int e = 0; e < 2; ++e)
        threads.emplace_back([&stop, e] {
            while (!stop)
                zvt_framecache::trim_frames(e == 0 ? 0 : 16384);
        });
    // Chunks cover frames 50..99, disjoint from the writers' 0..49, but they share the counter and
    // lists with them.
    threads.emplace_back([this, &stop] {
        while (!stop) {
            zvt_framecache::register_chunk(chunk(50, 50));
            zvt_framecache::drop_chunk(&media, 50);
        }
    });
    // Writers finish first. Only then is stop raised, so evictors and the chunk thread run for the
    // whole write phase.
    for (int w = 0; w < 4; ++w)
        threads[w].join();
    stop = true;
    for (size_t i = 4; i < threads.size(); ++i)
        threads[i].join();
    zvt_framecache::drop_all();
    // All 100 frames are emptied, including raw frames a chunk left behind on 50..99.
    for (unsigned i = 0; i < 100; ++i)
        media.get_frame(i)->setData(nullptr, 0, 0);
    EXPECT_EQ(zvt_framecache::bytes(), 0);
    EXPECT_EQ(zvt_framecache::listed_records(), 0u);
}

} // namespace
