/*
 * These tests cover the on-disk chunk cache of one movie. zvt_compressthread takes queued chunks
 * of 50 frames, compresses the frames to DXT1, packs each with LZF into a file named after the
 * chunk's first frame, and sends one OSC reply per frame. zvt_framecachefile reads such files back
 * into zvt_framecache, adds a zvt_loadrecords entry, and rejects, keeps or deletes damaged files.
 * The fixture opens a 64x48, 120-frame zvt_flatmovie. TearDown removes its task before the base
 * teardown, then clears load records and the cache, so no chunk survives into the next test.
 */
#include "composition/zvt_editor.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "zvt_chunkfile.h"
#include "zvt_flatmovie.h"
#include "zvt_backgroundwait.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"
#include "zvt_replysession.h"

#include <gtest/gtest.h>
#include <lzf.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads a little-endian 32-bit value byte by byte, whatever the host order. For example, bytes C7
// 06 00 00 give 1735.
int32_t int_at(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

class framecachefile_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        // If the base setup failed fatally, the movie is not opened.
        if (HasFatalFailure())
            return;
        zvt_testenv::write_file(folder + "clip.mov", "movie bytes");
        // The size and frame count are set before open().
        movie.next_width = 64;
        movie.next_height = 48;
        movie.next_frames = 120;
        ASSERT_TRUE(movie.open(wxString(folder + "clip.mov")));
    }
    void TearDown() override {
        // The movie's task is removed before the base teardown, which the fixture comment says
        // stops the thread.
        cache->get_compressthread().remove_task(&movie);
        // The cache stops the compression thread before the editor goes.
        zvt_mediatest::TearDown();
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
        global_editor = nullptr;
    }

    // Path of the chunk file whose first frame is start, as the compression thread and reader use
    // it.
    std::string chunk_path(int start) {
        return std::string(zvt_framecachefile::chunk_file(movie, start).GetFullPath().utf8_str());
    }
    // Frames of the movie whose records hold chunk data.
    int dxt1_frames() {
        int n = 0;
        for (unsigned i = 0; i < movie.get_frame_count(); ++i)
            n += movie.get_frame(i)->get_format() == GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        return n;
    }
    // Stored in global_editor, which TearDown resets to null.
    void start_editor() { global_editor = create_toplevel<zvt_editor>(); }

    zvt_registryscope registry;
    zvt_flatmovie movie;
};

TEST_F(framecachefile_test, chunks_and_names_follow_the_frame) {
    // Chunks are 50 frames: 149 rounds down to 100.
    EXPECT_EQ(zvt_framecachefile::chunk_start(149), 100);
    EXPECT_EQ(zvt_framecachefile::chunk_start(0), 0);
    // The last chunk of 120 frames, starting at 100, holds only 20.
    EXPECT_EQ(zvt_framecachefile::frames_in_chunk(120, 100), 20);
    EXPECT_EQ(zvt_framecachefile::frames_in_chunk(120, 50), 50);
    wxFileName file = wxFileName::DirName("/data/cache/showmov/");
    // 167 falls in the chunk at 150, so the file is __150.zvc inside the given folder.
    zvt_framecachefile::cache_chunk_path(file, 167);
    EXPECT_EQ(file.GetFullPath(), "/data/cache/showmov/__150.zvc");
}

