#include "store/text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/le.h"
#include "session/record.h"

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
