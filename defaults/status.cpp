// defaults/status.cpp — the status window and its log file: every diagnostic text of the
// system.
#include "defaults/status.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/regist.h"
#include "platform/uitext.h"

namespace {

constexpr int kUnplaced = -9999;          // position word meaning "centre on the desktop"
constexpr std::size_t kFormatSize = 8192;  // formatted texts hold at most 8,191 characters
constexpr std::size_t kBlockSize = 8192;   // appends are made in blocks of at most this size
// Headless there is no desktop to measure; centring uses a screen of this size.
constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;

struct StatusState {
    std::optional<std::string> title;  // caption for the next opening; none = the default
    int x = kUnplaced, y = kUnplaced;
    int width = 700, height = 300;
    bool windowPresent = false;        // a window system shows the window
    StatusWindowView view;
    // The log file: opened at the first text, kept open; a failure is reported
    // once and not retried until the next reset.
    int logFd = -1;
    bool logTried = false;
};

StatusState& state() {
    static StatusState s;
    return s;
}

std::string defaultLogPath() {
    if (const char* set = C_regist_GetKey("KVDRAFT_STATUS_LOG"); set && *set) return set;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/kvdraft/status.log";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.local/state/kvdraft/status.log";
}

// Creates the missing directories above the log, owner-only as the state
// directory convention asks.
void makeParents(const std::string& path) {
    for (std::size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1)) {
        std::string dir = path.substr(0, i);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

void reportLogFailure(const std::string& path, const char* why) {
    // Straight to standard error: the status window would come back here.
    std::fprintf(stderr, "status log %s cannot be used: %s\n", path.c_str(), why);
}

void closeLog() {
    auto& s = state();
    if (s.logFd >= 0) ::close(s.logFd);
    s.logFd = -1;
}

void openLog() {
    auto& s = state();
    if (s.logTried) return;
    s.logTried = true;
    std::string path = defaultLogPath();
    if (path.empty()) return;
    makeParents(path);
    // O_NOFOLLOW: a symlink planted at the log's name must not redirect our
    // writes into another file of the user.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                    0600);
    if (fd < 0) {
        reportLogFailure(path, std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reportLogFailure(path, "not a regular file");
        return;
    }
    s.logFd = fd;
}

void writeAll(int fd, const char* p, std::size_t n, bool& ok) {
    ok = true;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void writeLog(const char* text, std::size_t n) {
    auto& s = state();
    openLog();
    if (s.logFd < 0 || n == 0) return;
    bool ok = true;
    writeAll(s.logFd, text, n, ok);
    if (!ok) {
        reportLogFailure(defaultLogPath(), std::strerror(errno));
        closeLog();  // logTried stays set: no report per text
    }
}

void openWindow() {
    auto& s = state();
    auto& v = s.view;
    if (s.width < 50) s.width = 50;
    if (s.height < 50) s.height = 50;
    v.width = s.width;
    v.height = s.height;
    if (s.x == kUnplaced && s.y == kUnplaced) {
        v.x = (kDesktopWidth - s.width) / 2;
        v.y = (kDesktopHeight - s.height) / 2;
    } else {
        v.x = s.x;
        v.y = s.y;
    }
    v.caption = s.title ? *s.title : "KV Status Window";
    v.open = true;
    ++v.openings;
}

void appendBlock(const char* p, std::size_t n) {
    if (n == 0) return;
    auto& v = state().view;
    v.text.append(p, n);
    v.blocks.push_back(n);
}

void formatInto(char (&buf)[kFormatSize], const char* format, va_list ap) {
    int n = std::vsnprintf(buf, sizeof buf, format ? format : "", ap);
    if (n < 0) buf[0] = '\0';
}

// A window layer that shows real windows shows the status window too.
void present(const char* appended, std::size_t n) {
    const auto& v = state().view;
    UiTextWindow w;
    w.open = v.open;
    w.caption = v.caption;
    w.x = v.x;
    w.y = v.y;
    w.width = v.width;
    w.height = v.height;
    w.text = &v.text;
    w.appended = appended;
    w.appendedLength = n;
    UI_text_Show(w);
}

}  // namespace

int kvdtrdv_status_window(int show, const char* text) {
    auto& s = state();
    if (show == 0) {
        s.view.open = false;
        present(nullptr, 0);
        return 0;
    }
    if (!s.view.open) openWindow();
    if (!text) return 0;

    std::size_t len = std::strlen(text);
    writeLog(text, len);
    if (!s.windowPresent) {
        std::fwrite(text, 1, len, stderr);
        std::fflush(stderr);
    }

    // The window shows "\r\n" line ends. A pair is never split over two
    // blocks, so a block stays within kBlockSize.
    char work[kBlockSize + 4];
    std::size_t used = 0;
    for (std::size_t i = 0; i < len; ++i) {
        std::size_t need = text[i] == '\n' ? 2 : 1;
        if (used + need > kBlockSize) {
            appendBlock(work, used);
            present(work, used);
            used = 0;
        }
        if (text[i] == '\n') work[used++] = '\r';
        work[used++] = text[i];
    }
    appendBlock(work, used);
    present(work, used);
    return 0;
}

int kvdtrdv_status_close(void) { return kvdtrdv_status_window(0, nullptr); }

int kvdtrdv_status_setup(const char* title, int x, int y, int centre, int width, int height) {
    auto& s = state();
    if (centre) {
        s.x = kUnplaced;
        s.y = kUnplaced;
    } else {
        s.x = x;
        s.y = y;
    }
    s.width = width;
    s.height = height;
    if (title) s.title = std::string(title);
    return 0;
}

int kvdtrdv_status_printf(const char* format, ...) {
    char buf[kFormatSize];
    va_list ap;
    va_start(ap, format);
    formatInto(buf, format, ap);
    va_end(ap);
    return kvdtrdv_status_window(1, buf);
}

int kvdtrdv_log_printf(std::FILE* stream, const char* format, ...) {
    char buf[kFormatSize];
    va_list ap;
    va_start(ap, format);
    formatInto(buf, format, ap);
    va_end(ap);
    if (!stream || stream == stdout || stream == stderr) return kvdtrdv_status_window(1, buf);
    std::fprintf(stream, "%s", buf);
    return 0;
}

const StatusWindowView& kvdtrdv_status_view() { return state().view; }

void kvdtrdv_status_set_window_present(bool present) { state().windowPresent = present; }

void kvdtrdv_status_reset() {
    closeLog();
    bool present = state().windowPresent;
    state() = StatusState{};
    state().windowPresent = present;
}

std::string kvdtrdv_status_log_path() { return defaultLogPath(); }
