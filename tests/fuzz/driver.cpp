// tests/fuzz/driver.cpp — runs a fuzz target without libFuzzer: the target
// named first on the command line (every target of tests/fuzz is linked into
// one program, each under its own entry name), over every file of the corpus
// directories (or files) named after it, and over a
// fixed, seeded set of mutations of each: cuts, flipped bytes, binary fields
// set to 0 and to their maximum, and numbers in text set to 0 and to large
// values. The set is the same on every run, so a failure repeats. When a
// sanitizer ends the run, the input that did it is written to
// "crash-<file>-<n>" in the current directory so it can join the corpus.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define KV_FUZZ_DEATH_CALLBACK 1
#endif
#endif

#include "tests/fuzz/targets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The target being run.
FuzzEntry g_target = nullptr;

// The input being run, for the death callback.
const Bytes* g_current = nullptr;
std::string g_crashPath;

// Only calls that are safe in a signal handler: it also runs on SIGABRT.
void SaveCurrent() {
    const Bytes* input = g_current;
    if (input == nullptr) return;
    g_current = nullptr;
    const std::string& path = g_crashPath;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < input->size()) {
        ssize_t n = ::write(fd, input->data() + done, input->size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const char note[] = "fuzz driver: the failing input is in ";
    (void)!::write(2, note, sizeof note - 1);
    (void)!::write(2, path.data(), path.size());
    (void)!::write(2, "\n", 1);
}

void OnAbort(int) {
    SaveCurrent();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// A small fixed generator (SplitMix64): the same numbers on every platform.
struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
};

std::uint64_t Hash(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::size_t g_runs = 0;

void Run(const Bytes& input, const std::string& name) {
    g_crashPath = "crash-" + name;
    g_current = &input;
    g_target(input.empty() ? nullptr : input.data(), input.size());
    g_current = nullptr;
    ++g_runs;
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The mutations of one seed; each is run at once.
void RunMutations(const Bytes& seed, const std::string& base) {
    Random rng{Hash(base)};
    const std::size_t n = seed.size();
    int k = 0;
    auto run = [&](const Bytes& b) { Run(b, base + "-" + std::to_string(k++)); };

    // Cuts: at fixed fractions and at a few drawn points.
    std::vector<std::size_t> cuts = {0, 1, n / 4, n / 2, (3 * n) / 4, n > 0 ? n - 1 : 0};
    for (int i = 0; i < 6; ++i) cuts.push_back(rng.Below(n + 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t c : cuts) {
        if (c < n) run(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(c)));
    }
    if (n == 0) return;

    // Flipped bytes: one to four per mutant, a bit flip or a whole new byte.
    for (int i = 0; i < 24; ++i) {
        Bytes b = seed;
        std::size_t flips = 1 + rng.Below(4);
        for (std::size_t f = 0; f < flips; ++f) {
            std::size_t at = rng.Below(n);
            if (rng.Below(2) == 0) b[at] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
            else b[at] = static_cast<std::uint8_t>(rng.Next());
        }
        run(b);
    }

    // Binary fields of 1, 2 or 4 bytes at 0, at all ones and at the signed maximum.
    static const std::size_t widths[] = {1, 2, 4};
    for (int i = 0; i < 18; ++i) {
        Bytes b = seed;
        std::size_t w = std::min(widths[i % 3], n);
        std::size_t at = rng.Below(n - w + 1);
        for (std::size_t j = 0; j < w; ++j) {
            switch (i % 6 / 2) {
                case 0: b[at + j] = 0x00; break;
                case 1: b[at + j] = 0xFF; break;
                default: b[at + j] = j + 1 == w ? 0x7F : 0xFF; break;  // little-endian maximum
            }
        }
        run(b);
    }

    // Numbers in text: a run of digits replaced by 0 or by a large value.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < n;) {
        if (!IsDigit(seed[i])) { ++i; continue; }
        std::size_t j = i;
        while (j < n && IsDigit(seed[j])) ++j;
        runs.emplace_back(i, j);
        i = j;
    }
    static const char* values[] = {"0", "2147483647", "4294967295", "-2147483648",
                                   "99999999999999999999999", "65535", "32768"};
    for (int i = 0; i < 14 && !runs.empty(); ++i) {
        auto [from, to] = runs[rng.Below(runs.size())];
        std::string v = values[i % 7];
        Bytes b(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(from));
        b.insert(b.end(), v.begin(), v.end());
        b.insert(b.end(), seed.begin() + static_cast<std::ptrdiff_t>(to), seed.end());
        run(b);
    }
}

Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_corpus TARGET CORPUS...\n");
        return 1;
    }
    for (std::size_t i = 0; i < kFuzzTargetCount; ++i)
        if (std::string(kFuzzTargets[i].name) == argv[1]) g_target = kFuzzTargets[i].entry;
    if (!g_target) {
        std::fprintf(stderr, "fuzz driver: no target named %s\n", argv[1]);
        return 1;
    }
    --argc;
    ++argv;
#ifdef KV_FUZZ_DEATH_CALLBACK
    __sanitizer_set_death_callback(SaveCurrent);
#endif
    std::signal(SIGABRT, OnAbort);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& e : std::filesystem::directory_iterator(p, ec)) {
                if (e.is_regular_file()) files.push_back(e.path());
            }
        } else if (std::filesystem::is_regular_file(p, ec)) {
            files.push_back(p);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "fuzz driver: no seed files in the paths given\n");
        return 1;
    }
    std::sort(files.begin(), files.end());
    Run(Bytes(), "empty");
    for (const auto& f : files) {
        Bytes seed = ReadAll(f);
        std::string base = f.filename().string();
        Run(seed, base);
        RunMutations(seed, base);
    }
    std::printf("fuzz driver: %zu inputs from %zu seed files\n", g_runs, files.size());
    return 0;
}
