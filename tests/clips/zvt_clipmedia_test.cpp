/*
 * Tests how a clip takes, swaps and drops media, and how it answers OSC queries for its info or
 * for clearing it. The fixture builds on zvt_cliptest and adds a zvt_replysession, whose peer
 * receives whatever the clip sends back. query encodes a message with an optional id placed before
 * the word and hands it to receive_osc. reply waits for one datagram, checks that it is a bundle
 * with timetag 1 holding a "/zvt/reply" message, and flattens the arguments into ints and strings.
 * SetUp builds the base first and the reply session second, and TearDown undoes them in the
 * reverse order.
 */
#include "zvt_cliptest.h"

#include "composition/zvt_editor.h"
#include "composition/zvt_layer.h"
#include "control/zvt_osc.h"
#include "control/zvt_oscreply.h"
#include "zvt_replysession.h"

#include <gtest/gtest.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// One argument of a reply as the test compares it.
using t_arg = std::variant<int, std::string>;
// The form reply() gives a timetag argument of 1, which each reply carries right after the
// address.
const t_arg timetag_one = std::string("<timetag 1>");

class clipmedia_test : public zvt_cliptest {
protected:
    void SetUp() override {
        zvt_cliptest::SetUp();
        // If the base setup failed fatally, gtest skips the test body, so the reply session is
        // never needed.
        if (HasFatalFailure())
            return;
        replies = std::make_unique<zvt_replysession>();
    }
    void TearDown() override {
        // The reply session goes before the base teardown, the reverse of the order in SetUp.
        replies.reset();
        zvt_cliptest::TearDown();
    }

    // The query as a peer sends it, handed to the clip as the OSC manager does.
    bool query(zvt_clip& clip, const std::string& address, const std::string& word, const char* id = "") {
        // Room for addresses beyond a datagram, which a peer cannot send
        // but a local caller can hand over.
        std::vector<char> buffer(address.size() + word.size() + 256);
        osc::OutboundPacketStream s(buffer.data(), buffer.size());
        s << osc::BeginMessage(address.c_str());
        // An empty id adds no argument, so the word is the first argument; otherwise the id comes
        // first.
        if (*id)
            s << id;
        s << word.c_str() << osc::EndMessage;
        // The received packet reads from the fixture's request, which holds its own copy of the
        // encoded bytes.
        request.assign(s.Data(), s.Size());
        osc::ReceivedPacket packet(request.data(), osc::osc_bundle_element_size_t(request.size()));
        // The id goes both inside the message and as receive_osc's second argument.
        return clip.receive_osc(osc::ReceivedMessage(packet), id);
    }
    // The arguments of the one "/zvt/reply" that arrived; empty when none did.
    std::vector<t_arg> reply() {
        std::string bytes;
        // When nothing arrives in time, the empty vector fails any comparison with an expected
        // reply.
        if (!replies->peer.receive(bytes, 1000))
            return {};
        osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
        // EXPECT rather than ASSERT, so a malformed reply is recorded and parsing goes on; only
        // the bundle's first element is read.
        EXPECT_TRUE(packet.IsBundle());
        osc::ReceivedBundle bundle(packet);
        EXPECT_EQ(bundle.TimeTag(), 1u);
        osc::ReceivedMessage message(*bundle.ElementsBegin());
        EXPECT_STREQ(message.AddressPattern(), "/zvt/reply");
        std::vector<t_arg> args;
        for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
            // An int32 becomes an int, a string stays a string, a timetag becomes "<timetag N>",
            // and anything else, such as a float, becomes "<other>".
            if (arg->IsInt32())
                args.emplace_back(int(arg->AsInt32()));
            else if (arg->IsString())
                args.emplace_back(std::string(arg->AsString()));
            else if (arg->IsTimeTag())
                args.emplace_back("<timetag " + std::to_string(arg->AsTimeTag()) + ">");
            else
                args.emplace_back("<other>");
        }
        return args;
    }

    // Created anew in each SetUp and released in TearDown.
    std::unique_ptr<zvt_replysession> replies;
    std::string request;
};

