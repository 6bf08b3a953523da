#include "plot/job.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "defaults/install.h"
#include "defaults/status.h"
#include "display/draw.h"
#include "display/win.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/regist.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/out.h"
#include "plot/vec.h"
#include "session/port.h"
#include "session/sys.h"

void PLT_job_EntryOf(const PlotDrawingEntry& e, std::uint8_t entry[kDrawingEntryBytes]) {
    dwent::clear(entry);
    const char drive[2] = {e.drive, 0};
    dwent::setText(entry, kEntryDriveOffset, 1, drive);
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, e.directory);
    dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, e.field);
    std::memcpy(entry + kEntryIdentifierOffset, e.id, kEntryIdentifierChars);
}

namespace {

std::atomic<int> g_stop{0};
int g_failedJob = 0;

int loadFromFiles(const PlotDrawingEntry& e) {
    std::uint8_t entry[kDrawingEntryBytes];
    PLT_job_EntryOf(e, entry);
    std::uint16_t row = 0;
    // The drawing is read into the work model, as a drawing opened in a session.
    const int r = DWF_file_LoadIntoModel(kWorkModelNumber, 1, entry, row);
    return r == 1 ? 10 : r;
}
PlotDrawingLoader g_loader = loadFromFiles;

std::string entryName(const PlotDrawingEntry& e) {
    return std::string(1, e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field + " " + e.id;
}

void show(const std::string& jobFile, const std::string& text) { PLT_job_AppendLine(jobFile, text.c_str()); }

// Draws the loaded model into the plot output: the display draws every
// primitive into the vector output while the plot target is set.
void drawModel() {
    const std::int32_t saved = DisplayTarget;
    DisplayTarget = 1;
    ElementHandle h{};
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, h, drawn);
    DisplayTarget = saved;
}

// A bare device name is a shipped device file under the installation's plot directory.
std::string devicePath(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
    char buffer[kvdtrdv_short_path_size];
    const char* p = kvdtrdv_drive_path(0, ("plot\\" + name).c_str(), buffer);
    return p ? std::string(p) : name;
}

}  // namespace

void PLT_job_SetLoader(PlotDrawingLoader loader) { g_loader = loader ? loader : loadFromFiles; }

int PLT_job_PlotDrawing(int, const PlotRequest& request, std::vector<PlotListNode>& list) {
    const int copies = request.copies > 0 ? request.copies : 1;
    g_failedJob = 0;
    for (std::size_t first = 0; first < list.size();) {
        std::size_t last = first + 1;
        while (last < list.size() && list[last].entry.role != 0) ++last;
        if (const int access = PLT_job_CheckAccess(list[first].entry); access != 0) {
            // A refused drawing skips its whole sheet; the refusal is the run's failure.
            kvdtrdv_status_printf(access == -2 ? "%s is not in the drawing catalogue; its sheet is not plotted.\n"
                                               : "Plotting %s is refused: you are not its owner.\n",
                                  entryName(list[first].entry).c_str());
            g_failedJob = 1;
            first = last;
            continue;
        }
        int sheetCopies = copies;
        for (int c = 0; c < sheetCopies; ++c) {
            std::string jobFile;
            DevicePtr d = PLT_dev_Create(devicePath(request.deviceName).c_str());
            PLT_job_Create(jobFile, d && d->description ? d->description->c_str() : request.deviceName.c_str(), 0,
                           request.jobText.c_str());
            PLT_msg_SetJobFile(jobFile);
            if (!d) {
                PLT_msg_Print(4, request.deviceName.c_str());
                PLT_msg_SetJobFile("");
                g_failedJob = 1;
                return 0;
            }
            PLT_vec_Reset();
            PLT_dev_SetCurrent(d.get());
            PLT_out_ResetDeviceState(d.get());
            PlotDrawingKey key;
            const PlotDrawingEntry& base = list[first].entry;
            key.drive = base.drive;
            std::memcpy(key.directory, base.directory, sizeof key.directory);
            std::memcpy(key.field, base.field, sizeof key.field);
            std::memcpy(key.id, base.id, sizeof key.id);
            d->jobNode = &key;
            d->jobCopies = copies;
            d->jobFileName = jobFile.c_str();
            d->overlayCount = static_cast<std::int32_t>(last - first - 1);
            if (d->methods.begin) d->methods.begin(d.get());
            show(jobFile, "Device " + request.deviceName);
            show(jobFile, "Description " + d->description.value_or(""));
            show(jobFile, "Copy " + std::to_string(c + 1) + " of " + std::to_string(sheetCopies));
            bool failed = false;
            for (int pass = 0; pass < PLOTOUT.passCount && !PLOTOUT.stopped; ++pass) {
                PLOTOUT.currentPass = pass;
                for (std::size_t i = first; i < last; ++i) {
                    const PlotDrawingEntry& e = list[i].entry;
                    if (g_loader(e) != 0) {
                        if (pass == 0) PLT_msg_Print(e.role ? 100 : 3, entryName(e).c_str());
                        failed = failed || e.role == 0;
                        continue;
                    }
                    if (pass == 0) show(jobFile, (e.role ? "Overlay " : "Drawing ") + entryName(e));
                    drawModel();
                }
                if (d->penSortMode == 2) PLT_vec_FlushSegments();
            }
            {
                const std::vector<PlotListNode> sheet(list.begin() + static_cast<std::ptrdiff_t>(first),
                                                      list.begin() + static_cast<std::ptrdiff_t>(last));
                for (const std::string& t : PLT_job_TitleLines(request.jobText, sheet, *d)) show(jobFile, "Title " + t);
            }
            if (d->postCommand) sheetCopies = 1;  // the command makes the copies
            show(jobFile, "End of plot");
            if (d->methods.end) d->methods.end(d.get());
            if (d->output) {
                PLT_out_CloseFile(d.get(), d->output);
                d->output = nullptr;
            }
            PLT_out_RunPostCommand(d.get());
            PLT_job_WriteStatus(jobFile, PLOTOUT.stopped ? "Cancelled" : failed ? "Failed" : "Plotted");
            if (failed || PLOTOUT.stopped) g_failedJob = 1;
            PLT_dev_Destroy(d);
            PLT_msg_SetJobFile("");
        }
        first = last;
    }
    return 0;
}

