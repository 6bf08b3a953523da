// apps/kvdraft/main.cpp — entry point of the drafting program: the start-up
// sequence, the run modes, and the options of this platform (the graphics and
// window layer to run on, the event script that drives it).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/kvdraft/wire.h"
#include "defaults/file.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "hostx/job.h"
#include "platform/evscript.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/regist.h"
#include "platform/uidlg.h"
#include "platform/window.h"
#include "platform/winmod.h"
#include "session/boot.h"
#include "session/form.h"
#include "loop/menu.h"
#include "loop/sess.h"
#include "loop/shell.h"
#include "session/msg.h"
#include "plot/job.h"
#include "session/start.h"
#include "session/sys.h"

namespace {

constexpr const char* kProgram = "kvdraft";
constexpr const char* kSettingsText = "kvdraft";
constexpr const char* kDefaultsFileSetting = "defaults_file";

// One line per option, as docs/guide.md and docs/kvdraft.1 list them (the
// doc test of tests/apps compares the three).
const char* const kUsage =
    "Usage: kvdraft [--layer window|headless] [--events FILE|-] [RUN-MODE] [OPTIONS...]\n"
    "\n"
    "Runs a drafting session: in a window on the desktop, or headless from an event\n"
    "script. Every change of a message line is printed on standard output.\n"
    "The user's guide is docs/guide.md; the manual page is kvdraft(1).\n"
    "\n"
    "Options of this platform (read first, anywhere on the line):\n"
    "  --layer window      open the main window on the display (DISPLAY)\n"
    "  --layer headless    run without a window: the input is the event script\n"
    "  --events FILE       read the session's input from the event script FILE\n"
    "  --events -          read the event script from standard input\n"
    "  --help              show this text and exit\n"
    "  --version           show the version line and exit\n"
    "\n"
    "Run modes (the first argument: '-' or '/', then three letters, any case):\n"
    "  -ses                an interactive session in the named session mode\n"
    "  -def                the system defaults form alone; Save writes ~/.config/kvdraft/kvdtr.sys\n"
    "  -plt -l FILE        plot the drawings of the plot list file FILE\n"
    "  -plt -lr FILE       plot them, then remove FILE (kept as FILE.failed when a plot failed)\n"
    "  -plt -s TEXT        plot every drawing the selection names: \"drD didemo fi*\" (id<pattern> too)\n"
    "  -plt -spool DIR [SECONDS]  plot each *.plt list file arriving in DIR, looking every SECONDS (10)\n"
    "  -plt -v             show the version line of the plotting run\n"
    "  -hxt CONTROLFILE    run a host exchange as the control file says (data/hostx/README.md)\n"
    "  -hxt CONTROLFILE -xfer=LIBRARY  take the drawings from the host library file LIBRARY\n"
    "\n"
    "Start-up options ('-' or '/'):\n"
    "  -gX:\\NAME,QUAL      the drawing directory: drive X, directory NAME, directory file QUAL\n"
    "  -d=X                the drive letter of the drawing directory\n"
    "  -n=NAME             the drawing directory's name (1-4 characters)\n"
    "  -q=QUAL             the directory file (1-6 characters)\n"
    "  -dirPATH, -p=PATH   the start-up path (up to 26 characters)\n"
    "  -b=C                C stands for a blank in the start-up paths after it\n"
    "  -libPATH            the start-up drawing file PATH\n"
    "  -xfer=FILE          the transfer file of the run\n"
    "  -opn                the start-up drawing in open mode 2 (the default)\n"
    "  -view               the start-up drawing in open mode 1\n"
    "  -o=FILE             standard output goes to FILE\n"
    "  -v=N                an option value (accepted, not used)\n"
    "  -k=X                accepted and ignored\n"
    "  -skp ARG            ARG is skipped\n"
    "  -ver                show the version line and exit\n"
    "  FILE                the start-up drawing file when it exists, else the start-up path\n"
    "\n"
    "Without --layer the window opens when a display is there and no --events is given;\n"
    "else the session runs headless. With neither a display nor an event script kvdraft\n"
    "says so and exits with code 1.\n"
    "\n"
    "The work files (the input journal and the session state) live in $KVDRAFT_WORKDIR,\n"
    "else in $XDG_STATE_HOME/kvdraft/work (~/.local/state/kvdraft/work). A session that\n"
    "ends removes them; a session that did not end is recovered from them at the next start.\n"
    "\n"
    "Exit codes: 0 the session or run ended; 1 a fatal start-up failure, a bad option,\n"
    "a failed plot or exchange; 4 an exchange in which a drawing failed.\n";

struct PlatformOptions {
    std::string layer;   // "" the default, "window" or "headless"
    std::string events;  // "" none, "-" standard input
    bool help = false;
    bool version = false;
    bool bad = false;
};

// Takes this platform's options out of argv; what is left keeps its order,
// argv[0] first.
PlatformOptions takePlatformOptions(int argc, char** argv, std::vector<char*>& rest) {
    PlatformOptions o;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--events") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kvdraft: --events needs a file name (or - for standard input)\n");
                o.bad = true;
                break;
            }
            o.events = argv[++i];
        } else if (a.rfind("--events=", 0) == 0) {
            o.events = a.substr(9);
            if (o.events.empty()) {
                std::fprintf(stderr, "kvdraft: --events needs a file name (or - for standard input)\n");
                o.bad = true;
                break;
            }
        } else if (a == "--layer" || a.rfind("--layer=", 0) == 0) {
            std::string value;
            if (a == "--layer" && i + 1 < argc) value = argv[++i];
            else if (a != "--layer") value = a.substr(8);
            if (value != "window" && value != "headless") {
                std::fprintf(stderr, "kvdraft: --layer needs window or headless\n");
                o.bad = true;
                break;
            }
            o.layer = value;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "kvdraft: unknown option %s (see kvdraft --help)\n", a.c_str());
            o.bad = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    rest.push_back(nullptr);
    return o;
}

bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// A batch run (plot lists and selections, host translation) shows nothing on
// the screen and needs no window; the plot spooler does, for its status dialog.
bool runsWithoutScreen(int n, char** args) {
    if (n < 1 || !args[1]) return false;
    std::string mode = args[1];
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (mode.size() != 4 || (mode[0] != '-' && mode[0] != '/')) return false;
    if (mode.substr(1) == "hxt") return true;
    if (mode.substr(1) != "plt") return false;
    for (int i = 2; i < n && args[i]; ++i) {
        const char* a = args[i];
        if (*a == '-' || *a == '/') ++a;
        if (std::strcmp(a, "spool") == 0) return false;
    }
    return true;
}

// The session's menu bar as the window layer shows it, with the entries'
// states as the session sets them when a menu opens.
GwMenuBar sessionMenus() {
    SES_shell_MessageHook(GW_MAIN_WINDOW, SES_MSG_MENU_POPUP, 0, 0);
    GwMenuBar bar;
    for (const auto& p : MENUBAR.popups) {
        GwMenu m;
        m.title = p.title;
        m.right = p.right != 0;
        for (const auto& item : p.items) {
            GwMenuItem g;
            g.label = item.label;
            g.id = item.id;
            g.submenu = item.kind == kEntrySubmenu ? item.submenu : 0;
            g.separator = item.kind == kEntrySeparator;
            g.enabled = item.enabled != 0;
            m.items.push_back(std::move(g));
        }
        bar.menus.push_back(std::move(m));
    }
    bar.bar = MENUBAR.bar;
    return bar;
}

// Attaches the event script to the layer that reads it; false when it cannot
// be opened.
template <class Layer>
bool attachEvents(Layer* layer, const std::string& events) {
    layer->SetScriptDiagnostics(&std::cerr);
    if (events.empty()) return true;
    if (events == "-") {
        layer->AttachScript(std::make_unique<EventScript>(std::cin, "<stdin>"));
        return true;
    }
    // A directory opens as a stream that reads nothing: say so instead of
    // running a session without input.
    std::error_code ec;
    if (std::filesystem::is_directory(events, ec)) {
        std::fprintf(stderr, "kvdraft: the event script %s is a directory\n", events.c_str());
        return false;
    }
    if (layer->AttachScriptFile(events) != GW_OK) {
        std::fprintf(stderr, "kvdraft: the event script %s cannot be opened\n", events.c_str());
        return false;
    }
    return true;
}

// The window layer of the window module, with the module's calls that
// attachEvents makes.
struct ModuleWindow {
    const PF_WindowModule* module = nullptr;
    GraphicsLayer* layer = nullptr;
    void SetScriptDiagnostics(std::ostream* out) { module->setScriptDiagnostics(*layer, out); }
    void AttachScript(std::unique_ptr<EventScript> script) { module->attachScript(*layer, std::move(script)); }
    int AttachScriptFile(const std::string& path) { return module->attachScriptFile(*layer, path); }
};

// The window module of this installation: <program directory>/../lib.
std::string windowModulePath() {
    const std::string dir = kvdtrdv_install_program_dir();
    if (dir.empty()) return "kvwindow.so";
    return (std::filesystem::path(dir).parent_path() / "lib" / "kvwindow.so").lexically_normal().string();
}

// Opens the session's main window through the window module; false, having
// said why, when the module or the window cannot be had.
bool openWindow(ModuleWindow& window) {
    std::string why;
    const std::string path = windowModulePath();
    window.module = PF_winmod_Load(path, why);
    if (!window.module) {
        std::fprintf(stderr, "kvdraft: the window module %s cannot be loaded: %s\n", path.c_str(), why.c_str());
        return false;
    }
    std::unique_ptr<GraphicsLayer> opened = window.module->open(why);
    if (!opened) {
        std::fprintf(stderr, "kvdraft: the main window cannot be opened: %s\n", why.c_str());
        return false;
    }
    window.layer = opened.get();
    window.module->setMenuSource(*window.layer, sessionMenus);
    GW_layer_Install(std::move(opened));
    return true;
}