TEST_F(clipmedia_test, a_medium_rewinds_the_clip_sets_the_ranges_and_a_big_uncached_movie_starts_still) {
    // 4096 frames of 1024 by 1024: 2^12·2^10·2^10 = 2^32 pixels, which wraps to 0 in 32 bits, as
    // the speed check below relies on.
    zvt_fakemedium movie(4096, 40, zvt_mediakind::quicktime, zvt_mediakind::quicktime, 1024, 1024);
    zvt_clip& clip = make_clip();
    // The keys are set before the medium arrives, to show which of them survive set_media: key in
    // stays at 0.25 and key out resets to 1.
    clip.keyin_slider.set_value(0.25f);
    clip.keyout_slider.set_value(0.5f);
    clip.set_media(&movie);
    EXPECT_FLOAT_EQ(clip.get_position(), 0.25f) << "rewound to key in";
    EXPECT_FLOAT_EQ(clip.keyin_slider.get_value(), 0.25f);
    EXPECT_FLOAT_EQ(clip.keyout_slider.get_value(), 1.0f);
    EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), 0.5f)
        << "4096 x 1024 x 1024 pixels, 0 when counted in 32 bits, stand still until cached";
    double lo = 0, hi = 0;
    clip.position_slider.get_range(lo, hi);
    // The position range runs up to the frame count minus one, 4096 − 1 = 4095.
    EXPECT_EQ(hi, 4095.0);
    clip.speed_slider.get_range(lo, hi);
    EXPECT_EQ(lo, -5.0);
    EXPECT_EQ(hi, 5.0);
    EXPECT_EQ(movie.registered_clips().size(), 1u);
    EXPECT_EQ(movie.user_count(), 1);

    // A small movie (10 frames of 64 by 64) leaves the speed slider where it was set, unlike the
    // big uncached one.
    zvt_fakemedium small(10, 40, zvt_mediakind::quicktime, zvt_mediakind::quicktime, 64, 64);
    clip.speed_slider.set_value(0.6f);
    clip.set_media(&small);
    EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), 0.6f);
    EXPECT_EQ(movie.registered_clips().size(), 0u) << "the old medium lets go";
    EXPECT_EQ(movie.user_count(), 0);

    // Live capture with a frame time of 0 puts key out at 0.
    zvt_fakemedium live(1, 0, zvt_mediakind::live_capture);
    clip.set_media(&live);
    EXPECT_FLOAT_EQ(clip.keyout_slider.get_value(), 0.0f);
    EXPECT_EQ(clip.get_helptext(), "live capture media. doubleclick media to open settings");
    clip.set_media(nullptr);
    EXPECT_EQ(live.user_count(), 0);
}

TEST_F(clipmedia_test, a_file_that_does_not_open_keeps_the_medium_the_clip_had) {
    zvt_clip& clip = make_clip();
    zvt_cached_media* red = picture(200, 0, 0);
    ASSERT_TRUE(red);
    // A successful drop sets the medium that the failed open and the failed drop below must keep.
    EXPECT_TRUE(clip.drop_file(red->get_file_name().GetFullPath()));
    EXPECT_EQ(clip.get_media(), red);
    EXPECT_FALSE(clip.open_media_file(folder + "nowhere.png"));
    EXPECT_EQ(clip.get_media(), red);
    EXPECT_TRUE(clip.drop_file(folder + "nowhere.png")) << "a drop is always taken";
    EXPECT_EQ(clip.get_media(), red);
}

