/*
 * Tests picture sequences. It covers how a numbered picture grows into its run of files, when the
 * operator is asked to open that run as a sequence, how each member becomes a frame, how sizes fit
 * the texture limit, and how an imported sequence is compressed into chunk files beside it and
 * played from them. The fixture records every media object a test opens, so TearDown can take it
 * off the compression thread before the base fixture ends. It then clears the load records, the
 * frame cache and the global editor and OSC pointers. A scripted answerer is installed for the
 * whole test, and each test queues the answers it expects to be asked for.
 */
#include "media/zvt_cachedpicturefolder.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "control/zvt_osc.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "zvt_backgroundwait.h"
#include "zvt_mediatest.h"
#include "zvt_testpicture.h"
#include "zvt_picturekinds.h"
#include "zvt_registryscope.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"
#include "zvt_replysession.h"

#include <gtest/gtest.h>
#include <oscpack/osc/OscReceivedElements.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

class picturefolder_test : public zvt_mediatest {
protected:
    // Tasks are removed first, so no compression task still names a media object once the cache is
    // torn down.
    void TearDown() override {
        for (zvt_cached_media* media : opened)
            cache->get_compressthread().remove_task(media);
        // The editor's clips let go of their media while the cache still
        // holds it, however the test ended.
        registry.get().clear();
        zvt_mediatest::TearDown();
        // Static state: without clearing it, load records and cached frames would carry into the
        // next test.
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
        global_editor = nullptr;
        global_osc = nullptr;
    }

    // Picture n gets red 2n, which fits a byte only up to n = 127; 120 gives 240.
    static unsigned char red_of(int n) { return static_cast<unsigned char>(2 * n); }
    // clip_0001.png .. clip_<count>.png, 64 x 48, picture n in (2n, 255 - n, 128).
    void make_clips(int count) {
        for (int n = 1; n <= count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "clip_%04d.png", n);
            picture(name, 64, 48, red_of(n), static_cast<unsigned char>(255 - n), 128);
        }
    }
    // A, R, G, B of pixel (x, y) of a frame record; empty when it holds none.
    static std::vector<int> pixel_of(zvt_cached_media& media, unsigned frame, unsigned x, unsigned y) {
        // Only a record holding decoded BGRA data is read. A record that is missing, or not
        // decoded (format 0 when frames come from disk), answers empty.
        zvt_cachedmediaframe* record = media.get_frame(frame);
        if (!record || record->get_format() != GL_BGRA)
            return {};
        // Copies the whole frame out, then picks the four bytes at (x, y) in rows of width x 4
        // bytes.
        std::vector<unsigned char> pixels(static_cast<size_t>(media.get_width()) * media.get_height() * 4);
        record->get_data(pixels.data(), static_cast<int>(pixels.size()));
        const unsigned char* p = pixels.data() + (static_cast<size_t>(y) * media.get_width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static std::vector<int> centre_of(zvt_cached_media& media, unsigned frame) {
        return pixel_of(media, frame, media.get_width() / 2, media.get_height() / 2);
    }
    // Only successful opens are recorded, since TearDown removes their compression tasks.
    zvt_cached_media* open(const std::string& name) {
        zvt_cached_media* media = cache->open_media(folder + name);
        if (media)
            opened.push_back(media);
        return media;
    }

    zvt_registryscope registry;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
    std::vector<zvt_cached_media*> opened;
};

// The trailing digits of shot-7, sign included, become two single-character wildcards, so shot12
// and shot_8 match. shot123 (one character too many), the upper-case .JPG, xshot12, the folder
// shot99.jpg and sub/shot44.jpg do not. plain.jpg has no digits and collects nothing.
TEST_F(picturefolder_test, trailing_digits_signs_included_become_single_character_wildcards) {
    for (const char* name :
         {"shot-7.jpg", "shot12.jpg", "shot_8.jpg", "shot123.jpg", "shot12.JPG", "xshot12.jpg"})
        zvt_testenv::write_file(folder + name, "x");
    wxFileName::Mkdir(folder + "shot99.jpg");
    wxFileName::Mkdir(folder + "sub");
    zvt_testenv::write_file(folder + "sub/shot44.jpg", "x");
    wxArrayString list;
    EXPECT_EQ(zvt_cachedpicturefolder::collect_sequence_files(wxFileName(folder + "shot-7.jpg"), list), 2);
    list.Sort();
    const wxArrayString expected = [&] {
        wxArrayString paths;
        for (const char* name : {"shot-7.jpg", "shot12.jpg", "shot_8.jpg"})
            paths.Add(folder + name);
        return paths;
    }();
    EXPECT_EQ(list, expected);

    wxArrayString none;
    EXPECT_EQ(zvt_cachedpicturefolder::collect_sequence_files(wxFileName(folder + "plain.jpg"), none), 0);
    EXPECT_TRUE(none.empty());
}

// Every member is read by FreeImage, which opens it by name: a named pipe
// among them held whatever read it, the import and the exit waiting for it
// too, for good.
TEST_F(picturefolder_test, a_member_that_is_no_regular_file_is_left_out_and_told_by_path) {
    // Each kind of special file is made in turn as the fifth member. Collection must return
    // promptly, keep the four real pictures and report the special one by its path.
    make_clips(4);
    const std::string odd = folder + "clip_0005.png";
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, odd);
        ASSERT_TRUE(special.made()) << special.why();
        wxArrayString list, refused;
        ASSERT_TRUE(special.returns_promptly([&] {
            zvt_cachedpicturefolder::collect_sequence_files(wxFileName(folder + "clip_0001.png"), list,
                                                            &refused);
        }));
        EXPECT_EQ(list.size(), 4u);
        ASSERT_EQ(refused, wxArrayString(1, odd + " is not a regular file"));
    }
    // Left in place for the open, so the sequence of four is built around it and the open reports
    // it as left out.
    const zvt_specialfile pipe(zvt_specialfile::kind::pipe, odd);
    answers.message_answers.push_back(wxYES);
    zvt_cached_media* media = open("clip_0001.png");
    ASSERT_NE(media, nullptr) << last_error();
    EXPECT_EQ(answers.messages.at(0).message,
              "Image sequence of 4 images found. (clip_XXXX.png)\nDo You want to import this as a sequence?");
    EXPECT_EQ(media->get_frame_count(), 4u);
    EXPECT_EQ(last_error(),
              "picture sequence " + folder + "clip_0001.png: " + odd + " is not a regular file, left out");
}

