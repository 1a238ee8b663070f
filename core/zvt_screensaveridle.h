#pragma once

// The screen saver while the program runs: false at start-up switches it off
// and remembers its settings, true at exit gives them back.
void set_screensaver_idle(bool restore);
