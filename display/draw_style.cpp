// display/draw_style.cpp — dash patterns and the dashed polyline.
#include "display/draw_style.h"

#include <algorithm>
#include <array>
#include <string>
#include <cmath>

#include "display/pbuf.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/win.h"
#include "store/attr.h"

// Turns an element's line font into a dash pattern and draws a polyline with it, on the screen or
// the plot device. DSP_draw_DefineLineStyles fills the shared DASHTABLE, DSP_draw_LineStyleOf maps
// a font to a style number and a kind, and DSP_draw_DashedPolyline looks the style up and cuts the
// points into pieces for DSP_prim_WidePolyline. The table must be filled before dashed lines are
// drawn, since a style that is not found is drawn solid. DisplayTarget 1 also has the line width
// set on the plot device, and plain solid lines there have a path of their own that skips the dash
// walk.
DisplaySwitches DISPLAYSWITCHES;
DashTable DASHTABLE;

namespace {

constexpr double kShortLine = 1e-4;     // polylines shorter than this are drawn solid
constexpr double kKind2Cap = 1e4;       // the length sum of kind-2 styles stops here
constexpr double kStartFraction = 0.0;  // kind-1 walks start this far into the first element
constexpr double kRepeatRound = 0.5;
constexpr double kAngleOffset = 2 * M_PI;
constexpr double kBreakAngle = M_PI / 3;

}  // namespace

// Redefining a known style replaces its elements in place, so it succeeds even when the table is
// full; only a new style needs a free slot.
int DSP_draw_DefinePattern(int style, int n, const PatternElement* elements) {
    if (n <= 0 || !elements) return -1;
    DashPattern* p = nullptr;
    for (auto& e : DASHTABLE.entries)
        if (e.style == style) p = &e;
    if (!p) {
        if (DASHTABLE.entries.size() >= kMaxPatterns) return -1;
        DASHTABLE.entries.push_back({});
        // The pointer is taken after push_back, because growing the vector moves its entries.
        p = &DASHTABLE.entries.back();
        p->style = static_cast<std::int16_t>(style);
    }
    p->elements.assign(elements, elements + n);
    p->total = 0;
    for (const auto& e : p->elements) p->total += e.length;
    return 0;
}

// The pointer leads into the table's vector: a later definition of a new style or a
// DSP_draw_DefineLineStyles call can invalidate it, so use it at once or copy what it points to.
const DashPattern* DSP_draw_FindPattern(int style) {
    for (const auto& e : DASHTABLE.entries)
        if (e.style == style) return &e;
    return nullptr;
}

void DSP_draw_DefineLineStyles() {
    // Patterns added through DSP_draw_DefinePattern are dropped here too. The 22 styles defined
    // below (1 to 3 and 5 to 23) leave two of the 24 slots free.
    DASHTABLE.entries.clear();
    float A = 0.15f, B = 0.15f, C = 0.03937f, D = 0.03937f;
    if (DisplayTarget == 1) {
        float base[4];
        // The plot device may supply its own four base lengths; when the query does not return 0,
        // the defaults above stay.
        if (DSP_services().plotQuery(7, base) == 0) {
            A = base[0];
            B = base[1];
            C = base[2];
            D = base[3];
        }
    }
    auto def = [](int style, std::initializer_list<std::pair<float, int>> list) {
        std::vector<PatternElement> e;
        for (const auto& [len, flag] : list) e.push_back({len, static_cast<std::uint8_t>(flag)});
        DSP_draw_DefinePattern(style, static_cast<int>(e.size()), e.data());
    };
    def(1, {{A, 1}, {B, 0}});
    def(2, {{A * 3, 1}, {B, 0}, {A, 1}, {B, 0}});
    def(3, {{A * 3, 1}, {B, 0}, {A, 1}, {B, 0}, {A, 1}, {B, 0}});
    def(5, {{A * 4, 1}, {B * 2, 2}});
    def(6, {{C, 1}, {D * 2, 0}});
    def(7, {{C * 4, 1}, {D, 0}});
    // Styles 8 to 23: millimetre dashes and gaps of growing lengths.
    const int counts[16] = {2, 2, 2, 2, 6, 6, 6, 4, 4, 4, 4, 4, 8, 8, 6, 2};
    // Even elements are dashes whose factor depends on style and position, odd ones gaps whose
    // factor depends on the style alone. Style 12 has 6 elements: dashes of 1, 3 and 5 times C,
    // each followed by a gap of 1 times D.
    for (int s = 8; s <= 23; ++s) {
        const int n = counts[s - 8];
        std::vector<PatternElement> e;
        for (int i = 0; i < n; ++i) {
            const bool dash = i % 2 == 0;
            const float f = dash ? static_cast<float>(1 + (s + i) % 6) : static_cast<float>(1 + (s % 3));
            e.push_back({(dash ? C : D) * f, static_cast<std::uint8_t>(dash ? 1 : 0)});
        }
        DSP_draw_DefinePattern(s, n, e.data());
    }
}

