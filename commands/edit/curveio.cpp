// commands/edit/curveio.cpp — the curve command's shared dialogue: waits, prompts, numbers,
// placement and temporary elements.
#include "commands/edit/curveio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>

#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace edtcurve {

// The class is also written back to INPEVT when it is changed here, so that code reading the event
// directly sees the same answer as the caller.
std::int16_t Wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    if (word == SES_EVENT_ENDED || INPEVT.cls == SES_EVENT_ENDED) {
        // The caller ends as on a command selection; the session still sees
        // that input has ended and stops, instead of running the command
        // again for ever.
        INPEVT.cls = SES_EVENT_ENDED;
        return EV_COMMAND;
    }
    // A listener of another command may have taken the typed no-data answer
    // as plain text: it is still the no-data answer.
    if (INPEVT.cls == EV_TEXT && (mask & SES_input_ClassBit(EV_NODATA)) && INPEVT.textLength >= 3 &&
        std::memcmp(INPEVT.text, "!nd", 3) == 0)
        INPEVT.cls = EV_NODATA;
    return static_cast<std::int16_t>(INPEVT.cls);
}

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

void Show(std::int16_t n) { SES_msg_Show(n); }

void ShowInt(std::int16_t n, int value) {
    // The message takes 16-bit words, so a larger value is shown at the limit instead of wrapping:
    // 40000 appears as 32767.
    const std::int16_t v = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
    MS_msg_ShowMessageWords(n, 1, &v);
}

void ShowReals(std::int16_t n, int count, const double* values) {
    // Plain decimals: the catalogue's real format shows values below 1 as
    // 0.0, which would hide a shape value or a small angle. Each slot is
    // blank-padded, so that text after the field is shown too.
    constexpr int kSlot = 21;
    constexpr int kMax = 10;
    char fields[kSlot * kMax];
    std::fill(std::begin(fields), std::end(fields), ' ');
    const int c = std::clamp(count, 0, kMax);
    // Value i starts at character 21 * i, with no terminating zero: for 0.05 and 30, "0.05" begins
    // at 0 and "30" at 21. At most 20 characters are copied, so a blank always separates the
    // fields.
    for (int i = 0; i < c; ++i) {
        char text[32];
        const int len = std::snprintf(text, sizeof text, "%.6g", values[i]);
        const int k = std::clamp(len, 0, kSlot - 1);
        std::memcpy(fields + kSlot * i, text, static_cast<std::size_t>(k));
    }
    MS_msg_ShowMessageStrings(n, static_cast<std::int16_t>(c), fields);
}

void ShowFormatted(std::int16_t n) {
    if (n == 0) SES_msg_Erase(kMenuFinish);
    else SES_msg_ShowOnLine(n, 0);
}

void LastKey(std::int16_t& group, std::int16_t& number) {
    // Cleared first, so that group 0, which is no menu of this command, is the answer if the
    // session fills nothing in.
    group = number = 0;
    SES_input_GetLastKey(group, number);
}

bool ReadReal(double& value) {
    float v[1] = {0};
    std::int16_t count = 0, end = 0;
    SES_num_ReadReals(1, count, v, end);
    // On refusal value keeps what the caller had in it.
    if (end != 0 || count < 1 || !std::isfinite(v[0])) return false;
    value = v[0];
    return true;
}

void ReadPlacement(float placement[5]) {
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, placement);
    // A placement with a non-finite number is replaced by the identity as well, so callers can
    // calculate with it unchecked.
    if (isSub || !pl::finite(placement, 5)) {
        const float identity[5] = {0, 0, 1, 0, 1};
        std::copy(identity, identity + 5, placement);
    }
}

void AngleDirection(double degrees, const float* placement, double dir[2]) {
    const double a = degrees * (std::numbers::pi / 180.0);
    double d[2] = {std::cos(a), std::sin(a)};
    if (placement != nullptr) {
        const double c = placement[2], s = placement[3];
        const double len = std::hypot(c, s);
        if (len > 0) {
            // Dividing by the length means the cosine and sine need not form a unit pair. Example:
            // 90 degrees gives (0,1), and a placement with cosine 0 and sine 1 turns it to (-1,0).
            // A pair of zeros leaves the angle unturned.
            const double x = (c * d[0] - s * d[1]) / len, y = (s * d[0] + c * d[1]) / len;
            d[0] = x;
            d[1] = y;
        }
    }
    dir[0] = d[0];
    dir[1] = d[1];
}

void Draw(const ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
}

void Erase(const ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, h, drawn);
}

Status StoreTemporary(std::int16_t type, std::int16_t subtype, std::int16_t word7, int n, const float* reals,
                      bool quiet, ElementHandle& h) {
    h = ElementHandle{};
    // The limit of 16 matches the data buffer below, and the count is tested before the reals are
    // looked at. h has already been emptied, so a refusal never leaves an old handle behind.
    if (n < 0 || n > 16 || !pl::finite(reals, n)) return 1;
    std::uint32_t data[16] = {};
    // The reals are copied bit for bit into the 32-bit store words, not converted to integers.
    std::memcpy(data, reals, static_cast<std::size_t>(n) * sizeof(float));
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, word7, 0};
    std::uint16_t serial = 0;
    Status status = 0;
    if (quiet) {
        MS_elem_StoreElementQuiet(spec, static_cast<std::int16_t>(n), data, serial, h, status);
    } else {
        // The store defaults are set aside for this one call only. The two calls must stay paired,
        // so no return may come between them.
        MS_elem_SuspendStoreDefaults(1, kAsideKind);
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, h, status);
        MS_elem_SuspendStoreDefaults(0, kAsideKind);
    }
    if (status != 0) h = ElementHandle{};
    return status;
}

