#pragma once
// Points ZENTRAVIS_RESOURCES at a fresh temporary folder for its lifetime, so
// a settings store acquired meanwhile starts from defaults and writes there.

#include "zvt_testenv.h"

#include <cstdlib>
#include <string>

class zvt_tempresources {
public:
    explicit zvt_tempresources(const std::string& label) : folder(zvt_testenv::make_temp_dir(label) + "/") {
        const char* previous = std::getenv("ZENTRAVIS_RESOURCES");
        had_previous = previous != nullptr;
        previous_folder = previous ? previous : "";
        setenv("ZENTRAVIS_RESOURCES", folder.c_str(), 1);
    }
    ~zvt_tempresources() {
        if (had_previous)
            setenv("ZENTRAVIS_RESOURCES", previous_folder.c_str(), 1);
        else
            unsetenv("ZENTRAVIS_RESOURCES");
    }
    zvt_tempresources(const zvt_tempresources&) = delete;
    zvt_tempresources& operator=(const zvt_tempresources&) = delete;

    // With a trailing separator.
    const std::string& path() const { return folder; }

private:
    std::string folder;
    std::string previous_folder;
    bool had_previous = false;
};
