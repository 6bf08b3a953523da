// plot/cat.cpp — the plotter catalogue: reading its card images and finding
// plotters in it.
#include "plot/cat.h"

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "defaults/install.h"
#include "platform/path.h"

namespace {

constexpr const char* kPlotterWord = "PLOTTER";
constexpr const char* kSheetWord = "SHEET";

struct Buffer {
    std::string text;
    std::size_t pos = 0;
};
// The one text PLT_cat_NextToken reads from, with its position: loading another catalogue replaces
// it, so two readings cannot be interleaved.
Buffer g_buf;
std::vector<PlotterEntry> g_entries;
// Tells a catalogue read with no entries from one not read yet; g_entries alone could not.
bool g_loaded = false;

std::string cut72(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Whatever stands past column 72 is ignored, and a full line has exactly 72 characters, which
    // the continuation test in cardText relies on.
    if (line.size() > 72) line.resize(72);
    return line;
}

std::string trimEnd(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
}

// Card images into one text: a statement separator after every taken line or continued pair.
std::string cardText(const std::string& raw) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string::npos) end = raw.size();
        lines.push_back(cut72(raw.substr(start, end - start)));
        start = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (!l.empty() && l[0] == '*') continue;
        // An asterisk in column 72 continues the line: its first 71 columns are joined to the
        // first 50 of the next line. Only one line is joined, even when that one is marked as
        // well.
        if (l.size() == 72 && l[71] == '*') {
            out += l.substr(0, 71);
            if (i + 1 < lines.size()) {
                out += trimEnd(lines[i + 1].substr(0, 50));
                ++i;
                // Further marked lines are read and skipped while the mark continues.
                while (lines[i].size() == 72 && lines[i][71] == '*' && i + 1 < lines.size()) ++i;
            }
        } else {
            // Trimming puts the separator directly behind the last token, which then reports kind
            // 2. With a blank between them it would report 3, and parse would read on into the
            // next line's fields.
            out += trimEnd(l);
        }
        out += ";\n";
    }
    return out;
}

bool ender(char c) { return c == ' ' || c == ',' || c == ';' || c == '\n' || c == '='; }

// Reads the text already in g_buf from its start. Tokens outside a PLOTTER or SHEET record are
// skipped until the next such word, so surplus fields do no harm.
int parse(int& count, std::vector<PlotterEntry>& entries) {
    entries.clear();
    count = 0;
    std::string up, tok;
    int len = 0, kind = -3;
    double value = 0;
    PLT_cat_NextToken(nullptr, up, tok, len, kind, value);
    auto next = [&]() {
        kind = 0;
        PLT_cat_NextToken(nullptr, up, tok, len, kind, value);
        // A last token that runs to the end of the text also has kind -999; its length tells it
        // from the end itself.
        return kind != -999 || len > 0;
    };
    bool haveToken = next();
    while (haveToken) {
        if (up != kPlotterWord && up != kSheetWord) {
            haveToken = next();
            continue;
        }
        PlotterEntry e;
        if (up == kSheetWord) {
            e.kind = 1;
            // Each field is read only if the statement has not ended, so a short record keeps the
            // defaults for the rest. "SHEET A4 210 297" gives name A4 and the values 210 and 297.
            if (kind != 2 && next()) e.name = tok;
            if (kind != 2 && next()) e.value1 = value;
            if (kind != 2 && next()) e.value2 = value;
            if (std::isfinite(e.value1) && std::isfinite(e.value2)) entries.push_back(e);
            haveToken = kind == 2 || kind == -999 ? next() : next();
            continue;
        }
        bool ok = kind != 2;
        // Reads one field and stores it through set. Once a token closes the statement, ok turns
        // false and the later calls do nothing, so the order of the calls below is the order of
        // the fields in the record.
        auto field = [&](auto&& set) {
            if (!ok) return;
            if (!next()) {
                ok = false;
                return;
            }
            set();
            if (kind == 2 || kind == -999) ok = false;
        };
        field([&] { e.name = tok; });
        field([&] {
            // The value is limited before the cast, since converting a NaN or a double outside the
            // integer's range is undefined. A fraction is cut off: 12.7 becomes 12.
            e.number = static_cast<std::int32_t>(std::isnan(value) ? 0 : value > 2e9 ? 2e9 : value < -2e9 ? -2e9 : value);
            e.formatFlag = value > 0;
        });
        bool w = false, h = false;
        field([&] { e.width = value, w = true; });
        field([&] { e.height = value, h = true; });
        field([&] {
            // The factors are units per inch. MM and M must match whole, the others by first
            // letter, so CM and C both give 2.54; an unknown word keeps the default.
            if (up == "MM") e.unitFactor = 25.4;
            else if (up == "M") e.unitFactor = 0.0254;
            else if (!up.empty() && up[0] == 'I') e.unitFactor = 1.0;
            else if (!up.empty() && up[0] == 'C') e.unitFactor = 2.54;
            else if (!up.empty() && up[0] == 'F') e.unitFactor = 0.0833;
        });
        // The area follows from the paper unless the record goes on to state it: width 36 and
        // height 24 give xMin -36 and yMax 24, which the fields below may replace.
        if (w) e.xMin = -e.width;
        if (h) e.yMax = e.height;
        field([&] { e.xMin = value; });
        field([&] { e.xMax = value; });
        field([&] { e.yMin = value; });
        field([&] { e.yMax = value; });
        // A plotter whose paper or area is no finite number is refused: every
        // frame computed from it would be.
        const bool finite = std::isfinite(e.width) && std::isfinite(e.height) && std::isfinite(e.xMin) &&
                            std::isfinite(e.xMax) && std::isfinite(e.yMin) && std::isfinite(e.yMax);
        if (finite) entries.push_back(e);
        haveToken = next();
    }
    count = static_cast<int>(entries.size());
    return 0;
}

}  // namespace

