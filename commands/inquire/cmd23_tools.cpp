// The further tools of command 23 (menu 24): junction markers where a
// horizontal or vertical piece of the selection ends on another piece,
// turning notes that read upside down or downwards, and numbered items
// made groups (subtype 6); item 2 runs the detail command's copy row.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>

#include "commands/inquire/cmd23.h"
#include "commands/inquire/wait.h"
#include "commands/edit/cmd.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/input.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/pack.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/xfer.h"

namespace {

enum : std::int16_t {
    kMsgChoose = 1,
    kMsgJunctionStart = 2,
    kMsgIdentifiers = 3,
    kMsgReview = 4,
    kMsgTurnConfirm = 6,
    kMsgStoreFull = 7,
    kMsgMarkerCount = 8,
    kMsgTableFull = 9,
    kMsgNoDetail = 49,
    kMsgNoSelection = 50,
};
enum : std::int16_t { kMenuBack = 3, kMenuFurther = 24 };

// Element payloads are arrays of 32-bit words that carry the bit patterns of floats, so the bits
// are copied and not converted: 1.0f is the word 0x3F800000. WordOf is the exact inverse.
float RealOf(std::uint32_t w) {
    float f = 0;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
std::uint32_t WordOf(float f) {
    std::uint32_t w = 0;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// Pairs an element number with the current container row. The key tables keep only the number, so
// their entries can be resolved only while the current row is the one they were collected in.
ElementHandle Current(std::uint16_t number) {
    return ElementHandle{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), number};
}

// The typed values kept between runs (the first is the circle radius).
float g_typed[2] = {};

// --- Key tables ---------------------------------------------------------------------------

std::int32_t KeyOf(double v) {
    // Key 0 marks an empty slot, so a value that quantises to 0 takes key 1. Values outside the
    // key range also arrive here as 0 and share key 1. Equal keys therefore never prove equal
    // coordinates, and the callers compare the real geometry after each hit.
    const std::int16_t k = INQ_fn23_QuantiseKey(kJunctionKeyScale * v + kJunctionKeyOffset);
    return k == 0 ? 1 : k;
}

// Slots are numbered from 1 and slot 0 stays unused. Keys may be negative, hence the abs; it
// cannot overflow, because the key was a 16-bit value before it was widened.
int Home(std::int32_t key) { return static_cast<int>(std::abs(key) % kJunctionHome) + 1; }
// Steps to the next slot and wraps from kJunctionSlots back to 1, never to 0.
int NextSlot(int slot) { return slot % kJunctionSlots + 1; }

// Enters a key; false when the table holds its entry limit already.
bool Insert(JunctionKeyTable& t, std::int32_t key, std::uint16_t element, std::int16_t piece) {
    // The limit is tested before the search, because the loop below ends only at an empty slot.
    // This needs kJunctionEntries to stay below kJunctionSlots.
    if (t.count >= kJunctionEntries) return false;
    int slot = Home(key);
    while (t.key[slot] != 0) slot = NextSlot(slot);
    // An equal key already in the table is not replaced: the new entry takes the next free slot.
    // Nothing is ever taken out of a table, so Probe meets entries of one key in the order they
    // were entered.
    t.key[slot] = key;
    t.element[slot] = element;
    t.piece[slot] = piece;
    ++t.count;
    return true;
}

// Calls f(slot) for each entry of key, in probe order, until f returns true.
template <class F>
void Probe(const JunctionKeyTable& t, std::int32_t key, F&& f) {
    // The table always keeps an empty slot, so the probe ends.
    for (int slot = Home(key), seen = 0; t.key[slot] != 0 && seen < kJunctionSlots; slot = NextSlot(slot), ++seen)
        if (t.key[slot] == key && f(slot)) return;
}

// A horizontal or vertical piece: its fixed coordinate and its two ends
// along the other axis.
struct Piece {
    // The ends are kept in the order the element gives them; a may be larger than b.
    double at = 0, a = 0, b = 0;
};

// The piece of slot s of a table (horizontal: at = y, ends in x; vertical:
// at = x, ends in y); false when the element cannot be read.
bool PieceOf(const JunctionKeyTable& t, int s, bool horizontal, Piece& p) {
    // The coordinates are read from the store again at each call, since a table entry holds just
    // the element number and the piece index.
    const ElementHandle h = Current(t.element[s]);
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    // Piece index 0 stands for a line element. Polyline pieces start at word 1, so the two cannot
    // be confused.
    if (t.piece[s] == 0) {
        if (type != etype::line || len < 5) return false;
        std::uint32_t w[5];
        MS_elem_ReadData(h, 5, 0, w);
        const double nx = RealOf(w[0]), ny = RealOf(w[1]), c = RealOf(w[2]), t0 = RealOf(w[3]), t1 = RealOf(w[4]);
        // A line is held as a unit normal (nx, ny), a distance c and two parameters t along the
        // direction (ny, -nx). For a horizontal line nx is about 0 and its terms are dropped: ny =
        // -1, c = -5, t = 2 and 8 give y = 5 with ends x = -2 and -8.
        if (horizontal) p = {ny * c, ny * t0, ny * t1};
        else p = {c * nx, -nx * t0, -nx * t1};
    } else {
        // The index is the word offset of the piece's first vertex, so four words from there give
        // both vertices. Index 3 reads words 3 to 6, which are the second and third vertices.
        const int i = t.piece[s];
        if (type != etype::polyline || i + 4 > len) return false;
        std::uint32_t w[4];
        MS_elem_ReadData(h, 4, i, w);
        const double x1 = RealOf(w[0]), y1 = RealOf(w[1]), x2 = RealOf(w[2]), y2 = RealOf(w[3]);
        if (horizontal) p = {y1, x1, x2};
        else p = {x1, y1, y2};
    }
    // A NaN would make the later tolerance comparisons fail in either direction, so a piece with a
    // non-finite value is refused here.
    return std::isfinite(p.at) && std::isfinite(p.a) && std::isfinite(p.b);
}

// Both limits are excluded and may come in either order: 5 lies between 8 and 2, but 8 does not.
// Meetings at an end are handled separately by the callers.
bool Between(double v, double a, double b) { return v > std::min(a, b) && v < std::max(a, b); }

// One run's tables and results (kept out of the stack: four 500-slot tables).
struct JunctionRun {
    // H holds horizontal pieces keyed by y and V vertical pieces keyed by x, so the end of one
    // kind can be looked up directly in the other. M holds the markers found before the run and N
    // those the run stores, both keyed by PositionKey.
    JunctionKeyTable H, V, M, N;
    // Points where ends of pieces meet. One is entered at the first meeting and voided once a
    // marker has been stored for it.
    float corners[kJunctionCorners][2] = {};
    bool voided[kJunctionCorners] = {};
    int cornerCount = 0;
    // Set when a table, the corner list or the marker list is full. The run still goes on with
    // what fits and reports this at the end as status 1.
    bool overflow = false;
    // The markers stored by the run in store order, with their positions.
    std::uint16_t stored[kJunctionEntries] = {};
    float storedAt[kJunctionEntries][2] = {};
    bool removed[kJunctionEntries] = {};
    int storedCount = 0;
};
// A single shared instance, cleared at the start of each run, so a run must not be started from
// within another.
JunctionRun g_run;

// Different points can share a key even without rounding: (2, 6) and (3, 4) both give the product
// 12. Whoever probes with it has to compare x and y afterwards.
std::int32_t PositionKey(double x, double y) { return KeyOf(x * y); }

}  // namespace

std::int16_t INQ_fn23_QuantiseKey(double v) {
    // Written as a negated range test so that NaN also yields 0. The cast below relies on both
    // limits lying within the 16-bit range.
    if (!(v >= kJunctionKeyLow && v <= kJunctionKeyHigh)) return 0;
    // Truncation goes towards zero, so everything strictly between -1 and 1 becomes 0, which KeyOf
    // then turns into 1.
    return static_cast<std::int16_t>(std::trunc(v));
}

// Works in three steps: collect the pieces into H and V, store markers where ends meet pieces,
// then delete superfluous new markers. Returns 0 when done, 1 when something did not fit, 2 when
// the detail could not be transferred, or the status of a failed store. count is the number of
// markers left by the run; after a failed store it is the number stored up to then.
Status INQ_fn23_PlaceJunctionMarkers(std::int16_t mode, std::int16_t& id1, std::int16_t& id2, double r,
                                     std::int16_t& count) {
    JunctionRun& run = g_run;
    run = JunctionRun{};
    count = 0;
    const double T = DistanceTolerance;
    // Words 0 and 1 are filled with the position for each marker. The circle form replaces words 2
    // to 4 with the radius and the angles 0 and 2 pi; in the detail form word 5 carries the
    // transferred row until the marker is stored.
    std::uint32_t tmpl[6] = {0, 0, WordOf(1.0f), 0, WordOf(1.0f), 0};
    if (mode == kJunctionCircleMarker) {
        tmpl[2] = WordOf(static_cast<float>(r));
        tmpl[3] = WordOf(0.0f);
        tmpl[4] = WordOf(static_cast<float>(2 * std::numbers::pi));
    }
    // Earlier changes are committed first, so that a rollback by the caller afterwards takes back
    // only what this run stored.
    MS_cont_CommitOrRollback(1);
    MS_scan_SetClasses(2, 4, 6, 0, 0, 0, 0, 0, 0);

    // Collect the pieces of the selection and the markers already there.
    ElementHandle h;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        // The walk moves on before any filter, so each continue below goes to the following
        // element. The guard bounds the loop by the number of values a 16-bit element number can
        // take.
        h = next;
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        if (flag != 1) continue;
        std::int16_t selected = 0;
        // Markers of the same kind are collected whether selected or not, because the clean-up
        // compares new markers with all of those entered here.
        if (type == etype::composite && sub == mode) {
            if (run.M.count < kJunctionEntries && len >= 2) {
                std::uint32_t w[2];
                MS_elem_ReadData(h, 2, 0, w);
                Insert(run.M, PositionKey(RealOf(w[0]), RealOf(w[1])), h.number, 0);
            }
        } else if (type == etype::polyline) {
            MS_sel_IsSelected(h, selected);
            if (!selected) continue;
            // Vertices are coordinate pairs from word 1 on, and a piece needs four words. A length
            // of 7 means three vertices and gives the pieces at 1 and 3.
            for (int i = 1; i <= len - 4; i += 2) {
                std::uint32_t w[4];
                MS_elem_ReadData(h, 4, i, w);
                const float x1 = RealOf(w[0]), y1 = RealOf(w[1]), x2 = RealOf(w[2]), y2 = RealOf(w[3]);
                const auto piece = static_cast<std::int16_t>(i);
                // One coordinate must agree within the tolerance and the other must differ by
                // more. Sloping pieces and pieces of no length therefore enter neither table.
                if (std::fabs(x1 - x2) <= T && std::fabs(y1 - y2) > T) {
                    if (!Insert(run.V, KeyOf(x1), h.number, piece)) run.overflow = true;
                } else if (std::fabs(y1 - y2) <= T && std::fabs(x1 - x2) > T) {
                    if (!Insert(run.H, KeyOf(y1), h.number, piece)) run.overflow = true;
                }
            }
        } else if (type == etype::line) {
            // A line of subtype 0 counts by its own selection, one of subtype 9 or 10 by that of
            // the element it refers to; without such an element selected stays 0. Lines of other
            // subtypes are taken out of the selection, which lasts beyond this run.
            if (sub == 0) {
                MS_sel_IsSelected(h, selected);
            } else if (sub == 9 || sub == 10) {
                ElementHandle owner;
                std::int16_t ownerType[2] = {};
                MS_ref_GetFirstDimension(h, owner, ownerType);
                if (owner.number != 0) MS_sel_IsSelected(owner, selected);
            } else {
                MS_sel_RemoveElement(h);
                continue;
            }
            // Only three words are read here, but five are demanded, because PieceOf will need the
            // two end parameters as well.
            if (!selected || len < 5) continue;
            std::uint32_t w[3];
            MS_elem_ReadData(h, 3, 0, w);
            const double nx = RealOf(w[0]), ny = RealOf(w[1]), c = RealOf(w[2]);
            // The tests are on the normal: a normal without a y part belongs to a vertical line,
            // which is entered by its x = c * nx.
            if (std::fabs(ny) <= T) {
                if (!Insert(run.V, KeyOf(c * nx), h.number, 0)) run.overflow = true;
            } else if (std::fabs(nx) <= T) {
                if (!Insert(run.H, KeyOf(ny * c), h.number, 0)) run.overflow = true;
            }
        }
    }
    // A junction needs a piece of each kind. Leaving here also means that no detail is transferred
    // when no marker could be placed.
    if (run.H.count == 0 || run.V.count == 0) return 0;

