// tests/plot/readers/run.h — what the tests of whole plot runs share: the
// built program run as a user runs it (its own environment, its working
// directory, its exit status), the drawings they plot stored by an event
// script, and pictures as the outside readers give them (8-bit grey images)
// compared by where their ink lies.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace plotrun {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Result {
    int status = -1;  // the exit status, -1 when the program did not end by itself
    std::string out;  // what it wrote to its standard output and error
};

// Runs a shell command line in dir; the output of both streams is kept.
inline Result shell(const std::string& dir, const std::string& command) {
    const std::string line = "cd " + quoted(dir) + " && " + command + " 2>&1";
    Result r;
    FILE* p = ::popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

// Whether a program is on the path.
inline bool have(const std::string& program) {
    return shell(".", "command -v " + program + " >/dev/null").status == 0;
}

// The environment of a plot run: the shipped data as the installation, the
// drive D of base, job files and the log under base, no settings file.
inline std::string plotEnv(const fs::path& base) {
    return "env HOME=" + quoted((base / "home").string()) + " KVDRAFT_SETTINGS=/nonexistent/kvdraft-settings" +
           " KVDRAFT_STATUS_LOG=" + quoted((base / "status.log").string()) + " TVENV=" KV_SOURCE_DIR "/data" +
           " KVDRIVE_D=" + quoted((base / "d").string()) + " KVDRAFT_PLOT_JOBS=" +
           quoted((base / "jobs").string()) + " KVDRAFT_PLOT_LOG=" + quoted((base / "log").string()) +
           " KVDRAFT_PRINTER_PAGES=" + quoted((base / "pages" / "page").string());
}

// Stores the drawings an event script builds on drive D of base (the script
// runs in base/session); true when the session ended well.
inline bool storeByScript(const fs::path& base, const std::string& script) {
    for (const char* d : {"d", "session", "jobs", "log", "pages", "home"}) fs::create_directories(base / d);
    const Result r = shell((base / "session").string(), plotEnv(base) + " " KVDRAFT_PATH " --layer headless --events " +
                                                          quoted(script) + " >/dev/null");
    return r.status == 0;
}

// `kvdraft -plt -l LIST` in dir, with extra shell words before the program.
inline Result plotList(const fs::path& base, const fs::path& dir, const std::string& list, const std::string& before = "") {
    return shell(dir.string(), before + plotEnv(base) + " " KVDRAFT_PATH " -plt -l " + quoted(list));
}

// ---- pictures ----

struct Grey {
    int w = 0, h = 0;
    std::vector<std::uint8_t> v;  // rows top first, 0 black .. 255 white
    std::uint8_t at(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
};

// Reads a binary grey image (P5, 8 bits).
inline std::optional<Grey> readPgm(const fs::path& p) {
    const std::string s = slurp(p);
    if (s.size() < 2 || s[0] != 'P' || s[1] != '5') return std::nullopt;
    std::size_t i = 2;
    long n[3] = {};
    for (long& k : n) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t' || s[i] == '#')) {
            if (s[i] == '#')
                while (i < s.size() && s[i] != '\n') ++i;
            ++i;
        }
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') k = k * 10 + (s[i++] - '0');
    }
    ++i;
    if (n[0] <= 0 || n[1] <= 0 || n[2] != 255 || s.size() < i + static_cast<std::size_t>(n[0] * n[1])) return std::nullopt;
    Grey g;
    g.w = static_cast<int>(n[0]);
    g.h = static_cast<int>(n[1]);
    g.v.assign(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(i + g.w * g.h));
    return g;
}

// Any picture ImageMagick reads, as grey (transparency on white).
inline std::optional<Grey> toGrey(const fs::path& picture, const fs::path& pgm) {
    const Result r = shell(picture.parent_path().string(), "convert " + quoted(picture.string()) +
                                                          " -background white -alpha remove -alpha off -colorspace gray "
                                                          "-depth 8 " +
                                                          quoted("pgm:" + pgm.string()));
    if (r.status != 0) return std::nullopt;
    return readPgm(pgm);
}

// Any picture ImageMagick reads, each pixel its darkest colour component
// (transparency on white): a light colour on white paper, yellow say, is
// ink as a dark one is.
inline std::optional<Grey> toDarkest(const fs::path& picture, const fs::path& pgm) {
    const Result r = shell(picture.parent_path().string(), "convert " + quoted(picture.string()) +
                                                          " -background white -alpha remove -alpha off -separate "
                                                          "-evaluate-sequence min -depth 8 " +
                                                          quoted("pgm:" + pgm.string()));
    if (r.status != 0) return std::nullopt;
    return readPgm(pgm);
}

// Where the ink of a picture lies: the pixels darker than the threshold.
struct Ink {
    int w = 0, h = 0;
    std::vector<std::uint8_t> on;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the ink's box
    bool empty() const { return x1 < x0; }
};

inline Ink inkOf(const Grey& g, int threshold) {
    Ink k;
    k.w = g.w, k.h = g.h;
    k.on.assign(g.v.size(), 0);
    k.x0 = g.w, k.y0 = g.h;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.at(x, y) < threshold) {
                k.on[static_cast<std::size_t>(y) * g.w + x] = 1;
                k.x0 = std::min(k.x0, x), k.y0 = std::min(k.y0, y), k.x1 = std::max(k.x1, x), k.y1 = std::max(k.y1, y);
            }
    return k;
}

