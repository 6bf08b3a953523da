// store/text.cpp — blank-padded character fields and the small text formatters of file headers
// and messages.
#include "store/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "store/math.h"
#include "store/rec.h"
#include "store/tol.h"
#include "store/msg.h"

TextHelperState TEXTSTATE;

void MS_text_Reset() {
    TEXTSTATE = {};
    QuoteCharacter = kDefaultQuoteCharacter;
}

void MS_text_AssignField(char* dst, int s1, int e1, const char* src, int s2, int e2) {
    int dn = e1 - s1 + 1;
    if (dn <= 0) return;
    int sn = e2 - s2 + 1;
    // Taken first: the destination may overlap the source.
    std::string from = sn > 0 ? std::string(src + s2 - 1, static_cast<std::size_t>(sn)) : std::string();
    for (int i = 0; i < dn; ++i) dst[s1 - 1 + i] = i < sn ? from[static_cast<std::size_t>(i)] : ' ';
}

void MS_text_CopyPadded(char* dst, int dstlen, const char* src, int n) {
    int m = n < dstlen ? n : dstlen;
    if (m <= 0) return;
    std::memmove(dst, src, static_cast<std::size_t>(m));
    if (dstlen > m) std::memset(dst + m, ' ', static_cast<std::size_t>(dstlen - m));
}

std::int16_t MS_text_SameChars(const char* a, int ia, const char* b, int ib, int n) {
    if (n <= 0) return 1;
    return std::memcmp(a + ia - 1, b + ib - 1, static_cast<std::size_t>(n)) == 0 ? 1 : 0;
}

std::int16_t MS_text_FindChar(const char* str, const char& c) {
    if (!str) return 0;
    for (int i = 0; str[i]; ++i)
        if (str[i] == c) return static_cast<std::int16_t>(i + 1);
    return 0;
}

std::int16_t MS_text_FindCharInRange(const char* field, int from, int to, const char& c) {
    for (int col = from; col <= to; ++col) {
        char ch = field[col - 1];
        if (ch == '\0') return 0;
        if (ch == c) return static_cast<std::int16_t>(col);
    }
    return 0;
}

std::int16_t MS_text_FindCloseParen(const char* text) {
    for (int i = 0; i < 80; ++i)
        if (text[i] == ')') return static_cast<std::int16_t>(i);
    return 80;
}

std::int16_t MS_text_LastCloseParen(const char* str) {
    const char* p = std::strrchr(str, ')');
    return static_cast<std::int16_t>(p ? p - str : static_cast<std::ptrdiff_t>(std::strlen(str)));
}

void MS_text_AlignInField(int lo, int hi, int mode, int width, std::int16_t& start, std::int16_t& end) {
    int s;
    switch (mode) {
    case 1: s = lo; break;
    case 2:
        s = (hi - lo + 1) / 2 + lo - width / 2;
        if (s < lo) s = lo;
        break;
    case 3: s = hi - width + 1; break;
    default:
        start = 0;
        end = 0;
        return;
    }
    start = static_cast<std::int16_t>(s);
    end = static_cast<std::int16_t>(s + width - 1);
}

namespace {
void copyBounded(char* dst, const char* src, std::size_t size) {
    std::size_t n = ::strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}
}  // namespace

void MS_text_FormatReal(double value, char* buffer) {
    char work[40];
    std::snprintf(work, sizeof work, "%.6E", value);
    char* e = std::strchr(work, 'E');
    if (!e) {  // inf, nan
        copyBounded(buffer, work, kFormatRealSize);
        return;
    }
    if (e[1] == '-') {
        copyBounded(buffer, "0.0", kFormatRealSize);
        return;
    }
    const char* digits = e + 2;
    while (digits[0] == '0' && digits[1] != '\0') ++digits;
    // The exponent takes the place of the last three mantissa digits.
    int keep = static_cast<int>(e - work) - 3;
    std::string out(work, static_cast<std::size_t>(keep));
    out += 'E';
    out += e[1];
    out += digits;
    copyBounded(buffer, out.c_str(), kFormatRealSize);
}

std::uint16_t MS_text_ParseHex(const char* str) {
    std::uint16_t v = 0;
    if (!str) return 0;
    for (; *str; ++str) {
        int d;
        char c = *str;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else break;
        v = static_cast<std::uint16_t>(v * 16 + d);
    }
    return v;
}

