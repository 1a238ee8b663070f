// The "Clip" element: what a clip writes, compared as text, and what it
// reads back from whole, partial and odd elements.

#include "zvt_cliptest.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/regex.h>

#include <optional>
#include <string>

namespace {

// Fixture whose helpers turn a clip into one line of XML text and a text back into a fresh clip,
// so tests compare whole elements as strings.
class clipxml_test : public zvt_cliptest {
protected:
    // The clip's element as one line of text.
    static std::string written(const zvt_clip& clip) {
        // save_xml needs a parent to append to; the holder is thrown away once its child is
        // printed.
        TiXmlElement holder("holder");
        clip.save_xml(&holder);
        // First and last child are the same node only when save_xml added a single node, which is
        // what the printer reads next.
        EXPECT_EQ(holder.LastChild(), holder.FirstChild()) << "one element, appended";
        TiXmlPrinter printer;
        // Stream printing leaves out indentation and line breaks, so the expected strings in the
        // tests are single lines.
        printer.SetStreamPrinting();
        holder.FirstChildElement()->Accept(&printer);
        return printer.CStr();
    }
    // Widget ids differ from clip to clip; the rest of two texts compares.
    static std::string without_ids(const std::string& text) {
        wxString copy = wxString::FromUTF8(text);
        // Each id attribute goes, with its leading space: ` id="17"` becomes nothing. "clipid"
        // does not match, since no space comes before its "id".
        wxRegEx(" id=\"[0-9]+\"").ReplaceAll(&copy, "");
        return copy.ToStdString();
    }
    // A new clip that read the element parsed from the text.
    zvt_clip& loaded(const std::string& text) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        // A parse error fails the test with the text shown, but a clip is still made and asked to
        // load.
        EXPECT_FALSE(document.Error()) << text;
        zvt_clip& clip = make_clip();
        clip.load_xml(document.RootElement(), 0);
        return clip;
    }
    static std::string id(const zvt_widget& widget) { return widget.get_idstring().ToStdString(); }
    // A clip slider's element: its value and its own widget state (a slider
    // grows to its active box when adjusted).
    static std::string slider(const char* container, const zvt_slider& s, const char* value) {
        // Two slider elements compare equal only if their InnerWidget ids match, so the id comes
        // from the clip's own slider.
        return std::string("<") + container + "><Slider value=\"" + value + "\"><InnerWidget id=\"" + id(s) +
               "\" activebboxy1=\"-2\" activebboxy2=\"4\" /></Slider></" + container + ">";
    }
};

TEST_F(clipxml_test, a_new_clip_writes_attributes_and_children_in_their_order) {
    zvt_clip& clip = make_clip();
    // The whole element is compared as one string, so the attribute order, the slider order, the
    // default effect and the trailing InnerWidget all matter.
    const std::string expected =
        "<Clip currentFrame=\"0\" scale=\"1\" transX=\"0\" transY=\"0\" clip_audio_fade=\"1\" "
        "asio_index_channel=\"0\" use_cascading_fade=\"1\">" +
        slider("slider_begin", clip.keyin_slider, "0") + slider("slider_end", clip.keyout_slider, "1") +
        slider("slider_pos", clip.position_slider, "0") + slider("slider_speed", clip.speed_slider, "0.6") +
        slider("slider_mode", clip.mode_slider, "0.2") +
        "<fxbatch><fx name=\"0-No-Effect\" /></fxbatch><InnerWidget id=\"" + id(clip) +
        "\" bboxx2=\"4\" bboxy2=\"4\" activebboxx2=\"4\" activebboxy2=\"4\" /></Clip>";
    EXPECT_EQ(written(clip), expected);
}

// Six significant digits: 1/3 is written as 0.333333, 0.123456789 as 0.123457, and 1e6 in exponent
// form as 1e+06.
TEST_F(clipxml_test, numbers_are_written_in_the_c_locale_with_six_digits) {
    zvt_clip& clip = make_clip();
    clip.scale = 1.0f / 3.0f;
    clip.transX = -2.5f;
    clip.transY = 1e6f;
    clip.clip_audio_fade = 0.123456789;
    clip.asio_index_channel = 12;
    clip.cascading_fade.zvt_button::set_value(0.0f);
    const std::string text = written(clip);
    EXPECT_NE(text.find("scale=\"0.333333\" transX=\"-2.5\" transY=\"1e+06\" clip_audio_fade=\"0.123457\" "
                        "asio_index_channel=\"12\" use_cascading_fade=\"0\""),
              std::string::npos)
        << text;
}

