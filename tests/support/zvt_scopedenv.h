#pragma once
// Sets an environment variable for its lifetime and puts back what was
// there before (or nothing).

#include <cstdlib>
#include <optional>
#include <string>

class zvt_scopedenv {
public:
    zvt_scopedenv(const char* name, const std::string& value) : name(name) {
        if (const char* previous = std::getenv(name))
            saved = previous;
        setenv(name, value.c_str(), 1);
    }
    ~zvt_scopedenv() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    zvt_scopedenv(const zvt_scopedenv&) = delete;
    zvt_scopedenv& operator=(const zvt_scopedenv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};