TEST_F(clipmedia_test, a_copy_takes_the_medium_sliders_chain_and_sound_settings) {
    zvt_fakemedium movie(100, 40);
    zvt_clip& source = make_clip();
    source.set_media(&movie);
    source.keyin_slider.set_value(0.1f);
    source.keyout_slider.set_value(0.9f);
    source.speed_slider.set_value(0.7f);
    source.mode_slider.set_value(0.5f);
    source.effect_names.Add("sys_SlowMotion");
    source.asio_index_channel = 3;
    source.clip_audio_fade = 0.25;
    // The cascading fade is set through zvt_button's set_value, and the copy must read back the
    // same 0.
    source.cascading_fade.zvt_button::set_value(0.0f);
    zvt_clip& copy = make_clip();
    copy.copy_from(source);
    EXPECT_EQ(copy.get_media(), &movie);
    EXPECT_FLOAT_EQ(copy.keyin_slider.get_value(), 0.1f);
    EXPECT_FLOAT_EQ(copy.keyout_slider.get_value(), 0.9f);
    EXPECT_FLOAT_EQ(copy.get_position(), 0.1f) << "rewound to key in";
    EXPECT_FLOAT_EQ(copy.speed_slider.get_value(), 0.7f);
    EXPECT_FLOAT_EQ(copy.mode_slider.get_value(), 0.5f);
    EXPECT_EQ(copy.effect_names, source.effect_names);
    EXPECT_EQ(copy.getAudioStartChannel(), 3);
    EXPECT_DOUBLE_EQ(copy.clip_audio_fade, 0.25);
    EXPECT_FLOAT_EQ(copy.cascading_fade.get_value(), 0.0f);
    // The source chain holds two names, the default "0-No-Effect" and "sys_SlowMotion", so index 2
    // and index −1 both give an empty pointer.
    EXPECT_FALSE(copy.get_effect_param_widget(2, 0).get()) << "no third effect";
    EXPECT_FALSE(copy.get_effect_param_widget(-1, 0).get());
    // Both clips let go of the local medium before it is destroyed at the end of the test.
    copy.set_media(nullptr);
    source.set_media(nullptr);
}

TEST_F(clipmedia_test, the_last_layer_letting_go_hands_the_clip_to_the_editor) {
    zvt_editor editor;
    // The editor is a local, so the global is cleared again at the end of the test.
    global_editor = &editor;
    zvt_clip* clip = editor.create_clip(nullptr).get();
    const zvt_wptr<zvt_widget> watch(clip);
    zvt_layer first, second;
    clip->set_layer_link(zvt_wptr<zvt_layer>(&first), true);
    // Linking the same layer twice counts it once, so two distinct layers give a count of 2.
    clip->set_layer_link(zvt_wptr<zvt_layer>(&first), true);
    clip->set_layer_link(zvt_wptr<zvt_layer>(&second), true);
    EXPECT_EQ(clip->get_layer_count(), 2u);
    clip->set_layer_link(zvt_wptr<zvt_layer>(&first), false);
    EXPECT_EQ(editor.get_released_count(), 0u);
    clip->set_layer_link(zvt_wptr<zvt_layer>(&second), false);
    // Only when the last link goes is the clip released to the editor.
    EXPECT_EQ(editor.get_released_count(), 1u);
    EXPECT_TRUE(watch.get()) << "deleted later, not from inside the layer's call";
    // The editor's draw deletes released clips and empties its released list.
    editor.draw();
    EXPECT_FALSE(watch.get());
    EXPECT_EQ(editor.get_released_count(), 0u);
    global_editor = nullptr;
}

TEST_F(clipmedia_test, clipinfo_and_clear_answer_under_zvt_reply_with_and_without_a_message_id) {
    zvt_clip& clip = make_clip();
    zvt_cached_media* red = picture(200, 0, 0, 16, 8);
    ASSERT_TRUE(red);
    clip.set_media(red);
    const std::string path = red->get_file_name().GetFullPath().ToStdString();
    const std::string address = "/zvt/track/1/layer/2/clip";

    // A reply lists the address, timetag, frame count, width, height, frame time, cache state and
    // path; a still picture gives 1 frame and a frame time of 1000.
    EXPECT_TRUE(query(clip, address, "clipinfo"));
    EXPECT_EQ(reply(), (std::vector<t_arg>{address, timetag_one, 1, 16, 8, 1000, "cachecomplete", path}));
    // The word matches regardless of case, and a message id goes first in the reply.
    EXPECT_TRUE(query(clip, address, "ClipInfo", "MSGID42"));
    EXPECT_EQ(reply(),
              (std::vector<t_arg>{"MSGID42", address, timetag_one, 1, 16, 8, 1000, "cachecomplete", path}));

    // Clear removes the medium and answers with zeros and "empty" in both text fields; clearing
    // again on an empty clip answers the same.
    EXPECT_TRUE(query(clip, address, "CLEAR"));
    EXPECT_EQ(reply(), (std::vector<t_arg>{address, timetag_one, 0, 0, 0, 0, "empty", "empty"}));
    EXPECT_FALSE(clip.get_media());
    EXPECT_TRUE(query(clip, address, "clear", "MSGID7"));
    EXPECT_EQ(reply(), (std::vector<t_arg>{"MSGID7", address, timetag_one, 0, 0, 0, 0, "empty", "empty"}));

    zvt_fakemedium movie(250, 40, zvt_mediakind::quicktime, zvt_mediakind::quicktime);
    clip.set_media(&movie);
    EXPECT_TRUE(query(clip, address, "clipinfo"));
    const std::vector<t_arg> uncached = reply();
    ASSERT_EQ(uncached.size(), 8u);
    // Index 2 is the frame count (250) and index 5 the frame time (40).
    EXPECT_EQ(uncached[2], t_arg(250));
    EXPECT_EQ(uncached[5], t_arg(40));
    EXPECT_EQ(uncached[6], t_arg("notcachecomplete"));
    clip.set_media(nullptr);
}

