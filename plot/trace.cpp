// plot/trace.cpp — the plot report and the request trace file in their per-user
// directories.
#include "plot/trace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fs.h"
#include "platform/regist.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/out.h"

// Keeps two text outputs of the plot program, a numbered trace file and a plot report, with one
// stream open for each at a time. Unless a report is given its name, opening finds a directory,
// from a registry key or under the log directory, makes it and claims a file there. The trace
// stream is the public PLTTRACE; the report stream stays private, so the write functions return -1
// until PLT_rpt_Open has succeeded.
std::FILE* PLTTRACE = nullptr;
int PLT_trace_Switch = 0;

namespace {

std::string g_traceName;
std::FILE* g_report = nullptr;

std::string perUser(const char* key, const char* leaf) {
    if (const char* v = C_regist_GetKey(key); v && *v) return v;
    return PLT_job_LogDirectory() + "/" + leaf;
}

void makeDirs(const std::string& path) {
    // Each prefix that ends before a slash is made in turn, so /a/b gives /a and then /a/b;
    // starting at 1 skips the empty name before a leading slash. Results are ignored because
    // existing directories fail too; a real failure shows when the file is opened.
    for (std::size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

}  // namespace

const std::string& PLT_trace_Name() { return g_traceName; }

int PLT_trace_OpenNumbered(const std::string& pathTemplate, std::string& name) {
    const std::size_t q = pathTemplate.find('?');
    if (q == std::string::npos) return 1;
    for (int n = 0; n <= 999; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%08d.", n);
        name = pathTemplate.substr(0, q) + number + pathTemplate.substr(q + 1);
        // O_EXCL makes the creation itself the test for a free number, so two processes cannot
        // claim one file. With "kv?tr" and n = 7 the name ends in kv00000007.tr.
        const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            PLTTRACE = ::fdopen(fd, "a");
            if (!PLTTRACE) {
                ::close(fd);
                return 3;
            }
            return 0;
        }
        if (errno != EEXIST) return 3;
    }
    return 2;
}

int PLT_trace_Open(int mode) {
    if (mode == 1) {
        const std::string dir = perUser("KVDRAFT_PLOT_TRACE", "trace");
        makeDirs(dir);
        // PLT_trace_OpenNumbered overwrites PLTTRACE without closing it, so the old stream must be
        // closed first.
        if (PLTTRACE) std::fclose(PLTTRACE);
        PLTTRACE = nullptr;
        return PLT_trace_OpenNumbered(dir + "/" + kTraceTemplate, g_traceName) == 0 ? 0 : 1;
    }
    if (mode == 2) {
        if (PLT_trace_Switch > 0) return 1;
        if (PLTTRACE) std::fclose(PLTTRACE);
        PLTTRACE = nullptr;
        if (g_traceName.empty()) return 0;
        std::string path = g_traceName;
        std::int16_t length = static_cast<std::int16_t>(path.size());
        std::int16_t status = 0;
        INQ_list_RemoveFile(path.data(), length, status);
        // The name is forgotten even when the removal failed, so a second mode 2 call finds
        // nothing to do and returns 0.
        g_traceName.clear();
        return status == 0 ? 0 : 1;
    }
    return 1;
}

int PLT_rpt_Open(std::string& name) {
    if (g_report) PLT_rpt_Close();
    OutputDevice scratch{};
    scratch.portHandle = -1;
    if (!name.empty()) {
        if (PLT_out_OpenNamed(&scratch, name.c_str(), "w") != 0) return -1;
    } else {
        const std::string dir = perUser("KVDRAFT_PLOT_REPORTS", "reports");
        makeDirs(dir);
        if (PLT_out_OpenFile(&scratch, (dir + "/report").c_str(), "w", ".txt") != 0) return -1;
        name = *scratch.outputFileName;
    }
    // The scratch device only carries the stream out of the output functions; from here g_report
    // owns it until PLT_rpt_Close.
    g_report = scratch.output;
    return 0;
}

int PLT_rpt_WriteEntry(const char* text, int a, int b, int c, int flag) {
    if (!g_report) return -1;
    // Only the first character of text is written, a blank if it is null or empty. Character 13
    // ends the line with CR LF.
    std::fprintf(g_report, "%c %d %d %d %c%c\n", text && *text ? text[0] : ' ', a, b, c, flag ? 'O' : 'N', 13);
    return 0;
}

int PLT_rpt_WriteDetails(int a, const PlotSettings* s, int b, int c) {
    if (!g_report) return -1;
    std::fprintf(g_report, "  %d%c\n", b, 13);
    std::fprintf(g_report, "  %d%c\n", a, 13);
    if (s) {
        std::fprintf(g_report, "  rotation %.4f%c\n", static_cast<double>(s->rotation), 13);
        std::fprintf(g_report, "  x origin %.3f%c\n", static_cast<double>(s->xOrigin), 13);
        std::fprintf(g_report, "  y origin %.3f%c\n", static_cast<double>(s->yOrigin), 13);
        std::fprintf(g_report, "  scale %.5g%c\n", static_cast<double>(s->scale), 13);
        std::fprintf(g_report, "  height %.3f%c\n", static_cast<double>(s->height), 13);
        std::fprintf(g_report, "  width %.3f%c\n", static_cast<double>(s->width), 13);
        std::fprintf(g_report, "  format %d%c\n", s->formatSwitch, 13);
        std::fprintf(g_report, "  plotter %.19s%c\n", s->plotterName, 13);
        std::fprintf(g_report, "  factor %.5g%c\n", static_cast<double>(s->auxFactor), 13);
    }
    if (c) std::fprintf(g_report, "  %d%c\n", c, 13);
    return 0;
}

int PLT_rpt_Close() {
    if (!g_report) return -1;
    PLT_out_CloseFile(nullptr, g_report);
    g_report = nullptr;
    return 0;
}
