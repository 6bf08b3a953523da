// The editing state of option 3: beginning and ending the editing of a
// curve, versions with one level of undo, markers, dependents and the
// input helpers the operations share.
#include "commands/edit/cedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "display/draw.h"
#include "session/num.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/ecurve.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/elem_sec.h"
#include "store/tol.h"

namespace pl = ms::payload;
using namespace edtcurve;

// Carries one curve from Begin to End through a CurveEditState that the operations share. Begin
// checks the payload, takes off an explicit size and widens a trimmed range; End gives the size
// back, and the range if no change stands. In between, a change leaves the older version in
// previous: Undo swaps it with current, and DiscardOld deletes it after handing over its lists.
// The dependent offset curves are found once, in Begin, and then follow the current version by its
// element number.
CurveEditState CEDIT;

void EDT_cedit_Reset() { CEDIT = CurveEditState{}; }

namespace {

constexpr std::int16_t kMsgSubRecord = 91;
constexpr std::int16_t kMsgDamaged = 92;

// Reads the payload's last dword, which packs the DependentList: the low word is a count, the high
// word an element number. An empty payload gives 0, which reads as no dependents.
std::uint32_t lastDword(const ElementHandle& h, int len) {
    std::uint32_t raw = 0;
    if (len > 0) MS_elem_ReadData(h, 1, len - 1, &raw);
    return raw;
}

// The payload of a curve through points (subtype 0) or a conic (subtype 4)
// that the editing can work on: whole spans, within the point buffers,
// every real finite, the weights of a through-points curve polynomial and
// the end weights of a conic positive.
bool soundCurve(const ElementHandle& h) {
    // For n spans the payload has 10 n + 7 dwords: a header of 4, 10 for each span, the closing
    // point of 2 and the DependentList dword. A length of 37 therefore means 3 spans and 4 points,
    // while 38 is refused by the remainder test.
    const pl::Info e = pl::info(h);
    if (e.type != etype::conic || (e.subtype != csub::throughPoints && e.subtype != csub::conic)) return false;
    if (e.len < EDT_curve_PayloadDwords(1) || (e.len - 7) % 10 != 0) return false;
    const int spans = (e.len - 7) / 10;
    if (e.subtype == csub::conic ? spans != 1 : spans + 1 > kCurveMaxPoints) return false;
    std::vector<float> v(static_cast<std::size_t>(e.len - 1));
    if (!pl::readFinite(h, 0, e.len - 1, v.data())) return false;
    for (int i = 0; i < spans; ++i) {
        // Each span starts at dword 4 + 10 i with a point and its derivative, so its weights begin
        // at 8 + 10 i; a nonzero w[1] marks a rational span.
        const float* w = v.data() + 8 + 10 * i;
        if (e.subtype == csub::throughPoints && w[1] != 0.0f) return false;
        if (e.subtype == csub::conic && !(w[0] > 0.0f && w[2] > 0.0f)) return false;
    }
    return true;
}

// The offset curves of the DependentList dword that do depend on h.
std::vector<std::uint16_t> dependentsOf(const ElementHandle& h, std::uint32_t word) {
    std::vector<std::uint16_t> out;
    const int count = static_cast<int>(word & 0xffffu);
    const ElementHandle list{h.model, static_cast<std::uint16_t>(word >> 16)};
    if (count == 0 || list.number == 0 || list.number == h.number) return out;
    const pl::Info li = pl::info(list);
    if (li.type == 0) return out;
    // Words 1..count of the list, as far as its payload holds them.
    const int words = std::min(count, 2 * li.len - 1);
    if (words < 1) return out;
    std::vector<std::uint16_t> w(static_cast<std::size_t>(words + 1), 0);
    MS_elem_ReadWords(list, words + 1, 0, w.data());
    for (int i = 1; i <= words; ++i) {
        const ElementHandle d{h.model, w[static_cast<std::size_t>(i)]};
        if (d.number == 0 || d.number == h.number) continue;
        const pl::Info di = pl::info(d);
        if (di.type != etype::conic || di.subtype != csub::offset || di.len < 6) continue;
        std::uint16_t base = 0;
        MS_elem_ReadWords(d, 1, 10, &base);
        // The list alone is not enough: an entry counts only if the offset curve names h back, and
        // a number listed twice is taken once.
        if (base == h.number && std::find(out.begin(), out.end(), d.number) == out.end()) out.push_back(d.number);
    }
    return out;
}

// Overwrites only the low word of the last dword, the count, and leaves the list's number in
// place. For a length of 17 that is word 32, the lower half of dword 16.
void setDependentWord(const ElementHandle& h, int len, std::uint16_t low) {
    if (h.number == 0 || len < 1) return;
    Status st = 0;
    MS_elem_WriteDataWords(h, 1, 2 * len - 2, &low, 0, st);
}

int payloadLength(const ElementHandle& h) { return pl::info(h).len; }

}  // namespace

