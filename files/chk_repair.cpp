// files/chk_repair.cpp — check and repair of a drawing image: record walks, the
// element pass, the root references, the container directory, the named
// container list, the container table, the free chain, orphan records and
// the 'O' flag.
#include "files/chk_repair.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/le.h"
#include "files/head.h"

namespace {

// Compared with the squared length of a direction, so it allows about half as much, 0.00005, on
// the length itself.
constexpr double kUnitTolerance = 1e-4;
// Both limits are allowed radii. The upper one also bounds the parameters of a line in typeRules.
constexpr double kRadiusMin = 1e-6, kRadiusMax = 1e12;
constexpr double kTextMinimum = 0.0, kTextTolerance = 1e-6;

// One report per element of the pass.
struct Element {
    // The rules work on e, a copy of the entry, and store() packs it back, while reals are written
    // to the record at once. However many changes an element gets, the flag changed makes
    // elementPass count one repair, and gone keeps the type rules off a removed element.
    CheckRun& run;
    std::uint32_t k;
    CheckEntry e;
    bool changed = false, gone = false;
    std::uint32_t ref() const { return DWF_chk_NumberToRef(run.im, k); }
    void store() {
        run.put(k, e);
        changed = true;
    }
    // Pass null when the caller has already printed a line with its own numbers. The entry itself
    // stays in place until freeChain empties it, so callers must leave the element's remaining
    // rules by themselves.
    void remove(const char* why) {
        if (why) DWF_chk_Report(run.ctx, 2, "%s", why);
        run.markDelete(k);
        changed = gone = true;
    }
    double real(std::uint32_t i) const { return DWF_chk_ReadReal(run.im, e.record, i); }
    void setReal(std::uint32_t i, double v) {
        DWF_chk_WriteReal(run.im, e.record, i, v);
        run.ctx.repaired = true;
        changed = true;
    }
    std::uint32_t item(std::uint32_t i) const { return DWF_chk_ReadItem(run.im, e.record, i); }
    std::uint32_t length() const { return run.lengthAt(e.record); }
};

// Asks just whether a living record starts at pos. Unlike DWF_chk_FindRecord it neither compares
// the owner nor claims the record.
bool inTable(const CheckRun& run, std::uint32_t pos) {
    const auto at = std::lower_bound(run.rows.begin(), run.rows.end(), pos,
                                     [](const CheckRun::Row& r, std::uint32_t p) { return r.position < p; });
    return at != run.rows.end() && at->position == pos && at->ref != 0;
}

// The four record offsets of an entry (the root's lists are element numbers
// in the work-station forms).
bool offsetOf(const CheckImage& im, std::uint32_t k, const CheckEntry& e, std::uint32_t pos) {
    // The root's record stands at 1 even when its entry lost the offset.
    if (pos == (k == 1 && e.record == 0 ? 1 : e.record) || (e.record != 0 && pos == e.secondary)) return true;
    if (k == 1 && im.version != -102) return false;
    return pos == e.backList || pos == e.linkList;
}

// First walk: true when the records lie back to back up to the heap top.
bool quickWalk(CheckRun& run) {
    CheckImage& im = run.im;
    const std::uint32_t hd = DWF_chk_HeaderDwords(im);
    std::uint32_t e = 0, length = 0;
    // A header with element 0 reads as a free record, and the walk below would give the root no
    // row. The number is therefore put back before the walk starts.
    if (im.version != -102 && DWF_chk_ReadRecordHeader(im, 1, e, length) && e == 0 && length == 24) {
        DWF_chk_WriteRecordHeader(im, 1, 1, 24);
        DWF_chk_Report(run.ctx, 2, "Root record given its element number back");
        ++run.ctx.repairs;
        run.ctx.repaired = true;
    }
    std::uint32_t pos = 1, steps = 0;
    bool stoppedOnZero = false;
    while (pos < im.heapTop && steps < im.heapTop) {
        ++steps;
        if (!DWF_chk_ReadRecordHeader(im, pos, e, length)) break;
        // A reference at or past the limit names no element, so the header is treated as damaged:
        // length 0 makes the next test stop the walk.
        if (e >= im.limit) length = 0;
        // A length below the header size could stall the walk or land inside the header. The upper
        // bound is written as a difference, which cannot wrap because pos is below the heap top.
        if (length < hd || length > im.heapTop - pos) {
            stoppedOnZero = length == 0 || length < hd;
            break;
        }
        if (e != 0) {
            // More rows than four per element cannot all be named by entries, so the walk gives up
            // and strictWalk takes over.
            if (run.rows.size() >= run.capacity) return false;
            run.rows.push_back({pos, e, false});
        }
        pos += length;
    }
    // After a short read the stretch from the stop to the heap top is made free space. The result
    // is still false, as pos has not reached the heap top, and strictWalk then finds the records
    // in front of it.
    if (stoppedOnZero && im.shortRead) {
        DWF_chk_FreeRange(im, pos, im.heapTop - pos);
        run.ctx.repaired = true;
    }
    // Five rows is the least that DWF_chk_CheckImage accepts, so an image with fewer also gets the
    // second walk before it is given up.
    return pos == im.heapTop && steps <= im.heapTop && run.rows.size() >= 5;
}

// Second walk: only records that their element's entry names are taken; the
// dwords between them become free records.
void strictWalk(CheckRun& run) {
    CheckImage& im = run.im;
    DWF_chk_Report(run.ctx, 1, "The records do not lie back to back:");
    DWF_chk_Report(run.ctx, 1, "each record is looked up from its element");
    // The first walk may have entered rows before it failed, and they would stand twice in the
    // table.
    run.rows.clear();
    const std::uint32_t hd = DWF_chk_HeaderDwords(im);
    // The start of the current stretch without a record, with 0 for none; this works because data
    // positions begin at 1.
    std::uint32_t pos = 1, garbage = 0;
    auto closeRun = [&](std::uint32_t end) {
        if (garbage == 0) return;
        std::uint32_t e = 0, length = 0;
        // A free record that already covers exactly this stretch is left as it is. Otherwise each
        // round would mark the image as repaired, and DWF_chk_RunCheck would not see it come to
        // rest.
        const bool already = DWF_chk_ReadRecordHeader(im, garbage, e, length) && e == 0 && length == end - garbage;
        if (!already) {
            DWF_chk_FreeRange(im, garbage, end - garbage);
            run.ctx.repaired = true;
        }
        garbage = 0;
    };
    while (pos < im.heapTop) {
        std::uint32_t r = 0, length = 0;
        bool take = false;
        if (DWF_chk_ReadRecordHeader(im, pos, r, length) && length >= hd && length <= im.heapTop - pos) {
            CheckEntry e;
            const std::uint32_t k = DWF_chk_ElementOf(im, r);
            // The header alone does not count: the entry of the element it names must point back
            // to this position. Element 1 is let through without a record offset, since
            // elementPass restores that offset to 1.
            take = k && run.entry(k, e) && (e.record != 0 || k == 1) && offsetOf(im, k, e, pos) && run.rows.size() < run.capacity;
        }
        if (!take) {
            if (garbage == 0) garbage = pos;
            // Without an accepted header there is no length to go by, so the search moves one
            // dword at a time. If nothing is found from 40 to 46 and a record starts at 47,
            // closeRun makes one free stretch of 7 dwords at 40.
            ++pos;
            continue;
        }
        closeRun(pos);
        run.rows.push_back({pos, r, false});
        pos += length;
    }
    closeRun(im.heapTop);
}

// The rows of the container table: its record and row count.
void containerTable(CheckRun& run, std::uint32_t& record, std::uint32_t& rows) {
    // Both results stay 0 when element 4 has no record, which makes typeRules refuse every row
    // number.
    record = rows = 0;
    CheckEntry e;
    if (!run.entry(4, e) || e.record == 0) return;
    const std::uint32_t length = run.lengthAt(e.record);
    record = e.record;
    // A row has four items, which is 2 dwords in -100 and -101 and 4 in -102. After the header, 21
    // dwords in -100 give (21 - 1) / 2 = 10 rows, and 42 dwords in -102 give (42 - 2) / 4 = 10.
    rows = run.im.version == -102 ? (length >= 2 ? (length - 2) / 4 : 0) : (length >= 1 ? (length - 1) / 2 : 0);
}

// Checks one element by its type and subtype, after elementPass has settled its record, lists and
// owner. Some rules mend the values in place. Others remove the element and return at once, so
// that no later rule works on it.
void typeRules(Element& x, std::uint32_t tableRecord, std::uint32_t tableRows) {
    CheckRun& run = x.run;
    CheckImage& im = run.im;
    const std::uint16_t t = x.e.type, sub = x.e.subtype;
    if (t == 2001) {
        const std::uint32_t d = DWF_chk_ElementOf(im, x.item(11));
        // The instance must point to a living named container other than its own owner, which
        // would make the container hold itself. Containers further on in the directory are
        // accepted, since valid() lets unseen elements pass.
        if (!d || !run.valid(d) || run.typeOf(d) != 3007 || x.item(11) == x.e.owner) {
            run.damage(2);
            x.remove("Instance with a bad named container");
            return;
        }
    }
    if (t == 2000 || t == 2001 || (t == 2002 && (sub == 0 || sub == 2 || sub == 3 || sub == 4))) {
        if (x.real(4) == 0) {
            DWF_chk_Report(run.ctx, 2, "Scale 0 set to 1.0");
            x.setReal(4, 1.0);
        }
        const double a = x.real(2), b = x.real(3), len2 = a * a + b * b;
        // Written as a negated comparison so that a direction with NaN fails it too and is reset.
        if (!(std::fabs(len2 - 1) <= kUnitTolerance)) {
            const double len = std::sqrt(len2);
            // For a composite of subtype 3 the length of the direction moves into the scale, so
            // the product of the two is kept: direction (3, 4) with scale 2 becomes (0.6, 0.8)
            // with scale 10. Other elements, and directions of length zero or not finite, get (1,
            // 0) and keep their scale.
            if (t == 2002 && sub == 3 && len > 0 && std::isfinite(len)) {
                DWF_chk_Report(run.ctx, 2, "Direction normalised");
                DWF_chk_Report(run.ctx, 2, "in a composite 2002 of subtype 3");
                x.setReal(2, a / len);
                x.setReal(3, b / len);
                x.setReal(4, x.real(4) * len);
            } else {
                DWF_chk_Report(run.ctx, 2, "Direction reset");
                DWF_chk_Report(run.ctx, 2, "in an element %u", static_cast<unsigned>(t));
                x.setReal(2, 1.0);
                x.setReal(3, 0.0);
            }
        }
    }
    if (t == 2002 && sub == 0) {
        const std::uint32_t row = x.item(11);
        // Rows count from 1, and item 4 * row - 2 is the third of the row's four items: row 3 has
        // items 8 to 11, and item 10 is read. A zero there rejects the composite, as
        // listedContainers also clears such a row.
        if (row < 1 || row > tableRows || DWF_chk_ReadItem(im, tableRecord, 4 * row - 2) == 0) {
            x.remove("Composite with a bad container table row");
            return;
        }
    }
    if (t == 3018 && sub == 5) {
        const std::uint32_t c = x.item(0);
        const std::uint32_t room = x.length() > DWF_chk_HeaderDwords(im)
                                       ? (x.length() - DWF_chk_HeaderDwords(im)) * (im.version == -102 ? 1u : 2u)
                                       : 0;
        // Item 0 is the count and the entries follow it, so the last one is item c. With room for
        // 12 items a count of 11 still fits and 12 does not.
        bool broken = c >= room;
        std::vector<std::uint32_t> listed;
        for (std::uint32_t i = 1; i <= c && i < room; ++i) {
            const std::uint32_t r = x.item(i), k = DWF_chk_ElementOf(im, r);
            if (!k || run.state[k] == kChkDelete) broken = true;
            if (k && k < run.n) listed.push_back(k);
        }
        if (broken) {
            DWF_chk_Report(run.ctx, 2, "Label list broken");
            // A broken list takes its labels with it. The list element itself is skipped here
            // because remove() below marks it and the pass counts it as its one repair.
            for (const std::uint32_t k : listed)
                if (k != x.k && run.state[k] != kChkFree && run.state[k] != kChkDelete) {
                    run.markDelete(k);
                    ++run.ctx.repairs;
                }
            x.remove(nullptr);
            return;
        }
    }
    // Notes that a stored display list exists. reconcileO compares this with the flag in the
    // header at the end of the check.
    if (t == 3200) run.ctx.displayList = 1;
    if (t == 3) {
        const double r = x.real(2);
        // The negated form also catches NaN, which would pass a plain test for too small or too
        // large.
        if (!(r >= kRadiusMin && r <= kRadiusMax)) {
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(r);
            DWF_chk_Report(run.ctx, 2, "Circle with a bad radius %08x %08x", static_cast<unsigned>(bits >> 32),
                           static_cast<unsigned>(bits));
            x.remove(nullptr);
            return;
        }
    }
    if (t == 15 && sub == 2) {
        const std::uint32_t k = DWF_chk_ElementOf(im, x.item(10));
        if (!k || !run.valid(k) || run.typeOf(k) != 15) {
            x.remove("Curve with a bad reference");
            return;
        }
    }
    // Eleven dwords are 1 for the header and 10 for five double values. Such a record is cut to
    // five single reals when the first element of its back-reference list is a 3020 of subtype 25
    // or 26.
    if (t == 3009 && im.version == -100 && x.length() == 11 && x.e.backList != 0) {
        const std::uint32_t first = DWF_chk_ElementOf(im, DWF_chk_ReadItem(im, x.e.backList, 1));
        CheckEntry f;
        if (first && run.entry(first, f) && f.record != 0 && f.type == 3020 && (f.subtype == 25 || f.subtype == 26)) {
            float values[5];
            for (int i = 0; i < 5; ++i) {
                // A double lies in four 16-bit items with the lowest first: value 2 is put
                // together from items 8 to 11.
                const std::uint64_t bits = std::uint64_t{DWF_chk_ReadItem(im, x.e.record, 4 * i)} |
                                           std::uint64_t{DWF_chk_ReadItem(im, x.e.record, 4 * i + 1)} << 16 |
                                           std::uint64_t{DWF_chk_ReadItem(im, x.e.record, 4 * i + 2)} << 32 |
                                           std::uint64_t{DWF_chk_ReadItem(im, x.e.record, 4 * i + 3)} << 48;
                values[i] = static_cast<float>(std::bit_cast<double>(bits));
            }
            for (int i = 0; i < 5; ++i) x.setReal(static_cast<std::uint32_t>(i), values[i]);
            // The new length is 1 header dword and 5 reals, and the 5 dwords behind it become a
            // free record. As 6 + 5 = 11, the records still lie back to back for the next walk.
            DWF_chk_WriteRecordHeader(im, x.e.record, x.ref(), 6);
            DWF_chk_FreeRange(im, x.e.record + 6, 5);
            DWF_chk_Report(run.ctx, 2, "Value record reals shortened");
        }
    }
    if (t == 2) {
        const double nx = x.real(0), ny = x.real(1), t0 = x.real(3), t1 = x.real(4);
        const bool unit = std::fabs(nx * nx + ny * ny - 1) <= kUnitTolerance;
        // A line with a sound direction and its parameters in the wrong order is mended: 5 and 2
        // are exchanged to 2 and 5. It is deleted when the direction is not of unit length, or
        // when a parameter to be exchanged reaches 1e12 in size.
        if (!unit || t1 < t0) {
            if (unit && std::fabs(t0) < kRadiusMax && std::fabs(t1) < kRadiusMax) {
                DWF_chk_Report(run.ctx, 2, "Line parameters exchanged");
                x.setReal(3, t1);
                x.setReal(4, t0);
            } else {
                x.remove("Line deleted");
                return;
            }
        }
    }
    if (t == 2110) {
        if (x.length() <= 13) {
            DWF_chk_Report(run.ctx, 2, "Area fill too short: %u", static_cast<unsigned>(x.length()));
            x.remove(nullptr);
            return;
        }
        // The boundary repair writes to the record without going through setReal, so the change
        // has to be noted here to be counted.
        if (DWF_chk_CheckFillBoundary(run, x.e.record)) x.changed = true;
    }
    if (t == 21 && x.length() < 3) {
        DWF_chk_Report(run.ctx, 2, "Element 21 too short: %u", static_cast<unsigned>(x.length()));
        x.remove(nullptr);
        return;
    }
    if (t == 1000 || t == 1010) {
        // In -100 and -101 the value tested below is real 8, the ninth payload dword. Together
        // with the header that takes 10 dwords, so a record of 9 or fewer cannot hold it.
        if (x.length() <= 9) {
            DWF_chk_Report(run.ctx, 2, "Note too short: %u", static_cast<unsigned>(x.length()));
            x.remove(nullptr);
            return;
        }
        const std::uint32_t i = im.version == -102 ? 7 : 8;
        // Values a little below zero, down to -0.000001, are left as they are; lower ones are set
        // to 0.
        if (x.real(i) < kTextMinimum - kTextTolerance) {
            DWF_chk_Report(run.ctx, 2, "Note value reset");
            x.setReal(i, 0.0);
        }
    }
}

// Goes through the directory once in element order and gives each readable entry its state.
// Claiming records is part of the work: each record, secondary record and list that
// DWF_chk_FindRecord confirms is marked as used, and what stays unmarked is freed by
// orphanRecords.
void elementPass(CheckRun& run) {
    CheckImage& im = run.im;
    std::uint32_t tableRecord = 0, tableRows = 0;
    containerTable(run, tableRecord, tableRows);
    for (std::uint32_t k = 1; k <= run.n; ++k) {
        Element x{run, k, {}};
        if (!run.entry(k, x.e)) continue;
        if (x.e.record == 0) {
            // An empty entry is a free one, except for element 1: the root must exist, and its
            // record stands at position 1, so the entry is given that offset back.
            if (k != 1) {
                run.state[k] = kChkFree;
                continue;
            }
            x.e.record = 1;
            x.e.protect = true;
            x.store();
        }
        const std::uint16_t t = x.e.type;
        // 1. Structure elements are neither owned nor chained.
        if (DWF_chk_IsStructureType(t) && (x.e.previous || x.e.next || x.e.owner)) {
            const std::uint32_t o = DWF_chk_ElementOf(im, x.e.owner);
            // When the owner is a container, the links are left in place for now. rebuildChain
            // later clears them, when it meets a structure element that names the container as
            // owner. Without such an owner nothing would visit them, so they are cleared here.
            if (o && DWF_chk_IsContainerType(run.typeOf(o))) {
                run.damage(3);
            } else {
                x.e.owner = x.e.previous = x.e.next = 0;
                x.store();
                run.damage(3);
            }
            DWF_chk_Report(run.ctx, 2, "Structure element %u chained or owned", static_cast<unsigned>(t));
            x.changed = true;
        }
        run.state[k] = kChkValid;
        // 2. Its own record.
        if (DWF_chk_FindRecord(run, x.e.record, x.ref()) != 0) {
            DWF_chk_Report(run.ctx, 2, "Record of an element %u missing", static_cast<unsigned>(t));
            x.remove(nullptr);
            // Counted by hand, because the continue skips the line at the end of the loop that
            // counts changed elements.
            ++run.ctx.repairs;
            continue;
        }
        // 3. The secondary record: sub-records that fill it.
        if (x.e.secondary != 0 && !(t == 3007 && im.version != -102)) {
            // The secondary record must differ from the element's own record, which
            // DWF_chk_FindRecord alone would accept because both carry the same reference. A wrong
            // offset is just cleared; the record it points to may belong to another element.
            if (x.e.secondary == x.e.record || DWF_chk_FindRecord(run, x.e.secondary, x.ref()) != 0) {
                DWF_chk_Report(run.ctx, 2, "Secondary record of an element %u cleared", static_cast<unsigned>(t));
                x.e.secondary = 0;
                x.store();
            } else {
                const std::uint32_t hd = DWF_chk_HeaderDwords(im), length = run.lengthAt(x.e.secondary);
                // The sub-records must fill the payload exactly. With 12 payload dwords the sizes
                // 5 and 7 are good, while 5 and 8 reach 13 and break it.
                const std::uint32_t payload = length > hd ? length - hd : 0;
                std::uint32_t used = 0;
                bool broken = false;
                while (used < payload) {
                    // Each sub-record starts with its length in dwords.
                    const std::uint32_t size = im.version == -102
                                                   ? DWF_chk_ReadItem(im, x.e.secondary, used) >> 16
                                                   : DWF_chk_ReadItem(im, x.e.secondary, 2 * used);
                    // A size of 0 would keep the loop at the same place for ever.
                    if (size == 0) {
                        broken = true;
                        break;
                    }
                    used += size;
                }
                if (broken || used > payload) {
                    DWF_chk_Report(run.ctx, 2, "Sub-records of an element %u broken", static_cast<unsigned>(t));
                    // Here the record does belong to the element, so it is freed and not just
                    // forgotten.
                    run.freeRecord(x.e.secondary);
                    x.e.secondary = 0;
                    x.store();
                }
            }
        }
        // 4. Its lists.
        if (t != 3001) {
            // The look-up also claims the list record, so it is needed even when the list is in
            // order: an unclaimed list would be freed as an orphan. Just the ownership is checked
            // here, not the contents.
            if (x.e.backList != 0 && DWF_chk_FindRecord(run, x.e.backList, x.ref()) != 0) {
                DWF_chk_Report(run.ctx, 2, "Back-reference list of an element %u cleared", static_cast<unsigned>(t));
                x.e.backList = 0;
                x.store();
            }
            if (x.e.linkList != 0 && DWF_chk_FindRecord(run, x.e.linkList, x.ref()) != 0) {
                DWF_chk_Report(run.ctx, 2, "Link list of an element %u cleared", static_cast<unsigned>(t));
                x.e.linkList = 0;
                x.store();
            }
        }
        // 5. Its owner. Structure elements have none, and a container at
        // the top of the model none either.
        const bool topContainer = x.e.owner == 0 && (t == 3005 || t == 3099 || t == 3410);
        // Named containers, types 3001 and 2004, structure elements and containers without an
        // owner are let off, since ResolveOwner would find no container for them and they would be
        // deleted.
        if (t != 3007 && t != 3001 && t != 2004 && !DWF_chk_IsStructureType(t) && !topContainer) {
            std::uint32_t owner = 0;
            int result = 0;
            DWF_chk_ResolveOwner(run, x.e, owner, result);
            if (result == 1) {
                DWF_chk_Report(run.ctx, 2, "Owner of an element %u replaced", static_cast<unsigned>(t));
                x.e.owner = owner;
                x.store();
            } else if (result == 2) {
                DWF_chk_Report(run.ctx, 2, "Element %u without a container", static_cast<unsigned>(t));
                x.remove(nullptr);
            }
        }
        // 6. The rules of its type.
        if (!x.gone) typeRules(x, tableRecord, tableRows);
        if (x.changed) ++run.ctx.repairs;
    }
    DWF_chk_Report(run.ctx, 2, "End of the element pass");
}

// Checks the two elements the root names, a 2004 and a 3017. They stand in items 29 and 30 of the
// root record in -102 and in the two list fields of the root entry otherwise. It needs the states
// set by elementPass, so that a reference to a removed element is noticed.
void rootReferences(CheckRun& run) {
    CheckImage& im = run.im;
    CheckEntry root;
    if (!run.entry(1, root) || root.record == 0 || run.state[1] != kChkValid) return;
    const bool host = im.version == -102;
    for (const auto& [slot, type] : {std::pair<int, std::uint16_t>{0, 2004}, {1, 3017}}) {
        const std::uint32_t r = host ? DWF_chk_ReadItem(im, root.record, slot == 0 ? 29 : 30)
                                     : (slot == 0 ? root.backList : root.linkList);
        if (r == 0) continue;
        const std::uint32_t k = DWF_chk_ElementOf(im, r);
        CheckEntry e;
        bool good = k && run.valid(k) && run.entry(k, e) && e.type == type;
        // For the 2004 element its record must also still be in the table; a valid entry alone is
        // not enough.
        if (good && type == 2004) good = inTable(run, e.record);
        if (good) continue;
        DWF_chk_Report(run.ctx, 2, "Root %s reference cleared", type == 2004 ? "grid" : "view list");
        if (host) {
            DWF_chk_WriteItem(im, root.record, slot == 0 ? 29 : 30, 0);
        } else {
            (slot == 0 ? root.backList : root.linkList) = 0;
            run.put(1, root);
        }
        if (k) run.markDelete(k);
        ++run.ctx.repairs;
        run.ctx.repaired = true;
    }
}

// One container named by a table: good, rebuilt, or dropped (false).
bool keepContainer(CheckRun& run, int kind, std::uint32_t ref, const char* name) {
    // The path is check, rebuild if the record is broken, and check again. Returning false tells
    // the caller to take the reference out of its table; the container and its elements have been
    // marked by then if the reference named one of this kind.
    const std::uint32_t k = DWF_chk_ElementOf(run.im, ref);
    if (!k) return false;
    int result = 0;
    // This test has to come first, since DWF_chk_CheckContainer does not look at the mark and
    // could pass a container that freeChain would then empty.
    if (run.state[k] == kChkDelete) {
        DWF_chk_Report(run.ctx, 1, "Container %s marked for deletion", name);
        DWF_chk_RebuildContainer(run, kind, ref, result);
        if (result != 0) {
            DWF_chk_Report(run.ctx, 1, "Rebuilding the container failed");
            DWF_chk_DropContainer(run, kind, ref);
            return false;
        }
    }
    DWF_chk_CheckContainer(run, kind, ref, result);
    if (result == 2) {
        DWF_chk_Report(run.ctx, 1, "Container %s broken", name);
        DWF_chk_RebuildContainer(run, kind, ref, result);
        // The rebuilt record has no chains yet, and this second check links them. It may still
        // fail with 1 when the view or matrix element is missing, and then the container is
        // dropped.
        if (result == 0) DWF_chk_CheckContainer(run, kind, ref, result);
        else DWF_chk_Report(run.ctx, 1, "Rebuilding the container failed");
    }
    if (result != 0) {
        DWF_chk_DropContainer(run, kind, ref);
        return false;
    }
    return true;
}

// The largest number of rows a table may claim. A table above it is skipped as a whole, because
// its count or length cannot be right.
std::uint32_t tableLimit(const CheckImage& im) { return im.version == -101 ? 64 : 999; }

void containerDirectory(CheckRun& run) {
    CheckImage& im = run.im;
    CheckEntry d;
    const bool host = im.version == -102;
    if (!run.entry(2, d) || d.record == 0 || run.state[2] != kChkValid || d.type != 3002) {
        DWF_chk_Report(run.ctx, 2, "Container directory skipped");
        return;
    }
    const std::uint32_t length = run.lengthAt(d.record);
    // In -100 and -101 a row is one dword with the name in the low half and the reference in the
    // high half. In -102 the name and the reference take a dword each.
    std::uint32_t count = host ? (length >= 2 ? (length - 2) / 2 : 0) : (length >= 1 ? length - 1 : 0);
    if (count > tableLimit(im)) {
        DWF_chk_Report(run.ctx, 2, "Container directory skipped");
        return;
    }
    const std::uint32_t width = host ? 2 : 1;  // dwords per row
    const std::uint32_t first = d.record + DWF_chk_HeaderDwords(im);
    auto dword = [&](std::uint32_t pos) {
        // Turns a data position into items: the dword at first + 3 is item 3 in -102, and items 6
        // and 7 with the low half first otherwise.
        return host ? DWF_chk_ReadItem(im, d.record, pos - first) : DWF_chk_ReadItem(im, d.record, 2 * (pos - first)) |
                                                                         (DWF_chk_ReadItem(im, d.record, 2 * (pos - first) + 1) << 16);
    };
    auto setDword = [&](std::uint32_t pos, std::uint32_t v) {
        if (host) {
            DWF_chk_WriteItem(im, d.record, pos - first, v);
        } else {
            DWF_chk_WriteItem(im, d.record, 2 * (pos - first), v & 0xffffu);
            DWF_chk_WriteItem(im, d.record, 2 * (pos - first) + 1, v >> 16);
        }
    };
    std::uint32_t dropped = 0;
    // j moves on just after a kept row. After a drop the former last row stands at j and must be
    // checked as well; the loop still ends, because count shrinks.
    for (std::uint32_t j = 0; j < count;) {
        const std::uint32_t at = first + j * width;
        const std::uint32_t nameWord = dword(at);
        const std::uint32_t ref = host ? dword(at + 1) : nameWord >> 16;
        char name[3] = {static_cast<char>(nameWord & 0xff), static_cast<char>((nameWord >> 8) & 0xff), 0};
        // The name serves the report lines alone, and the bytes in the image are not changed.
        for (char& c : name)
            if (c != 0 && (c < 32 || c > 126)) c = '?';
        const bool keep = DWF_chk_ElementOf(im, ref) != 0 && keepContainer(run, kKindContainer, ref, name);
        if (keep) {
            ++j;
            continue;
        }
        // The last row takes the dropped row's place.
        const std::uint32_t last = first + (count - 1) * width;
        for (std::uint32_t w = 0; w < width; ++w) setDword(at + w, dword(last + w));
        --count;
        ++dropped;
        ++run.ctx.repairs;
        run.ctx.repaired = true;
    }
    if (dropped) {
        // The dropped rows leave a gap at the end, which becomes a free record: length 11 with two
        // rows of one dword dropped gives 9, and 2 dwords are freed at offset 9. In -102 a single
        // row already has the 2 dwords that a free record's header needs.
        const std::uint32_t newLength = length - dropped * width;
        DWF_chk_WriteRecordHeader(im, d.record, DWF_chk_NumberToRef(im, 2), newLength);
        DWF_chk_FreeRange(im, d.record + newLength, dropped * width);
    }
}

// The entries of a list of named containers (item 0 the count, items 1..c).
void namedList(CheckRun& run, std::uint32_t k, int kind) {
    CheckImage& im = run.im;
    CheckEntry l;
    if (!run.entry(k, l) || l.record == 0) return;
    const std::uint32_t count = DWF_chk_ReadItem(im, l.record, 0);
    const std::uint32_t hd = DWF_chk_HeaderDwords(im), length = run.lengthAt(l.record);
    // The number of items the payload can hold, including the count in item 0. The loop stops
    // there even when the stored count is larger.
    const std::uint32_t room = length > hd ? (length - hd) * (im.version == -102 ? 1u : 2u) : 0;
    for (std::uint32_t j = 1; j <= count && j < room; ++j) {
        const std::uint32_t ref = DWF_chk_ReadItem(im, l.record, j);
        if (ref == 0) continue;
        const std::uint32_t c = DWF_chk_ElementOf(im, ref);
        char name[12];
        std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(j));
        // The type is tested before the container is touched. A reference to some other element
        // just loses its place in the list, and that element is not rebuilt or dropped.
        bool keep = c != 0 && run.typeOf(c) == (kind == kKindHost ? 3410 : 3007);
        if (keep) keep = keepContainer(run, kind, ref, name);
        if (!keep) {
            // The place is set to 0 and the list is not closed up, so the other containers keep
            // their numbers.
            DWF_chk_WriteItem(im, l.record, j, 0);
            ++run.ctx.repairs;
            run.ctx.repaired = true;
            continue;
        }
        if (kind == kKindNamed) {
            bool changed = false;
            // Comes after keepContainer, which can mark instances for deletion; the count then
            // leaves them out.
            DWF_chk_CountInstances(run, ref, changed);
            if (changed) {
                DWF_chk_Report(run.ctx, 2, "Instance count of entry %u corrected", static_cast<unsigned>(j));
                ++run.ctx.repairs;
            }
        }
    }
}