void MS_text_ConvertDoubleByte(int toBytes, std::uint8_t* text, const std::int16_t& n) {
    if (n <= 0) return;
    TEXTSTATE.doubleByte = 1;
    if (toBytes) {
        bool wide = false;
        for (int i = 0; i < n; ++i) {
            std::uint16_t w = le::u16(text + 2 * i);
            if (w == 254) le::put16(text + 2 * i, 255);
            if (w > 0xFF) wide = true;
        }
        // A character outside the byte range keeps the whole text in words.
        if (!wide)
            for (int i = 0; i < n; ++i) text[i] = text[2 * i];
    } else {
        for (int i = n - 1; i >= 0; --i) {
            std::uint16_t w = text[i];
            le::put16(text + 2 * i, w == 255 ? 254 : w);
        }
    }
    TEXTSTATE.doubleByte = 0;
}

void MS_text_FormatNumber3(int n, char& c1, char& c2, char& c3) {
    if (n < 0) {
        c1 = c2 = c3 = '?';
        return;
    }
    n %= 1000;
    c1 = static_cast<char>('0' + n / 100);
    c2 = static_cast<char>('0' + n / 10 % 10);
    c3 = static_cast<char>('0' + n % 10);
}

void MS_text_FormatDateStampAt(char* buf, int mode, const struct tm& t) {
    const int fields[6] = {t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    char c1, c2, c3;
    for (int i = 0; i < 6; ++i) {
        MS_text_FormatNumber3(fields[i], c1, c2, c3);
        buf[2 * i] = c2;
        buf[2 * i + 1] = c3;
    }
    if (mode == 1) {
        MS_text_FormatNumber3(t.tm_yday + 1, buf[2], buf[3], buf[4]);
        buf[5] = ' ';
    }
}

void MS_text_FormatDateStamp(char* buf, int mode) {
    std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    MS_text_FormatDateStampAt(buf, mode, local);
}

void MS_text_ParseField3(std::int16_t& value, const char* field, int mode, std::int16_t& status) {
    status = 2;
    if (mode != 1 && mode != 2) return;
    auto digit = [&](int i) { return std::isdigit(static_cast<unsigned char>(field[i])) != 0; };
    auto blank = [&](int i) { return field[i] == ' '; };
    // The number of digits and where they stand: left-aligned fields hold
    // digits then blanks, right-aligned ones blanks then digits.
    int count = -1;
    for (int k = 3; k >= 0 && count < 0; --k) {
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            bool isDigitColumn = mode == 1 ? i < k : i >= 3 - k;
            ok = ok && (isDigitColumn ? digit(i) : blank(i));
        }
        if (ok) count = k;
    }
    if (count < 0) return;
    int v = 0;
    int first = mode == 1 ? 0 : 3 - count;
    for (int i = first; i < first + count; ++i) v = v * 10 + (field[i] - '0');
    value = static_cast<std::int16_t>(v);
    status = 1;
}

void MS_text_MatchVersionTag(const char* text, char* out1, char* out2) {
    if (std::memcmp(text, "KVDRW1", 6) == 0) std::memcpy(out1, text + 6, 4);
    else if (std::memcmp(text, "KVHST1", 6) == 0) std::memcpy(out2, text + 6, 4);
}

// --- Quoted names ------------------------------------------------------------------

char QuoteCharacter = kDefaultQuoteCharacter;