// The share of a picture that is paper (lighter than light).
inline double whiteShare(const Grey& g, int light = 230) {
    std::size_t white = 0;
    for (std::uint8_t v : g.v) white += v >= light;
    return g.v.empty() ? 0.0 : static_cast<double>(white) / static_cast<double>(g.v.size());
}

// The ink of a picture laid over a grid of w x h cells spanning its ink's box.
inline std::vector<std::uint8_t> onGrid(const Ink& k, int w, int h) {
    std::vector<std::uint8_t> grid(static_cast<std::size_t>(w) * h, 0);
    const double sx = (k.x1 - k.x0 + 1) / static_cast<double>(w), sy = (k.y1 - k.y0 + 1) / static_cast<double>(h);
    for (int y = k.y0; y <= k.y1; ++y)
        for (int x = k.x0; x <= k.x1; ++x)
            if (k.on[static_cast<std::size_t>(y) * k.w + x]) {
                const int gx = std::min(w - 1, static_cast<int>((x - k.x0) / sx));
                const int gy = std::min(h - 1, static_cast<int>((y - k.y0) / sy));
                grid[static_cast<std::size_t>(gy) * w + gx] = 1;
            }
    return grid;
}

// The share of a's ink that has ink of b within reach cells.
inline double covered(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int h, int reach) {
    std::size_t inked = 0, near = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[static_cast<std::size_t>(y) * w + x]) continue;
            ++inked;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= w || v >= h || dx * dx + dy * dy > reach * reach) continue;
                    found = b[static_cast<std::size_t>(v) * w + u] != 0;
                }
            near += found;
        }
    return inked ? static_cast<double>(near) / static_cast<double>(inked) : 0.0;
}

// How a picture's ink matches the reference's: both scaled to the same size
// (the reference's ink box on a grid whose longer side has `cells` cells),
// the share of the reference's ink with ink of the picture within 3 cells,
// and the other way round.
struct Match {
    double referenceCovered = 0, pictureCovered = 0;
    double aspect = 0;  // the picture's ink box aspect over the reference's
};
inline Match compare(const Ink& reference, const Ink& picture, int cells = 500) {
    Match m;
    if (reference.empty() || picture.empty()) return m;
    const double rw = reference.x1 - reference.x0 + 1, rh = reference.y1 - reference.y0 + 1;
    const double pw = picture.x1 - picture.x0 + 1, ph = picture.y1 - picture.y0 + 1;
    m.aspect = (pw / ph) / (rw / rh);
    const int w = rw >= rh ? cells : std::max(1, static_cast<int>(cells * rw / rh));
    const int h = rw >= rh ? std::max(1, static_cast<int>(cells * rh / rw)) : cells;
    const auto a = onGrid(reference, w, h), b = onGrid(picture, w, h);
    m.referenceCovered = covered(a, b, w, h, 3);
    m.pictureCovered = covered(b, a, w, h, 3);
    return m;
}

// The share of ink in each cell of a grid of w x h cells over the ink's box.
inline std::vector<double> cellInk(const Ink& k, int w, int h) {
    std::vector<double> share(static_cast<std::size_t>(w) * h, 0.0);
    std::vector<double> count(share.size(), 0.0);
    if (k.empty()) return share;
    const double sx = (k.x1 - k.x0 + 1) / static_cast<double>(w), sy = (k.y1 - k.y0 + 1) / static_cast<double>(h);
    for (int y = k.y0; y <= k.y1; ++y)
        for (int x = k.x0; x <= k.x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(std::min(h - 1, static_cast<int>((y - k.y0) / sy))) * w +
                                  static_cast<std::size_t>(std::min(w - 1, static_cast<int>((x - k.x0) / sx)));
            count[c] += 1;
            share[c] += k.on[static_cast<std::size_t>(y) * k.w + x];
        }
    for (std::size_t i = 0; i < share.size(); ++i) share[i] = count[i] > 0 ? share[i] / count[i] : 0.0;
    return share;
}

// Draws polylines (points in any unit, y up) into a picture of the given
// longer side, for the formats this test reads itself.
using Polyline = std::vector<std::pair<double, double>>;
inline Grey rasterise(const std::vector<Polyline>& lines, int side = 1500) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& l : lines)
        for (const auto& [x, y] : l) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Grey g;
    if (!(x0 <= x1)) return g;
    const double span = std::max({x1 - x0, y1 - y0, 1e-9});
    const double k = (side - 1) / span;
    g.w = static_cast<int>((x1 - x0) * k + 0.5) + 1;
    g.h = static_cast<int>((y1 - y0) * k + 0.5) + 1;
    g.v.assign(static_cast<std::size_t>(g.w) * g.h, 255);
    auto dot = [&](double x, double y) {
        const int px = static_cast<int>((x - x0) * k + 0.5), py = g.h - 1 - static_cast<int>((y - y0) * k + 0.5);
        if (px >= 0 && py >= 0 && px < g.w && py < g.h) g.v[static_cast<std::size_t>(py) * g.w + px] = 0;
    };
    for (const auto& l : lines) {
        if (l.size() == 1) dot(l[0].first, l[0].second);
        for (std::size_t i = 1; i < l.size(); ++i) {
            const double dx = l[i].first - l[i - 1].first, dy = l[i].second - l[i - 1].second;
            const int steps = std::max(1, static_cast<int>(std::max(std::abs(dx), std::abs(dy)) * k * 2));
            for (int s = 0; s <= steps; ++s) dot(l[i - 1].first + dx * s / steps, l[i - 1].second + dy * s / steps);
        }
    }
    return g;
}

}  // namespace plotrun