void PLT_cat_NextToken(const char* path, std::string& upper, std::string& token, int& length, int& kind,
                       double& value) {
    // On entry kind selects the action: -1 loads path, -2 drops the text, -3 rewinds, -4 does
    // nothing, and other values read a token. On return from a read it says what ended the token:
    // 1 for '=', 2 for the end of the statement, 3 for another character, -999 for the end of the
    // text.
    if (kind == -4) return;
    if (kind == -1) {
        g_buf = Buffer{};
        std::string native;
        std::FILE* f = path && PF_path_ToNative(path, native) == 0 ? std::fopen(native.c_str(), "rb") : nullptr;
        if (!f) {
            // A failed load leaves kind at -1, the only sign PLT_cat_Load has of it; the former
            // text is gone by then.
            kind = -1;
            return;
        }
        std::string raw;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) raw.append(chunk, n);
        std::fclose(f);
        g_buf.text = cardText(raw);
        kind = 0;
        return;
    }
    if (kind == -2) {
        g_buf = Buffer{};
        return;
    }
    if (kind == -3) {
        g_buf.pos = 0;
        return;
    }
    upper.clear();
    token.clear();
    length = 0;
    value = 0;
    const std::string& t = g_buf.text;
    std::size_t& p = g_buf.pos;
    while (p < t.size()) {
        const char c = t[p];
        if (c == '\'') {
            ++p;
            while (p < t.size() && t[p] != '\'') {
                // A backslash takes the next character as it stands, so a quoted token can hold a
                // quote. Blanks and separators inside the quotes belong to the token too.
                if (t[p] == '\\' && p + 1 < t.size()) ++p;
                token += t[p++];
            }
            if (p < t.size()) ++p;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '/') {
            while (p < t.size() && !ender(t[p])) token += t[p++];
        } else if (c == ';' || c == '\n') {
            // An end of statement without a token before it.
            ++p;
            continue;
        } else {
            ++p;
            continue;
        }
        length = static_cast<int>(token.size());
        for (char ch : token) upper += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
        // A word without a leading number gives 0, and "36in" gives 36. strtod also accepts "inf"
        // and "nan", hence the finite tests in parse.
        value = std::strtod(token.c_str(), nullptr);
        if (p >= t.size()) {
            kind = -999;
        } else {
            const char e = t[p++];
            kind = e == '=' ? 1 : (e == ';' || e == '\n') ? 2 : 3;
        }
        return;
    }
    kind = -999;
}