    if (mode == kJunctionDetailMarker) {
        std::int16_t row = 0;
        Status st = 0;
        MS_xfer_TransferDetail(1, id1, id2, row, st);
        if (st != 0 || row <= 0) return 2;
        tmpl[5] = static_cast<std::uint16_t>(row);
    }

    Status failed = 0;
    // Stores a marker at (x, y): false ends the run (failed holds the status).
    const auto store = [&](double x, double y) {
        // A full list is not a failure: returning true lets the scan run on, and the caller learns
        // of the omission through overflow. count is not raised for the marker left out.
        if (run.storedCount >= kJunctionEntries || run.N.count >= kJunctionEntries) {
            run.overflow = true;  // no further marker fits the run's table
            return true;
        }
        std::uint32_t p[6];
        std::memcpy(p, tmpl, sizeof p);
        p[0] = WordOf(static_cast<float>(x));
        p[1] = WordOf(static_cast<float>(y));
        ElementHandle made;
        Status st = 0;
        if (mode == kJunctionDetailMarker) {
            // The store puts the row into payload word 11 and counts its use.
            std::int16_t row = static_cast<std::int16_t>(tmpl[5]);
            // The row travels as an argument of the call, so its place in the copied template is
            // cleared.
            p[5] = 0;
            MS_elem_StoreDetailReference(0, row, p, 0, made, st);
        } else {
            std::int16_t spec[8] = {2002, kJunctionCircleMarker, 1, 0, 0, 0, 0, 0};
            std::uint16_t serial = 0;
            MS_elem_StoreElement(spec, 5, p, serial, made, st);
        }
        if (st != 0) {
            failed = st;
            return false;
        }
        ++count;
        // The number and position are kept in step under one index, which the clean-up uses to
        // compare markers and to delete them.
        run.stored[run.storedCount] = made.number;
        run.storedAt[run.storedCount][0] = static_cast<float>(x);
        run.storedAt[run.storedCount][1] = static_cast<float>(y);
        ++run.storedCount;
        Insert(run.N, PositionKey(x, y), made.number, 0);
        return true;
    };

