// Element listings: identity and attribute words, the payload laid out by
// element type, the secondary record and the link list, members and links
// listed in full one level deeper.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <utility>

#include "commands/inquire/panel.h"
#include "defaults/status.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/scan.h"

namespace {

constexpr const char* kIndent = "  ";

// The elements being listed on the current path (row, number).
std::vector<std::pair<std::uint16_t, std::uint16_t>> g_path;

struct Name { int value; const char* text; };

constexpr Name kTypeNames[] = {
    {1, "point"}, {2, "line"}, {3, "circle"}, {12, "spline"}, {15, "curve"}, {21, "point chain"},
    {991, "user record 1"}, {992, "user record 2"}, {993, "user record 3"}, {999, "user record"},
    {1000, "note"}, {1003, "note style"}, {1004, "note frame"}, {1005, "note table"}, {1999, "text record"},
    {2000, "view"}, {2001, "instance"}, {2002, "composite"}, {2004, "grid"}, {2005, "raster image"},
    {2110, "area fill"}, {2999, "graphic record"}, {3001, "model record"}, {3002, "container directory"},
    {3003, "named containers"}, {3004, "container table"}, {3005, "container"}, {3006, "placement matrix"},
    {3007, "container list"}, {3008, "property record"}, {3009, "attribute text"}, {3010, "member list"},
    {3011, "group"}, {3012, "numbered item"}, {3013, "reference"}, {3014, "detail"}, {3015, "dimension"},
    {3016, "angular dimension"}, {3017, "view slots"}, {3018, "label"}, {3019, "symbol"},
    {3020, "hatch"}, {3021, "pattern group"}, {3099, "detail container"}, {3100, "colour record"},
    {3111, "pattern table"}, {3200, "display list"}, {3999, "system record"},
};
constexpr Name kWord3Names[] = {{0, "solid"}, {1, "dashed"}, {2, "dotted"}, {3, "dash-dot"}, {4, "centre"},
                                {5, "phantom"}, {6, "hidden"}, {7, "border"}, {8, "user style"}};
constexpr Name kByteNames[] = {
    {0, "none"}, {1, "thin"}, {2, "medium"}, {3, "thick"}, {4, "extra thick"}, {5, "double"}, {6, "wide"},
    {9, "blue"}, {10, "green"}, {11, "cyan"}, {12, "red"}, {13, "magenta"}, {14, "yellow"},
    {17, "marked"}, {18, "selected"}, {31, "overlay"}, {32, "hidden"},
};

template <std::size_t N>
const char* NameOf(const Name (&table)[N], int value, const char* fallback) {
    for (const Name& n : table)
        if (n.value == value) return n.text;
    return fallback;
}

void Line(std::FILE* stream, int depth, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Line(std::FILE* stream, int depth, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    INQ_panel_Indent(stream, depth);
    kvdtrdv_log_printf(stream, "%s\n", text);
}

float RealOf(std::uint32_t w) {
    float f = 0;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
unsigned Low(std::uint32_t w) { return w & 0xffffu; }
unsigned High(std::uint32_t w) { return w >> 16; }
int ByteOf(std::uint32_t w, int k) { return static_cast<std::int8_t>((w >> (8 * k)) & 0xffu); }
std::uint16_t HalfWord(const std::uint32_t* p, int k) {
    return static_cast<std::uint16_t>(k % 2 == 0 ? Low(p[k / 2]) : High(p[k / 2]));
}

void RealLine(std::FILE* s, int d, const char* label, const std::uint32_t* p, int i) {
    Line(s, d, "%-14s %d: %.9g", label, i, static_cast<double>(RealOf(p[i])));
}
void AllShapes(std::FILE* s, int d, int i, std::uint32_t w) {
    Line(s, d, "%4d %11d %15.9g %5u %5u  %4d %4d %4d %4d", i, static_cast<std::int32_t>(w),
         static_cast<double>(RealOf(w)), Low(w), High(w), ByteOf(w, 0), ByteOf(w, 1), ByteOf(w, 2), ByteOf(w, 3));
}

// The listing of h loaded from the store at depth.
void ListLoaded(std::FILE* stream, const ElementHandle& h, int depth) {
    std::int16_t attr[kAttributeWords] = {};
    std::vector<std::uint32_t> payload;
    if (!INQ_panel_LoadElement(h, attr, payload)) {
        Line(stream, depth, "element %u of row %u: no entry", h.number, h.model);
        return;
    }
    INQ_panel_FormatElement(stream, h, attr, payload.data(), static_cast<int>(payload.size()), depth);
}

void Members(std::FILE* s, const ElementHandle& h, const std::uint32_t* p, int len, int d) {
    if (len < 1) return;
    // The count comes from the payload: it cannot reach past it.
    const int n = std::min<int>(HalfWord(p, 0), 2 * len - 1);
    Line(s, d, "members        %d", n);
    for (int k = 1; k <= n; ++k) {
        Line(s, d, "--------");
        const std::uint16_t m = HalfWord(p, k);
        Line(s, d, "member %d       %u", k, m);
        ListLoaded(s, ElementHandle{h.model, m}, d + 1);
    }
}

void Fill(std::FILE* s, const std::uint32_t* p, int len, int d) {
    Line(s, d, "fill           %u %u", High(p[0]), Low(p[0]));
    for (int i = 1; i <= 8 && i < len; ++i) RealLine(s, d, "fill value", p, i);
    int b = 9;
    while (b < len) {
        Line(s, d, "boundary       %u %u", High(p[b]), Low(p[b]));
        const int end = std::min(len, b + static_cast<std::int16_t>(Low(p[b])));
        int seg = b + 1;
        while (seg < end) {
            const int kind = static_cast<int>(High(p[seg])), c = static_cast<int>(Low(p[seg]));
            Line(s, d, "segment        %d %d", kind, c);
            const int size = kind == 1 ? 2 : 5;
            for (int j = 0; j < c && seg + size * j + size < len; ++j)
                for (int q = 1; q <= size; ++q) RealLine(s, d, kind == 1 ? "point" : "arc value", p, seg + size * j + q);
            seg += size * c + 1;
        }
        if (seg <= b) break;
        b = seg;
    }
}

void Payload(std::FILE* s, const ElementHandle& h, const std::int16_t* attr, const std::uint32_t* p, int len,
             int d) {
    const int type = attr[0], sub = attr[1];
    const auto reals = [&](int from, int to, const char* label) {
        for (int i = from; i <= to && i < len; ++i) RealLine(s, d, label, p, i);
    };
    switch (type) {
    case etype::view: reals(0, 4, "view"); return;
    case etype::point: reals(0, 1, "point"); return;
    case etype::line: reals(0, 4, "line"); return;
    case etype::circle: reals(0, 4, "circle"); return;
    case etype::conic:
        reals(0, 3, "range");
        if (sub == 2) {
            if (len >= 6) {
                RealLine(s, d, "offset", p, len - 2);
                Line(s, d, "piece          %u", Low(p[len - 1]));
            }
        } else if (sub == 3) {
            for (int i = 0; i < (len - 4) / 2; ++i) {
                Line(s, d, "pair %d x       %.9g", i, static_cast<double>(RealOf(p[4 + 2 * i])));
                Line(s, d, "pair %d y       %.9g", i, static_cast<double>(RealOf(p[5 + 2 * i])));
            }
        } else {
            const int spans = (len - 7) / 10;
            for (int k = 0; k < spans; ++k) {
                const int w = 4 + 10 * k;
                Line(s, d, "span %d x       %.9g", k, static_cast<double>(RealOf(p[w])));
                Line(s, d, "span %d y       %.9g", k, static_cast<double>(RealOf(p[w + 1])));
                reals(w + 2, w + 9, "span value");
            }
            if (spans > 0) {
                Line(s, d, "span %d end x   %.9g", spans - 1, static_cast<double>(RealOf(p[len - 3])));
                Line(s, d, "span %d end y   %.9g", spans - 1, static_cast<double>(RealOf(p[len - 2])));
            }
        }
        return;
    case etype::polyline:
        reals(0, 0, "count");
        for (int i = 0; i < (len - 1) / 2; ++i) {
            Line(s, d, "point %d x      %.9g", i, static_cast<double>(RealOf(p[1 + 2 * i])));
            Line(s, d, "point %d y      %.9g", i, static_cast<double>(RealOf(p[2 + 2 * i])));
        }
        return;
    case etype::note:
        reals(0, 0, "style");
        if (len > 1) Line(s, d, "style words    %u %u", Low(p[1]), High(p[1]));
        reals(2, 4, "note");
        if (len > 5) Line(s, d, "text words     %u %u", Low(p[5]), High(p[5]));
        reals(6, 8, "note");
        Line(s, d, "text");
        for (int i = 9; i < len; ++i) {
            INQ_panel_Indent(s, d);
            if (sub < 10)
                kvdtrdv_log_printf(s, "%11d '%c%c%c%c'\n", static_cast<std::int32_t>(p[i]), ByteOf(p[i], 0),
                                   ByteOf(p[i], 1), ByteOf(p[i], 2), ByteOf(p[i], 3));
            else
                kvdtrdv_log_printf(s, "%11d (two-byte text)\n", static_cast<std::int32_t>(p[i]));
        }
        return;
    case etype::instance:
        reals(0, 4, "instance");
        if (len > 5) Line(s, d, "instance words %u %u", Low(p[5]), High(p[5]));
        return;
    case etype::composite:
        if (sub == 0 || (sub >= 2 && sub <= 4)) {
            reals(0, 4, "composite");
            if (len > 5) Line(s, d, "composite word %u", Low(p[5]));
            if (sub != 0) Line(s, d, "(members drawn from the composite's own record)");
            else if (len > 5) Line(s, d, "container row  %u", High(p[5]));
        } else if (sub == 5 || sub == 7) {
            reals(0, 4, sub == 5 ? "sized" : "ends");
        } else if (sub == 6) {
            reals(0, 0, "count");
            const int pairs = static_cast<int>(RealOf(p[0]) - 0.0f) / 2;
            for (int i = 0; i < pairs && 2 + 2 * i < len; ++i) {
                Line(s, d, "corner %d x     %.9g", i, static_cast<double>(RealOf(p[1 + 2 * i])));
                Line(s, d, "corner %d y     %.9g", i, static_cast<double>(RealOf(p[2 + 2 * i])));
            }
        }
        return;
    case etype::valueRecord:
        if (len == 3) {
            reals(0, 1, "attribute");
        } else if (len == 6) {
            Line(s, d, "attribute text");
            INQ_panel_Indent(s, d);
            for (int i = 0; i < 6; ++i)
                for (int k = 0; k < 4; ++k) kvdtrdv_log_printf(s, "%c", ByteOf(p[i], k));
            kvdtrdv_log_printf(s, "\n");
            Line(s, d, "end of text");
        } else {
            reals(0, len == 4 ? 3 : 6, "attribute");
        }
        return;
    case etype::valueRecord2: case etype::noteAnnotation: case etype::numberedItem: case etype::dimension3014:
    case etype::dimension3015: case etype::dimension3016: case etype::label: case etype::dimension3019:
    case etype::dimension3020:
    case etype::dimension3021: Members(s, h, p, len, d); return;
    case etype::areaFill: if (len > 0) Fill(s, p, len, d); return;
    case etype::placementMatrix: reals(0, 11, "matrix"); return;
    case etype::modelRoot:
        for (int i = 0; i < 4 && i < len; ++i) Line(s, d, "model word %d   %u %u", i, Low(p[i]), High(p[i]));
        reals(4, 4, "model");
        for (int i = 5; i < len; ++i)
            Line(s, d, "model text %d   '%c%c%c%c'", i, ByteOf(p[i], 0), ByteOf(p[i], 1), ByteOf(p[i], 2), ByteOf(p[i], 3));
        return;
    case etype::containerDirectory:
        for (int i = 0; i < len; ++i) Line(s, d, "%4d %4d %4d %5u", i, ByteOf(p[i], 0), ByteOf(p[i], 1), High(p[i]));
        return;
    case etype::containerTable:
        for (int k = 1; k <= len / 2; ++k) {
            Line(s, d, "%d %u %d %u", k, Low(p[2 * k - 2]), k, High(p[2 * k - 2]));
            Line(s, d, "%d %u %d %u", k, Low(p[2 * k - 1]), k, High(p[2 * k - 1]));
        }
        return;
    case etype::namedContainerList:
        if (len > 0) Line(s, d, "names          %u %u", Low(p[0]), High(p[0]));
        for (int i = 1; i < len; ++i) Line(s, d, "%d %u %d %u", 2 * i, Low(p[i]), 2 * i + 1, High(p[i]));
        return;
    case etype::container:
        for (int i = 0; i < 14 && i < len; ++i) Line(s, d, "container %2d   %u %u", i, Low(p[i]), High(p[i]));
        return;
    case etype::displayList:
        for (int e = 0; e + 8 <= len; e += 8) {
            for (int i = 0; i < 3; ++i) Line(s, d, "entry word %d   %u %u", i, Low(p[e + i]), High(p[e + i]));
            INQ_panel_Indent(s, d);
            kvdtrdv_log_printf(s, "entry name     ");
            for (int i = 3; i < 8; ++i)
                for (int k = 0; k < 4; ++k) kvdtrdv_log_printf(s, "%c", ByteOf(p[e + i], k));
            kvdtrdv_log_printf(s, "\n");
            Line(s, d, "end of entry");
        }
        return;
    case etype::colourRecord:
        for (int i = 0; i < 6 && i < len; ++i) Line(s, d, "colour word %d  %d", i, static_cast<std::int32_t>(p[i]));
        for (int k = 1; k <= 120 && 5 + k < len; ++k)
            Line(s, d, "colour %3d     '%c%c%c%c'", k, ByteOf(p[5 + k], 0), ByteOf(p[5 + k], 1), ByteOf(p[5 + k], 2),
                 ByteOf(p[5 + k], 3));
        for (int i = 126; i <= 130 && i < len; ++i)
            Line(s, d, "colour name %d '%c%c%c%c'", i, ByteOf(p[i], 0), ByteOf(p[i], 1), ByteOf(p[i], 2), ByteOf(p[i], 3));
        return;
    default:
        Line(s, d, "word      number            real   low  high  bytes");
        for (int i = 0; i < len; ++i) AllShapes(s, d, i, p[i]);
        return;
    }
}

void WholeModel(std::FILE* stream, const ElementHandle& h, int depth) {
    const std::uint16_t row = h.model != 0 ? h.model : static_cast<std::uint16_t>(MS_model_GetCurrentRow());
    kvdtrdv_log_printf(stream, "Listing of the model in row %u\n", row);
    for (std::uint16_t n = 1; n <= 5; ++n) {
        ListLoaded(stream, ElementHandle{row, n}, depth + 1);
        if (n != 1) continue;
        std::int16_t attr[kAttributeWords] = {};
        std::vector<std::uint32_t> payload;
        if (!INQ_panel_LoadElement(ElementHandle{row, 1}, attr, payload)) continue;
        const std::uint16_t colour = payload.size() >= 3 ? HalfWord(payload.data(), 4) : 0;
        for (const std::uint16_t m : {static_cast<std::uint16_t>(attr[8]), colour, static_cast<std::uint16_t>(attr[16])})
            if (m != 0) ListLoaded(stream, ElementHandle{row, m}, depth + 1);
    }
    std::uint16_t classes[8], flag = 0, position = 0;
    MS_scan_GetState(classes, flag, position);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 1);
    ElementHandle e{}, next{};
    // Bounded by the element limit even if a chain loops.
    for (int k = 0; k < 65536; ++k) {
        MS_cont_NextElement(e, next);
        if (next.number == 0) break;
        ListLoaded(stream, next, depth + 1);
        e = next;
    }
    MS_scan_PutState(classes, flag, position);
}

}  // namespace

void INQ_panel_Indent(std::FILE* stream, int depth) {
    for (int i = 0; i < depth; ++i) kvdtrdv_log_printf(stream, "%s", kIndent);
}

void INQ_panel_PrintAttrName(std::FILE* stream, int value) {
    kvdtrdv_log_printf(stream, "%s", NameOf(kByteNames, static_cast<std::uint16_t>(value), "other"));
}

bool INQ_panel_LoadElement(const ElementHandle& h, std::int16_t* attr, std::vector<std::uint32_t>& payload) {
    std::int16_t len = 0;
    std::fill(attr, attr + kAttributeWords, std::int16_t{0});
    MS_attr_GetAttributes(h, attr, len);
    if (attr[0] == 0) return false;
    // The attribute record leaves words 13-16 empty: the panel and the
    // listing show the entry's secondary record, record, back-reference and
    // link list offsets there (low 16 bits), read from the directory of the
    // model the attribute read selected.
    const auto low = [](std::uint32_t d) { return static_cast<std::int16_t>(d & 0xffffu); };
    attr[8] = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::ownerWord(h.number)));
    attr[13] = low(MS_dir_ReadDword(dirent::secondaryDword(h.number)));
    attr[14] = low(MS_dir_ReadDword(dirent::recordDword(h.number)));
    attr[15] = low(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    attr[16] = low(MS_dir_ReadDword(dirent::linkDword(h.number)));
    payload.assign(static_cast<std::size_t>(std::max<int>(len, 0)), 0u);
    if (len > 0) MS_elem_ReadData(h, len, 0, payload.data());
    return true;
}

