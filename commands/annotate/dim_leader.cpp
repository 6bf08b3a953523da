// commands/annotate/dim_leader.cpp — text leaders: the two segments that
// carry a dimension text away from its dimension line, placed, removed,
// re-made and turned over.
#include <cmath>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/geom.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/math.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

// The line through p at angle a (radians).
void lineAt(const float p[2], double a, float l[5]) {
    // The first two values are the unit normal and the third is the line's distance from the
    // origin along it. For angle 0 through (3, 2) the normal is (0, 1) and the distance 2. The
    // extent stays zero because the line serves only to find a crossing.
    l[0] = static_cast<float>(-std::sin(a));
    l[1] = static_cast<float>(std::cos(a));
    l[2] = static_cast<float>(double{l[0]} * p[0] + double{l[1]} * p[1]);
    l[3] = l[4] = 0;
}

// The text angle in tenths of a degree of a direction at angle a, never
// upside down.
std::int16_t textAngleOf(double a) {
    double tenths = std::trunc(a * 1800.0 / std::numbers::pi);
    // Must come before the conversion to int, which is undefined for a value that is not finite.
    if (!std::isfinite(tenths)) return 0;
    tenths = std::fmod(tenths, 3600.0);
    if (tenths < 0) tenths += 3600.0;
    int t = static_cast<int>(tenths);
    // Turns text by 180 degrees when it would read upside down: 1350 becomes 3150 and 2250 becomes
    // 450. The limits leave 900 and 901 as they are, so upright text does not flip on a rounding
    // difference.
    if (t >= 902 && t <= 1799) t += 1800;
    else if (t >= 1800 && t <= 2702) t -= 1800;
    return static_cast<std::int16_t>(t);
}

// Moves the note to pos and sets its angle (when angle >= 0) and alignments
// (vertical when valign >= 0).
void placeNote(const ElementHandle& note, const float pos[2], int angle, std::int16_t halign, int valign,
               Status& status) {
    std::int16_t typesub[2] = {}, n = 0;
    float points[6] = {pos[0], pos[1], 0, 0, 0, 0};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_UpdateLabel(1, note, typesub, points, style, n, nullptr, err);
    // The current style is read before it is written back, so the entries not set below keep their
    // values.
    if (err == 0) MS_note_GetTextInfo(2, note, typesub, rec, style, n, nullptr, err);
    if (err == 0) {
        if (angle >= 0) style[5] = static_cast<std::uint32_t>(angle);
        style[10] = static_cast<std::uint32_t>(halign);
        if (valign >= 0) style[11] = static_cast<std::uint32_t>(valign);
        MS_note_UpdateLabel(2, note, typesub, points, style, n, nullptr, err);
    }
    // Lack of room stays distinguishable because ANN_dim_TextLeader shows a message for it. On
    // success status is not touched, so an earlier error survives.
    if (err != 0) status = err == status::noRoom ? status::noRoom : 9;
}

void dropLeader(const ElementHandle& dim) {
    ElementHandle* S = DIMMEMBERS.slots;
    ANN_dim_DropMember(dim, S[5]);
    ANN_dim_DropMember(dim, S[6]);
    ANN_dim_DropMember(dim, S[1]);
}

}  // namespace

// The record holds the text point, the start point on the dimension line and two absolute angles
// in radians. The knee is where the two lines cross: start (0, 0) at 90 degrees and text (10, 5)
// at 0 degrees give the knee (0, 5). If there is no crossing, or a segment cannot be formed,
// status is 9 and nothing has been stored yet.
void ANN_dim_BuildTextLeader(const ElementHandle& dim, const float record[6], std::int16_t& alignment,
                             Status& status) {
    status = 0;
    if (!dimx::finite(record, 6)) {
        status = 9;
        return;
    }
    ElementHandle* S = DIMMEMBERS.slots;
    const float T[2] = {record[0], record[1]}, P[2] = {record[2], record[3]};
    float a[5], b[5], K[2];
    lineAt(P, record[4], a);
    lineAt(T, record[5], b);
    if (!dimx::cross(a, b, K)) {
        status = 9;
        return;
    }
    float first[5], second[5];
    if (!dimx::lineThrough(P, K, first) || !dimx::lineThrough(K, T, second)) {
        status = 9;
        return;
    }
    float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
    ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, r);
    // Lengthens the second segment by the text width, so that it runs on along the text; with
    // width 4 the segment in the example ends at (14, 5).
    second[4] = static_cast<float>(second[4] + tw);
    const float* lines[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        ElementHandle& slot = S[5 + k];
        // A segment that exists is rewritten in place; otherwise a new line is stored and joined
        // to the dimension, and its handle stays in the slot.
        if (slot.number != 0) {
            if (!dimx::write(slot, 0, 5, lines[k])) status = 9;
        } else {
            dimx::storeLine(static_cast<std::int16_t>(4 + k), lines[k], 0, 0, k == 0 ? 1 : 0, 0, slot, status);
            if (status == 0) dimx::addMember(dim, slot, status);
        }
        if (status != 0) return;
    }
    const float direction[2] = {static_cast<float>(std::cos(record[5])), static_cast<float>(std::sin(record[5]))};
    std::int16_t angle = 0, code = 0;
    ANN_dim_TextAngle(direction, angle, code);
    alignment = static_cast<std::int16_t>(4 - code);
}

