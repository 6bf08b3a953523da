// plot/msg.cpp — the numbered plot messages and the plot job files.
#include "plot/msg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/regist.h"

namespace {

// Shared by the message and job routines below and kept between calls: each bit is tested by
// itself, so 5 sends a line both to plot.log and to standard output. PLT_msg_Reset goes back to
// this same 4.
int g_flags = 4;
std::string g_jobFile;
// The largest number that fits the six digits of a job name. The name format in jobPath, the
// pattern in PLT_job_List and the digits cut out in PLT_job_Create all rely on that width.
constexpr int kLastJob = 999999;

std::string stateDir() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // A relative value is passed over, so the state directory does not depend on the current
    // directory.
    if (xdg && *xdg == '/') return std::string(xdg) + "/kvdraft";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/kvdraft";
}

// Makes every missing directory of path, owner-only.
void makeDirs(const std::string& path) {
    // Starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b". Results of mkdir
    // are ignored, since a directory that exists fails too; a real failure shows when a file is
    // opened there.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
    }
}

std::string settingOr(const char* key, const std::string& fallback) {
    const char* v = C_regist_GetKey(key);
    return v && *v ? std::string(v) : fallback;
}

std::string userName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    return "user";
}

void appendTo(const std::string& path, const char* text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::string line = text;
    // Text and newline go out in one write on an append descriptor, so another process's line does
    // not land between them.
    line += '\n';
    [[maybe_unused]] const ssize_t w = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void putText(const char* text) {
    if (!text) return;
    // Creates the job file when it is absent, whereas PLT_job_AppendLine fails in that case.
    if ((g_flags & 2) && !g_jobFile.empty()) appendTo(g_jobFile, text);
    if (g_flags & 1) {
        const std::string dir = PLT_job_LogDirectory();
        makeDirs(dir);
        appendTo(dir + "/plot.log", text);
    }
    if (g_flags & 4) std::printf("%s\n", text);
    if (g_flags & 8) std::fprintf(stderr, "%s\n", text);
}

std::string jobPath(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/job%06d.plj", n);
    return PLT_job_Directory() + name;
}

}  // namespace

void PLT_msg_Reset() {
    g_flags = 4;
    g_jobFile.clear();
}

int PLT_msg_SetOutput(int flags) { return g_flags = flags; }
void PLT_msg_SetJobFile(const std::string& path) { g_jobFile = path; }

std::string PLT_job_Directory() { return settingOr("KVDRAFT_PLOT_JOBS", stateDir() + "/plot/jobs"); }
std::string PLT_job_LogDirectory() { return settingOr("KVDRAFT_PLOT_LOG", stateDir() + "/plot"); }

int PLT_msg_Print(int number, const char* text) {
    // With -1 the message file is not consulted and text alone is put out. Otherwise the numbered
    // lines come first and text, when not null, follows them, even if the number was not found.
    if (number != -1) {
        std::FILE* f = kvdtrdv_open_drive_file(0, kPlotMessageFile, "r");
        if (!f) {
            char buffer[kvdtrdv_short_path_size];
            const char* p = kvdtrdv_drive_path(0, kPlotMessageFile, buffer);
            kvdtrdv_status_printf("The plot message file %s cannot be read.\n", p ? p : kPlotMessageFile);
        } else {
            char line[290];
            while (std::fgets(line, sizeof line, f)) {
                if (line[0] == '#') continue;
                int num = 0, count = 0;
                char extra = 0;
                // Exactly two conversions make a header: "12 3" gives 2 and matches number 12,
                // while "12 3 mm" also fills extra, gives 3 and is passed over as text.
                if (std::sscanf(line, "%d %d %c", &num, &count, &extra) != 2 || num != number) continue;
                for (int i = 0; i < count && std::fgets(line, sizeof line, f); ++i) {
                    line[std::strcspn(line, "\r\n")] = 0;
                    if (i == 0) {
                        // The status ends at the first control character, a tab included. The
                        // unsigned cast keeps bytes from 128 up, which would be negative where
                        // char is signed.
                        std::size_t cut = 0;
                        while (line[cut] && static_cast<unsigned char>(line[cut]) >= 32) ++cut;
                        line[cut] = 0;
                        // Depends on a job file being set, not on the output flags.
                        if (!g_jobFile.empty()) PLT_job_WriteStatus(g_jobFile, line);
                    } else {
                        putText(line);
                    }
                }
                break;
            }
            std::fclose(f);
        }
    }
    putText(text);
    return 0;
}

int PLT_job_Create(std::string& path, const char* name, int, const char* extra) {
    const std::string dir = PLT_job_Directory();
    makeDirs(dir);
    // Each number is created exclusively; a taken one moves on. When every
    // number is taken the job is refused rather than sharing a file.
    int fd = -1;
    for (int n = 0; n <= kLastJob && fd < 0; ++n) {
        path = jobPath(n);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try; any other error, such as a missing directory,
        // would most likely meet every following number too.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        path.clear();
        return -1;
    }
    const std::time_t now = std::time(nullptr);
    char when[32] = {};
    std::tm tmv{};
    ::localtime_r(&now, &tmv);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tmv);
    // The path ends in "NNNNNN.plj", ten characters, so the six digits start at size - 10.
    const std::string number = path.substr(path.size() - 10, 6);
    char head[160];
    // The widths fix the columns other routines read: number 0..5, user 6..12, a blank, job name
    // 14..45, a blank, date 47..66, status 67..77, then at most 40 characters of extra. Precisions
    // cut as well as pad, so a long name cannot shift the status letter 'W' from column 67.
    std::snprintf(head, sizeof head, "%-6.6s%-7.7s %-32.32s %-20.20s%-11.11s%.40s\n", number.c_str(),
                  userName().c_str(), name ? name : "", when, "W", extra ? extra : "");
    const std::size_t len = std::strlen(head);
    const bool ok = ::write(fd, head, len) == static_cast<ssize_t>(len);
    ::close(fd);
    if (!ok) return -1;
    const std::string log = PLT_job_LogDirectory();
    makeDirs(log);
    appendTo(log + "/plotjobs.log", path.c_str());
    return 0;
}

