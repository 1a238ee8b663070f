/*
 * Checks the global media cache through its static helpers and the fixture's cache. The helpers
 * cover telling media apart by extension and comparing names. The cache calls cover refusing what
 * cannot be opened, logging and hint-line notices for failed opens, the open dialog, and trimming
 * raw frames to the memory budget. Every TEST_F shares the zvt_mediatest fixture's cache, settings
 * store, temporary folder and error log, read through errors() and last_error(), so expectations
 * compare counts before and after each call. frame_time_ms is a shared clock that the tests set
 * and put back, because the hint-line notice and the frame trim both depend on it.
 */
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecache.h"
#include "widgets/zvt_hintline.h"
#include "zvt_testmedia.h"
#include "zvt_mediatest.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"

#include <thread>
#include <vector>

namespace {

using cache_test = zvt_mediatest;

// The match ignores letter case: upper-case JPG, ZVTTEXT and MPEG map like their lower-case forms.
// Both a name without a dot and an empty path give unknown.
TEST_F(cache_test, files_are_told_apart_by_their_extension) {
    struct kind_case {
        const char* path;
        zvt_mediakind kind;
    };
    // Each case streams its path on failure, so a wrong entry in the list is named in the output.
    for (kind_case c : {kind_case{"/m/a.png", zvt_mediakind::picture},
                        {"/m/a.JPG", zvt_mediakind::picture},
                        {"/m/a.tiff", zvt_mediakind::picture},
                        {"/m/a.zvtbridge", zvt_mediakind::video_bridge},
                        {"/m/a.ZVTTEXT", zvt_mediakind::text},
                        {"/m/a.swf", zvt_mediakind::swf},
                        {"/m/a.avi", zvt_mediakind::movie},
                        {"/m/a.MPEG", zvt_mediakind::movie},
                        {"/m/a.mov", zvt_mediakind::quicktime},
                        {"/m/a.xyz", zvt_mediakind::unknown},
                        {"/m/noextension", zvt_mediakind::unknown},
                        {"", zvt_mediakind::unknown}})
        EXPECT_EQ(zvt_globalmediacache::classify_media(wxFileName(c.path)), c.kind) << c.path;
}

// Only the lower-cased name without folder or extension is compared. "/z/Apple.png" sorts before
// "/a/banana.jpg" although "/z" follows "/a", and "same.png" equals "SAME.jpg" despite their
// different folders and extensions.
TEST(mediacache, names_sort_by_their_lower_case_name_part) {
    EXPECT_LT(zvt_globalmediacache::compare_media_names("/z/Apple.png", "/a/banana.jpg"), 0);
    EXPECT_EQ(zvt_globalmediacache::compare_media_names("/z/same.png", "/a/SAME.jpg"), 0);
    EXPECT_GT(zvt_globalmediacache::compare_media_names("/a/b.png", "/z/a.png"), 0);
}

// "null" in either case yields nullptr and logs no error, so errors() stays 0.
TEST_F(cache_test, null_names_open_nothing_and_say_nothing) {
    EXPECT_EQ(cache->open_media("null"), nullptr);
    EXPECT_EQ(cache->open_media("NULL"), nullptr);
    EXPECT_EQ(errors(), 0);
}

// The file holds plain text, so it is refused by its unknown extension, with one logged error
// naming the path.
TEST_F(cache_test, an_unknown_file_is_refused_by_name) {
    const std::string path = folder + "notes.xyz";
    zvt_testenv::write_file(path, "not media");
    EXPECT_EQ(cache->open_media(path), nullptr);
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(last_error(), "Cannot open this media type: " + path);

    // The same refusal on another thread still returns nullptr but adds nothing to the log, so the
    // count stays at 1.
    std::thread elsewhere([&] { EXPECT_EQ(cache->open_media(path), nullptr); });
    elsewhere.join();
    EXPECT_EQ(errors(), 1) << "other threads report nothing";
}

// The log window is seldom in view: a medium the operator asked for that
// does not open is named on the hint line at the next paint as well.
TEST_F(cache_test, media_that_do_not_open_are_named_on_the_hint_line_at_the_next_paint) {
    // The hint line is created locally; the cache writes to it only when update() runs.
    zvt_hintline line;
    // A nonzero clock, because at clock 0 notices are held back, as the last part of this test
    // shows.
    frame_time_ms = 1000;
    const std::string unknown = folder + "notes.xyz";
    zvt_testenv::write_file(unknown, "not media");
    // A one-byte .avi passes the extension check but fails in the movie opener, whose message
    // carries the return code 1.
    const std::string broken = folder + "broken.avi";
    zvt_testenv::write_file(broken, "x");
    struct notice_case {
        std::string path;
        bool internal;
        std::string shown;
    };
    // The second field is the internal flag. Internal opens fail without any notice, so their
    // expected text is empty and the log is not checked for them.
    for (const notice_case& c : {notice_case{unknown, false, "Cannot open this media type: " + unknown},
                                 {broken, false, "not opening " + broken + "  / QuickTime returned: 1"},
                                 {unknown, true, ""},
                                 {broken, true, ""}}) {
        // The line is cleared each round so one case's notice cannot pass for the next case's.
        line.set("", 0);
        EXPECT_EQ(cache->open_media(c.path, c.internal), nullptr) << c.path;
        if (!c.internal) {
            EXPECT_EQ(last_error(), c.shown) << "logged as before";
        }
        EXPECT_EQ(line.get_text(), "") << "not before the paint";
        // update() is the paint step that moves a pending notice onto the line.
        cache->update();
        EXPECT_EQ(line.get_text(), c.shown) << c.path << (c.internal ? ", internal" : "");
    }

    line.set("", 0);
    // A failed open on another thread queues no notice, just as it logs nothing.
    std::thread elsewhere([&] { EXPECT_EQ(cache->open_media(unknown), nullptr); });
    elsewhere.join();
    cache->update();
    EXPECT_EQ(line.get_text(), "") << "asked for by no operator";

    // The first paint of a run, at clock 0, comes before the window is in view.
    frame_time_ms = 0;
    // At clock 0 the notice stays pending instead of being dropped. It is shown at the first
    // update with a nonzero clock, here 40, and stamped with that time.
    EXPECT_EQ(cache->open_media(unknown), nullptr);
    cache->update();
    EXPECT_EQ(line.get_text(), "");
    frame_time_ms = 40;
    cache->update();
    EXPECT_EQ(line.get_text(), "Cannot open this media type: " + unknown);
    EXPECT_EQ(line.get_time(), 40);
    // Puts the shared clock back for later tests.
    frame_time_ms = 0;
}

// Named pipes and the zero device have media extensions but are not regular files.
// returns_promptly_here runs the open and reports whether it came back without hanging on them.
TEST_F(cache_test, pipes_and_devices_are_refused_without_being_opened) {
    using kind = zvt_specialfile::kind;
    // The names span a picture, a movie, swf, text and no extension, so the refusal comes before
    // any per-kind opener.
    const std::pair<const char*, kind> cases[] = {{"pipe.avi", kind::pipe}, {"pipe.jpg", kind::pipe},
                                                  {"pipe.swf", kind::pipe}, {"pipe.zvttext", kind::pipe},
                                                  {"pipe", kind::pipe},     {"zero.mov", kind::zero_device}};
    for (const auto& [name, made] : cases) {
        const std::string path = folder + name;
        const zvt_specialfile special(made, path);
        // ASSERT, since a case without its special file would check nothing. why() gives the
        // reason it could not be made.
        ASSERT_TRUE(special.made()) << special.why();
        const int before = errors();
        EXPECT_TRUE(
            special.returns_promptly_here([&] { EXPECT_EQ(cache->open_media(path), nullptr) << path; }));
        // Exactly one logged error per refused path.
        EXPECT_EQ(errors(), before + 1) << path;
        EXPECT_EQ(last_error(), "Cannot open this media type: " + path);
    }
}

// One-byte .avi and .mov files fail in the movie opener with return code 1.
TEST_F(cache_test, movies_ffmpeg_refuses_go_to_the_cached_movie) {
    for (const char* name : {"clip.avi", "clip.mov"}) {
        const std::string path = folder + name;
        zvt_testenv::write_file(path, "x");
        EXPECT_EQ(cache->open_media(path), nullptr) << name;
        EXPECT_EQ(last_error(), "not opening " + path + "  / QuickTime returned: 1");
    }
    // A failed movie leaves no entry among the cache's movie names.
    EXPECT_TRUE(cache->get_movie_names().empty());
}

TEST_F(cache_test, the_open_dialog_remembers_its_folder_tells_a_failure_and_cancel_opens_nothing) {
    // The scripted answerer takes the place of file dialogs and message boxes and records each
    // request.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed(answers);
    // cancel_file makes the next file dialog come back cancelled, so nothing is opened or logged.
    answers.cancel_file();
    cache->open_media_dialog(true);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Open Media");
    // The wildcard lists jpg, avi and swf and ends with *.*, so every file can be picked.
    EXPECT_EQ(answers.files[0].wildcard, "Media files (*.jpg;*.avi;*.swf;*.*)|*.jpg;*.avi;*.swf;*.*");
    EXPECT_EQ(errors(), 0);

    const std::string path = folder + "chosen.xyz";
    answers.choose(path);
    cache->open_media_dialog(true);
    // The chosen path is remembered under lastopenmedia even though opening it fails.
    EXPECT_EQ(store->get_string("filedialogproperties", "lastopenmedia", ""), path);
    EXPECT_EQ(last_error(), "Cannot open this media type: " + path);
    // With true, the failure is also shown in a message box captioned "Error".
    ASSERT_EQ(answers.messages.size(), 1u) << "what the operator chose and did not open is told";
    EXPECT_EQ(answers.messages[0].caption, "Error");
    EXPECT_EQ(answers.messages[0].message, "Cannot open this media type: " + path);

    // With false, the default clip setting is left holding the bundled walking-man clip, and the
    // answerer has seen two file requests in all.
    cache->open_media_dialog(false);
    EXPECT_EQ(store->get_string("/windows/misc/", "defaultclip", ""), "footage/WalkingMan_Outline_Loop_.avi");
    EXPECT_EQ(answers.files.size(), 2u);
}

} // namespace

