// toolkit/desc.cpp — interface description files: their tokenizer, named values, file search
// and the forms they describe.
#include "toolkit/desc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <vector>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "toolkit/pane.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/widg.h"

namespace {

// --- the one open file -------------------------------------------------------------

struct FileImage {
    // Set last in Open, once the data and the line table are complete. While it is false,
    // ReadToken answers DESC_EXHAUSTED and UIT_desc_Line answers 0.
    bool open = false;
    std::string name;                  // as it was opened, for diagnostics
    std::string data;                  // the whole file up to its first zero byte
    std::size_t pos = 0;               // read position
    std::vector<std::size_t> lines;    // offset of every line start, for diagnostics
};

// One named value, entered by UIT_desc_Define and found by Lookup. The two signature words are
// compared before the name, so most differing names are passed over without a string comparison.
struct Definition {
    std::uint32_t sig1 = 0;
    std::uint32_t sig2 = 0;
    std::string name;
    std::int32_t value = 0;
    // Tells a definition without a text (null given) from one with an empty text. UIT_desc_TextOf
    // answers its fallback for the first and the empty text for the second.
    bool hasText = false;
    std::string text;
};

// The description layer's globals; UIT_desc_Reset restores them.
struct DescState {
    FileImage file;
    std::vector<Definition> definitions;  // in order of definition
    // Borrowed: the rows are not copied, so the caller's table must stay alive until another one
    // is set or UIT_desc_Reset runs.
    const DescCommandName* commands = nullptr;
    std::int32_t commandCount = 0;
    // The value that START_OF_FORM_VARIANT must carry for UIT_desc_CreateForm to take that header.
    std::int32_t formVariant = 0;
    std::int32_t option = 0;
    std::map<std::int32_t, DescCloseFn> closeFns;  // by form id
};

// The state is built on the first call, so it can be used during the start-up of other static
// objects too.
DescState& S() {
    static DescState state;
    return state;
}

// A line end is not a delimiter: a word runs on across it. Statements therefore end with a
// semicolon, or start with '#', which turns their line end into one.
bool IsDelimiter(char c) { return c == '=' || c == ';' || c == ',' || c == ' ' || c == '\t'; }

// Blank, tab and comma give the same answer, so "A B" and "A,B" read alike.
std::int32_t StateOf(char delimiter) {
    switch (delimiter) {
    case '=': return DESC_EQUALS;
    case ';': return DESC_END;
    default: return DESC_NEXT;
    }
}

// Limits the first character only; once a word has begun it takes everything up to a delimiter. A
// character outside this set is skipped between tokens, so "_AB" is read as "AB".
bool IsWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '/';
}

// Changes ASCII letters only and does not depend on the locale, so keywords compare the same
// everywhere.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The number a word starts with: an optional minus, digits with an optional
// fraction and exponent. Names such as "INFO" or "NAN" are not numbers.
double LeadingNumber(const std::string& w) {
    // The first character decides where the digits must start. "-.5" has its point at index 1 and
    // a digit at index 2, so it counts as a number, while "-X" gives 0.
    std::size_t i = w[0] == '-' ? 1 : 0;
    const bool digit = i < w.size() && w[i] >= '0' && w[i] <= '9';
    const bool dotDigit = i + 1 < w.size() && w[i] == '.' && w[i + 1] >= '0' && w[i + 1] <= '9';
    if (!digit && !dotDigit) return 0;
    double v = 0;
    // Conversion stops at the first character that does not fit: "12ABC" gives 12. Unlike strtod,
    // from_chars ignores the locale, so the decimal sign is always a point.
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v, std::chars_format::general);
    if (r.ec != std::errc()) return 0;  // out of range
    return v;
}

// The first line starts at offset 0, and every line end adds the offset after it: "AB\nC" gives 0
// and 3. The leading 0 also keeps the table from being empty, which LineAt relies on.
void ComputeLines(FileImage& f) {
    f.lines.assign(1, 0);
    for (std::size_t i = 0; i < f.data.size(); ++i)
        if (f.data[i] == '\n') f.lines.push_back(i + 1);
}

std::int32_t LineAt(const FileImage& f, std::size_t pos) {
    const auto it = std::upper_bound(f.lines.begin(), f.lines.end(), pos);
    return static_cast<std::int32_t>(std::distance(f.lines.begin(), it));
}

// Assigning a fresh image also clears the name and the line table. Named values are separate and
// stay; UIT_desc_CloseFile drops those as well.
void Release() {
    FileImage& f = S().file;
    f = FileImage{};
}

// Loads the whole file into memory, so the stream is closed again before the first token is read.
// The file opened before is released first, even when this open then fails; an empty file opens
// normally and is exhausted at the first read.
std::int32_t Open(const char* file) {
    Release();
    if (file == nullptr || *file == 0) return DESC_FAILED;
    std::string native;
    if (PF_path_ToNative(file, native) != 0) return DESC_FAILED;
    try {
        // Opened at its end so that tellg gives the size. Binary mode keeps that size equal to the
        // number of bytes read.
        std::ifstream in(native, std::ios::binary | std::ios::ate);
        if (!in) return DESC_FAILED;
        const std::streamoff size = in.tellg();
        if (size < 0) return DESC_FAILED;
        std::string data(static_cast<std::size_t>(size), '\0');
        in.seekg(0);
        if (!in.read(data.data(), size)) return DESC_FAILED;
        const std::size_t zero = data.find('\0');
        if (zero != std::string::npos) data.resize(zero);
        FileImage& f = S().file;
        f.data = std::move(data);
        f.name = file;
        f.pos = 0;
        // Must come before the first token is read: ReadToken overwrites line ends of '#'
        // statements, and a table built later would miss those lines.
        ComputeLines(f);
        f.open = true;
        return DESC_OPENED;
    } catch (const std::bad_alloc&) {
        // The image may be half filled at this point, so it is emptied before the failure is
        // reported.
        Release();
        return DESC_FAILED;
    }
}

