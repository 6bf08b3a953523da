// The built drafting program on the window layer, on a virtual X display that
// the test starts itself (on a free display number, stopped afterwards): the
// demo script's snapshot of the window against the headless one, a menu entry
// clicked with the mouse, and closing the window through its question. Without
// Xvfb and xdotool the tests are skipped.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

// Last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef KVDRAFT_PATH
#error "KVDRAFT_PATH must name the built kvdraft"
#endif

namespace fs = std::filesystem;

namespace {

// External processes take their time: every wait below is bounded.
constexpr auto kPatience = std::chrono::seconds(40);

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts a program with the environment given (a variable "" is left out),
// standard output and error to the files given.
pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const fs::path& cwd, const fs::path& out, const fs::path& err) {
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// The exit code, or -1 when the process did not end in time (it is killed).
int WaitExit(pid_t pid, std::chrono::seconds limit = kPatience) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

bool Running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

template <class F>
bool WaitFor(F&& done) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct Shot {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s{nullptr, cairo_surface_destroy};
    explicit Shot(const fs::path& p) : s(cairo_image_surface_create_from_png(p.c_str()), cairo_surface_destroy) {}
    bool ok() const { return cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS; }
    std::uint32_t at(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get());
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0xFFFFFF;
    }
};

class KvdraftWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
        if (!xvfb_.Start()) GTEST_SKIP() << xvfb_.why();
        display_ = xvfb_.display();
    }

    std::map<std::string, std::string> Env(const std::string& tag, bool window) const {
        fs::create_directories(dir_.path() / tag / "home");
        std::map<std::string, std::string> env{{"HOME", (dir_.path() / tag / "home").string()},
                                               {"KVDRAFT_WORKDIR", (dir_.path() / tag / "work").string()},
                                               {"KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings"},
                                               {"KVDRAFT_STATUS_LOG", (dir_.path() / tag / "status.log").string()},
                                               {"TVENV", KV_SOURCE_DIR "/data"},
                                               {"PATH", "/usr/bin:/bin"},
                                               {"NO_AT_BRIDGE", "1"},
                                               {"GSETTINGS_BACKEND", "memory"}};
        if (window) env["DISPLAY"] = display_;
        // Drive D, where the demo stores its drawings: a store that cannot
        // be done would leave the closing question's store failing and
        // waiting for a person.
        fs::create_directories(dir_.path() / tag / "drawings");
        env["KVDRIVE_D"] = (dir_.path() / tag / "drawings").string();
        return env;
    }

    pid_t Kvdraft(const std::string& tag, const std::vector<std::string>& args, bool window) {
        std::vector<std::string> all{KVDRAFT_PATH};
        all.insert(all.end(), args.begin(), args.end());
        return Spawn(all, Env(tag, window), dir_.path() / tag, dir_.path() / tag / "out.txt",
                     dir_.path() / tag / "err.txt");
    }

    // Runs xdotool on the test's display: its output, "" when it failed.
    std::string Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> all{"/usr/bin/xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t pid = Spawn(all, {{"DISPLAY", display_}}, dir_.path(), dir_.file("xdo.out"), dir_.file("xdo.err"));
        return WaitExit(pid, std::chrono::seconds(20)) == 0 ? Slurp(dir_.file("xdo.out")) : "";
    }

    struct Geometry {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Geometry GeometryOf(const std::string& id) {
        Geometry g;
        std::istringstream in(Xdotool({"getwindowgeometry", "--shell", id}));
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const int v = std::atoi(line.c_str() + eq + 1);
            const std::string k = line.substr(0, eq);
            if (k == "X") g.x = v;
            if (k == "Y") g.y = v;
            if (k == "WIDTH") g.w = v;
            if (k == "HEIGHT") g.h = v;
        }
        return g;
    }
    // The first shown window of that exact name, "" when none.
    std::string WindowNamed(const std::string& name) {
        std::istringstream in(Xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"}));
        std::string id;
        in >> id;
        return id;
    }

    // Asks a window to close, as a desktop's close button does.
    void RequestClose(const std::string& id) {
        Display* d = XOpenDisplay(display_.c_str());
        ASSERT_NE(d, nullptr);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = std::stoul(id);
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
        XCloseDisplay(d);
    }

    TempDir dir_{"kvwin"};
    Xvfb xvfb_;
    std::string display_;
};