// 121 numbered files exist, but the last has an upper-case extension, so the run is 120. Frames
// are 40 ms. Frame 119 is clip_0120, with red 240 and green 255 - 120 = 135.
TEST_F(picturefolder_test, a_numbered_run_opens_as_a_sequence_when_the_operator_says_yes) {
    make_clips(120);
    picture("clip_0121.PNG", 64, 48, 0, 0, 0);
    answers.message_answers.push_back(wxYES);
    zvt_cached_media* media = open("clip_0001.png");
    ASSERT_NE(media, nullptr) << last_error();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(
        answers.messages[0].message,
        "Image sequence of 120 images found. (clip_XXXX.png)\nDo You want to import this as a sequence?");
    EXPECT_EQ(answers.messages[0].caption, "Image Sequence detected");
    EXPECT_EQ(media->get_type(), zvt_mediakind::picture_folder);
    EXPECT_EQ(media->get_kind(), zvt_mediakind::picture_folder);
    EXPECT_EQ(media->get_frame_count(), 120u) << "the upper-case extension is another run";
    EXPECT_EQ(media->get_frame_ms(), 40);
    EXPECT_EQ(media->get_width(), 64u);
    EXPECT_EQ(media->get_height(), 48u);
    auto* sequence = static_cast<zvt_cachedpicturefolder*>(media);
    EXPECT_EQ(sequence->get_file_list()[0], folder + "clip_0001.png");
    media->loadFrame(0, 0);
    EXPECT_EQ(centre_of(*media, 0), (std::vector<int>{255, red_of(1), 254, 128}));
    media->loadFrame(119, 0);
    EXPECT_EQ(centre_of(*media, 119), (std::vector<int>{255, red_of(120), 135, 128}));
}