namespace {

constexpr int kNameChars = 6;
constexpr int kEntryTextChars = 30;

// The first n characters of a field, NULs read as blanks.
std::string padded(const char* field, int n) {
    std::string out(static_cast<std::size_t>(n), ' ');
    for (int i = 0; i < n && field[i] != '\0'; ++i) out[static_cast<std::size_t>(i)] = field[i];
    return out;
}

int lastNonBlank(const char* field, int n) {
    const std::string p = padded(field, n);
    const auto at = p.find_last_not_of(' ');
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

const RecorderEntry* rowOfSequence() {
    for (int i = 0; i < std::min<int>(RECORDER.entryCount, kRecorderEntries); ++i) {
        const RecorderEntry& e = RECORDER.entries[i];
        if (e.flag != 0 && e.value == RECORDER.sequence) return &e;
    }
    return nullptr;
}

}  // namespace

void MS_text_FindQuoted(int mode, int len, int start, const char* str, std::int16_t& index, std::int16_t& col,
                        std::int16_t& open, std::int16_t& close) {
    index = col = open = close = 0;
    if (!str || start < 1) return;
    const char quote = mode == 3 ? QuoteCharacter : '"';
    int c = start;
    while (c <= len && str[c - 1] != quote) ++c;
    if (c > len) return;
    open = static_cast<std::int16_t>(c);
    for (++c; c <= len && str[c - 1] != quote; ++c) {
    }
    if (c > len) return;
    close = static_cast<std::int16_t>(c);
    if (mode == 3 || (mode != 1 && mode != 2 && mode != 4)) return;
    const int width = close - open + 1;
    if (width > kNameChars) return;
    if (mode == 1 && RECORDER.entryCount <= 0) return;
    const std::string word = padded(str + open - 1, width) + std::string(static_cast<std::size_t>(kNameChars - width), ' ');
    for (int i = std::min<int>(RECORDER.entryCount, kRecorderEntries) - 1; i >= 0; --i) {
        RecorderEntry& e = RECORDER.entries[i];
        if (padded(e.name, kNameChars) != word) continue;
        if (mode == 1) {
            if (e.flag != 0) continue;
            index = static_cast<std::int16_t>(i + 1);
            col = static_cast<std::int16_t>(lastNonBlank(e.text1, kEntryTextChars));
            return;
        }
        if (e.flag == 0 || e.value != RECORDER.sequence) continue;
        if (mode == 2) e.flag = 0;
        index = static_cast<std::int16_t>(i + 1);
        return;
    }
}

std::int16_t MS_text_IsQuotedField(int i) {
    if (i < 1 || i > std::min<int>(RECORDER.entryCount, kRecorderEntries)) return 0;
    return RECORDER.entries[i - 1].name[0] == '"' ? 1 : 0;
}

void MS_text_ComposeFields(std::int16_t& len, char* text) {
    const RecorderEntry* row = rowOfSequence();
    if (!row || !text || len <= 0) return;
    const std::string in(text, static_cast<std::size_t>(std::min<int>(len, kComposedTextMax)));
    std::string out;
    if (row->name[0] == '"' && in.find('"') != std::string::npos) {
        out = padded(row->name, kNameChars) + kSubstitutionSeparator + padded(row->text1, kEntryTextChars) + '"' +
              padded(row->text2, kEntryTextChars);
    } else {
        const std::string value = padded(row->text1, lastNonBlank(row->text1, kEntryTextChars));
        bool changed = false;
        std::size_t from = 0;
        for (;;) {
            const std::size_t to = std::min(in.find(kSubstitutionDelimiter, from), in.size());
            std::string field = in.substr(from, to - from);
            if (field.find('"') != std::string::npos) {
                field += kSubstitutionSeparator + value;
                changed = true;
            }
            out += field;
            if (to == in.size()) break;
            out += kSubstitutionDelimiter;
            from = to + 1;
        }
        if (!changed) return;
    }
    if (out.size() > static_cast<std::size_t>(kComposedTextMax)) return;
    std::memcpy(text, out.data(), out.size());
    text[out.size()] = '\0';
    len = static_cast<std::int16_t>(out.size());
}

// --- Value texts -------------------------------------------------------------------------

namespace {

int ClassOf(const char* classes, char c) {
    if (c == '\0') return 0;
    const char* p = std::strchr(classes, c);
    return p ? static_cast<int>(p - classes) + 1 : 0;
}

// Operator kinds of the value evaluator (code = level + kind).
enum : int { VK_ADD = 2, VK_SUB = 3, VK_MUL = 4, VK_DIV = 5, VK_POW = 6, VK_EXP = 7, VK_UNIT = 8 };
constexpr double kUnitFactor = 1.0 / 12.0;  // the right operand of a unit: inches of a foot
constexpr double kPowerLimit = 30.0;        // |y log10 |x|| beyond this gives 0

std::string UpperName(const char* text, int from, int to) {
    std::string name;
    for (int i = from; i < to && name.size() < 6; ++i) {
        const char c = text[i];
        if (c == '\0') break;
        if (c == ' ') continue;
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

std::string EntryName(const RecorderEntry& e) { return std::string(e.name, strnlen(e.name, 6)); }

class ValueParser {
public:
    ValueParser(const char* text, int, std::int16_t limit) : t_(text), limit_(limit) {}
    std::int16_t status = 0;
    int endMark = -1;

    // The value of t[b, e) at one parenthesis level.
    double Range(int b, int e, bool top) {
        std::vector<double> operands;
        std::vector<int> kinds;
        int runStart = b;
        bool haveParen = false;
        double parenValue = 0;
        bool expectOperand = true;
        auto finishOperand = [&](int end) {
            double v = 0, whole = 0;
            if (haveParen) v = parenValue;
            else MS_text_ParseNumber(kValueClasses, t_ + runStart, static_cast<std::int16_t>(end - runStart), v, whole, 0, limit_);
            operands.push_back(v);
            ++count_;
            haveParen = false;
        };
        int i = b;
        for (; i < e; ++i) {
            if (count_ >= kValueOperands) break;
            const char c = t_[i];
            const int cls = ClassOf(kValueClasses, c);
            if (cls == 6) {
                const int close = Matching(i, e);
                std::int16_t index = 0;
                MS_text_MatchFunctionName(t_ + runStart, static_cast<std::int16_t>(i - runStart), index);
                if (index > 0) {
                    std::vector<double> args;
                    int a = i + 1;
                    int depth = 0;
                    for (int k = i + 1; k <= close; ++k) {
                        const char d = k < close ? t_[k] : ',';
                        if (d == '(') ++depth;
                        else if (d == ')') --depth;
                        else if (depth == 0 && ClassOf(kValueClasses, d) == 1) {
                            args.push_back(Range(a, k, false));
                            a = k + 1;
                        }
                    }
                    const std::int16_t nargs = static_cast<std::int16_t>(args.size());
                    MS_math_EvalFunction(index, nargs, args.data(), parenValue);
                } else {
                    parenValue = Range(i + 1, close, false);
                }
                haveParen = true;
                i = close;  // the loop steps past the ')'
                expectOperand = false;
                continue;
            }
            if (cls == 7) continue;  // a closing mark without its opening one
            if (cls == 1 && top) {
                endMark = i;
                break;
            }
            const bool negativeMark = cls == 3 && expectOperand && !haveParen;
            const int kind = cls == 2 ? VK_ADD : cls == 3 ? VK_SUB : cls == 4 ? VK_MUL : cls == 5 ? VK_DIV
                             : cls == 8 ? VK_POW : cls == 9 ? VK_EXP : cls == 22 ? VK_UNIT : 0;
            if (kind && !negativeMark) {
                finishOperand(i);
                if (count_ >= kValueOperands) break;
                kinds.push_back(kind);
                runStart = i + 1;
                expectOperand = true;
                continue;
            }
            if (c != ' ') expectOperand = false;
        }
        if (count_ < kValueOperands || operands.size() == kinds.size()) finishOperand(std::min(i, e));
        if (operands.size() > kinds.size() + 1) operands.resize(kinds.size() + 1);
        while (operands.size() < kinds.size() + 1) operands.push_back(0);
        const bool unitFirst = !kinds.empty() && kinds[0] == VK_UNIT && FirstChar(b, e) == '\'';
        return Reduce(operands, kinds, unitFirst);
    }

private:
    const char* t_;
    std::int16_t limit_;
    int count_ = 0;

    char FirstChar(int b, int e) const {
        for (int i = b; i < e; ++i)
            if (t_[i] != ' ') return t_[i];
        return 0;
    }

    int Matching(int open, int e) const {
        int depth = 0;
        for (int k = open; k < e; ++k) {
            if (t_[k] == '(') ++depth;
            else if (t_[k] == ')' && --depth == 0) return k;
        }
        return e;
    }

    double Combine(int kind, double x, double y, bool secondUnit) {
        switch (kind) {
        case VK_ADD: return x + y;
        case VK_SUB: return x - y;
        case VK_MUL: return x * y;
        case VK_DIV: return y == 0 ? 0 : x / y;
        case VK_POW: {
            if (x == 0) return 0;
            if (std::fabs(y * std::log10(std::fabs(x))) > kPowerLimit) return 0;
            const bool integer = y == std::trunc(y) && std::fabs(y) <= 32767;
            if (integer) return MS_math_IntPower(x, static_cast<std::int16_t>(y));
            if (x < 0) {
                status = kValueStatusNoPower;
                return 0;
            }
            return std::pow(x, y);
        }
        case VK_EXP: {
            if (y >= 20) {
                status = kValueStatusNoPower;
                return 0;
            }
            const double r = x * std::pow(10.0, y);
            if (!std::isfinite(r) || std::fabs(r) >= kValueOverflow) {
                status = kValueStatusNoPower;
                return 0;
            }
            return r;
        }
        case VK_UNIT: return x + y * (secondUnit ? kUnitFactor : kUnitFactor);
        default: return 0;
        }
    }

    double Reduce(std::vector<double>& o, std::vector<int>& k, bool unitFirst) {
        const std::size_t firstCount = k.size();
        while (!k.empty()) {
            std::size_t best = 0;
            for (std::size_t j = 1; j < k.size(); ++j) {
                if (k[j] > k[best] || (k[j] == k[best] && k[j] == VK_UNIT)) best = j;
            }
            const bool second = unitFirst && best == 0 && k.size() == firstCount;
            o[best] = Combine(k[best], o[best], o[best + 1], second);
            o.erase(o.begin() + static_cast<std::ptrdiff_t>(best) + 1);
            k.erase(k.begin() + static_cast<std::ptrdiff_t>(best));
        }
        return o.empty() ? 0 : o[0];
    }
};

}  // namespace

std::int16_t MS_text_MatchFunctionName(const char* text, std::int16_t n, std::int16_t& index) {
    index = 0;
    if (!text || n < 3) return 0;
    std::string name;
    for (int i = 0; i < n; ++i)
        if (text[i] != ' ') name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (name.size() < 3 || name.size() > 4) return 0;
    for (int f = 0; f < 13; ++f)
        if (name == kValueFunctionNames[f]) index = static_cast<std::int16_t>(f + 1);
    return index;
}

void MS_text_ParseNumber(const char* classes, const char* text, std::int16_t n, double& value, double& whole,
                         std::int16_t mode, std::int16_t entry) {
    value = 0;
    whole = 0;
    if (!classes || !text) return;
    double v = 0, scale = 1;
    bool negative = false, decimals = false, started = false, full = false;
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        const int cls = ClassOf(classes, text[i]);
        if (text[i] == ' ') continue;
        if (cls == 3 && !started) {
            negative = !negative;
            continue;
        }
        if (cls >= 10 && cls <= 19) {
            started = true;
            const int d = cls - 10;
            if (full) continue;
            if (!decimals) {
                if (v * 10 + d >= kValueOverflow) full = true;
                else v = v * 10 + d;
            } else if (scale * 10 >= kValueOverflow) {
                full = true;
            } else {
                scale *= 10;
                v += d / scale;
            }
            continue;
        }
        if (cls == 20) {
            decimals = true;
            started = true;
            continue;
        }
        if (cls == 21 && mode == 1) {
            whole = negative ? -v : v;
            v = 0;
            scale = 1;
            decimals = false;
            continue;
        }
        if (cls == 1 || cls == 2 || (cls >= 4 && cls <= 7)) continue;
        // A name: the value recorded under it is added.
        float named = 0;
        std::int16_t index = 0;
        MS_text_NamedValueTable(2, text, static_cast<std::int16_t>(i + 1), n, named, index, entry);
        value = (negative ? -v : v) + named;
        return;
    }
    value = negative ? -v : v;
}

std::int16_t MS_text_ParseValue(const char* text, std::int16_t& len, float& value, std::int16_t limit) {
    value = 0;
    if (!text || len <= 0) return 0;
    const int n = static_cast<int>(strnlen(text, static_cast<std::size_t>(len)));
    ValueParser p(text, n, limit);
    const double v = p.Range(0, n, true);
    if (p.endMark >= 0) len = static_cast<std::int16_t>(p.endMark + 1);
    const double a = std::fabs(v);
    // A NaN is turned into 0 like an overflow.
    if (!(v == v) || a >= kValueOverflow || a <= kValueSmallest) value = 0;
    else value = static_cast<float>(v);
    return p.status;
}

void MS_text_NamedValueTable(std::int16_t mode, const char* text, std::int16_t from, std::int16_t to,
                             float& value, std::int16_t& index, std::int16_t limit) {
    index = 0;
    if (!text || from < 1 || to < from) return;
    const int b = from - 1;
    int e = static_cast<int>(strnlen(text, static_cast<std::size_t>(to)));
    const int count = std::min<int>(RECORDER.entryCount, kRecorderEntries);
    switch (mode) {
    case 1: {
        const char* eq = static_cast<const char*>(std::memchr(text + b, '=', static_cast<std::size_t>(std::max(e - b, 0))));
        const int nameEnd = eq ? static_cast<int>(eq - text) : e;
        const std::string name = UpperName(text, b, nameEnd);
        if (name.empty()) return;
        for (int i = 0; i < count; ++i)
            if (EntryName(RECORDER.entries[i]) == name) {
                RECORDER.currentEntry = static_cast<std::int16_t>(i + 1);
                index = RECORDER.currentEntry;
                return;
            }
        if (RECORDER.entryCount >= kRecorderEntries) {
            int kept = 0;
            for (int i = 0; i < count; ++i)
                if (RECORDER.entries[i].name[0] != '\0' && RECORDER.entries[i].name[0] != ' ')
                    RECORDER.entries[kept++] = RECORDER.entries[i];
            RECORDER.entryCount = static_cast<std::int16_t>(kept);
        }
        if (RECORDER.entryCount >= kRecorderEntries) {
            kvdtrdv_status_printf("Named values: the table holds %d entries; %s is not kept\n", kRecorderEntries,
                                  name.c_str());
            return;
        }
        RecorderEntry& entry = RECORDER.entries[RECORDER.entryCount++];
        entry = {};
        std::memcpy(entry.name, name.data(), name.size());
        std::memset(entry.text1, ' ', sizeof entry.text1);
        if (eq) {
            const int v0 = nameEnd + 1;
            std::memcpy(entry.text1, text + v0, static_cast<std::size_t>(std::clamp(e - v0, 0, 30)));
        }
        RECORDER.currentEntry = RECORDER.entryCount;
        index = RECORDER.currentEntry;
        return;
    }
    case 2: {
        const std::string name = UpperName(text, b, e);
        for (int i = count - 1; i >= 0; --i) {
            const RecorderEntry& entry = RECORDER.entries[i];
            if (entry.flag != 0) continue;
            if (InputMode < 0 && limit > 0 && i + 1 > limit) continue;
            if (EntryName(entry) == name) {
                value = entry.real;
                index = static_cast<std::int16_t>(i + 1);
                return;
            }
        }
        return;
    }
    case 3: {
        const int cur = RECORDER.currentEntry;
        if (cur < 1 || cur > count) return;
        RecorderEntry& entry = RECORDER.entries[cur - 1];
        entry.real = value;
        std::memset(entry.text1, ' ', sizeof entry.text1);
        const int n = std::clamp(e - b, 0, 30);
        std::memcpy(entry.text1, text + b, static_cast<std::size_t>(n));
        if (n > 0 && entry.text1[n - 1] == ',') entry.text1[n - 1] = ')';
        entry.flag = 0;
        if (cur == RECORDER.entryCount && entry.value == 0) entry.value = RECORDER.sequence;
        index = static_cast<std::int16_t>(cur);
        return;
    }
    default: return;
    }
}

void MS_text_NormalizeName(char* name6, std::int16_t& status) {
    status = 0;
    if (!name6) return;
    const int cls = ClassOf(kValueClasses, name6[0]);
    if (cls != 0 || name6[0] == ' ') {
        status = static_cast<std::int16_t>(cls != 0 ? cls : 1);
        return;
    }
    for (int i = 0; i < 6; ++i) name6[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name6[i])));
}

