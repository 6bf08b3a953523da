// display/prim_lend.cpp — line-end decorations: arrowheads, dots, ticks, crosses
// and ends pulled back or pushed out by the gap.
#include <cmath>

#include "defaults/record.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/services.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "store/model.h"

namespace {

// Draws the decorations at both ends of a polyline record and moves an end point when its kind
// asks for a gap. DSP_prim_DrawLineEnds takes the first end, then the last, gets a unit direction
// from the end into the line, turns the kind into a style and lets the style pick arrowhead, tail,
// tick, dot, cross or shift. Open strokes pass through the clipper, while filled heads and dots go
// straight to the output calls. The shift edits the record's points, so the line itself has to be
// drawn from them afterwards.
constexpr double kArrowBase = 0.125;    // arrow size A, drawing units
constexpr double kShortFirst = 1e-4;    // a first segment this short looks further for the direction
constexpr double kStandardAngle = 15;   // half opening, degrees
constexpr double kFilledAngle = 12;
constexpr double kFilled2Angle = 20;
constexpr double kFilledLength = 1.0;   // of A
constexpr double kFilled2Length = 0.8;
constexpr double kTick = 0.5;           // k of the tick

// Falls back to 1 for a zero, negative, infinite or NaN scale, so the arrow size built on it stays
// positive and finite.
double unit() {
    float u = 1;
    MS_model_GetScale(u);
    return u > 0 && std::isfinite(u) ? u : 1;
}

// The unit direction from the end into the line; false when the line has
// no length there.
bool direction(const std::vector<DspPoint>& p, bool last, float* d) {
    const std::size_t n = p.size();
    // Counts from the chosen end, so the same steps serve both ends. At least two points are
    // required.
    auto at = [&](std::size_t i) { return last ? p[n - 1 - i] : p[i]; };
    DspPoint a = at(0), b = at(1);
    double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
    // Only one point further is tried, still measured from the end itself: with points at x = 0,
    // 0.00005 and 2 the direction runs from 0 to 2.
    if (std::hypot(dx, dy) < kShortFirst && n >= 3) {
        b = at(2);
        dx = double{b.x} - a.x;
        dy = double{b.y} - a.y;
    }
    const double L = std::hypot(dx, dy);
    if (!(L > 0)) return false;
    d[0] = static_cast<float>(dx / L);
    d[1] = static_cast<float>(dy / L);
    return true;
}

void stroke(const PrimitiveRecord& r, DspPoint a, DspPoint b) { DSP_prim_ClipPolyline(r, {a, b}); }

}  // namespace

// Kinds without a case, such as 0, 4, 8 and 16, get style 19, for which DSP_prim_DrawLineEnds
// draws nothing.
int DSP_prim_EndStyle(int kind) {
    switch (kind) {
    case 1: return 0;   case 2: return 1;   case 3: return 2;   case 5: return 3;   case 6: return 4;
    case 7: return 5;   case 9: return 6;   case 10: return 7;  case 11: return 8;  case 12: return 9;
    case 13: return 10; case 14: return 11; case 15: return 12; case 17: return 13; case 18: return 14;
    case 31: return 15; case 32: return 16; case 80: return 17; case 81: return 18;
    default: return 19;
    }
}

void DSP_prim_Arrowhead(const PrimitiveRecord& r, int filled, const DspPoint& tip, const float* d, double length,
                        double angle) {
    // Half the width of the head's base. Length 0.125 at 45 degrees gives 0.125, so a tip at the
    // origin with d = (1, 0) has corners (0.125, 0.125) and (0.125, -0.125). d must have unit
    // length, or the head changes size.
    const double w = length * std::tan(angle * M_PI / 180.0);
    const double bx = tip.x + d[0] * length, by = tip.y + d[1] * length;
    const DspPoint a{static_cast<float>(bx - w * d[1]), static_cast<float>(by + w * d[0]), 0};
    const DspPoint c{static_cast<float>(bx + w * d[1]), static_cast<float>(by - w * d[0]), 0};
    if (filled) {
        DSP_prim_SetFillColour(r);
        DSP_prim_OutPolygon({a, tip, c});
    } else {
        DSP_prim_ClipPolyline(r, {a, tip, c});
    }
}

// One stroke runs along d and one across it, each reaching s to both sides of p. A negative s only
// swaps the stroke ends.
void DSP_prim_Cross(const PrimitiveRecord& r, const DspPoint& p, const float* d, double s) {
    auto pt = [&](double x, double y) { return DspPoint{static_cast<float>(x), static_cast<float>(y), 0}; };
    stroke(r, pt(p.x + s * d[0], p.y + s * d[1]), pt(p.x - s * d[0], p.y - s * d[1]));
    stroke(r, pt(p.x + s * d[1], p.y - s * d[0]), pt(p.x - s * d[1], p.y + s * d[0]));
}

