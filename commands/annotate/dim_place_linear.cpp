// Options 1 and 2 of the dimensioning command: the extent of two points along
// the current container's x or y axis, singly, as a baseline series at an
// offset, as a chain sharing its extension lines, or without extension
// lines; and the line variant from a point (or the container's origin) with
// its dimension line's end moved along.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimplace.h"
#include "commands/annotate/dimx.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/sel.h"

using namespace dimplace;

namespace {

// Message numbers for the prompts of the states below. kMessageModify and kMessageLineModify also
// travel through event into ANN_dim_ModifyStep, which hands the operator's event back in the same
// variable.
constexpr std::int16_t kMessageFirst = 22, kMessageSingle = 23, kMessageModify = 25, kMessageStepBack = 26,
                       kMessageLineFirst = 27, kMessageLineSecond = 28, kMessageLineEnd = 29, kMessageLineNote = 31,
                       kMessageLineModify = 32, kMessageLineHidden = 33, kMessageOffset = 87, kMessageNext = 88,
                       kMessageText = 24;
// The menu of the linear modes (rows 1-4: single, baseline, chain, without
// extension lines), and the second menu whose rows choose them too.
constexpr std::int16_t kModeMenu = 24, kModeMenu2 = 25;
// Event masks for the two waits that take more than an indication: the offset prompt, which also
// reads typed text, and the prompt for the dimension line's end, which also accepts a position
// pick.
constexpr std::uint16_t kMaskOffset = 0x5e00;
constexpr std::uint16_t kMaskLineEnd = 0x6e00;
// A line runs along the extension direction when its normal and the
// dimension's normal n have a product below this; a text position this far
// below the second point counts as below it.
constexpr double kAlignTolerance = 0.01;
// The line variant raises a text position that is not below the second
// point by this (model units), so that the text clears the line.
constexpr float kTextOffset = 1.0f;
// Value written to attribute 5 of an extension line to suppress it; suppress() writes 0 there to
// show the line again.
constexpr std::int16_t kHidden = 127;
constexpr int kUnmarkComposite = 8;

// The values are tied to the interface: the menu row is mode + 1, and the option given to
// ANN_dim_ModifyStep is 2 * mode + 1, so Single, Baseline, Chain and Bare give 1, 3, 5 and 7.
// Reordering them would break both.
enum Mode : std::int16_t { Single = 0, Baseline = 1, Chain = 2, Bare = 3 };

// The offset of a baseline series: kept between runs of the option.
float g_offset = 10.0f;

void Copy(const float* from, float* to, int n = 2) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
}

// Working state of one run of the option. The state machine fills in p1, p2 and t, build() turns
// them into a dimension, and dim, previous and count then describe the running series. event
// refers to the caller's variable, so the last event read is what the caller sees on return.
struct Linear {
    std::int16_t which;
    // Direction of the extension lines, not of the measurement: the measured extent runs
    // perpendicular to it. build() and circlePoint() take it as having unit length.
    float n[2] = {};
    float origin[2] = {};
    // count is the number of dimensions placed in the current series. It stays 0 in Single mode
    // and is what tells a running series from one that is only selected.
    std::int16_t mode = Single;
    std::int16_t count = 0;
    float p1[2] = {}, p2[2] = {}, t[2] = {};
    // The lines the points come from (w 2, 4, 5) and the circle (w 5).
    ElementHandle line1, line2;
    float circle[5] = {};
    float circlePick[2] = {};
    // Tells Build which points still depend on the text position: 2 means both come from lines, 4
    // only the second, 5 the first from a line with the second on a circle. With 1 and 3 both
    // points are already final.
    int w = 1;
    bool lineVariant = false;
    bool secondWasLine = false;
    // Choosing between the two ends of such a line has to wait for the text position, so p2 holds
    // one end and this the other until state Text compares them.
    float candidate[2] = {};  // the other end of a line taken as the second point
    ElementHandle dim, previous;
    std::int16_t& event;

    Linear(std::int16_t which_, std::int16_t& event_) : which(which_), event(event_) {
        float pl[5];
        ANN_dim_GetPlacement(pl);
        // Option 1 turns the container's direction by a right angle, option 2 takes it as it is.
        // For a direction of (1, 0), option 1 gets n = (0, -1) and measures along x; option 2 gets
        // n = (1, 0) and measures along y.
        if (which == 1) {
            n[0] = pl[3];
            n[1] = -pl[2];
        } else {
            n[0] = pl[2];
            n[1] = pl[3];
        }
        origin[0] = pl[0];
        origin[1] = pl[1];
    }