// Uses the shared buffer and empties it afterwards, so a text loaded through PLT_cat_NextToken is
// lost.
int PLT_cat_LoadText(const std::string& text, int& count, std::vector<PlotterEntry>& entries) {
    g_buf = Buffer{};
    g_buf.text = cardText(text);
    parse(count, entries);
    g_buf = Buffer{};
    return 0;
}

int PLT_cat_Load(int& count, std::vector<PlotterEntry>& entries) {
    // Emptied first, so a catalogue that cannot be opened leaves no old entries behind.
    PLT_cat_Free(count, entries);
    char buffer[kvdtrdv_short_path_size];
    const char* path = kvdtrdv_drive_path(0, kPlotterCatalogueName, buffer);
    std::string up, tok;
    int len = 0, kind = -1;
    double value = 0;
    PLT_cat_NextToken(path, up, tok, len, kind, value);
    if (kind == -1) return -1;
    parse(count, entries);
    kind = -2;
    PLT_cat_NextToken(nullptr, up, tok, len, kind, value);
    return 0;
}

// -1 only says that the list was already empty; count and entries are cleared either way.
int PLT_cat_Free(int& count, std::vector<PlotterEntry>& entries) {
    const bool had = !entries.empty();
    entries.clear();
    count = 0;
    return had ? 0 : -1;
}

// With reload 0 this only drops the kept list and gives count 0. After a failed load g_loaded
// stays false, so the next PLT_cat_GetEntry or PLT_cat_Find tries again.
int PLT_cat_Count(int reload, int& count) {
    int n = 0;
    PLT_cat_Free(n, g_entries);
    g_loaded = false;
    count = 0;
    if (!reload) return 0;
    if (PLT_cat_Load(n, g_entries) != 0) return -1;
    g_loaded = true;
    count = n;
    return 0;
}

int PLT_cat_GetEntry(int i, PlotterEntry& entry) {
    int n = 0;
    if (!g_loaded && PLT_cat_Count(1, n) != 0) return -1;
    if (i < 0 || static_cast<std::size_t>(i) >= g_entries.size()) return -1;
    entry = g_entries[static_cast<std::size_t>(i)];
    return 0;
}

// On entry number is the plotter number to fall back on; on success it becomes an index into
// entries, on failure 99.
int PLT_cat_FindByName(const char* name, int count, const std::vector<PlotterEntry>& entries, int& number) {
    std::string s = name ? std::string(name).substr(0, 20) : "";
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const int n = std::min(count, static_cast<int>(entries.size()));
    // Only a single hit counts; sheets and unnamed entries are passed over.
    auto unique = [&](auto&& test) {
        int found = -1, hits = 0;
        for (int i = 0; i < n; ++i) {
            const PlotterEntry& e = entries[static_cast<std::size_t>(i)];
            if (e.kind != 0 || e.name.empty() || !test(e.name)) continue;
            if (hits++ == 0) found = i;
        }
        return hits == 1 ? found : -1;
    };
    if (!s.empty()) {
        int i = unique([&](const std::string& e) { return e.compare(0, s.size(), s) == 0; });
        // The second try takes entries whose whole name begins the given one. It also settles an
        // exact name that starts another: with PLOT and PLOTB, "PLOT" hits both at first, but only
        // PLOT here.
        if (i < 0) i = unique([&](const std::string& e) { return s.compare(0, e.size(), e) == 0; });
        if (i >= 0) {
            number = i;
            return 0;
        }
    }
    // Reached with no name, or one that fits none or several; the first plotter with the number
    // wins.
    for (int i = 0; i < n; ++i) {
        const PlotterEntry& e = entries[static_cast<std::size_t>(i)];
        if (e.kind == 0 && !e.name.empty() && e.number == number) {
            number = i;
            return 0;
        }
    }
    number = 99;
    return -1;
}

// -1 can also mean that the catalogue did not load, and number is then unchanged.
int PLT_cat_Find(const char* name, int& number, PlotterEntry& entry) {
    int n = 0;
    if (!g_loaded && PLT_cat_Count(1, n) != 0) return -1;
    if (PLT_cat_FindByName(name, static_cast<int>(g_entries.size()), g_entries, number) != 0) return -1;
    entry = g_entries[static_cast<std::size_t>(number)];
    return 0;
}
