// The documents say what the program does: the options of kvdraft --help are
// the guide's and the manual page's, every shipped device has its row in the
// guide, the pictures the documents show are there, and the first session of
// the README runs as written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

#ifndef KVDRAFT_PATH
#error "KVDRAFT_PATH must name the built kvdraft"
#endif

namespace fs = std::filesystem;

namespace {

const fs::path kSource = KV_SOURCE_DIR;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    const std::size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Runs kvdraft in dir with the environment given (and nothing else), standard
// output to out.txt, standard error to err.txt; the exit code.
int runKvdraft(const fs::path& dir, const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{KVDRAFT_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "r", stdin) || !std::freopen(out.c_str(), "w", stdout) ||
            !std::freopen(err.c_str(), "w", stderr))
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The option column of kvdraft --help: every line that starts with two blanks
// and then an option (or FILE), up to the two blanks before its text.
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> options;
    for (const std::string& line : linesOf(help)) {
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
        if (line[2] != '-' && line.rfind("  FILE ", 0) != 0) continue;
        const std::size_t gap = line.find("  ", 2);
        options.insert(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2));
    }
    return options;
}

// The code spans of a table row's first cell, joined by ", ".
std::string firstCell(const std::string& row) {
    const std::size_t end = row.find(" |", 1);
    const std::string cell = row.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    std::string joined;
    for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
        const std::size_t close = cell.find('`', at + 1);
        if (close == std::string::npos) break;
        if (!joined.empty()) joined += ", ";
        joined += cell.substr(at + 1, close - at - 1);
        at = close + 1;
    }
    return joined;
}

// The first cells of the table under the heading (its rows up to the first
// line that is no row), the header row and its rule left out.
std::vector<std::string> tableUnder(const std::string& text, const std::string& heading) {
    const std::vector<std::string> lines = linesOf(text);
    std::vector<std::string> cells;
    auto it = std::find(lines.begin(), lines.end(), heading);
    if (it == lines.end()) return cells;
    it = std::find_if(it, lines.end(), [](const std::string& l) { return l.rfind("| ", 0) == 0; });
    if (it == lines.end() || ++it == lines.end()) return cells;  // the header row
    for (++it; it != lines.end() && it->rfind("| ", 0) == 0; ++it) cells.push_back(firstCell(*it));
    return cells;
}

// The manual page's options: the line after each .TP of the OPTIONS section,
// its font macros undone (.B and .I join their words with blanks, the
// alternating macros without) and its escapes read.
std::set<std::string> manOptions(const std::string& page) {
    std::set<std::string> options;
    const std::vector<std::string> lines = linesOf(page);
    bool inOptions = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(".SH ", 0) == 0) inOptions = lines[i] == ".SH OPTIONS";
        if (!inOptions || lines[i] != ".TP") continue;
        const std::string& l = lines[i + 1];
        const std::size_t space = l.find(' ');
        const std::string macro = l.substr(0, space);
        std::vector<std::string> words;
        std::string word;
        bool quoted = false;
        for (std::size_t k = space == std::string::npos ? l.size() : space + 1; k < l.size(); ++k) {
            const char c = l[k];
            if (c == '"') quoted = !quoted;
            else if (c == ' ' && !quoted) {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else word += c;
        }
        if (!word.empty()) words.push_back(word);
        std::string text;
        for (const std::string& w : words) {
            if ((macro == ".B" || macro == ".I") && !text.empty()) text += ' ';
            text += w;
        }
        std::string plain;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] != '\\' || k + 1 == text.size()) {
                plain += text[k];
                continue;
            }
            const char e = text[++k];
            if (e == '-') plain += '-';
            else if (e == 'e') plain += '\\';
            else if (e == 'f' && k + 1 < text.size()) ++k;  // a font change: \fR, \fP ...
            else plain += e;
        }
        options.insert(plain);
    }
    return options;
}

// The pictures a Markdown file shows: the targets of its ![...](...) links.
std::vector<std::string> picturesOf(const std::string& text) {
    std::vector<std::string> targets;
    for (std::size_t at = text.find("!["); at != std::string::npos; at = text.find("![", at + 2)) {
        const std::size_t open = text.find("](", at);
        const std::size_t close = open == std::string::npos ? std::string::npos : text.find(')', open);
        if (close == std::string::npos) break;
        targets.push_back(text.substr(open + 2, close - open - 2));
    }
    return targets;
}