// A skipped list is no failure. False comes just from a -102 image whose host container list was
// marked for deletion, and DWF_chk_CheckImage then ends with -1 before the free chain is touched.
bool namedContainers(CheckRun& run) {
    CheckImage& im = run.im;
    CheckEntry l;
    if (!run.entry(3, l) || l.record == 0 || run.state[3] != kChkValid || l.type != 3003 ||
        DWF_chk_ReadItem(im, l.record, 0) > tableLimit(im)) {
        DWF_chk_Report(run.ctx, 2, "Named container list skipped");
    } else {
        namedList(run, 3, kKindNamed);
    }
    if (im.version != -102) return true;
    CheckEntry root;
    if (!run.entry(1, root) || root.record == 0) return true;
    const std::uint32_t hostList = DWF_chk_ElementOf(im, DWF_chk_ReadItem(im, root.record, 34));
    if (!hostList) return true;
    if (run.state[hostList] == kChkDelete) {
        DWF_chk_Report(run.ctx, 2, "Host container list lost");
        return false;
    }
    namedList(run, hostList, kKindHost);
    return true;
}

// Goes through the rows of the container table. A row has four items: the container, a marker, a
// third value that must not be 0, and the number of composites that use the row.
void listedContainers(CheckRun& run) {
    CheckImage& im = run.im;
    CheckEntry t;
    std::uint32_t record = 0, rows = 0;
    containerTable(run, record, rows);
    if (!run.entry(4, t) || t.record == 0 || run.state[4] != kChkValid || t.type != 3004 || rows > tableLimit(im)) {
        DWF_chk_Report(run.ctx, 2, "Container table skipped");
        return;
    }
    // All bits set in an item of the version's width: 16 bits in -100 and -101, 32 bits in -102.
    const std::uint32_t unused = im.version == -102 ? 0xffffffffu : 0xffffu;
    auto clear = [&](std::uint32_t j) {
        const std::uint32_t values[4] = {0, unused, 0, 0};
        for (std::uint32_t i = 0; i < 4; ++i) DWF_chk_WriteItem(im, record, 4 * (j - 1) + i, values[i]);
        ++run.ctx.repairs;
        run.ctx.repaired = true;
    };
    for (std::uint32_t j = 1; j <= rows; ++j) {
        const std::uint32_t base = 4 * (j - 1);
        const std::uint32_t c = DWF_chk_ReadItem(im, record, base), third = DWF_chk_ReadItem(im, record, base + 2);
        std::uint32_t count = DWF_chk_ReadItem(im, record, base + 3);
        if (c == 0) {
            // A row without a container should have no count either; a leftover count is wiped
            // together with the row.
            if (third == 0 && count != 0) clear(j);
            continue;
        }
        char name[12];
        std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(j));
        const std::uint32_t k = DWF_chk_ElementOf(im, c);
        if (!k || third == 0 || run.typeOf(k) != 3099) {
            // Does nothing when the element is not a 3099, so a stray reference costs just the
            // row.
            DWF_chk_DropContainer(run, kKindListed, c);
            clear(j);
            continue;
        }
        if (!keepContainer(run, kKindListed, c, name)) {
            clear(j);
            continue;
        }
        bool changed = false;
        // The count has to follow keepContainer, since the rebuilding of chains can delete
        // composites. Each deletion makes countReferences count anew.
        DWF_chk_CountComposites(run, c, j, count, changed);
        if (changed) {
            DWF_chk_Report(run.ctx, 1, "Composite count of row %u corrected", static_cast<unsigned>(j));
            DWF_chk_WriteItem(im, record, base + 3, count);
            ++run.ctx.repairs;
            run.ctx.repaired = true;
        }
        // A listed container that no composite uses is dropped even if it is sound. The test uses
        // the corrected count, not the stored one.
        if (count == 0) {
            DWF_chk_DropContainer(run, kKindListed, c);
            clear(j);
        }
    }
}