TEST_F(framecachefile_test, a_compressed_movie_is_written_byte_for_byte_and_reported_per_frame) {
    zvt_replysession replies;
    start_editor();
    zvt_compressthread& thread = cache->get_compressthread();
    // 100 and 119 share a chunk, so three chunks (0, 50 and 100) total 50 + 50 + 20 = 120 frames.
    for (int frame : {0, 60, 100, 119})
        thread.add_task(&movie, frame);
    EXPECT_EQ(thread.copy_tasks()[&movie].total_frames, 120) << "a chunk queued twice counts once";
    EXPECT_EQ(thread.copy_tasks()[&movie].chunks, (std::set<long>{0, 50, 100}));

    int bundles = 0;
    std::string bytes;
    const std::string path = std::string(movie.get_file_name().GetFullPath().utf8_str());
    // One bundle is expected per frame, each within 10 s. A missed reply ends the loop early, and
    // the count check below fails.
    while (bundles < 120 && replies.peer.receive(bytes, 10000)) {
        ++bundles;
        osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
        ASSERT_TRUE(packet.IsBundle());
        osc::ReceivedBundle bundle(packet);
        // Time tag 1 is OSC's "immediately".
        EXPECT_EQ(bundle.TimeTag(), 1u);
        osc::ReceivedMessage message(*bundle.ElementsBegin());
        EXPECT_STREQ(message.AddressPattern(), "/zvt/reply");
        auto arg = message.ArgumentsBegin();
        EXPECT_EQ((arg++)->AsTimeTag(), 1u);
        EXPECT_STREQ((arg++)->AsString(), "compressionstatus");
        EXPECT_EQ(std::string((arg++)->AsString()), path);
        EXPECT_EQ((arg++)->AsFloat(), 1.0f);
    }
    EXPECT_EQ(bundles, 120);
    EXPECT_TRUE(wait_for_background_work([&] { return movie.is_compressed(); }));
    // The finished task goes in the round after its last file was closed.
    EXPECT_TRUE(wait_for_background_work([&] { return thread.copy_tasks().empty(); }));
    EXPECT_EQ(errors(), 0) << last_error();
    for (int start : {0, 50, 100})
        EXPECT_TRUE(zvt_testenv::file_exists(chunk_path(start))) << start;

    const std::string file = zvt_testenv::read_file(chunk_path(100));
    // The header is 333 bytes, so any record must lie beyond it.
    ASSERT_GT(file.size(), 333u);
    // The header fields, by offset: 32-byte magic, version 3, 1735, write time, frame count 20,
    // first-record offset 333, "zvt2", width 64, height 48, 40000, a 256-byte file name, "osx\0",
    // 0 and one zero byte. 32 + 5·4 + 4 + 3·4 + 256 + 4 + 4 + 1 = 333.
    EXPECT_EQ(std::string(file.data(), 32), std::string("zentravis") + std::string(23, '\0'));
    EXPECT_EQ(int_at(file, 32), 3);
    EXPECT_EQ(int_at(file, 36), 1735);
    // The allowed offset from now is up to a day plus a minute, because the write time is local.
    EXPECT_NEAR(int_at(file, 40), double(time(nullptr)), 86400.0 + 60.0) << "local time";
    EXPECT_EQ(int_at(file, 44), 20);
    EXPECT_EQ(int_at(file, 48), 333);
    EXPECT_EQ(file.substr(52, 4), "zvt2");
    EXPECT_EQ(int_at(file, 56), 64);
    EXPECT_EQ(int_at(file, 60), 48);
    EXPECT_EQ(int_at(file, 64), 40000);
    EXPECT_EQ(file.substr(68, 256), std::string("clip.mov") + std::string(248, '\0'));
    EXPECT_EQ(file.substr(324, 4), std::string("osx\0", 4));
    EXPECT_EQ(int_at(file, 328), 0);
    EXPECT_EQ(file[332], '\0');

    // Each record unpacks to one frame's DXT1 blocks, near its flat colour.
    const unsigned dxt_bytes = movie.get_dxt1_bytes();
    // Each record is a 4-byte link holding the offset of the next record, followed by LZF data up
    // to that offset.
    size_t at = 333;
    for (int i = 0; i < 20; ++i) {
        const size_t next = size_t(int_at(file, at));
        ASSERT_GT(next, at + 4) << i;
        ASSERT_LE(next, file.size()) << i;
        std::vector<unsigned char> blocks(dxt_bytes);
        // Every record must unpack to exactly one frame's DXT1 size.
        ASSERT_EQ(lzf_decompress(file.data() + at + 4, unsigned(next - at - 4), blocks.data(), dxt_bytes),
                  dxt_bytes);
        // The blocks are uploaded as a texture and sampled at (10, 20). DXT1 is lossy, so each
        // channel may differ from the flat colour by up to 8.
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 64, 48, 0,
                               GLsizei(dxt_bytes), blocks.data());
        const zvt_rgba got = texel(texture, 10, 20);
        glDeleteTextures(1, &texture);
        // Record i belongs to frame 100 + i, because this file is the chunk starting at 100.
        const zvt_flatmovie::colour c = zvt_flatmovie::colour_of(100 + i);
        EXPECT_NEAR(got.r, c.r, 8) << i;
        EXPECT_NEAR(got.g, c.g, 8) << i;
        EXPECT_NEAR(got.b, c.b, 8) << i;
        at = next;
    }
    EXPECT_EQ(at, file.size()) << "the last link is the file's length";

    // A chunk already valid on disk is loaded, not written, and sends nothing.
    const int loads = movie.loads;
    thread.add_task(&movie, 0);
    EXPECT_TRUE(wait_for_background_work([&] { return zvt_framecache::has_chunk(&movie, 0); }));
    // No reply may arrive within 300 ms for a chunk loaded from disk.
    EXPECT_FALSE(replies.peer.receive(bytes, 300));
    EXPECT_EQ(movie.loads, loads);
    EXPECT_EQ(thread.copy_tasks()[&movie].done_frames, 0)
        << "the finished task went; the new one did nothing";
    EXPECT_EQ(dxt1_frames(), 50);
}

