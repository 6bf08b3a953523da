// defaults/status.h — the status window: every diagnostic text of the system.
//
// The window is a read-only, append-only text kept by this module in call
// order. Each text is also appended to the user's status log
//   $KVDRAFT_STATUS_LOG (setting), else $XDG_STATE_HOME/kvdraft/status.log,
//   else ~/.local/state/kvdraft/status.log
// and, while no window system shows the window, written to standard error.
// All entry points return 0; no failure is reported to the caller.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
// Formats like printf (at most 8,191 characters) and appends the text to the window.
int kvdtrdv_status_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like fprintf; texts for stdout or stderr go to the window, texts for
// any other stream are written to that stream unchanged.
int kvdtrdv_log_printf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// show 0 closes the window; any other value opens it when needed and appends
// text (when not null).
int kvdtrdv_status_window(int show, const char* text);
int kvdtrdv_status_close(void);
// Title (null keeps the kept one), position (centred when centre is non-zero)
// and size for the next opening of the window; an open window keeps its own.
int kvdtrdv_status_setup(const char* title, int x, int y, int centre, int width, int height);
}

// What the window shows, for the session's later window layer and for tests.
struct StatusWindowView {
    bool open = false;             // the window exists
    std::string caption;           // caption of the open window
    int x = 0, y = 0;              // position of the open window
    int width = 0, height = 0;     // size of the open window
    std::string text;              // everything appended, newlines as "\r\n"
    std::vector<std::size_t> blocks;  // sizes of the appends, in order
    int openings = 0;              // how often the window was created
};
const StatusWindowView& kvdtrdv_status_view();

// Whether a window system shows the window. While it does not (the default),
// every text is also written to standard error.
void kvdtrdv_status_set_window_present(bool present);

// Closes the window and the log, forgets the text, title, position and size,
// and reads the log setting again at the next text; the window-present
// switch is kept (tests).
void kvdtrdv_status_reset();

// The log file the next text goes to ("" when none can be named).
std::string kvdtrdv_status_log_path();