    // False also when the line's values cannot be read, so a caller that negates this result
    // treats an unreadable line as one that is not aligned.
    bool aligned(const ElementHandle& line) const {
        float l[5];
        return Reals5(line, l) && std::fabs(double{n[0]} * l[0] + double{n[1]} * l[1]) < kAlignTolerance;
    }
    // The extreme point of the circle perpendicular to n nearer the indication.
    void circlePoint(const float pick[2], float out[2]) const {
        const double dx = -double{n[1]} * circle[2], dy = double{n[0]} * circle[2];
        const float a[2] = {static_cast<float>(circle[0] + dx), static_cast<float>(circle[1] + dy)};
        const float b[2] = {static_cast<float>(circle[0] - dx), static_cast<float>(circle[1] - dy)};
        Copy(dimx::dist(a, pick) <= dimx::dist(b, pick) ? a : b, out);
    }
    // Equal distances give the start point. When the ends cannot be read, out keeps the value it
    // had, so callers go on with the earlier point.
    static void nearerEnd(const ElementHandle& line, const float to[2], float out[2]) {
        float s[2], e[2];
        if (!Ends(line, s, e)) return;
        Copy(dimx::dist(s, to) <= dimx::dist(e, to) ? s : e, out);
    }
    void showModes() const {
        SES_msg_ShowOnLine(kModeMenu, static_cast<std::int16_t>(mode + 1));
    }
    // Returns to Single and forgets the chain data and the previous dimension. dim is left alone,
    // since the last dimension placed still exists.
    void endSeries() {
        mode = Single;
        count = 0;
        DIMCHAIN = DimensionChain{};
        previous = ElementHandle{};
        showModes();
    }
    // Hides or shows one extension line of d. An empty dimension handle or an empty member slot is
    // passed over, so callers need not test for a first dimension or a missing line.
    void suppress(const ElementHandle& d, int slotIndex, bool hide) {
        if (d.number == 0) return;
        MS_ann_CollectMembers(d);
        const ElementHandle e = DIMMEMBERS.slots[slotIndex];
        if (e.number == 0) return;
        // The dimension is erased while its attributes still match what is on the screen, and
        // drawn again only after the change; otherwise the line being hidden would stay visible.
        dimx::erase(d);
        dimx::setAttr(e, 5, hide ? kHidden : 0);
        dimx::draw(d);
    }
    // The extension lines a series suppresses for its last dimension.
    void seriesLines(bool hide) {
        if (mode == Baseline && count >= 2) suppress(dim, 2, hide);
        if (mode == Chain && count >= 2) suppress(previous, 3, hide);
        if (mode == Bare) {
            suppress(dim, 2, hide);
            suppress(dim, 3, hide);
        }
    }

    // Builds the dimension of p1, p2 and t; false when the build failed.
    bool build() {
        // u is the distance from p1 to p2 along the extension lines. Removing it from p2 gives the
        // foot f, level with p1, so the distance from f to p1 is the wanted extent. With p1 = (0,
        // 0), p2 = (30, 40) and n = (0, -1), u is -40, f is (30, 0) and the value is 30.
        const double u = double{n[0]} * p2[0] + double{n[1]} * p2[1] - (double{n[0]} * p1[0] + double{n[1]} * p1[1]);
        const float f[2] = {static_cast<float>(p2[0] - u * n[0]), static_cast<float>(p2[1] - u * n[1])};
        DimensionDefinition def;
        const float words[11] = {t[0], t[1], Value(dimx::dist(f, p1)), p1[0], p1[1], p2[0], p2[1], n[0], n[1],
                                 t[0], t[1]};
        Copy(words, def.w, 11);
        const ElementHandle last = dim;
        // The chain data must be set before Place is called. count is here still the number of
        // dimensions before this one, so the first of a series passes 0.
        DIMCHAIN.state = mode == Chain ? 2 : 0;
        DIMCHAIN.count = mode == Single ? 0 : count;
        // The line variant uses styles 9 and 10 in place of 1 and 2.
        const std::int16_t style = static_cast<std::int16_t>(lineVariant ? which + 8 : which);
        ElementHandle made;
        // A failed build returns before dim, previous and count are touched, so the series can go
        // on from its last good dimension.
        if (Place(style, def, made) != 0) return false;
        dim = made;
        if (mode != Single) {
            // previous and count must be up to date before seriesLines(true), which uses both to
            // choose the line to hide.
            previous = last;
            ++count;
            seriesLines(true);
            if (mode == Chain && count == 2) SES_msg_ShowOnLine(kModeMenu, 3);
        }
        return true;
    }