// Kind 1 patterns are stretched to fit the line a whole number of times; kind 2 patterns keep
// their length and are anchored to the geometry. Fonts 101 to 118 and 201 to 218 both land on
// styles 6 to 23, so 103 and 203 give style 8. A font not listed gives style 0, solid.
void DSP_draw_LineStyleOf(int font, std::int16_t& style, std::int16_t& kind) {
    kind = 1;
    style = 0;
    if (font == 3 || font == 4) style = 1;
    else if (font == 5) style = 2;
    else if (font == 6) style = 3;
    else if (font == 8) style = 5;
    else if (font >= 101 && font <= 118) {
        style = static_cast<std::int16_t>(font - 95);
        kind = 2;
    } else if (font >= 201 && font <= 218) {
        style = static_cast<std::int16_t>(font - 195);
        kind = 2;
    }
}

namespace {

// The plot's line width of a primitive: by its font, or by its weight class
// (which the device may take over as a width of its own, clearing the class).
void plotLineWidth(std::int16_t type, std::int16_t subtype, std::int16_t& font, std::int16_t& weightClass) {
    if (type == etype::line && subtype == 11) font = 1;
    int width = font > 8 ? 2 : (font == 1 || font == 4 || font == 5 || font == 6) ? 1 : font == 2 ? 3 : 2;
    if (weightClass >= 1 && weightClass <= 12) {
        // Classes 1 to 12 give widths 4 to 15, above the widths 1 to 3 that fonts give.
        width = weightClass + 3;
        if (DSP_services().plotLineWidthMode(width)) weightClass = 0;
    }
    const DisplayServices& s = DSP_services();
    // The records of the widths lines have, made once.
    static const auto kNames = [] {
        std::array<std::string, 16> names;
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = "line_width " + std::to_string(i);
        return names;
    }();
    s.plotRecord(width >= 0 && width < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(width)]
                                                                     : "line_width " + std::to_string(width));
    s.plotSetLineAttribute(s.plotLinePen(), static_cast<float>(width));
}

}  // namespace

void DSP_draw_PlotLineWidth(PrimitiveRecord& r) {
    if (DisplayTarget != 1) return;
    plotLineWidth(r.type, r.subtype, r.font, r.weightClass);
}

// This is the precondition of DSP_draw_PlotSolidLine, which does not test it again. End codes 0
// and 4 both count as no line end, and a weight in the low seven bits of A[4] matters only while
// line weights are switched on.
bool DSP_draw_PlotsSolid(const std::int16_t* A) {
    if (DisplayTarget != 1 || A[0] != 2 || A[3] == 9) return false;
    const bool ends = (A[6] != 0 && A[6] != 4) || (A[7] != 0 && A[7] != 4);
    const bool weight = DISPLAYSWITCHES.lineWeights && (A[4] & 0x7f) > 0;
    std::int16_t style = 0, kind = 0;
    DSP_draw_LineStyleOf(A[3], style, kind);
    return !ends && !weight && style == 0;
}