void MS_text_AppendNamedValue(const char* text, std::int16_t n, char* out, std::int16_t& outlen,
                              std::int16_t& status) {
    status = 1;
    outlen = 0;
    if (!text || !out || n < 1) return;
    const std::string name = UpperName(text, 0, n);
    const int count = std::min<int>(RECORDER.entryCount, kRecorderEntries);
    for (int i = count - 1; i >= 0; --i) {
        const RecorderEntry& e = RECORDER.entries[i];
        if (EntryName(e) != name || e.value != RECORDER.sequence) continue;
        std::memcpy(out, text, static_cast<std::size_t>(n));
        out[n] = '=';
        int v = static_cast<int>(sizeof e.text1);
        while (v > 0 && e.text1[v - 1] == ' ') --v;
        std::memcpy(out + n + 1, e.text1, static_cast<std::size_t>(v));
        outlen = static_cast<std::int16_t>(n + 1 + v);
        out[outlen] = '\0';
        status = 0;
        return;
    }
}

void MS_text_FormatFixed(double value, int width, int decimals, char* field) {
    if (!field || width < 1) return;
    decimals = std::clamp(decimals, 0, 20);
    std::string s;
    if (std::isfinite(value) && std::fabs(value) < 1e20) {
        const double scaled = std::floor(std::fabs(value) * std::pow(10.0, decimals) + 0.5);
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.0f", scaled);
        std::string d = digits;
        if (static_cast<int>(d.size()) <= decimals) d.insert(0, static_cast<std::size_t>(decimals + 1 - static_cast<int>(d.size())), '0');
        if (decimals > 0) d.insert(d.size() - static_cast<std::size_t>(decimals), 1, '.');
        s = (value < 0 && scaled > 0 ? "-" : "") + d;
    } else {
        s.assign(static_cast<std::size_t>(width), '*');
    }
    if (static_cast<int>(s.size()) > width - 1) {
        std::memset(field, '*', static_cast<std::size_t>(width - 1));
    } else {
        const std::size_t pad = static_cast<std::size_t>(width - 1) - s.size();
        std::memset(field, ' ', pad);
        std::memcpy(field + pad, s.data(), s.size());
    }
    field[width - 1] = ')';
}

