// plot/out.cpp — the output services the drivers share: the output file or
// port, writing, control strings and closing.
#include "plot/out.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "session/port.h"

extern char** environ;

namespace {

constexpr const char* kPortPrefix = "\\\\.\\";  // "\\.\LPT1" names the port LPT1
constexpr const char* kNumberingExtension = ".###";
constexpr int kNumberedNames = 9999;

bool isPortName(const char* name) {
    if (std::strlen(name) < 4) return false;
    char u[4];
    for (int i = 0; i < 3; ++i) u[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    u[3] = 0;
    return (std::strcmp(u, "LPT") == 0 || std::strcmp(u, "COM") == 0) && name[3] >= '1' && name[3] <= '9';
}

int hexValue(char c) {
    if (c > '9') return std::toupper(static_cast<unsigned char>(c)) - 55;
    if (c >= '0') return c - '0';
    return c;
}

void emitToStream(void* context, std::uint8_t byte) {
    auto* pair = static_cast<std::pair<OutputDevice*, std::FILE*>*>(context);
    PLT_out_WriteByte(pair->first, byte, pair->second);
}

int handleOf(const OutputDevice* d, std::FILE* stream) {
    if (d && d->portHandle != -1) return d->portHandle;
    return stream ? ::fileno(stream) : -1;
}

// The output of a plot is written as every kept file of the program is, to a
// temporary file of its own beside its name that is renamed over the name
// when it is complete (platform/file.h), so that an output that fails
// half-way leaves no half file under its name (and an older file of that name
// as it was). Nothing planted at a name is written through: a symbolic link at
// an output's name is itself replaced, the file it names left alone.
// The open replacements, by the key their writer holds: the stream of a file
// output, or the temporary name handed out for a writer with a descriptor of
// its own (the TIFF writer).
struct Pending {
    std::FILE* stream = nullptr;
    std::string key;
    std::unique_ptr<PF_Replacement> replacement;
};
std::vector<Pending> g_pending;
// Names this process created empty to reserve them (numbered outputs): a
// failed output takes its reservation away again.
std::vector<std::string> g_reserved;
PlotJobOutput g_job;
// Every file output completed, in order.
std::vector<std::string> g_written;

// Begins the replacement of the target; the descriptor returned is the
// caller's own (a duplicate), the replacement keeps its own to commit with.
int openReplacement(const std::string& target, std::unique_ptr<PF_Replacement>& r) {
    r = std::make_unique<PF_Replacement>();
    if (r->Begin(target, PF_REPLACE_LINK_ITSELF) != PF_FILE_OK) {
        r.reset();
        return -1;
    }
    const int fd = ::fcntl(r->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) r.reset();
    return fd;
}

bool takeReservation(const std::string& name) {
    const auto it = std::find(g_reserved.begin(), g_reserved.end(), name);
    if (it == g_reserved.end()) return false;
    g_reserved.erase(it);
    return true;
}

// Commits or drops a replacement; a dropped one also takes back the empty
// file that reserved its name.
bool finishReplacement(std::unique_ptr<PF_Replacement> r, const std::string& target, bool ok) {
    if (ok && !g_job.discard && r && r->Commit() == PF_FILE_OK) {
        takeReservation(target);
        g_written.push_back(target);
        return true;
    }
    if (r) r->Abort();
    if (takeReservation(target)) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(target.c_str());
    }
    return false;
}

std::unique_ptr<PF_Replacement> takePending(const std::function<bool(const Pending&)>& match) {
    const auto it = std::find_if(g_pending.begin(), g_pending.end(), match);
    if (it == g_pending.end()) return nullptr;
    std::unique_ptr<PF_Replacement> r = std::move(it->replacement);
    g_pending.erase(it);
    return r;
}

}  // namespace

void PLT_out_StartJob() { g_job = PlotJobOutput{}; }
const PlotJobOutput& PLT_out_JobOutput() { return g_job; }
const std::vector<std::string>& PLT_out_WrittenFiles() { return g_written; }
void PLT_out_Failed() { ++g_job.failures; }
void PLT_out_DiscardOutput() { g_job.discard = true; }

