#pragma once
// Points ZENTRAVIS_RESOURCES at a fresh temporary folder for its lifetime, so
// a settings store acquired meanwhile starts from defaults and writes there.

#include "zvt_scopedenv.h"
#include "zvt_testenv.h"

#include <string>

class zvt_tempresources {
public:
    explicit zvt_tempresources(const std::string& label)
        : folder(zvt_testenv::make_temp_dir(label) + "/"), pointed("ZENTRAVIS_RESOURCES", folder) {}

    // With a trailing separator.
    const std::string& path() const { return folder; }

private:
    std::string folder;
    zvt_scopedenv pointed;
};
