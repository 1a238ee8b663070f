/*
 * Builds test movies by running the ffmpeg command line through std::system, caching each under
 * its file name in one temporary folder so a test program encodes it once. Most go through make();
 * cut, grown and garbage build their files another way and keep their own path in a static string.
 * The counted pictures draw frame N in a flat colour whose red steps through 16 levels and whose
 * green steps once per 16 frames; counted_colour recomputes that colour and frame_of_colour
 * inverts it.
 */
#include "zvt_testmovies.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

namespace zvt_testmovies {

namespace {

// geq works on planar RGB here, so the format filter comes first. The expressions match
// counted_colour: frame N = 37 gives red 8 + 16*5 = 88 and green 8 + 16*2 = 40.
std::string counted_pictures(int seconds) {
    return "color=black:size=320x240:rate=25:duration=" + std::to_string(seconds) +
           ",format=gbrp,geq=r='8+16*mod(N,16)':g='8+16*floor(N/16)':b='128'";
}

// Runs ffmpeg once per name with the arguments between input and output.
std::string make(const std::string& name, const std::string& arguments) {
    // The name is entered after the first attempt whatever ffmpeg returned, so later calls get the
    // same path without running it again. The folder is made on the first call.
    static std::map<std::string, std::string> made;
    static const std::string folder = zvt_testenv::make_temp_dir("movies") + "/";
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string path = folder + name;
    const std::string command = "ffmpeg -nostdin -y -loglevel error " + arguments + " '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    made[name] = path;
    return path;
}

std::string tone_kind(int channels, int rate) {
    return std::to_string(channels) + "x" + std::to_string(rate);
}

// 1 s of a 440 Hz tone, bare MP3 frames that join into one stream.
std::string mp3_tone(int channels, int rate) {
    // Without a Xing header or an ID3v2 tag the file holds only MP3 frames, so sound_changing can
    // join two of them by concatenating their bytes.
    return make("tone" + tone_kind(channels, rate) + ".mp3",
                "-f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=1 -ac " +
                    std::to_string(channels) + " -c:a libmp3lame -write_xing 0 -id3v2_version 0");
}

} // namespace

// -g 25 at 25 fps puts a key frame each second, -qp 0 keeps the coded colours exact, and -shortest
// ends the file with the shorter stream.
std::string counted() {
    return make("counted.mp4", std::string("-f lavfi -i \"") + counted_pictures(10) +
                                   "\" -f lavfi -i \"aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):s=44100:d=10\""
                                   " -c:v libx264 -qp 0 -pix_fmt yuv420p -g 25 -bf 2 -c:a aac -shortest");
}

// +faststart moves the index before the media data, which is what lets cut() keep the index when
// it drops the file's tail.
std::string counted_48000() {
    return make(
        "counted48000.mov",
        std::string("-f lavfi -i \"") + counted_pictures(10) +
            "\" -f lavfi -i \"aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):s=48000:d=10\""
            " -c:v libx264 -qp 0 -pix_fmt yuv420p -g 25 -c:a pcm_s16le -shortest -movflags +faststart");
}

std::string six_channels() {
    return make("six.mkv", "-f lavfi -i \"aevalsrc=sin(440*2*PI*t)|0|0|0|0|0:c=5.1:s=48000:d=2\""
                           " -f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v libx264 -pix_fmt yuv444p"
                           " -c:a pcm_s16le");
}

std::string silent() {
    return make("silent.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v libx264 -pix_fmt yuv420p");
}

std::string short_sound() {
    return make("shortsound.mkv",
                std::string("-f lavfi -i \"") + counted_pictures(2) +
                    "\" -f lavfi -i \"aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):s=44100:d=1\""
                    " -c:v libx264 -qp 0 -pix_fmt yuv420p -c:a pcm_s16le");
}

std::string sound_only() {
    return make("sound.mkv",
                "-f lavfi -i \"aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):s=44100:d=2\" -c:a pcm_s16le");
}

std::string odd_sized() {
    return make(
        "odd.mkv",
        "-f lavfi -i color=red:size=321x241:rate=25:duration=1,format=rgb24 -c:v ffv1 -pix_fmt yuv420p");
}

// Any extension other than mov or avi gets MPEG-2. -q:v 1 is the finest quantiser those encoders
// take, so the colours stay near their codes.
std::string counted_in(const std::string& extension) {
    const std::string codec = extension == "mov"   ? "-c:v libx264 -qp 0 -pix_fmt yuv420p -g 25"
                              : extension == "avi" ? "-c:v mpeg4 -q:v 1 -g 25"
                                                   : "-c:v mpeg2video -q:v 1 -g 25";
    return make("counted." + extension, std::string("-f lavfi -i \"") + counted_pictures(10) + "\" " + codec);
}

// With a time base of 1/1000 the timestamps are milliseconds: N = 5 gives floor(5/2)*80 + 30 =
// 190. The comma inside mod is escaped for the filter parser, and passthrough keeps ffmpeg from
// dropping or duplicating frames to make the rate constant.
std::string variable_rate() {
    return make("variable.mov", std::string("-f lavfi -i \"") + counted_pictures(10) +
                                    ",settb=1/1000,setpts='floor(N/2)*80+mod(N\\,2)*30'\""
                                    " -fps_mode passthrough -video_track_timescale 1000"
                                    " -c:v libx264 -qp 0 -pix_fmt yuv420p -g 25");
}

std::string top_red_bottom_blue() {
    return make("redblue.mov", "-f lavfi -i \"color=red:size=320x240:rate=25:duration=1,"
                               "drawbox=x=0:y=120:w=320:h=120:color=blue:t=fill\""
                               " -c:v libx264 -qp 0 -pix_fmt yuv444p");
}

// Built once per run. The index at the front survives the cut, while the later media data is lost.
std::string cut() {
    static std::string path;
    if (path.empty()) {
        const std::string whole = zvt_testenv::read_file(counted_48000());
        path = zvt_testenv::make_temp_dir("cutmovie") + "/cut.mov";
        zvt_testenv::write_file(path, whole.substr(0, whole.size() * 2 / 5));
    }
    return path;
}

// Two raw MPEG-4 streams of 0.4 s, 10 pictures each, are joined with cat. A raw stream carries no
// timing, so -r 25 supplies it when the joined stream is copied into AVI.
std::string grown() {
    static std::string path;
    if (path.empty()) {
        const std::string folder = zvt_testenv::make_temp_dir("grownmovie") + "/";
        const std::string piece = "ffmpeg -nostdin -y -loglevel error -f lavfi -i color=";
        const std::string command =
            piece + "red:size=64x48:rate=25:duration=0.4 -c:v mpeg4 -f m4v '" + folder + "small.m4v' && " +
            piece + "blue:size=160x120:rate=25:duration=0.4 -c:v mpeg4 -f m4v '" + folder + "large.m4v' && " +
            "cat '" + folder + "small.m4v' '" + folder + "large.m4v' >'" + folder + "joined.m4v' && " +
            "ffmpeg -nostdin -y -loglevel error -r 25 -i '" + folder + "joined.m4v' -c copy '" + folder +
            "grown.avi'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        path = folder + "grown.avi";
    }
    return path;
}

std::string sound_changing(int first_channels, int first_rate, int second_channels, int second_rate) {
    const std::string first = mp3_tone(first_channels, first_rate);
    const std::string name =
        "sound" + tone_kind(first_channels, first_rate) + "to" + tone_kind(second_channels, second_rate);
    // The joined MP3 goes into the folder of the first tone, found from its last slash. It is
    // rewritten on every call, even though make then returns the cached AVI.
    const std::string joined = first.substr(0, first.rfind('/') + 1) + name + ".mp3";
    zvt_testenv::write_file(joined, zvt_testenv::read_file(first) +
                                        zvt_testenv::read_file(mp3_tone(second_channels, second_rate)));
    return make(name + ".avi", "-f lavfi -i color=red:size=64x48:rate=25:duration=2 -i '" + joined +
                                   "' -map 0:v -map 1:a -c:v mpeg4 -c:a copy");
}

std::string hd_with_sound() {
    return make("hd.mp4", "-f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i "
                          "\"aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):s=44100:d=2\" -t 2 -c:v libx264 "
                          "-pix_fmt yuv420p -c:a aac -shortest");
}

std::string hd_counted(int seconds) {
    const std::string length = std::to_string(seconds);
    return make("hd_counted" + length + ".mp4",
                "-f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i \"" + counted_pictures(seconds) +
                    ",scale=160:720\" -f lavfi -i \"aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):s=44100:d=" +
                    length + "\" -filter_complex \"[0:v][1:v]overlay=0:0:shortest=1\" -t " + length +
                    " -c:v libx264 -pix_fmt yuv420p -c:a aac");
}

// A fixed arithmetic sequence of 5000 bytes, each below 251, so every run writes the same file.
std::string garbage() {
    static std::string path;
    if (path.empty()) {
        path = zvt_testenv::make_temp_dir("garbagemovie") + "/garbage.mp4";
        std::string bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += static_cast<char>((i * 7919 + 13) % 251);
        zvt_testenv::write_file(path, bytes);
    }
    return path;
}

colour counted_colour(int frame) {
    return {8 + 16 * (frame % 16), 8 + 16 * (frame / 16), 128};
}

// Rounds each channel to its nearest step, then rejects the colour when any channel, blue
// included, is more than 5 from the code. For example, r 90, g 38, b 130 gives steps 5 and 2, code
// 88, 40, 128, and frame 37.
int frame_of_colour(int r, int g, int b) {
    constexpr int tolerance = 5;
    const int low = static_cast<int>(std::lround((r - 8) / 16.0));
    const int high = static_cast<int>(std::lround((g - 8) / 16.0));
    if (low < 0 || low > 15 || high < 0 || high > 15)
        return -1;
    const colour code = counted_colour(low + 16 * high);
    if (std::abs(code.r - r) > tolerance || std::abs(code.g - g) > tolerance ||
        std::abs(code.b - b) > tolerance)
        return -1;
    return low + 16 * high;
}

} // namespace zvt_testmovies