int PLT_job_PlotFile(const char* name, int remove) {
    PLT_msg_SetOutput(7);
    PlotRequest request;
    std::vector<PlotListNode> list;
    if (PLT_dev_ReadListFile(name, request, list) != 0) {
        std::fprintf(stderr, "The plot list file %s cannot be read.\n", name ? name : "");
        return -2;
    }
    int result = PLT_job_PlotDrawing(0, request, list);
    if (result == 0 && g_failedJob) result = 1;
    if (remove) {
        result = std::remove(name) == 0 ? 0 : -1;
        if (result == -1) std::fprintf(stderr, "The plot list file %s cannot be removed.\n", name);
    }
    return result;
}

void PLT_job_StopSpooler() { g_stop = 1; }

namespace {

void onSignal(int) { g_stop = 1; }

// Only a directory of the user's own that nobody else may write: a list file
// picks the device and so its post-processing command.
bool safeSpoolDirectory(const char* dir) {
    struct stat st {};
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ownFile(const std::string& path, std::int64_t& mtime) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return st.st_uid == ::geteuid();
}

}  // namespace

int PLT_job_RunSpooler(const char* directory, int seconds, int polls) {
    if (!directory || !safeSpoolDirectory(directory)) {
        kvdtrdv_status_printf("The spool directory %s is not a directory only you can write.\n", directory ? directory : "");
        return -1;
    }
    g_stop = 0;
    struct sigaction sa {}, oldInt {}, oldTerm {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &oldInt);
    ::sigaction(SIGTERM, &sa, &oldTerm);
    kvdtrdv_status_printf("Spooling plot list files from %s every %d seconds.\n", directory, seconds);
    // Files that failed: skipped until their modification time changes.
    std::vector<std::pair<std::string, std::int64_t>> failed;
    int plotted = 0;
    for (int poll = 0; !g_stop && (polls <= 0 || poll < polls); ++poll) {
        std::vector<std::string> names, skip;
        PLT_dev_ListFiles(directory, "*.plt", 1, names);
        std::string next;
        std::int64_t mtime = 0;
        for (const std::string& n : names) {
            std::int64_t t = 0;
            if (!ownFile(n, t)) continue;
            bool isFailed = false;
            for (const auto& f : failed) isFailed = isFailed || (f.first == n && f.second == t);
            if (isFailed) continue;
            next = n;
            mtime = t;
            break;
        }
        if (next.empty()) {
            SES_sys_DelaySeconds(seconds);
            continue;
        }
        ++plotted;
        kvdtrdv_status_printf("Plot %d: %s\n", plotted, next.c_str());
        const int r = PLT_job_PlotFile(next.c_str(), 1);
        if (r != 0) {
            std::erase_if(failed, [&](const auto& f) { return f.first == next; });
            failed.emplace_back(next, mtime);
        }
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    return 0;
}

int PLT_job_RunBatch(int count, const char* program, const char* const* args) {
    const char* prog = program ? program : "kvdraft";
    auto usage = [prog]() {
        std::printf("usage: %s -plt -l LISTFILE     plot a list file (-lr: remove it afterwards)\n", prog);
        std::printf("       %s -plt -s SPEC         plot by specification\n", prog);
        std::printf("       %s -plt -spool [DIR [SECONDS]]  plot list files arriving in DIR\n", prog);
        return 1;
    };
    if (count < 2 || !args || !args[1]) return usage();
    const std::string opt = args[1];
    std::string low = opt;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto valueAfter = [&](std::size_t keyLen) -> std::string {
        if (opt.size() == keyLen) return count > 2 && args[2] ? args[2] : "";
        return opt.substr(keyLen);
    };
    if (low.size() >= 2 && low[1] == 'v') {
        kvdtrdv_status_printf("%s\n", SES_sys_FormatVersionText(args[0], nullptr));
        return 0;
    }
    if (low.rfind("-spo", 0) == 0) {
        std::string dir;
        if (const char* s = C_regist_GetKey("KVDRAFT_PLOT_SPOOL")) dir = s;
        if (count > 2 && args[2]) dir = args[2];
        const int seconds = count > 3 && args[3] ? std::max(1, std::atoi(args[3])) : 10;
        if (dir.empty()) return usage();
        return PLT_job_RunSpooler(dir.c_str(), seconds) == 0 ? 0 : 1;
    }
    if (low.rfind("-lr", 0) == 0 || low.rfind("-l", 0) == 0) {
        const bool remove = low.rfind("-lr", 0) == 0;
        const std::string value = valueAfter(remove ? 3 : 2);
        if (value.empty()) return usage();
        return PLT_job_PlotFile(value.c_str(), remove) == 0 ? 0 : 1;
    }
    if (low.rfind("-s", 0) == 0) {
        std::fprintf(stderr, "%s: plotting by specification needs the drawing catalogue, which is not built yet.\n", prog);
        return 1;
    }
    return usage();
}