TEST_F(KvdraftWindow, DemoSnapshotOfTheWindowEqualsTheHeadlessOne) {
    const std::string demo = KV_SOURCE_DIR "/data/scripts/demo.evs";
    fs::create_directories(dir_.path() / "headless");
    fs::create_directories(dir_.path() / "window");
    ASSERT_EQ(WaitExit(Kvdraft("headless", {"--events", demo}, false)), 0) << Slurp(dir_.path() / "headless/err.txt");
    // The whole demo in a real window draws the screen after every event: it
    // takes a good deal longer than the headless run, more under a loaded CI.
    ASSERT_EQ(WaitExit(Kvdraft("window", {"--layer", "window", "--events", demo}, true), std::chrono::seconds(150)), 0)
        << Slurp(dir_.path() / "window/err.txt");
    EXPECT_NE(Slurp(dir_.path() / "window/out.txt").find("Session started."), std::string::npos);
    // toolkit.png: after the clicks on the pane's title bar, buttons and menu,
    // the keypad key that shows the movable panel, the click on its list's
    // scroll bar and the pointer over a row; demo.png: the built drawing;
    // about.png: the information dialog open over it; colours.png: the colour
    // panel after the click on a cell, which moved the selection and the sliders.
    for (const char* picture : {"toolkit.png", "demo.png", "about.png", "colours.png"}) {
        const Shot a(dir_.path() / "headless" / picture), b(dir_.path() / "window" / picture);
        ASSERT_TRUE(a.ok()) << picture;
        ASSERT_TRUE(b.ok()) << picture;
        int differing = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const std::uint32_t p = a.at(x, y), q = b.at(x, y);
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 24) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_LE(differing, 200) << picture;
    }
    // The About dialog shows its title bar in both.
    const Shot about(dir_.path() / "window/about.png");
    EXPECT_EQ(about.at(300, 205), Shot(dir_.path() / "headless/about.png").at(300, 205));
}