// Appends c to the token unless it is full; notes the overflow.
void Take(std::string& upper, std::string& written, char c, bool& cut) {
    // Both spellings grow together, so one length check covers them. Characters beyond the limit
    // are dropped but still consumed by the caller, so reading goes on after the token's real end.
    if (written.size() >= static_cast<std::size_t>(kDescTokenChars)) {
        cut = true;
        return;
    }
    written += c;
    upper += Upper(c);
}

// Reads one token and consumes the delimiter that ends it; the answer tells which delimiter that
// was. The loop passes over comments and separators until a token, a lone comma or the end of the
// data is met. An upper-case copy serves for comparing keywords, the other keeps the spelling for
// texts.
std::int32_t ReadToken(std::string& upper, std::string& written, double& number) {
    FileImage& f = S().file;
    std::string& d = f.data;
    upper.clear();
    written.clear();
    number = 0;
    if (!f.open) return DESC_EXHAUSTED;
    for (;;) {
        if (f.pos >= d.size()) return DESC_EXHAUSTED;
        const char c = d[f.pos];
        if (c == '/' && f.pos + 1 < d.size() && d[f.pos + 1] == '*') {
            const std::size_t end = d.find("*/", f.pos + 2);
            if (end == std::string::npos) {
                f.pos = d.size();
                return DESC_EXHAUSTED;
            }
            f.pos = end + 2;
            continue;
        }
        if (c == '#') {
            // The rest of the line is a statement: its line end becomes a
            // semicolon. Without a line end the end of the data ends it.
            const std::size_t lf = d.find('\n', f.pos + 1);
            // One character replaces another, so the offsets in the line table still hold. For
            // "#DEFINE A 3" and a line end, the token "3" now ends with DESC_END.
            if (lf != std::string::npos) d[lf] = ';';
            ++f.pos;
            continue;
        }
        // A comma met between tokens stands for an empty argument. "1,,3;" gives "1", an empty
        // token and "3", because the first comma was consumed with "1". In "A ,B" the blank ends
        // "A", so the comma gives an empty token there too.
        if (c == ',') {
            ++f.pos;
            return DESC_NEXT;
        }
        const std::size_t start = f.pos;
        bool cut = false;
        std::int32_t state = DESC_END;  // the end of the data ends the token as ';' would
        if (IsWordStart(c)) {
            while (f.pos < d.size()) {
                const char ch = d[f.pos++];
                if (IsDelimiter(ch)) {
                    state = StateOf(ch);
                    break;
                }
                Take(upper, written, ch, cut);
            }
            // Set for bare words only. Quoted text keeps the number 0, even when it holds digits.
            number = LeadingNumber(written);
        } else if (c == '"') {
            ++f.pos;
            bool closed = false;
            while (f.pos < d.size()) {
                const char ch = d[f.pos];
                // A backslash escapes only a quote or another backslash. Before any other
                // character it is an ordinary character, so a path such as "dir\file" needs no
                // doubling.
                if (ch == '\\' && f.pos + 1 < d.size() && (d[f.pos + 1] == '"' || d[f.pos + 1] == '\\')) {
                    Take(upper, written, d[f.pos + 1], cut);
                    f.pos += 2;
                    continue;
                }
                ++f.pos;
                if (ch == '"') {
                    closed = true;
                    break;
                }
                Take(upper, written, ch, cut);
            }
            // The text then runs to the end of the data. The token is still returned, with
            // DESC_END, and the message names the line where the quote was opened.
            if (!closed) {
                kvdtrdv_status_printf("%s, line %d: quoted text without its closing quote\n",
                                      f.name.c_str(), static_cast<int>(LineAt(f, start)));
            }
            // Whatever stands between the closing quote and the next delimiter is dropped, line
            // ends included. The delimiter is consumed here, just as after a bare word.
            while (f.pos < d.size()) {
                const char ch = d[f.pos++];
                if (IsDelimiter(ch)) {
                    state = StateOf(ch);
                    break;
                }
            }
        } else {
            ++f.pos;  // blanks, ';', '=', line ends and anything else between tokens
            continue;
        }
        if (cut) {
            kvdtrdv_status_printf("%s, line %d: a token longer than %d characters was cut\n",
                                  f.name.c_str(), static_cast<int>(LineAt(f, start)), kDescTokenChars);
        }
        return state;
    }
}

// Signature of a name over its first 16 characters; only a quick pre-test.
void Signature(const std::string& name, std::uint32_t& w1, std::uint32_t& w2) {
    // Each character adds its code less 32, divided by 4, shifted by 4 bits per position;
    // characters 9 to 16 go to the second word. "AB" gives 8 + (8 << 4) = 136, and so does "AC",
    // which is why Lookup compares the names as well. Larger parts spill into the next position
    // and sums may wrap; that does no harm, since only equality counts.
    w1 = 0;
    w2 = 0;
    for (std::size_t i = 0; i < name.size() && i < 16; ++i) {
        const std::int32_t part = (static_cast<unsigned char>(name[i]) - 32) / 4;
        const std::uint32_t shifted = static_cast<std::uint32_t>(part) << (4 * (i % 8));
        (i < 8 ? w1 : w2) += shifted;
    }
}

// Answers the first match in order of definition, so a name defined twice keeps its first value.
// The comparison is case-sensitive. The pointer is into the vector and is valid only until the
// next definition is added or the list is cleared.
const Definition* Lookup(const char* word) {
    if (word == nullptr) return nullptr;
    const std::string w = word;
    std::uint32_t s1 = 0, s2 = 0;
    Signature(w, s1, s2);
    for (const Definition& d : S().definitions)
        if (d.sig1 == s1 && d.sig2 == s2 && d.name == w) return &d;
    return nullptr;
}