// Empties the entries marked for deletion and puts them on the chain of free entries. The chain
// runs over the previous field of the empty entries and ends with the value of limit.
void freeChain(CheckRun& run) {
    CheckImage& im = run.im;
    std::uint32_t at = im.freeHead, onChain = 0, emptyEntries = 0;
    for (std::uint32_t k = 1; k <= run.n; ++k) emptyEntries += run.state[k] == kChkFree;
    for (std::uint32_t steps = 0; at != im.limit && steps <= run.n; ++steps) {
        const std::uint32_t k = DWF_chk_ElementOf(im, at);
        CheckEntry e;
        if (!k || !run.entry(k, e)) break;
        if (e.record != 0) {
            run.markDelete(k);
            break;
        }
        ++onChain;
        at = e.previous;
    }
    // The chain is good when it reaches the limit and has as many links as there are empty
    // entries. A chain that runs in a circle hits the step limit first, and one that leaves
    // entries out fails the count.
    const bool restart = at != im.limit || onChain != emptyEntries;
    if (restart) {
        DWF_chk_Report(run.ctx, 1, "Free chain restarted");
        // With the head at the end value, the loop below links every free entry again. Without a
        // restart just the deleted ones are put in front of the existing chain.
        im.freeHead = im.limit;
        run.ctx.repaired = true;
    }
    // From the last element down, so that the chain runs in element order.
    for (std::uint32_t k = run.n; k >= 1; --k) {
        if (!(run.state[k] == kChkDelete || (restart && run.state[k] == kChkFree))) continue;
        CheckEntry empty;
        // Each entry points to the former head and then becomes the head. If 4 and 7 are deleted,
        // 7 is linked first and 4 after it, so the chain reads 4, 7, and then the old entries.
        empty.previous = im.freeHead;
        run.put(k, empty);
        run.state[k] = kChkFree;
        im.freeHead = DWF_chk_NumberToRef(im, k);
        ++run.ctx.repairs;
    }
}