TEST_F(KvdraftWindow, MenuClickAndTypingReachTheSessionAndClosingAsksFirst) {
    const fs::path run = dir_.path() / "run";
    fs::create_directories(run);
    std::ofstream(run / "ready.evs") << "snapshot ready.png\n";
    const pid_t kv = Kvdraft("run", {"--layer", "window", "--events", "ready.evs"}, true);
    // The script has run once its snapshot is there; the session then waits
    // for the person at the screen.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run / "ready.png") || !Running(kv); })) << Slurp(run / "err.txt");
    ASSERT_TRUE(Running(kv)) << Slurp(run / "err.txt");
    const std::string main = WindowNamed("kvdraft");
    ASSERT_FALSE(main.empty());
    const Geometry g = GeometryOf(main);

    // View opens with its mnemonic; its second entry, Function keys, is
    // clicked: it shows and hides the message area, and the session never
    // says that it is not available (checked once the session has ended).
    Xdotool({"mousemove", std::to_string(g.x + 500), std::to_string(g.y + 400)});
    Xdotool({"key", "alt+v"});
    std::string popup;
    ASSERT_TRUE(WaitFor([&] {
        std::istringstream in(Xdotool({"search", "--onlyvisible", "--name", ""}));
        for (std::string id; in >> id;) {
            const Geometry p = GeometryOf(id);
            if (id != main && p.w > 20 && p.h > 20 && p.w < 1000) popup = id;
        }
        return !popup.empty();
    }));
    // A loaded machine may map the popup before it has its final size: its
    // geometry is read until two readings a fifth of a second apart agree.
    Geometry p = GeometryOf(popup);
    for (int i = 0; i < 25; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Geometry again = GeometryOf(popup);
        if (again.x == p.x && again.y == p.y && again.w == p.w && again.h == p.h) break;
        p = again;
    }
    // Eight entries: the second one's middle lies three sixteenths of the
    // way down.
    Xdotool({"mousemove", std::to_string(p.x + p.w / 2), std::to_string(p.y + p.h * 3 / 16)});
    Xdotool({"click", "1"});

    // Typed text reaches the session as a value when Enter ends it.
    Xdotool({"mousemove", std::to_string(g.x + 500), std::to_string(g.y + 400)});
    Xdotool({"type", "12.5"});
    Xdotool({"key", "Return"});

    // Closing asks the closing question; the session goes on while it is
    // asked and ends with the answer Yes (the dialog's default).
    RequestClose(main);
    std::string question;
    ASSERT_TRUE(WaitFor([&] { return !(question = WindowNamed("End the session")).empty(); }));
    EXPECT_TRUE(Running(kv));
    const Geometry q = GeometryOf(question);
    Xdotool({"mousemove", std::to_string(q.x + q.w / 2), std::to_string(q.y + 10)});
    Xdotool({"key", "Return"});
    EXPECT_EQ(WaitExit(kv), 0) << Slurp(run / "err.txt");
    // The typed value answered the start-up question; the clean end leaves
    // no work files behind.
    EXPECT_NE(Slurp(run / "out.txt").find("Drawing C:12.5,"), std::string::npos) << Slurp(run / "out.txt");
    EXPECT_FALSE(fs::exists(run / "work" / "kvjrnl.dat"));
    EXPECT_FALSE(fs::exists(run / "work" / "kvstate.dat"));
    EXPECT_EQ(Slurp(run / "out.txt").find("This command is not available yet."), std::string::npos)
        << Slurp(run / "out.txt");
}

// Enter ends typed text without a key event of its own; a bare Enter is the
// enter key. The test key KVDRAFT_TEST_KILL_KEY=enter kills the session at
// the first enter key event it takes, so the session lives on through the
// typed answer and dies at the bare Enter.
TEST_F(KvdraftWindow, EnterConfirmsTypedTextWithoutAnEnterKeyOfItsOwn) {
    const fs::path run = dir_.path() / "enter";
    fs::create_directories(run);
    std::ofstream(run / "ready.evs") << "snapshot ready.png\n";
    std::map<std::string, std::string> env = Env("enter", true);
    env["KVDRAFT_TEST_KILL_KEY"] = "enter";
    const pid_t kv = Spawn({KVDRAFT_PATH, "--layer", "window", "--events", "ready.evs"}, env, run, run / "out.txt",
                           run / "err.txt");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run / "ready.png") || !Running(kv); })) << Slurp(run / "err.txt");
    ASSERT_TRUE(Running(kv)) << Slurp(run / "err.txt");
    const Geometry g = GeometryOf(WindowNamed("kvdraft"));
    Xdotool({"mousemove", std::to_string(g.x + 500), std::to_string(g.y + 400)});
    Xdotool({"type", "D:DEMO,PARTS"});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Slurp(run / "out.txt").find("Drawing D:DEMO,PARTS") != std::string::npos; }))
        << Slurp(run / "out.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Running(kv)) << "the typed answer was followed by an enter key";
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return !Running(kv); })) << "a bare Enter is the enter key";
    if (Running(kv)) {
        ::kill(kv, SIGKILL);
        WaitExit(kv);
    }
}