// Cuts towards zero (3.9 gives 3, -3.9 gives -3) and holds larger numbers at the limits of 32
// bits. The tests come before the cast because converting a real that is out of range is
// undefined.
std::int32_t Truncate(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

std::string JoinSystemPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    const char last = dir.back();
    // Adds a separator only when the directory does not already end in one of the two kinds.
    return (last == '\\' || last == '/') ? dir + name : dir + '\\' + name;
}

// Upper and lower case count as equal. It keeps UIT_desc_OpenFile from trying a name with the
// extension doubled.
bool EndsWithExtension(const std::string& name) {
    const std::size_t n = std::strlen(kDescExtension);
    if (name.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (Upper(name[name.size() - n + i]) != Upper(kDescExtension[i])) return false;
    return true;
}

// The name inside the search directory of place, or "" when it cannot be built
// (an installation path that does not fit its buffer).
std::string InDirectory(std::int32_t place, const std::string& name) {
    if (place == DESC_PLACE_INTERFACE) {
        std::string dir;
        // The directory the layer names takes precedence; the installation's own subdirectory
        // serves only when the layer gives none. Whether the file exists is not tested here, so a
        // file missing from the layer's directory is not looked for in the installation's.
        if (GW_query_InterfaceDirectory(dir) == GW_OK && !dir.empty()) return JoinSystemPath(dir, name);
        const char* p = kvdtrdv_platform_path("sys", (std::string(kDescSubdirectory) + "\\" + name).c_str());
        return p ? p : "";
    }
    const char* p = kvdtrdv_platform_path("sys", name.c_str());
    return p ? p : "";
}

}  // namespace

// --- tokenizer ---------------------------------------------------------------------

std::int32_t UIT_desc_NextToken(const char* file, std::string& upper, std::string& written,
                                std::int32_t& length, std::int32_t& state, double& number) {
    // On entry state is the request, on return the answer. Requests other than open, release and
    // restart read a token, and only those fill in the texts, the length and the number. Release
    // and restart leave state as it was.
    switch (state) {
    case DESC_OPEN: state = Open(file); break;
    case DESC_RELEASE: Release(); break;
    case DESC_RESTART: S().file.pos = 0; break;
    default:
        state = ReadToken(upper, written, number);
        length = static_cast<std::int32_t>(written.size());
        break;
    }
    return state;
}

std::int32_t UIT_desc_Read(DescToken& t) {
    // The token still holds the answer of its last read, which UIT_desc_NextToken would take as a
    // request, so the read request is set again each time.
    t.state = DESC_READ;
    return UIT_desc_NextToken(nullptr, t.upper, t.written, t.length, t.state, t.number);
}

// Tries the candidates in order and leaves the first that opens as the current file. For a name
// without the extension these are the directory with the extension added, the directory with the
// plain name, and the name as it stands. A name that already has the extension skips the first;
// with asGiven only the last is tried.
std::int32_t UIT_desc_OpenFile(std::int32_t place, const char* name, std::int32_t asGiven) {
    if (name == nullptr || *name == 0) return -1;
    const std::string n = name;
    std::vector<std::string> tries;
    if (!asGiven) {
        if (!EndsWithExtension(n)) tries.push_back(InDirectory(place, n + kDescExtension));
        tries.push_back(InDirectory(place, n));
    }
    tries.push_back(n);
    std::string upper, written;
    std::int32_t length = 0;
    double number = 0;
    for (const std::string& path : tries) {
        // InDirectory answers an empty string when it could not build a path; the remaining
        // candidates are still tried.
        if (path.empty()) continue;
        std::int32_t state = DESC_OPEN;
        if (UIT_desc_NextToken(path.c_str(), upper, written, length, state, number) == DESC_OPENED) return 0;
    }
    return -1;
}

// The named values go with the file, so a DEFINE in one description does not reach the next. Texts
// obtained from UIT_desc_TextOf are invalid afterwards.
void UIT_desc_CloseFile() {
    Release();
    UIT_desc_FreeDefinitions();
}

const std::string& UIT_desc_FileName() { return S().file.name; }

// The read position is already past the delimiter of the last token. After the last token of a '#'
// statement it is at the start of the next line, and that line is the one answered.
std::int32_t UIT_desc_Line() { return S().file.open ? LineAt(S().file, S().file.pos) : 0; }

// --- named values ----------------------------------------------------------------------