// Must run after freeChain: a record goes when nothing claimed it or when its element is now free,
// and that state is set there for the deleted elements. Rows with reference 0 were freed before.
void orphanRecords(CheckRun& run) {
    for (CheckRun::Row& r : run.rows) {
        if (r.ref == 0) continue;
        const std::uint32_t k = DWF_chk_ElementOf(run.im, r.ref);
        if (r.used && k && run.state[k] != kChkFree) continue;
        DWF_chk_Report(run.ctx, 2, "Record at %u freed", static_cast<unsigned>(r.position));
        run.freeRecord(r.position);
        ++run.ctx.repairs;
    }
}

void reconcileO(CheckRun& run) {
    CheckContext& ctx = run.ctx;
    CheckImage& im = run.im;
    // The place of the flag byte in the header of each version. A header too short to have it is
    // left alone.
    const std::size_t at = im.version == -100 ? 60 : im.version == -101 ? 52 : 86;
    if (im.header.size() <= at) return;
    const bool flag = im.header[at] == 'O';
    const bool seen = ctx.displayList == 1;
    // A plain file has no entry of its own: only a library member's entry
    // carries an 'O' word to agree with.
    const bool word = ctx.library ? le::u16(ctx.entry.data() + kEntryOMarkOffset) != 0 : flag;
    // The header flag, the entry's mark and the elements found must all agree. If one differs,
    // what the element pass saw decides, and both flag and mark are set to it.
    if (flag == seen && flag == word) return;
    ctx.repaired = true;
    im.header[at] = seen ? 'O' : ' ';
    im.oFlag = seen;
    le::store<std::uint16_t>(ctx.entry.data() + kEntryOMarkOffset, seen ? 1 : 0);
    // Takes the place of the 1 for a seen list, so it must come after seen has been read.
    ctx.displayList = 2;
    DWF_chk_Report(ctx, 2, "'O' flag reconciled");
}

}  // namespace