// The person at the screen picks with the mouse: the demo runs up to its
// Construct > Points command, which asks for a position or an element; a left
// click on the diagonal line (device 812, 143 of the drawing area) picks it.
TEST_F(KvdraftWindow, ALeftClickOnTheDrawingPicksTheElementUnderIt) {
    const fs::path run = dir_.path() / "pick";
    fs::create_directories(run);
    {
        std::ifstream demo(KV_SOURCE_DIR "/data/scripts/demo.evs");
        std::ofstream script(run / "points.evs");
        for (std::string line; std::getline(demo, line) && line != "click 751 143";) script << line << "\n";
        script << "snapshot ready.png\n";
    }
    const pid_t kv = Kvdraft("pick", {"--layer", "window", "--events", "points.evs"}, true);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run / "ready.png") || !Running(kv); })) << Slurp(run / "err.txt");
    ASSERT_TRUE(Running(kv)) << Slurp(run / "err.txt");
    EXPECT_EQ(Slurp(run / "out.txt").find("Picked a"), std::string::npos);
    const std::string main = WindowNamed("kvdraft");
    ASSERT_FALSE(main.empty());
    const Geometry g = GeometryOf(main);
    // The drawing area (1024 x 768) fills the window below its menu bar.
    const int top = g.y + g.h - 768;
    Xdotool({"mousemove", std::to_string(g.x + 751), std::to_string(top + 143)});
    Xdotool({"click", "1"});
    EXPECT_TRUE(WaitFor([&] { return Slurp(run / "out.txt").find("Picked a") != std::string::npos; }))
        << Slurp(run / "out.txt");
    ::kill(kv, SIGKILL);
    WaitExit(kv);
}

}  // namespace

namespace {

// Edit > Paste on the window layer: the paste dialog is a GTK window over
// the main window; the person's click on OK pastes the clipboard's text as a
// note, which the stored drawing keeps.
TEST_F(KvdraftWindow, AClickOnThePasteDialogsOkPastesTheClipboard) {
    const fs::path run = dir_.path() / "paste";
    fs::create_directories(run / "drawings");
    std::ofstream(run / "paste.evs") << "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
                                        "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring PASTED,A\n"
                                        "clip text Pasted by the person\ncommand 2500\n"
                                        "command 2000\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x1703 0 0x1000004\nstring !nd\nstring !nd\n"
                                        "snapshot stored.png\n";
    std::map<std::string, std::string> env = Env("paste", true);
    env["KVDRIVE_D"] = (run / "drawings").string();
    std::vector<std::string> all{KVDRAFT_PATH, "--layer", "window", "--events", "paste.evs"};
    const pid_t kv = Spawn(all, env, run, run / "out.txt", run / "err.txt");
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = WindowNamed("Paste")).empty() || !Running(kv); }))
        << Slurp(run / "err.txt");
    ASSERT_FALSE(dialog.empty()) << Slurp(run / "out.txt") << Slurp(run / "err.txt");
    const Geometry d = GeometryOf(dialog);
    // A click on OK, at its place in the dialog's template (268, 214, 76 x 26).
    Xdotool({"mousemove", std::to_string(d.x + 268 + 38), std::to_string(d.y + 214 + 13)});
    Xdotool({"click", "1"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run / "stored.png") || !Running(kv); }))
        << Slurp(run / "out.txt") << Slurp(run / "err.txt");
    EXPECT_NE(Slurp(run / "out.txt").find("dialog Paste: OK"), std::string::npos) << Slurp(run / "out.txt");
    std::string stored;
    for (const auto& e : fs::recursive_directory_iterator(run / "drawings"))
        if (e.is_regular_file()) stored += Slurp(e.path());
    EXPECT_NE(stored.find("Pasted by the person"), std::string::npos) << "the note is in the stored drawing";
    if (Running(kv)) {
        ::kill(kv, SIGTERM);
        WaitExit(kv);
    }
}

}  // namespace

