// loop/menu.cpp — the main window's menu bar: its table, its pop-ups,
// the state of its entries and running them.
#include "loop/menu.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/inquire/panel.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "session/cmd.h"
#include "loop/act.h"
#include "loop/cmd.h"
#include "loop/shell.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/shell.h"
#include "session/help.h"
#include "session/input.h"
#include "store/rec.h"
#include "session/start.h"

MenuState MENUBAR;

namespace {

constexpr const char* kEditorExitLabel = "Exit";
constexpr const char* kEditorInfoLabel = "About";

bool Runnable(std::int32_t kind) { return kind >= MENU_INTERNAL && kind <= MENU_PROGRAM; }

bool InstalledFileExists(const char* name) {
    const char* path = kvdtrdv_install_path(name);
    if (!path) return false;
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return false;
    return ::access(native.c_str(), R_OK) == 0;
}

void ForEachEntry(void (*fn)(MenuEntry&, std::int32_t, std::int32_t), std::int32_t a, std::int32_t b) {
    if (!MENUBAR.table) return;
    for (auto& m : MENUBAR.table->menus)
        for (auto& e : m->entries)
            if (Runnable(e->kind)) fn(*e, a, b);
}

void SetByCode(std::int32_t code, std::int32_t state) {
    ForEachEntry(
        [](MenuEntry& e, std::int32_t c, std::int32_t s) {
            if (e.value == c) e.enabled = s;
        },
        code, state);
}

// The bar's items take the enabled state of their entries.
void SyncBar() {
    if (!MENUBAR.table) return;
    for (auto& p : MENUBAR.popups)
        for (auto& item : p.items) {
            if (!Runnable(item.kind)) continue;
            for (auto& m : MENUBAR.table->menus)
                for (auto& e : m->entries)
                    if (e->commandId == item.id && Runnable(e->kind)) item.enabled = e->enabled ? 1 : 0;
        }
}

// The popups made by one build: each menu becomes one popup however many
// entries name it, so a menu file cannot make the build grow without bound.
struct PopupBuild {
    explicit PopupBuild(std::size_t menus) : handle(menus, 0), onPath(menus, 0) {}
    std::vector<std::int32_t> handle;  // the popup of each menu built so far, 0 none
    std::vector<char> onPath;          // menus whose popup is being built
};

std::int32_t BuildPopup(std::size_t index, int depth, PopupBuild& build) {
    if (build.handle[index] != 0) return build.handle[index];
    const Menu& m = *MENUBAR.table->menus[index];
    build.onPath[index] = 1;
    MenuPopup popup;
    popup.title = m.title;
    popup.right = m.kind == kMenuRight;
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
        MenuEntry& e = *m.entries[i];
        MenuBarItem item;
        item.kind = e.kind;
        item.label = e.label;
        if (e.kind == kEntrySubmenu) {
            // A submenu that names itself or one of its parents would never
            // end; nesting also stops at a fixed depth.
            if (depth >= kMenuDepth) continue;
            std::int32_t sub = 0;
            for (std::size_t k = 0; k < MENUBAR.table->menus.size(); ++k)
                if (MENUBAR.table->menus[k]->value == e.value) {
                    if (!build.onPath[k]) sub = BuildPopup(k, depth + 1, build);
                    break;
                }
            if (sub == 0) continue;
            item.submenu = sub;
        } else if (e.kind != kEntrySeparator) {
            e.commandId = static_cast<std::int32_t>(index) * 100 + static_cast<std::int32_t>(i) + kMenuFirstCommandId;
            item.id = e.commandId;
            item.enabled = e.enabled ? 1 : 0;
        }
        popup.items.push_back(std::move(item));
    }
    MENUBAR.popups.push_back(std::move(popup));
    build.onPath[index] = 0;
    build.handle[index] = static_cast<std::int32_t>(MENUBAR.popups.size());
    return build.handle[index];
}

void Restore() { SES_cmd_RestoreSaved(); }

// --- External programs -----------------------------------------------------------