    // Ends of horizontal pieces on vertical ones.
    for (int s = 1; s <= kJunctionSlots && failed == 0; ++s) {
        if (run.H.key[s] == 0) continue;
        Piece hp;
        if (!PieceOf(run.H, s, true, hp)) continue;
        // Each end of the horizontal piece is looked up by its x among the vertical pieces.
        for (const double xk : {hp.a, hp.b}) {
            bool done = false;
            Probe(run.V, KeyOf(xk), [&](int v) {
                Piece vp;
                // A shared key may belong to a distant piece, so the real x is compared and the
                // probe goes on when it does not fit.
                if (!PieceOf(run.V, v, false, vp) || std::fabs(vp.at - xk) > T) return false;
                // End meets end. The first such meeting only records the corner, so a plain L gets
                // no marker; a second meeting at the same point stores one. Horizontals from x = 0
                // to 5 and 5 to 10 at y = 0 with a vertical rising from (5, 0): the first
                // horizontal records the corner, the second finds it and places the marker.
                if (std::fabs(vp.a - hp.at) <= T || std::fabs(vp.b - hp.at) <= T) {
                    for (int c = 0; c < run.cornerCount; ++c) {
                        if (run.voided[c] || std::fabs(run.corners[c][0] - xk) > T ||
                            std::fabs(run.corners[c][1] - hp.at) > T)
                            continue;
                        // A voided corner no longer matches, so a further horizontal end at this
                        // point starts a new record. Where four pieces meet this can store a
                        // second marker on the spot, which the clean-up reduces to one.
                        run.voided[c] = true;
                        done = true;
                        if (!store(xk, hp.at)) return true;
                        return true;
                    }
                    if (run.cornerCount < kJunctionCorners) {
                        run.corners[run.cornerCount][0] = static_cast<float>(xk);
                        run.corners[run.cornerCount][1] = static_cast<float>(hp.at);
                        ++run.cornerCount;
                    } else {
                        run.overflow = true;
                    }
                    return false;
                }
                // The end lies strictly inside the vertical piece, a T junction. One marker is
                // enough, so the probe ends here even if more vertical pieces share the key.
                if (Between(hp.at, vp.a, vp.b)) {
                    done = true;
                    store(xk, hp.at);
                    return true;
                }
                return false;
            });
            // The probe callback cannot leave the outer loops itself; a failed store is seen here
            // and in the loop condition.
            if (failed != 0) break;
            (void)done;
        }
    }
    // Ends of vertical pieces on the inside of horizontal ones (end-to-end
    // meetings were counted above); only the first horizontal piece of the
    // key is looked at.
    for (int s = 1; s <= kJunctionSlots && failed == 0; ++s) {
        if (run.V.key[s] == 0) continue;
        Piece vp;
        if (!PieceOf(run.V, s, false, vp)) continue;
        for (const double yk : {vp.a, vp.b}) {
            Probe(run.H, KeyOf(yk), [&](int hs) {
                Piece hp;
                if (!PieceOf(run.H, hs, true, hp) || std::fabs(hp.at - yk) > T) return true;
                // The end of the vertical piece touches an end of the horizontal one; the first
                // pass has already dealt with such corners, so nothing is stored.
                if (std::fabs(hp.a - vp.at) <= T || std::fabs(hp.b - vp.at) <= T) return true;
                if (Between(vp.at, hp.a, hp.b)) store(vp.at, yk);
                return true;
            });
            if (failed != 0) break;
        }
    }
    // After a failure the clean-up is skipped, so markers stored so far stay, duplicates included.
    if (failed != 0) return failed;

