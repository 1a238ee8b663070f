#pragma once
// A temporary HOME for the sound library, holding the .asoundrc given (none:
// ALSA finds no device on a machine without sound cards), and a temporary
// Resources folder whose settings file holds the elements given, so a
// PortAudio initialised meanwhile sees exactly these devices and settings.
// Everything is put back at the end.

#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Every ALSA device is the null device: it opens with 128 input and output
// channels and swallows everything, far faster than real time.
inline const char* const null_device_asoundrc = "pcm.!default { type null }\n";

class zvt_audiohome {
public:
    explicit zvt_audiohome(const std::string& asoundrc, const std::string& settings = "")
        : resources("audio"), home(zvt_testenv::make_temp_dir("audiohome")) {
        const char* previous = std::getenv("HOME");
        previous_home = previous ? previous : "";
        setenv("HOME", home.c_str(), 1);
        if (!asoundrc.empty())
            zvt_testenv::write_file(home + "/.asoundrc", asoundrc);
        std::filesystem::create_directories(resources.path() + "config");
        zvt_testenv::write_file(resources.path() + "config/config.xml",
                                "<?xml version=\"1.0\" ?>\n<ZentravisConfiguration20><Configuration0>" +
                                    settings + "</Configuration0></ZentravisConfiguration20>\n");
    }
    ~zvt_audiohome() { setenv("HOME", previous_home.c_str(), 1); }
    zvt_audiohome(const zvt_audiohome&) = delete;
    zvt_audiohome& operator=(const zvt_audiohome&) = delete;

private:
    zvt_tempresources resources;
    std::string home;
    std::string previous_home;
};