void CloseFrom(int first, int keep) {
#ifdef SYS_close_range
    if (keep > first) ::syscall(SYS_close_range, first, keep - 1, 0);
    if (::syscall(SYS_close_range, keep + 1, ~0U, 0) == 0) return;
#endif
    const long max = ::sysconf(_SC_OPEN_MAX);
    const int limit = max > 0 && max < 65536 ? static_cast<int>(max) : 65536;
    for (int fd = first; fd < limit; ++fd)
        if (fd != keep) ::close(fd);
}

[[noreturn]] void ReportAndExit(int fd, int error) {
    ssize_t n;
    do n = ::write(fd, &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::_exit(127);
}

// Starts argv detached: a first child forks the program and ends at once, so
// the program is not the session's child and leaves no zombie; a pipe that
// closes on exec carries the error of a failed start back.
int SpawnDetached(std::vector<std::string>& args, int& error) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = errno;
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (child == 0) {
        ::close(fds[0]);
        const pid_t program = ::fork();
        if (program < 0) ReportAndExit(fds[1], errno);
        if (program > 0) ::_exit(0);
        ::setsid();
        // The program gets no share of the session's input.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0 && null != 0) {
            ::dup2(null, 0);
            ::close(null);
        }
        CloseFrom(3, fds[1]);
        ::execvp(argv[0], argv.data());
        ReportAndExit(fds[1], errno);
    }
    ::close(fds[1]);
    int st = 0;
    while (::waitpid(child, &st, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t n;
    do n = ::read(fds[0], &code, sizeof code);
    while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof code)) {
        error = code;
        return -1;
    }
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        error = ECHILD;
        return -1;
    }
    return 0;
}

}  // namespace

// --- Table and bar -----------------------------------------------------------------

std::int32_t SES_menu_LoadTable() {
    if (MENUBAR.table || MENUBAR.tried) return 0;
    MENUBAR.tried = 1;
    // An interface directory that the layer names may carry its own menu
    // file; else the one shipped in the installation's platform directory.
    std::string dir;
    if (GW_query_InterfaceDirectory(dir) == GW_OK && !dir.empty())
        MENUBAR.table = UIT_desc_ReadMenuFile((dir + "/" + kMenuFileName).c_str());
    if (!MENUBAR.table)
        if (const char* path = kvdtrdv_platform_path("sys", kMenuFileName)) MENUBAR.table = UIT_desc_ReadMenuFile(path);
    if (!MENUBAR.table) {
        kvdtrdv_status_printf("Menu definition file %s not found: the window has no menu bar\n", kMenuFileName);
        return 0;
    }
    if (MENUBAR.table->menus.empty()) return 0;
    SES_menu_SetActionState(1, 0, 0);
    for (std::int32_t code : {CMD_NO_DATA, ACT_KEY_BAR, ACT_TYPED_TEXT, ACT_PLOT_FORM, ACT_CLOSE,
                              ACT_DEFAULTS_FORM, ACT_INFORMATION})
        SES_menu_SetActionState(2, code, 1);
    return 0;
}

std::int32_t SES_menu_BuildPopup(std::int32_t number, std::int32_t index) {
    if (!MENUBAR.table) return 0;
    const auto& menus = MENUBAR.table->menus;
    PopupBuild build(menus.size());
    if (index >= 0) return static_cast<std::size_t>(index) < menus.size() ? BuildPopup(static_cast<std::size_t>(index), 0, build) : 0;
    for (std::size_t k = 0; k < menus.size(); ++k)
        if (menus[k]->value == number) return BuildPopup(k, 0, build);
    return 0;
}

std::int32_t SES_menu_BuildBar(std::int32_t window) {
    SES_menu_LoadTable();
    SES_menu_DestroyBar();
    if (!MENUBAR.table) return 0;
    const auto& menus = MENUBAR.table->menus;
    PopupBuild build(menus.size());
    for (std::size_t k = 0; k < menus.size(); ++k) {
        if (menus[k]->kind == kMenuPopup) continue;
        if (const std::int32_t h = BuildPopup(k, 0, build)) MENUBAR.bar.push_back(h);
    }
    MENUBAR.window = window;
    return 1;
}

