#pragma once
// What the test programs share: whether the GUI toolkit runs on a display,
// and temporary folders standing in for the bundle's Resources.

#include <functional>
#include <string>

namespace zvt_testenv {

void set_gui_available(bool available);
bool gui_available();

// Shared fixtures register here what they must release before the toolkit
// ends; shutdown() runs it, newest first.
void at_shutdown(std::function<void()> release);
void shutdown();

// A fresh empty folder below the system's temporary folder, removed with
// everything in it when the process ends.
std::string make_temp_dir(const std::string& label);

// Writes a whole file; fails the current test when it cannot.
void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Switches the whole process to a locale with a decimal comma, compiling one
// into a temporary folder when the system has none installed; its name, or
// empty when neither works. The caller puts the previous locale back.
std::string use_decimal_comma_locale();

// The id of a process that has just ended, so none runs under it (until the
// system hands it out again, which takes a full round of ids).
long ended_process_id();

// The text written times times in a row.
std::string repeated(const std::string& text, int times);

// Runs the toolkit's pending events until done() holds, for at most
// bound_ms; whether it came to hold.
bool wait_until(const std::function<bool()>& done, long bound_ms = 3000);

} // namespace zvt_testenv
