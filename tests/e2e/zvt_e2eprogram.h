#pragma once
// One run of the built zentravis as a desktop user has it: a private copy of
// the bundle (the executable linked beside a copy of its Resources, so the
// run never writes into the build) and a private data folder
// ($XDG_DATA_HOME), in which the program makes and keeps the operator's
// folder; its settings file; the process itself with its standard error
// stream kept in a file, and a bounded wait for its end. A test that needs a
// prepared Resources folder instead (everything the program writes kept in
// it, through $ZENTRAVIS_RESOURCES) says so.

#include <tinyxml.h>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class zvt_e2eprogram {
public:
    enum class layout {
        // The operator's folder in $XDG_DATA_HOME, made by the program at its
        // first start.
        desktop,
        // Everything in the Resources folder ($ZENTRAVIS_RESOURCES).
        prepared_resources,
    };

    explicit zvt_e2eprogram(const std::string& label, layout kind = layout::desktop);
    // Another copy of the program on the same bundle and operator's folder.
    zvt_e2eprogram(const std::string& label, const zvt_e2eprogram& beside);
    // Kills a run that is still going.
    ~zvt_e2eprogram();
    zvt_e2eprogram(const zvt_e2eprogram&) = delete;
    zvt_e2eprogram& operator=(const zvt_e2eprogram&) = delete;

    // The bundle's Resources folder, read by the program, with a trailing
    // separator.
    const std::string& resources() const { return resources_dir; }
    // The operator's folder, where the program keeps what it writes (the
    // settings, the bank, the last set ...), with a trailing separator. It
    // does not exist before the first start unless the test made it.
    const std::string& user_folder() const { return user_dir; }
    std::string config_path() const { return user_dir + "config/config.xml"; }
    // The settings file the next run starts from: the elements given, below
    // the root and "Configuration0"; the OSC peers the test leaves unnamed
    // are on loopback.
    void write_config(const std::string& settings) const;
    // The settings file as the last run left it; fails the test when it
    // cannot be read.
    TiXmlDocument read_config() const;

    // The executable the program is started from.
    const std::string& executable_path() const { return executable; }
    // The next starts run in the mount namespace of that file
    // (zvt_privatemounts::namespace_file); empty for the machine's own.
    void run_in_mounts(const std::string& namespace_file) { mount_space = namespace_file; }
    // The next starts run in this folder, as a program started from a file
    // manager or a terminal there does; empty for the test's own.
    void run_in_folder(const std::string& folder) { working_folder = folder; }
    // Starts the program with these variables added to the environment.
    void start(const std::vector<std::pair<std::string, std::string>>& environment = {});
    pid_t pid() const { return child; }
    // Waits up to the bound; true with the exit code once the process ended.
    bool wait_exit(int timeout_ms, int& exit_code);
    bool running();
    std::string error_output() const;

private:
    void kill_run();

    layout kind;
    std::string resources_dir;
    std::string data_home;
    std::string user_dir;
    // $XDG_CONFIG_HOME: the toolkit's settings.
    std::string config_home;
    std::string error_file;
    std::string executable;
    std::string working_folder;
    std::string mount_space;
    pid_t child = -1;
};