// Ends the running editing before it checks h, so a false return leaves s inactive, and a caller
// that wants to go on with the earlier curve has to begin it again.
bool EDT_cedit_Begin(CurveEditState& s, ElementHandle h) {
    EDT_cedit_End(s);
    if (!soundCurve(h)) {
        Show(kMsgDamaged);
        return false;
    }
    // The markers are elements in the store, so their handles must survive the reset of the state;
    // otherwise nothing could remove them later.
    std::vector<ElementHandle> markers = std::move(s.markers);
    s = CurveEditState{};
    s.markers = std::move(markers);
    s.active = true;
    s.current = h;
    s.length = static_cast<std::int16_t>(payloadLength(h));
    s.dependentWord = lastDword(h, s.length);
    s.dependentCount = static_cast<std::int16_t>(s.dependentWord & 0xffffu);
    if (s.dependentCount != 0) s.dependentsList = {h.model, static_cast<std::uint16_t>(s.dependentWord >> 16)};
    s.dependents = dependentsOf(h, s.dependentWord);
    s.spanCount = static_cast<std::int16_t>((s.length - 7) / 10);
    s.pointCount = static_cast<std::int16_t>(s.spanCount + 1);
    bool changed = false;
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
    MS_elem_GetSizeValue(h, code, index, entry, value);
    if (value > 0.0f) {
        Erase(h);
        changed = true;
        s.sizeCode = code;
        s.sizeIndex = index;
        s.sizeQualifier = entry;
        s.sizeValue = value;
        MS_elem_SetSizeValue(h, 0, 0.0f, 0);
    }
    // New versions are stored from these words: without the explicit size,
    // which the last version gets back at the end.
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, s.attributes, len);
    pl::readFinite(h, 0, 4, s.savedHeader);
    // Header of an untrimmed curve: from parameter 0 of span 1 to parameter 1 of the last span, so
    // {1, 0, 3, 1} for 3 spans. The old header waits in savedHeader for End.
    const float whole[4] = {1.0f, 0.0f, static_cast<float>(s.spanCount), 1.0f};
    if (std::memcmp(whole, s.savedHeader, sizeof whole) != 0) {
        if (!changed) Erase(h);
        changed = true;
        s.rangeReset = 1;
        pl::write(h, s.length, 0, 4, whole);
    }
    if (changed) Draw(h);
    if (s.current.number != 0 && pl::info(h).subtype == csub::conic) {
        float v[17];
        if (pl::readFinite(h, 0, 16, v)) s.shapeValue = EDT_curve_ConicRho(v);
    }
    MS_elem_SetMarkFlag(2, h);
    return true;
}

// Does nothing on an inactive state, so it may be called twice. With splitFlag still 1 the call to
// DiscardOld removes the second piece, so whoever wants to keep a split clears the flag before
// ending.
void EDT_cedit_End(CurveEditState& s) {
    if (!s.active) return;
    if (s.previous.number != 0 || s.splitFlag != 0) EDT_cedit_DiscardOld(s);
    s.savedRanges.clear();
    const ElementHandle h = s.current;
    bool changed = false;
    if (s.sizeValue > 0.0f) {
        Erase(h);
        changed = true;
        MS_elem_SetSizeValue(h, s.sizeCode, s.sizeValue, s.sizeQualifier);
    }
    // The saved header counts the spans of the original curve and need not fit a later version, so
    // it goes back only while changeCount is 0, which is also the case after the one change was
    // undone.
    if (s.rangeReset && s.changeCount == 0) {
        if (!changed) Erase(h);
        changed = true;
        pl::write(h, payloadLength(h), 0, 4, s.savedHeader);
    }
    if (changed) Draw(h);
    MS_elem_SetMarkFlag(1, h);
    s.active = false;
}