// The reader takes a file missing its last record, so the compression
// thread counts the frames before it calls a chunk done.
TEST_F(framecachefile_test, a_chunk_file_cut_short_is_written_again_whole) {
    start_editor();
    zvt_compressthread& thread = cache->get_compressthread();
    // A write counts as done once the task list is empty and the reader accepts chunk 0 as whole.
    auto written = [&] {
        return thread.copy_tasks().empty() && zvt_framecachefile::holds_whole_chunk(movie, 0);
    };
    thread.add_task(&movie, 0);
    ASSERT_TRUE(wait_for_background_work(written));
    const std::string whole = zvt_testenv::read_file(chunk_path(0));
    // Stopped after 49 frames: the last link and its data never came.
    size_t end = 333;
    for (int i = 0; i < 49; ++i)
        end = size_t(int_at(whole, end));
    zvt_testenv::write_file(chunk_path(0), whole.substr(0, end));
    // Memory and load records are cleared, so holds_whole_chunk must judge the cut file on disk.
    zvt_framecache::drop_all();
    zvt_loadrecords::clear();
    EXPECT_FALSE(zvt_framecachefile::holds_whole_chunk(movie, 0));

    thread.add_task(&movie, 0);
    ASSERT_TRUE(wait_for_background_work(written));
    const std::string again = zvt_testenv::read_file(chunk_path(0));
    ASSERT_EQ(again.size(), whole.size());
    // All but the time of writing.
    EXPECT_EQ(again.substr(0, 40), whole.substr(0, 40));
    EXPECT_EQ(again.substr(44), whole.substr(44));
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(framecachefile_test, the_reader_loads_rejects_and_deletes_as_its_table_says) {
    // Each record in this chunk is 16 bytes, link included, so record n ends at 333 + n·16.
    const std::string full = zvt_chunk_bytes(0, 50, 50);
    const size_t record = 16;
    auto cut = [&](size_t length) { return full.substr(0, length); };
    auto with_int = [&](size_t offset, int32_t value) {
        std::string bytes = full;
        zvt_put_int(bytes, offset, value);
        return bytes;
    };
    // A chain that is whole but starts inside the header.
    std::string from_header = with_int(48, 300);
    zvt_put_int(from_header, 300, 333);
    std::string wrong_case = full;
    // The magic is compared with its case.
    wrong_case[0] = 'Z';
    struct t_case {
        const char* what;
        std::string bytes;
        bool loads;
        int frames;
        bool kept;
    };
    const std::vector<t_case> cases = {
        {"complete", full, true, 50, true},
        {"49 of 50 records complete", cut(333 + 49 * record), true, 49, true},
        {"48 records and nothing after", cut(333 + 48 * record), false, 0, true},
        {"cut right after the 20th link", cut(333 + 19 * record + 4), false, 0, false},
        {"cut right after the 50th link", cut(333 + 49 * record + 4), true, 49, true},
        {"cut inside the 30th record's data", cut(333 + 29 * record + 9), false, 0, true},
        {"magic in another case", wrong_case, false, 0, true},
        {"version 4", with_int(32, 4), false, 0, true},
        {"version 2", with_int(32, 2), true, 50, true},
        {"a link pointing backwards", with_int(333 + 10 * record, 333), false, 0, true},
        {"a link to itself", with_int(333 + 10 * record, int32_t(333 + 10 * record)), false, 0, true},
        {"cut after the 20th link, which points at itself",
         with_int(333 + 19 * record, int32_t(333 + 19 * record)).substr(0, 333 + 19 * record + 4), false, 0,
         true},
        {"the last link past the end", with_int(333 + 49 * record, 1 << 30), true, 49, true},
        {"a first record past the end", with_int(48, 1 << 30), false, 0, true},
        {"a first record inside the header", from_header, false, 0, true},
        {"a header promising 200 frames", with_int(44, 200), true, 50, true},
        {"only a header", cut(332), false, 0, true},
        {"empty", std::string(), false, 0, false},
    };
    const std::string path = chunk_path(0);
    for (const t_case& c : cases) {
        zvt_testenv::write_file(path, c.bytes);
        // Frame 10 lies in chunk 0, so this reads the file at path.
        EXPECT_EQ(zvt_framecachefile::load_cache_chunk(&movie, 10), c.loads) << c.what;
        EXPECT_EQ(dxt1_frames(), c.frames) << c.what;
        EXPECT_EQ(zvt_testenv::file_exists(path), c.kept) << c.what;
        const std::vector<tloadproto> records = zvt_loadrecords::records_of(&movie);
        // Only a successful load adds a record.
        EXPECT_EQ(records.size(), c.loads ? 1u : 0u) << c.what;
        if (c.loads && !records.empty()) {
            EXPECT_EQ(records[0].first_frame, 0);
            EXPECT_EQ(records[0].last_frame, c.frames - 1) << c.what;
            // The load record counts 16 bytes per loaded frame, while the cache counts the whole
            // file's size.
            EXPECT_EQ(records[0].bytes, int64_t(c.frames * record)) << c.what;
            EXPECT_EQ(zvt_framecache::bytes(), int64_t(c.bytes.size())) << c.what;
        }
        zvt_framecache::drop_all();
        zvt_loadrecords::clear();
        EXPECT_EQ(zvt_framecache::bytes(), 0) << c.what;
    }
}

TEST_F(framecachefile_test, the_last_chunk_and_negative_frames_find_their_file) {
    zvt_testenv::write_file(chunk_path(100), zvt_chunk_bytes(100, 20, 20));
    // Frame -1 wraps onto 119, whose chunk starts at 100.
    EXPECT_TRUE(zvt_framecachefile::load_cache_chunk(&movie, -1)) << "frame -1 wraps onto 119";
    EXPECT_EQ(dxt1_frames(), 20);
    EXPECT_EQ(movie.get_frame(100)->get_format(), GLenum(GL_COMPRESSED_RGB_S3TC_DXT1_EXT));
}

TEST_F(framecachefile_test, a_locked_path_is_left_alone) {
    zvt_testenv::write_file(chunk_path(50), zvt_chunk_bytes(50, 50, 50));
    // While the path is locked for writing, loading refuses the file and reads nothing.
    zvt_framecachefile::lock_for_writing(wxString::FromUTF8(chunk_path(50)));
    EXPECT_FALSE(zvt_framecachefile::load_cache_chunk(&movie, 75));
    zvt_framecachefile::release_write_lock();
    EXPECT_EQ(dxt1_frames(), 0);
    EXPECT_TRUE(zvt_framecachefile::load_cache_chunk(&movie, 75));
    EXPECT_EQ(dxt1_frames(), 50);
}

// Two threads load chunk 0 at once. Only one buffer and one load record may result.
TEST_F(framecachefile_test, a_chunk_loaded_by_two_readers_counts_once) {
    const std::string bytes = zvt_chunk_bytes(0, 50, 50);
    zvt_testenv::write_file(chunk_path(0), bytes);
    std::thread loader([&] { zvt_framecachefile::load_cache_chunk(&movie, 3); });
    zvt_framecachefile::load_cache_chunk(&movie, 7);
    loader.join();
    // A chunk already in memory still reports success.
    EXPECT_TRUE(zvt_framecachefile::load_cache_chunk(&movie, 0));
    EXPECT_EQ(zvt_framecache::bytes(), int64_t(bytes.size()));
    EXPECT_EQ(zvt_loadrecords::records_of(&movie).size(), 1u);
    EXPECT_EQ(dxt1_frames(), 50);
}

TEST_F(framecachefile_test, the_throttled_check_reloads_a_chunk_that_left_memory) {
    zvt_testenv::write_file(chunk_path(0), zvt_chunk_bytes(0, 50, 50));
    // frame_time_ms is the clock the check compares with next_disk_check_ms.
    frame_time_ms = 0;
    movie.next_disk_check_ms = 0;
    // The first check at time 0 loads the chunk and moves the next check one interval ahead.
    zvt_framecachefile::check_cache_chunk(&movie, 0);
    EXPECT_EQ(dxt1_frames(), 50);
    EXPECT_EQ(movie.next_disk_check_ms, movie.get_disk_check_interval_ms());
    zvt_framecache::drop_all();
    // The chunk has left memory, but the clock has not reached next_disk_check_ms, so nothing is
    // read.
    zvt_framecachefile::check_cache_chunk(&movie, 0);
    EXPECT_EQ(dxt1_frames(), 0) << "not before the interval has passed";
    frame_time_ms = movie.get_disk_check_interval_ms();
    zvt_framecachefile::check_cache_chunk(&movie, 0);
    EXPECT_EQ(dxt1_frames(), 50);

    // The chunk's last frame alone missing is never looked at.
    zvt_framecache::drop_all();
    zvt_loadrecords::clear();
    zvt_framecachefile::check_cache_chunk(&movie, 0);
    // The clock is set back to 0 for the code that runs later.
    frame_time_ms = 0;
}

} // namespace
