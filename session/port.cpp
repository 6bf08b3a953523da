// session/port.cpp — the output ports of plot output and the serial port of the
// tablet.
#include "session/port.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/path.h"
#include "platform/port.h"
#include "platform/regist.h"
#include "platform/uifrm.h"

extern char** environ;

namespace {

constexpr const char* kMessageTitle = "Plot output";
constexpr int kIntervalMs = 5, kPerByteMs = 5, kConstantMs = 15;

struct Port {
    bool serial = false;
    pid_t child = -1;  // the spooler behind a printer port
    std::unique_ptr<char[]> buffer;
    std::size_t count = 0;
};
std::map<int, Port> g_ports;  // by descriptor

Port* find(int handle) {
    auto it = g_ports.find(handle);
    return it == g_ports.end() ? nullptr : &it->second;
}

void tell(const char* text) { UI_uiapi_MessageBox(0, kMessageTitle, text, UI_BUTTONS_OK); }

void tellShort(std::size_t written, std::size_t wanted) {
    char text[96];
    std::snprintf(text, sizeof text, "Only %zu of %zu bytes could be written to the serial port.", written, wanted);
    tell(text);
}

// The unit of "XXXn" (n 1..9) when the name is that prefix and digit alone.
int unitOf(const std::string& name, const char* prefix) {
    if (name.size() != 4) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[static_cast<std::size_t>(i)])) != prefix[i]) return 0;
    return name[3] >= '1' && name[3] <= '9' ? name[3] - '0' : 0;
}

const char* lineOf(int unit) {
    const std::string key = "KVDRAFT_COM" + std::to_string(unit);
    const char* device = C_regist_GetKey(key.c_str());
    return device && *device ? device : nullptr;
}

int openPrinter(int unit) {
    const std::string key = "KVDRAFT_LPT" + std::to_string(unit);
    const char* queue = C_regist_GetKey(key.c_str());
    std::vector<std::string> args = {"lp", "-s"};
    if (queue && *queue) {
        args.push_back("-d");
        args.emplace_back(queue);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFd[2];
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[0], 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[0]);
    if (rc != 0) {
        ::close(pipeFd[1]);
        return -1;
    }
    Port p;
    p.child = pid;
    p.buffer = std::make_unique<char[]>(kPortBufferBytes);
    g_ports[pipeFd[1]] = std::move(p);
    return pipeFd[1];
}

int openLine(int unit, const char* settings, char defaultFlow, bool buffered) {
    const char* device = lineOf(unit);
    if (!device) return -1;
    PfLineSettings s;
    s.flow = defaultFlow;
    if (settings && PF_port_ParseSettings(settings, s) != 0) return -1;
    const int fd = PF_port_OpenLine(device, s);
    if (fd < 0) return -1;
    Port p;
    p.serial = true;
    if (buffered) p.buffer = std::make_unique<char[]>(kPortBufferBytes);
    g_ports[fd] = std::move(p);
    return fd;
}

int openOther(const char* spec) {
    std::string native;
    if (PF_path_ToNative(spec, native) != 0) return -1;
    const int fd = PF_port_OpenExisting(native.c_str());
    if (fd < 0) return -1;
    Port p;
    p.buffer = std::make_unique<char[]>(kPortBufferBytes);
    g_ports[fd] = std::move(p);
    return fd;
}

// One write of a serial block: true when it all went.
bool serialBlock(int fd, const char* data, std::size_t n) {
    const int w = PF_port_WriteOnce(fd, data, n);
    if (w < 0) {
        tell("The plot output could not be written to the serial port.");
        return false;
    }
    if (static_cast<std::size_t>(w) != n) {
        tellShort(static_cast<std::size_t>(w), n);
        return false;
    }
    return true;
}

bool writeAll(int fd, const char* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const int w = PF_port_WriteOnce(fd, data + done, n - done);
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

int closePort(int fd, Port& p) {
    int result = PF_port_Close(fd);
    if (p.child > 0) {
        int status = 0;
        while (::waitpid(p.child, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = -1;
    }
    g_ports.erase(fd);
    return result;
}

}  // namespace

int SES_port_Open(const char* spec) {
    if (!spec || !*spec) return -1;
    const char* colon = std::strchr(spec, ':');
    const std::size_t length = colon ? static_cast<std::size_t>(colon - spec) : std::strlen(spec);
    if (length == 0 || length > static_cast<std::size_t>(kPortNameChars)) return -1;
    const std::string name(spec, length);
    if (name[0] == 'c' || name[0] == 'C') {
        const int unit = unitOf(name, "COM");
        return unit ? openLine(unit, colon ? colon + 1 : nullptr, 'p', true) : -1;
    }
    if (const int unit = unitOf(name, "LPT"); unit && (!colon || !colon[1])) return openPrinter(unit);
    return openOther(spec);
}

int SES_port_Write(int handle, const void* data, std::size_t n) {
    Port* p = find(handle);
    if (!p || !p->buffer || !data || n < 1 || n > static_cast<std::size_t>(kPortBufferBytes)) return -1;
    const char* in = static_cast<const char*>(data);
    if (p->count + n < static_cast<std::size_t>(kPortBufferBytes)) {
        std::memcpy(p->buffer.get() + p->count, in, n);
        p->count += n;
        return static_cast<int>(n);
    }
    const std::size_t first = static_cast<std::size_t>(kPortBufferBytes) - p->count;
    std::memcpy(p->buffer.get() + p->count, in, first);
    const bool ok = p->serial ? serialBlock(handle, p->buffer.get(), kPortBufferBytes)
                              : writeAll(handle, p->buffer.get(), kPortBufferBytes);
    if (!ok) {
        // The block is lost; the buffer starts again empty.
        p->count = 0;
        return -1;
    }
    std::memcpy(p->buffer.get(), in + first, n - first);
    p->count = n - first;
    return static_cast<int>(n);
}

int SES_port_Close(int handle) {
    Port* p = find(handle);
    if (!p) return -1;
    const bool ok = p->count == 0 || !p->buffer ||
                    (p->serial ? serialBlock(handle, p->buffer.get(), p->count)
                               : writeAll(handle, p->buffer.get(), p->count));
    const int closed = closePort(handle, *p);
    return ok ? closed : -1;
}

int SES_port_WriteAll(int handle, const void* data, std::size_t n) {
    if (!find(handle) || (!data && n > 0)) return -1;
    return writeAll(handle, static_cast<const char*>(data), n) ? static_cast<int>(n) : -1;
}

int SES_port_OpenSerial(const char* name) {
    if (!name) return -1;
    const int unit = unitOf(name, "COM");
    return unit ? openLine(unit, nullptr, 0, false) : -1;
}

int SES_port_Read(int handle, void* buffer, std::size_t n) {
    if (!find(handle)) return -1;
    const int timeout = kConstantMs + static_cast<int>(std::min<std::size_t>(n, 100000) * kPerByteMs);
    return PF_port_Read(handle, buffer, n, timeout, kIntervalMs);
}

int SES_port_WriteOnce(int handle, const void* data, std::size_t n) {
    if (!find(handle)) return -1;
    return PF_port_WriteOnce(handle, data, n);
}

int SES_port_CloseHandle(int handle) {
    Port* p = find(handle);
    if (!p) return -1;
    return closePort(handle, *p);
}