void MS_text_FormatSignificant(double value, std::int16_t& len, char* field) {
    if (!field) return;
    const double a = std::fabs(value);
    const int e = a == 0 ? 2 : static_cast<int>(std::trunc(std::log10(a)));
    std::memset(field, ' ', 12);
    len = 12;
    if (a != 0 && (e >= 6 || e <= -4)) {
        // The mantissa is written in 1..10, so its exponent is the floor.
        const int x = static_cast<int>(std::floor(std::log10(a)));
        MS_text_FormatFixed(value / std::pow(10.0, x), 10, value > 0 ? 7 : 6, field);
        if (field[0] == '*') {
            std::memset(field, ' ', 12);
            std::memcpy(field, "****", 4);
            len = 4;
            return;
        }
        char ex[16];
        const int n = std::snprintf(ex, sizeof ex, "E%+d", x);
        std::memcpy(field + 12 - n, ex, static_cast<std::size_t>(n));
        return;
    }
    int decimals = std::min({5 - e, 9, 9 - e});
    decimals = std::max(decimals, 0);
    MS_text_FormatFixed(value, 12, decimals, field);
}

void MS_text_FormatInt5(std::int32_t n, char* out5) {
    if (!out5) return;
    if (n < 0) {
        std::memcpy(out5, "?????", 5);
        return;
    }
    if (n > 99999) {
        std::memcpy(out5, "*****", 5);
        return;
    }
    char b[8];
    std::snprintf(b, sizeof b, "%5d", static_cast<int>(n));
    std::memcpy(out5, b, 5);
}

