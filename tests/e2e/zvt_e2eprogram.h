#pragma once
// One run of the built zentravis: a private copy of the bundle's Resources
// (so the run never writes into the build), its settings file, the process
// itself with its standard error stream kept in a file, and a bounded wait
// for its end.

#include <tinyxml.h>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class zvt_e2eprogram {
public:
    explicit zvt_e2eprogram(const std::string& label);
    // Kills a run that is still going.
    ~zvt_e2eprogram();
    zvt_e2eprogram(const zvt_e2eprogram&) = delete;
    zvt_e2eprogram& operator=(const zvt_e2eprogram&) = delete;

    const std::string& resources() const { return resources_dir; }
    std::string config_path() const { return resources_dir + "config/config.xml"; }
    // The settings file the next run starts from: the elements given, below
    // the root and "Configuration0".
    void write_config(const std::string& settings) const;
    // The settings file as the last run left it; fails the test when it
    // cannot be read.
    TiXmlDocument read_config() const;

    // Runs this executable in place of the built one (a bundle laid out
    // elsewhere).
    void use_executable(const std::string& path) { executable = path; }
    // Starts the program with these variables added to the environment.
    void start(const std::vector<std::pair<std::string, std::string>>& environment = {});
    pid_t pid() const { return child; }
    // Waits up to the bound; true with the exit code once the process ended.
    bool wait_exit(int timeout_ms, int& exit_code);
    bool running();
    std::string error_output() const;

private:
    void kill_run();

    std::string resources_dir;
    std::string error_file;
    std::string executable = ZVT_ZENTRAVIS;
    pid_t child = -1;
};
