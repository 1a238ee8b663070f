#include "zvt_fuzzsupport.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zvt_fuzz {

namespace {

std::string& temp_root() {
    static std::string root;
    return root;
}

void remove_temp_root() {
    std::error_code ignored;
    std::filesystem::remove_all(temp_root(), ignored);
}

} // namespace

void start() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zvt_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("zvt_fuzz: mkdtemp");
        std::abort();
    }
    temp_root() = pattern;
    std::atexit(remove_temp_root);
    std::filesystem::create_directories(temp_root() + "/Resources");
    std::filesystem::create_directories(temp_root() + "/scratch");
    setenv("ZENTRAVIS_RESOURCES", resources().c_str(), 1);
    if (!wxInitialize()) {
        std::fprintf(stderr, "zvt_fuzz: cannot initialise the toolkit\n");
        std::abort();
    }
}

void hold_settings() {
    // Never released: the store stays reachable through the service's
    // instance until the process ends.
    Singleton<zvt_config>::acquire();
}

const std::string& resources() {
    static const std::string folder = temp_root() + "/Resources/";
    return folder;
}

std::string scratch(const std::string& name) {
    return temp_root() + "/scratch/" + name;
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    require(bool(out.flush()), "a scratch file can be written", path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string text_of(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void require(bool holds, const char* property, const std::string& detail) {
    if (holds)
        return;
    std::fprintf(stderr, "\nzvt_fuzz: property does not hold: %s\n%s\n", property, detail.c_str());
    std::abort();
}

} // namespace zvt_fuzz