// Two numbered pictures raise no question, so a run needs at least three. Declining the question,
// turning sequences off or a damaged first member each leave a still picture. The non-ASCII run
// and the run opened at late_2 also ask nothing.
TEST_F(picturefolder_test, pictures_open_as_still_pictures_without_a_run_or_when_declined) {
    struct still_case {
        std::vector<const char*> files;
        const char* opened;
        size_t questions;
        bool sequences_on;
        // Not a picture: a run whose first picture this is opens no sequence.
        const char* damaged = nullptr;
    };
    for (const still_case& c :
         {still_case{{"a.png", "b.png"}, "a.png", 0, true},
          still_case{{"two_1.png", "two_2.png"}, "two_1.png", 0, true},
          still_case{{"no_1.png", "no_2.png", "no_3.png"}, "no_1.png", 1, true},
          still_case{{"off_1.png", "off_2.png", "off_3.png"}, "off_1.png", 0, false},
          still_case{{"\xc3\xa9t_1.png", "\xc3\xa9t_2.png", "\xc3\xa9t_3.png"}, "\xc3\xa9t_1.png", 0, true},
          still_case{{"late_1.png", "late_2.png", "late_3.png"}, "late_2.png", 0, true, "late_1.png"}}) {
        store->set_bool("/media/imagesequences/", "open", c.sequences_on);
        for (const char* name : c.files)
            picture(name, 16, 16, 10, 20, 30);
        if (c.damaged)
            zvt_testenv::write_file(folder + c.damaged, "not a picture");
        answers.messages.clear();
        // A NO is queued for every case and cleared afterwards, since the cases that never ask
        // leave it unused.
        answers.message_answers.push_back(wxNO);
        zvt_cached_media* media = cache->open_media(wxString::FromUTF8(folder + c.opened));
        ASSERT_NE(media, nullptr) << c.opened;
        EXPECT_EQ(media->get_type(), zvt_mediakind::picture) << c.opened;
        EXPECT_EQ(answers.messages.size(), c.questions) << c.opened;
        answers.message_answers.clear();
    }
}

// Mended: files dropped or opened together asked the question once per
// picture of a run. A run is asked about once; taken as a sequence, its
// other pictures open nothing of their own.
TEST_F(picturefolder_test, a_run_dropped_at_once_is_asked_about_once) {
    // Four numbered pictures dropped together raise one question. YES opens them as one sequence
    // and no pictures; NO opens four pictures and no sequence.
    for (const char* stem : {"no", "yes"}) {
        SCOPED_TRACE(stem);
        wxArrayString files;
        for (int n = 1; n <= 4; ++n)
            files.Add(picture(std::string(stem) + "_" + std::to_string(n) + ".png", 16, 16, 1, 2, 3));
        const bool yes = std::string(stem) == "yes";
        answers.messages.clear();
        answers.message_answers.push_back(yes ? wxYES : wxNO);
        const std::size_t pictures_before = cache->get_picture_names().size();
        const std::size_t movies_before = cache->get_movie_names().size();
        cache->open_dropped_files(files, -1, -1);
        EXPECT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(cache->get_picture_names().size() - pictures_before, yes ? 0u : 4u);
        EXPECT_EQ(cache->get_movie_names().size() - movies_before, yes ? 1u : 0u) << "one sequence";
    }
    // Opening a member of the accepted run afterwards gives back a sequence.
    opened.push_back(open("yes_1.png"));
    EXPECT_EQ(opened.back()->get_type(), zvt_mediakind::picture_folder);
}

// Once a cache folder exists for the file, is_picture_sequence says yes without asking, even
// though no run lies beside it.
TEST_F(picturefolder_test, a_file_with_a_cache_folder_is_a_sequence_without_asking) {
    const std::string path = picture("lone_7.png", 16, 16, 1, 2, 3);
    const wxFileName cached =
        zvt_cached_media::cache_folder_for(wxFileName(path), zvt_mediakind::picture_folder);
    ASSERT_TRUE(cached.Mkdir(0777, wxPATH_MKDIR_FULL));
    EXPECT_TRUE(zvt_cachedpicturefolder::is_picture_sequence(wxFileName(path)));
    EXPECT_TRUE(answers.messages.empty());
}