    // The text of the next dimension of a running series (modes 1 and 2):
    // the last note's position, moved by the offset along the extension
    // lines, away from the measured points, in a baseline series.
    void seriesText() {
        MS_ann_CollectMembers(dim);
        float note[2];
        // If the note or the extension line cannot be read, t keeps what it has at that point: the
        // former position here, the unshifted note position further down.
        if (!dimx::reals(DIMMEMBERS.slots[4], 2, 2, note)) return;
        Copy(note, t);
        if (mode != Baseline) return;
        float s[2], e[2];
        if (!Ends(DIMMEMBERS.slots[2], s, e)) return;
        const double d = dimx::dist(s, e);
        if (!(d > 0)) return;
        // Along the extension line away from the measured point: the series
        // stacks outwards.
        double dx = (double{e[0]} - s[0]) / d, dy = (double{e[1]} - s[1]) / d;
        // The extension line's ends may be stored in either order, so the direction is turned to
        // point from p1 towards the text. With p1 = (0, 0), a line from (0, 0) to (0, 12), the
        // note at (15, 12) and an offset of 10, the new text lies at (15, 22); a line stored the
        // other way round gives the same.
        if (dx * (double{t[0]} - p1[0]) + dy * (double{t[1]} - p1[1]) < 0) {
            dx = -dx;
            dy = -dy;
        }
        t[0] = static_cast<float>(t[0] + g_offset * dx);
        t[1] = static_cast<float>(t[1] + g_offset * dy);
    }
    // The next dimension of a series from an indication: a baseline keeps its
    // first point, a chain goes on from the last measured point.
    bool nextFrom(const Pick& pick) {
        if (!pick.isPoint() && !pick.isLine()) return false;
        seriesText();
        // Must come before p2 is overwritten. For a chain measured at 0, 10 and then 25, the
        // second dimension takes 10 as its first point from here.
        if (mode == Chain) Copy(p2, p1);
        if (pick.isPoint()) Copy(pick.point, p2);
        else nearerEnd(pick.located, pick.point, p2);
        // Both points are final now. Clearing w and the lines keeps state Build from replacing
        // them with ends of lines indicated for an earlier dimension.
        w = 1;
        line1 = line2 = ElementHandle{};
        return true;
    }
};

// States of the loop in ANN_dim_PlaceLinear. Keys does not wait for input but judges the event
// another state has already read; First likewise expects pick to be filled in.
enum class At {
    Start, Keys, LineFirst, First, Next, Second, Text, Build, LineEnd, LineModify, LineHidden, Modify, StepBack
};

}  // namespace

void ANN_dim_ResetLinear() { g_offset = 10.0f; }