std::int32_t SES_menu_BuildEditorBar(std::int32_t window) {
    SES_menu_DestroyBar();
    MenuPopup exit;
    exit.title = kEditorExitLabel;
    exit.items.push_back({MENU_INTERNAL, SES_ID_EXIT, kEditorExitLabel, 0, 1});
    MenuPopup info;
    info.title = kEditorInfoLabel;
    info.right = 1;
    info.items.push_back({MENU_INTERNAL, SES_ID_INFORMATION, kEditorInfoLabel, 0, 1});
    MENUBAR.popups.push_back(std::move(exit));
    MENUBAR.popups.push_back(std::move(info));
    MENUBAR.bar = {1, 2};
    MENUBAR.window = window;
    return 1;
}

void SES_menu_DestroyBar() {
    MENUBAR.popups.clear();
    MENUBAR.bar.clear();
    MENUBAR.window = 0;
}

const MenuBarItem* SES_menu_FindItem(std::int32_t id) {
    for (const auto& p : MENUBAR.popups)
        for (const auto& item : p.items)
            if (Runnable(item.kind) && item.id == id) return &item;
    return nullptr;
}

// --- Enabled states ------------------------------------------------------------------

void SES_menu_SetActionState(std::int32_t mode, std::int32_t code, std::int32_t state) {
    if (!MENUBAR.table) return;
    switch (mode) {
    case 2: SetByCode(code, state); break;
    case 1:
        ForEachEntry([](MenuEntry& e, std::int32_t, std::int32_t s) { e.enabled = s; }, 0, state);
        break;
    case 0:
        ForEachEntry([](MenuEntry& e, std::int32_t, std::int32_t s) { e.enabled = (e.flags & s) ? 1 : 0; }, 0,
                     state);
        break;
    default: return;
    }
    if (mode == 0 || mode == 1) {
        for (std::int32_t c : {ACT_PRINT, ACT_PRINT_SETUP, ACT_SHORT_PRINT, ACT_PASTE}) SetByCode(c, 1);
        SetByCode(ACT_INQUIRY_PANEL, InstalledFileExists(INQ_PANEL_FILE) ? 1 : 0);
        // The help entries by whether their help files exist.
        const std::int32_t main = SES_help_Show(kHelpHasMain);
        SetByCode(ACT_HELP_CONTEXT, main);
        SetByCode(ACT_HELP_CONTENTS, main);
        SetByCode(ACT_HELP_FILE_A, SES_help_Show(kHelpHasFile2));
        SetByCode(ACT_HELP_FILE_B, SES_help_Show(kHelpHasFile1));
        SetByCode(101, 0);
    }
    SyncBar();
}

void SES_menu_EnableAction(std::int32_t code, std::int32_t on) {
    SES_menu_SetActionState(code == 256 ? 1 : 2, code, on);
}

void SES_menu_SetAllState(std::int32_t state) {
    MENUBAR.state = state;
    // The bar's entries follow the state by their flags, as the screen
    // menus' items do: the interactive session (state 2, 4 in the named
    // session mode) turns on every entry its run mode offers.
    SES_menu_SetActionState(0, 0, state);
    SES_menu_SetActionState(2, CMD_NO_DATA, 1);
}

std::int32_t SES_menu_EntryRunnable(const MenuEntry& e) {
    if (!Runnable(e.kind) || !e.enabled) return 0;
    const bool playback = InputMode < 0 || InputMode == 3;
    switch (e.kind) {
    case MENU_INTERNAL: {
        // An action runs inside any command; a command entry selects a
        // command, which neither a wait that forbids it nor a play-back
        // (whose recording selects its own commands) takes.
        const CommandRecord* rec = SES_cmd_FindCode(e.value);
        if (rec && rec->function == kActionFunction) return 1;
        return SES_input_MenuSelectionOff() || playback ? 0 : 1;
    }
    case MENU_LIBRARY: return SES_input_MenuSelectionOff() || playback ? 0 : 1;
    // A recording is not played back inside a recording or another play-back.
    case MENU_RECORDING: return InputMode != 0 ? 0 : 1;
    default: return 1;
    }
}