std::int32_t UIT_desc_Define(const char* name, std::int32_t value, const char* text) {
    if (name == nullptr) return -1;
    try {
        Definition d;
        d.name = name;
        // Must be computed by the same function that Lookup uses, or the name would never be
        // found. Duplicates are not refused; the later one is simply not reached.
        Signature(d.name, d.sig1, d.sig2);
        d.value = value;
        if (text) {
            d.hasText = true;
            d.text = text;
        }
        S().definitions.push_back(std::move(d));
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// A defined name wins over the number. An undefined word that does not start with a number gives
// 0, since its token number is 0.
std::int32_t UIT_desc_Value(const char* word, double number) {
    const Definition* d = Lookup(word);
    return d ? d->value : Truncate(number);
}

// Looks up the upper-case spelling, so a name must have been defined in upper case to be found
// through a token. File definitions are stored that way.
std::int32_t UIT_desc_Value(const DescToken& t) { return UIT_desc_Value(t.upper.c_str(), t.number); }

// The text belongs to the definition, so the pointer must be used or copied before another value
// is defined or the definitions are freed.
const char* UIT_desc_TextOf(const char* word, const char* fallback) {
    const Definition* d = Lookup(word);
    return d && d->hasText ? d->text.c_str() : fallback;
}

void UIT_desc_FreeDefinitions() { S().definitions.clear(); }

// A null table or a count of 0 or less clears both fields, so the pointer and the count stay
// consistent.
void UIT_desc_SetCommandNames(const DescCommandName* rows, std::int32_t count) {
    S().commands = count > 0 ? rows : nullptr;
    S().commandCount = rows ? std::max(count, 0) : 0;
}

std::int32_t UIT_desc_CommandNames(const DescCommandName*& rows) {
    rows = S().commands;
    return rows ? S().commandCount : 0;
}

// Command names are entered first, then the word groups, and the callers read the file's own
// DEFINE statements after that. As the first definition wins, a file cannot redefine a built-in
// name. A failure does not stop the rest; it only makes the answer -1.
std::int32_t UIT_desc_DefineBuiltins() {
    std::int32_t r = 0;
    for (std::int32_t i = 0; i < S().commandCount; ++i)
        if (S().commands[i].name && UIT_desc_Define(S().commands[i].name, S().commands[i].code, nullptr) != 0)
            r = -1;
    // A word's value is its position in its table, so the order of the tables is part of the file
    // language. The counts below must match the lengths of the tables.
    const auto group = [&r](const char* const* names, int n) {
        for (int v = 0; v < n; ++v)
            if (UIT_desc_Define(names[v], v, nullptr) != 0) r = -1;
    };
    group(kDescKindNames, 8);
    group(kDescStateNames, 2);
    group(kDescAlignNames, 4);
    group(kDescDirectionNames, 4);
    group(kDescAnswerNames, 2);
    group(kDescActiveNames, 2);
    group(kDescArrowNames, 2);
    return r;
}

// --- variant, option, units ------------------------------------------------------------------

std::int32_t UIT_desc_SelectFormVariant(std::int32_t value) {
    S().formVariant = value;
    return 0;
}

std::int32_t UIT_desc_SetOption(std::int32_t value) {
    S().option = value;
    return 0;
}

std::int32_t UIT_desc_Option() { return S().option; }

// Turns a percentage of the window into its -1..1 space: 0 gives -1, 50 gives 0 and 75 gives 0.5.
// Values outside 0..100 are not clipped.
float UIT_desc_ToUnit(float v) { return v * 0.01f * 2.0f - 1.0f; }

// Null both for an unknown id and for a form created without a close callback, so callers test the
// result before calling it.
DescCloseFn UIT_desc_FormCloseFn(std::int32_t id) {
    const auto it = S().closeFns.find(id);
    return it == S().closeFns.end() ? nullptr : it->second;
}

// The segment keys handed out by FrameSegment are kept in that function and survive a reset.
void UIT_desc_Reset() {
    Release();
    DescState& s = S();
    s.definitions.clear();
    s.commands = nullptr;
    s.commandCount = 0;
    s.formVariant = 0;
    s.option = 0;
    s.closeFns.clear();
}

// --- form header ------------------------------------------------------------------------

namespace {

// Keywords of the form header.
constexpr const char* kFormStart = "START_OF_FORM";
constexpr const char* kFormVariantStart = "START_OF_FORM_VARIANT";
constexpr const char* kFormTitle = "FORM_CAPTION";
constexpr const char* kFormMode = "FORM_MODE_IS";
constexpr const char* kFormRect = "FORM_EXTENT";
constexpr const char* kFormPane2 = "SCROLL_PANE";
constexpr const char* kFormPane4 = "PANE_RESIZING";
constexpr const char* kFormEnd = "END_HEADER";
constexpr const char* kDefine = "DEFINE";

// Flags collected while reading a header.
constexpr std::int32_t kHasStart = 1, kHasTitle = 2, kIsModal = 4, kHasRect = 8, kHasPane = 16;

// Reads one argument token; an exhausted file leaves it empty.
DescToken Arg() {
    // Each call moves the file on by one token, so calls must be sequenced: separate statements or
    // declarators. Two calls among the arguments of one function could be evaluated in either
    // order and swap the values.
    DescToken t;
    UIT_desc_Read(t);
    return t;
}

// A token's number as a 32-bit real; numbers beyond its range are held at
// its largest value (a bare conversion of those would be undefined).
float Num(const DescToken& t) {
    const double v = t.number;
    if (!(v == v)) return 0.0f;
    const double big = std::numeric_limits<float>::max();
    return static_cast<float>(v > big ? big : v < -big ? -big : v);
}

// Tests the upper-case spelling, so "yes" and "YES" both begin with 'Y'. An empty token begins
// with nothing.
bool Begins(const DescToken& t, char c) { return !t.upper.empty() && t.upper[0] == c; }

}  // namespace

// Works in two stages: it collects the header's fields from the file, then closes the file and
// creates the object from the collected copies. The handler is added last, so a failure on the way
// leaves none behind. Answers the new form's id or -1.
std::int32_t UIT_desc_CreateForm(const char* name, std::int32_t parent, ObjRecordFn draw, DescCloseFn close,
                                 InputHandler handler) {
    if (UIT_desc_OpenFile(DESC_PLACE_INTERFACE, name, 0) != 0) return -1;
    // Needed for each file, because closing the previous one freed the built-in names too.
    UIT_desc_DefineBuiltins();
    std::int32_t flags = 0;
    // True once the plain start or the wanted variant's start has been met. Until then the fields
    // below are read and thrown away.
    bool header = false;
    std::string title;
    float rect[4] = {};
    std::int32_t pane = 0;
    DescToken kw;
    while (UIT_desc_Read(kw) != DESC_EXHAUSTED) {
        const std::string& k = kw.upper;
        if (k == kFormStart) {
            if (!header) flags |= kHasStart;
            header = true;
        } else if (k == kFormVariantStart) {
            // The argument is read before the test, so a variant that is not wanted is still
            // consumed and not mistaken for a keyword.
            const std::int32_t v = UIT_desc_Value(Arg());
            if (!header && v == S().formVariant) {
                header = true;
                flags |= kHasStart;
            }
        } else if (k == kFormTitle) {
            const DescToken t = Arg();
            if (header) {
                title = t.written;
                flags |= kHasTitle;
            }
        } else if (k == kFormMode) {
            const DescToken t = Arg();
            if (header && Begins(t, 'M')) flags |= kIsModal;
        } else if (k == kFormRect) {
            float r[4];
            // Read into a copy first, so the rectangle of a skipped variant does not touch the
            // form's.
            for (float& v : r) v = Num(Arg());
            if (header) {
                std::copy(r, r + 4, rect);
                flags |= kHasRect;
            }
        } else if (k == kFormPane2 || k == kFormPane4) {
            const DescToken t = Arg();
            if (header && Begins(t, 'Y')) {
                // The two settings are separate bits: both answered with yes give 2 + 4 = 6. A
                // later "no" does not clear a bit.
                pane |= k == kFormPane2 ? 2 : 4;
                flags |= kHasPane;
            }
        } else if (k == kFormEnd) {
            // The end of a skipped variant's header is passed over; reading stops at the first end
            // after the wanted header has begun.
            if (header) break;
        } else if (k == kDefine) {
            const DescToken n = Arg();
            const DescToken v = Arg();
            // The value is the number of the word itself, not looked up: naming an earlier
            // definition here gives 0, with that name as the text. Definitions count whether or
            // not a header has begun.
            UIT_desc_Define(n.upper.c_str(), Truncate(v.number), v.written.c_str());
        }
    }
    // From here on only the local copies are used; the named values are gone.
    UIT_desc_CloseFile();
    // The flags are compared as a number: start and rectangle make 1 + 8 = 9 and pass, while
    // start, title and mode make 1 + 2 + 4 = 7 and are refused.
    if (parent == -1 || flags <= kHasRect) return -1;
    const std::int32_t id = UIT_obj_NewId();
    if (id < 0) return -1;
    // Holds exactly the largest case: five fixed attributes and the title. A further attribute
    // needs a longer array.
    ObjectAttribute list[6];
    std::int32_t n = 0;
    list[n++] = UIT_obj_AttrFloats(objattr::rect, UIT_desc_ToUnit(rect[0]), UIT_desc_ToUnit(rect[1]),
                                   UIT_desc_ToUnit(rect[2]), UIT_desc_ToUnit(rect[3]));
    list[n++] = UIT_obj_AttrFloats(objattr::priority, 1.0f);
    list[n++] = UIT_obj_AttrByte(objattr::displayMode, 2);
    list[n] = ObjectAttribute{};
    list[n].code = objattr::drawFn;
    list[n++].record = draw;
    // The pane's menu: its close row runs the form's close callback, which
    // the form keeps by id.
    static const PaneMenu kFormMenu{0, nullptr, nullptr, [](std::int32_t, std::int16_t*, std::int32_t client) {
                                        // The lambda captures nothing, so it finds the callback
                                        // through the form's id when the row is chosen. Without a
                                        // callback the row does nothing and answers 0.
                                        const DescCloseFn closeForm = UIT_desc_FormCloseFn(client);
                                        return closeForm ? closeForm(0) : 0;
                                    }};
    list[n] = ObjectAttribute{};
    list[n].code = objattr::paneMenu;
    list[n++].paneMenu = &kFormMenu;
    if (flags & kHasTitle) {
        list[n] = ObjectAttribute{};
        list[n].code = objattr::title;
        list[n++].text = title.c_str();
    }
    if (UIT_obj_Create(id, parent, 0, n, list, pane) != 0) return -1;
    try {
        // Stored even when null. If memory runs out, the object just created is destroyed again,
        // so no form is left without its entry.
        S().closeFns[id] = close;
    } catch (const std::bad_alloc&) {
        UIT_obj_Destroy(id);
        return -1;
    }
    if (handler) {
        // A modal form's input goes through a handler, any other form's through a listener beside
        // the existing ones.
        if (flags & kIsModal)
            UIT_services().addHandler(2, 0, handler);
        else
            UIT_services().addListener(handler);
    }
    return id;
}

// --- panel language --------------------------------------------------------------------------

namespace {

// Keywords of the panel language.
constexpr const char* kVariant = "CASE_NUMBER";
constexpr const char* kVariantEnd = "END_CASE";
constexpr const char* kFrame = "FRAME_BEGINS";
constexpr const char* kBareFrame = "FRAME_BEGINS_NO_BACKDROP";
constexpr const char* kFrameEnd = "FRAME_END";
constexpr const char* kButtonBox = "BUTTON_GRID_DEFINITION";
constexpr const char* kBoxEnd = "BUTTON_GRID_DEF_END";
constexpr const char* kBoxButton = "BUTTON_GRID_BUTTON";
constexpr const char* kRadioGroup = "RADIO_GROUP_OPEN";
constexpr const char* kGroupEnd = "RADIO_GRP_END";
constexpr const char* kLabel = "STATIC_LABEL";
constexpr const char* kKeyedLabel = "LABEL_WITH_ITEM_KEY";
constexpr const char* kRadio = "RADIO_BUTTON_OPTION";
constexpr const char* kCheck = "CHECK_BOX_SELECTION";
constexpr const char* kChoice = "CHOICE_BUTTON_WITH_3TEXTS";
constexpr const char* kToggle = "TOGGLE_BUTTON_SWITCH";
constexpr const char* kNumeric = "NUMERIC_FIELD_WITH_SPINNERS";
constexpr const char* kLabelledEntry = "ENTRY_FIELD_WITH_A_LABEL";
constexpr const char* kEntry = "PLAIN_ENTRY_FIELD";
constexpr const char* kPlainArea = "PLAIN_OUTLINED_AREA";
constexpr const char* kTextArea = "TEXT_DISPLAY_REGION";
constexpr const char* kEtched = "ETCHED_FRAME_AREA";
constexpr const char* kHint = "ITEM_HINT_TEXT_LINE";
constexpr const char* kEntryOption = "ENTRY_FIELD_OPTION_IS";
constexpr const char* kPush = "PUSH_BUTTON_ACTION";
constexpr const char* kMarkBox = "MARK_BOX_WITH_DIRECTIONS";
constexpr const char* kPicture = "PICTURE_BUTTON_CONTROL";
constexpr const char* kList = "LIST_BOX_WINDOW";
constexpr const char* kCycle = "CYCLE_CHOICE_ITEM";
constexpr const char* kTitled = "TITLED_FRAME_BOX";
constexpr const char* kChoiceEntry = "CHOICE_OPTION";
constexpr const char* kLinks = "FIELD_LINKAGE";
// The entry option word that switches the option on.
constexpr const char* kEntryOptionOn = "ON";
// The share of a pop-up choice's rectangle its label takes.
constexpr float kCycleLabelShare = 0.4f;

// Segment keys of named frames: one key per name, for the whole session.
std::int32_t FrameSegment(const std::string& name) {
    static std::map<std::string, std::int32_t> keys;
    static std::int32_t next = 0x28000001;
    // The same name gives the same key in any panel and file: the first name gets 0x28000001, the
    // next new one 0x28000002, and asking again for the first gives 0x28000001 again.
    const auto it = keys.find(name);
    if (it != keys.end()) return it->second;
    try {
        keys.emplace(name, next);
    } catch (const std::bad_alloc&) {
        return next;  // an unnamed frame still gets a segment
    }
    return next++;
}

// Reads four numbers of a rectangle.
struct Rect {
    float v[4];
};
// Reads the numbers in file order, without sorting the corners; a statement that needs them
// ordered does so itself.
Rect ArgRect() {
    Rect r{};
    for (float& x : r.v) x = Num(Arg());
    return r;
}

// Carries what one statement leaves for the next: the current case, the open frame, the button
// grid and the radio group. Statement reads a statement's arguments in full before it asks
// Applies, so a skipped case still moves the file on correctly.
struct PanelReader {
    Panel* panel;
    std::int32_t requested;
    // Statements before the first CASE_NUMBER belong to case 0, so they apply only when case 0 is
    // requested.
    std::int32_t variant = 0;
    bool frameOpen = false;
    // Not owned: the panel owns the item, and this pointer lets the following grid buttons find
    // their grid.
    PanelItem* box = nullptr;
    RadioGroup* group = nullptr;

    bool Applies() const { return variant == requested; }
    StyleBody& Style() { return panel->style; }

    // A null item, or one of a case not requested, is dropped without a message.
    void Add(ItemPtr item) {
        if (item && Applies()) UIT_panel_AppendItem(panel, std::move(item));
    }

    // One statement; false when the keyword is not one of the language's.
    bool Statement(const std::string& k) {
        // Definitions are taken from skipped cases too. When two cases define the same name, the
        // first in the file holds, whichever case is requested.
        if (k == kDefine) {
            const DescToken n = Arg();
            const DescToken v = Arg();
            UIT_desc_Define(n.upper.c_str(), Truncate(v.number), v.written.c_str());
        } else if (k == kVariant) {
            variant = UIT_desc_Value(Arg());
        } else if (k == kVariantEnd) {
            // A number different from the requested one, so nothing applies until the next
            // CASE_NUMBER. With case 2 requested the current case becomes 3.
            variant = requested + 1;
        } else if (k == kFrame || k == kBareFrame) {
            const DescToken name = Arg();
            const Rect r = ArgRect();
            // Frames do not nest: a second start while one is open is read and ignored.
            if (Applies() && !frameOpen) {
                // The segment is opened before the background is made and stays open for the items
                // that follow, until CloseFrame.
                GW_seg_Open(FrameSegment(name.upper));
                UIT_widg_Background(Style(), r.v[0], r.v[1], r.v[2], r.v[3],
                                    k == kFrame ? BACKGROUND_DRAWN : BACKGROUND_NONE);
                frameOpen = true;
            }
        } else if (k == kFrameEnd) {
            // Not tied to the current case. The end of a frame that was never opened does nothing,
            // because CloseFrame checks for itself.
            CloseFrame();
        } else if (k == kButtonBox) {
            const Rect r = ArgRect();
            const float a = Num(Arg());
            const std::int32_t b = Truncate(Arg().number);
            const std::int32_t c = Truncate(Arg().number);
            const std::int32_t p = UIT_desc_Value(Arg());
            const std::int32_t q = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies()) {
                ItemPtr item = UIT_widg_ButtonBox(Style(), r.v[0], r.v[1], r.v[2], r.v[3], a, b, c, p, q, key);
                // Taken before the item is moved away. It becomes the current grid only if the
                // panel accepted the item, because otherwise the item no longer exists.
                PanelItem* raw = item.get();
                if (item && UIT_panel_AppendItem(panel, std::move(item)) == 0) box = raw;
            }
        } else if (k == kBoxEnd) {
            if (Applies()) box = nullptr;
        } else if (k == kBoxButton) {
            const DescToken label = Arg(), text2 = Arg();
            const std::int32_t key = UIT_desc_Value(Arg());
            const std::int32_t kind = UIT_desc_Value(Arg());
            const DescToken command = Arg();
            const std::int32_t flags = UIT_desc_Value(Arg());
            const std::int32_t active = UIT_desc_Value(Arg());
            const DescToken text4 = Arg();
            // A button outside a grid has nothing to belong to and is dropped. The command goes
            // along twice: as its text and as its value, which is the code of a known command
            // name.
            if (Applies() && box)
                Add(UIT_widg_BoxButton(Style(), box, label.written.c_str(), text2.written.c_str(), key, kind,
                                       command.written.c_str(), UIT_desc_Value(command), flags, active,
                                       text4.written.c_str()));
        } else if (k == kRadioGroup) {
            if (Applies()) {
                RadioGroup* g = nullptr;
                if (UIT_panel_NewGroup(panel, g) == 0) group = g;
            }
        } else if (k == kGroupEnd) {
            // Ends the group whatever the current case, unlike the end of a button grid.
            group = nullptr;
        } else if (k == kLabel || k == kKeyedLabel) {
            const float x = Num(Arg()), y = Num(Arg());
            const DescToken text = Arg();
            const std::int32_t key = k == kKeyedLabel ? UIT_desc_Value(Arg()) : ITEM_KEY_NONE;
            if (Applies()) Add(UIT_widg_Label(Style(), x, y, text.written.c_str(), key));
        } else if (k == kRadio || k == kCheck || k == kToggle) {
            const float x = Num(Arg()), y = Num(Arg());
            const DescToken text = Arg();
            const std::int32_t state = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            // Returning here is possible because all five arguments have been read; true still
            // tells the caller that the keyword was known.
            if (!Applies()) return true;
            if (k == kRadio) {
                // A radio button needs the group it shares with its neighbours; without an open
                // group it is left out.
                if (group) Add(UIT_widg_Radio(Style(), x, y, text.written.c_str(), key, state, group));
            } else if (k == kCheck) {
                Add(UIT_widg_Check(Style(), x, y, text.written.c_str(), key, state));
            } else {
                Add(UIT_widg_Toggle(Style(), x, y, text.written.c_str(), key, state));
            }
        } else if (k == kChoice) {
            const float x = Num(Arg()), y = Num(Arg()), value = Num(Arg());
            const DescToken t1 = Arg(), t2 = Arg(), t3 = Arg();
            const std::int32_t state = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies())
                Add(UIT_widg_Choice(Style(), x, y, value, t1.written.c_str(), t2.written.c_str(),
                                    t3.written.c_str(), key, state));
        } else if (k == kNumeric) {
            // Lower and upper limit, then the step; the field's text gives its
            // initial value.
            const Rect r = ArgRect();
            const float lower = Num(Arg()), upper = Num(Arg());
            const std::int32_t step = Truncate(Arg().number);
            const DescToken label = Arg(), text = Arg(), unit = Arg();
            const std::int32_t arrows = Truncate(Arg().number);
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies()) {
                // Worked out from the characters, because a quoted token has the number 0: "12.5"
                // in quotes starts the field at 12.5. An empty text starts it at the lower limit.
                const float value = text.written.empty() ? lower : static_cast<float>(LeadingNumber(text.written));
                Add(UIT_widg_Numeric(Style(), r.v[0], r.v[1], r.v[2], r.v[3], value, static_cast<float>(step),
                                     lower, upper, label.written.c_str(), text.written.c_str(),
                                     unit.written.c_str(), arrows, key));
            }
        } else if (k == kLabelledEntry) {
            const float x = Num(Arg()), y = Num(Arg()), width = Num(Arg());
            const std::int32_t length = Truncate(Arg().number);
            const DescToken label = Arg(), text = Arg();
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies())
                Add(UIT_widg_LabelledEntry(Style(), x, y, width, length, label.written.c_str(),
                                           text.written.c_str(), key));
        } else if (k == kEntry) {
            const Rect r = ArgRect();
            const DescToken text = Arg();
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies()) Add(UIT_widg_Entry(Style(), r.v[0], r.v[1], r.v[2], r.v[3], text.written.c_str(), key));
        } else if (k == kPlainArea || k == kTextArea) {
            const Rect r = ArgRect();
            const std::int32_t state = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            if (!Applies()) return true;
            if (k == kPlainArea)
                Add(UIT_widg_PlainArea(Style(), r.v[0], r.v[1], r.v[2], r.v[3], key, state));
            else
                Add(UIT_widg_Text(Style(), r.v[0], r.v[1], r.v[2], r.v[3], key, state));
        } else if (k == kEtched) {
            const Rect r = ArgRect();
            const std::int32_t value = UIT_desc_Value(Arg());
            if (Applies()) Add(UIT_widg_Area(Style(), r.v[0], r.v[1], r.v[2], r.v[3], value));
        } else if (k == kHint) {
            const std::int32_t key = UIT_desc_Value(Arg());
            const DescToken text = Arg();
            if (Applies()) UIT_panel_SetHint(panel, key, text.written.c_str());
        } else if (k == kEntryOption) {
            const std::int32_t key = UIT_desc_Value(Arg());
            const DescToken word = Arg();
            // The first two characters decide, in either case of letters.
            if (Applies()) UIT_panel_SetPlainEcho(panel, key, word.upper.compare(0, 2, kEntryOptionOn) == 0);
        } else if (k == kPush || k == kPicture) {
            const Rect r = ArgRect();
            const DescToken text = Arg();
            const std::int32_t state = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            if (!Applies()) return true;
            if (k == kPush)
                Add(UIT_widg_Button(Style(), r.v[0], r.v[1], r.v[2], r.v[3], text.written.c_str(), key, state));
            else
                Add(UIT_widg_PictureButton(Style(), r.v[0], r.v[1], r.v[2], r.v[3], text.written.c_str(), key,
                                           state, group));
        } else if (k == kMarkBox) {
            const Rect r = ArgRect();
            const DescToken direction = Arg();
            const std::int32_t state = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            // The first letter chooses the mode: "UP" gives 2, "DOWN" 3, "RIGHT" 1. Any other
            // word, or an empty one, gives 0.
            std::int32_t mode = 0;
            if (Begins(direction, 'U')) mode = 2;
            else if (Begins(direction, 'D')) mode = 3;
            else if (Begins(direction, 'R')) mode = 1;
            if (Applies()) Add(UIT_widg_MarkBox(Style(), r.v[0], r.v[1], r.v[2], r.v[3], mode, key, state));
        } else if (k == kList) {
            const Rect r = ArgRect();
            // Despite its name the value is handed on to UIT_panel_NewList.
            const std::int32_t ignored = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies()) Add(UIT_panel_NewList(Style(), r.v[0], r.v[1], r.v[2], r.v[3], ignored, key));
        } else if (k == kCycle) {
            const Rect r = ArgRect();
            const DescToken t1 = Arg(), t2 = Arg();
            const std::int32_t flag = UIT_desc_Value(Arg());
            const std::int32_t key = UIT_desc_Value(Arg());
            // The label (first text) takes the left part of the rectangle when
            // there is one; the field the rest; the second text is the field's.
            if (Applies()) {
                // The corners may be given in any order. For x from 10 to 60 with a label, the
                // field starts at 10 + 50 x 0.4 = 30 and is 30 wide; without a label it starts at
                // 10 and is 50 wide.
                const float x0 = std::min(r.v[0], r.v[2]), x1 = std::max(r.v[0], r.v[2]);
                const float fieldX = t1.written.empty() ? x0 : x0 + (x1 - x0) * kCycleLabelShare;
                Add(UIT_panel_NewCycle(Style(), x0, std::min(r.v[1], r.v[3]), fieldX, x1 - fieldX,
                                       t1.written.c_str(), t2.written.c_str(), flag, key));
            }
        } else if (k == kTitled) {
            const Rect r = ArgRect();
            const std::int32_t alignment = UIT_desc_Value(Arg());
            const DescToken text = Arg();
            const std::int32_t key = UIT_desc_Value(Arg());
            if (Applies())
                Add(UIT_widg_TitleText(Style(), r.v[0], r.v[1], r.v[2], r.v[3], alignment, text.written.c_str(), key));
        } else if (k == kChoiceEntry) {
            const std::int32_t key = UIT_desc_Value(Arg());
            const std::int32_t value = UIT_desc_Value(Arg());
            const std::int32_t value2 = UIT_desc_Value(Arg());
            const DescToken text = Arg();
            // The statement's first value is the choice's mark, its second the value.
            if (Applies()) UIT_panel_AddChoice(panel, key, value, value2, text.written.c_str());
        } else if (k == kLinks) {
            const std::int32_t key = UIT_desc_Value(Arg());
            const std::int32_t next = UIT_desc_Value(Arg());
            const std::int32_t other = UIT_desc_Value(Arg());
            // The statement names the next field first; the panel takes the
            // previous one first.
            if (Applies()) UIT_panel_SetLinks(panel, key, other, next);
        } else {
            // Only the keyword has been read at this point, so its arguments are still in the file
            // for the caller's style reader.
            return false;
        }
        return true;
    }

    // May be called at any time, as it does nothing without an open frame. The flush follows the
    // closing, when the segment is complete.
    void CloseFrame() {
        if (!frameOpen) return;
        GW_seg_Close();
        GW_draw_Flush();
        frameOpen = false;
    }
};

}  // namespace

