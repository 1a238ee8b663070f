/*
 * The constructor writes the embedded script into a scratch folder, starts it in a forked child
 * and blocks until the child publishes its port there. After that, the test and the child share
 * state only through files. put drops files into the served folder, while requests and
 * slow_path_asked read back what the child wrote to the scratch folder. The destructor stops the
 * child with SIGTERM and reaps it. Copying is deleted, so one object owns the child.
 */
#pragma once
// A shader-pack server for the tests: Python's HTTP server on 127.0.0.1 at a
// free port, serving the files of a folder. It records every path asked for;
// a path listed as slow is answered with its headers at once and its body
// only after a few seconds, and a marker file tells when it was asked for.

#include "zvt_testenv.h"

#include <wx/utils.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class zvt_packserver {
public:
    explicit zvt_packserver(const std::string& slow_path = "")
        : folder(zvt_testenv::make_temp_dir("packserver")),
          work(zvt_testenv::make_temp_dir("packserverwork")) {
        zvt_testenv::write_file(work + "/serve.py", script);
        child = fork();
        // Only the child takes this branch; execlp replaces it with the script, and _exit(127)
        // ends it if that fails, so it never goes on to run the test's code.
        if (child == 0) {
            execlp("python3", "python3", (work + "/serve.py").c_str(), folder.c_str(), work.c_str(),
                   slow_path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The script writes port.part and then renames it, so once port exists it holds the whole
        // number.
        zvt_testenv::wait_until([&] { return zvt_testenv::file_exists(work + "/port"); }, 10000);
        port = std::atoi(zvt_testenv::read_file(work + "/port").c_str());
    }
    ~zvt_packserver() {
        // child stays -1 unless fork succeeded, and only the parent reaches here with the real id.
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }
    zvt_packserver(const zvt_packserver&) = delete;
    zvt_packserver& operator=(const zvt_packserver&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    void put(const std::string& name, const std::string& content) const {
        zvt_testenv::write_file(folder + "/" + name, content);
    }
    // One line per GET in arrival order, including requests answered 404, since the script logs
    // before checking; the log only exists after the first request, hence the empty default.
    std::vector<std::string> requests() const {
        std::vector<std::string> paths;
        std::istringstream log(zvt_testenv::file_exists(work + "/log") ? zvt_testenv::read_file(work + "/log")
                                                                       : "");
        for (std::string line; std::getline(log, line);)
            paths.push_back(line);
        return paths;
    }
    // The marker is created after the headers are sent and before the sleep, so a caller can tell
    // the request is mid-body.
    bool slow_path_asked() const { return zvt_testenv::file_exists(work + "/slow_asked"); }

    const std::string folder;
    int port = 0;

private:
    // Port 0 lets the OS pick a free port; requested paths containing '..', lacking a leading '/',
    // or naming no file get 404.
    static constexpr const char* script = R"(
import http.server, os, sys, time
folder, work, slow = sys.argv[1], sys.argv[2], sys.argv[3]
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        with open(os.path.join(work, 'log'), 'a') as log:
            log.write(self.path + '\n')
        path = os.path.join(folder, self.path.lstrip('/'))
        if not self.path.startswith('/') or '..' in self.path or not os.path.isfile(path):
            self.send_error(404)
            return
        body = open(path, 'rb').read()
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if self.path == slow:
            open(os.path.join(work, 'slow_asked'), 'w').close()
            self.wfile.flush()
            time.sleep(8)
        self.wfile.write(body)
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
with open(os.path.join(work, 'port.part'), 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(work, 'port.part'), os.path.join(work, 'port'))
server.serve_forever()
)";

    // Holds serve.py, port, log and slow_asked.
    std::string work;
    pid_t child = -1;
};