std::int32_t SES_menu_GetState() { return MENUBAR.state; }

// --- Running entries -------------------------------------------------------------------

std::int32_t SES_menu_RunEntry(std::int32_t type, std::int32_t code, const char* text, std::int32_t& selected,
                               std::int16_t& eventWord) {
    CMDSTATE.savedKind = CMDSTATE.pendingKind;
    CMDSTATE.savedCode = CMDSTATE.code;
    CMDSTATE.pendingKind = type;
    CMDSTATE.code = code;
    if (const CommandRecord* rec = SES_cmd_FindCode(code); rec && rec->function != kActionFunction)
        CMDSTATE.function = rec->function;
    const std::size_t n = text ? strnlen(text, sizeof CMDSTATE.pendingText - 1) : 0;
    std::memcpy(CMDSTATE.pendingText, text ? text : "", n);
    CMDSTATE.pendingText[n] = '\0';
    selected = 0;
    switch (type) {
    case MENU_INTERNAL: {
        std::int16_t status = 0;
        if (SES_cmd_Run(code, 0, status, &selected, &eventWord) != 0) {
            // A code the command table does not hold.
            Restore();
            SES_cmd_ActionNotAvailable(code);
        } else if (!selected) {
            Restore();
        }
        return 0;
    }
    case MENU_LIBRARY:
        eventWord = EV_COMMAND;
        selected = 1;
        return 0;
    // A recording or a program runs at once; the command that was current
    // goes on afterwards.
    case MENU_RECORDING:
        Restore();
        SES_menu_PlayRecording(CMDSTATE.pendingText);
        return 0;
    case MENU_PROGRAM:
        Restore();
        SES_menu_StartProgram(CMDSTATE.pendingText);
        return 0;
    default: Restore(); return -1;
    }
}

std::int32_t SES_menu_PlayRecording(const char* name) {
    std::int32_t result = -1;
    std::string native;
    if (!name || !*name || PF_path_ToNative(name, native) != 0) {
        kvdtrdv_status_printf("Command recording '%s': no file named\n", name ? name : "");
    } else if (std::FILE* f = std::fopen(native.c_str(), "rb"); !f) {
        kvdtrdv_status_printf("Command recording %s cannot be opened: %s\n", name, std::strerror(errno));
    } else {
        std::fclose(f);
        Status status = 0;
        SES_macro_SetFile(name, status);
        if (status == 0) SES_macro_LoadIndex(status);
        if (status == 0) {
            SES_macro_Control(-3);
            result = 0;
        } else if (status != 1) {  // a file that is no recording has been told already
            kvdtrdv_status_printf("Command recording %s cannot be played back (status %d)\n", name, status);
        }
    }
    SES_shell_ShowMovablePanel(0);
    return result;
}

std::int32_t SES_menu_SplitCommandLine(const std::string& line, std::vector<std::string>& args) {
    args.clear();
    std::string cur;
    bool inArg = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') cur += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') cur += line[++i];
            else quoted = false;
        } else if (c == '"') {
            quoted = inArg = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inArg) args.push_back(std::move(cur));
            cur.clear();
            inArg = false;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (quoted) {
        args.clear();
        return -1;
    }
    if (inArg) args.push_back(std::move(cur));
    return 0;
}

std::int32_t SES_menu_StartProgram(const char* commandLine) {
    SES_shell_ShowMovablePanel(0);
    const std::string line = commandLine ? commandLine : "";
    std::vector<std::string> args;
    if (SES_menu_SplitCommandLine(line, args) != 0) {
        kvdtrdv_status_printf("Program not started: unbalanced quotes in '%s'\n", line.c_str());
        return -1;
    }
    if (args.empty() || args[0].empty()) {
        kvdtrdv_status_printf("Program not started: the menu entry names no program\n");
        return -1;
    }
    int error = 0;
    if (SpawnDetached(args, error) != 0) {
        kvdtrdv_status_printf("Program %s cannot be started: %s\n", args[0].c_str(), std::strerror(error));
        return -1;
    }
    return 0;
}

void SES_menu_Reset() { MENUBAR = {}; }