    // Clean-up: a new marker where one of its kind stood before goes, and
    // of new markers on one spot only the last stored stays.
    for (int i = 0; i < run.storedCount; ++i) {
        const double x = run.storedAt[i][0], y = run.storedAt[i][1];
        bool drop = false;
        Probe(run.M, PositionKey(x, y), [&](int m) {
            std::uint32_t w[2];
            MS_elem_ReadData(Current(run.M.element[m]), 2, 0, w);
            // The key is only a product, so both coordinates are read back and compared. Returning
            // drop ends the probe at the first true match and otherwise tries the next entry.
            drop = std::fabs(RealOf(w[0]) - x) <= T && std::fabs(RealOf(w[1]) - y) <= T;
            return drop;
        });
        // Each marker is compared only with later ones. With three on one spot, the first goes
        // because of the second, the second because of the third, and the third stays unless an
        // older marker stood there.
        for (int j = i + 1; j < run.storedCount && !drop; ++j)
            drop = !run.removed[j] && std::fabs(run.storedAt[j][0] - x) <= T && std::fabs(run.storedAt[j][1] - y) <= T;
        if (!drop) continue;
        Status st = 0;
        MS_elem_DeleteElement(Current(run.stored[i]), st);
        run.removed[i] = true;
        --count;
    }
    return run.overflow ? 1 : 0;
}