// Runs the option as a state machine until an event it does not handle ends it; that event stays
// in event for the caller. A state that breaks without setting at is entered again, which is how
// unsuitable indications lead to a repeated prompt.
void ANN_dim_PlaceLinear(std::int16_t which, std::int16_t& event) {
    if (which != 1 && which != 2) return;
    Linear L(which, event);
    Pick pick;
    At at = At::Start;
    // DIMCHAIN is shared outside this function, so values left by an earlier series are cleared
    // before the first build.
    DIMCHAIN = DimensionChain{};
    for (;;) {
        switch (at) {
        case At::Start:
            L.lineVariant = false;
            SES_msg_Show(kMessageFirst);
            if (L.mode == Single) SES_msg_Show(kMessageSingle);
            L.showModes();
            event = Wait(kMaskHidden, 1, 2);
            if (event == EV_LOCATOR) {
                pick = Resolve();
                at = At::First;
            } else if (event == EV_NODATA && L.mode == Single) {
                at = At::LineFirst;
            } else {
                at = At::Keys;
            }
            break;
        case At::Keys: {
            // Anything but a function key for one of the two mode menus ends the option. A valid
            // row starts a new series even if it names the mode already active, because
            // endSeries() runs first.
            if (event != EV_FKEY) return;
            std::int16_t group = 0, row = 0;
            SES_input_GetLastKey(group, row);
            if ((group != kModeMenu && group != kModeMenu2) || row < 1 || row > 4) return;
            L.endSeries();
            L.mode = static_cast<std::int16_t>(row - 1);
            L.showModes();
            at = At::Start;
            // Runs for Baseline only. Each typed value brings the prompt back with the offset now
            // in force; any other event leaves the loop.
            while (L.mode == Baseline) {
                std::memcpy(MSGCAT.parameters, &g_offset, sizeof g_offset);
                SES_msg_GetText(kMessageOffset, 1, 2);
                event = Wait(kMaskOffset, 1, 2);
                if (event != EV_TEXT) break;
                std::int16_t count = 0, end = 0;
                float v[1] = {};
                SES_num_ReadReals(1, count, v, end);
                // Input that is not a finite number leaves the old offset standing. A negative
                // offset is accepted and stacks the series towards the measured points.
                if (end == 0 && count >= 1 && std::isfinite(v[0])) g_offset = v[0];
            }
            // An indication at the offset prompt already serves as the first point. No data
            // accepts the offset and goes to Start; other events are judged by Keys again.
            if (L.mode == Baseline && event == EV_LOCATOR) {
                pick = Resolve();
                at = At::First;
            } else if (L.mode == Baseline && event != EV_NODATA) {
                at = At::Keys;
            }
            break;
        }
        case At::LineFirst:
            L.lineVariant = true;
            SES_msg_Show(kMessageLineFirst);
            SES_msg_Show(kMessageLineNote);
            event = Wait(kMaskHidden, 1, 2);
            if (event == EV_NODATA) {
                Copy(L.origin, L.p1);
                at = At::Second;
            } else if (event == EV_LOCATOR) {
                pick = Resolve();
                if (pick.isPoint()) {
                    Copy(pick.point, L.p1);
                    at = At::Second;
                } else if (pick.isLine() && L.aligned(pick.located)) {
                    float s[2], e[2];
                    if (Ends(pick.located, s, e)) {
                        Copy(s, L.p1);
                        Copy(e, L.p2);
                        L.secondWasLine = false;
                        L.w = 3;
                        at = At::Text;
                    }
                }
            } else {
                at = At::Keys;
            }
            break;
        case At::First:
            L.lineVariant = false;
            L.secondWasLine = false;
            if (pick.isPoint()) {
                Copy(pick.point, L.p1);
                L.line1 = ElementHandle{};
                at = At::Next;
            } else if (pick.isLine() && !L.aligned(pick.located)) {
                float s[2], e[2];
                if (L.mode != Single || !Ends(pick.located, s, e)) {
                    SES_msg_Show(kMessageDegenerate);
                    at = At::Start;
                    break;
                }
                Copy(s, L.p1);
                Copy(e, L.p2);
                L.w = 1;
                at = At::Text;
            } else if (pick.isLine()) {
                // Only the line is kept: which of its ends becomes p1 is decided in Build, once
                // the text position is known.
                L.line1 = pick.located;
                at = At::Next;
            } else {
                at = At::Start;
            }
            break;
        case At::Next:
            // The second element after a point (a point or an aligned line)
            // or after an aligned line (an aligned line or a circle).
            SES_msg_Show(kMessageNext);
            event = Wait(kMaskIndicate, 1, 2);
            if (event != EV_LOCATOR) return;
            pick = Resolve();
            // An empty line1 means the first point is already fixed, either indicated as a point
            // or carried over from a running series.
            if (L.line1.number == 0) {
                if (pick.isPoint()) {
                    Copy(pick.point, L.p2);
                    L.w = 1;
                } else if (pick.isLine() && L.aligned(pick.located)) {
                    L.line2 = pick.located;
                    L.w = 4;
                } else {
                    break;
                }
            } else if (pick.isLine() && L.aligned(pick.located)) {
                L.line2 = pick.located;
                L.w = 2;
            } else if (pick.isCircle() && Reals5(pick.located, L.circle)) {
                Copy(pick.point, L.circlePick);
                L.circlePoint(pick.point, L.p2);
                L.w = 5;
            } else {
                break;
            }
            // With a dimension already placed, this state is reached after a failed build within
            // the series. The text position then follows from the last dimension and is not asked
            // for.
            if ((L.mode == Baseline || L.mode == Chain) && L.count >= 1) {
                L.seriesText();
                at = At::Build;
            } else {
                at = At::Text;
            }
            break;
        case At::Second:
            SES_msg_Show(kMessageLineSecond);
            SES_msg_Show(kMessageLineNote);
            event = Wait(kMaskIndicate, 1, 2, 3);
            if (event != EV_LOCATOR) return;
            pick = Resolve();
            if (pick.isPoint()) {
                Copy(pick.point, L.p2);
                L.secondWasLine = false;
            } else if (pick.isLine() && L.aligned(pick.located)) {
                float s[2], e[2];
                if (!Ends(pick.located, s, e)) break;
                Copy(s, L.p2);
                Copy(e, L.candidate);
                L.secondWasLine = true;
            } else if (pick.isCircle() && Reals5(pick.located, L.circle)) {
                L.circlePoint(pick.point, L.p2);
                L.secondWasLine = false;
            } else {
                break;
            }
            L.w = 3;
            at = At::Text;
            break;
        case At::Text: {
            SES_msg_Show(kMessageText);
            ShowLengthPrecision();
            if (L.lineVariant) SES_msg_Show(kMessageLineNote);
            event = Wait(kMaskPosition, 1, 2, 5);
            if (event == EV_LOCATOR) {
                pick = Resolve();
                if (!pick.isPoint() && !pick.isDimension()) break;
                Copy(pick.point, L.t);
            } else if (event == EV_PICK) {
                Position(L.t);
            } else if (event == EV_TEXT) {
                // Typed text changes the length precision shown with the prompt; the position is
                // then asked for again.
                ReadLengthPrecision();
                break;
            } else {
                return;
            }
            if (L.lineVariant) {
                // Of the two ends of a line taken as second point, the one nearer the text is
                // measured.
                if (L.secondWasLine && dimx::dist(L.candidate, L.t) < dimx::dist(L.p2, L.t)) Copy(L.candidate, L.p2);
                // Option 1 compares the y coordinates, option 2 the x coordinates. For option 1
                // with p2 at y = 50, a text at 50 is raised to 51, while one at 49.5 counts as
                // below and stays.
                const int k = which == 1 ? 1 : 0;
                if (!(double{L.t[k]} <= double{L.p2[k]} - kAlignTolerance)) L.t[k] += kTextOffset;
            }
            at = At::Build;
            break;
        }
        case At::Build:
            // Line ends are chosen by their distance to the text, so this cannot be done before t
            // is known.
            if (L.w == 2 || L.w == 5) Linear::nearerEnd(L.line1, L.t, L.p1);
            if (L.w == 2 || L.w == 4) Linear::nearerEnd(L.line2, L.t, L.p2);
            if (L.build()) {
                if (L.lineVariant) {
                    at = MS_dim_ElementClass1(1, L.dim) == 8 ? At::LineEnd : At::LineModify;
                } else {
                    at = At::Modify;
                }
            } else if (L.lineVariant) {
                at = At::Second;
            } else if (L.mode == Bare) {
                L.endSeries();
                at = At::Start;
            } else if (L.mode != Single) {
                // The first point of a running series is held in p1. An empty line1 makes Next
                // treat it as a point, not as an end of the line indicated earlier.
                L.line1 = ElementHandle{};
                at = At::Next;
            } else {
                at = At::Start;
            }
            break;
        case At::LineEnd: {
            SES_msg_Show(kMessageLineEnd);
            SES_msg_Show(kMessageLineNote);
            event = Wait(kMaskLineEnd, 1, 2, 3, 5);
            float p[2] = {};
            if (event == EV_LOCATOR) {
                Copy(Resolve().point, p);
            } else if (event == EV_PICK) {
                Position(p);
            } else if (event == EV_NODATA) {
                at = At::LineModify;
                break;
            } else {
                MS_memb_ApplyToComposite(L.dim, kUnmarkComposite);
                at = At::Keys;
                break;
            }
            std::int16_t aux[2] = {};
            Status st = 0;
            // The state is not left after a change, so the end can be moved repeatedly until no
            // data confirms it.
            ANN_dim_ChangePart(9, L.dim, p, aux, st);
            dimx::failure(st);
            break;
        }
        case At::LineModify:
            SES_msg_Show(kMessageLineNote);
            event = kMessageLineModify;
            ANN_dim_ModifyStep(1, L.dim, event);
            // Zero keeps the state, so further modifications of the same dimension can follow.
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                at = At::Second;
                // The indication is the new second point: take it as the state would.
                pick = Resolve();
                if (pick.isPoint()) {
                    Copy(pick.point, L.p2);
                    L.secondWasLine = false;
                    at = At::Text;
                }
            } else if (event == EV_FKEY) {
                at = At::LineFirst;
            } else if (event == EV_COMMAND) {
                return;
            } else {
                at = At::LineHidden;
            }
            break;
        case At::LineHidden:
            SES_msg_Show(kMessageLineHidden);
            SES_msg_Show(kMessageLineNote);
            event = Wait(kMaskHidden, 1, 2, 3);
            if (event == EV_LOCATOR) {
                // The hidden dimension is given up and the indication becomes a new second point;
                // p1 still holds the first. If it is not a point, Second asks again.
                RollBack();
                pick = Resolve();
                at = At::Second;
                if (pick.isPoint()) {
                    Copy(pick.point, L.p2);
                    L.secondWasLine = false;
                    at = At::Text;
                }
            } else if (event == EV_NODATA) {
                ShowPending();
                at = At::LineModify;
            } else {
                RollBack();
                at = At::Keys;
            }
            break;
        case At::Modify: {
            SES_msg_Show(kMessageModify);
            event = kMessageModify;
            ANN_dim_ModifyStep(static_cast<std::int16_t>(2 * L.mode + 1), L.dim, event);
            if (L.mode == Single) L.showModes();
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                pick = Resolve();
                if (L.mode == Single) {
                    // In Single mode, indicating a dimension moves the text of the last one; any
                    // other indication begins a new dimension.
                    if (pick.isDimension()) MoveText(MS_dim_ElementClass1(1, L.dim) == 3 ? 1 : 3, L.dim, pick.point);
                    else at = At::First;
                } else if (L.mode == Bare) {
                    L.endSeries();
                    at = At::First;
                } else if ((pick.isPoint() || (pick.isLine() && (L.aligned(pick.located) || L.mode == Chain))) &&
                           L.nextFrom(pick)) {
                    at = At::Build;
                } else {
                    SES_msg_Show(kMessageDegenerate);
                }
            } else if (event == EV_FKEY) {
                at = L.mode == Single ? At::Start : At::Keys;
            } else if (event == EV_COMMAND) {
                return;
            } else {
                at = At::StepBack;
            }
            break;
        }
        case At::StepBack:
            // The last dimension is hidden: its suppressed extension lines are
            // shown again until the operator decides.
            L.seriesLines(false);
            SES_msg_Show(kMessageStepBack);
            event = Wait(kMaskHidden, 1, 2);
            if (event == EV_NODATA) {
                L.seriesLines(true);
                ShowPending();
                at = At::Modify;
                break;
            }
            RollBack();
            // The dimension before becomes the last: a chain goes on from its
            // second point, which is the first point of the one rolled back.
            if (L.mode == Chain) Copy(L.p1, L.p2);
            L.dim = L.previous;
            // Only one earlier dimension is remembered. After a second step back in a row dim is
            // empty, and the test on its number below ends the series instead of continuing it.
            L.previous = ElementHandle{};
            if (L.count > 0) --L.count;
            if (event == EV_LOCATOR && L.mode != Single && L.dim.number != 0) {
                pick = Resolve();
                if (L.nextFrom(pick)) at = At::Build;
            } else if (event == EV_LOCATOR) {
                // No dimension is left to continue from, so the mode falls back to Single and the
                // indication counts as a first element.
                if (L.mode != Single) L.endSeries();
                pick = Resolve();
                at = At::First;
            } else {
                at = At::Keys;
            }
            break;
        }
    }
}
