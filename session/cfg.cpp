// session/cfg.cpp — the text configuration file: the fonts the text-input panel
// offers.
#include "session/cfg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/path.h"

// The list of fonts is built from a text file and searched by file name, key or number. Reading
// splits the file into lines, checks the three fields of each and inserts the entry at its sorted
// place; an empty list falls back to the built-in entries. Numbering comes last, because each
// insertion can shift the order. A new read clears the entries, so pointers returned by the find
// functions do not outlast it.
TextConfig TEXTCFG;

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Entries offered when the file gives none: each only when its key file is there.
struct BuiltIn {
    const char* file;
    const char* key;
    const char* name;
};
constexpr BuiltIn kBuiltIns[3] = {
    {"standard.key", "STANDARD", "Standard"},
    {"symbols.key", "SYMBOLS", "Symbols"},
    {"commonfont.k", "COMMON", "Common characters"},
};

// An empty result stands for any failure, and the callers test for it before opening.
std::string NativePath(const std::string& name) {
    const std::string rel = std::string(kCfgDirectory) + "\\" + name;
    const char* path = kvdtrdv_install_path(rel.c_str());
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return {};
    return native;
}

// Mode "r+b" tests for write access without creating or truncating the file.
bool Opens(const std::string& native, const char* mode) {
    if (native.empty()) return false;
    File f(std::fopen(native.c_str(), mode));
    return f != nullptr;
}

std::string Upper(const char* s) {
    std::string u(s);
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

void Add(const std::string& file, const std::string& key, const std::string& display) {
    TextConfigEntry e;
    std::memcpy(e.fileName, file.data(), std::min<std::size_t>(file.size(), 12));
    std::memset(e.key, ' ', sizeof e.key);
    // The key is blank-padded to 16 without a terminator, so it must be compared by length, as
    // SES_cfg_FindByKey does.
    std::memcpy(e.key, key.data(), std::min<std::size_t>(key.size(), 16));
    std::memcpy(e.displayName, display.data(), std::min<std::size_t>(display.size(), 20));
    for (const char* x : kCfgExcludedNames)
        if (file.compare(0, std::strlen(x), x) == 0) e.number = -1;
    const std::string name = Upper(e.displayName);
    // The new entry goes before the first one whose name is greater, so it lands behind equal
    // names. With "Alpha" and "Symbols" listed, "standard" goes between them.
    auto it = std::find_if(TEXTCFG.entries.begin(), TEXTCFG.entries.end(),
                           [&](const TextConfigEntry& o) { return Upper(o.displayName) > name; });
    try {
        TEXTCFG.entries.insert(it, e);
    } catch (const std::bad_alloc&) {
        kvdtrdv_status_printf("Text configuration: no memory for the entry %s\n", file.c_str());
    }
}

// One field from p: leading blanks skipped, cut at a terminator, trailing
// blanks dropped. raw is the field's length before trimming.
std::string Field(const std::string& s, std::size_t& raw) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    // The search starts at b, so e cannot fall below it. For " abc ; note" b is 1 and e is 5,
    // which gives "abc" with raw 11.
    std::size_t e = s.find_first_of(kCfgTerminators, b);
    if (e == std::string::npos) e = s.size();
    raw = s.size();
    std::string f = s.substr(b, e - b);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.pop_back();
    return f;
}

void Bad(const char* what, const std::string& text) {
    kvdtrdv_status_printf("Text configuration: a line with a bad %s is skipped\n", what);
    kvdtrdv_status_printf("  %s\n", text.c_str());
}