namespace {

// Every pending element of the current container hidden (0) or shown (1).
void ShowPending(std::int16_t visible) {
    ElementHandle h;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        if (MS_cont_NextPendingElement(h, next) != 0 || next.number == 0) return;
        std::int16_t drawn = 0;
        // When hiding, the draw call comes before the attribute is changed; when showing, it comes
        // after. In both cases the element is still, or already, marked as shown when it is drawn.
        if (visible == 0) DSP_draw_Element(5, 1, next, drawn);
        MS_elem_AttrWords(2, next, 1, 2, &visible);
        if (visible != 0) DSP_draw_Element(5, 0, next, drawn);
        h = next;
    }
}

void DrawPending() {
    ElementHandle h;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        if (MS_cont_NextPendingElement(h, next) != 0 || next.number == 0) return;
        std::int16_t drawn = 0;
        DSP_draw_Element(3, 0, next, drawn);
        h = next;
    }
}

}  // namespace

// The result steers the loop in INQ_fn23_FurtherOptions: 0 brings back its prompt, EV_FKEY makes
// it read the last key, and EV_COMMAND leaves the menu. The identifiers start at 3 and 1 on each
// call, while the radius typed is kept in g_typed.
std::int16_t INQ_fn23_JunctionMarkers() {
    std::int16_t id1 = 3, id2 = 1;
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    std::int16_t first = 0;
    MS_sel_CheckFirstInContainer(first);
    if (first != 1) {
        MS_sel_ClearSelection();
        SES_msg_Show(kMsgNoSelection);
        return 0;
    }
    SES_msg_Show(kMsgJunctionStart);
    for (;;) {
        const std::int16_t ids[2] = {id1, id2};
        MS_msg_ShowMessageWords(kMsgIdentifiers, 2, ids);
        const std::int16_t cls = INQ_wait_Class({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND});
        std::int16_t mode = kJunctionDetailMarker;
        // The count of numbers decides the marker: "12 4" sets the identifiers and places details,
        // while "2.5" alone is a radius and places circles. An entry without data places details
        // with the identifiers as they stand.
        if (cls == EV_TEXT) {
            std::int16_t n = 0, end = 0;
            float v[2] = {};
            SES_num_ReadReals(2, n, v, end);
            // Unreadable or non-finite input returns to the prompt with nothing changed. It also
            // keeps NaN away from the clamp and cast below.
            if (n < 1 || !std::isfinite(v[0]) || (n >= 2 && !std::isfinite(v[1]))) continue;
            SES_msg_ClearLine(3);
            if (n >= 2) {
                g_typed[0] = v[0];
                g_typed[1] = v[1];
                // Clamping comes before the cast because converting a float outside the 16-bit
                // range is undefined. 40000 becomes 32767, and 12.9 is cut to 12.
                id1 = static_cast<std::int16_t>(std::clamp(v[0], -32768.0f, 32767.0f));
                id2 = static_cast<std::int16_t>(std::clamp(v[1], -32768.0f, 32767.0f));
                const std::int16_t shown[2] = {id1, id2};
                MS_msg_ShowMessageWords(kMsgIdentifiers, 2, shown);
            } else {
                // The least radius grows with the drawing scale; a smaller one is refused and
                // asked for again, leaving the kept radius as it was.
                if (v[0] < DrawingScale * kJunctionLeastRadius) continue;
                g_typed[0] = v[0];
                mode = kJunctionCircleMarker;
            }
        } else if (cls != EV_NODATA) {
            MS_sel_ClearSelection();
            return cls == EV_FKEY ? EV_FKEY : EV_COMMAND;
        }
        std::int16_t count = 0;
        const Status s = INQ_fn23_PlaceJunctionMarkers(mode, id1, id2, g_typed[0], count);
        // Status 100 ends the command: the markers stored before the failure are drawn and
        // committed, and only a command event is then accepted.
        if (s == 100) {
            SES_msg_ClearLine(3);
            SES_msg_Show(kMsgStoreFull);
            DrawPending();
            MS_cont_CommitOrRollback(1);
            std::int16_t ev = 0;
            SES_input_Wait(SES_input_ClassBit(EV_COMMAND), ev);
            return EV_COMMAND;
        }
        if (s == 2) {
            SES_msg_Show(kMsgNoDetail);
            return 0;
        }
        SES_msg_ClearLine(3);
        MS_msg_ShowMessageWords(kMsgMarkerCount, 1, &count);
        // Status 1 is no reason to stop: the markers that did fit are still drawn and reviewed.
        if (s == 1) SES_msg_Show(kMsgTableFull);
        DrawPending();
        if (count == 0) {
            SES_msg_ClearLine(3);
            return 0;
        }
        // Review: a confirmation hides the new markers or shows them again;
        // a key or a command keeps them when shown and drops them when hidden.
        bool shown = true;
        for (;;) {
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgReview);
            const std::int16_t ev = INQ_wait_Class({EV_NODATA, EV_FKEY, EV_COMMAND});
            if (ev == EV_NODATA) {
                shown = !shown;
                ShowPending(shown ? 1 : 0);
                continue;
            }
            MS_sel_ClearSelection();
            // The markers are still pending during the review, so this one call either keeps or
            // drops them together. Committing them earlier would leave nothing to roll back.
            MS_cont_CommitOrRollback(shown ? 1 : 0);
            return ev == EV_FKEY ? EV_FKEY : EV_COMMAND;
        }
    }
}

