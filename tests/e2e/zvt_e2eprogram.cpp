/*
 * Prepares a private copy of the program for each run and runs it. The constructor links or copies
 * the built executable into a bundle beside a copy of its Resources and writes toolkit settings,
 * and write_config writes the settings file with the test's elements. start forks and execs the
 * program with its stderr in a file and its environment set for the layout. wait_exit, running and
 * kill_run reap the child and set child back to -1, which start requires before another run. A
 * copy made beside another shares its folders and executable and gets only an error file of its
 * own.
 */
#include "zvt_e2eprogram.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <filesystem>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

zvt_e2eprogram::zvt_e2eprogram(const std::string& label, layout chosen) : kind(chosen) {
    const std::string folder = zvt_testenv::make_temp_dir("e2e_" + label);
    const fs::path built = ZVT_ZENTRAVIS;
    fs::create_directories(folder + "/bundle/bin");
    executable = folder + "/bundle/bin/zentravis";
    // The program finds its Resources beside the path it was started by.
    std::error_code failed;
    // A hard link cannot cross file systems; the file is copied then.
    fs::create_hard_link(built, executable, failed);
    if (failed)
        fs::copy_file(built, executable);
    resources_dir = folder + "/bundle/Resources/";
    // Two levels up from the built executable: for a built path a/b/zentravis the Resources copied
    // are a/Resources, placed beside bundle/bin the same way.
    fs::copy(built.parent_path().parent_path() / "Resources", resources_dir, fs::copy_options::recursive);
    fs::create_directories(resources_dir + "config");
    // Any settings file copied from the build goes, so a run starts only from what write_config
    // writes.
    fs::remove(resources_dir + "config/config.xml");
    data_home = folder + "/data";
    user_dir = kind == layout::desktop ? data_home + "/zentravis/" : resources_dir;
    error_file = folder + "/stderr.txt";
    // GTK's settings of a desktop whose text cursors do not blink and whose
    // widgets do not animate: a dialog then looks the same until a key or
    // the program changes it, which is what the tests' keys wait for.
    config_home = folder + "/config";
    fs::create_directories(config_home + "/gtk-3.0");
    zvt_testenv::write_file(config_home + "/gtk-3.0/settings.ini",
                            "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n");
}

zvt_e2eprogram::zvt_e2eprogram(const std::string& label, const zvt_e2eprogram& beside)
    : kind(beside.kind), resources_dir(beside.resources_dir), data_home(beside.data_home),
      user_dir(beside.user_dir), config_home(beside.config_home),
      error_file(zvt_testenv::make_temp_dir("e2e_" + label) + "/stderr.txt"), executable(beside.executable) {}

zvt_e2eprogram::~zvt_e2eprogram() {
    kill_run();
}

namespace {

// The program's OSC peers default to an address of a local network: a run
// of a test sends its replies, state and time signals to loopback, unless
// the test names a peer itself. Settings that do not read as XML are a
// test's damaged file and go as they are.
std::string with_loopback_peers(const std::string& settings) {
    TiXmlDocument document;
    // Wrapped in a root of its own, so a list of sibling elements parses as one document.
    document.Parse(("<Configuration0>" + settings + "</Configuration0>").c_str(), nullptr,
                   TIXML_ENCODING_UTF8);
    if (document.Error())
        return settings;
    TiXmlElement* root = document.RootElement();
    TiXmlElement* osc = root->FirstChildElement("osc");
    if (!osc)
        osc = root->InsertEndChild(TiXmlElement("osc"))->ToElement();
    for (const char* peer : {"sending", "sendingreply", "broadcast"}) {
        TiXmlElement* element = osc->FirstChildElement(peer);
        if (!element)
            element = osc->InsertEndChild(TiXmlElement(peer))->ToElement();
        // Only the address is filled in; a peer the test named keeps its address, and ports stay
        // as given.
        if (!element->Attribute("address"))
            element->SetAttribute("address", "127.0.0.1");
    }
    std::string printed;
    // The wrapper's children are printed, not the wrapper, so the result is again a bare list that
    // write_config wraps.
    for (const TiXmlNode* child = root->FirstChild(); child; child = child->NextSibling()) {
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        child->Accept(&printer);
        printed += printer.CStr();
    }
    return printed;
}

} // namespace

void zvt_e2eprogram::write_config(const std::string& settings) const {
    fs::create_directories(user_dir + "config");
    zvt_testenv::write_file(config_path(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                                           "<ZentravisConfiguration20><Configuration0>" +
                                               with_loopback_peers(settings) +
                                               "</Configuration0></ZentravisConfiguration20>\n");
}

TiXmlDocument zvt_e2eprogram::read_config() const {
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile(config_path().c_str())) << config_path() << ": " << document.ErrorDesc();
    return document;
}

void zvt_e2eprogram::start(const std::vector<std::pair<std::string, std::string>>& environment) {
    ASSERT_EQ(child, -1) << "one run at a time";
    pid_t made = fork();
    ASSERT_NE(made, -1) << "cannot fork";
    if (made == 0) {
        int err = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        // O_CLOEXEC keeps the namespace descriptor out of the program; a failed open or setns ends
        // the child with 126, a failed exec with 127, which wait_exit reports as the exit code.
        const int space = mount_space.empty() ? -1 : open(mount_space.c_str(), O_RDONLY | O_CLOEXEC);
        if (!mount_space.empty() && (space < 0 || setns(space, CLONE_NEWNS) != 0))
            _exit(126);
        if (!working_folder.empty() && chdir(working_folder.c_str()) != 0)
            _exit(126);
        if (kind == layout::desktop) {
            // Removed so a value inherited from the test's environment cannot move a desktop run
            // to a Resources folder.
            unsetenv("ZENTRAVIS_RESOURCES");
            setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        } else {
            setenv("ZENTRAVIS_RESOURCES", resources_dir.c_str(), 1);
        }
        setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
        // Set last, so the test's variables override those above.
        for (const auto& variable : environment)
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    child = made;
}

bool zvt_e2eprogram::wait_exit(int timeout_ms, int& exit_code) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (child != -1) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            child = -1;
            // A killed run reads 128 plus the signal: SIGKILL gives 137.
            exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        // The deadline is checked after waitpid, so an end within the bound is seen.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool zvt_e2eprogram::running() {
    if (child == -1)
        return false;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != child)
        return true;
    child = -1;
    return false;
}

std::string zvt_e2eprogram::error_output() const {
    return zvt_testenv::file_exists(error_file) ? zvt_testenv::read_file(error_file) : std::string();
}

void zvt_e2eprogram::kill_run() {
    if (child == -1)
        return;
    kill(child, SIGKILL);
    int status = 0;
    // The blocking wait reaps the killed process, so no zombie stays and child can go back to -1.
    waitpid(child, &status, 0);
    child = -1;
}