void EDT_cedit_DiscardOld(CurveEditState& s) {
    if (s.previous.number != 0) {
        const ElementHandle old = s.previous;
        Status st = 0;
        // The current version takes the old one's place in annotations,
        // items and property records before the old one goes; its
        // dependents were relinked when the change was made.
        EDT_curve_HandOverLists(old, s.current, st);
        // With its count at 0 the old version no longer claims, when it is deleted, dependents
        // that now belong to the current one.
        setDependentWord(old, payloadLength(old), 0);
        Erase(old);
        if (s.changeCount != 0 && s.subRecordKind != 0)
            MS_elem_DeleteSecondaryEntry(old, 1, static_cast<std::uint16_t>(s.subRecordKind));
        MS_elem_DeleteElement(old, st);
        s.previous = {};
    }
    if (s.splitFlag != 0) {
        ElementHandle second = s.second;
        setDependentWord(second, payloadLength(second), 0);
        Remove(second);
        s.second = {};
        s.splitFlag = 0;
    }
}

// The versions trade places and undoSign turns over with them, so the same call also redoes. With
// changeCount 2 and undoSign 1 the first call gives 1 and -1, the second 1 - (-1) = 2 and 1 again.
void EDT_cedit_Undo(CurveEditState& s) {
    if (s.previous.number == 0) return;
    std::swap(s.current, s.previous);
    EDT_cedit_ClearMarkers(s);
    DSP_draw_ShowHide(2, s.previous);
    if (s.splitFlag != 0) {
        // While undoSign is still 1 the change is being taken back and the second piece is hidden;
        // at -1 it comes back into view. The sign must therefore turn over only after this.
        DSP_draw_ShowHide(s.undoSign == 1 ? 2 : 1, s.second);
        s.splitFlag = static_cast<std::int16_t>(-s.splitFlag);
    }
    DSP_draw_ShowHide(1, s.current);
    std::int16_t len = 0;
    MS_attr_GetAttributes10(s.current, s.attributes, len);
    s.length = static_cast<std::int16_t>(payloadLength(s.current));
    s.spanCount = static_cast<std::int16_t>((s.length - 7) / 10);
    s.pointCount = static_cast<std::int16_t>(s.spanCount + 1);
    MS_elem_SetMarkFlag(2, s.current);
    if (!s.savedRanges.empty()) {
        for (std::size_t i = 0; i < s.dependents.size() && 4 * i + 3 < s.savedRanges.size(); ++i) {
            const ElementHandle d{s.current.model, s.dependents[i]};
            float head[4];
            if (!pl::readFinite(d, 0, 4, head)) continue;
            pl::write(d, payloadLength(d), 0, 4, s.savedRanges.data() + 4 * i);
            std::copy(head, head + 4, s.savedRanges.begin() + static_cast<std::ptrdiff_t>(4 * i));
        }
    }
    if (!s.dependents.empty()) {
        EDT_cedit_RelinkDependents(s);
        EDT_cedit_RedrawDependents(s);
    }
    s.changeCount = static_cast<std::int16_t>(s.changeCount - s.undoSign);
    s.undoSign = static_cast<std::int16_t>(-s.undoSign);
}

// --- Markers ------------------------------------------------------------------