// Off the GUI thread nobody is asked, and a run counts as a sequence.
TEST_F(picturefolder_test, off_the_gui_thread_a_run_is_a_sequence_without_asking) {
    for (const char* name : {"bg_1.png", "bg_2.png", "bg_3.png"})
        picture(name, 16, 16, 1, 2, 3);
    bool sequence = false;
    std::thread elsewhere(
        [&] { sequence = zvt_cachedpicturefolder::is_picture_sequence(wxFileName(folder + "bg_1.png")); });
    elsewhere.join();
    EXPECT_TRUE(sequence);
    EXPECT_TRUE(answers.messages.empty());
}

// Both sides are scaled together to fit the limit, then each is rounded down to a multiple of 4.
// 4100 x 2000 at 4096 scales 2000 to about 1998, which rounds to 1996; 66 x 51 needs no scaling
// and becomes 64 x 48.
TEST_F(picturefolder_test, sides_fit_the_texture_limit_and_round_down_to_fours) {
    struct fit_case {
        unsigned w, h;
        int limit;
        unsigned fitted_w, fitted_h;
    };
    for (const fit_case& c : {fit_case{4100, 2000, 4096, 4096, 1996}, fit_case{64, 48, 16384, 64, 48},
                              fit_case{66, 51, 16384, 64, 48}, fit_case{2000, 4100, 4096, 1996, 4096}}) {
        unsigned w = c.w, h = c.h;
        zvt_cachedpicturefolder::fit_to_texture(w, h, c.limit);
        EXPECT_EQ(w, c.fitted_w) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.fitted_h) << c.w << " x " << c.h;
    }
}