// Returns true only when the note was rewritten. The style word is unpacked, changed and packed
// again, so the fields not named here pass through unaltered.
bool INQ_fn23_TurnNote(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    if (type != etype::note || sub != 0 || len < 2) return false;
    std::uint32_t word = 0;
    MS_elem_ReadData(h, 1, 1, &word);
    if (word == 0) return false;
    std::int16_t angle = 0, zero = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0;
    MS_pack_LineStyleWord(1, word, angle, zero, v3, v4, v5, v6, v7);
    if (v4 == 1) return false;
    // Angles are in tenths of a degree. Adding a full turn before the remainder brings negative
    // ones into 0 to 3599: -900 becomes 2700.
    int a = (angle + 3600) % 3600;
    // Half a degree either way counts as exact, and the result is snapped: 1803 is taken as 1800,
    // and 2696 as 2700.
    if (std::abs(a - 1800) <= 5) a = 1800;
    else if (std::abs(a - 2700) <= 5) a = 2700;
    if (a != 1800 && a != 2700) return false;
    // Half a turn back leaves 0 for an upside-down note and 900 for one that read downwards.
    angle = static_cast<std::int16_t>(a - 1800);
    // The field is mirrored along with the half turn: 0 and 2 change places and 1 stays. The next
    // field is mirrored about 2 in the same way, so 1 becomes 3.
    if (v5 <= 2) v5 = static_cast<std::int16_t>(2 - v5);
    // The field holds 0..15: a value above 4 has no mirror image and stays.
    if (v6 <= 4) v6 = static_cast<std::int16_t>(4 - v6);
    MS_pack_LineStyleWord(0, word, angle, zero, v3, v4, v5, v6, v7);
    MS_elem_WriteData(h, 1, 1, &word);
    return true;
}

void INQ_fn23_TurnNotes() {
    ElementHandle h;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        MS_elem_NextOfType(1000, h, next);
        if (next.number == 0) return;
        h = next;
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        // The selection is not consulted: the walk tries each element it returns with subtype 0
        // and flag 1.
        if (sub != 0 || flag != 1) continue;
        std::int16_t drawn = 0;
        // This draw call must come before the turn, while the element still holds the old angle;
        // the second one draws it with the new content. Both also run for notes that TurnNote
        // leaves alone.
        DSP_draw_Element(5, 1, h, drawn);
        INQ_fn23_TurnNote(h);
        DSP_draw_Element(5, 0, h, drawn);
    }
}