// The targets of a Markdown file's plain links [...](...), pictures left out,
// outside fenced blocks.
std::vector<std::string> linksOf(const std::string& text) {
    std::vector<std::string> targets;
    bool fenced = false;
    for (const std::string& line : linesOf(text)) {
        if (trimmed(line).rfind("```", 0) == 0) fenced = !fenced;
        if (fenced) continue;
        for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const std::size_t open = line.rfind('[', at);
            if (open == std::string::npos || (open > 0 && line[open - 1] == '!')) continue;
            const std::size_t close = line.find(')', at);
            if (close == std::string::npos) break;
            targets.push_back(line.substr(at + 2, close - at - 2));
        }
    }
    return targets;
}

// The anchor a heading gets: lower case, blanks as hyphens, other marks gone.
std::set<std::string> anchorsOf(const std::string& text) {
    std::set<std::string> anchors;
    bool fenced = false;
    for (const std::string& line : linesOf(text)) {
        if (trimmed(line).rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.rfind("#", 0) != 0) continue;
        const std::size_t start = line.find_first_not_of('#');
        if (start == std::string::npos || line[start] != ' ') continue;
        std::string slug;
        for (char c : line.substr(start + 1)) {
            if (std::isalnum(static_cast<unsigned char>(c))) slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            else if (c == ' ' || c == '-') slug += '-';
            else if (c == '_') slug += '_';
        }
        anchors.insert(slug);
    }
    return anchors;
}

// The text of the first fenced block after the line that holds marker.
std::string blockAfter(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return "";
    const std::size_t fence = text.find("```", at);
    const std::size_t start = fence == std::string::npos ? fence : text.find('\n', fence);
    const std::size_t end = start == std::string::npos ? start : text.find("```", start);
    if (end == std::string::npos) return "";
    // Each line without its indent; the closing fence's own indent is no line.
    std::vector<std::string> lines = linesOf(text.substr(start + 1, end - start - 1));
    while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
    std::string block;
    for (const std::string& line : lines) block += trimmed(line) + "\n";
    return block;
}

}  // namespace

// kvdraft --help, the guide's "Command line" table and the manual page list
// the same options, each once, in the same form.
TEST(Docs, HelpGuideAndManualPageListTheSameOptions) {
    TempDir tmp;
    ASSERT_EQ(runKvdraft(tmp.path(), {"--help"}, {{"KVDRAFT_SETTINGS", "/nonexistent"}}), 0);
    const std::set<std::string> help = helpOptions(slurp(tmp.path() / "out.txt"));
    // A few the text must hold whatever else changes: the platform's own, a
    // run mode of each kind and a start-up option.
    for (const char* must : {"--layer window", "--layer headless", "--events FILE", "--events -", "--help", "--version",
                             "-def", "-plt -l FILE", "-plt -s TEXT", "-hxt CONTROLFILE", "-gX:\\NAME,QUAL", "FILE"})
        EXPECT_EQ(help.count(must), 1u) << must;
    EXPECT_EQ(help.size(), 31u);

    const std::vector<std::string> guideRows = tableUnder(slurp(kSource / "docs" / "guide.md"), "## Command line");
    const std::set<std::string> guide(guideRows.begin(), guideRows.end());
    EXPECT_EQ(guide.size(), guideRows.size()) << "an option listed twice in the guide";
    for (const std::string& o : help) EXPECT_EQ(guide.count(o), 1u) << "missing in docs/guide.md: " << o;
    for (const std::string& o : guide) EXPECT_EQ(help.count(o), 1u) << "not in kvdraft --help: " << o;

    const std::set<std::string> man = manOptions(slurp(kSource / "docs" / "kvdraft.1"));
    for (const std::string& o : help) EXPECT_EQ(man.count(o), 1u) << "missing in docs/kvdraft.1: " << o;
    for (const std::string& o : man) EXPECT_EQ(help.count(o), 1u) << "not in kvdraft --help: " << o;
}

