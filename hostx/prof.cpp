// hostx/prof.cpp — the exchange profile of the catalogue commands and the
// control files they write for a run.
#include "hostx/prof.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

// Turns a text profile into ExchangeSettings and back. Reading goes key by key: a fresh scan of
// the file finds the line, the value is cut out from between its quotes and then becomes a text, a
// flag or a choice number. Writing builds the whole text in memory from the same key table and
// passes it to a single replace call. Both directions share the key numbers 1 to 19 and the word
// tables, so a change to either table changes what is read and what is written. If the profile
// cannot be opened, reading falls back to built-in settings.
constexpr std::size_t kProfileLine = 255;
constexpr const char* kSet = "YES";
constexpr const char* kClear = "NO";
constexpr const char* kBackends[2] = {"LOCAL", "SHARED"};
constexpr const char* kChoice4[4] = {"NONE", "ASCII", "BIN", "AUTO"};  // values 0, 1, 2, 3 (at most 5 characters)
// The index is the value kept in choice_6. The value 5, one past the table, means free text held
// in choice_6_text.
constexpr const char* kChoice6[5] = {"PLAIN", "CARD", "PACKED", "WIDE", "OTHER"};

struct Key {
    const char* text;
};
// Key texts 1 to 19.
constexpr const char* kKeys[20] = {nullptr,     "HOSTNAME=", "VERBOSE=",  "CATALOGUE=", "HOSTCLASS=",
                                   "CODEMODE=", "KEEPLOG=",  "REPLACE=",  "NOTIFY=",    "BATCH=",
                                   "FORMAT1=",  "FORMAT2=",  "FORMAT3=",  "FORMAT4=",   "EXPAND=",
                                   "CARDFORM=", "RECFORM=",  "NOTEFORM=", "RELEASE21=", "CHECKIN="};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The array size is taken from the argument, so a field of 9 characters takes at most 8 and the
// terminator; longer text is cut.
template <std::size_t N>
void setText(char (&f)[N], const std::string& v) {
    const std::size_t n = v.size() < N - 1 ? v.size() : N - 1;
    std::memcpy(f, v.data(), n);
    f[n] = '\0';
}

// A missing file, a missing key and a value without a quote all give an empty text, so callers
// cannot tell them apart.
std::string text(const std::string& path, int key, std::size_t width) {
    std::string raw, v;
    if (HX_prof_FindValue(path, kHxProfileSection, kKeys[key], raw) != 0) return {};
    HX_prof_ParseValue(raw, 0, width, v);
    return v;
}

// Only YES, in upper or lower case, sets a flag. NO, an absent key and a padded "YES " all give 0.
std::int16_t flag(const std::string& path, int key) { return upper(text(path, key, 5)) == kSet ? 1 : 0; }

}  // namespace

std::string HX_prof_Path() {
    const char* p = kvdtrdv_install_path(kHxProfileFile);
    std::string native;
    if (!p || PF_path_ToNative(p, native) != 0) return {};
    return native;
}

// Searches an upper-cased copy of each line but returns the text from the line itself, so the
// value keeps its case. The first match after the section line wins.
int HX_prof_FindValue(const std::string& path, const char* section, const char* key, std::string& out) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return 1;
    const std::string sec = upper(section), k = upper(key);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.size() > kProfileLine) line.resize(kProfileLine);
        const std::string u = upper(line);
        if (!inSection) {
            inSection = u.find(sec) != std::string::npos;
            continue;
        }
        // The key search does not stop at the next section.
        const auto at = u.find(k);
        // The key may stand anywhere in the line. This works because no key text in the table is
        // contained in another.
        if (at != std::string::npos) {
            // The key text ends in its separator, which is kept: for HOSTNAME="Alpha" the key has
            // 9 characters, so out starts at 8 and is ="Alpha".
            out = line.substr(at + k.size() - 1);  // from the separator on
            return 0;
        }
    }
    return 1;
}

int HX_prof_ParseValue(const std::string& value, int form, std::size_t width, std::string& out) {
    out.clear();
    if (form == 0) {
        const auto q = value.find('"');
        if (q == std::string::npos) return 1;
        // Without a closing quote the value runs to the end of the line.
        const auto e = value.find('"', q + 1);
        out = value.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1);
    } else {
        const auto s = value.find('=');
        if (s == std::string::npos) return 1;
        // Only blanks after the separator are dropped: "= abc;x" gives "abc", and blanks before
        // the semicolon stay.
        std::size_t b = s + 1;
        while (b < value.size() && value[b] == ' ') ++b;
        const auto e = value.find(';', b);
        out = value.substr(b, e == std::string::npos ? std::string::npos : e - b);
    }
    if (out.size() > width) out.resize(width);
    return 0;
}

