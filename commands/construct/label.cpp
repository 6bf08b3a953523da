// commands/construct/label.cpp — labelled lines worked on through their carrier line: the test,
// the exchange and the swaps in and out.
#include "commands/construct/label.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "commands/construct/geom.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// Lets line operations work on a labelled line by putting one carrier line in place of its two
// pieces. CON_label_SwapInCarrier has CON_label_ExchangeLine build the carrier and sets the
// labelled line aside in aux; CON_label_SwapOutCarrier sends the changed carrier back through the
// same worker, deletes it and restores the handle. The flag ties the two calls together: it is set
// to 1 on the way in, and has to be 2 before the way out when the line was moved rather than
// trimmed.
constexpr Status kRefused = 1, kNotLabelled = 2, kNoStore = -1;
constexpr int kStartT = 3, kEndT = 4;

bool IsLine(const ElementHandle& h) { return std::abs(pl::info(h).type) == etype::line; }

bool Pieces(const ElementHandle& labelled, ElementHandle* m, float* start, float* end) {
    MS_memb_ReadMemberHandles(labelled, 2, 0, m);
    if (m[0].number == 0 || m[1].number == 0) return false;
    return IsLine(m[0]) && IsLine(m[1]) && pl::readShape(m[0], 5, start) && pl::readShape(m[1], 5, end);
}

void Delete(const ElementHandle& h) {
    if (h.number == 0) return;
    Status st = 0;
    // A handle that does not pass the check is skipped rather than deleted.
    MS_elem_CheckHandle(h, st);
    if (st == 0) MS_elem_DeleteElement(h, st);
}

// Deletes a labelled line made here, with its members.
void DeleteLabelled(const ElementHandle& h) {
    ElementHandle m[3];
    // The member handles are read before the composite goes, since they are found through it.
    MS_memb_ReadMemberHandles(h, 3, 0, m);
    Delete(h);
    for (const ElementHandle& e : m) Delete(e);
}

}  // namespace

bool CON_label_IsLabelledLine(const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    return std::abs(e.type) == etype::label && e.subtype == 4;
}

void CON_label_ExchangeLine(std::int16_t op, std::int16_t mode, ElementHandle& labelled, ElementHandle& line,
                            Status& status) {
    ElementHandle m[2];
    float sp[5], ep[5];
    if (!CON_label_IsLabelledLine(labelled) || !Pieces(labelled, m, sp, ep)) {
        status = kNotLabelled;
        return;
    }
    if ((mode == 2 || (mode == 1 && op == 2)) && !IsLine(line)) {
        status = kNotLabelled;
        return;
    }
    if (mode == 1) {
        // With pieces 0 to 4 and 6 to 10 the carrier runs 0 to 10. The end comes unconverted from
        // the second piece, so both pieces must share one normal.
        const float carrier[5] = {sp[0], sp[1], sp[2], sp[3], ep[4]};
        if (op == 2) {
            status = pl::write(line, pl::info(line).len, 0, 5, carrier) ? 0 : kRefused;
            return;
        }
        std::int16_t rec[kAttributeWords] = {}, len = 0, colour = 0;
        MS_attr_GetAttributes(m[0], rec, len);
        MS_elem_AttrWords(1, labelled, 1, 5, &colour);
        std::int16_t spec[8] = {etype::line, 0, 1, rec[3], rec[4], colour, rec[6], rec[7]};
        std::uint32_t data[5];
        std::memcpy(data, carrier, sizeof data);
        std::uint16_t serial = 0;
        Status st = 0;
        if (op == -1) MS_elem_StoreElementQuiet(spec, 5, data, serial, line, st);
        else MS_elem_StoreElement(spec, 5, data, serial, line, st);
        status = st == 0 ? 0 : kNoStore;
        if (st != 0) line = {};
        return;
    }
    if (op == -1) {
        status = kRefused;
        return;
    }
    float l[5];
    if (!pl::readShape(line, 5, l)) {
        status = kNotLabelled;
        return;
    }
    ElementHandle target = labelled;
    if (op == 1) {
        // The labelled line follows the moved line: a new labelled line through it.
        const float p[4] = {l[2] * l[0], l[2] * l[1], l[2] * l[0], l[2] * l[1]};
        float d = 0;
        ElementHandle moved;
        Status st = 0;
        // p holds the foot of the origin on the moved line twice, a point of the carrier that does
        // not depend on its ends.
        CON_geom_OffsetElement(0, kOffsetThrough, labelled, line, p, d, moved, st);
        if (st != 0) {
            if (moved.number != 0) DeleteLabelled(moved);
            status = st == 3 ? kNoStore : kRefused;
            return;
        }
        target = moved;
        // m, sp and ep still describe the earlier line; reading them again directs the later
        // writes to the new pieces.
        if (!Pieces(target, m, sp, ep)) {
            DeleteLabelled(target);
            status = kNotLabelled;
            return;
        }
    }
    // The line's ends in the pieces' sense of direction.
    double t0 = l[kStartT], t1 = l[kEndT];
    if (double{l[0]} * sp[0] + double{l[1]} * sp[1] < 0) {
        // Opposite normals reverse the parameters: a line from 2 to 10 reads as -10 to -2 for the
        // pieces.
        t0 = -double{l[kEndT]};
        t1 = -double{l[kStartT]};
    }
    const double tol = DistanceTolerance;
    const bool startKept = std::fabs(sp[kStartT] - t0) <= tol;
    const bool endKept = !startKept && std::fabs(ep[kEndT] - t1) <= tol;
    const bool moveStart = !startKept, moveEnd = !endKept;
    // A start at 5 would pass the first piece's end at 4 and is refused. The test precedes both
    // writes, so a refusal leaves the pieces whole.
    if ((moveStart && t0 >= sp[kEndT] - tol) || (moveEnd && t1 <= ep[kStartT] + tol)) {
        if (target.number != labelled.number) DeleteLabelled(target);
        status = kRefused;
        return;
    }
    if (moveStart) {
        const float v = static_cast<float>(t0);
        pl::write(m[0], pl::info(m[0]).len, kStartT, 1, &v);
    }
    if (moveEnd) {
        const float v = static_cast<float>(t1);
        pl::write(m[1], pl::info(m[1]).len, kEndT, 1, &v);
    }
    labelled = target;
    status = 0;
}

void CON_label_SwapInCarrier(ElementHandle& h, ElementHandle& aux, std::int16_t type[2], std::int16_t& flag,
                             Status& status) {
    status = 0;
    const pl::Info e = pl::info(h);
    type[0] = e.type;
    type[1] = e.subtype;
    // flag is left alone on this return, so a caller has to start with it at 0.
    if (!CON_label_IsLabelledLine(h)) return;
    ElementHandle carrier;
    CON_label_ExchangeLine(-1, 1, h, carrier, status);
    if (status != 0) return;
    aux = h;
    h = carrier;
    type[0] = etype::line;
    type[1] = 0;
    flag = 1;
}

void CON_label_SwapOutCarrier(ElementHandle& h, ElementHandle& aux, std::int16_t& flag, Status& status) {
    status = 0;
    if (flag == 0) return;
    CON_label_ExchangeLine(flag == 2 ? 1 : 2, 2, aux, h, status);
    // On failure h still names the carrier and flag stays set: the swap is not undone yet.
    if (status != 0) return;
    std::swap(h, aux);
    Delete(aux);
    aux = {};
    flag = 0;
}
