// session/trace.cpp — the request trace: one entry per request, written to the
// trace file.
#include "session/trace.h"

#include <cstdarg>
#include <cstring>
#include <string_view>

#include "session/services.h"

TraceState TRACESTATE;

namespace {

// ---- texts of the trace --------------------------------------------------------

constexpr const char* kCodeFormat = "Request %5d";
// The name goes into columns 8 to 13.
constexpr char kTitleTemplate[kTraceTitleChars + 1] = "Request ...... of the request interface                     ";
constexpr const char* kClosing = "---- end of request";
constexpr const char* kByteFormat = " %02X";
constexpr const char* kDumpEnd = "";
constexpr const char* kFixedPair = "  Values . . . . . . . . . . . . :";
constexpr const char* kFixedOne = "  Value  . . . . . . . . . . . . :";

struct Label {
    int number;
    const char* text;
};
// The label of a value line, a dump or a text line; a value line is the label,
// a blank and the value (or two values, blank-separated).
constexpr Label kLabels[] = {
    {0, "  Handle . . . . . . . . . . . . :"},
    {1, "  Return status  . . . . . . . . :"},
    {2, "  Model  . . . . . . . . . . . . :"},
    {3, "  Element  . . . . . . . . . . . :"},
    {4, "  Element type . . . . . . . . . :"},
    {5, "  Result . . . . . . . . . . . . :"},
    {6, "  Window . . . . . . . . . . . . :"},
    {7, "  View . . . . . . . . . . . . . :"},
    {8, "  Count  . . . . . . . . . . . . :"},
    {9, "  Flags  . . . . . . . . . . . . :"},
    {10, "  Index  . . . . . . . . . . . . :"},
    {11, "  Length . . . . . . . . . . . . :"},
    {12, "  First element  . . . . . . . . :"},
    {13, "  Last element . . . . . . . . . :"},
    {14, "  Layer  . . . . . . . . . . . . :"},
    {15, "  Colour . . . . . . . . . . . . :"},
    {16, "  Line style . . . . . . . . . . :"},
    {17, "  Pen  . . . . . . . . . . . . . :"},
    {18, "  Group  . . . . . . . . . . . . :"},
    {19, "  Detail . . . . . . . . . . . . :"},
    {20, "  Drive  . . . . . . . . . . . . :"},
    {21, "  Directory  . . . . . . . . . . :"},
    {22, "  Directory file . . . . . . . . :"},
    {23, "  Drawing identifier . . . . . . :"},
    {24, "  Name . . . . . . . . . . . . . :"},
    {25, "  Key  . . . . . . . . . . . . . :"},
    {26, "  Text . . . . . . . . . . . . . :"},
    {27, "  Code . . . . . . . . . . . . . :"},
    {28, "  Mode . . . . . . . . . . . . . :"},
    {29, "  Option . . . . . . . . . . . . :"},
    {30, "  X  . . . . . . . . . . . . . . :"},
    {31, "  Y  . . . . . . . . . . . . . . :"},
    {32, "  Z  . . . . . . . . . . . . . . :"},
    {33, "  Object . . . . . . . . . . . . :"},
    {34, "  Attribute  . . . . . . . . . . :"},
    {35, "  Attribute and value  . . . . . :"},
    {36, "  Item . . . . . . . . . . . . . :"},
    {37, "  Range  . . . . . . . . . . . . :"},
    {38, "  Position . . . . . . . . . . . :"},
    {39, "  Size . . . . . . . . . . . . . :"},
    {40, "  ---- panel text follows ----"},
    {41, "  Panel  . . . . . . . . . . . . :"},
    {42, "  Field  . . . . . . . . . . . . :"},
    {43, "  Value  . . . . . . . . . . . . :"},
    {44, "  State  . . . . . . . . . . . . :"},
    {45, "  Scale  . . . . . . . . . . . . :"},
    {46, "  Angle  . . . . . . . . . . . . :"},
    {47, "  ---- open ----"},
    {48, "  ---- close ----"},
    {49, "  ---- read ----"},
    {50, "  ---- write ----"},
    {51, "  ---- delete ----"},
    {52, "  ---- query ----"},
    {53, "  ---- set ----"},
    {54, "  ---- start ----"},
    {55, "  ---- end ----"},
    {56, "  Request data . . . . . . . . . :"},
    {57, "  Function . . . . . . . . . . . :"},
    {58, "  Argument count . . . . . . . . :"},
    {59, "  Argument . . . . . . . . . . . :"},
    {60, "  Second argument  . . . . . . . :"},
    {61, "  Return value . . . . . . . . . :"},
    {62, "  Window width . . . . . . . . . :"},
    {63, "  Window height  . . . . . . . . :"},
    {64, "  Window depth . . . . . . . . . :"},
    {65, "  Factor . . . . . . . . . . . . :"},
    {66, "  Reserved . . . . . . . . . . . :"},
    {67, "  Form . . . . . . . . . . . . . :"},
    {68, "  Control  . . . . . . . . . . . :"},
    {69, "  Event  . . . . . . . . . . . . :"},
    {70, "  Values . . . . . . . . . . . . :"},
    {71, "  Real value . . . . . . . . . . :"},
    {100, "  Start  . . . . . . . . . . . . :"},
    {101, "  Step . . . . . . . . . . . . . :"},
    {102, "  End  . . . . . . . . . . . . . :"},
};

constexpr bool labelsFit() {
    for (const Label& l : kLabels)
        if (std::string_view(l.text).size() > static_cast<std::size_t>(kTraceLabelChars)) return false;
    return true;
}
static_assert(labelsFit());

// The requests 801 to 866 that show a text line by word 1: the values of word
// 1 that have a text, and the label of each.
struct WordText {
    std::int32_t value;
    int label;
};
constexpr WordText kWordTexts[] = {{1, 47}, {2, 48}, {3, 49}, {4, 50}, {5, 51},
                                   {6, 52}, {7, 53}, {8, 54}, {9, 55}};
// The fixed label text of the requests 611 and 612.
constexpr int kPanelTextLabel = 40;

// ---- the table of requests ------------------------------------------------------

enum class Title { name, fixed, fixedTwo };
struct Request {
    int first, last;
    Title title;
    const char* fields;  // the notation of the request table
};
constexpr Request kRequests[] = {
    {11, 11, Title::fixedTwo, "w0:0"},
    {12, 12, Title::name, "w0:0 w1:2"},
    {14, 14, Title::name, "w0:0 w1:2"},
    {15, 15, Title::name, "w0:0 w1:2 w2:5"},
    {18, 18, Title::name, "w0:0 w1:2 w2:3 w3:100 w4:8 w5:101 w6:102 w7:5"},
    {19, 19, Title::name, "w0:0 w1:2 b2[4]:20 b3[6]:21 b5[20]:23"},
    {20, 20, Title::name, "w0:0 w1:2 w2:3 w3:5"},
    {21, 22, Title::name, "w0:0 w1:2 w2:3 b3[4]:20 b4[6]:22 b6[20]:23 w11:5"},
    {23, 23, Title::name, "w0:0 w1:2 w2:3 w3:6 w4:7 w5:5"},
    {24, 24, Title::name, "w0:0 w1:2 w2:3 b3[8]:24 w5:5"},
    {25, 25, Title::name, "w0:62 w1:63 w2:64 w3:30 w4:31 w5:32"},
    {26, 26, Title::name, "w0:0 w1:2 w2:3 w3:5"},
    {27, 27, Title::name, "w0:0 w1:2 w2:3 w3:8 w4:9 w5:10 w6:5"},
    {28, 28, Title::name, "w0:0 w1:2 w2:3 w3:12 w4:13 w5:9 w6:10 w7:5 w8:4"},
    {29, 29, Title::name, "w0:0 w1:2 w2:3 b3[8]:25 w5:5"},
    {30, 30, Title::name, "w0:0 w1:2 w2:3 b3[20]:26 w8:11 w9:5"},
    {31, 32, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:5"},
    {33, 36, Title::name, "w0:0 w1:3 w2:4 w3:5"},
    {37, 37, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:5"},
    {38, 38, Title::name, "w0:0 w1:2 w2:3 w3:5"},
    {39, 39, Title::name, "w0:0 w1:2 w2:3 w3:9 w4:5"},
    {40, 40, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:5"},
    {41, 41, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:9 w5:14 w6:5"},
    {42, 42, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:5"},
    {44, 44, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:5"},
    {46, 46, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:5"},
    {47, 48, Title::name, "w0:0 w1:2"},
    {49, 49, Title::name, "w0:0 w1:2 w2:3 w3:5"},
    {50, 50, Title::name, "w0:0 w1:2 w2:3 w3:15 w4:5"},
    {52, 52, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:9 w5:16 w6:5"},
    {57, 57, Title::name, "w0:0 w1:2 w2:3 w3:15 b4[4]:27 w5:17 w6:5"},
    {61, 61, Title::name, "w0:0 w1:2 w2:3 w3:18 w4:5"},
    {66, 66, Title::name, "w0:0 w1:2 w2:3 w3:5"},
    {70, 70, Title::name, "w0:0 w1:2 w2:3 w3:4 w4:9 w5:19 w6:5"},
    {75, 75, Title::name, "w0:0 w1:2 w2,w3:F w4:F w5:5"},
    {100, 100, Title::fixed, "w0:0"},
    {201, 206, Title::fixed, "w0:0 w1:2 w2:3 w3:60"},
    {301, 302, Title::fixed, "w0:0 w1:2 w2:3 b3[4]:20 b4[6]:22 b6[20]:23 w11:1"},
    {303, 303, Title::fixed, "w0:0 w1:2 w2:3 b3[6]:20 w5:1"},
    {304, 304, Title::fixedTwo, "w0:0 w1:2 w2:3 b3[4]:20 b4[6]:22 b6[20]:23"},
    {305, 305, Title::fixed, "w0:0 w1:2 w2:3 b3[4]:20 b4[6]:22 b6[20]:23 w11:1"},
    {306, 306, Title::fixed, "w0:0 w1:2 w2:3 b3[4]:20 b4[8]:22 w6:1"},
    {307, 308, Title::fixed, "w0:0 w1:2 b2[4]:20 b3[6]:21 b5[20]:23 w10:1"},
    {309, 309, Title::fixed, ""},
    {310, 310, Title::fixed, "w0:0 w1:6"},
    {311, 311, Title::fixed, "w0:0 w1:6 w2:7"},
    {312, 313, Title::fixed, "w0:0"},
    {314, 314, Title::fixed, "w0:0 w1:2 w2:3 b3[4]:20 w4:1"},
    {315, 315, Title::fixed, "w0:0 w1:2 w2:3 b3[4]:20 b4[8]:22 w6:1"},
    {316, 316, Title::fixed, "w0:0 w1:2 w2:3 b3[4]:20 b4[6]:22 b6[20]:23 w11:1"},
    {318, 318, Title::fixed, "w0:0 w1:6 w2:7 w3:5"},
    {501, 501, Title::fixed, "w0:0"},
    {502, 502, Title::fixed, ""},
    {504, 504, Title::fixed, "w0:33 r1:65"},
    {505, 505, Title::fixed, "w0:33 w1,r2:35"},
    {512, 512, Title::fixed, "w0:33 w2,w3:37"},
    {518, 518, Title::fixed, "w0:0 w1:3 w2:28 w3:29"},
    {520, 520, Title::fixed, "w0:68"},
    {521, 521, Title::fixed, "w0:68 w1,w2:39"},
    {611, 612, Title::fixed, "w0:67 w1:69 text w2:41 w3:42"},
    {640, 640, Title::fixed, "w0:0 w1:2 w2:3 w3:4 w4:9 w5:14"},
    {645, 648, Title::fixed, "w0:0 w1:9"},
    {649, 650, Title::fixed, ""},
    {651, 651, Title::fixed, "w0:0 w1:9"},
    {652, 654, Title::fixed, "w0:0 w2:9"},
    {655, 655, Title::fixed, ""},
    {701, 701, Title::fixed, "w0:0 w3:9"},
    {702, 702, Title::fixed, "w0:0 w1:3"},
    {703, 705, Title::fixed, "w0:0 w1:3 w2:9"},
    {726, 726, Title::fixed, "w0:0 w1:3 w2:4"},
    {727, 727, Title::fixed, "w0:0 w1:2 w2:3 w3:4 w4:9 w5:16"},
    {728, 728, Title::fixed, "w0:0"},
    {746, 746, Title::fixed, "w0:0 w1:2 w2:3 w3:4 w4:9 w5:14"},
    {751, 751, Title::fixed, "w0:0 w1:3"},
    {754, 754, Title::fixed, "w0:0 w1:3 w2:43"},
    {759, 759, Title::fixed, "w0:33 w1:44"},
    {760, 760, Title::fixed, "w0:0 b1[4]:27"},
    {761, 761, Title::fixed, "w0:57 r1:45"},
    {762, 762, Title::fixed, "w0:57 r1:46"},
    {764, 764, Title::fixed, "w0:0 w1:17"},
    {765, 765, Title::fixed, "w0:0 w1:15"},
    {766, 766, Title::fixed, "w0:0"},
    {767, 767, Title::fixed, "w0:0 w1:15"},
    {768, 768, Title::fixed, "w0:0"},
    {770, 770, Title::fixed, "w0:0"},
    {771, 771, Title::fixed, "w0:0 w1:3 w2:4"},
    {772, 772, Title::fixed, "w0:0 w1:2"},
    {773, 774, Title::fixed, "w0:0 w1:9"},
    {775, 776, Title::fixed, "w0:0 w1:3 w2:4"},
    {801, 801, Title::fixed, "w0:57 w2:58 text(w1) w3:59 w4:60 w5:61"},
    {802, 802, Title::fixed, "w0:57 w2:58 text(w1) w3:61"},
    {803, 803, Title::fixed, "w0:57 w2:58 text(w1) w3:59 r4:71 w5:61 w3:61"},
    {804, 804, Title::fixed, "w0:57 w2:58 text(w1) w3:59 b4[4]:70 w5:61"},
    {805, 805, Title::fixed, "w0:57 w2:58 b3[24]:56 w9:59 w10:60 w11:59 w12:60 w13:61"},
    {806, 806, Title::fixed, "w0:57 w2:58 text(w1) w3:59 b4[12]:70 w7:61"},
    {807, 807, Title::fixed, "w0:57 w2:58 text(w1) w3:59 w4:60 w5:61"},
    {855, 856, Title::fixed, "w0:57 w2:58 text(w1)"},
    {857, 857, Title::fixed, "w0:57 w2:58 text(w1) w3:59 w4:60"},
    {858, 858, Title::fixed, "w0:57 w2:58 text(w1) w3:59 r4:60"},
    {859, 859, Title::fixed, "w0:0 w1:2 w2:3 w3:9"},
    {860, 861, Title::fixed, "w0:57 w2:58 text(w1) w3:59 r4:60"},
    {862, 863, Title::fixed, "w0:57 w2:58 text(w1)"},
    {864, 865, Title::fixed, "w0:0 w2:9"},
    {866, 866, Title::fixed, "w0:57 w2:58 text(w1) w3:59 r4:60"},
    {867, 867, Title::fixed, "w0:0 w2:9"},
};

const Request* requestOf(int code) {
    for (const Request& r : kRequests)
        if (code >= r.first && code <= r.last) return &r;
    return nullptr;
}

// ---- writing ---------------------------------------------------------------------

std::FILE* file() {
    std::FILE* f = SES_services().traceFile();
    if (f) {
        TRACESTATE.hadFile = true;
    } else if (TRACESTATE.hadFile) {
        // The trace ended (closed and removed after a library command).
        TRACESTATE.hadFile = false;
        TRACESTATE.word = 0;
    }
    return f;
}

void line(std::FILE* f, const char* text) {
    std::fputs(text, f);
    std::fputc('\n', f);
    std::fflush(f);
}

// The formats are this module's own or its callers' constants.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void formatted(std::FILE* f, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    line(f, text);
}
#pragma GCC diagnostic pop

void bytes(std::FILE* f, const char* label, const std::uint8_t* p, int n) {
    std::fputs(label, f);
    for (int i = 0; i < n; ++i) std::fprintf(f, kByteFormat, p[i]);
    std::fputs(kDumpEnd, f);
    std::fputc('\n', f);
    std::fflush(f);
}

void title(std::FILE* f, int code, Title kind) {
    char text[kTraceTitleChars + 1];
    switch (kind) {
    case Title::name: {
        std::memcpy(text, kTitleTemplate, sizeof text);
        const char* name = SES_trace_Name(code, TRACESTATE.nameSet == 1 ? 1 : 2);
        std::memcpy(text + 8, name, std::strlen(name) < 6 ? std::strlen(name) : 6);
        line(f, text);
        break;
    }
    case Title::fixed:
        std::snprintf(text, sizeof text, "Request %d of the session", code);
        line(f, text);
        break;
    case Title::fixedTwo:
        if (code == 11) {
            line(f, TRACESTATE.nameSet == 1 ? "Start of the request interface" : "Request interface opened");
            line(f, TRACESTATE.nameSet == 1 ? "Requests by the first names" : "Requests by the second names");
        } else {
            std::snprintf(text, sizeof text, "Request %d of the session", code);
            line(f, text);
            line(f, "Drawing request with its file fields");
        }
        break;
    }
}

// One field of the notation: "wK:L", "rK:L", "bK[n]:L", "wK,wM:L",
// "wK,rM:L", "wK:F", "wK,wM:F", "text", "text(w1)".
void field(std::FILE* f, std::string_view item, const std::int32_t* w) {
    std::uint8_t raw[kTraceRecordWords * 4];
    for (int i = 0; i < kTraceRecordWords; ++i)
        for (int b = 0; b < 4; ++b) raw[4 * i + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w[i]) >> (8 * b));
    if (item == "text") {
        line(f, SES_trace_Label(kPanelTextLabel));
        return;
    }
    if (item == "text(w1)") {
        for (const WordText& t : kWordTexts)
            if (t.value == w[1]) line(f, SES_trace_Label(t.label));
        return;
    }
    const std::size_t colon = item.rfind(':');
    const std::string_view head = item.substr(0, colon), tail = item.substr(colon + 1);
    const bool fixed = tail == "F";
    int label = 0;
    for (char c : tail)
        if (c >= '0' && c <= '9') label = label * 10 + (c - '0');
    auto num = [](std::string_view s, std::size_t& i) {
        int v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
        return v;
    };
    char out[128];
    std::size_t i = 1;
    const char kind = head[0];
    const int k = num(head, i);
    if (kind == 'b') {
        ++i;  // '['
        const int n = num(head, i);
        const int start = 4 * k, count = start + n <= static_cast<int>(sizeof raw) ? n : static_cast<int>(sizeof raw) - start;
        bytes(f, SES_trace_Label(label), raw + start, count);
        return;
    }
    const char* text = fixed ? nullptr : SES_trace_Label(label);
    if (i < head.size() && head[i] == ',') {
        const char second = head[i + 1];
        i += 2;
        const int m = num(head, i);
        if (second == 'r') std::snprintf(out, sizeof out, "%s %d %g", text ? text : kFixedPair, w[k], static_cast<double>(w[m]));
        else std::snprintf(out, sizeof out, "%s %d %d", text ? text : kFixedPair, w[k], w[m]);
    } else if (kind == 'r') {
        std::snprintf(out, sizeof out, "%s %g", text ? text : kFixedOne, static_cast<double>(w[k]));
    } else {
        std::snprintf(out, sizeof out, "%s %d", text ? text : kFixedOne, w[k]);
    }
    line(f, out);
}

}  // namespace

const char* SES_trace_Label(int label) {
    for (const Label& l : kLabels)
        if (l.number == label) return l.text;
    return "";
}

const char* SES_trace_Name(int code, int nameSet) {
    static char names[2][76][7];
    static bool made = false;
    if (!made) {
        // First set: "RQ" and the code, second set: "KV" and the code (6 each).
        for (int c = 12; c <= 75; ++c) {
            std::snprintf(names[0][c], 7, "RQ%04d", c);
            std::snprintf(names[1][c], 7, "KVR%03d", c);
        }
        made = true;
    }
    if (code < 12 || code > 75) return "";
    const Request* r = requestOf(code);
    if (!r || r->title != Title::name) return "";
    return names[nameSet == 1 ? 0 : 1][code];
}

std::int32_t SES_trace_WriteRequest(std::int32_t code, const std::int32_t record[kTraceRecordWords]) {
    std::FILE* f = file();
    if (!f) {
        if (TRACESTATE.word != 0) return 0;
        const std::int32_t opened = SES_services().traceOpen(1);
        if (opened != 0) return opened;
        f = file();
        if (!f) return 1;
    }
    static const std::int32_t kZero[kTraceRecordWords] = {};
    const std::int32_t* w = record ? record : kZero;
    char codeLine[32];
    std::snprintf(codeLine, sizeof codeLine, kCodeFormat, code);
    line(f, codeLine);
    if (const Request* r = requestOf(code)) {
        title(f, code, r->title);
        std::string_view fields(r->fields);
        while (!fields.empty()) {
            const std::size_t blank = fields.find(' ');
            field(f, fields.substr(0, blank), w);
            if (blank == std::string_view::npos) break;
            fields.remove_prefix(blank + 1);
        }
    }
    line(f, kClosing);
    return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void SES_trace_Text(const char* text) {
    if (std::FILE* f = file()) line(f, text ? text : "");
}

void SES_trace_Value(const char* format, std::int32_t value) {
    if (std::FILE* f = file(); f && format) formatted(f, format, value);
}

void SES_trace_Values2(const char* format, std::int32_t a, std::int32_t b, double real) {
    if (std::FILE* f = file(); f && format) formatted(f, format, a, b, real);
}

void SES_trace_Values3(const char* format, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (std::FILE* f = file(); f && format) formatted(f, format, a, b, c);
}

void SES_trace_Values4(const char* format, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (std::FILE* f = file(); f && format) formatted(f, format, a, b, c, d);
}

void SES_trace_ValueMixed(const char* format, std::int16_t a, std::int32_t b, double real, std::int32_t c) {
    if (std::FILE* f = file(); f && format) formatted(f, format, static_cast<int>(a), b, real, c);
}
#pragma GCC diagnostic pop

void SES_trace_Bytes(const char* label, const void* data, std::int32_t n) {
    std::FILE* f = file();
    if (!f || (!data && n > 0) || n < 0) return;
    bytes(f, label ? label : "", static_cast<const std::uint8_t*>(data), n);
}

void SES_trace_Reset() { TRACESTATE = TraceState{}; }