int PLT_job_WriteStatus(const std::string& path, const char* text) {
    // Opened without O_APPEND because Linux would then ignore the offset given to pwrite and add
    // the field at the end. Without O_CREAT a missing job file gives -1.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    // The status field ends before the job's own lines begin: a longer text is cut.
    char field[kJobStatusWidth];
    // Blanks fill the whole field, so a short status leaves no tail of a longer one before it; a
    // null text blanks the field.
    std::memset(field, ' ', sizeof field);
    const std::size_t n = std::min<std::size_t>(text ? std::strlen(text) : 0, sizeof field);
    if (n) std::memcpy(field, text, n);
    const bool ok = ::pwrite(fd, field, sizeof field, kJobStatusColumn) == static_cast<ssize_t>(sizeof field);
    ::close(fd);
    return ok ? 0 : -1;
}

int PLT_job_AppendLine(const std::string& path, const char* text) {
    if (!text) return 0;
    if (g_flags & 1) {
        const std::string dir = PLT_job_LogDirectory();
        makeDirs(dir);
        appendTo(dir + "/plot.log", text);
    }
    if (g_flags & 4) std::printf("%s\n", text);
    if (g_flags & 8) std::fprintf(stderr, "%s\n", text);
    if (g_flags & 2) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        // The other outputs already have the line when this returns -1.
        if (fd < 0) return -1;
        std::string line = std::string(text) + "\n";
        [[maybe_unused]] const ssize_t w = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
    return 0;
}

// Decides whether a job file stays and removes it if not. Mode 0 keeps 'W' and 'F', any other mode
// keeps 'P'; a file too short to hold a status letter counts as blank and is removed. The result 0
// covers both kept and removed.
int PLT_job_ReadStatus(int mode, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    char head[kJobStatusColumn + 1] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    const char letter = got > kJobStatusColumn
                            ? static_cast<char>(std::toupper(static_cast<unsigned char>(head[kJobStatusColumn])))
                            : ' ';
    const bool keep = mode == 0 ? (letter == 'W' || letter == 'F') : letter == 'P';
    if (keep) return 0;
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

int PLT_job_ReadTextFile(const std::string& path, std::string& text, int& lines) {
    text.clear();
    lines = 0;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        text = "The job file " + path.substr(0, 200) + " cannot be read.";
        lines = 2;
        return -1;
    }
    std::string line;
    bool first = true;
    // The loop runs once more at end of file while line holds characters, so a last line without a
    // newline is still taken.
    for (int c; (c = std::fgetc(f)) != EOF || !line.empty();) {
        if (c != EOF && c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // Leaves out the job header, and also empty lines and those of a single character, such as
        // a lone carriage return.
        if (!first && line.size() > 1) {
            text += line;
            text += '\n';
            ++lines;
        }
        first = false;
        line.clear();
        if (c == EOF) break;
    }
    std::fclose(f);
    return 0;
}

int PLT_job_FreeList(std::vector<JobListEntry>& entries, int& count) {
    entries.clear();
    count = 0;
    return 0;
}

// Returns -1 when the directory cannot be opened or holds no job file, and 0 when there are job
// files but none passes the filter. Entries come in directory order, unsorted.
int PLT_job_List(const char* name, int filter, std::vector<JobListEntry>& entries, int& count) {
    PLT_job_FreeList(entries, count);
    const std::string dir = PLT_job_Directory();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return -1;
    char user[8], job[33];
    // Padded and cut exactly as PLT_job_Create writes the header, so a plain comparison of fixed
    // columns works for short and overlong names alike.
    std::snprintf(user, sizeof user, "%-7.7s", userName().c_str());
    std::snprintf(job, sizeof job, "%-32.32s", name ? name : "");
    int files = 0;
    while (const dirent* e = ::readdir(d)) {
        if (::fnmatch("job[0-9][0-9][0-9][0-9][0-9][0-9].plj", e->d_name, 0) != 0) continue;
        // Counted before the file is opened, so an unreadable job still tells an occupied
        // directory from an empty one.
        ++files;
        const std::string path = dir + "/" + e->d_name;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        char head[79] = {};
        const std::size_t got = std::fread(head, 1, 78, f);
        std::fclose(f);
        const std::string h(head, got);
        // Filter bit 1 asks for the current user, bit 2 for the job name. The size tests come
        // first because compare throws when its start lies past the end of a short header.
        const bool userOk = !(filter & 1) || (h.size() >= 13 && h.compare(6, 7, user) == 0);
        const bool nameOk = !(filter & 2) || (h.size() >= 46 && h.compare(14, 32, job) == 0);
        if (userOk && nameOk) entries.push_back({path, h, 0});
    }
    ::closedir(d);
    if (files == 0) return -1;
    count = static_cast<int>(entries.size());
    return count;
}