void DSP_prim_DrawLineEnds(PrimitiveRecord& r, std::int32_t& drawLine) {
    // Set before the early return, so the caller gets an answer for undecorated lines too.
    drawLine = r.font == 9 ? 0 : 1;
    auto set = [](int k) { return k != 0 && k != 4; };
    if (r.points.size() < 2 || (!set(r.startEnd) && !set(r.endEnd))) return;
    const double u = unit();
    double A = kArrowBase * u, G = DEFAULTS.gap_size, T = DEFAULTS.dim_tail_length, R = DEFAULTS.dim_dot_radius;
    if (DEFAULTS.display_arrow_scale && r.endEnd != 80) {
        // Decorations keep their size on the sheet: the window's scale is 1
        // until views scale the window.
    }
    for (int end = 0; end < 2; ++end) {
        const int kind = end == 0 ? r.startEnd : r.endEnd;
        if (!set(kind) || kind < 1 || kind > 81) continue;
        float d[2];
        if (!direction(r.points, end == 1, d)) continue;
        // A reference into the record: the shift below moves the line's own end. On a two-point
        // line the second pass therefore measures from the start already moved by the first.
        DspPoint& P = end == 0 ? r.points.front() : r.points.back();
        const int style = DSP_prim_EndStyle(kind);
        double length = A, angle = kStandardAngle, offset = 0;
        bool filled = false, arrow = false, reversed = false;
        switch (style) {
        case 0: case 1: case 17: case 18: arrow = true; break;
        case 5: arrow = filled = true; length = A * kFilledLength; angle = kFilledAngle; break;
        case 13: case 14: arrow = filled = true; length = A * kFilled2Length; angle = kFilled2Angle; break;
        case 6: case 7: arrow = true; angle = 45; break;
        case 8: case 9: arrow = true; angle = 60; break;
        case 15: case 16: arrow = true; angle = 10; break;
        case 3: offset = -G; break;
        case 4: offset = G; break;
        default: break;
        }
        if ((style == 0) && r.type == etype::composite && r.subtype == 7 && kind == 1) {
            filled = true;
            length = A * kFilledLength;
            angle = kFilledAngle;
        }
        // These heads sit outside the line: d is turned outwards, a tail of length T is drawn that
        // way, and the head points back at the end. No shifted style is among them, so the shift
        // still sees d pointing inwards.
        if (style == 1 || style == 7 || style == 9 || style == 14 || style == 16 || style == 18) reversed = true;
        if (reversed) {
            d[0] = -d[0];
            d[1] = -d[1];
            stroke(r, P, {static_cast<float>(P.x + d[0] * T), static_cast<float>(P.y + d[1] * T), 0});
        }
        if (arrow) DSP_prim_Arrowhead(r, filled ? 1 : 0, P, d, length, angle);
        auto tick = [&] {
            const double k = kTick * A;
            // d turned by 45 degrees. With d = (1, 0) and A = 0.125 the tick runs from (0.0625,
            // 0.0625) to (-0.0625, -0.0625) around P.
            const double tu = (d[0] - d[1]) * k, tv = (d[1] + d[0]) * k;
            stroke(r, {static_cast<float>(P.x + tu), static_cast<float>(P.y + tv), 0},
                   {static_cast<float>(P.x - tu), static_cast<float>(P.y - tv), 0});
        };
        auto dot = [&] {
            if (DisplayTarget == 1) {
                // A full circle: its centre placed, its radius scaled with a
                // group instance's picture.
                std::vector<float> c = {P.x, P.y, 0};
                DSP_prim_PlaceForPlot(c);
                const double* m = NOTEOUT.picture.m;
                // The root of the determinant's size is the mean scale, positive even for a
                // mirrored picture; a picture scaled by 2 has determinant 4 and gives k = 2.
                const double k = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
                float arc[12] = {c[0], c[1], static_cast<float>(R * k), 0, static_cast<float>(2 * M_PI)};
                // Its points at the start, half way round and at the end.
                const double at[3] = {arc[3], (static_cast<double>(arc[3]) + arc[4]) / 2, arc[4]};
                for (int i = 0; i < 3; ++i) {
                    arc[5 + 2 * i] = static_cast<float>(arc[0] + arc[2] * std::cos(at[i]));
                    arc[6 + 2 * i] = static_cast<float>(arc[1] + arc[2] * std::sin(at[i]));
                }
                DSP_services().plotArc(0, arc, 0);
            } else {
                DSP_prim_SetMarkerColour(r);
                DSP_prim_OutMarker(P.x, P.y);
            }
        };
        if (style == 12) tick();
        if (style == 2) dot();
        if (style == 10 || style == 11) {
            DSP_prim_Cross(r, P, d, -G);
            if (style == 10) tick();
            else dot();
        }
        if (offset != 0) {
            const DspPoint& Q = end == 0 ? r.points[1] : r.points[r.points.size() - 2];
            const double seg = std::hypot(double{Q.x} - P.x, double{Q.y} - P.y);
            // An end is not pulled back when its segment is no longer than the gap, as it would
            // reach or pass the neighbouring point. A positive offset moves the end outwards and
            // needs no such test.
            if (!(offset < 0 && seg <= -offset)) {
                P.x = static_cast<float>(P.x - offset * d[0]);
                P.y = static_cast<float>(P.y - offset * d[1]);
            }
        }
    }
}
