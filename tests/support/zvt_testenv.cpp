/*
 * Process-wide test state kept in namespace-scope variables: the GUI flag that main sets after
 * starting the toolkit, a stack of releases that shutdown() runs newest first, and a list of
 * temporary folders that a static object's destructor removes at exit. The other functions are
 * helpers for files, processes, locales and event waiting, and they fail the current test through
 * gtest when they cannot do their work.
 */
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zvt_testenv {
namespace {

bool gui = false;
std::vector<std::function<void()>> releases;

// Removal errors go to ec rather than throwing, since this destructor runs during static
// destruction after main returns.
struct temp_dirs {
    std::vector<fs::path> dirs;
    ~temp_dirs() {
        std::error_code ec;
        for (const auto& d : dirs)
            fs::remove_all(d, ec);
    }
};

temp_dirs& created() {
    static temp_dirs dirs;
    return dirs;
}

} // namespace

void set_gui_available(bool available) {
    gui = available;
}
bool gui_available() {
    return gui;
}

void at_shutdown(std::function<void()> release) {
    releases.push_back(std::move(release));
}

void shutdown() {
    while (!releases.empty()) {
        // The release is moved out and popped before the call, so one that registers another does
        // not disturb the one running, and the loop then runs the new one too.
        auto release = std::move(releases.back());
        releases.pop_back();
        release();
    }
}

// waitpid reaps the child, so when its id is returned it no longer names even a zombie.
long ended_process_id() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return long(child);
}

std::string make_temp_dir(const std::string& label) {
    std::string pattern = (fs::temp_directory_path() / ("zvt_" + label + "_XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "cannot create a temporary folder for " << label;
        return {};
    }
    created().dirs.emplace_back(buf.data());
    return buf.data();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) {
    return fs::exists(path);
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    all.reserve(text.size() * times);
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Events are handled before each check. With bound_ms of zero or less, done() is never called and
// the result is false.
bool wait_until(const std::function<bool()>& done, long bound_ms) {
    wxStopWatch watch;
    while (watch.Time() < bound_ms) {
        wxTheApp->Yield(true);
        if (done())
            return true;
        wxMilliSleep(2);
    }
    return false;
}

std::string use_decimal_comma_locale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            return name;
    const std::string folder = make_temp_dir("locale");
    const std::string compile = "localedef -i de_DE -f UTF-8 -c '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(compile.c_str()) != 0)
        return {};
    setenv("LOCPATH", folder.c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return "de_DE.UTF-8";
    unsetenv("LOCPATH");
    return {};
}

} // namespace zvt_testenv
