#pragma once
// Movies the tests make with ffmpeg, each once per test program, in a
// temporary folder removed at exit. The counted ones show one flat colour
// per frame that codes the frame number (counted_colour, frame_of_colour).

#include <string>

namespace zvt_testmovies {

// 320 x 240, 25 fps, 10 s, H.264 4:2:0 with B-frames and a key frame per
// second, lossless; stereo AAC tone at 44100 Hz (440 Hz left, 660 Hz right).
std::string counted();
// The same pictures, the index first, with 48000 Hz 16-bit stereo sound.
std::string counted_48000();
// 320 x 240, 25 fps, 2 s, H.264 4:4:4 (not 4:2:0), six channels of 48000 Hz
// sound with a tone on the first.
std::string six_channels();
// 320 x 240, 25 fps, 2 s of testsrc2 without sound.
std::string silent();
// 2 s of the counted pictures with 1 s of a 44100 Hz stereo tone.
std::string short_sound();
// 2 s of a 44100 Hz stereo tone in a Matroska file, no pictures.
std::string sound_only();
// 321 x 241, 25 fps, 1 s, FFV1 4:2:0, without sound.
std::string odd_sized();
// The first 40 percent of the bytes of counted_48000.
std::string cut();
// The counted pictures, 10 s at 25 fps without sound, in a container of the
// extension: "mov" (H.264), "avi" (MPEG-4 part 2) or "mpg" (MPEG-2).
std::string counted_in(const std::string& extension);
// 250 counted pictures over 10 s whose times alternate between 30 and 50 ms
// apart: picture 2k at 80k ms, picture 2k + 1 at 80k + 30 ms (QuickTime file).
std::string variable_rate();
// 320 x 240, 25 fps, 1 s: the top half red, the bottom half blue (QuickTime file).
std::string top_red_bottom_blue();
// MPEG-4 part 2 in AVI, 25 fps: 10 red pictures of 64 x 48, then 10 blue
// ones of 160 x 120 (two streams joined, as a file may come from outside).
std::string grown();
// MPEG-4 part 2 in AVI, 25 fps, 2 s of red pictures of 64 x 48 with MP3
// sound: 1 s of a tone in the first channel count and rate, then 1 s in the
// second (two streams joined, as a file may come from outside).
std::string sound_changing(int first_channels, int first_rate, int second_channels, int second_rate);
// 1280 x 720, 25 fps, 2 s of testsrc2, H.264 4:2:0, with a stereo AAC tone
// at 44100 Hz: the size of movie a show keeps in its bank.
std::string hd_with_sound();
// The same for seconds with the counted colour in its left 160 columns: the
// pictures a show plays, each told from the one before by its colour (past
// 10 s the green stays, the red still changes with every picture).
std::string hd_counted(int seconds);
// Bytes no demuxer takes for a movie.
std::string garbage();

struct colour {
    int r, g, b;
};
colour counted_colour(int frame);
// The frame a decoded colour codes; -1 when it is too far from every code.
int frame_of_colour(int r, int g, int b);

} // namespace zvt_testmovies