TEST_F(clipxml_test, a_saved_clip_comes_back_whole) {
    zvt_cached_media* still = picture(200, 100, 50);
    ASSERT_TRUE(still);
    zvt_clip& clip = make_clip();
    clip.set_media(still);
    clip.keyin_slider.set_value(0.25f);
    clip.keyout_slider.set_value(0.75f);
    clip.position_slider.set_value(0.5f);
    clip.speed_slider.set_value(0.7f);
    clip.mode_slider.set_value(0.5f);
    clip.scale = 0.8f;
    clip.transX = 1.5f;
    clip.transY = -0.25f;
    clip.clip_audio_fade = 0.4;
    clip.asio_index_channel = 3;
    clip.cascading_fade.zvt_button::set_value(0.0f);
    // Add appends after the effect a new clip already holds, so the loaded copy has two effects,
    // this one at index 1.
    clip.effect_names.Add("sys_SlowMotion");
    const std::string text = written(clip);
    // The movie attribute comes before all the others and holds the path with Unix separators.
    EXPECT_NE(
        text.find("<Clip movie=\"" + still->get_file_name().GetFullPath(wxPATH_UNIX).ToStdString() + "\""),
        std::string::npos);

    zvt_clip& copy = loaded(text);
    // The loaded clip gets the very same cached media object, not a second one opened from the
    // path.
    EXPECT_EQ(copy.get_media(), still);
    EXPECT_EQ(without_ids(written(copy)), without_ids(text));
    EXPECT_FLOAT_EQ(copy.keyout_slider.get_value(), 0.75f);
    EXPECT_FLOAT_EQ(copy.scale, 0.8f);
    EXPECT_EQ(copy.getAudioStartChannel(), 3);
    EXPECT_EQ(copy.mode_slider.get_helptext(), "Mode:" + copy.get_mode_name());
    ASSERT_EQ(copy.effect_names.size(), 2u);
    EXPECT_EQ(copy.effect_names[1], "sys_SlowMotion");
}

TEST_F(clipxml_test, what_an_element_holds_or_lacks_loads_as_documented) {
    struct t_case {
        const char* attributes;
        const char* children;
        float frame;
        double fade;
        bool cascading;
        int chain;
    };
    // A fresh clip writes clip_audio_fade and use_cascading_fade as 1, yet a missing attribute
    // loads as 0 and off. Frames are cut toward zero: 12.7 gives 12 and -3.9 gives -3. Without
    // fxbatch the single default effect stays; an empty fxbatch gives 0 effects, and two fx gives
    // 2 even when one has no name. Only 257 of 256 and 257 counts as on.
    const t_case cases[] = {
        {"currentFrame=\"12.7\"", "", 12.0f, 0.0, false, 1},
        {"currentFrame=\"-3.9\" clip_audio_fade=\"0.5\"", "", -3.0f, 0.5, false, 1},
        {"use_cascading_fade=\"1\"", "<fxbatch/>", 0.0f, 0.0, true, 0},
        {"use_cascading_fade=\"257\"", "<fxbatch><fx/><fx name=\"a\"/></fxbatch>", 0.0f, 0.0, true, 2},
        {"use_cascading_fade=\"256\"", "", 0.0f, 0.0, false, 1},
        {"use_cascading_fade=\"on\" currentFrame=\"x\"", "", 0.0f, 0.0, false, 1},
        // Frames are counted in int: what no int frame holds is not taken.
        {"currentFrame=\"1e30\"", "", 0.0f, 0.0, false, 1},
        {"currentFrame=\"-1e10\"", "", 0.0f, 0.0, false, 1},
        {"currentFrame=\"inf\"", "", 0.0f, 0.0, false, 1},
        {"currentFrame=\"nan\"", "", 0.0f, 0.0, false, 1},
    };
    for (const t_case& c : cases) {
        const std::string text = std::string("<Clip ") + c.attributes + ">" + c.children + "</Clip>";
        zvt_clip& clip = loaded(text);
        EXPECT_FLOAT_EQ(clip.get_current_frame(), c.frame) << text;
        EXPECT_DOUBLE_EQ(clip.clip_audio_fade, c.fade) << text;
        EXPECT_EQ(clip.cascading_fade.get_value() > 0.5f, c.cascading) << text;
        EXPECT_EQ(int(clip.effect_names.size()), c.chain) << text;
        EXPECT_FALSE(clip.get_media()) << text;
        // 0.6 is the speed a new clip writes, as the first test shows.
        EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), 0.6f) << "a missing slider keeps its value";
    }
}

TEST_F(clipxml_test, a_path_is_opened_literally_and_a_bad_channel_is_not_taken) {
    // The %d and %s in the name must reach the file system as they are, and not be filled in as a
    // format.
    const std::string path = folder + "100%d %s.png";
    zvt_testpicture(4, 4, {1, 2, 3}).save(path);
    // A channel of -2 is refused and leaves 0, while scale is still read; transX is absent and
    // keeps its value.
    zvt_clip& clip = loaded("<Clip movie=\"" + path + "\" asio_index_channel=\"-2\" scale=\"2\"/>");
    ASSERT_TRUE(clip.get_media());
    EXPECT_EQ(clip.get_media()->get_file_name().GetFullPath().ToStdString(), path);
    EXPECT_EQ(clip.getAudioStartChannel(), 0);
    EXPECT_FLOAT_EQ(clip.scale, 2.0f);
    EXPECT_FLOAT_EQ(clip.transX, 0.0f) << "kept";

    // A movie that does not open gives no media, and the attributes after it still load.
    zvt_clip& missing = loaded("<Clip movie=\"" + folder + "nowhere.png\" currentFrame=\"5\"/>");
    EXPECT_FALSE(missing.get_media());
    EXPECT_FLOAT_EQ(missing.get_current_frame(), 5.0f) << "the rest is still read";
}

} // namespace
