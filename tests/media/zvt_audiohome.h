#pragma once
// A temporary HOME for the sound library, holding the .asoundrc given (none:
// ALSA finds no device on a machine without sound cards), and a temporary
// Resources folder whose settings file holds the elements given, so a
// PortAudio initialised meanwhile sees exactly these devices and settings.
// Everything is put back at the end.

#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <tinyxml.h>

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

    // The "/audiomanager/out/" element of config.xml as it is on disk now;
    // empty when the file or the element is missing.
    TiXmlElement stored_out_settings() const {
        TiXmlDocument document(resources.path() + "config/config.xml");
        if (document.LoadFile())
            if (TiXmlElement* out = TiXmlHandle(&document)
                                        .FirstChild("ZentravisConfiguration20")
                                        .FirstChild("Configuration0")
                                        .FirstChild("audiomanager")
                                        .FirstChild("out")
                                        .ToElement())
                return *out;
        return TiXmlElement("out");
    }
    zvt_audiohome(const zvt_audiohome&) = delete;
    zvt_audiohome& operator=(const zvt_audiohome&) = delete;

private:
    zvt_tempresources resources;
    std::string home;
    std::string previous_home;
};