namespace {

// kvdraft -def in the real window: the script's clicks on the units page, its
// mm button, Save and Close reach the form's items, and the user's defaults
// file (under the run's HOME) says so.
TEST_F(KvdraftWindow, TheDefaultsFormTakesClicksInTheWindow) {
    const fs::path run = dir_.path() / "def";
    fs::create_directories(run);
    const pid_t kv = Kvdraft("def", {"--layer", "window", "--events", KV_SOURCE_DIR "/data/scripts/defaults.evs", "-def"},
                             true);
    EXPECT_EQ(WaitExit(kv), 0) << Slurp(run / "err.txt");
    const std::string text = Slurp(run / "home" / ".config" / "kvdraft" / "kvdtr.sys");
    EXPECT_NE(text.find("\nupi=25.400000\n"), std::string::npos) << text << Slurp(run / "err.txt");
    EXPECT_TRUE(fs::exists(run / "defaults.png"));
}

// A person edits the defaults in the window with the mouse and the keys only:
// the Units page, a number typed into External models, Save and Close.
TEST_F(KvdraftWindow, TheDefaultsFormTakesTypedTextFromThePerson) {
    const fs::path run = dir_.path() / "deftyped";
    fs::create_directories(run);
    const pid_t kv = Kvdraft("deftyped", {"--layer", "window", "-def"}, true);
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = WindowNamed("kvdraft")).empty() || !Running(kv); }));
    ASSERT_TRUE(Running(kv)) << Slurp(run / "err.txt");
    Geometry g;
    ASSERT_TRUE(WaitFor([&] { return (g = GeometryOf(main)).h >= 768; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int top = g.y + g.h - 768;
    auto click = [&](int x, int y) {
        Xdotool({"mousemove", std::to_string(g.x + x), std::to_string(top + y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool({"click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    click(65, 203);   // Units
    click(480, 422);  // External models
    for (int i = 0; i < 6; ++i) Xdotool({"key", "BackSpace"});
    Xdotool({"type", "20000"});
    Xdotool({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click(507, 676);  // Save
    click(695, 676);  // Close
    EXPECT_EQ(WaitExit(kv), 0) << Slurp(run / "err.txt");
    const std::string text = Slurp(run / "home" / ".config" / "kvdraft" / "kvdtr.sys");
    EXPECT_NE(text.find("\nmax_external_model_count=20000\n"), std::string::npos) << text << Slurp(run / "err.txt");
}

// The drawing area of the main window as the X server shows it (the bottom
// 1024 x 768 of the window, under the menu bar), written as a PNG.
bool GrabDrawingArea(const std::string& display, const std::string& id, const fs::path& png) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XWindowAttributes a{};
    const Window w = std::stoul(id);
    bool ok = XGetWindowAttributes(d, w, &a) != 0 && a.width >= 1024 && a.height >= 768;
    XImage* image = ok ? XGetImage(d, w, 0, a.height - 768, 1024, 768, AllPlanes, ZPixmap) : nullptr;
    if (image) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const std::uint32_t v = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
                std::memcpy(data + y * stride + 4 * x, &v, 4);
            }
        cairo_surface_mark_dirty(s);
        ok = cairo_surface_write_to_png(s, png.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        XDestroyImage(image);
    } else {
        ok = false;
    }
    XCloseDisplay(d);
    return ok;
}

// A person works in the real window with the mouse and the keys only, no
// event script: answers the start-up question, makes the drawing USER,A,
// draws a line through two points indicated with the right button and a
// circle from typed values, stores it from the drawing-file command's
// option row, opens it again, plots it with the TIFF device from the plot
// menu, draws one more line and closes the window: the closing question
// says the line is not stored and Yes stores it. The window after the
// opening is compared with tests/data/window/user.png (KV_WRITE_DATA=1
// writes it again).
TEST_F(KvdraftWindow, APersonDrawsStoresOpensAndEndsByMouseAndKeys) {
    const fs::path run = dir_.path() / "user";
    fs::create_directories(run / "drawings");
    std::map<std::string, std::string> env = Env("user", true);
    env["KVDRIVE_D"] = (run / "drawings").string();
    env["KVDRAFT_PLOT_JOBS"] = (run / "plot" / "jobs").string();
    env["KVDRAFT_PLOT_LOG"] = (run / "plot").string();
    const pid_t kv = Spawn({KVDRAFT_PATH, "--layer", "window"}, env, run, run / "out.txt", run / "err.txt");
    std::size_t seen = 0;
    // Waits until the session shows the text (after what was seen before),
    // then as long as a person takes to read it: the window is drawn by then.
    auto shows = [&](const std::string& text) {
        const bool ok = WaitFor([&] {
            const std::string out = Slurp(run / "out.txt");
            const std::size_t at = out.find(text, seen);
            if (at == std::string::npos) return !Running(kv);
            seen = at + text.size();
            return true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return ok && Running(kv);
    };
    ASSERT_TRUE(shows("line 2: Type the drawing directory")) << Slurp(run / "err.txt");
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = WindowNamed("kvdraft")).empty(); }));
    Geometry g;
    ASSERT_TRUE(WaitFor([&] { return (g = GeometryOf(main)).h >= 768; }));
    const int top = g.y + g.h - 768;  // the drawing area under the menu bar
    auto at = [&](int x, int y) { Xdotool({"mousemove", std::to_string(g.x + x), std::to_string(top + y)}); };
    // The session takes the pointer's moves before the click, as a person's
    // hand gives it time to.
    auto click = [&](int x, int y, const char* button) {
        at(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool({"click", button});
    };
    auto type = [&](const std::string& text) {
        at(600, 400);
        Xdotool({"type", "--", text});
        Xdotool({"key", "Return"});
    };
    auto key = [&](const char* k) { Xdotool({"key", k}); };
    // The option row of a prompt lies at the top of the drawing area.
    constexpr int kRow = 28;

    type("D:DEMO,PARTS");
    ASSERT_TRUE(shows("prompt 1: /New/Open/Store/")) << Slurp(run / "out.txt");
    ASSERT_TRUE(shows("line 3: Drawing D:DEMO,PARTS")) << Slurp(run / "out.txt");
    click(18, kRow, "1");  // New
    ASSERT_TRUE(shows("line 2: Type the identifier of the new drawing")) << Slurp(run / "out.txt");
    type("USER,A");
    ASSERT_TRUE(shows("line 1: New drawing started.")) << Slurp(run / "out.txt");

    // Construct > Lines by its mnemonics, option Two points, two positions.
    key("alt+c");
    key("l");
    ASSERT_TRUE(shows("prompt 1: /Along x/Along y/Parallel/Perpendicular/At angle/Two points/Points/"));
    click(382, kRow, "1");
    ASSERT_TRUE(shows("line 2: First point")) << Slurp(run / "out.txt");
    click(400, 275, "3");
    ASSERT_TRUE(shows("line 2: Second point")) << Slurp(run / "out.txt");
    click(700, 475, "3");
    ASSERT_TRUE(shows("line 2: Accept the line")) << Slurp(run / "out.txt");

    // Construct > Circles from typed values.
    key("alt+c");
    key("c");
    ASSERT_TRUE(shows("line 2: Centre: type x, y [, radius]")) << Slurp(run / "out.txt");
    type("200,150,20");
    ASSERT_TRUE(shows("line 3: Centre 200          150                 Radius 20")) << Slurp(run / "out.txt");

    // File > Drawing files: Store, then Open with the identifier typed.
    key("alt+f");
    key("d");
    ASSERT_TRUE(shows("prompt 1: /New/Open/Store/Directory/Description/Plot/Drive/List/End/"));
    click(80, kRow, "1");
    // The store asks for the identifier (no data keeps the drawing's own) and
    // whether to make the drawing directory (no data makes it): the middle
    // button answers no data, and so does the typed !nd.
    ASSERT_TRUE(shows("line 2: Type the identifier to store the drawing under")) << Slurp(run / "out.txt");
    click(600, 400, "2");
    ASSERT_TRUE(shows("line 2: No data makes it and stores the drawing")) << Slurp(run / "out.txt");
    type("!nd");
    ASSERT_TRUE(shows("line 1: Drawing stored.")) << Slurp(run / "out.txt");
    click(45, kRow, "1");  // Open: the identifier typed next is opened
    type("USER,A");
    ASSERT_TRUE(shows("line 1: Drawing opened.")) << Slurp(run / "out.txt");
    // Plot shows the plot menu with where the drawing is stored.
    click(280, kRow, "1");
    ASSERT_TRUE(shows("line 3: Drawing D:DEMO,PARTS  USER")) << Slurp(run / "out.txt");
    ASSERT_TRUE(shows("prompt 1: /Plot frame/Plot list/Job queue/")) << Slurp(run / "out.txt");

    // The opened drawing in the window: the line, the circle, the option row
    // and the message lines.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path shot = run / "user.png", reference = KV_TEST_DATA "/window/user.png";
    ASSERT_TRUE(GrabDrawingArea(display_, main, shot));
    if (std::getenv("KV_WRITE_DATA")) fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    {
        const Shot a(shot), b(reference);
        ASSERT_TRUE(a.ok() && b.ok()) << reference;
        int differing = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) differing += a.at(x, y) != b.at(x, y);
        EXPECT_LE(differing, 200) << shot << " against " << reference;
    }

    // The key bar's Pad key shows the screen-menu pad and hides it again.
    auto grab = [&](const char* name) {
        const fs::path p = run / name;
        EXPECT_TRUE(GrabDrawingArea(display_, main, p));
        return p;
    };
    // Pixels that differ above row `rows` (the whole area by default).
    auto differing = [](const fs::path& x, const fs::path& y, int rows = 768) {
        const Shot a(x), b(y);
        if (!a.ok() || !b.ok()) return -1;
        int n = 0;
        for (int yy = 0; yy < rows; ++yy)
            for (int xx = 0; xx < 1024; ++xx) n += a.at(xx, yy) != b.at(xx, yy);
        return n;
    };
    // Showing and hiding the pad paints the windows' frames again, which
    // shows the view's scale on the message lines below the key bar.
    constexpr int kAboveMessages = 722;
    // A loaded machine draws late: the area is grabbed again until it shows
    // what is expected or ten seconds have passed.
    auto settled = [&](const char* name, auto expected) {
        fs::path p;
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            p = grab(name);
            if (expected(differing(shot, p))) break;
        }
        return p;
    };
    constexpr int kKeyRow = 710;  // the function-key bar under the drawing area
    click(190, kKeyRow, "1");
    const fs::path padShown = settled("pad-shown.png", [](int n) { return n > 1000; });
    click(190, kKeyRow, "1");
    fs::path padHidden;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        padHidden = grab("pad-hidden.png");
        const int n = differing(shot, padHidden, kAboveMessages);
        if (n >= 0 && n <= 200) break;
    }
    EXPECT_GT(differing(shot, padShown), 1000) << "the Pad key shows the pad: " << padShown;
    EXPECT_LE(differing(shot, padHidden, kAboveMessages), 200) << "pressed again it hides it: " << padHidden;

    // The plot menu plots the drawing: Plot frame, from the Extents, on to the
    // Plot list, the TIFF device picked from the device list, no data for the
    // options and no data plots the list; End leaves the plot menu.
    click(35, kRow, "1");
    ASSERT_TRUE(shows("prompt 1: /Plotter/Corner and sizes/Frame lines/Window/View/Extents/")) << Slurp(run / "out.txt");
    click(388, kRow, "1");
    ASSERT_TRUE(shows("prompt 1: /Store/Store and end/Plot list/End/")) << Slurp(run / "out.txt");
    click(185, kRow, "1");
    ASSERT_TRUE(shows("line 2: Pick the plot device from the list.")) << Slurp(run / "out.txt");
    click(282, 572, "1");  // row 17 of the device list
    ASSERT_TRUE(shows("line 3: Device TIFF monochrome 200")) << Slurp(run / "out.txt");
    click(600, 400, "2");
    ASSERT_TRUE(shows("line 2: Plot list: 1 drawings.")) << Slurp(run / "out.txt");
    click(600, 400, "2");
    ASSERT_TRUE(shows("prompt 1: /Plot frame/Plot list/Job queue/")) << Slurp(run / "out.txt");
    EXPECT_EQ(Slurp(run / "out.txt").find("could not be finished"), std::string::npos) << Slurp(run / "out.txt");
    EXPECT_TRUE(fs::exists(run / "kvplot0.tif")) << Slurp(run / "out.txt");
    click(1003, kRow, "1");  // End

    // One more line, along x at a typed y, is not stored when the window is
    // closed: the question says so and Yes (its default) stores it.
    key("alt+c");
    key("l");
    ASSERT_TRUE(shows("prompt 1: /Along x/")) << Slurp(run / "out.txt");
    click(30, kRow, "1");
    ASSERT_TRUE(shows("line 2: Line along x")) << Slurp(run / "out.txt");
    type("-80");
    ASSERT_TRUE(shows("line 2: Accept the line")) << Slurp(run / "out.txt");
    RequestClose(main);
    std::string question;
    ASSERT_TRUE(WaitFor([&] { return !(question = WindowNamed("End the session")).empty(); }));
    const Geometry q = GeometryOf(question);
    Xdotool({"mousemove", std::to_string(q.x + q.w / 2), std::to_string(q.y + 10)});
    Xdotool({"key", "Return"});
    EXPECT_EQ(WaitExit(kv), 0) << Slurp(run / "err.txt");
    EXPECT_FALSE(fs::exists(run / "work" / "kvjrnl.dat")) << "a clean end leaves no journal";

    // The stored drawing holds the two lines and the circle: plotted again,
    // from the command line, as a clear-text metafile, its straight lines are
    // two-point LINE records and the circle one of many points.
    ASSERT_TRUE(fs::exists(run / "drawings" / "demo" / "000001"));
    ASSERT_TRUE(fs::exists(run / "kvplot0.tif"));
    env.erase("DISPLAY");
    std::ofstream(run / "user.plt") << "#pcgmtext.dev\n#dThe drawing drawn in the window\n"
                                       "D DEMO PARTS  USER            A    n\n";
    const pid_t plot = Spawn({KVDRAFT_PATH, "-plt", "-l", (run / "user.plt").string()}, env, run,
                             run / "plot-out.txt", run / "plot-err.txt");
    EXPECT_EQ(WaitExit(plot), 0) << Slurp(run / "plot-err.txt");
    {
        const std::string cgm = Slurp(run / "kvplot0.cgm");
        int straight = 0, round = 0;
        for (std::size_t from = cgm.find("\nLINE ("); from != std::string::npos; from = cgm.find("\nLINE (", from + 1)) {
            const std::string record = cgm.substr(from, cgm.find(';', from) - from);
            const auto points = std::count(record.begin(), record.end(), '(');
            straight += points == 2;
            round += points > 16;
        }
        EXPECT_EQ(straight, 2) << cgm;
        EXPECT_EQ(round, 1) << cgm;
    }
    // ImageMagick reads the plot: a white page with the lines and the circle
    // in ink on it (a small share of the page, not none).
    if (::access("/usr/bin/identify", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
    const pid_t identify = Spawn({"/usr/bin/identify", "-format", "%w %h %[fx:mean]", (run / "kvplot0.tif").string()},
                                 env, run, run / "identify.txt", run / "identify-err.txt");
    ASSERT_EQ(WaitExit(identify), 0) << Slurp(run / "identify-err.txt");
    std::istringstream readout(Slurp(run / "identify.txt"));
    long width = 0, height = 0;
    double white = 0;
    ASSERT_TRUE(readout >> width >> height >> white) << Slurp(run / "identify.txt");
    EXPECT_GT(width, 1000);
    EXPECT_GT(height, 500);
    EXPECT_GT(white, 0.9) << "mostly paper";
    EXPECT_LT(white, 0.99999) << "with the drawing's ink on it";
}

}  // namespace