int EDT_cedit_ShowPointMarkers(CurveEditState& s) {
    EDT_cedit_ClearMarkers(s);
    for (int i = 0; i < s.pointCount; ++i) {
        float xy[2];
        if (!pl::readFinite(s.current, 4 + 10 * i, 2, xy)) break;
        const double p[2] = {xy[0], xy[1]};
        ElementHandle m{};
        if (StoreMarker(p, m) != 0) {
            EDT_cedit_ClearMarkers(s);
            return 0;
        }
        // Pushed in point order, so position i in markers, counted from 1, is point i; the
        // operations pass a found position straight on as a point number.
        s.markers.push_back(m);
    }
    return 1;
}

int EDT_cedit_ShowEndMarkers(CurveEditState& s) {
    EDT_cedit_ClearMarkers(s);
    // Dword offsets of point and derivative at the start and at the end: for 3 spans {4, 6} and
    // {34, 32}. At the end the derivative stands before the point.
    const int ends[2][2] = {{4, 6}, {10 * s.spanCount + 4, 10 * s.spanCount + 2}};
    for (const auto& e : ends) {
        float p[2], d[2];
        if (!pl::readFinite(s.current, e[0], 2, p) || !pl::readFinite(s.current, e[1], 2, d)) break;
        double dir[2] = {d[0], d[1]};
        const double len = std::hypot(dir[0], dir[1]);
        if (len > 0) {
            dir[0] /= len;
            dir[1] /= len;
        } else {
            dir[0] = 1.0;
            dir[1] = 0.0;
        }
        const double at[2] = {p[0], p[1]};
        ElementHandle m{};
        if (StoreTangentLine(at, dir, EDT_curve_MarkerLength(), true, m) != 0) {
            EDT_cedit_ClearMarkers(s);
            return 0;
        }
        s.markers.push_back(m);
    }
    return 1;
}

void EDT_cedit_ClearMarkers(CurveEditState& s) {
    for (ElementHandle& m : s.markers) Remove(m);
    s.markers.clear();
}

// Positions outside 1 to the number of markers are ignored, so callers may pass 0 for nothing
// selected.
void EDT_cedit_HighlightMarker(CurveEditState& s, int i) {
    if (i >= 1 && i <= static_cast<int>(s.markers.size())) MS_elem_SetMarkFlag(2, s.markers[static_cast<std::size_t>(i - 1)]);
}

void EDT_cedit_UnhighlightMarker(CurveEditState& s, int i) {
    if (i >= 1 && i <= static_cast<int>(s.markers.size())) MS_elem_SetMarkFlag(1, s.markers[static_cast<std::size_t>(i - 1)]);
}

int EDT_cedit_FindMarker(const CurveEditState& s, const ElementHandle& h) {
    if (h.number == 0) return 0;
    for (std::size_t i = 0; i < s.markers.size(); ++i)
        if (s.markers[i] == h) return static_cast<int>(i + 1);
    return 0;
}

// --- Dependents --------------------------------------------------------------

void EDT_cedit_RelinkDependents(CurveEditState& s) {
    for (std::uint16_t n : s.dependents) {
        const ElementHandle d{s.current.model, n};
        Status st = 0;
        MS_elem_WriteDataWords(d, 1, 10, &s.current.number, 0, st);
    }
}

void EDT_cedit_RedrawDependents(CurveEditState& s) {
    for (std::uint16_t n : s.dependents) {
        const ElementHandle d{s.current.model, n};
        Erase(d);
        Draw(d);
    }
}

namespace {

// Saves every dependent's header in savedRanges and hands it to change.
template <class F>
void shiftDependents(CurveEditState& s, F change) {
    s.savedRanges.assign(4 * s.dependents.size(), 0.0f);
    for (std::size_t i = 0; i < s.dependents.size(); ++i) {
        const ElementHandle d{s.current.model, s.dependents[i]};
        float head[4];
        if (!pl::readFinite(d, 0, 4, head)) continue;
        std::copy(head, head + 4, s.savedRanges.begin() + static_cast<std::ptrdiff_t>(4 * i));
        int first = static_cast<int>(std::lround(head[0])), last = static_cast<int>(std::lround(head[2]));
        float t0 = head[1], t1 = head[3];
        change(first, t0, last, t1);
        const float out[4] = {static_cast<float>(first), t0, static_cast<float>(last), t1};
        pl::write(d, payloadLength(d), 0, 4, out);
    }
}

}  // namespace