std::int16_t INQ_fn23_TurnNotesConfirm() {
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgTurnConfirm);
    const std::int16_t cls = INQ_wait_Class({EV_NODATA, EV_FKEY, EV_COMMAND});
    // A key or command turns nothing and is handed back for the menu loop to act on.
    if (cls != EV_NODATA) return cls;
    INQ_fn23_TurnNotes();
    return 0;
}

namespace {

enum : std::int16_t {
    kMsgItemPrompt = 70,
    kMsgNoItem = 71,
    kMsgItemConfirm = 72,
    kMsgItemNotFound = 73,
    kMsgItemDone = 74,
    kMsgItemWord = 75,
};
constexpr std::int16_t kItemType = etype::numberedItem;
constexpr std::int16_t kGroupSubtype = 6;
// A typed item number starts with this character.
constexpr char kItemNumberMarker = '#';
// The words that confirm, blank-filled to eight characters.
constexpr const char* kConfirmWords[2] = {"YES     ", "yes     "};

std::string Typed() {
    // The stored length is clamped to the buffer size, so a negative or too large value cannot
    // lead to reading outside the text.
    int n = std::clamp<int>(INPEVT.textLength, 0, kEventTextChars);
    std::string t(reinterpret_cast<const char*>(INPEVT.text), static_cast<std::size_t>(n));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::int16_t SubtypeOf(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    return sub;
}

void SetSubtype(const ElementHandle& h, std::int16_t subtype) {
    // The whole attribute record is read, one word is changed and all of it is written back, which
    // preserves the other attributes. A length of 0 means there is no record to change.
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    if (len == 0) return;
    rec[1] = subtype;
    MS_attr_SetElementAttributes(h, rec);
}

// The numbered item a typed text names: "#n" by its number, else by name.
ElementHandle TypedItem(const std::string& t) {
    ElementHandle h;
    if (t.size() >= 2 && t[0] == kItemNumberMarker &&
        t.find_first_not_of("0123456789", 1) == std::string::npos && t.size() <= 6) {
        // At most five digits get here, so stoi cannot overflow; "#99999" is cut to 32767. A
        // longer number, or one with other characters in it, is looked up as a name instead.
        std::int16_t number = static_cast<std::int16_t>(std::min(std::stoi(t.substr(1)), 32767));
        // The status starts as a failure, so the item counts as found only if the call reports 0.
        Status err = 1;
        MS_item_NumberOp(kItemFind, h, number, err);
        return err == 0 ? h : ElementHandle{};
    }
    char name[kItemNameChars];
    // The name is a fixed field filled with blanks, without a terminating zero; longer text is cut
    // to its length.
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, t.data(), std::min<std::size_t>(t.size(), sizeof name));
    MS_item_FindByName(name, h);
    return h;
}

// The first numbered item in the back references of the element under the locator.
ElementHandle PickedItem() {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    if (h.number == 0) return {};
    MS_msg_ShowElementType(h);
    // An item picked directly wins; otherwise the back references are searched in order and the
    // first numbered item is returned. An empty handle means that nothing suitable was found.
    if (type[0] == kItemType) return h;
    std::int16_t t = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(h, t, count, refs, firstLen);
    for (int i = 0; i < refs; ++i) {
        ElementHandle r[1];
        MS_ref_ReadBackReferences(h, 1, i, r);
        if (r[0].number == 0) continue;
        std::int16_t rt = 0, rs = 0, rf = 0, rl = 0;
        MS_elem_GetType(r[0], rt, rs, rf, rl);
        if (rt == kItemType) return r[0];
    }
    return {};
}

}  // namespace