void INQ_panel_ListSecondary(std::int32_t offset, std::FILE* stream, int depth) {
    std::uint32_t header = 0;
    MS_heap_ReadDwords(&header, offset, 1);
    const int n = static_cast<int>(header & 0xffffu);
    if (n < 1) return;
    std::vector<std::uint32_t> record(static_cast<std::size_t>(n), 0u);
    MS_heap_ReadDwords(record.data(), offset, n);
    Line(stream, depth, "word      number            real   low  high  bytes");
    for (int i = 0; i < n; ++i) AllShapes(stream, depth, i, record[static_cast<std::size_t>(i)]);
}

void INQ_panel_ListLinks(std::int32_t offset, std::FILE* stream, std::uint16_t row, int depth) {
    std::uint32_t header = 0;
    MS_heap_ReadDwords(&header, offset, 1);
    const int n = static_cast<int>(header & 0xffffu);
    if (n < 1) return;
    std::vector<std::uint32_t> record(static_cast<std::size_t>(n), 0u);
    MS_heap_ReadDwords(record.data(), offset, n);
    const std::uint32_t* p = record.data();
    const int halves = 2 * n;
    const int count = halves > 2 ? std::min<int>(HalfWord(p, 2), halves - 3) : 0;
    Line(stream, depth, "owner %u length %u", halves > 1 ? HalfWord(p, 1) : 0u, HalfWord(p, 0));
    Line(stream, depth, "links %d", count);
    Line(stream, depth, "--------");
    for (int k = 1; k <= count; ++k) {
        if (k > 1) Line(stream, depth, "--------");
        const std::uint16_t m = HalfWord(p, k + 2);
        Line(stream, depth, "link %d         %u", k, m);
        ListLoaded(stream, ElementHandle{row, m}, depth + 1);
    }
}