void MS_text_ParseInt(const char* field, int len, std::int16_t& value) {
    value = 0;
    if (!field) return;
    std::int32_t v = 0;
    for (int i = 0; i < len; ++i) {
        if (field[i] < '0' || field[i] > '9') continue;
        v = v * 10 + (field[i] - '0');
        if (v > 32767) {
            value = -1;
            return;
        }
    }
    value = static_cast<std::int16_t>(v);
}

std::int16_t MS_text_LastNonBlank(int len, const char* field) {
    if (!field) return 0;
    for (int i = len; i >= 1; --i)
        if (field[i - 1] != ' ') return static_cast<std::int16_t>(i);
    return 0;
}

void MS_text_UpperField(char* field, std::int16_t& len) {
    if (!field || len < 1 || len > 80) {
        len = -1;
        return;
    }
    for (int i = 0; i < len; ++i) field[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(field[i])));
    len = 0;
}

// --- Identifier fields ---------------------------------------------------------------------

namespace {

bool Reserved(const std::string& second) {
    if (second.size() != 6 || second[0] != 'K' || second[1] != 'V') return false;
    for (int i = 2; i < 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(second[static_cast<std::size_t>(i)]))) return false;
    return true;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Words and commas of a squeezed text; false when two words meet without a comma.
bool Squeeze(const std::string& in, std::string& out, int& commas) {
    out.clear();
    commas = 0;
    bool word = false, blankAfterWord = false;
    for (char c : in) {
        if (c == '\0') break;
        if (c == ' ') {
            if (word) blankAfterWord = true;
            continue;
        }
        if (c == ',') {
            ++commas;
            out += c;
            word = blankAfterWord = false;
            continue;
        }
        if (blankAfterWord) return false;
        word = true;
        out += c;
    }
    return true;
}

}  // namespace