Status StorePoint(const double p[2], ElementHandle& h) {
    const float xy[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    const Status st = StoreTemporary(etype::point, 0, 0, 2, xy, false, h);
    if (st == 0) Draw(h);
    return st;
}

Status StoreMarker(const double p[2], ElementHandle& h) {
    constexpr std::int16_t kMarkerType = etype::auxCircle;
    const float xy[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    // Stored quietly, on the auxiliary chain, with just the two coordinates that MovePoint later
    // overwrites.
    const Status st = StoreTemporary(kMarkerType, 0, 0, 2, xy, true, h);
    if (st == 0) Draw(h);
    return st;
}

namespace {

// The LinePayload from p over length along dir; false when it cannot be formed.
bool markerLine(const double p[2], const double dir[2], double length, float line[5]) {
    const float a[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    // The end is calculated in double and narrowed to float only at the last step. From (2,3)
    // along (0,1) with length 5 it is (2,8).
    const float b[2] = {static_cast<float>(p[0] + length * dir[0]), static_cast<float>(p[1] + length * dir[1])};
    Status err = 0;
    MS_geom_LineFromPoints(a, b, line, err);
    return err == 0 && pl::finite(line, 5);
}

}  // namespace

Status StoreTangentLine(const double p[2], const double dir[2], double length, bool quiet, ElementHandle& h) {
    h = ElementHandle{};
    float line[5];
    if (!markerLine(p, dir, length, line)) return 1;
    const Status st = StoreTemporary(etype::line, 0, kMarkerLineWord, 5, line, quiet, h);
    if (st == 0) Draw(h);
    return st;
}

void RewriteTangentLine(const ElementHandle& h, const double p[2], const double dir[2], double length) {
    float line[5];
    // The new line is formed before anything is erased, so if that fails the old one stays stored
    // and on the screen.
    if (h.number == 0 || !markerLine(p, dir, length, line)) return;
    // Erasing comes before the write because the erase call gets only the handle: after the write
    // it would work from the new geometry and leave the old line showing.
    Erase(h);
    pl::write(h, pl::info(h).len, 0, 5, line);
    Draw(h);
}

void MovePoint(const ElementHandle& h, const double p[2]) {
    if (h.number == 0) return;
    const float xy[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    Erase(h);
    // Only the first two reals are replaced, so whatever else the element holds, such as a
    // circle's radius, stays as it was.
    pl::write(h, pl::info(h).len, 0, 2, xy);
    Draw(h);
}

void Remove(ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    // A handle whose element no longer has a type is only emptied. Otherwise the element is erased
    // while it still exists and then deleted. The handle ends up empty either way, so a second
    // call does nothing.
    if (type != 0) {
        if (flag != 0) Erase(h);
        Status st = 0;
        MS_elem_DeleteElement(h, st);
    }
    h = ElementHandle{};
}

std::int16_t StoreFailure() {
    Show(kMsgNoRoom);
    // Only a command selection is accepted here, so the class returned makes the calling option
    // end.
    return Wait(kMask6);
}

bool NearerEnd(const ElementHandle& h, const float at[2], double point[2], double into[2]) {
    float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
    Status st = 0;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    // The results are written only after this test, so on false the caller's point and direction
    // are unchanged.
    if (st != 0 || !pl::finite(s, 2) || !pl::finite(e, 2) || !pl::finite(ts, 2) || !pl::finite(te, 2)) return false;
    std::int16_t which = 1;
    MS_geom_NearerPoint(s, e, at, which);
    if (which == 1) {
        point[0] = s[0];
        point[1] = s[1];
        into[0] = ts[0];
        into[1] = ts[1];
    } else {
        point[0] = e[0];
        point[1] = e[1];
        // The end tangent points out of the element, so it is reversed. For a line from (0,0) to
        // (10,0) indicated near (9,1), the point is (10,0) and the direction (-1,0).
        into[0] = -te[0];
        into[1] = -te[1];
    }
    return true;
}

Located Locate() {
    Located l;
    ElementHandle h, picked;
    std::int16_t type[2] = {0, 0}, pickedType[2] = {0, 0};
    MS_input_ResolveLocator(h, type, picked, pickedType, l.at);
    // The resolver gives two elements, and the callers work with the picked one. The types start
    // at 0, which the point and tangent steps refuse as no element.
    l.h = picked;
    l.type = pickedType[0];
    l.subtype = pickedType[1];
    return l;
}

bool LineDirection(const ElementHandle& h, double dir[2]) {
    float v[5];
    if (pl::info(h).type != etype::line || !pl::readFinite(h, 0, 5, v)) return false;
    const double len = std::hypot(double{v[0]}, double{v[1]});
    if (!(len > 0)) return false;
    // The first two reals are the line's normal, and the direction is that normal turned a quarter
    // turn clockwise: (0,2) has length 2 and gives (1,0). A zero normal was refused above.
    dir[0] = v[1] / len;
    dir[1] = -v[0] / len;
    return true;
}

}  // namespace edtcurve