namespace {

TEST_F(cache_test, raw_frames_are_trimmed_to_the_memory_budget_once_a_second) {
    // The amount is in MiB and shifted left by 20. 4096 << 20 is 4294967296, which does not fit in
    // 32 bits, so the budget is 64-bit.
    EXPECT_EQ(cache->memory_budget(), 512LL << 20) << "fixed 512 MiB by default";
    EXPECT_EQ(store->get_string("/memory/", "scheme", ""), "fixed");
    store->set_int("/memory/fixed/", "amount", 4096);
    EXPECT_EQ(cache->memory_budget(), 4096LL << 20) << "budgets past 2 GiB stay whole";
    // Under the relative scheme only a positive budget is checked, and reading it leaves the
    // stored amount at 50.
    store->set_string("/memory/", "scheme", "relative");
    store->set_int("/memory/relative/", "amount", 50);
    EXPECT_GT(cache->memory_budget(), 0);
    EXPECT_EQ(store->get_int("/memory/relative/", "amount", -1), 50);

    store->set_string("/memory/", "scheme", "fixed");
    // A budget of 0 makes any raw frame exceed it.
    store->set_int("/memory/fixed/", "amount", 0);
    zvt_testmedia movie;
    movie.set_format(4, 4, 2, 40);
    // 64 bytes is 4 x 4 pixels at 4 bytes each in GL_BGRA.
    std::vector<unsigned char> pixels(64, 1);
    movie.get_frame(0)->setData(pixels.data(), 64, GL_BGRA);
    const int saved_clock = frame_time_ms;
    // The clock is moved 5000 ms ahead so the once-a-second trim is due during
    // process_load_requests, then put back.
    frame_time_ms = saved_clock + 5000;
    cache->process_load_requests();
    frame_time_ms = saved_clock;
    // A format of 0 and zero cached bytes show the frame's data was freed.
    EXPECT_EQ(movie.get_frame(0)->get_format(), 0u);
    EXPECT_EQ(zvt_framecache::bytes(), 0);
}

} // namespace