int PLT_out_CreateReplacement(const char* name, std::string& temp) {
    temp.clear();
    if (!name || !*name) return -1;
    std::unique_ptr<PF_Replacement> r;
    const int fd = openReplacement(name, r);
    if (fd < 0) return -1;
    temp = r->target() + "#" + std::to_string(fd);
    g_pending.push_back(Pending{nullptr, temp, std::move(r)});
    return fd;
}

void PLT_out_DropReservation(const char* name) {
    if (!name || !takeReservation(name)) return;
    struct stat st {};
    if (::lstat(name, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(name);
}

int PLT_out_FinishReplacement(const std::string& temp, const char* name, bool ok) {
    if (temp.empty() || !name) return -1;
    std::unique_ptr<PF_Replacement> r = takePending([&](const Pending& p) { return !p.stream && p.key == temp; });
    if (!r) return -1;
    return finishReplacement(std::move(r), name, ok) ? 0 : -1;
}

int PLT_out_DecodeControl(const char* s, void (*emit)(void*, std::uint8_t), void* context) {
    if (!s) return -1;
    const std::size_t n = std::strlen(s);
    if (s[0] == '#') {
        for (std::size_t i = 1; i < n;) {
            if (s[i] != '#') {
                emit(context, static_cast<std::uint8_t>(s[i]));
                ++i;
            } else if (i + 1 < n && s[i + 1] == '#') {
                emit(context, '#');
                i += 2;
            } else if (i + 2 < n) {
                emit(context, static_cast<std::uint8_t>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
                i += 3;
            } else {
                emit(context, '#');
                break;  // a single trailing character after it is dropped
            }
        }
        return 0;
    }
    if (n % 2 != 0) return -1;
    for (std::size_t i = 0; i < n; i += 2)
        emit(context, static_cast<std::uint8_t>(hexValue(s[i]) * 16 + hexValue(s[i + 1])));
    return 0;
}

int PLT_out_SendControlString(OutputDevice* d, std::FILE* stream, int which) {
    if (!d) return -1;
    const Text& t = which == 0 ? d->startControl : d->endControl;
    if (!t) return -1;
    std::pair<OutputDevice*, std::FILE*> context{d, stream};
    return PLT_out_DecodeControl(t->c_str(), emitToStream, &context);
}

namespace {
void dropBuffer(std::FILE* stream);
struct OutBuffer;
OutBuffer& bufferOf(std::FILE* stream, OutputDevice* d);
}  // namespace

std::FILE* PLT_out_OpenStream(OutputDevice* d, const char* name, const char* mode) {
    if (d) d->writeErrorReported = 0;
    if (!name) return nullptr;
    if (d) d->portHandle = -1;
    std::string n = name;
    if (n.size() >= 4) {
        std::string head = n.substr(0, 4);
        for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head == kPortPrefix) n.erase(0, 1);
    }
    // A port name after the prefix: "\.\LPT1" has its leading "\.\" left; look past it.
    const std::string bare = n.rfind("\\.\\", 0) == 0 ? n.substr(3) : n;
    std::FILE* stream = nullptr;
    if (d && isPortName(bare.c_str())) {
        const int h = SES_port_Open(bare.c_str());
        if (h < 0) return nullptr;
        d->portHandle = h;
        // A port has no C stream: writes go through the handle. The stream
        // value only has to be non-null, so the port's stream is a stream on
        // /dev/null that is never written.
        stream = std::fopen("/dev/null", "wb");
        if (!stream) {
            SES_port_Close(h);
            d->portHandle = -1;
            return nullptr;
        }
    } else {
        std::unique_ptr<PF_Replacement> r;
        const int fd = openReplacement(n, r);
        if (fd < 0) return nullptr;
        stream = ::fdopen(fd, mode ? mode : "wb");
        if (!stream) {
            ::close(fd);
            finishReplacement(std::move(r), n, false);
            return nullptr;
        }
        g_pending.push_back(Pending{stream, n, std::move(r)});
    }
    dropBuffer(stream);  // a stream closed without the services: its address is new now
    bufferOf(stream, d);
    if (d) PLT_out_SendControlString(d, stream, 0);
    return stream;
}

int PLT_out_CloseFile(OutputDevice* d, std::FILE* stream) {
    int result = 0;
    if (stream) {
        if (d) PLT_out_SendControlString(d, stream, 1);
        PLT_out_FlushOutput(stream);
        dropBuffer(stream);
        if (d && d->portHandle != -1) {
            result = SES_port_Close(d->portHandle);
            std::fclose(stream);
        } else {
            result = std::fclose(stream);
        }
        // A file output is complete now: renamed over its name, unless it
        // could not be written whole.
        std::string target;
        std::unique_ptr<PF_Replacement> r = takePending([&](const Pending& p) {
            if (p.stream != stream) return false;
            target = p.key;
            return true;
        });
        if (r) {
            const bool whole = result == 0 && !(d && d->writeErrorReported);
            // A discarded output is dropped as planned: no write failure.
            if (!finishReplacement(std::move(r), target, whole) && result == 0 && !g_job.discard) result = -1;
        }
        if (result != 0) ++g_job.failures;
        if (d) {
            d->portHandle = -1;
            if (result != 0 && !d->writeErrorReported) {
                d->writeErrorReported = 1;
                PLT_msg_Print(1, d->outputFileName ? d->outputFileName->c_str() : "");
            }
        }
    }
    if (d && d->closeDelay > 0) SES_sys_DelaySeconds(d->closeDelay);
    return result;
}

int PLT_out_WriteRaw(OutputDevice* d, int handle, const void* data, int n, std::int32_t& errorReported) {
    if (n <= 0) return n;
    std::size_t done = 0;
    if (d && d->portHandle != -1) {
        // The port takes at most one block of its buffer a call.
        const char* p = static_cast<const char*>(data);
        while (done < static_cast<std::size_t>(n)) {
            const std::size_t piece = std::min<std::size_t>(static_cast<std::size_t>(n) - done, kPortBufferBytes);
            if (SES_port_Write(d->portHandle, p + done, piece) < 0) break;
            done += piece;
        }
    } else if (handle >= 0) {
        const char* p = static_cast<const char*>(data);
        while (done < static_cast<std::size_t>(n)) {
            const ssize_t w = ::write(handle, p + done, static_cast<std::size_t>(n) - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    if (done < static_cast<std::size_t>(n) && !errorReported) {
        ++g_job.failures;
        errorReported = 1;
        PLT_msg_Print(1, (std::to_string(done) + " of " + std::to_string(n) + " bytes").c_str());
    }
    return n;
}

namespace {

// Each output stream's bytes collect in one large buffer, written when it is
// full and at the close (a plot is hundreds of thousands of small records;
// one system call each cost a third of a metafile plot). The bytes are the
// same. The device the stream was opened for is kept with it, so that a
// writer given only the stream writes to the device's port too.
constexpr std::size_t kBufferBytes = 256 * 1024;

struct OutBuffer {
    std::FILE* stream = nullptr;
    OutputDevice* device = nullptr;
    std::vector<std::uint8_t> bytes;
};
std::vector<OutBuffer> g_buffers;

OutBuffer& bufferOf(std::FILE* stream, OutputDevice* d) {
    for (OutBuffer& b : g_buffers)
        if (b.stream == stream) {
            if (d) b.device = d;
            return b;
        }
    g_buffers.push_back(OutBuffer{stream, d, {}});
    g_buffers.back().bytes.reserve(kBufferBytes);
    return g_buffers.back();
}

void writeOut(OutBuffer& b, const void* data, std::size_t n) {
    if (n == 0) return;
    OutputDevice* d = b.device;
    std::int32_t dummy = 0;
    std::int32_t& flag = d ? d->writeErrorReported : dummy;
    // Whatever went into the stream's own buffer goes first.
    std::fflush(b.stream);
    PLT_out_WriteRaw(d, handleOf(d, b.stream), data, static_cast<int>(n), flag);
}

void flushBuffer(OutBuffer& b) {
    writeOut(b, b.bytes.data(), b.bytes.size());
    b.bytes.clear();
}

void dropBuffer(std::FILE* stream) {
    std::erase_if(g_buffers, [stream](const OutBuffer& b) { return b.stream == stream; });
}

}  // namespace

void PLT_out_FlushOutput(std::FILE* stream) {
    for (OutBuffer& b : g_buffers)
        if (b.stream == stream) flushBuffer(b);
}

void PLT_out_ForgetStream(std::FILE* stream) {
    PLT_out_FlushOutput(stream);
    dropBuffer(stream);
}

int PLT_out_WriteBlock(OutputDevice* d, const void* data, std::size_t size, std::size_t count, std::FILE* stream) {
    if (!stream) return -1;
    const std::size_t n = size * count;
    OutBuffer& b = bufferOf(stream, d);
    if (b.bytes.size() + n > kBufferBytes) flushBuffer(b);
    if (n >= kBufferBytes) {
        writeOut(b, data, n);
    } else {
        const auto* p = static_cast<const std::uint8_t*>(data);
        b.bytes.insert(b.bytes.end(), p, p + n);
    }
    return static_cast<int>(n);
}

bool PLT_out_WriteFailed(std::FILE* stream) {
    for (const OutBuffer& b : g_buffers)
        if (b.stream == stream) return b.device && b.device->writeErrorReported;
    return false;
}

int PLT_out_WriteByte(OutputDevice* d, int byte, std::FILE* stream) {
    if (!stream) return -1;
    const std::uint8_t b = static_cast<std::uint8_t>(byte);
    PLT_out_WriteBlock(d, &b, 1, 1, stream);
    return 1;
}

int PLT_out_Printf(OutputDevice* d, std::FILE* stream, const char* format, ...) {
    if (!stream) return -1;
    char text[288];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (n < 0) return -1;
    const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1);
    PLT_out_WriteBlock(d, text, 1, len, stream);
    return static_cast<int>(len);
}

int PLT_out_RunPostCommand(OutputDevice* d) {
    if (!d || !d->postCommand || d->postCommand->empty() || g_job.discard) return 0;
    // Each word of the command and each appended field is one argument: no
    // shell sees any of it, so a drawing name or file name cannot change
    // what runs.
    std::vector<std::string> args;
    const std::string& cmd = *d->postCommand;
    for (std::size_t i = 0; i < cmd.size();) {
        while (i < cmd.size() && cmd[i] == ' ') ++i;
        std::size_t j = i;
        while (j < cmd.size() && cmd[j] != ' ') ++j;
        if (j > i) args.push_back(cmd.substr(i, j - i));
        i = j;
    }
    if (args.empty()) return 0;
    args.push_back(d->outputFileName ? *d->outputFileName : "");
    args.push_back(std::to_string(std::min(d->maxCopies, d->jobCopies)));
    args.push_back(d->jobFileName ? d->jobFileName : "");
    args.push_back(std::to_string(d->overlayCount));
    if (const auto* key = static_cast<const PlotDrawingKey*>(d->jobNode)) {
        args.push_back(std::string(1, key->drive ? key->drive : ' '));
        args.push_back(std::string(key->directory, strnlen(key->directory, 4)));
        args.push_back(std::string(key->field, strnlen(key->field, 6)));
        args.push_back(std::string(key->id, strnlen(key->id, 20)));
    } else {
        args.insert(args.end(), {"", "", "", ""});
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ++g_job.postRuns;
    const int result = [&] {
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (rc != 0) return rc;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return errno;
        }
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }();
    if (result != 0) {
        // The output did not get where the command takes it: the job failed.
        ++g_job.failures;
        g_job.postResult = result;
        PLT_msg_Print(-1, ("The post-processing command " + args[0] + " failed (" + std::to_string(result) + ").").c_str());
    }
    return result;
}

int PLT_out_ResetDeviceState(OutputDevice* d) {
    if (!d) return 0;
    const bool turned = d->orientation == 1 || d->orientation == 3;
    d->clipWindow = {0, 0, turned ? d->paperHeight : d->paperWidth, turned ? d->paperWidth : d->paperHeight};
    d->clipping = 1;
    d->deviceScale = d->unitFactor * d->secondUnitFactor * d->resolutionFactor;
    d->currentPen = 1;
    d->xFactor = d->yFactor = 1.0f;
    return 0;
}

int PLT_out_OpenNamed(OutputDevice* d, const char* name, const char* mode) {
    if (!d || !name) return -1;
    d->output = PLT_out_OpenStream(d, name, mode);
    if (!d->output) {
        ++g_job.failures;
        PLT_msg_Print(1000, name);
        return -1;
    }
    return 0;
}

int PLT_out_OpenFile(OutputDevice* d, const char* defaultBase, const char* mode, const char* extension) {
    if (!d) return -1;
    const std::string base = d->outputDirectory ? *d->outputDirectory : (defaultBase ? defaultBase : "");
    const std::string ext = extension ? extension : "";
    const bool numbered = !d->outputFileName || ext == kNumberingExtension;
    const std::string shownExt = ext == kNumberingExtension ? "" : ext;
    if (numbered) {
        // Each candidate is created exclusively (never following a planted
        // link); an existing name moves on to the next number, so a name is
        // never shared with another plot running at the same time.
        bool found = false;
        for (int i = 0; i < kNumberedNames && !found; ++i) {
            std::string name = base + std::to_string(i) + shownExt;
            if (name.size() >= 288) break;
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::close(fd);
                d->outputFileName = name;
                g_reserved.push_back(name);
                found = true;
            } else if (errno != EEXIST) {
                d->outputFileName = name;  // the open below reports why it cannot be used
                found = true;
            }
        }
        if (!found) {
            ++g_job.failures;
            PLT_msg_Print(1001, std::to_string(kNumberedNames).c_str());
            return -1;
        }
    }
    if (!mode) return 0;
    return PLT_out_OpenNamed(d, d->outputFileName->c_str(), mode);
}

int PLT_out_ToDevice(const OutputDevice* d, int axis, float x, float y) {
    if (!d) return 0;
    const float fx = d->xFactor, fy = d->yFactor, ox = d->xOffset, oy = d->yOffset;
    const float W = d->areaWidth, H = d->areaHeight, k = d->deviceScale;
    float v = 0;
    switch (d->orientation) {
    case 0: v = axis == 0 ? (fx * x + ox) * k : axis == 1 ? (fy * y + oy) * k : 0; break;
    case 1: v = axis == 0 ? (fx * y + ox) * k : axis == 1 ? (W - (fy * x + oy)) * k : 0; break;
    case 2: v = axis == 0 ? (W - (fx * x + ox)) * k : axis == 1 ? (H - (fy * y + oy)) * k : 0; break;
    case 3: v = axis == 0 ? (H - (fx * y + ox)) * k : axis == 1 ? (fy * x + oy) * k : 0; break;
    default: return 0;
    }
    if (!(v > -2.0e9f && v < 2.0e9f)) return v > 0 ? 2000000000 : -2000000000;
    return static_cast<int>(v);
}

int PLT_out_ClipSegment(const OutputDevice* d, float* p0, float* p1) {
    if (!d || !p0 || !p1) return 0;
    if (!d->clipping) return 1;
    const float xmin = d->clipWindow[0], ymin = d->clipWindow[1], xmax = d->clipWindow[2], ymax = d->clipWindow[3];
    auto code = [&](const float* p) {
        int c = 0;
        if (p[0] < xmin) c |= 1;
        else if (p[0] > xmax) c |= 2;
        if (p[1] < ymin) c |= 4;
        else if (p[1] > ymax) c |= 8;
        return c;
    };
    float* a = p0;
    float* b = p1;
    for (int step = 0; step < 6; ++step) {
        int ca = code(a), cb = code(b);
        if ((ca | cb) == 0) return 1;
        if (ca & cb) return 0;
        if (ca == 0) {
            std::swap(a, b);
            std::swap(ca, cb);
        }
        const float dx = b[0] - a[0], dy = b[1] - a[1];
        if (ca & 1) {
            a[1] += dy * (xmin - a[0]) / dx;
            a[0] = xmin;
        } else if (ca & 2) {
            a[1] += dy * (xmax - a[0]) / dx;
            a[0] = xmax;
        } else if (ca & 4) {
            if (dx != 0) a[0] += dx * (ymin - a[1]) / dy;
            a[1] = ymin;
        } else if (ca & 8) {
            if (dx != 0) a[0] += dx * (ymax - a[1]) / dy;
            a[1] = ymax;
        }
    }
    return (code(a) | code(b)) == 0;
}

// ---- polygon and raster clipping ----

namespace {

constexpr float kParallelTolerance = 1e-9f;
constexpr std::size_t kMaxClipPoints = 1u << 24;

struct Pt {
    float x, y;
};
using Ring = std::vector<Pt>;  // not closed: the last point joins the first

// Splits the point list into rings at each point equal to its ring's first
// point (after at least three); an open tail is a ring of its own.
std::vector<Ring> ringsOf(int n, const float* p) {
    std::vector<Ring> rings;
    Ring r;
    for (int i = 0; i < n; ++i) {
        const Pt q{p[2 * i], p[2 * i + 1]};
        if (r.size() >= 3 && q.x == r.front().x && q.y == r.front().y) {
            rings.push_back(std::move(r));
            r.clear();
            continue;
        }
        r.push_back(q);
    }
    if (r.size() >= 3) rings.push_back(std::move(r));
    return rings;
}

struct Crossing {
    Pt p;
    float key;
    std::size_t chain;
    bool start;  // the chain begins here (entering the window)
};

// One window edge: 0 x >= v, 1 y >= v, 2 x <= v, 3 y <= v. Returns false
// when the crossings cannot be paired or the result would pass the limit;
// crossed tells whether any ring crossed the edge or went away.
bool clipEdge(std::vector<Ring>& rings, int edge, float v, std::size_t limit, bool& crossed) {
    const int axis = edge % 2;
    auto inside = [&](const Pt& q) {
        const float c = axis == 0 ? q.x : q.y;
        return edge < 2 ? c >= v : c <= v;
    };
    std::vector<Ring> kept;
    std::vector<std::vector<Pt>> chains;
    std::vector<Crossing> crossings;
    for (const Ring& r : rings) {
        const std::size_t m = r.size();
        std::size_t in = 0, start = m;
        for (std::size_t i = 0; i < m; ++i) {
            if (inside(r[i])) ++in;
            if (start == m && inside(r[i]) && !inside(r[(i + m - 1) % m])) start = i;
        }
        if (in == m) {
            kept.push_back(r);
            continue;
        }
        crossed = true;
        if (in == 0) continue;
        auto cross = [&](const Pt& a, const Pt& b) {
            Crossing c{};
            PLT_out_EdgeCrossing(a.x, a.y, b.x, b.y, v, c.p.x, c.p.y, c.key, axis);
            return c;
        };
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = (start + k) % m, j = (i + 1) % m;
            const std::size_t before = (i + m - 1) % m;
            if (inside(r[i]) && !inside(r[before])) {
                Crossing c = cross(r[before], r[i]);
                c.chain = chains.size();
                c.start = true;
                chains.push_back({c.p});
                crossings.push_back(c);
            }
            if (!inside(r[i])) continue;
            chains.back().push_back(r[i]);
            if (!inside(r[j])) {
                Crossing c = cross(r[i], r[j]);
                c.chain = chains.size() - 1;
                c.start = false;
                chains.back().push_back(c.p);
                crossings.push_back(c);
            }
        }
    }
    if (crossings.size() % 2 != 0) return false;
    // Along the edge the inside of the area lies between crossings 1-2, 3-4, ...
    std::vector<std::size_t> order(crossings.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return crossings[a].key < crossings[b].key; });
    std::vector<std::size_t> partner(crossings.size());
    for (std::size_t i = 0; i + 1 < order.size(); i += 2) partner[order[i]] = order[i + 1], partner[order[i + 1]] = order[i];
    // Each chain's crossing indexes.
    std::vector<std::size_t> startOf(chains.size()), endOf(chains.size());
    for (std::size_t i = 0; i < crossings.size(); ++i) (crossings[i].start ? startOf : endOf)[crossings[i].chain] = i;
    std::vector<std::uint8_t> taken(chains.size(), 0);
    std::size_t total = 0;
    for (const Ring& r : kept) total += r.size() + 1;
    for (std::size_t c0 = 0; c0 < chains.size(); ++c0) {
        if (taken[c0]) continue;
        Ring out;
        std::size_t c = c0;
        bool forward = true;
        for (std::size_t guard = 0; guard <= chains.size(); ++guard) {
            taken[c] = 1;
            const auto& ch = chains[c];
            if (forward) out.insert(out.end(), ch.begin(), ch.end());
            else out.insert(out.end(), ch.rbegin(), ch.rend());
            const std::size_t arrive = forward ? endOf[c] : startOf[c];
            const Crossing& next = crossings[partner[arrive]];
            c = next.chain;
            forward = next.start;
            if (taken[c]) break;  // back at the walk's first chain
        }
        total += out.size() + 1;
        if (total > limit) return false;
        if (out.size() >= 3) kept.push_back(std::move(out));
    }
    rings = std::move(kept);
    return true;
}

}  // namespace

void PLT_out_EdgeCrossing(float x0, float y0, float x1, float y1, float edge, float& x, float& y, float& key,
                          int axis) {
    if (axis == 0) {
        const float dx = x1 - x0;
        x = edge;
        y = std::fabs(dx) < kParallelTolerance ? y1 : y0 + (y1 - y0) * (edge - x0) / dx;
        key = y;
    } else {
        const float dy = y1 - y0;
        y = edge;
        x = std::fabs(dy) < kParallelTolerance ? x1 : x0 + (x1 - x0) * (edge - y0) / dy;
        key = x;
    }
}

int PLT_out_ClipPolygon(OutputDevice* d, int* count, int* counts, float* points, int capacity) {
    if (!d || !count || !counts || !points || *count < 1 || capacity < 0) return -1;
    const int n = counts[*count - 1];
    if (n < 1 || static_cast<std::size_t>(n) > kMaxClipPoints) return -1;
    const float window[4] = {d->clipWindow[0], d->clipWindow[1], d->clipWindow[2], d->clipWindow[3]};
    for (int i = 0; i < 2 * n; ++i)
        if (!std::isfinite(points[i])) return -1;  // no order along an edge for such a point
    // Wholly inside: nothing to do (whatever its shape).
    bool allInside = true;
    for (int i = 0; i < n && allInside; ++i)
        allInside = points[2 * i] >= window[0] && points[2 * i] <= window[2] && points[2 * i + 1] >= window[1] &&
                    points[2 * i + 1] <= window[3];
    if (allInside) return 0;
    std::vector<Ring> rings = ringsOf(n, points);
    if (rings.empty()) return -1;
    // At most twice the input, as much as the caller's room holds.
    const std::size_t limit = std::min<std::size_t>(2 * static_cast<std::size_t>(n), static_cast<std::size_t>(capacity));
    bool crossed = false;
    for (int edge = 0; edge < 4; ++edge) {
        if (!clipEdge(rings, edge, window[edge], limit, crossed)) return -1;
        if (rings.empty()) return -1;
    }
    if (!crossed) return 0;
    std::size_t at = 0;
    int polygons = 0;
    for (Ring& r : rings) {
        // Points equal to the one before go; the first of a polygon stays.
        Ring clean{r.front()};
        for (std::size_t i = 1; i < r.size(); ++i)
            if (r[i].x != clean.back().x || r[i].y != clean.back().y) clean.push_back(r[i]);
        while (clean.size() > 1 && clean.back().x == clean.front().x && clean.back().y == clean.front().y)
            clean.pop_back();
        if (clean.size() < 3) continue;
        clean.push_back(clean.front());
        if (at + clean.size() > static_cast<std::size_t>(capacity)) return -1;
        for (const Pt& q : clean) points[2 * at] = q.x, points[2 * at + 1] = q.y, ++at;
        counts[polygons++] = static_cast<int>(at);
    }
    if (polygons == 0) return -1;
    *count = polygons;
    return 0;
}

int PLT_out_ClipPolygon(OutputDevice* d, int* count, int* counts, float* points) {
    if (!count || !counts || *count < 1) return -1;
    return PLT_out_ClipPolygon(d, count, counts, points, counts[*count - 1]);
}

int PLT_out_ScaleRaster(const std::uint8_t* s, int sw, int sh, std::uint8_t* t, int w, int h) {
    if (!s || !t || sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return 0;
    for (int i = 0; i < h; ++i) {
        const std::size_t row = static_cast<std::size_t>(static_cast<std::int64_t>(i) * sh / h);
        for (int j = 0; j < w; ++j) {
            const std::size_t col = static_cast<std::size_t>(static_cast<std::int64_t>(j) * sw / w);
            t[static_cast<std::size_t>(i) * w + j] = s[row * sw + col];
        }
    }
    return 0;
}

int PLT_out_PrepareRaster(const OutputDevice* d, const float* corner, int width, int height, const float* size,
                          const int* format, const std::uint8_t* pixels, PreparedRaster& out) {
    out = PreparedRaster{};
    if (!d || !corner || !size || !pixels || width <= 0 || height <= 0 || !(size[0] > 0) || !(size[1] > 0)) return -1;
    const float x0 = corner[0], x1 = corner[0] + size[0], top = corner[1], bottom = corner[1] - size[1];
    const float xmin = d->clipWindow[0], ymin = d->clipWindow[1], xmax = d->clipWindow[2], ymax = d->clipWindow[3];
    if (d->clipping && (x1 <= xmin || top <= ymin || bottom >= ymax || x0 >= xmax)) return -1;
    int c0 = 0, c1 = width, r0 = 0, r1 = height;
    if (d->clipping && (x0 < xmin || x1 > xmax || bottom < ymin || top > ymax)) {
        const double px = width / static_cast<double>(size[0]), py = height / static_cast<double>(size[1]);
        c0 = std::clamp(static_cast<int>(std::floor((std::max(x0, xmin) - x0) * px)), 0, width - 1);
        c1 = std::clamp(static_cast<int>(std::ceil((std::min(x1, xmax) - x0) * px)), c0 + 1, width);
        r0 = std::clamp(static_cast<int>(std::floor((top - std::min(top, ymax)) * py)), 0, height - 1);
        r1 = std::clamp(static_cast<int>(std::ceil((top - std::max(bottom, ymin)) * py)), r0 + 1, height);
    }
    const int w = c1 - c0, h = r1 - r0;
    const float cx = x0 + c0 * size[0] / width, cy = top - r0 * size[1] / height;
    const float sx = w * size[0] / width, sy = h * size[1] / height;
    std::vector<std::uint8_t> cut;
    try {
        cut.resize(static_cast<std::size_t>(w) * h);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int kind = format ? format[0] : 0;
    const int value = format ? std::clamp(format[1] + 1, 0, 255) : 1;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const std::uint8_t v = pixels[static_cast<std::size_t>(r0 + i) * width + c0 + j];
            int e = d->colourPenMap[v == 255 ? static_cast<std::size_t>(value) : v];
            if (e == 0) e = kind == 1 ? 1 : value;
            cut[static_cast<std::size_t>(i) * w + j] = static_cast<std::uint8_t>(std::clamp(e, 0, 255));
        }
    // Turned by the orientation: the rows then run along the device's x.
    const bool turned = d->orientation == 1 || d->orientation == 3;
    out.width = turned ? h : w;
    out.height = turned ? w : h;
    try {
        out.pixels.resize(cut.size());
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int i = 0; i < out.height; ++i)
        for (int j = 0; j < out.width; ++j) {
            std::size_t from = 0;
            switch (d->orientation) {
            case 1: from = static_cast<std::size_t>(h - 1 - j) * w + i; break;            // columns bottom-up
            case 3: from = static_cast<std::size_t>(j) * w + (w - 1 - i); break;          // columns right to left
            case 2: from = cut.size() - 1 - (static_cast<std::size_t>(i) * w + j); break;  // reversed
            default: from = static_cast<std::size_t>(i) * w + j; break;
            }
            out.pixels[static_cast<std::size_t>(i) * out.width + j] = cut[from];
        }
    const float xs[4] = {cx, cx + sx, cx, cx + sx}, ys[4] = {cy, cy, cy - sy, cy - sy};
    float dx0 = 0, dx1 = 0, dy0 = 0, dy1 = 0;
    for (int k = 0; k < 4; ++k) {
        const float dx = static_cast<float>(PLT_out_ToDevice(d, 0, xs[k], ys[k]));
        const float dy = static_cast<float>(PLT_out_ToDevice(d, 1, xs[k], ys[k]));
        if (k == 0 || dx < dx0) dx0 = dx;
        if (k == 0 || dx > dx1) dx1 = dx;
        if (k == 0 || dy < dy0) dy0 = dy;
        if (k == 0 || dy > dy1) dy1 = dy;
    }
    out.corner[0] = dx0;
    out.corner[1] = dy1;
    out.size[0] = dx1 - dx0;
    out.size[1] = dy1 - dy0;
    return 0;
}