// The member slots must already describe dim, so callers collect its members first. In mode 1 the
// record arrives with the text point and two angles relative to the dimension line, and its later
// values are overwritten with the start point and absolute angles. Mode 3 expects that finished
// layout from the start.
void ANN_dim_TextLeader(std::int16_t mode, const ElementHandle& dim, float record[6], Status& status) {
    status = 0;
    const dimx::Info d = dimx::info(dim);
    const std::int16_t style = d.subtype;
    const dimx::KindOfDimension kindOf(d.type);
    ElementHandle* S = DIMMEMBERS.slots;
    const std::int16_t c1 = dimx::class1(style), c5 = dimx::class5(style);
    const std::int16_t valign = c5 == 5 ? 5 : 0;
    std::int16_t alignment = 0;
    switch (mode) {
    case 1: {
        const float T[2] = {record[0], record[1]};
        const double a1 = record[2], a2 = record[3];
        float Sp[2], l[5];
        double phi = 0;
        if (dimx::arc(S[0], l)) {
            // The leader starts at the middle of the arc, and phi is the tangent direction there,
            // a quarter turn back from the radius.
            const double m = (double{l[3]} + l[4]) / 2;
            Sp[0] = static_cast<float>(l[0] + l[2] * std::cos(m));
            Sp[1] = static_cast<float>(l[1] + l[2] * std::sin(m));
            phi = m - std::numbers::pi / 2;
            float e[5];
            if (style == 8 && dimx::class4(style) == 4 && dimx::line(S[2], e)) phi = std::atan2(e[1], e[0]);
        } else if (dimx::line(S[0], l)) {
            double t = (double{l[3]} + l[4]) / 2;
            if (style == 9 || style == 10) t = l[4];
            else if (c1 == 9) t = l[3];
            ANN_geom_LinePoint(l, t, Sp);
            // Recovers the line's direction from its normal, the reverse of lineAt: the normal (0,
            // 1) gives angle 0.
            phi = std::atan2(-l[0], l[1]);
        } else {
            status = 9;
            break;
        }
        double beta = std::atan2(double{T[1]} - Sp[1], double{T[0]} - Sp[0]) - phi;
        if (!dimx::reduce(beta)) {
            status = 9;
            break;
        }
        double first;
        // The first angle is added or subtracted so that the segment leans towards the text. Half
        // a turn makes no difference, because only the crossing of the lines is used. With phi 0
        // and a1 60 degrees the last branch gives 300 degrees, a line that also runs up to the
        // left at 120.
        if (beta < dimk::kQuadrant1) first = phi + a1;
        else if (dimk::kQuadrant2 < beta && beta < dimk::kQuadrant1 + dimk::kQuadrant2) first = phi + a1 + kTwoPi;
        else first = phi - a1 + kTwoPi;
        if (first > kTwoPi) first -= kTwoPi;
        const double second = phi + a2;
        record[2] = Sp[0], record[3] = Sp[1];
        record[4] = static_cast<float>(first);
        record[5] = static_cast<float>(second);
        // Erasing has to come before the members change, while they still match what is on the
        // screen. The draw below runs after a failure too, so the dimension does not stay
        // invisible.
        dimx::erase(dim);
        ANN_dim_BuildTextLeader(dim, record, alignment, status);
        if (status == 0) {
            ANN_dim_DropSecondMember(dim);
            placeNote(S[4], T, textAngleOf(second), 2, valign, status);
        }
        dimx::draw(dim);
        break;
    }
    case 2: {
        float a[5], b[5];
        if (!dimx::line(S[5], a) || !dimx::line(S[6], b)) {
            status = 9;
            break;
        }
        float Sp[2], K[2], K2[2], E[2];
        dimx::lineEnds(a, Sp, K);
        dimx::lineEnds(b, K2, E);
        // The record is refilled from the stored segments in the layout that mode 3 takes: far
        // end, start, then both directions as seen from the knee.
        record[0] = E[0], record[1] = E[1];
        record[2] = Sp[0], record[3] = Sp[1];
        record[4] = static_cast<float>(std::atan2(double{Sp[1]} - K[1], double{Sp[0]} - K[0]));
        record[5] = static_cast<float>(std::atan2(double{E[1]} - K[1], double{E[0]} - K[0]));
        // Without a special case the note returns to the leader's start and keeps its angle and
        // vertical alignment, which is what the -1 values mean.
        float pos[2] = {Sp[0], Sp[1]};
        int angle = -1, v = -1;
        std::int16_t h = 2;
        float l[5];
        if (c1 == 9 && dimx::line(S[0], l)) {
            float tw = 0, th = 0, p0[2], H = 0, p = 0, q = 0, r = 0;
            ANN_dim_TextExtents(S[4], tw, th, p0, H, p, q, r);
            // Sets the text back from the line's end by its own width: an end at 50 and a width of
            // 12 give position 38 along the line.
            ANN_geom_LinePoint(l, double{l[4]} - tw, pos);
        } else if (c1 == 8 && dimx::line(S[2], l)) {
            float s[2], e[2];
            dimx::lineEnds(l, s, e);
            pos[0] = e[0], pos[1] = e[1];
            // The normal is passed as the text direction, so the text stands at right angles to
            // this line.
            const float n[2] = {l[0], l[1]};
            std::int16_t ta = 0;
            ANN_dim_TextAngle(n, ta, h);
            angle = ta;
            v = 2;
        }
        dimx::erase(dim);
        placeNote(S[4], pos, angle, h, v, status);
        dropLeader(dim);
        dimx::draw(dim);
        break;
    }
    case 3: {
        // An existing leader is refused rather than overwritten. This mode and mode 4 neither
        // erase nor draw; the display is left to the caller.
        if (S[5].number != 0) {
            status = 9;
            break;
        }
        ANN_dim_BuildTextLeader(dim, record, alignment, status);
        // The text follows the second segment, as a placed leader's does.
        if (status == 0) placeNote(S[4], record, textAngleOf(record[5]), 2, valign, status);
        break;
    }
    case 4: dropLeader(dim); break;
    case 5: {
        float b[5];
        if (!dimx::line(S[6], b)) {
            status = 9;
            break;
        }
        float K[2], E[2], P[2];
        dimx::lineEnds(b, K, E);
        // Both the segment and the note position are read before the erase, so a failure up to
        // here leaves the screen unchanged.
        if (!dimx::reals(S[4], 2, 2, P)) {
            status = 9;
            break;
        }
        const double m = dimk::kLeaderMirror;
        // Reflects the end through the knee; for a factor of 2, a knee at 10 and an end at 14 give
        // 6. The note position goes through the same formula, so text and segment move together,
        // while the note's angle and alignment are not rewritten.
        const float E2[2] = {static_cast<float>(m * K[0] - E[0]), static_cast<float>(m * K[1] - E[1])};
        const float P2[2] = {static_cast<float>(m * K[0] - P[0]), static_cast<float>(m * K[1] - P[1])};
        float l[5];
        dimx::erase(dim);
        // The note is moved only once the turned segment has been written, so a failed write does
        // not part the text from its leader.
        if (!dimx::lineThrough(K, E2, l) || !dimx::write(S[6], 0, 5, l)) status = 9;
        else {
            std::int16_t typesub[2] = {}, n = 0;
            float points[6] = {P2[0], P2[1], 0, 0, 0, 0};
            std::uint32_t style14[kNoteStyleValues] = {};
            Status err = 0;
            MS_note_UpdateLabel(1, S[4], typesub, points, style14, n, nullptr, err);
            if (err != 0) status = err == status::noRoom ? status::noRoom : 9;
        }
        dimx::draw(dim);
        break;
    }
    default: status = 9; break;
    }
    if (status == status::noRoom) dimx::message(98);
}