void HX_prof_Defaults(ExchangeSettings& s) {
    const ExchangeSettings d;
    std::memcpy(s.work, d.work, sizeof s.work);
    s.list_flag = 0;
    s.flag_1 = 0;
    setText(s.short_text, "HOST1");
    s.choice_4 = 3;
    s.flag_2 = 1;
    s.flag_3 = 0;
    s.flag_4 = 0;
    const char* names[4] = {"FORMAT01", "FORMAT02", "FORMAT03", "FORMAT04"};
    for (int i = 0; i < 4; ++i) setText(s.name_texts[i], names[i]);
    s.flag_6 = 1;
    s.flag_7 = 0;
    s.choice_6 = 0;
    setText(s.choice_6_text, "NONE");
    s.reserved_word = -1;
    s.backend = 1;
    s.flag_9 = 0;
    s.flag_8 = 1;
    s.flag_5 = 0;
}

void HX_prof_Read(const std::string& path, ExchangeSettings& s) {
    std::memset(s.work, 0, sizeof s.work);
    s.list_flag = 0;
    s.reserved_word = -1;
    s.backend = 1;
    // Only a file that cannot be opened brings the defaults. In a file that opens, an absent key
    // gives an empty text or 0, even where the default differs: flag_6 is 1 by default but 0
    // without its key.
    if (std::ifstream probe(path, std::ios::binary); !probe) {
        HX_prof_Defaults(s);
        return;
    }
    setText(s.host_name, text(path, 1, 20));
    s.flag_1 = flag(path, 2);
    const std::string b = upper(text(path, 3, 10));
    if (b == kBackends[1]) s.backend = 2;
    else if (b != kBackends[0]) kvdtrdv_status_printf("exchange profile: catalogue %s not known\n", b.c_str());
    setText(s.short_text, text(path, 4, 5));
    const std::string c4 = upper(text(path, 5, 5));
    s.choice_4 = 0;
    // The word need only occur in the value, so "BINAR" gives 2. A value with none of the words
    // leaves 0.
    for (int v : {1, 2, 3, 0})
        if (!c4.empty() && c4.find(kChoice4[v]) != std::string::npos) {
            s.choice_4 = static_cast<std::int16_t>(v);
            break;
        }
    s.flag_2 = flag(path, 6);
    s.flag_3 = flag(path, 7);
    s.flag_4 = flag(path, 8);
    s.flag_5 = flag(path, 9);
    for (int i = 0; i < 4; ++i) setText(s.name_texts[i], text(path, 10 + i, i == 0 ? 8 : 9));
    s.flag_6 = flag(path, 14);
    s.flag_7 = flag(path, 15);
    const std::string c6 = text(path, 16, 10);
    s.choice_6 = 5;
    s.choice_6_text[0] = '\0';
    for (int v = 0; v < 5; ++v)
        if (upper(c6).find(kChoice6[v]) != std::string::npos) {
            s.choice_6 = static_cast<std::int16_t>(v);
            break;
        }
    // c6 is searched in upper case but stored as written, up to 8 characters.
    if (s.choice_6 == 5) setText(s.choice_6_text, c6.substr(0, 8));
    s.flag_8 = flag(path, 17);
    s.flag_9 = flag(path, 18);
    s.flag_10 = flag(path, 19);
}

int HX_prof_Write(const std::string& path, const ExchangeSettings& s) {
    std::ostringstream o;
    auto t = [&](int key, const std::string& v) { o << kKeys[key] << '"' << v << "\"\n"; };
    // Writes the same two words that flag compares with, so a flag reads back as 0 or 1.
    auto f = [&](int key, std::int16_t v) { t(key, v ? kSet : kClear); };
    o << "; exchange profile of the drawing catalogue\n" << kHxProfileSection << "\n";
    t(1, s.host_name);
    f(2, s.flag_1);
    t(3, kBackends[s.backend == 2 ? 1 : 0]);
    t(4, upper(s.short_text));
    // A number outside the table is written as its first word, which keeps the index in range.
    t(5, kChoice4[s.choice_4 >= 0 && s.choice_4 <= 3 ? s.choice_4 : 0]);
    f(6, s.flag_2);
    f(7, s.flag_3);
    f(8, s.flag_4);
    f(9, s.flag_5);
    for (int i = 0; i < 4; ++i) t(10 + i, upper(s.name_texts[i]));
    f(14, s.flag_6);
    f(15, s.flag_7);
    // Any value outside 0 to 4 writes the free text, which reads back as 5 unless it contains one
    // of the table's words.
    t(16, s.choice_6 >= 0 && s.choice_6 < 5 ? kChoice6[s.choice_6] : upper(s.choice_6_text));
    f(17, s.flag_8);
    f(18, s.flag_9);
    f(19, s.flag_10);
    return PF_file_Replace(path, o.str()) == PF_FILE_OK ? 0 : 1;
}
