// End-to-end: what a track shows of its layers, read back from the output
// window. Bank places are fired with "add" over OSC, as a peer or the
// place's button does, without the default fade-in: each new layer lands in
// the active track's next free slot, on top. A track whose eight slots are
// all filled shows its top layer; a picture with transparency shows between
// its own colour and what lies below, 8 and 16 bits a channel alike.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int pictures_bound_ms = 20000;

unsigned rgb_of(zvt_rgba colour) {
    return unsigned(colour.r) << 16 | unsigned(colour.g) << 8 | colour.b;
}

std::string text_of(unsigned rgb) {
    std::ostringstream text;
    text << '(' << (rgb >> 16 & 0xFF) << ", " << (rgb >> 8 & 0xFF) << ", " << (rgb & 0xFF) << ')';
    return text.str();
}

class trackpictures_e2e : public zvt_e2ecanvassession {
protected:
    trackpictures_e2e() : zvt_e2ecanvassession("trackpictures") {}

    // The picture as a file of the bank; its path. Names without numbers:
    // numbered pictures side by side would be offered as one sequence.
    std::string bank_picture(const char* name, const zvt_testpicture& picture) {
        const std::string path = program.resources() + name + ".png";
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // The pictures in places from 1 on; the output window small and shown.
    void start_with_bank(const std::vector<std::string>& paths) {
        std::filesystem::create_directories(program.user_folder() + "preload");
        std::string bank = "<zentravis_preload_file version=\"1735\">";
        for (std::size_t index = 0; index < paths.size(); ++index)
            bank += "<clipdescription place=\"" + std::to_string(index) + "\"><Clip movie=\"" + paths[index] +
                    "\"/></clipdescription>";
        zvt_testenv::write_file(program.user_folder() + "preload/default.zvtpreload",
                                bank + "</zentravis_preload_file>");
        start(
            "<audiomanager><out open_audio=\"0\"/></audiomanager><windows><misc layer_default_fadein=\"0\"/>"
            "<out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/></windows>");
    }

    // The place's add button pressed and released.
    void add(int place) {
        const std::string address = "/zvt/preload/" + std::to_string(place) + "/add";
        for (float value : {1.0f, 0.0f})
            values.send(port,
                        zvt_oscmsg(address.c_str(), [value](osc::OutboundPacketStream& m) { m << value; }));
    }

    // The output's centre once it is within tolerance of the colour in each
    // channel; the last colour read when the bound ran out.
    unsigned output_near(zvt_rgba colour, int tolerance) {
        return output_centre_until([&](unsigned p) { return near(p, colour, tolerance); }, pictures_bound_ms);
    }
    static bool near(unsigned p, zvt_rgba colour, int tolerance) {
        return std::abs(int(p >> 16 & 0xFF) - colour.r) <= tolerance &&
               std::abs(int(p >> 8 & 0xFF) - colour.g) <= tolerance &&
               std::abs(int(p & 0xFF) - colour.b) <= tolerance;
    }
};

TEST_F(trackpictures_e2e, AFullTrackShowsItsEighthLayer) {
    const zvt_rgba colours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
                                {255, 128, 0, 255}, {128, 0, 255, 255}};
    const char* names[] = {"red", "green", "blue", "yellow", "cyan", "magenta", "orange", "violet"};
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(colours); ++i)
        paths.push_back(bank_picture(names[i], zvt_testpicture(64, 48, colours[i])));
    ASSERT_NO_FATAL_FAILURE(start_with_bank(paths));
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        add(int(i) + 1);
        const unsigned seen = output_near(colours[i], 4);
        ASSERT_PRED3(near, seen, colours[i], 4)
            << "layer " << i + 1 << " of " << names[i] << " shows " << text_of(seen) << "; stderr:\n"
            << program.error_output();
    }
    close_and_wait(main, false);
}

// Each expected colour is the picture's colour mixed by its alpha (128 of
// 255, or 0x8080 of 0xFFFF) with what lies below.
TEST_F(trackpictures_e2e, ATransparentPictureShowsBetweenItselfAndWhatLiesBelow) {
    ASSERT_NO_FATAL_FAILURE(start_with_bank(
        {bank_picture("grey", zvt_testpicture::translucent(64, 48, {191, 191, 191, 128})),
         bank_picture("white", zvt_testpicture(64, 48, {255, 255, 255, 255})),
         bank_picture("magenta", zvt_testpicture(64, 48, {255, 0, 255, 255})),
         bank_picture("orange", zvt_testpicture::translucent(64, 48, {255, 128, 0, 128}, true))}));
    const struct {
        int place;
        const char* what;
        zvt_rgba expected;
    } steps[] = {{1, "the grey alone, over the track's black", {96, 96, 96, 255}},
                 {2, "white", {255, 255, 255, 255}},
                 {1, "the grey over white", {223, 223, 223, 255}},
                 {3, "magenta", {255, 0, 255, 255}},
                 {4, "the 16-bit orange over magenta", {255, 64, 127, 255}}};
    for (const auto& step : steps) {
        add(step.place);
        const unsigned seen = output_near(step.expected, 6);
        EXPECT_PRED3(near, seen, step.expected, 6)
            << step.what << " shows " << text_of(seen) << ", not about " << text_of(rgb_of(step.expected));
    }
    close_and_wait(main, false);
}

} // namespace