// Span numbers behind the inserted point go up by one, and a range that ends in or behind the
// divided span grows. With a point put into span 2, a range from 2 to 3 becomes 2 to 4; with span
// 0, in front of the curve, both numbers move up.
void EDT_cedit_ShiftDependentsInsert(CurveEditState& s, int span) {
    shiftDependents(s, [span](int& first, float&, int& last, float&) {
        if (first > span) ++first;
        if (last >= span) ++last;
    });
}

// Deleting a point takes one span away. A range from 1 to 3 on a curve of 4 points becomes 1 to 2:
// for point 2 because 3 is at or behind it, for point 4 because span 3 is the one lost, and then
// the range ends at parameter 1 of span 2.
void EDT_cedit_ShiftDependentsDelete(CurveEditState& s, int point) {
    shiftDependents(s, [point](int& first, float& t0, int& last, float& t1) {
        if (first > point) --first;
        if (last < point && last == point - 1) {
            --last;
            t1 = 1.0f;
        } else if (last >= point) {
            --last;
        }
        if (last < first) last = first;
        if (first == last && t1 < t0) t1 = 1.0f;
    });
}

void EDT_cedit_FindSubRecord(CurveEditState& s) {
    s.subRecordKind = 0;
    for (std::uint16_t kind : {kCurveSubRecordA, kCurveSubRecordB}) {
        std::uint32_t out[1] = {};
        std::int16_t len = 0;
        // A result other than 1 counts as an entry found. The first kind found is kept for
        // DiscardOld and ends the search, so the message appears once at most.
        if (MS_elem_ReadSubRecord(s.current, 1, 1, kind, len, out) != 1) {
            s.subRecordKind = static_cast<std::int16_t>(kind);
            Show(kMsgSubRecord);
            return;
        }
    }
}

// --- Input helpers ---------------------------------------------------------------

bool EDT_cedit_ReadTypedPoint(double point[2]) {
    float v[2] = {0, 0};
    std::int16_t count = 0, end = 0;
    SES_num_ReadReals(2, count, v, end);
    if (end != 0 || count < 1) return false;
    float local[2] = {v[0], count >= 2 ? v[1] : 0.0f}, world[2] = {0, 0};
    if (!pl::finite(local, 2)) return false;
    float placement[5];
    ReadPlacement(placement);
    MS_geom_TransformPoint(1, placement, local, world);
    if (!pl::finite(world, 2)) return false;
    point[0] = world[0];
    point[1] = world[1];
    return true;
}

bool EDT_cedit_PickPoint(double point[2]) {
    const Located l = Locate();
    const bool pointLike = l.type == etype::point || l.type == etype::view ||
                           (l.type == etype::composite && l.subtype >= 2 && l.subtype <= 5);
    float xy[2];
    if (!pointLike || !pl::readFinite(l.h, 0, 2, xy)) return false;
    point[0] = xy[0];
    point[1] = xy[1];
    return true;
}

bool EDT_cedit_PickDirection(double dir[2]) {
    const Located l = Locate();
    double end[2];
    if (l.type <= 0 || l.type >= etype::note || !NearerEnd(l.h, l.at, end, dir)) return false;
    const double len = std::hypot(dir[0], dir[1]);
    if (!(len > 0)) return false;
    dir[0] /= len;
    dir[1] /= len;
    return true;
}

bool EDT_cedit_ReadPoints(const CurveEditState& s, double* points, double d0[2], double d1[2]) {
    for (int i = 0; i < s.pointCount; ++i) {
        float xy[2];
        if (!pl::readFinite(s.current, 4 + 10 * i, 2, xy)) return false;
        points[2 * i] = xy[0];
        points[2 * i + 1] = xy[1];
    }
    float a[2], b[2];
    if (!pl::readFinite(s.current, 6, 2, a) || !pl::readFinite(s.current, 10 * s.spanCount + 2, 2, b)) return false;
    d0[0] = a[0];
    d0[1] = a[1];
    d1[0] = b[0];
    d1[1] = b[1];
    return true;
}