std::int16_t MS_text_SqueezeCommaField(char* text, std::int16_t& len, std::int16_t& commas) {
    commas = 0;
    if (!text) return 1;
    const int n = std::clamp<int>(len, 0, 12);
    std::string squeezed;
    int c = 0;
    if (!Squeeze(std::string(text, static_cast<std::size_t>(n)), squeezed, c)) return 1;
    commas = static_cast<std::int16_t>(c);
    char local[12];
    std::memset(local, ' ', sizeof local);
    std::memcpy(local, squeezed.data(), squeezed.size());
    std::memcpy(text, local, sizeof local);
    len = static_cast<std::int16_t>(squeezed.size());
    if (len < 12) text[len] = '\0';
    return 0;
}

void MS_text_SplitShortIdentifier(char* field, std::int16_t& second, std::int16_t& len, std::int16_t& status) {
    status = kIdRefused;
    if (!field || len < 1 || len > 11) return;
    std::string squeezed;
    int commas = 0;
    if (!Squeeze(std::string(field, strnlen(field, static_cast<std::size_t>(len))), squeezed, commas) || commas > 1)
        return;
    squeezed = Upper(squeezed);
    const std::size_t comma = squeezed.find(',');
    std::string first, rest;
    if (comma == std::string::npos) {
        if (squeezed.size() > 4) return;
        first = squeezed;
        status = kIdFirstOnly;
    } else if (comma == 0) {
        if (squeezed.size() > 7) return;
        rest = squeezed.substr(1);
        status = kIdSecondOnly;
    } else {
        if (comma > 4 || squeezed.size() - comma - 1 > 6) return;
        first = squeezed.substr(0, comma);
        rest = squeezed.substr(comma + 1);
        status = kIdBoth;
    }
    if (status != kIdFirstOnly && Reserved(rest)) {
        status = kIdRefused;
        return;
    }
    char out[10];
    std::memset(out, ' ', sizeof out);
    std::memcpy(out, first.data(), first.size());
    std::memcpy(out + 4, rest.data(), rest.size());
    std::memcpy(field, out, sizeof out);
    second = static_cast<std::int16_t>(rest.size());
    len = static_cast<std::int16_t>(first.size());
}