// The first picture sets the size, 66 x 50 rounded down to 64 x 48. The larger second picture is
// rescaled to it, and the third, which is not a picture, leaves its frame empty.
TEST_F(picturefolder_test, later_pictures_are_rescaled_and_a_broken_one_stays_empty) {
    picture("mix_1.png", 66, 50, 255, 0, 0);
    picture("mix_2.png", 130, 90, 0, 255, 0);
    zvt_testenv::write_file(folder + "mix_3.png", "not a picture");
    zvt_cachedpicturefolder media;
    // Recorded so TearDown removes its compression task before this stack object is gone.
    opened.push_back(&media);
    ASSERT_TRUE(media.open(folder + "mix_1.png")) << media.get_error_text();
    EXPECT_EQ(media.get_width(), 64u);
    EXPECT_EQ(media.get_height(), 48u);
    for (int frame : {0, 1, 2})
        media.loadFrame(frame, 0);
    EXPECT_EQ(centre_of(media, 0), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ(centre_of(media, 1), (std::vector<int>{255, 0, 255, 0}));
    EXPECT_TRUE(centre_of(media, 2).empty());
}

// The first picture's header gives the sequence its size; its pixels are
// read with its frame, so a first picture whose pixels are cut off opens the
// sequence and leaves its own frame empty.
TEST_F(picturefolder_test, the_first_header_sizes_the_sequence_and_its_pixels_are_read_with_its_frame) {
    zvt_testenv::write_file(folder + "cut_1.png", zvt_testpicture::png_claiming(64, 48));
    picture("cut_2.png", 64, 48, 0, 255, 0);
    zvt_cachedpicturefolder media;
    opened.push_back(&media);
    ASSERT_TRUE(media.open(folder + "cut_1.png")) << media.get_error_text();
    EXPECT_EQ(media.get_width(), 64u);
    EXPECT_EQ(media.get_height(), 48u);
    for (int frame : {0, 1})
        media.loadFrame(frame, 0);
    EXPECT_TRUE(centre_of(media, 0).empty());
    EXPECT_EQ(centre_of(media, 1), (std::vector<int>{255, 0, 255, 0}));
}

// Each member of a sequence of any kind becomes a frame of its colours.
TEST_F(picturefolder_test, sequences_of_every_kind_of_picture_play_with_their_colours) {
    // Each kind is copied as three members of a folder of its own and opened by the middle one.
    // The third frame's pixels are read as A, R, G, B and reordered into the R, G, B, A that the
    // kind check takes.
    const std::string kinds = folder + "kinds/";
    wxFileName::Mkdir(kinds);
    for (const zvt_picturekind& kind : zvt_picturekinds::write_all(kinds)) {
        SCOPED_TRACE(kind.label);
        const wxFileName written(kinds + kind.file);
        const wxString sequence = folder + written.GetName() + "/";
        wxFileName::Mkdir(sequence);
        for (const char* number : {"_1.", "_2.", "_3."})
            ASSERT_TRUE(wxCopyFile(written.GetFullPath(), sequence + "shot" + number + written.GetExt()));
        zvt_cachedpicturefolder media;
        opened.push_back(&media);
        ASSERT_TRUE(media.open(sequence + "shot_2." + written.GetExt())) << media.get_error_text();
        ASSERT_EQ(media.get_frame_count(), 3u);
        media.loadFrame(2, 0);
        for (int band = 0; band < zvt_picturekinds::bands; ++band) {
            const std::vector<int> argb = pixel_of(media, 2, unsigned(zvt_picturekinds::band_x(band)), 1);
            ASSERT_EQ(argb.size(), 4u);
            EXPECT_TRUE(kind.shows(
                band, zvt_rgba{static_cast<unsigned char>(argb[1]), static_cast<unsigned char>(argb[2]),
                               static_cast<unsigned char>(argb[3]), static_cast<unsigned char>(argb[0])}));
        }
        // Removed within the iteration, because the media goes out of scope before TearDown runs.
        cache->get_compressthread().remove_task(&media);
        opened.pop_back();
    }
}

// The huge picture's header claims 20000 x 20000 = 400000000 pixels, over the allowed 67108864
// (8192 x 8192). A missing file gives an empty list, and an unknown extension gives no format.
TEST_F(picturefolder_test, failed_opens_say_why) {
    zvt_testenv::write_file(folder + "bad_1.png", "not a picture");
    zvt_testenv::write_file(folder + "odd_1.zzz", "x");
    zvt_testenv::write_file(folder + "huge_1.png", zvt_testpicture::png_claiming(20000, 20000));
    struct failing_case {
        std::string file;
        wxString text;
    };
    for (const failing_case& c :
         {failing_case{folder + "gone_1.png", "Fileslist is empty for: " + folder + "gone_1.png"},
          failing_case{folder + "odd_1.zzz", "do not know image format, fif == FIF_UNKNOWN"},
          failing_case{folder + "bad_1.png", "cannot open pic: unknown image format"},
          failing_case{
              folder + "huge_1.png",
              "cannot open pic: 20000 x 20000 pixels is more than the 67108864 a picture may have"}}) {
        zvt_cachedpicturefolder media;
        EXPECT_FALSE(media.open(c.file)) << c.file;
        EXPECT_EQ(media.get_error_text(), c.text) << c.file;
    }
}

// With usecache 1 the import writes chunk files into cache/clip_0001png beside the pictures. Each
// imported frame sends one compressionstatus message, found as the second argument of the first
// message in each bundle. The loop stops at 120, or when nothing arrives for 30 seconds.
TEST_F(picturefolder_test, a_sequence_imports_into_chunks_beside_it_and_plays_from_them) {
    store->set_int("/filecache/", "usecache", 1);
    store->set_int("/compression/", "maxtime", 100000);
    store->set_int("/stability/", "runcount", 3);
    zvt_replysession replies;
    global_editor = create_toplevel<zvt_editor>();
    make_clips(120);
    answers.message_answers.push_back(wxYES);
    zvt_cached_media* media = open("clip_0001.png");
    ASSERT_NE(media, nullptr) << last_error();
    int statuses = 0;
    std::string bytes;
    while (statuses < 120 && replies.peer.receive(bytes, 30000)) {
        osc::ReceivedBundle bundle(
            osc::ReceivedPacket(bytes.data(), osc::osc_bundle_element_size_t(bytes.size())));
        osc::ReceivedMessage message(*bundle.ElementsBegin());
        auto arg = message.ArgumentsBegin();
        // Skips the first argument to reach the second.
        ++arg;
        if (std::string(arg->AsString()) == "compressionstatus")
            ++statuses;
    }
    EXPECT_EQ(statuses, 120);
    ASSERT_TRUE(wait_for_background_work([&] { return media->is_compressed(); }));
    // The finished task goes once its last file is closed.
    ASSERT_TRUE(wait_for_background_work([&] { return cache->get_compressthread().copy_tasks().empty(); }));
    // Chunks are named after their first frame, 0, 50 and 100. Each must scan as loaded with as
    // many records as frames_in_chunk gives for its start out of 120.
    for (const char* chunk : {"__0.zvc", "__50.zvc", "__100.zvc"}) {
        const std::string path = folder + "cache/clip_0001png/" + chunk;
        ASSERT_TRUE(zvt_testenv::file_exists(path)) << path;
        const std::string bytes = zvt_testenv::read_file(path);
        ASSERT_GT(bytes.size(), static_cast<size_t>(zvt_framecachefile::header_bytes)) << path;
        // substr(2) drops the two underscores, and stoi stops at the dot before zvc.
        const int start = std::stoi(std::string(chunk).substr(2));
        const auto scanned = zvt_framecachefile::scan(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      bytes.size(), start, 120);
        EXPECT_EQ(scanned.result, zvt_framecachefile::t_scan::loaded) << path;
        EXPECT_EQ(static_cast<int>(scanned.records.size()), zvt_framecachefile::frames_in_chunk(120, start))
            << path;
    }
    // Frame 60 has nothing to decode. Its data comes from chunk 50, which is loaded by hand here.
    media->loadFrame(60, 0);
    EXPECT_EQ(media->get_frame(60)->get_format(), 0u) << "every frame is on disk: nothing is decoded";
    ASSERT_TRUE(zvt_framecachefile::load_cache_chunk(media, 50));
    GLuint texture = 60;
    media->loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
    // 32, 24 is the centre of 64 x 48, and frame 60 is clip_0061; the margin of 8 allows for what
    // compression changes.
    const zvt_rgba centre = texel(texture, 32, 24);
    EXPECT_NEAR(centre.r, red_of(61), 8);
    EXPECT_NEAR(centre.g, 255 - 61, 8);
    EXPECT_NEAR(centre.b, 128, 8);
}

// The import ends on the compression thread while the GUI thread paints
// back to back, as it does in a show: the clip that stood still for it plays
// from the next paint on, with nothing but the paint's own work in between
// (no idle time of the GUI toolkit).
TEST_F(picturefolder_test, the_clip_that_waited_for_the_import_plays_from_the_next_paint) {
    // The dialog titled Compress To Hardware is answered OK. The clip made on the media stands at
    // speed 0 until the import ends.
    store->set_int("/stability/", "runcount", 3);
    store->set_int("/compression/", "maxtime", 0);
    global_editor = create_toplevel<zvt_editor>();
    // 120 x 320 x 240 pixels: above what a clip plays before it is imported.
    for (int n = 1; n <= 120; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "take_%04d.png", n);
        picture(name, 320, 240, red_of(n), 40, 200);
    }
    answers.message_answers.push_back(wxYES);
    answers.dialog_answers.push_back([](wxDialog&) { return int(wxID_OK); });
    zvt_cached_media* media = open("take_0001.png");
    ASSERT_NE(media, nullptr) << last_error();
    EXPECT_EQ(answers.dialogs, std::vector<wxString>{"Compress To Hardware"});
    zvt_clip* clip = global_editor->create_clip(media).get();
    EXPECT_FLOAT_EQ(clip->get_speed(), 0.0f) << "stands still until imported";

    // Waited for without yielding to the toolkit's event loop, as long as
    // the sanitizers on two busy cores need.
    wxStopWatch waited;
    // Polled with sleeps alone, up to 240 seconds, so no event loop runs between the end of the
    // import and the next paint.
    while (!media->is_compressed() && waited.Time() < 240000)
        wxMilliSleep(10);
    ASSERT_TRUE(media->is_compressed());
    // A single cache update, the paint's own work, is all it takes for the clip to play at speed 1
    // in loop mode.
    cache->update();
    EXPECT_FLOAT_EQ(clip->get_speed(), 1.0f);
    EXPECT_FLOAT_EQ(clip->mode_slider.get_value(), 0.2f) << "loop";
}

} // namespace
