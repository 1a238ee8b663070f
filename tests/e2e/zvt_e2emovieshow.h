#pragma once
// The fixture of the end-to-end tests that drive a playing movie through
// OSC: a 720p movie with sound in place 1 of the trigger bank, the program
// started with OSC receiving on a port of its own and sending its values and
// replies to sockets of the test, the movie fired onto a layer, and the
// paints counted from the values the program sends: while the movie plays
// its position changes in every paint, so one bundle carrying it comes per
// paint.

#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"

#include <functional>
#include <limits>
#include <string>

class zvt_e2emovieshow : public zvt_e2esession {
protected:
    static constexpr int start_values_bound_ms = 20000;

    explicit zvt_e2emovieshow(const std::string& label) : zvt_e2esession(label) {}

    // Makes the movie of the length, puts it in the bank, starts the program and fires the
    // movie onto a new layer of the active track 3; the main window, 0 when
    // the program did not get that far (the test has failed then). Settings
    // of the test's own go into the configuration beside the show's; errors
    // are neither counted nor logged unless they ask for it.
    Window start_playing(int seconds, const std::string& settings = "<stability verbose=\"0\"/>");
    // The bundles carrying the clip's position that arrive within the time,
    // or as soon as there are enough of them.
    int paints_within(int ms, int enough = std::numeric_limits<int>::max()) const;
    // Sends the messages made for 0, 1, 2, ... to the program, one a
    // millisecond, and counts the paints within the window that starts half
    // a second into the stream; sent: the messages sent within the window.
    int paints_under_stream(const std::function<std::string(int)>& message, int window_ms, int& sent);

    // Receives the program's values and sends to it.
    zvt_oscpeer values;
    // Receives the program's replies.
    zvt_oscpeer replies;
    // Where the program receives: taken once both peers are bound, so
    // neither is given it.
    int port = zvt_oscpeer::free_port();
    // The layer the fired movie plays on.
    const std::string layer = "/zvt/track/3/layer/1";
    // The clip's position, as the program sends it.
    const std::string position = layer + "/clip/position";

private:
    // 720p25 pictures with a stereo tone: each seek in it costs the decoder
    // milliseconds.
    static std::string make_movie(const std::string& folder, int seconds);
};