TEST_F(clipmedia_test, a_path_opens_as_the_medium_and_a_bad_one_or_a_wrong_type_answers_empty) {
    zvt_clip& clip = make_clip();
    zvt_cached_media* green = picture(0, 200, 0, 32, 16);
    ASSERT_TRUE(green);
    const std::string path = green->get_file_name().GetFullPath().ToStdString();
    // On "/zvt/clip" a file path as the word opens that file as the medium and answers with its
    // info.
    EXPECT_TRUE(query(clip, "/zvt/clip", path));
    EXPECT_EQ(reply(),
              (std::vector<t_arg>{"/zvt/clip", timetag_one, 1, 32, 16, 1000, "cachecomplete", path}));
    EXPECT_EQ(clip.get_media(), green);

    EXPECT_TRUE(query(clip, "/zvt/clip", folder + "missing.png"));
    EXPECT_EQ(reply(), (std::vector<t_arg>{"/zvt/clip", timetag_one, 0, 0, 0, 0, "empty", "empty"}));
    EXPECT_EQ(clip.get_media(), green) << "the medium stays";

    // A blob is neither a path nor a value, so the clip answers with an empty reply and keeps its
    // medium.
    request = zvt_oscmsg("/zvt/clip", [](osc::OutboundPacketStream& s) { s << osc::Blob("xy", 2); });
    osc::ReceivedPacket blob(request.data(), osc::osc_bundle_element_size_t(request.size()));
    EXPECT_TRUE(clip.receive_osc(osc::ReceivedMessage(blob), ""));
    EXPECT_EQ(reply(), (std::vector<t_arg>{"/zvt/clip", timetag_one, 0, 0, 0, 0, "empty", "empty"}));
    EXPECT_EQ(clip.get_media(), green);

    // A number is a value, as for every widget; no reply.
    request = zvt_oscmsg("/zvt/clip", [](osc::OutboundPacketStream& s) { s << 0.5f; });
    osc::ReceivedPacket number(request.data(), osc::osc_bundle_element_size_t(request.size()));
    EXPECT_TRUE(clip.receive_osc(osc::ReceivedMessage(number), ""));
    EXPECT_FLOAT_EQ(clip.get_value(), 0.5f);
    std::string nothing;
    // Waits briefly to confirm that setting a value sends nothing back.
    EXPECT_FALSE(replies->peer.receive(nothing, 200));
}

TEST_F(clipmedia_test, a_reply_to_an_address_too_long_for_a_datagram_is_dropped_and_counted) {
    zvt_clip& clip = make_clip();
    const long dropped = zvt_oscreply::get_dropped();
    // 70000 bytes of address is more than one UDP datagram can carry, so the reply cannot be sent
    // and only the drop counter moves.
    const std::string address = "/zvt/" + std::string(70000, 'a');
    EXPECT_TRUE(query(clip, address, "clipinfo"));
    std::string nothing;
    EXPECT_FALSE(replies->peer.receive(nothing, 300));
    EXPECT_EQ(zvt_oscreply::get_dropped(), dropped + 1);

    // 9000 bytes fits in a datagram, so this reply arrives whole with its 8 arguments.
    const std::string long_fit = "/zvt/" + std::string(9000, 'b');
    EXPECT_TRUE(query(clip, long_fit, "clipinfo"));
    const std::vector<t_arg> answer = reply();
    ASSERT_EQ(answer.size(), 8u) << "longer than 8192 bytes and still whole";
    EXPECT_EQ(answer[0], t_arg(long_fit));
}

} // namespace
