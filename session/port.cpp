#include "session/port.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/regist.h"

extern char** environ;

namespace {

struct Port {
    int fd = -1;
    pid_t child = -1;  // the spooler behind a printer port
};
std::vector<Port> g_ports;

void realSleep(int seconds) {
    if (seconds > 0) ::sleep(static_cast<unsigned>(seconds));
}
void (*g_sleeper)(int) = realSleep;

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
    g_ports.push_back({pipeFd[1], pid});
    return static_cast<int>(g_ports.size() - 1);
}

int openSerial(int unit) {
    const std::string key = "KVDRAFT_COM" + std::to_string(unit);
    const char* device = C_regist_GetKey(key.c_str());
    if (!device || !*device) return -1;
    const int fd = ::open(device, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!::isatty(fd)) {  // the setting must name a terminal line, not any file
        ::close(fd);
        return -1;
    }
    g_ports.push_back({fd, -1});
    return static_cast<int>(g_ports.size() - 1);
}

}  // namespace

int SES_port_Open(const char* name) {
    if (!name || std::strlen(name) < 4) return -1;
    const char u[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))),
                       static_cast<char>(std::toupper(static_cast<unsigned char>(name[1]))),
                       static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])))};
    const int unit = name[3] - '0';
    if (unit < 1 || unit > 9) return -1;
    if (std::strncmp(u, "LPT", 3) == 0) return openPrinter(unit);
    if (std::strncmp(u, "COM", 3) == 0) return openSerial(unit);
    return -1;
}

int SES_port_Write(int handle, const void* data, std::size_t n) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= g_ports.size() || g_ports[handle].fd < 0) return -1;
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(g_ports[handle].fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    return static_cast<int>(done);
}

int SES_port_Close(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= g_ports.size() || g_ports[handle].fd < 0) return -1;
    Port& port = g_ports[handle];
    int result = ::close(port.fd) == 0 ? 0 : errno;
    port.fd = -1;
    if (port.child > 0) {
        int status = 0;
        while (::waitpid(port.child, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = result ? result : 1;
        port.child = -1;
    }
    return result;
}

void SES_sys_DelaySeconds(int seconds) { g_sleeper(seconds); }
void SES_sys_SetSleeper(void (*sleeper)(int)) { g_sleeper = sleeper ? sleeper : realSleep; }
int SES_sys_GetWindowsVersion() { return 2; }