// The defaults-editor run mode: the graphics window, the toolkit's root and
// drawing area, the panel styles and the system defaults form alone. Closing
// the form ends the program with code 0; so does the end of the event
// script, with nothing written.
int runDefaultsEditor(ModuleWindow* window, const PlatformOptions& platform) {
    if (!window && platform.events.empty() && platform.layer.empty()) {
        std::fprintf(stderr,
                     "kvdraft: no display to open the defaults form on (DISPLAY is not set) and no event script;\n"
                     "run it on a desktop, or give one with --events FILE (see kvdraft --help)\n");
        return 1;
    }
    if (window) {
        if (!attachEvents(window, platform.events)) return 1;
    } else if (auto* headless = dynamic_cast<HeadlessLayer*>(&GW_layer_Get())) {
        if (!attachEvents(headless, platform.events)) return 1;
    }
    SES_msg_SetEcho(stdout);
    UI_dlg_SetEcho(stdout);
    if (UIT_form_RunDefaultsEditor() != 0) {
        std::fprintf(stderr, "kvdraft: the system defaults form cannot be opened\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    KVD_wire_Services();
    std::vector<char*> rest;
    const PlatformOptions platform = takePlatformOptions(argc, argv, rest);
    if (platform.bad) return 1;
    if (platform.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (platform.version) {
        std::printf("%s\n", SES_sys_FormatVersionText(kProgram, nullptr));
        return 0;
    }
    int n = static_cast<int>(rest.size()) - 1;
    char** args = rest.data();

    const std::string layer = !platform.layer.empty()            ? platform.layer
                              : runsWithoutScreen(n, rest.data()) ? "headless"
                              : displayAvailable() && platform.events.empty() ? "window"
                                                                              : "headless";
    ModuleWindow opened;
    ModuleWindow* window = nullptr;
    if (layer == "window") {
        if (!openWindow(opened)) return 1;
        window = &opened;
    }

    C_regist_Init(kSettingsText);
    C_regist_Open(kSettingsText);
    GW_main_SetHook(SES_shell_MessageHook);
    SES_msg_SetExitHook(SES_msg_ExitProgram);
    RunMode = 0;
    SES_start_SetDriveLetter();
    kvdtrdv_install_require();

    std::int16_t status = 0;
    SES_start_ApplySettings(3, &status);
    {
        char path[256] = {};
        if (kvdtrdv_find_file(0, DRIVE.letter, path) == 0)
            GW_query_PutSetting(kDefaultsFileSetting, kvdtrdv_to_backslashes(path));
    }

    if (SES_start_ParseOptions(n, args) == OPT_VERSION) {
        kvdtrdv_status_printf("%s\n", SES_sys_FormatVersionText(kProgram, nullptr));
        return 0;
    }

    switch (SES_start_SelectRunMode(n, args)) {
    case RunKey::defaultsEditor:
        return runDefaultsEditor(window, platform);
    case RunKey::batchPlot:
        // Exit status 1 when the list could not be read or a job failed.
        return PLT_job_RunBatch(n, args[0], args + 1);
    case RunKey::hostTranslation:
    {
        // A translation that failed must not look like one that ran: 1 for a
        // failed run, 4 when a drawing failed.
        ExchangeRunMode = 1;
        const std::int16_t result = HX_job_Run(n - 1, args + 1);
        ExchangeRunMode = 0;
        return HX_job_ExitStatus(result);
    }
    default: break;
    }
    HostTranslation = 0;

    SES_boot_HookA();
    SES_boot_HookB();
    HX_job_Startup();
    SES_boot_InitGlobals();
    SES_start_SetGlobalDefaults();
    if (SES_boot_InitState() != 0) return 1;
    SES_boot_InitDefaultText();

    if (!window && platform.events.empty() && platform.layer.empty()) {
        // Headless with nothing to read would end at once; say why instead.
        std::fprintf(stderr,
                     "kvdraft: no display to open the main window on (DISPLAY is not set) and no event script;\n"
                     "run it on a desktop, or give one with --events FILE (see kvdraft --help)\n");
        return 1;
    }
    if (window) {
        if (!attachEvents(window, platform.events)) return 1;
    } else if (auto* headless = dynamic_cast<HeadlessLayer*>(&GW_layer_Get())) {
        if (!attachEvents(headless, platform.events)) return 1;
    }
    // The message lines, and each dialog's title and answer, are printed on
    // standard output too: without a screen the operator reads them here.
    SES_msg_SetEcho(stdout);
    UI_dlg_SetEcho(stdout);

    SES_sess_RunMainLoop();
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
// The window module's toolkit keeps process-wide caches until the program
// ends (platform/winmod.h): not leaks of ours. The leak checker asks the
// program, not the module loaded later, for its suppressions.
extern "C" const char* __lsan_default_suppressions() { return kPfToolkitLeakSuppressions; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