// Reads statements until the file is exhausted and adds those of the requested case to the panel.
// The answer is -1 only when there is no panel or the file cannot be opened; items that could not
// be made do not change the 0.
std::int32_t UIT_desc_ReadPanel(const char* name, Panel* panel, std::int32_t variant) {
    if (panel == nullptr || UIT_desc_OpenFile(DESC_PLACE_INTERFACE, name, 0) != 0) return -1;
    UIT_desc_DefineBuiltins();
    PanelReader reader{panel, variant};
    DescToken kw;
    while (UIT_desc_Read(kw) != DESC_EXHAUSTED) {
        if (kw.upper.empty()) continue;  // a lone comma between statements
        // Keywords outside the panel language are passed to the style reader, along with whether
        // the current case applies.
        if (!reader.Statement(kw.upper))
            UIT_style_ReadAttribute(reader.Applies() ? 1 : 0, kw.upper.c_str(), &panel->style);
    }
    // Closes a frame whose end is missing from the file, so that no segment stays open.
    reader.CloseFrame();
    UIT_desc_CloseFile();
    return 0;
}

// Creates the panel on the given window and fills it from the file. When reading fails the answer
// is -1, but the caller still receives the panel made so far and owns it.
std::int32_t UIT_desc_CreatePanel(const char* name, std::unique_ptr<Panel>& panel, std::int32_t variant,
                                  std::int32_t window, std::int32_t formId) {
    GW_win_Select(window);
    panel = UIT_panel_New();
    if (!panel) return -1;
    // The panel's window reports the pointer over its items (for hints).
    GW_win_SetOptions("hover=on");
    // Set before reading, so the window is already known while the items are being made.
    panel->window = window;
    try {
        // A null name becomes an empty one here; reading then fails, as UIT_desc_OpenFile refuses
        // null. If memory runs out, the panel goes on without its name.
        panel->name = name ? name : "";
    } catch (const std::bad_alloc&) {
    }
    const std::int32_t r = UIT_desc_ReadPanel(name, panel.get(), variant);
    // The form's id is entered only after reading, so code that runs while the items are made
    // cannot rely on it.
    panel->formId = formId;
    panel->window = window;
    return r;
}