void INQ_panel_FormatElement(std::FILE* stream, const ElementHandle& h, const std::int16_t* attr,
                             const std::uint32_t* payload, int length, int depth) {
    if (h.model == 0 || h.number == 0) return WholeModel(stream, h, depth);
    if (depth > kListingDepth) {
        Line(stream, depth, "element %u: nested too deep, not listed", h.number);
        return;
    }
    const auto key = std::make_pair(h.model, h.number);
    if (std::find(g_path.begin(), g_path.end(), key) != g_path.end()) {
        Line(stream, depth, "element %u: listed above, not again", h.number);
        return;
    }
    g_path.push_back(key);
    const auto u = [attr](int i) { return static_cast<unsigned>(static_cast<std::uint16_t>(attr[i])); };
    kvdtrdv_log_printf(stream, "Element %u\n", h.number);
    Line(stream, depth, "== identity ==");
    Line(stream, depth, "handle         %u %u", h.model, h.number);
    Line(stream, depth, "length         %d", static_cast<int>(static_cast<std::int16_t>(length)));
    Line(stream, depth, "== attributes ==");
    Line(stream, depth, "type           %u", u(0));
    Line(stream, depth, "type name      %s", NameOf(kTypeNames, attr[0], "other type"));
    Line(stream, depth, "subtype        %u", u(1));
    Line(stream, depth, "visible        %u", u(2));
    Line(stream, depth, "style          %u %s", u(3), NameOf(kWord3Names, attr[3], "other style"));
    Line(stream, depth, "size           %u", u(4));
    Line(stream, depth, "colour         %u", u(5));
    Line(stream, depth, "byte 7         %u %s", u(6), NameOf(kByteNames, static_cast<std::uint16_t>(attr[6]), "other"));
    Line(stream, depth, "byte 6         %u %s", u(7), NameOf(kByteNames, static_cast<std::uint16_t>(attr[7]), "other"));
    static constexpr const char* kLabels[] = {"owner", "serial", "protected", "auxiliary", "marked",
                                              "secondary", "record"};
    for (int i = 8; i <= 14; ++i) Line(stream, depth, "%-14s %u", kLabels[i - 8], u(i));
    const bool root = h.number == 1;
    Line(stream, depth, "%-14s %u", root ? "data top" : "references", u(15));
    Line(stream, depth, "%-14s %u", root ? "data free" : "links", u(16));
    Line(stream, depth, "word 17        %u", u(17));
    Line(stream, depth, "word 18        %u", u(18));
    Line(stream, depth, "== payload ==");
    Payload(stream, h, attr, payload, std::max(length, 0), depth);
    if (attr[13] != 0 && !root) {
        Line(stream, depth, "== secondary record ==");
        Line(stream, depth, "at             %u", u(13));
        INQ_panel_ListSecondary(static_cast<std::uint16_t>(attr[13]), stream, depth);
    }
    if (attr[16] != 0 && attr[0] != etype::propertyRecord && !root) {
        Line(stream, depth, "== links ==");
        Line(stream, depth, "at             %u", u(16));
        INQ_panel_ListLinks(static_cast<std::uint16_t>(attr[16]), stream, h.model, depth);
    }
    g_path.pop_back();
}