void MS_text_SplitLongIdentifier(char* field, std::int16_t n, std::int16_t& status) {
    status = kIdRefused;
    if (!field || n < 1 || n > 21) return;
    const std::string typed = Upper(std::string(field, strnlen(field, static_cast<std::size_t>(n))));
    if (std::count(typed.begin(), typed.end(), ',') > 1) return;
    const std::size_t comma = typed.find(',');
    std::string first, rest;
    if (comma == std::string::npos) {
        if (typed.size() > 16) return;
        first = typed;
        status = kIdFirstOnly;
    } else if (comma == 0) {
        if (typed.size() > 5) return;
        rest = typed.substr(1);
        status = kIdSecondOnly;
    } else {
        if (comma > 16 || typed.size() - comma - 1 > 4) return;
        first = typed.substr(0, comma);
        rest = typed.substr(comma + 1);
        status = kIdBoth;
    }
    char out[20];
    std::memset(out, ' ', sizeof out);
    std::memcpy(out, first.data(), first.size());
    std::memcpy(out + 16, rest.data(), rest.size());
    std::memcpy(field, out, sizeof out);
}

void MS_text_TakeWord(char* text, std::int16_t& len, std::int16_t& status) {
    status = -1;
    if (!text || len < 0) return;
    // A local copy with two blanks after the given characters, so the word ends.
    std::string local(text, strnlen(text, static_cast<std::size_t>(len)));
    local.resize(static_cast<std::size_t>(len), ' ');
    local += "  ";
    std::size_t n = 0;
    while (local[n] != ' ') {
        const auto c = static_cast<unsigned char>(local[n]);
        if (c < 32 || c == ',' || c >= 128) return;
        ++n;
    }
    if (n > 6 || static_cast<int>(n) != len) return;
    char out[6];
    std::memset(out, ' ', sizeof out);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(local[i])));
    std::memcpy(text, out, sizeof out);
    len = static_cast<std::int16_t>(n);
    status = 0;
}

void MS_text_FormatDecimal(double x, std::int16_t decimals, std::int16_t width, char* field, std::int16_t& len) {
    len = static_cast<std::int16_t>(width + 1);
    if (width <= 0) return;
    const int d = std::clamp<int>(decimals, 0, 5);
    auto tooLong = [&] { std::memset(field, '*', static_cast<std::size_t>(width)); };
    if (!(std::fabs(x) <= kDecimalLimit)) return tooLong();
    double scale = 1;
    for (int i = 0; i < d; ++i) scale *= 10;
    auto n = static_cast<std::uint64_t>(std::fabs(x) * scale + kDecimalRounding);
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && count < 24);
    if (count > width) return tooLong();
    while (count < d + 1) digits[count++] = '0';
    char text[32];
    int k = 0;
    if (x < 0) text[k++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        text[k++] = digits[i];
        if (i == d && d > 0) text[k++] = '.';
    }
    const int shown = std::min(k, static_cast<int>(width));
    std::memset(field, ' ', static_cast<std::size_t>(width));
    std::memcpy(field, text, static_cast<std::size_t>(shown));
    len = static_cast<std::int16_t>(shown);
}

std::int16_t MS_text_SlashField(const char* text, std::int16_t count, std::int16_t len) {
    if (!text || len <= 0) return 0;
    const int n = static_cast<int>(strnlen(text, static_cast<std::size_t>(len)));
    int slashes = 0, from = -1, to = n;
    for (int i = 0; i < n; ++i) {
        if (text[i] != '/') continue;
        ++slashes;
        if (slashes == count) from = i + 1;
        else if (from >= 0 && to == n) to = i;
    }
    if (from >= 0) {
        char* field = STATUSLINE.text + 30;
        std::memset(field, ' ', 30);
        std::memcpy(field, text + from, static_cast<std::size_t>(std::clamp(to - from, 0, 30)));
    }
    return static_cast<std::int16_t>(slashes);
}