// Runs all steps on the image in ctx. 0 means that the check came to its end, whether or not it
// changed something, which ctx.repaired tells. -1 means that the image cannot be used, and it may
// be partly changed by then.
std::int16_t DWF_chk_CheckImage(CheckContext& ctx) {
    CheckImage& im = ctx.image;
    ctx.repairs = 0;
    ctx.displayList = 0;
    if (ctx.repaired) DWF_chk_Report(ctx, 1, "Drawing header normalised");
    // The heap top counts from 1, so the data must have one dword less than its value; a heap top
    // of 0 is refused first, as the subtraction would wrap. The product is taken in 64 bits.
    if (im.heapTop < 1 || im.limit < 1 || im.data.size() < 4ull * (im.heapTop - 1)) return -1;
    CheckRun run(ctx);
    run.n = im.entries;
    // One slot more than there are elements, because the tables are indexed by element numbers
    // from 1.
    run.state.assign(run.n + 1, kChkUnseen);
    run.seen.assign(run.n + 1, 0);
    run.walked.assign(run.n + 1, 0);
    // Each entry can name four records: its own, the secondary and the two lists.
    run.capacity = 4ull * (run.n + 1);
    if (!quickWalk(run)) strictWalk(run);
    if (run.rows.size() <= 4) {
        DWF_chk_Report(ctx, 1, "The drawing image is unusable");
        return -1;
    }
    DWF_chk_Report(ctx, 2, "Image counts:");
    DWF_chk_Report(ctx, 2, "%u elements", static_cast<unsigned>(run.n));
    DWF_chk_Report(ctx, 2, "%u records", static_cast<unsigned>(run.rows.size()));
    elementPass(run);
    rootReferences(run);
    containerDirectory(run);
    if (!namedContainers(run)) return -1;
    listedContainers(run);
    // The order matters from here: the container steps above may still delete or restore elements,
    // freeChain then makes the deletions final, and orphanRecords frees the records those elements
    // leave behind.
    freeChain(run);
    orphanRecords(run);
    reconcileO(run);
    return 0;
}

// Loads, checks and stores the image, at most three times, since one repair can bring up another.
// Each round starts with a fresh context and reads the bytes the last one wrote. On -1 or a load
// status the image keeps the state of the last round that was stored.
std::int16_t DWF_chk_RunCheck(std::vector<std::uint8_t>& image) {
    std::int16_t result = 0;
    for (int round = 0; round < 3; ++round) {
        CheckContext ctx;
        std::int16_t status = 0;
        DWF_chk_LoadImage(ctx, image.data(), image.size(), status);
        if (status != 0) return status;
        if (ctx.image.version != -100 && ctx.image.version != -101) return -1;
        result = DWF_chk_CheckImage(ctx);
        if (result == -1) return -1;
        std::vector<std::uint8_t> out;
        DWF_chk_StoreImage(ctx, out);
        image = std::move(out);
        // The round that changed nothing, in loading or in checking, is the last one. After the
        // third round the result is returned even if that round still made repairs.
        if (!ctx.repaired) break;
    }
    return result;
}