void ReadLine(const std::string& line) {
    std::size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos || line[b] == '#') return;
    std::string parts[3];
    std::size_t from = 0;
    int n = 0;
    // n ends as the number of parts found, at most 3; whatever follows a third separator is
    // ignored. "a.key|A" gives n = 2 and is refused for its display name.
    for (; n < 3; ++n) {
        const std::size_t sep = line.find(kCfgSeparator, from);
        parts[n] = line.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
        if (sep == std::string::npos) {
            ++n;
            break;
        }
        from = sep + 1;
    }
    std::size_t raw = 0;
    const std::string file = Field(parts[0], raw);
    if (file.empty()) return;  // no first field: skipped silently
    if (raw > kCfgFieldMax || file.size() > 12) return Bad("file name", line);
    const std::string key = Field(parts[1], raw);
    if (n < 2 || raw > kCfgFieldMax || key.empty() || key.size() > 16) return Bad("key", line);
    const std::string display = Field(parts[2], raw);
    if (n < 3 || raw > kCfgFieldMax || display.empty()) return Bad("display name", line);
    Add(file, key, display);
}

}  // namespace

std::int32_t SES_cfg_ReadFile(const char* name) {
    const std::string native = NativePath(name ? name : "");
    File f(native.empty() ? nullptr : std::fopen(native.c_str(), "rb"));
    if (!f) {
        kvdtrdv_status_printf("Text configuration file %s cannot be opened\n",
                              native.empty() ? (name ? name : "") : native.c_str());
    } else {
        TEXTCFG.entries.clear();  // the file read again replaces what it gave before
        std::string line;
        bool tooLong = false;
        // At the end of the file the loop runs once more while text is pending, so a last line
        // without a newline is still taken.
        for (int c; (c = std::fgetc(f.get())) != EOF || !line.empty() || tooLong;) {
            if (c == EOF || c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (tooLong) Bad("length", line.substr(0, 60) + "...");
                else ReadLine(line);
                line.clear();
                tooLong = false;
                if (c == EOF) break;
                continue;
            }
            // Further characters are dropped until the newline, so an overlong line does not grow
            // in memory.
            if (static_cast<int>(line.size()) >= kCfgLineMax) tooLong = true;
            else line += static_cast<char>(c);
        }
    }
    if (TEXTCFG.entries.empty()) {
        for (const BuiltIn& b : kBuiltIns)
            if (Opens(NativePath(b.file), "rb")) Add(b.file, b.key, b.name);
    }
    const std::string companion = NativePath(kCfgCompanionName);
    // The flag is 1 when the companion file can also be written and 0 when it can only be read;
    // without the file it keeps its value.
    if (Opens(companion, "rb")) TEXTCFG.companion = Opens(companion, "r+b") ? 1 : 0;
    SES_cfg_NumberEntries();
    return 0;
}

TextConfigEntry* SES_cfg_FindEntry(const char* fileName) {
    if (!fileName) return nullptr;
    const std::string want = Upper(fileName);
    for (TextConfigEntry& e : TEXTCFG.entries)
        if (Upper(e.fileName) == want) return &e;
    return nullptr;
}

TextConfigEntry* SES_cfg_FindByKey(const char* key) {
    if (!key) return nullptr;
    char k[16];
    std::memset(k, ' ', sizeof k);
    // Only the first 16 characters of a longer key count.
    std::memcpy(k, key, strnlen(key, 16));
    for (TextConfigEntry& e : TEXTCFG.entries)
        if (std::memcmp(e.key, k, 16) == 0) return &e;
    return nullptr;
}

// With -1 this gives the first entry left out of the numbering, if there is one.
TextConfigEntry* SES_cfg_FindNumber(std::int32_t n) {
    for (TextConfigEntry& e : TEXTCFG.entries)
        if (e.number == n) return &e;
    return nullptr;
}

void SES_cfg_NumberEntries() {
    std::int32_t n = 0;
    // Excluded entries keep -1 and use up no number: three entries with the second excluded get 0,
    // -1 and 1, and numbered becomes 2.
    for (TextConfigEntry& e : TEXTCFG.entries)
        if (e.number != -1) e.number = n++;
    TEXTCFG.numbered = n;
}

void SES_cfg_Reset() { TEXTCFG = {}; }