std::int16_t INQ_fn23_SetItemSubtype() {
    SES_msg_ClearLine(2);
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    ElementHandle item;
    // The first numbered item is fetched beforehand. It is the starting point if the user answers
    // without data, which means all items; a pick or a typed item replaces it.
    MS_elem_NextOfType(kItemType, ElementHandle{}, item);
    MS_scan_Reset();
    bool allItems = false;
    for (bool chosen = false; !chosen;) {
        SES_msg_Show(kMsgItemPrompt);
        const std::int16_t cls = INQ_wait_Class({EV_LOCATOR, EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND});
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) return cls;
        if (cls == EV_NODATA) {
            allItems = true;
            break;
        }
        const ElementHandle found = cls == EV_LOCATOR ? PickedItem() : cls == EV_TEXT ? TypedItem(Typed()) : ElementHandle{};
        if (found.number == 0) {
            SES_msg_Show(kMsgItemNotFound);
            continue;
        }
        item = found;
        MS_elem_SetMarkFlag(2, item);
        chosen = true;
    }
    for (;;) {
        SES_msg_Show(kMsgItemConfirm);
        const std::int16_t cls = INQ_wait_Class({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND});
        // Only the answer for all items can get here with an empty handle, when the container has
        // no numbered item; a chosen item was checked above.
        if (item.number == 0) {
            SES_msg_Show(kMsgNoItem);
            return 0;
        }
        MS_elem_SetMarkFlag(1, item);
        if (cls == EV_FKEY || cls == EV_COMMAND) return cls;
        if (cls == EV_TEXT) {
            // The text is cut or filled to eight characters to match the stored words: "yes"
            // passes, but "Yes" is refused and asked again. An entry without data confirms without
            // any word.
            std::string word = Typed().substr(0, 8);
            word.resize(8, ' ');
            if (word != kConfirmWords[0] && word != kConfirmWords[1]) {
                SES_msg_Show(kMsgItemWord);
                continue;
            }
        }
        break;
    }
    // The starting item is changed whatever its subtype was; the test for 0 or 1 applies only to
    // the items that follow it.
    SetSubtype(item, kGroupSubtype);
    MS_elem_SetMarkFlag(1, item);
    if (!allItems) {
        SES_msg_Show(kMsgItemDone);
        return EV_FKEY;
    }
    // The following items: those of subtype 0 or 1 become groups too. An
    // item that is no longer valid is passed over once.
    ElementHandle at = item;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        MS_elem_NextOfType(kItemType, at, next);
        if (next.number == 0) return EV_FKEY;
        Status err = 0;
        MS_elem_CheckHandle(next, err);
        if (err != 0) {
            // Looks just one item past the invalid one. If that is missing or invalid too, the run
            // ends with the items changed so far.
            ElementHandle after;
            MS_elem_NextOfType(kItemType, next, after);
            MS_elem_CheckHandle(after, err);
            if (after.number == 0 || err != 0) {
                SES_msg_Show(kMsgItemDone);
                return EV_FKEY;
            }
            next = after;
        }
        MS_elem_SetMarkFlag(2, next);
        const std::int16_t sub = SubtypeOf(next);
        if (sub == 0 || sub == 1) SetSubtype(next, kGroupSubtype);
        MS_elem_SetMarkFlag(1, next);
        at = next;
    }
    return EV_FKEY;
}

std::int16_t INQ_fn23_FurtherOptions() {
    std::int16_t event = 0;
    for (;;) {
        // Each tool returns an event that is examined here on the next pass: a command leaves, a
        // key is read and dispatched, and 0 falls through to the prompt.
        if (event == EV_COMMAND) return EV_COMMAND;
        if (event == EV_FKEY) {
            MS_cont_CommitOrRollback(1);
            SES_msg_ClearLine(3);
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            // The back key is returned as an event, so the caller can act on it.
            if (group == kMenuBack) return EV_FKEY;
            // Cleared so that a key of another menu, or an unknown item of this one, leads to the
            // prompt and is not dispatched again.
            event = 0;
            if (group == kMenuFurther) {
                SES_msg_SetHighlight(kMenuFurther, item);
                switch (item) {
                case 1: event = INQ_fn23_JunctionMarkers(); break;
                case 2:
                    SES_msg_ClearLine(2);
                    SES_msg_ClearLine(3);
                    SES_msg_ShowOnLine(kMenuBack, 0);
                    event = EDT_cmd_F13CopyDetails(kFn23Section);
                    break;
                case 3: event = INQ_fn23_TurnNotesConfirm(); break;
                case 4:
                    event = INQ_fn23_SetItemSubtype();
                    // EV_FKEY also means a finished run here. Passing it on would make the loop
                    // read the last key once more, so it is replaced by 0 and the prompt returns.
                    if (event == EV_FKEY) event = 0;
                    break;
                default: break;
                }
                continue;
            }
        }
        // Whatever a tool has left pending is committed before the next choice is offered.
        MS_cont_CommitOrRollback(1);
        SES_msg_Erase(0);
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgChoose);
        SES_msg_ShowOnLine(kMenuFurther, 0);
        SES_msg_ShowOnLine(kMenuBack, 0);
        event = INQ_wait_Class({EV_FKEY, EV_COMMAND});
    }
}