// Every device file shipped in data/plot has its row in the guide's device
// table, every row there names a shipped file, and its scale column says
// whether the device fits the drawing to the paper.
TEST(Docs, EveryShippedDeviceHasItsRowInTheGuide) {
    std::set<std::string> shipped;
    for (const auto& e : fs::directory_iterator(kSource / "data" / "plot"))
        if (e.path().extension() == ".dev") shipped.insert(e.path().filename().string());
    ASSERT_EQ(shipped.size(), 23u);
    const std::vector<std::string> rows = tableUnder(slurp(kSource / "docs" / "guide.md"), "### The devices shipped");
    const std::set<std::string> listed(rows.begin(), rows.end());
    EXPECT_EQ(listed.size(), rows.size()) << "a device listed twice";
    for (const std::string& d : shipped) EXPECT_EQ(listed.count(d), 1u) << "no row in docs/guide.md: " << d;
    for (const std::string& d : listed) EXPECT_EQ(shipped.count(d), 1u) << "not shipped in data/plot: " << d;

    // The scale column says what the file says: "fitted" for a device that
    // fits the drawing to its paper (SCALE = A), "scale" for any other.
    const std::vector<std::string> lines = linesOf(slurp(kSource / "docs" / "guide.md"));
    auto row = std::find(lines.begin(), lines.end(), "### The devices shipped");
    ASSERT_NE(row, lines.end());
    int checked = 0;
    for (; row != lines.end(); ++row) {
        if (row->rfind("| `", 0) != 0) {
            if (checked > 0) break;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream in(row->substr(1));
        for (std::string cell; std::getline(in, cell, '|');) cells.push_back(trimmed(cell));
        ASSERT_GE(cells.size(), 4u) << *row;
        const std::string device = firstCell(*row);
        if (shipped.count(device) == 0) continue;
        const std::string text = slurp(kSource / "data" / "plot" / device);
        const bool fitted = text.find("SCALE = A") != std::string::npos;
        EXPECT_EQ(cells[3], fitted ? "fitted" : "scale") << device;
        ++checked;
    }
    EXPECT_EQ(checked, 23);
}

// The pictures README.md, docs/guide.md and docs/demo.md show exist as
// pictures of the 1024 x 768 screen (the window's with its menu bar a little
// taller), and every picture kept under docs/pictures is shown somewhere.
TEST(Docs, ThePicturesTheDocumentsShowAreThere) {
    std::set<fs::path> shown;
    for (const fs::path& doc : {kSource / "README.md", kSource / "docs" / "guide.md", kSource / "docs" / "demo.md"}) {
        SCOPED_TRACE(doc.string());
        const std::vector<std::string> targets = picturesOf(slurp(doc));
        EXPECT_FALSE(targets.empty());
        for (const std::string& t : targets) {
            SCOPED_TRACE(t);
            const fs::path p = (doc.parent_path() / t).lexically_normal();
            shown.insert(p);
            const std::string bytes = slurp(p);
            ASSERT_GE(bytes.size(), 24u);
            EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
            EXPECT_EQ(bytes.substr(12, 4), "IHDR");
            auto be32 = [&bytes](std::size_t at) {
                return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                       (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
            };
            EXPECT_EQ(be32(16), 1024u);
            EXPECT_GE(be32(20), 768u);
            EXPECT_LE(be32(20), 800u);
        }
    }
    for (const auto& e : fs::directory_iterator(kSource / "docs" / "pictures"))
        EXPECT_EQ(shown.count(e.path().lexically_normal()), 1u) << "shown by no document: " << e.path();
}

// Every file README.md, docs/guide.md, docs/demo.md and data/hostx/README.md
// link is there, and every link to a heading, of the same page or another,
// finds it.
TEST(Docs, TheLinksOfTheDocumentsLeadSomewhere) {
    for (const fs::path& doc : {kSource / "README.md", kSource / "docs" / "guide.md", kSource / "docs" / "demo.md",
                                kSource / "data" / "hostx" / "README.md"}) {
        SCOPED_TRACE(doc.string());
        const std::string text = slurp(doc);
        const std::set<std::string> anchors = anchorsOf(text);
        for (const std::string& t : linksOf(text)) {
            SCOPED_TRACE(t);
            ASSERT_FALSE(t.empty());
            if (t.rfind("http", 0) == 0) continue;
            if (t[0] == '#') {
                EXPECT_EQ(anchors.count(t.substr(1)), 1u) << "no heading for " << t;
                continue;
            }
            const std::size_t hash = t.find('#');
            const fs::path target = doc.parent_path() / t.substr(0, hash);
            EXPECT_TRUE(fs::exists(target)) << "no file " << t;
            if (hash != std::string::npos && fs::exists(target)) {
                EXPECT_EQ(anchorsOf(slurp(target)).count(t.substr(hash + 1)), 1u) << "no heading for " << t;
            }
        }
    }
    // The guide's contents line names every section of the guide.
    const std::string guide = slurp(kSource / "docs" / "guide.md");
    for (const std::string& line : linesOf(guide))
        if (line.rfind("## ", 0) == 0) {
            const std::set<std::string> one = anchorsOf(line);
            EXPECT_NE(guide.find("](#" + *one.begin() + ")"), std::string::npos) << "not in the contents: " << line;
        }
}

// The README's first session runs as it is written: the event script stores
// PLATE,A with its circle in D:WORK,PARTS and writes the screen, the plot list
// plots the circle 5 inches across on a PostScript page, and the guide's
// export control file (data/hostx/README.md) writes the drawing as the one
// member of a transfer file.
TEST(Docs, TheReadmesFirstSessionRunsAsWritten) {
    TempDir tmp;
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "drawings");
    const std::map<std::string, std::string> env = {{"HOME", (dir / "home").string()},
                                                    {"KVDRAFT_SETTINGS", "/nonexistent"},
                                                    {"KVDRAFT_STATUS_LOG", (dir / "status.log").string()},
                                                    {"KVDRAFT_WORKDIR", (dir / "work").string()},
                                                    {"TVENV", (kSource / "data").string()},
                                                    {"PATH", "/usr/bin:/bin"},
                                                    {"KVDRIVE_D", (dir / "drawings").string()}};
    const std::string readme = slurp(kSource / "README.md");
    const std::string script = blockAfter(readme, "from an event script `first.evs`");
    const std::string list = blockAfter(readme, "a plot list file `plate.plt`");
    const std::string control = blockAfter(slurp(kSource / "data" / "hostx" / "README.md"), "## An export of your own");
    ASSERT_NE(script.find("string PLATE,A\n"), std::string::npos) << script;
    ASSERT_EQ(list, "#ppl3.dev\n#tps  0.05\nD WORK PARTS  PLATE           A    n\n");
    ASSERT_NE(control.find("%DWGID: PLATE           A\n"), std::string::npos) << control;
    std::ofstream(dir / "first.evs") << script;
    std::ofstream(dir / "plate.plt") << list;
    std::ofstream(dir / "plate.ctl") << control;

    EXPECT_EQ(runKvdraft(dir, {"--events", "first.evs"}, env), 0) << slurp(dir / "err.txt");
    const std::string out = slurp(dir / "out.txt");
    EXPECT_NE(out.find("line 3: Centre 0            0                   Radius 50\n"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "work" / "kvjrnl.dat")) << "the session did not end";
    const std::string drawing = slurp(dir / "drawings" / "work" / "000001");
    ASSERT_GE(drawing.size(), 52u);
    EXPECT_EQ(drawing.substr(0, 4), "ver ");
    EXPECT_EQ(drawing.substr(8 + 24, 20), "PLATE           A   ");
    const std::string png = slurp(dir / "plate.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    ASSERT_EQ(runKvdraft(dir, {"-plt", "-l", "plate.plt"}, env), 0) << slurp(dir / "err.txt");
    const std::vector<std::string> ps = linesOf(slurp(dir / "kvplot0.ps"));
    ASSERT_FALSE(ps.empty());
    EXPECT_EQ(ps[0], "%!PS-Adobe-3.0");
    // The one path of the page: a move and relative lines, in steps of 1/300
    // inch. Its box is the circle's: 5 inches, 1500 steps, each way (a step
    // of rounding either side).
    long x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    int moves = 0, lines = 0;
    for (const std::string& l : ps) {
        long a = 0, b = 0;
        char op[3] = {};
        if (std::sscanf(l.c_str(), "%ld %ld %2s", &a, &b, op) != 3) continue;
        if (std::string(op) == "m") {
            ++moves;
            x = minX = maxX = a;
            y = minY = maxY = b;
        } else if (std::string(op) == "l") {
            ++lines;
            x += a;
            y += b;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(moves, 1);
    EXPECT_GT(lines, 100);
    EXPECT_NEAR(maxX - minX, 1500, 2);
    EXPECT_NEAR(maxY - minY, 1500, 2);

    ASSERT_EQ(runKvdraft(dir, {"-hxt", "plate.ctl"}, env), 0) << slurp(dir / "out.txt");
    EXPECT_NE(slurp(dir / "plate.log").find("Drawing translated."), std::string::npos);
    std::ofstream(dir / "list.ctl") << "%RUNMODE 99\n%LOGFILE list.log\n%ECHOFLAG N\n%TRANSFER plate.xfr\n%DRIVE D\n";
    ASSERT_EQ(runKvdraft(dir, {"-hxt", "list.ctl"}, env), 0) << slurp(dir / "out.txt");
    EXPECT_NE(slurp(dir / "list.log").find("member PLATE           A   \n"), std::string::npos) << slurp(dir / "list.log");
}