void DSP_draw_PlotSolidLine(const ElementHandle& h, const std::int16_t* A, const DspPoint& a, const DspPoint& b) {
    // What the primitive callback does for such a line: its kind registered,
    // its width set, no half widths, the two points placed and plotted, the
    // point buffer emptied.
    DSP_cb_RegisterKind(h, A, 2, DSP_prim_Callback, 0);
    // A local copy, since plotLineWidth may change the font and A is read-only; weight class 0
    // makes the width follow the font.
    std::int16_t font = A[3], weightClass = 0;
    plotLineWidth(A[0], A[1], font, weightClass);
    LINEWEIGHT.hx = LINEWEIGHT.hy = 0;
    float xyz[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    DSP_prim_PlaceForPlot(xyz, 6);
    DSP_services().plotPolyline(0, 2, xyz);
    POINTBUFFER.points.clear();
    POINTBUFFER.contours.clear();
    POINTBUFFER.contourStart = 0;
    DSP_cb_EndRegistration();
}

void DSP_draw_AdvancePattern(const std::vector<PatternElement>& e, double total, int& index, double& remainder,
                             double distance) {
    if (e.empty() || !(total > 0)) return;
    distance = std::fmod(distance, total);
    if (distance < 0) distance += total;
    while (distance > 0) {
        if (distance < remainder) {
            remainder -= distance;
            return;
        }
        distance -= remainder;
        index = (index + 1) % static_cast<int>(e.size());
        remainder = e[static_cast<std::size_t>(index)].length;
        if (remainder <= 0) remainder = 1e-12;
    }
}

void DSP_draw_DashedPolyline(PrimitiveRecord& r) {
    std::int16_t style = 0, kind = 1;
    // The style is read before DSP_draw_PlotLineWidth, which can set the record's font to 1 and
    // would turn a dashed line solid.
    DSP_draw_LineStyleOf(r.font, style, kind);
    DSP_draw_PlotLineWidth(r);
    double B = DISPLAYSWITCHES.dashUnit > 0 ? DISPLAYSWITCHES.dashUnit : 1;
    const auto& pts = r.points;
    double L = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        L += std::hypot(double{pts[i + 1].x} - pts[i].x, double{pts[i + 1].y} - pts[i].y);
        // For kind 2 the sum only decides whether the line is too short or empty, so it may stop
        // early. Kind 1 needs the full length to fit its repeats.
        if (kind == 2 && L >= kKind2Cap) break;
    }
    if (DisplayTarget == 0 && L < kShortLine) style = 0;
    DSP_prim_SetLineWeight(r, 1);
    const DashPattern* pat = style != 0 ? DSP_draw_FindPattern(style) : nullptr;
    if (!pat || pat->elements.empty() || !(pat->total > 0) || !(L > 0)) {
        DSP_prim_WidePolyline(r, pts);
        return;
    }
    // A scaled copy, so that the shared table keeps its lengths in pattern units.
    std::vector<PatternElement> e = pat->elements;
    double total = pat->total * B;
    for (auto& x : e) x.length = static_cast<float>(x.length * B);
    int index = 0;
    double remainder = e[0].length;
    if (kind == 1) {
        // The pattern is repeated a rounded whole number of times and stretched to fit exactly.
        // For L = 1 and total = 0.3 this gives 3 repeats and a factor of 1.11, so each repeat is
        // 0.333 long. A circle gets at least 3 repeats.
        double rep = std::floor(L / total + kRepeatRound);
        if (rep < 1) rep = 1;
        if (r.type == etype::circle && rep < 3) rep = 3;
        if (rep > 1e5) rep = 1e5;
        const double f = L / (rep * total);
        for (auto& x : e) x.length = static_cast<float>(x.length * f);
        total = L / rep;
        remainder = e[0].length;
        DSP_draw_AdvancePattern(e, total, index, remainder, kStartFraction * e[0].length);
    } else {
        double anchor = 0;
        if (r.type == etype::circle && r.payload.size() >= 5) {
            double a0 = r.payload[3];
            if (a0 < 0) a0 += kAngleOffset;
            anchor = r.payload[2] * a0;
        } else if (r.type == etype::line && r.payload.size() >= 5) {
            // The phase comes from the line's own parameter, so collinear pieces share one dash
            // rhythm, and the sign of the normal does not matter. With normal (1, 0) and
            // parameters 2 to 5 the anchor is 2; the same piece stored with normal (-1, 0) runs
            // from -5 to -2 and gives -(-2) = 2.
            anchor = (r.payload[0] > 0 || (r.payload[0] == 0 && r.payload[1] > 0)) ? r.payload[3] : -r.payload[4];
        }
        std::int16_t code = 0;
        float origin = 0;
        if (r.element.number != 0) MS_attr_GetExplicitValue(r.element, code, origin);
        if (std::isfinite(anchor - origin)) DSP_draw_AdvancePattern(e, total, index, remainder, anchor - origin);
    }
    // The walk: each dash element yields a piece, gaps nothing, break marks a zig-zag.
    std::vector<DspPoint> run;
    auto flushRun = [&] {
        if (run.size() >= 2) DSP_prim_WidePolyline(r, run);
        run.clear();
    };
    // A bound on the pieces, so that a pattern far shorter than the line
    // cannot make the walk endless.
    std::size_t pieces = 0;
    constexpr std::size_t kMaxPieces = 200000;
    for (std::size_t i = 0; i + 1 < pts.size() && pieces < kMaxPieces; ++i) {
        DspPoint seg[2] = {pts[i], pts[i + 1]};
        const double sx = double{seg[1].x} - seg[0].x, sy = double{seg[1].y} - seg[0].y;
        const double len = std::hypot(sx, sy);
        if (!(len > 0)) continue;
        const double ux = sx / len, uy = sy / len;
        double at = 0;
        while (at < len && pieces++ < kMaxPieces) {
            const double step = std::min(remainder, len - at);
            const PatternElement& el = e[static_cast<std::size_t>(index)];
            const DspPoint a{static_cast<float>(seg[0].x + ux * at), static_cast<float>(seg[0].y + uy * at), 0};
            const DspPoint b{static_cast<float>(seg[0].x + ux * (at + step)),
                             static_cast<float>(seg[0].y + uy * (at + step)), 0};
            if (el.flag == 1) {
                if (run.empty() || run.back().x != a.x || run.back().y != a.y) run.push_back(a);
                run.push_back(b);
                if (run.size() >= 256) {
                    // A long dash is handed on in chunks; the last point opens the next chunk so
                    // that no gap shows between them.
                    const DspPoint last = run.back();
                    flushRun();
                    run.push_back(last);
                }
            } else if (el.flag == 2) {
                flushRun();
                const double k = el.length, c = std::cos(kBreakAngle), s = std::sin(kBreakAngle);
                // The legs leave the line at 60 degrees. A break 0.3 long from (0, 0) to (0.3, 0)
                // passes through (0.15, 0.26) and (0.15, -0.26).
                const double vx = ux * c - uy * s, vy = ux * s + uy * c;
                DSP_prim_WidePolyline(r, {a,
                                          {static_cast<float>(a.x + k * vx), static_cast<float>(a.y + k * vy), 0},
                                          {static_cast<float>(b.x - k * vx), static_cast<float>(b.y - k * vy), 0},
                                          b});
            } else {
                flushRun();
            }
            at += step;
            remainder -= step;
            if (remainder <= 1e-9) {
                // The dash ends with its element, so two dashes in a row stay separate pieces.
                if (el.flag == 1) flushRun();
                index = (index + 1) % static_cast<int>(e.size());
                remainder = e[static_cast<std::size_t>(index)].length;
                if (remainder <= 0) remainder = 1e-9;
            }
        }
    }
    // Draws a dash still open when the line ends.
    flushRun();
}
