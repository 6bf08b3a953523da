// store/xfer.cpp — the element transfer buffer: saving element trees into paged streams and
// copying them into models.
#include "store/xfer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "store/blk.h"
#include "store/drawing.h"
#include "store/services.h"
#include "store/tol.h"
#include "store/file.h"
#include "store/size.h"
#include "store/elem_sec.h"
#include "store/prop.h"
#include "store/item.h"
#include "store/hatch.h"
#include "store/curve.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/scan.h"

// Copies elements in two phases: collecting writes a container's directory entries to stream A and
// its records to stream B, and storing reads both back in step and makes new elements in the
// target. A collection marks where one container lies in the streams. The order is MS_xfer_Begin 0
// or 1, MS_xfer_Control 1 and MS_xfer_CopyElementTree 1 per container, MS_xfer_FlushBuffers 1,
// Begin 2, then Control 2 and CopyElementTree 2 per collection. Numbers change in the copy, so
// maps kept beside the streams translate them. MS_xfer_TransferDetail runs the same phases for
// detail sheets, which a container table lists.
float MS_xfer_TargetPlacement[5] = {0, 0, 1, 0, 1};

namespace {

// Pages count from 1, and position is the 1-based dword of the staged page to be written or read
// next, so its array index is position - 1. One page at a time is held in staging; page p lies in
// the block at byte (p - 1) * kTransferPageBytes. A position beyond the page's end means the page
// is used up and whoever comes next has to turn it.
struct Stream {
    std::int16_t block = -1;
    std::int16_t capacity = 0;
    std::int16_t pages = 0;
    std::int16_t page = 0;
    std::int16_t position = 1;
    // A staged page that could not be kept while collecting: the stream has
    // lost data, so ending the collection must fail.
    bool failed = false;
    std::array<std::uint32_t, kTransferPageDwords> staging{};
};

// Since pages count from 1, a default Pair stands for "nothing written or read yet";
// MS_xfer_NextDirectoryEntry tests endA.page for 0 to find an empty collection.
struct Pair {
    std::int16_t page = 0;
    std::int16_t position = 0;
    bool operator==(const Pair&) const = default;
};

// The control record with the two staging pages, allocated on first use and
// kept for the session.
struct Buffer {
    std::int16_t mode = 0;  // 1 elements only, 0 with property records and back-references
    Stream a, b;
    std::int16_t count = 0;
    std::int16_t current = 0;
};

// Per collection (index 1..count; 0 unused).
struct Collection {
    // endA is the start of the collection's last entry, not the dword behind it, so a reader
    // compares it with the position of the entry it read last.
    Pair startA, startB, endA, endB;
    Pair lastB;                            // the last record written to B, extras included
    // target stays 0 until MS_xfer_CopyElementTree mode 2 starts to store the collection. That is
    // how storeWalk tells a definition that already has a copy from one that has none yet.
    std::uint16_t source = 0, target = 0;  // container numbers, for re-linking group instances
    float placement[5] = {0, 0, 1, 0, 1};  // the source container's placement
};

std::unique_ptr<Buffer> buffer;
std::vector<Collection> collections;
// Indexed by the item number in the source; a word holds the element number of the copy, not its
// item number, and 0 means no copy yet. The map outlives a collection: its entries last until
// MS_xfer_RenumberTable op 1 or an op outside 1..6, or MS_xfer_Reset, clears them.
std::vector<std::uint16_t> itemMap;  // empty: not allocated
std::vector<std::pair<std::uint16_t, std::uint16_t>> curvePairs;
// Saving and restoring share this one array, so reading the next record overwrites the one before.
// A pointer from work.data() is stale once MS_xfer_GrowWorkArray has enlarged it.
std::vector<std::uint32_t> work;  // the work array records are assembled in
bool workAllocated = false;
constexpr std::size_t kWorkArrayDwords = 1000;  // its size when first allocated

// Where NextDirectoryEntry stands in the current collection.
Pair lastRead;

Stream& streamOf(int s) { return s == 1 ? buffer->a : buffer->b; }

// Overwrites the staged page without writing it out first, so it belongs to the reading phase.
// s.page is left alone: callers change it after the read has worked, which keeps page and staging
// in agreement when it fails.
bool readPage(Stream& s, int page) {
    if (s.block < 0 || page < 1) return false;
    return MS_blk_ReadBytesLong(s.block, (page - 1) * kTransferPageBytes, s.staging.data(), kTransferPageBytes) == 0;
}

bool writePage(Stream& s) {
    if (s.block < 0 || s.page < 1) return false;
    return MS_blk_WriteBytesLong(s.block, (s.page - 1) * kTransferPageBytes, s.staging.data(), kTransferPageBytes) == 0;
}

// Makes room in the stream's block for its current page, doubling it.
bool ensureCapacity(Stream& s, int stream) {
    // With room for 3 pages and page 4 current, the block grows to 6; page 7 then takes it to 12.
    // The counts are 16 bits wide, so a doubling that goes past 32767 is refused, and the old
    // block and capacity stay as they were.
    if (s.block < 0) return false;
    if (s.page <= s.capacity) return true;
    int capacity = std::max<int>(s.capacity, 1);
    while (capacity < s.page) capacity *= 2;
    if (capacity > 32767 || MS_blk_Resize(s.block, capacity * kTransferPageBytes) < 0) {
        kvdtrdv_status_printf("STORE: transfer stream %c could not be enlarged\n", stream == 1 ? 'A' : 'B');
        return false;
    }
    s.capacity = static_cast<std::int16_t>(capacity);
    return true;
}

Pair positionOf(const Stream& s) { return {s.page, s.position}; }

// The collection being written or read, or null.
Collection* currentCollection() {
    // Index 0 is unused, so current 0 means no collection is selected. After MS_xfer_FlushBuffers
    // op 2 the vector is empty and the size test gives null although current keeps its value. The
    // pointer goes into the vector and holds until MS_xfer_Control op 1 resizes it.
    if (!buffer || buffer->current < 1 || buffer->current >= static_cast<int>(collections.size())) return nullptr;
    return &collections[static_cast<std::size_t>(buffer->current)];
}

// Appends a directory entry at the position MS_xfer_MarkDirectoryPosition gave.
void putEntry(const std::uint32_t entry[8]) {
    // There is no room check here. MS_xfer_MarkDirectoryPosition must come right before, because
    // it turns a full page; without it the eight dwords would be copied past the end of staging.
    Stream& s = buffer->a;
    std::copy_n(entry, 8, s.staging.begin() + (s.position - 1));
    s.position = static_cast<std::int16_t>(s.position + 8);
}

bool seek(Stream& s, Pair p) {
    // A stream of a single page is not read from its block at all, since page 1 is still staged.
    // The comparison also spares a read when two collections meet on one page.
    if (p.page != s.page) {
        if (!readPage(s, p.page)) return false;
        s.page = p.page;
    }
    s.position = p.position;
    return true;
}

// Reads the next A entry. A position past the page's last entry moves on to
// the next page; when there is none (or the position lies outside the page)
// the stream holds no further entry: false, entry zeroed, nothing read.
bool readEntry(std::uint32_t entry[8]) {
    Stream& s = buffer->a;
    // MS_xfer_PageIO leaves the position unchanged when there is no further page, so the same
    // range test that guards the copy below also detects the end of the stream.
    if (s.position > kLastEntryPosition) MS_xfer_PageIO(2, 1);
    if (s.position < 1 || s.position > kLastEntryPosition) {
        std::fill_n(entry, 8, 0u);
        return false;
    }
    std::copy_n(s.staging.begin() + (s.position - 1), 8, entry);
    s.position = static_cast<std::int16_t>(s.position + 8);
    return true;
}

// The next B record's header, moving on to the next page at a page's end;
// false (head 0) when the stream holds no further dword there.
bool peekRecordHeader(std::uint32_t& head) {
    // The header is looked at but not consumed: its low 16 bits hold the record's length with the
    // header counted in, its high 16 bits the marker. A header of 0x00070005 means 5 dwords with
    // marker 7. The page may be turned, yet the next read still begins with this header.
    Stream& s = buffer->b;
    if (s.position > kTransferPageDwords) MS_xfer_PageIO(2, 2);
    head = 0;
    if (s.position < 1 || s.position > kTransferPageDwords) return false;
    head = s.staging[static_cast<std::size_t>(s.position - 1)];
    return true;
}

// The next B record's marker (its header's high word); 0 when there is none.
std::int16_t nextMarker() {
    std::uint32_t head = 0;
    peekRecordHeader(head);
    return static_cast<std::int16_t>(head >> 16);
}

Pair lastReadB;            // position of the B record read last
std::int16_t lastMarker = 0;  // its marker: the source element number of a data record

// The next B record's header, noted as the record read last; its length in
// dwords (header included), 0 when there is none.
int takeRecordHeader() {
    // The position does not move past the header, so takeDwords has to be called next with the
    // full length. lastReadB is noted before that move because it is compared with a collection's
    // lastB, which is also the start of a record.
    std::uint32_t head = 0;
    if (!buffer || !peekRecordHeader(head)) return 0;
    lastReadB = positionOf(buffer->b);
    lastMarker = static_cast<std::int16_t>(head >> 16);
    return static_cast<int>(head & 0xffff);
}

// Moves stream B on by n dwords, copying them to dst unless it is null;
// false when the stream ends first.
bool takeDwords(int n, std::uint32_t* dst) {
    Stream& s = buffer->b;
    for (int left = n; left > 0;) {
        // The page is turned when more dwords are needed, not when the page runs out, so a record
        // that ends exactly at the page's end does not fail on the last page. An unchanged page
        // number shows that the turn found nothing.
        if (s.position > kTransferPageDwords) {
            const std::int16_t before = s.page;
            MS_xfer_PageIO(2, 2);
            if (s.page == before) return false;
        }
        // A piece is what the page still holds, at most what is left. With two dwords remaining on
        // the page and n = 5, the first round takes 2 and the second takes 3 from the next page.
        const int piece = std::min(left, kTransferPageDwords + 1 - s.position);
        if (dst) {
            std::copy_n(s.staging.begin() + (s.position - 1), piece, dst);
            dst += piece;
        }
        s.position = static_cast<std::int16_t>(s.position + piece);
        left -= piece;
    }
    return true;
}

// Reads the next B record, header included, into the work array.
bool readRecord() {
    std::uint32_t head = 0;
    if (!buffer || !peekRecordHeader(head)) return false;
    // The length comes from the header before anything is consumed, so the work array is large
    // enough when MS_xfer_ReadDataRecord checks its capacity. The header ends up in work[0] and
    // the payload starts at work[1].
    const auto n = static_cast<std::int32_t>(head & 0xffff);
    if (n < 1 || MS_xfer_GrowWorkArray(n) != 0) return false;
    std::int32_t got = 0;
    return MS_xfer_ReadDataRecord(got, work.data(), static_cast<std::int32_t>(work.size())) == 0;
}

// Saving and storing both ask this function, so a type added here takes part in both phases. In
// storeWalk a type accepted neither here nor by savedWithMembers has its record skipped.
bool savable(int type, int subtype) {
    switch (type) {
    case etype::point: case etype::line: case etype::circle: case etype::conic: case etype::polyline:
    case etype::note: case etype::instance: case etype::areaFill: return true;
    case etype::composite: return subtype != 0 && subtype != 1;
    default: return false;
    }
}

// These types carry a member list. saveContainer writes their members right behind them, and
// storeWalk empties the stored list and leaves the rejoining to rejoinMembers.
bool savedWithMembers(int type, int subtype) {
    return type == etype::dimension3014 || type == etype::dimension3015 || type == etype::dimension3016 ||
           (type >= etype::label && type <= etype::dimension3021) ||
           (type == etype::noteAnnotation && subtype == 2);
}

// Takes a bare number without a model, so the answer concerns the model selected at the moment.
// Callers that have touched another model select theirs again first.
std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }
// The low five bits of the entry's second byte, the same bits MS_xfer_NextDirectoryEntry puts into
// attr[1]; savable therefore sees the same subtype when collecting and when storing.
int subtypeOf(int n) { return MS_dir_ReadByte(dirent::firstByte(n) + 1) & 31; }

// Saves one element with the extras of the collecting mode.
bool saveOne(ElementHandle h) {
    std::int16_t pa[2] = {}, pb[2] = {}, spec[8] = {}, len = 0;
    Status err = 0;
    MS_xfer_ElementStep(1, h, pa, pb, spec, len, err);
    if (err != 0) return false;
    // The extras follow the element's own record in stream B, and step 5 has to be last:
    // MS_xfer_RestoreExtras stops after a secondary record, so property or item records written
    // behind it would not be restored. A failure in steps 3 to 5 does not fail the save.
    if (buffer->mode == 0) {
        MS_xfer_ElementStep(3, h, pa, pb, spec, len, err);
        MS_xfer_ElementStep(4, h, pa, pb, spec, len, err);
    }
    MS_xfer_ElementStep(5, h, pa, pb, spec, len, err);
    return true;
}

void saveContainer(const ElementHandle& source, Status& err) {
    Status st = 0;
    std::int16_t none[2] = {}, spec[8] = {}, len = 0;
    ElementHandle nobody;
    // Makes sure the work array exists. The status of this step is 1 when the array was allocated
    // just now, so st is not treated as an error.
    MS_xfer_ElementStep(10, nobody, none, none, spec, len, st);
    const int row = CURMODEL.currentRow;
    if (buffer->current >= 1 && buffer->current < static_cast<int>(collections.size())) {
        Collection& c = collections[static_cast<std::size_t>(buffer->current)];
        c.source = source.number;
        // Elements of a container in another placement are brought into the
        // target placement as they are stored again.
        if (CURMODEL.header.subContainer == 0) {
            float pl[5];
            std::int16_t isSub = 0;
            MS_cont_GetPlacement(isSub, pl);
            std::copy(pl, pl + 5, c.placement);
        }
    }
    const ScanStateGuard keep;
    ++MS_cont_WalkDepth;
    ElementHandle at, next;
    // Numbered items go out in a pass of their own ahead of the other elements. storeWalk's item
    // pass stops at the first entry that is not one, and the item numbers saved with other
    // elements can be resolved only after the items have their copies.
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    // The step limit ends the walk even if the element chain should lead back into itself.
    std::int64_t steps = MS_cont_WalkStepLimit();
    for (MS_cont_NextElement({}, next); next.number != 0 && err == 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
        at = next;
        if (typeOf(at.number) == etype::numberedItem && !saveOne(at)) err = 1;
    }
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    steps = MS_cont_WalkStepLimit();
    for (MS_cont_NextElement({}, next); next.number != 0 && err == 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
        at = next;
        // typeOf and subtypeOf read whichever model is selected, so the walk's model is selected
        // anew for each element.
        MS_model_Select(row);
        ElementHandle owner;
        std::int16_t ownerType[2] = {};
        // Skips an element that belongs to a dimension. Members are saved behind their owner in
        // the loop below, and saving them here as well would put them into the streams twice.
        if (MS_ref_GetFirstDimension(at, owner, ownerType) != 0) continue;
        const int type = typeOf(at.number);
        const int subtype = subtypeOf(at.number);
        if (savable(type, subtype)) {
            if (!saveOne(at)) err = 1;
        } else if (savedWithMembers(type, subtype)) {
            if (!saveOne(at)) err = 1;
            ElementHandle members[1];
            for (int i = 0; err == 0 && i < 32767; ++i) {
                MS_memb_ReadMemberHandles(at, 1, i, members);
                // An empty handle marks the end of the member list. The list is also left at the
                // first member that is of class 2, or of type 3011 with subtype 2; the members
                // after it are not saved.
                if (members[0].number == 0) break;
                const int mt = typeOf(members[0].number);
                if (MS_elem_IsTypeInClass(2, mt) || (mt == 3011 && subtypeOf(members[0].number) == 2)) break;
                if (!saveOne(members[0])) err = 1;
            }
        }
    }
    --MS_cont_WalkDepth;
}

// Brings an element stored from the current collection into the target placement.
void moveStored(const ElementHandle& h) {
    if (h.number == 0 || !buffer || buffer->current < 1 || buffer->current >= static_cast<int>(collections.size()))
        return;
    const Collection& c = collections[static_cast<std::size_t>(buffer->current)];
    // The comparison is exact, so equal placements leave the stored coordinates untouched instead
    // of sending them through a transformation that could round them.
    if (std::equal(c.placement, c.placement + 5, MS_xfer_TargetPlacement)) return;
    double from[5], to[5];
    for (int i = 0; i < 5; ++i) from[i] = c.placement[i], to[i] = MS_xfer_TargetPlacement[i];
    MS_geom_TransformElement(from, to, h);
}

// A stored curve that defines others is listed as {old, new}; an offset
// curve names its base curve's copy and becomes its dependent, or is
// deleted when the base curve was not copied. false when it was deleted.
bool relinkCurve(const ElementHandle& stored, const std::int16_t attr[8], std::uint16_t oldNumber) {
    if (attr[0] != etype::conic) return true;
    Status e = 0;
    // Subtypes 0, 1 and 4 can serve as base curves. The pair must be listed before an offset curve
    // asks for it, so a base curve has to come earlier in the streams than the curves offset from
    // it.
    if (attr[1] == 0 || attr[1] == 1 || attr[1] == 4) {
        ElementHandle made = stored;
        MS_xfer_PushNumberPair(1, {stored.model, oldNumber}, made, e);
        return true;
    }
    if (attr[1] != 2) return true;
    std::uint16_t base = 0;
    // Word 10 still holds the base curve's number in the source model. If no pair is found, e
    // becomes 1 and the curve is deleted below, because that number would name some unrelated
    // element in the target.
    MS_elem_ReadWords(stored, 1, 10, &base);
    ElementHandle copy;
    MS_xfer_PushNumberPair(2, {stored.model, base}, copy, e);
    if (e == 0) {
        // The word is rewritten before the dependency is made: MS_curve_AddDependent gets only the
        // stored curve, so its base word has to name the copy by then.
        MS_elem_WriteDataWords0(stored, 1, 10, &copy.number);
        MS_curve_AddDependent(stored, e);
    }
    if (e != 0) {
        Status gone = 0;
        MS_elem_DeleteElement(stored, gone);
        return false;
    }
    return true;
}

// An annotation stored from the collection with the source numbers of its members.
struct Joined {
    ElementHandle owner;
    std::vector<std::uint16_t> members;
};

// Each annotation's list names the copies of its members, in their order;
// a member that was not copied (or was dropped) is left out. A member note
// of subtype 4 takes colour 127.
void rejoinMembers(const std::vector<Joined>& joined, const std::unordered_map<std::uint16_t, std::uint16_t>& copies) {
    for (const Joined& j : joined) {
        // An owner that was deleted after it was stored has type 0 and is passed over.
        if (typeOf(j.owner.number) == 0) continue;
        std::vector<ElementHandle> list;
        for (std::uint16_t m : j.members) {
            const auto it = copies.find(m);
            // Besides members without a copy, this drops an entry that would make the annotation a
            // member of itself.
            if (m == 0 || it == copies.end() || it->second == j.owner.number) continue;
            const ElementHandle copy{j.owner.model, it->second};
            if (typeOf(copy.number) == etype::note && subtypeOf(copy.number) == 4) {
                std::int16_t a[kAttributeWords] = {};
                std::int16_t n = 0;
                MS_attr_GetAttributes(copy, a, n);
                a[5] = 127;
                MS_attr_PackDirectoryEntry(copy, a);
            }
            list.push_back(copy);
        }
        if (list.empty()) continue;
        // The list is closed with an empty handle, which the count passed to MS_memb_SetMembers
        // leaves out: three members make a list of four and a count of 3.
        list.push_back(ElementHandle{});
        Status e = 0;
        MS_memb_SetMembers(j.owner, static_cast<int>(list.size()) - 1, 32767, list.data(), e);
    }
}

// Stores the saved entries of the current collection that `wanted` accepts.
void storeWalk(bool items, Status& err) {
    std::int16_t pa[2] = {}, pb[2] = {}, attr[8] = {}, len = 0;
    std::unordered_map<std::uint16_t, std::uint16_t> copies;  // source number -> copy
    std::vector<Joined> joined;
    // Rejoining sits in a destructor so that it runs on each way out of the walk: the end of the
    // collection, the end of the item pass or a failed store. The object is declared after joined
    // and copies and is therefore destroyed before them, while its references are still valid.
    struct Rejoin {
        std::vector<Joined>& j;
        std::unordered_map<std::uint16_t, std::uint16_t>& c;
        ~Rejoin() { rejoinMembers(j, c); }
    } const rejoin{joined, copies};
    // pa starts at 0, which makes the first call rewind to the collection's start; the item pass
    // and the element pass both begin that way. Each branch below has to consume the entry's
    // record in stream B with its extras, or the two streams would fall out of step.
    for (int guard = 0; guard < 65536; ++guard) {
        MS_xfer_NextDirectoryEntry(pa, pb, attr, len);
        if (pa[0] == 0) return;
        const int type = attr[0];
        ElementHandle stored;
        Status st = 0;
        if (items) {
            // Items were saved first, so the first entry of another type ends this pass.
            if (type != etype::numberedItem) return;
            MS_xfer_ElementStep(6, stored, pa, pb, attr, len, st);
        } else if (type == etype::numberedItem) {
            // The second pass meets the items again. They already exist, so step 8 skips the
            // record and reads back just the extras, which may refer to elements or items made
            // meanwhile.
            MS_xfer_ElementStep(8, stored, pa, pb, attr, len, st);
        } else if (savable(type, attr[1]) || savedWithMembers(type, attr[1])) {
            MS_xfer_ElementStep(2, stored, pa, pb, attr, len, st);
            if (st != 0) {
                err = st;
                return;
            }
            if (!relinkCurve(stored, attr, static_cast<std::uint16_t>(lastMarker))) continue;
            copies[static_cast<std::uint16_t>(lastMarker)] = stored.number;
            if (savedWithMembers(type, attr[1])) {
                // The saved member words name elements of the source model:
                // the list starts empty and is joined again to the copies
                // once the whole collection is stored.
                std::uint16_t count = 0;
                MS_elem_ReadWords(stored, 1, 0, &count);
                // The payload is len dwords, or 2 * len words, of which word 0 is the count. With
                // len = 4 there is room for 7 members, so a saved count of 9 is cut to 7 and the
                // read stays inside the record.
                const int room = std::max(0, 2 * len - 1);
                Joined j{stored, std::vector<std::uint16_t>(static_cast<std::size_t>(std::min<int>(count, room)))};
                if (!j.members.empty())
                    MS_elem_ReadWords(stored, static_cast<int>(j.members.size()), 1, j.members.data());
                joined.push_back(std::move(j));
                const std::uint16_t none = 0;
                MS_elem_WriteDataWords0(stored, 1, 0, &none);
            }
            if (type == etype::instance) {
                // A group instance follows its definition when that was
                // copied in the same transfer; otherwise it cannot stay.
                std::uint16_t definition = 0;
                MS_elem_ReadWords(stored, 1, 11, &definition);
                std::uint16_t target = 0;
                // A collection's target is set when its storing begins, so a definition has to be
                // stored before the containers whose instances name it. If several collections
                // have the same source, the last one counts.
                for (const auto& c : collections) {
                    if (c.source != 0 && c.source == definition) target = c.target;
                }
                if (target != 0) {
                    MS_elem_WriteDataWords0(stored, 1, 11, &target);
                } else {
                    Status gone = 0;
                    MS_elem_DeleteElement(stored, gone);
                }
            }
        } else {
            // Step 7 reports 1 by design; st is not looked at, and the walk goes on with the next
            // entry.
            MS_xfer_ElementStep(7, stored, pa, pb, attr, len, st);
        }
        moveStored(stored);
    }
}

}  // namespace

bool MS_xfer_IsSetUp() { return buffer != nullptr; }

TransferStreamState MS_xfer_StreamState(int stream) {
    if (!buffer) return {-1, 0, 0, 0, 0};
    const Stream& s = streamOf(stream);
    return {s.block, s.capacity, s.pages, s.page, s.position};
}

std::int16_t MS_xfer_Collections() { return buffer ? buffer->count : 0; }
std::int16_t MS_xfer_CurrentCollection() { return buffer ? buffer->current : 0; }

void MS_xfer_Reset() {
    // The blocks are known by number alone, so they are released before the record that holds the
    // numbers goes; dropping the Buffer would not free them.
    if (buffer) {
        if (buffer->a.block >= 0) MS_blk_Free(buffer->a.block);
        if (buffer->b.block >= 0) MS_blk_Free(buffer->b.block);
    }
    buffer.reset();
    collections.clear();
    work.clear();
    workAllocated = false;
    lastRead = Pair{};
    lastReadB = Pair{};
    itemMap.clear();
    curvePairs.clear();
}

void MS_xfer_PageIO(int op, int stream) {
    if (!buffer) {
        kvdtrdv_status_printf("STORE: the transfer buffer is not open\n");
        return;
    }
    Stream& s = streamOf(stream);
    if (op == 1) {
        if (s.block < 0) {
            // The first size is an estimate from the current model, which ensureCapacity enlarges
            // when needed. For stream A, an element limit of 1000 gives (10000 + 1024) / 1024 + 1
            // = 11 pages. For stream B, a heapTop of 50000 gives 51024 / 1024 + 1 = 50.
            s.capacity = static_cast<std::int16_t>(
                stream == 1 ? (10 * std::int32_t{CURMODEL.header.elementLimit} + 1024) / 1024 + 1
                            : static_cast<std::int32_t>((std::int64_t{CURMODEL.header.heapTop} + 1024) / 1024 + 1));
            s.block = MS_blk_Allocate(s.capacity * kTransferPageBytes);
            if (s.block < 0) kvdtrdv_status_printf("STORE: transfer stream %c could not be allocated\n", stream == 1 ? 'A' : 'B');
        }
        // Page 0 means the stream has just been started and there is nothing to write. A failed
        // write is noted in the stream and collecting continues; MS_xfer_FlushBuffers op 1 turns
        // the note into an error.
        if (s.page > 0 && !(ensureCapacity(s, stream) && writePage(s))) s.failed = true;
        s.page = static_cast<std::int16_t>(s.page + 1);
        s.pages = s.page;
        s.position = 1;
        // Clearing the page makes the unused rest of it read as zero headers, which have length 0
        // and are refused as records.
        s.staging.fill(0);
    } else if (op == 2) {
        // Without a further page, page and position stay as they are. Callers rely on this: a
        // position still beyond the end tells them the stream is finished.
        if (s.page < s.pages && readPage(s, s.page + 1)) {
            s.page = static_cast<std::int16_t>(s.page + 1);
            s.position = 1;
        }
    }
}

void MS_xfer_Begin(int mode, Status& err) {
    err = 0;
    if (mode < 0) return;
    if (mode == 0 || mode == 1) {
        if (!buffer) {
            buffer.reset(new (std::nothrow) Buffer);
            if (!buffer) {
                kvdtrdv_status_printf("STORE: no memory for the transfer buffer\n");
                err = 1;
                return;
            }
        }
        // The argument and the stored mode run opposite ways: Begin(0) collects elements with
        // their secondary values alone, which is stored as 1, and Begin(1) adds property records
        // and item numbers, stored as 0.
        buffer->mode = mode == 0 ? 1 : 0;
        for (int s = 1; s <= 2; ++s) {
            // With page set to 0, the call below opens page 1 without writing the page still
            // staged from an earlier transfer. Blocks and capacities are kept and used again.
            streamOf(s).page = 0;
            streamOf(s).pages = 0;
            streamOf(s).failed = false;
            MS_xfer_PageIO(1, s);
        }
        buffer->count = buffer->current = 0;
        Status st = 0;
        MS_xfer_CopyElementTree(0, {}, 0, st);
        return;
    }
    if (mode != 2) return;
    if (!buffer) {
        kvdtrdv_status_printf("STORE: the transfer buffer is not open\n");
        err = 1;
        return;
    }
    for (int si = 1; si <= 2; ++si) {
        Stream& s = streamOf(si);
        // A stream of one page still has it in staging, so reading from the block starts with two
        // pages. For longer streams staging holds the last page and page 1 has to be fetched.
        if (s.pages >= 2 && !readPage(s, 1)) {
            kvdtrdv_status_printf("STORE: transfer stream %c could not be read\n", si == 1 ? 'A' : 'B');
            if (s.block >= 0) MS_blk_Free(s.block);
            s.block = -1;
            err = 1;
        }
        s.page = 1;
        s.position = 1;
    }
    // Reading starts before the first collection; MS_xfer_Control op 2 then moves on to collection
    // 1.
    buffer->current = 0;
}

void MS_xfer_Control(int op, std::int16_t& k) {
    if (!buffer) {
        kvdtrdv_status_printf("STORE: the transfer buffer is not open\n");
        return;
    }
    if (op == 1) {
        // k is the number of collections made so far and the new one gets k + 1, which must still
        // fit 16 bits. k = 0 starts a new set and discards the old one. k itself is not changed by
        // op 1.
        if (k < 0 || k >= 32767) return;
        if (k == 0) {
            collections.clear();
            collections.reserve(250);
        }
        buffer->count = buffer->current = static_cast<std::int16_t>(k + 1);
        // Full pages are turned before the start positions are noted, so these are the places
        // where the next entry and record really go. A start noted beyond the page's end could not
        // be read after a seek.
        if (buffer->a.position > kLastEntryPosition) MS_xfer_PageIO(1, 1);
        if (buffer->b.position > kTransferPageDwords) MS_xfer_PageIO(1, 2);
        // The index grows by doubling, as the vector does.
        if (collections.size() < static_cast<std::size_t>(k) + 2) collections.resize(static_cast<std::size_t>(k) + 2);
        Collection& c = collections[static_cast<std::size_t>(k) + 1];
        c = Collection{};
        c.startA = positionOf(buffer->a);
        c.startB = positionOf(buffer->b);
    } else if (op == 2) {
        // k goes in as the collection handled last and comes out as the next one, or as 0 when
        // none is left. With a count of 2, k runs 0, 1, 2 and then 0.
        if (k + 1 <= buffer->count) {
            k = static_cast<std::int16_t>(k + 1);
            buffer->current = k;
        } else {
            k = 0;
        }
    }
}

void MS_xfer_FlushBuffers(int op, Status& err) {
    err = 0;
    if (op == 1) {
        if (!buffer) {
            kvdtrdv_status_printf("STORE: the transfer buffer is not open\n");
            err = 1;
            return;
        }
        // PageIO writes a page when it is turned, so the last page of each stream exists in
        // staging alone until it is written here.
        for (int si = 1; si <= 2; ++si) {
            Stream& s = streamOf(si);
            if (s.pages == 0) continue;
            if (s.failed || !ensureCapacity(s, si) || !writePage(s)) {
                if (s.failed) kvdtrdv_status_printf("STORE: transfer stream %c lost a page\n", si == 1 ? 'A' : 'B');
                if (s.block >= 0) MS_blk_Free(s.block);
                // Giving up the block also carries the failure forward: MS_xfer_Begin mode 2
                // clears err, but a stream of two or more pages without a block cannot be read
                // there and fails again.
                s.block = -1;
                err = 1;
            }
        }
    } else if (op == 2) {
        // Ends the storing phase. The work array and the collections go, while the buffer and its
        // blocks stay for the next transfer.
        Status st = 0;
        MS_xfer_CopyElementTree(0, {}, 0, st);
        collections.clear();
        collections.shrink_to_fit();
    }
}

void MS_xfer_CopyElementTree(int mode, const ElementHandle& h, int k, Status& err) {
    err = 0;
    switch (mode) {
    case 0: {
        std::int16_t none[2] = {}, spec[8] = {}, len = 0;
        ElementHandle nobody;
        MS_xfer_ElementStep(0, nobody, none, none, spec, len, err);
        err = 0;
        return;
    }
    case 1:
        if (!buffer) {
            err = 1;
            return;
        }
        saveContainer(h, err);
        return;
    case 2: {
        if (!buffer || k < 1 || k > buffer->count || k >= static_cast<int>(collections.size())) {
            err = 1;
            return;
        }
        buffer->current = static_cast<std::int16_t>(k);
        // The target is entered before the walks, because instances stored from this or a later
        // collection look for it. Items come first so that the map is filled when the other
        // elements' item numbers are restored.
        collections[static_cast<std::size_t>(k)].target = h.number;
        storeWalk(true, err);
        if (err == 0) storeWalk(false, err);
        return;
    }
    default: return;
    }
}

// Only pa[0] is read as input: 0 rewinds to the start of the current collection, and anything else
// continues from where the streams stand. The record in stream B is announced through pb and len
// but not consumed, so the caller has to read or skip it and its extras before calling again.
void MS_xfer_NextDirectoryEntry(std::int16_t pa[2], std::int16_t pb[2], std::int16_t attr[8], std::int16_t& len) {
    auto end = [&] {
        pa[0] = pa[1] = pb[0] = pb[1] = 0;
        std::fill(attr, attr + 8, 0);
        len = 0;
    };
    if (!buffer || buffer->current < 1 || buffer->current >= static_cast<int>(collections.size())) return end();
    const Collection& c = collections[static_cast<std::size_t>(buffer->current)];
    if (c.endA.page == 0) return end();
    if (pa[0] == 0) {
        if (!seek(buffer->a, c.startA) || !seek(buffer->b, c.startB)) return end();
    } else if (lastRead == c.endA) {
        return end();
    }
    // The page is turned before the position is noted. Otherwise lastRead would name the old
    // page's end and would not match endA when the last entry opens a page.
    if (buffer->a.position > kLastEntryPosition) MS_xfer_PageIO(2, 1);
    const Pair at = positionOf(buffer->a);
    std::uint32_t entry[8];
    std::uint32_t head = 0;
    if (!readEntry(entry) || !peekRecordHeader(head)) return end();
    lastRead = at;
    pa[0] = at.page;
    pa[1] = at.position;
    pb[0] = buffer->b.page;
    pb[1] = buffer->b.position;
    std::uint8_t e[32];
    // The entry is taken apart as little-endian bytes, independent of the machine's byte order. A
    // first dword of 0x0BC38305 gives the bytes 05 83 C3 0B, and so type 3011, subtype 3, attr[2]
    // = 1 and attr[4] = 5.
    for (int i = 0; i < 8; ++i) le::put32(e + 4 * i, entry[i]);
    attr[0] = le::s16(e + 2);
    attr[1] = static_cast<std::int16_t>(e[1] & 31);
    attr[2] = static_cast<std::int16_t>(e[1] >> 7);
    attr[3] = e[4];
    attr[4] = static_cast<std::int16_t>(e[0] & 127);
    attr[5] = e[5];
    attr[6] = e[7];
    attr[7] = e[6];
    // The header dword is not counted here, so a saved length of 5 is reported as 4.
    len = static_cast<std::int16_t>((head & 0xffff) - 1);
}

// --- Stream steps and the work array ------------------------------------------------------

void MS_xfer_MarkDirectoryPosition(std::int16_t pos[2]) {
    pos[0] = pos[1] = 0;
    Collection* c = currentCollection();
    if (!c) return;
    if (buffer->a.position > kLastEntryPosition) MS_xfer_PageIO(1, 1);
    // endA moves along with each entry, so after the last one it names the start of that entry.
    // The page has been turned if necessary, which is the room putEntry relies on.
    c->endA = positionOf(buffer->a);
    pos[0] = c->endA.page;
    pos[1] = c->endA.position;
}

int MS_xfer_WriteDataRecord(std::int32_t n, const std::uint32_t* src, std::int16_t pos[2]) {
    pos[0] = pos[1] = 0;
    Collection* c = currentCollection();
    if (!c || n < 1 || !src) return 1;
    Stream& s = buffer->b;
    if (s.position > kTransferPageDwords) MS_xfer_PageIO(1, 2);
    // Noted after the page turn and before the copy, so it names the record's header even when the
    // record runs over into later pages.
    const Pair at = positionOf(s);
    // A record may cross pages: the part that fits goes out with its page.
    while (n > 0) {
        const int piece = std::min<std::int32_t>(n, kTransferPageDwords + 1 - s.position);
        std::copy_n(src, piece, s.staging.begin() + (s.position - 1));
        s.position = static_cast<std::int16_t>(s.position + piece);
        src += piece;
        n -= piece;
        // The page is turned only if something is left. A record that exactly fills its page
        // leaves the position beyond the end, and the next writer turns it.
        if (n > 0) MS_xfer_PageIO(1, 2);
    }
    // Extras pass through here as well, so lastB ends up as the collection's last record of any
    // kind. Readers of extras stop there and do not run into the next collection.
    c->lastB = at;
    pos[0] = at.page;
    pos[1] = at.position;
    return 0;
}

int MS_xfer_ReadDataRecord(std::int32_t& n, std::uint32_t* dst, std::int32_t capacity) {
    n = 0;
    std::uint32_t head = 0;
    if (!buffer || !dst || !peekRecordHeader(head)) return 1;
    const auto length = static_cast<std::int32_t>(head & 0xffff);
    // A record longer than the caller's array is refused before anything is taken, so it can still
    // be skipped or read with more room.
    if (length < 1 || length > capacity) return 1;
    takeRecordHeader();
    if (!takeDwords(length, dst)) return 1;
    n = length;
    return 0;
}

int MS_xfer_SkipDataRecord() {
    const int length = takeRecordHeader();
    return length >= 1 && takeDwords(length, nullptr) ? 0 : 1;
}

void MS_xfer_SkipExtraRecords() {
    const Collection* c = currentCollection();
    if (!c) return;
    // The markers alone do not bound the loop, since the record behind the last extra may belong
    // to the next collection; reaching lastB ends it. The guard limits the number of rounds.
    for (int guard = 0; guard < 65536 && !(lastReadB == c->lastB); ++guard) {
        const std::int16_t marker = nextMarker();
        if (marker != kExtraSecondary && marker != kExtraProperty && marker != kExtraItems) return;
        if (MS_xfer_SkipDataRecord() != 0) return;
    }
}

// The result is not an error code: 1 means the array was allocated by this call, 0 that it was
// there already or that there was no memory. MS_xfer_GrowWorkArray uses 0 for success.
int MS_xfer_AllocWorkArray() {
    if (workAllocated) return 0;
    try {
        work.assign(kWorkArrayDwords, 0);
    } catch (const std::bad_alloc&) {
        work.clear();
        return 0;
    }
    workAllocated = true;
    return 1;
}

int MS_xfer_GrowWorkArray(std::int32_t n) {
    if (n < 0) return 1;
    if (workAllocated && work.size() >= static_cast<std::size_t>(n)) return 0;
    try {
        // A hundred spare dwords save a new allocation for slightly longer records, and the first
        // allocation has at least 1000. Without an array, n = 200 gives 1000 and n = 950 gives
        // 1050; with 1000 present, n = 1001 gives 1101.
        work.resize(std::max<std::size_t>(static_cast<std::size_t>(n) + 100, workAllocated ? 0 : kWorkArrayDwords));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    workAllocated = true;
    return 0;
}

void MS_xfer_FreeWorkArray() {
    work.clear();
    work.shrink_to_fit();
    workAllocated = false;
}

std::size_t MS_xfer_WorkArrayDwords() { return workAllocated ? work.size() : 0; }

// --- Extras, item numbers and curve pairs ------------------------------------------------

namespace {

constexpr std::uint16_t kKeySizeValue = kKeySizeIndex;

// 0 is no item number, and the upper bound keeps the number inside itemMap. Numbers taken from
// stored data have to pass this before they index the map.
bool usableItemNumber(int k) { return k >= 1 && k < kItemMapWords; }

// Appends an extra record {n + 1, marker} + payload to stream B.
void writeExtra(std::int16_t marker, const std::vector<std::uint32_t>& payload) {
    if (!buffer || buffer->current < 1 || buffer->current >= static_cast<int>(collections.size())) return;
    std::vector<std::uint32_t> rec;
    rec.reserve(payload.size() + 1);
    // The length counts the header itself, so a payload of 3 dwords is written with length 4. The
    // marker in the high half is what the restoring side uses to tell extras from element records.
    rec.push_back(static_cast<std::uint32_t>(payload.size() + 1) |
                  static_cast<std::uint32_t>(static_cast<std::uint16_t>(marker)) << 16);
    rec.insert(rec.end(), payload.begin(), payload.end());
    std::int16_t at[2] = {};
    MS_xfer_WriteDataRecord(static_cast<std::int32_t>(rec.size()), rec.data(), at);
}

std::vector<std::uint32_t> payloadOf(const ElementHandle& h) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    std::vector<std::uint32_t> d(static_cast<std::size_t>(std::max<std::int16_t>(len, 0)));
    if (len > 0) MS_elem_ReadData(h, len, 0, d.data());
    return d;
}

void saveProperties(const ElementHandle& h) {
    const int n = MS_ref_CountLinkList(h);
    for (int i = 0; i < n; ++i) {
        ElementHandle p[1];
        MS_ref_ReadLinkList(h, 1, i, p);
        if (p[0].number == 0) continue;
        writeExtra(kExtraProperty, payloadOf(p[0]));
    }
}

// The item numbers of the numbered items among h's back-references.
void saveItemNumbers(const ElementHandle& h) {
    const int n = MS_ref_CountBackReferences(h);
    std::vector<std::uint16_t> numbers;
    for (int i = 0; i < n; ++i) {
        ElementHandle r[1];
        MS_ref_ReadBackReferences(h, 1, i, r);
        if (r[0].number == 0 || typeOf(r[0].number) != etype::numberedItem) continue;
        std::int16_t k = 0;
        Status err = 0;
        MS_item_NumberOp(kItemNumberOf, r[0], k, err);
        if (err == 0 && k > 0) numbers.push_back(static_cast<std::uint16_t>(k));
        // Following the reference and asking for its number may leave another model selected, so
        // the element's model is selected again for the next round.
        MS_model_Select(h.model);
    }
    if (numbers.empty()) return;
    std::vector<std::uint32_t> d((numbers.size() + 2) / 2, 0);
    d[0] = static_cast<std::uint32_t>(numbers.size());
    std::vector<std::uint16_t> words;
    words.push_back(static_cast<std::uint16_t>(numbers.size()));
    words.insert(words.end(), numbers.begin(), numbers.end());
    d.assign((words.size() + 1) / 2, 0);
    // Two words go into a dword, the low half first, beginning with the count. Items 5 and 9 give
    // the words 2, 5, 9 and so the dwords 0x00050002 and 0x00000009.
    for (std::size_t i = 0; i < words.size(); ++i) d[i / 2] |= static_cast<std::uint32_t>(words[i]) << (16 * (i % 2));
    writeExtra(kExtraItems, d);
}

// The key of a whole saved secondary record, and the longest one saved.
constexpr std::uint16_t kKeyWholeSecondary = 0xffff;
// The length has to fit the 16-bit half of a header together with the dwords put in front. The
// test below uses >=, so 31999 is the longest length that is saved.
constexpr int kMaxWholeSecondary = 32000;

// The explicit value (key 5001) and the size value (key 5002) of h, each an
// entry {4, key, code, index} and the value.
void saveSecondary(const ElementHandle& h) {
    // The first dword is kept free for the number of dwords that follow and is filled in at the
    // end. A size of 1 further down therefore means that neither value was found.
    std::vector<std::uint32_t> d(1, 0);
    std::int16_t code = 0;
    float value = 0.0f;
    if (MS_attr_GetExplicitValue(h, code, value) == 0 && code > kExplicitValueCode) {
        d.push_back(4u | std::uint32_t{kKeyExplicitValue} << 16);
        d.push_back(static_cast<std::uint16_t>(code));
        d.push_back(std::bit_cast<std::uint32_t>(value));
    }
    std::int16_t size = 0, index = 0, entry = 0;
    float sv = 0.0f;
    MS_elem_GetSizeValue(h, size, index, entry, sv);
    if (size == 100) {
        d.push_back(4u | std::uint32_t{kKeySizeValue} << 16);
        d.push_back(static_cast<std::uint16_t>(size) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(index)) << 16);
        d.push_back(std::bit_cast<std::uint32_t>(sv));
    }
    if (d.size() == 1) {
        // Neither value: the whole secondary record goes along, its header
        // an entry {its length, key -1}.
        std::int32_t off = 0;
        std::int16_t len = 0;
        if (MS_elem_FindSecondaryRecord(h, off, len) != 0 || len <= 0 || len >= kMaxWholeSecondary) return;
        d.push_back(static_cast<std::uint32_t>(len + 1) | std::uint32_t{kKeyWholeSecondary} << 16);
        const std::size_t at = d.size();
        d.resize(at + static_cast<std::size_t>(len));
        // Reading starts one dword behind the record's offset, because its header is replaced by
        // the entry pushed above.
        MS_heap_ReadDwords(d.data() + at, off + 1, len);
    }
    d[0] = static_cast<std::uint32_t>(d.size() - 1);
    writeExtra(kExtraSecondary, d);
}

// The first keyed entry of a saved secondary record (dwords [from, to)),
// made again on h. false when it does not fit its record or cannot be made.
bool recreateFirstEntry(const ElementHandle& h, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    const std::uint32_t head = work[from];
    const std::size_t n = head & 0xffff;
    // The entry's length includes its own header and must be at least 1 and end within the saved
    // record; the dwords behind the header, n - 1 of them, are its data.
    if (n < 1 || from + n > to) return false;
    return MS_elem_SetSecondaryEntry(h, 0, static_cast<std::uint16_t>(head >> 16), static_cast<int>(n - 1),
                                     work.data() + from + 1) == 0;
}

}  // namespace

void MS_xfer_RestoreSecondary(const ElementHandle& h, [[maybe_unused]] const std::int16_t spec[8], Status& err) {
    err = 0;
    if (work.empty()) {
        err = 1;
        return;
    }
    std::int16_t rec[kAttributeWords] = {}, alen = 0;
    MS_attr_GetAttributes(h, rec, alen);
    // The codes that mark a secondary value are taken back first: a code above kExplicitValueCode
    // loses 100, and a size of 100 becomes 0. The calls below then make the values again on the
    // new element.
    if (rec[3] > kExplicitValueCode) rec[3] = static_cast<std::int16_t>(rec[3] - 100);
    if (rec[4] == 100) rec[4] = 0;
    MS_attr_PackDirectoryEntry(h, rec);
    const int n = static_cast<int>(work[0] & 0xffff) - 1;
    // work[0] is the record's header and work[1] the count, so entries begin at index 2, three
    // dwords apart. With both values saved n is 7: the entries at 2 and 5 are read and index 8
    // ends the loop.
    for (int i = 2; i + 2 <= n; i += 3) {
        const std::uint32_t head = work[static_cast<std::size_t>(i)];
        const auto key = static_cast<std::uint16_t>(head >> 16);
        if (key == kKeyWholeSecondary) {
            // A saved record ends the entries; its length is checked against them.
            const auto length = static_cast<int>(head & 0xffff);
            // The length counts the entry's header. With length 6 at i = 2 the saved record
            // occupies 3 to 7, so n must be at least 7; a length that reaches further is an error
            // and nothing is made from it.
            if (length < 2 || i + length - 1 > n ||
                !recreateFirstEntry(h, static_cast<std::size_t>(i) + 1, static_cast<std::size_t>(i + length)))
                err = 1;
            return;
        }
        const auto code = static_cast<std::int16_t>(work[static_cast<std::size_t>(i + 1)] & 0xffff);
        const float value = std::bit_cast<float>(work[static_cast<std::size_t>(i + 2)]);
        if (key == kKeyExplicitValue && MS_elem_SetSecondaryValue(h, code, value) != 0) err = 1;
        if (key == kKeySizeValue && MS_elem_SetSizeValue(h, code, value, 0) != 0) err = 1;
    }
}

namespace {

void restoreProperty(const ElementHandle& h, Status& err) {
    const int n = static_cast<int>(work[0] & 0xffff) - 1;
    if (n < 1) return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * n));
    for (int i = 0; i < n; ++i) le::put32(bytes.data() + 4 * i, work[static_cast<std::size_t>(i + 1)]);
    const auto key = static_cast<std::int16_t>(le::u16(bytes.data()));
    const std::uint16_t w1 = le::u16(bytes.data() + 2);
    const auto subkey = static_cast<std::int16_t>(w1 >> 8);
    // The low byte is the text length and the high byte the subkey: 0x0205 means subkey 2 and 5
    // characters. The text starts behind the first payload dword, so with n = 2 only 4 characters
    // are there and the length is cut to 4.
    const auto len = static_cast<std::int16_t>(std::min<int>(w1 & 0xff, 4 * (n - 1)));
    const char* text = reinterpret_cast<const char*>(bytes.data() + 4);
    ElementHandle prop;
    MS_model_Select(h.model);
    // A property the target model already has is linked, not stored a second time; a new record is
    // made when the search returns no number.
    MS_prop_FindProperty(key, subkey, text, len, prop);
    if (prop.number == 0) {
        std::uint16_t serial = 0;
        MS_elem_StoreTextElement(etype::propertyRecord, key, text, len, 0, serial, prop, err);
        if (err != 0) return;
    }
    ElementHandle items[2] = {prop, {}};
    MS_ref_AddLinks(h, 1, 0, items, err);
}

void restoreItems(const ElementHandle& h, Status& err) {
    const int n = static_cast<int>(work[0] & 0xffff) - 1;
    std::vector<std::uint16_t> words(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        words[static_cast<std::size_t>(2 * i)] = static_cast<std::uint16_t>(work[static_cast<std::size_t>(i + 1)]);
        words[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint16_t>(work[static_cast<std::size_t>(i + 1)] >> 16);
    }
    // The count comes from the saved record and is limited to the words that are really there,
    // less the count word itself.
    const int count = words.empty() ? 0 : std::min<int>(words[0], static_cast<int>(words.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        ElementHandle member = h;
        auto k = static_cast<std::int16_t>(words[static_cast<std::size_t>(i)]);
        Status e = 0;
        MS_xfer_RenumberTable(6, member, k, e);
        // A status of 1, given for instance when the map has no item for the number, is passed
        // over: the element simply does not join that item. Higher values end the restoring and
        // are reported.
        if (e > 1) {
            err = e;
            return;
        }
    }
}

// The built-in pattern of a copied fill when the target does not have it.
void ensurePattern(const ElementHandle& fill) {
    std::uint32_t d0 = 0;
    if (MS_elem_ReadData(fill, 1, 0, &d0) != 0) return;
    const auto key = static_cast<std::int16_t>(d0 & 0xffff);
    Status e = 0;
    MS_hatch_CountPatternUse(key, e);
    // Only the answers 1 and 2 lead to a pattern being stored. Failing to make one is not
    // reported, and the copied fill stays.
    if (e != 1 && e != 2) return;
    ElementHandle pattern;
    Status st = 0;
    MS_hatch_StoreBuiltinPattern(key, pattern, st);
    if (st == 0) MS_hatch_RegisterPattern(key, pattern, st);
}

std::int16_t highestItemNumber() {
    ElementHandle h;
    std::int16_t number = 0;
    Status err = 0;
    MS_item_NumberOp(kItemHighest, h, number, err);
    return number;
}

// A new numbered item of the current model for map entry k.
void newItem(std::int16_t subtype, int words, std::int16_t k, ElementHandle& h, std::int16_t& number, Status& err) {
    const int model = CURMODEL.currentRow;
    const std::int16_t highest = highestItemNumber();
    // The new number is the highest one plus 1 and has to remain an index of itemMap, so nothing
    // is made when the highest is already the map's last.
    if (highest >= 32767 - 1 + 1 || highest >= kItemMapWords - 1) {
        err = 1;
        return;
    }
    MS_model_Select(model);
    std::uint16_t serial = 0;
    MS_elem_StoreEmptyElement(etype::numberedItem, subtype, static_cast<std::int16_t>(std::max(words, 0)), serial, h, err);
    if (err != 0) return;
    char blanks[kItemNameChars];
    std::memset(blanks, ' ', sizeof blanks);
    MS_item_SetName(h, blanks, err);
    number = static_cast<std::int16_t>(highest + 1);
    MS_item_SetNumber(h, number);
    // k is the number in the source, while the copy gets a number of its own. Source item 7,
    // copied into a model whose highest item is 12, becomes item 13, and entry 7 of the map names
    // its element.
    itemMap[static_cast<std::size_t>(k)] = h.number;
    err = 0;
}

}  // namespace

// Op 1 empties the map and an op outside 1..6 gives its memory back. Op 2 turns a source item into
// its copy, making it if necessary; 3 and 6 enter element h as a member of the copy, where 3 makes
// a missing item and 6 reports 1. Op 4 sets a map entry and 5 looks one up. The map is allocated
// on first use.
void MS_xfer_RenumberTable(int op, ElementHandle& h, std::int16_t& number, Status& err) {
    err = 0;
    if (op == 1) {
        itemMap.assign(kItemMapWords, 0);
        return;
    }
    if (op < 1 || op > 6) {
        itemMap.clear();
        itemMap.shrink_to_fit();
        return;
    }
    if (itemMap.empty()) itemMap.assign(kItemMapWords, 0);
    switch (op) {
    case 2: {
        std::int16_t k = 0;
        MS_item_NumberOp(kItemNumberOf, h, k, err);
        number = k;
        if (err != 0 || !usableItemNumber(k)) {
            err = 1;
            return;
        }
        MS_model_SelectWork();
        if (itemMap[static_cast<std::size_t>(k)] != 0) {
            h = {static_cast<std::uint16_t>(CURMODEL.currentRow), itemMap[static_cast<std::size_t>(k)]};
            return;
        }
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        // h lies in the source model and has just been read, so the work model is selected again;
        // newItem stores into the current one.
        MS_model_SelectWork();
        ElementHandle made;
        newItem(s, 2 * len - 4, k, made, number, err);
        if (err == 0) h = made;
        return;
    }
    case 3:
    case 6: {
        if (!usableItemNumber(number)) {
            err = 1;
            return;
        }
        const std::uint16_t at = itemMap[static_cast<std::size_t>(number)];
        ElementHandle item{h.model, at};
        if (at == 0) {
            if (op == 6) {
                err = 1;
                return;
            }
            MS_model_Select(h.model);
            // An item of the target that has the number already lends the new
            // one its subtype, size and property records.
            ElementHandle existing;
            std::int16_t n = number;
            Status none = 1;
            MS_item_NumberOp(kItemFindAll, existing, n, none);
            std::int16_t subtype = 0, words = 4;
            if (none == 0 && existing.number != 0) {
                std::int16_t t = 0, f = 0, len = 0;
                MS_elem_GetType(existing, t, subtype, f, len);
                words = static_cast<std::int16_t>(2 * len - 4);
            } else {
                existing = ElementHandle{};
            }
            MS_model_Select(h.model);
            std::int16_t given = 0;
            newItem(subtype, words, number, item, given, err);
            if (err != 0) return;
            if (existing.number != 0) {
                Status linked = 0;
                MS_ref_CopyLinkList(existing, item, linked);
            }
        }
        ElementHandle m[2] = {h, {}};
        MS_memb_SetMembers(item, 1, 32767, m, err);
        if (err != 0) return;
        // A member of an item of odd subtype is protected.
        std::int16_t t = 0, subtype = 0, f = 0, len = 0;
        MS_elem_GetType(item, t, subtype, f, len);
        if (subtype & 1) {
            std::int16_t A[kAttributeWords] = {};
            std::int16_t alen = 0;
            MS_attr_GetAttributes(h, A, alen);
            // The entry is written back only when the mark is not set yet, so a member of several
            // such items is not rewritten each time.
            if (A[10] == 0) {
                A[10] = 1;
                MS_attr_PackDirectoryEntry(h, A);
            }
        }
        return;
    }
    case 4:
        if (!usableItemNumber(number)) {
            err = 1;
            return;
        }
        itemMap[static_cast<std::size_t>(number)] = h.number;
        return;
    case 5:
        if (!usableItemNumber(number) || itemMap[static_cast<std::size_t>(number)] == 0) {
            err = 1;
            return;
        }
        h = {static_cast<std::uint16_t>(CURMODEL.currentRow), itemMap[static_cast<std::size_t>(number)]};
        return;
    default: return;
    }
}

void MS_xfer_PushNumberPair(int mode, const ElementHandle& oldH, ElementHandle& newH, Status& err) {
    err = 0;
    switch (mode) {
    case 0: curvePairs.clear(); return;
    case 1:
        // A full list refuses the pair. relinkCurve does not look at that status, and an offset
        // curve whose base was refused later finds no pair and is deleted.
        if (curvePairs.size() >= kCurvePairCapacity) {
            err = 1;
            return;
        }
        curvePairs.emplace_back(oldH.number, newH.number);
        return;
    case 2:
        for (const auto& [o, n] : curvePairs) {
            if (o == oldH.number) {
                newH = {static_cast<std::uint16_t>(CURMODEL.currentRow), n};
                return;
            }
        }
        // An unknown number hands back the old handle together with err 1, so the caller has to
        // check err before using newH as a copy.
        newH = oldH;
        err = 1;
        return;
    default: return;
    }
}

void MS_xfer_RestoreExtras(const ElementHandle& h, const std::int16_t spec[8], Status& err) {
    err = 0;
    if (!buffer || buffer->current < 1 || buffer->current >= static_cast<int>(collections.size())) return;
    const Collection& c = collections[static_cast<std::size_t>(buffer->current)];
    // Works on the records behind the one just read, up to the collection's last. A marker that is
    // no extra belongs to the next element and is left in the stream, because nextMarker does not
    // consume it.
    for (int guard = 0; guard < 65536 && !(lastReadB == c.lastB); ++guard) {
        const std::int16_t marker = nextMarker();
        if (marker != kExtraSecondary && marker != kExtraProperty && marker != kExtraItems) break;
        if (!readRecord()) break;
        Status e = 0;
        if (marker == kExtraSecondary) MS_xfer_RestoreSecondary(h, spec, e);
        else if (marker == kExtraProperty) restoreProperty(h, e);
        else restoreItems(h, e);
        // One extra that fails does not keep the later ones from being restored; the status of the
        // last failure is reported.
        if (e != 0) err = e;
        MS_xfer_RelinkDetailReference(h, spec);
        // The secondary record is written as an element's last extra, so nothing of this element
        // follows it.
        if (marker == kExtraSecondary) break;
    }
}

// Modes: 0 free the work array; 1 save an element's entry and data record;
// 2 store the next saved record as a new element and read back its extras;
// 3 save its property records, 4 the item numbers of its numbered items, 5
// its explicit and size values; 6 store a numbered item once per item
// number; 7 skip a record (err 1); 8 read back a numbered item's extras on
// its second pass; 9 nothing; 10 allocate the work array.
void MS_xfer_ElementStep(int mode, ElementHandle& h, std::int16_t posA[2], std::int16_t posB[2],
                         std::int16_t spec[8], std::int16_t& len, Status& err) {
    err = 0;
    switch (mode) {
    case 0:
        MS_xfer_FreeWorkArray();
        return;
    case 1: {
        Status bad = 0;
        MS_elem_CheckHandle(h, bad);
        Collection* c = currentCollection();
        if (bad != 0 || !c) {
            err = 1;
            return;
        }
        std::uint32_t entry[8];
        // Directory dwords count from 1, eight to an element: element 1 starts at dword 1, element
        // 2 at dword 9.
        MS_dir_ReadDwords(entry, 8 * h.number - 7, 8);
        const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
        const int length = MS_heap_ReadWord(record::lengthWord(r));
        if (length < 1 || MS_xfer_GrowWorkArray(length) != 0) {
            err = 1;
            return;
        }
        // The record is in the work array and its length accepted before the first write, so a
        // failure up to here leaves no entry in stream A without its record in stream B.
        MS_heap_ReadDwords(work.data(), r, length);
        MS_xfer_MarkDirectoryPosition(posA);
        putEntry(entry);
        MS_xfer_WriteDataRecord(length, work.data(), posB);
        c->endB = Pair{posB[0], posB[1]};
        len = static_cast<std::int16_t>(length - 1);
        return;
    }
    case 2: {
        ElementHandle& out = h;
        out = ElementHandle{};
        if (!buffer || !readRecord()) {
            err = 1;
            return;
        }
        const int length = static_cast<int>(work[0] & 0xffff);
        std::int16_t request[8];
        // The attributes are passed as a copy, because spec is needed unchanged afterwards for the
        // area fill test and the extras.
        std::copy_n(spec, 8, request);
        std::uint16_t serial = 0;
        MS_elem_SuspendStoreDefaults(1, 4);
        MS_elem_StoreElement(request, static_cast<std::int16_t>(length - 1), work.data() + 1, serial, out, err);
        // The defaults are switched on again before err is examined, so a failed store does not
        // leave them suspended.
        MS_elem_SuspendStoreDefaults(0, 4);
        len = static_cast<std::int16_t>(length - 1);
        if (err != 0) return;
        if (spec[0] == etype::areaFill) ensurePattern(out);
        Status extras = 0;
        // Extras are read into the same work array, so this has to follow the store that takes its
        // data from there. Their status is dropped: the element stays even if an extra could not
        // be restored.
        MS_xfer_RestoreExtras(out, spec, extras);
        return;
    }
    case 3:
        saveProperties(h);
        return;
    case 4:
        saveItemNumbers(h);
        return;
    case 5:
        saveSecondary(h);
        return;
    case 6: {
        // Item numbers come from stored bytes: 256 x word 7 + word 3 may
        // reach 65,535, past the map.
        const int k = 256 * static_cast<std::uint8_t>(spec[7]) + static_cast<std::uint8_t>(spec[3]);
        h = ElementHandle{};
        std::uint32_t head = 0;
        // The header is peeked at first because skipping consumes it, and the length is still
        // needed for the size of the new item.
        if (!buffer || !peekRecordHeader(head) || MS_xfer_SkipDataRecord() != 0) {
            err = 1;
            return;
        }
        len = static_cast<std::int16_t>((head & 0xffff) - 1);
        if (itemMap.empty()) itemMap.assign(kItemMapWords, 0);
        // An item that already has a copy is not made again; h stays empty with err 0, and
        // moveStored ignores an empty handle.
        if (usableItemNumber(k) && itemMap[static_cast<std::size_t>(k)] == 0) {
            std::int16_t number = 0;
            newItem(spec[1], 2 * len - 4, static_cast<std::int16_t>(k), h, number, err);
        } else if (!usableItemNumber(k)) {
            err = 1;
        }
        // Skipped even after a failure, so that stream B stands at the next entry's record. Step 8
        // reads these extras in the second pass.
        MS_xfer_SkipExtraRecords();
        return;
    }
    case 7:
        err = 1;
        if (buffer) {
            MS_xfer_SkipDataRecord();
            MS_xfer_SkipExtraRecords();
        }
        return;
    case 8: {
        if (!buffer) return;
        MS_xfer_SkipDataRecord();
        const int k = 256 * static_cast<std::uint8_t>(spec[7]) + static_cast<std::uint8_t>(spec[3]);
        // Numbers above 32767 turn negative here, 40000 for example into -25536, and op 5 refuses
        // them.
        std::int16_t number = static_cast<std::int16_t>(k);
        ElementHandle item;
        MS_xfer_RenumberTable(5, item, number, err);
        if (err != 0 || !usableItemNumber(k)) {
            err = 1;
            MS_xfer_SkipExtraRecords();
            return;
        }
        h = item;
        Status extras = 0;
        MS_xfer_RestoreExtras(item, spec, extras);
        return;
    }
    case 10:
        err = static_cast<Status>(MS_xfer_AllocWorkArray());
        return;
    default: return;
    }
}

// counts[0] receives the number of elements and counts[1] the sum of their main record lengths;
// secondary, back-reference and link records are left out, unlike in countContainer. Both stay 0
// if the model cannot be selected. The open sub-container is changed for the walk and put back.
void MS_xfer_AddSelection(const ElementHandle& h, std::int32_t counts[2]) {
    counts[0] = counts[1] = 0;
    if (MS_model_Select(h.model) != 0) return;
    const std::uint16_t previous = CURMODEL.header.subContainer;
    MS_cont_SetOpenSub(1, h);
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    ElementHandle at, next;
    std::int64_t steps = MS_cont_WalkStepLimit();
    for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
        at = next;
        ++counts[0];
        counts[1] += MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(at.number))));
    }
    CURMODEL.header.subContainer = previous;
}

namespace {

constexpr int kNestingLimit = 10;

std::int32_t recordLength(std::uint32_t r) {
    // Offset 0 means the element has no such record, so it adds nothing and the heap is not read.
    return r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(r)));
}

// Counts the elements of named container c and notes the definitions that
// its group instances name.
void countContainer(const ElementHandle& c, std::int32_t counts[2], std::vector<std::uint16_t>& named) {
    const std::uint16_t previous = CURMODEL.header.subContainer;
    CURMODEL.header.subContainer = c.number;
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    ++MS_cont_WalkDepth;
    ElementHandle at, next;
    std::int64_t steps = MS_cont_WalkStepLimit();
    for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
        at = next;
        const int n = at.number;
        ++counts[0];
        // An element's total is the length of its main record plus its secondary, back-reference
        // and link records. The totals are added to what counts already holds, so one pair serves
        // the whole tree.
        counts[1] += recordLength(MS_elem_RecordOffset(n)) + recordLength(MS_dir_ReadDword(dirent::secondaryDword(n))) +
                     recordLength(MS_dir_ReadDword(dirent::backRefDword(n))) +
                     recordLength(MS_dir_ReadDword(dirent::linkDword(n)));
        if (static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))) == etype::instance) {
            std::uint16_t definition = 0;
            MS_elem_ReadWords(at, 1, 11, &definition);
            // Repeated definitions are kept, because collectOne counts one use for each instance.
            if (definition != 0) named.push_back(definition);
        }
    }
    --MS_cont_WalkDepth;
    CURMODEL.header.subContainer = previous;
}

void collectOne(const ElementHandle& c, int level, std::vector<std::int16_t>& numbers,
                std::vector<std::int16_t>& uses, std::int32_t counts[2], std::int16_t& depth) {
    depth = std::max<std::int16_t>(depth, static_cast<std::int16_t>(level));
    std::vector<std::uint16_t> named;
    countContainer(c, counts, named);
    for (const std::uint16_t d : named) {
        const auto it = std::find(numbers.begin(), numbers.end(), static_cast<std::int16_t>(d));
        // A definition already listed just gains a use and is not walked again. Three instances of
        // one definition therefore give one list entry with 3 uses and its elements counted once,
        // and containers that name each other cannot recurse without end.
        if (it != numbers.end()) {
            ++uses[static_cast<std::size_t>(it - numbers.begin())];
            continue;
        }
        if (level >= kNestingLimit || d >= CURMODEL.header.elementLimit ||
            static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(d))) != 3007) {
            continue;
        }
        // Listed before the descent, so an instance further down that names the same definition
        // finds it.
        numbers.push_back(static_cast<std::int16_t>(d));
        uses.push_back(1);
        collectOne({c.model, d}, level + 1, numbers, uses, counts, depth);
    }
}

}  // namespace

void MS_elem_CollectTree(int flag, const ElementHandle& h, std::int16_t& n, std::int16_t numbers[],
                         std::int16_t uses[], int max, std::int32_t counts[2], std::int16_t& depth) {
    n = 0;
    depth = 0;
    // The totals start at 1 and 15, not at 0, and these are also the values returned for an empty
    // handle or a model that cannot be selected.
    counts[0] = 1;
    counts[1] = 15;
    if (MS_model_Select(h.model) != 0 || h.number == 0) return;
    const std::uint16_t previous = CURMODEL.header.subContainer;
    if (flag != 0) MS_cont_SetOpenSub(1, h);
    std::vector<std::int16_t> found{static_cast<std::int16_t>(h.number)}, used{1};
    collectOne(h, 0, found, used, counts, depth);
    // h is found first and so comes out last, behind the definitions it led to. If max is smaller
    // than the number found, the end of the reversed list is cut off, and h with it.
    std::reverse(found.begin(), found.end());
    std::reverse(used.begin(), used.end());
    n = static_cast<std::int16_t>(std::min<std::size_t>(found.size(), static_cast<std::size_t>(std::max(max, 0))));
    std::copy_n(found.begin(), n, numbers);
    std::copy_n(used.begin(), n, uses);
    CURMODEL.header.subContainer = previous;
}

// Looks up a row of the container table, whose columns are container, detail, sheet and uses. The
// arguments that do not serve as the key of the op are outputs, and on a match all five are
// overwritten. Without a match they keep their values and status is 1, so callers preset what they
// read afterwards.
void MS_xfer_OpenDetail(int op, std::int16_t& row, std::uint16_t& container, std::int16_t& detail,
                        std::int16_t& sheet, std::int16_t& uses, Status& status) {
    status = 1;
    const ContainerTable& t = CONTTABLE;
    if (t.count == 0 || op < 1 || op > 4) return;
    for (int i = 0; i < t.count; ++i) {
        const std::int16_t* r = t.rows[i];
        bool match = false;
        switch (op) {
        case 1: match = i + 1 == row && r[0] != 0 && r[1] >= 0 && r[2] > 0; break;
        case 2: match = r[0] == static_cast<std::int16_t>(container) && r[1] >= 0 && r[2] > 0; break;
        // Op 3 asks for a row that has a container, op 4 below also accepts one whose container is
        // still 0, that is a sheet which is referred to but not copied yet.
        case 3: match = r[1] == detail && r[2] == sheet && detail >= 0 && sheet >= 1 && r[0] != 0; break;
        case 4: match = r[1] == detail && r[2] == sheet; break;
        default: break;
        }
        if (!match) continue;
        row = static_cast<std::int16_t>(i + 1);
        container = static_cast<std::uint16_t>(r[0]);
        detail = r[1];
        sheet = r[2];
        uses = r[3];
        status = 0;
        return;
    }
}

DetailRelinkTable DETAILRELINK;

void MS_xfer_ResetDetailRelink() { DETAILRELINK = DetailRelinkTable{}; }

namespace {

// The first row after `from` (1-based) that is free: container 0 and sheet 0
// or a detail number below 0; count + 1 when none is.
std::int16_t nextFreeRow(const ContainerTable& t, int from) {
    for (int i = std::max(from, 1); i <= t.count; ++i) {
        const std::int16_t* r = t.rows[i - 1];
        // A row with container 0 but a real sheet is taken, since references already count on it:
        // {0, 3, 2, 1} is in use, {0, -1, 0, 0} is free.
        if ((r[0] == 0 && r[2] == 0) || r[1] < 0) return static_cast<std::int16_t>(i);
    }
    return static_cast<std::int16_t>(t.count + 1);
}

}  // namespace

void MS_xfer_AddDetailContainer(std::int16_t detail, std::int16_t sheet, ElementHandle& h, std::int16_t& row,
                                Status& status) {
    h = ElementHandle{};
    ContainerTable& t = CONTTABLE;
    ModelHeader& hd = CURMODEL.header;
    status = status::loadFailed;
    if (CURMODEL.currentRow == 0 || t.element == 0) return;
    std::int16_t at = 0, uses = 0, d = detail, sh = sheet;
    std::uint16_t container = 0;
    Status found = 1;
    MS_xfer_OpenDetail(4, at, container, d, sh, uses, found);
    // A sheet that already has a container gets it back unchanged. If its row exists without one,
    // that row is used below and keeps its count of uses.
    if (found == 0 && container != 0) {
        row = at;
        h = ElementHandle{CURMODEL.currentRow, container};
        status = 0;
        return;
    }
    if (found != 0) at = t.firstUnused;
    if (at < 1 || at > kContainerTableRows) return;
    const ElementHandle table{CURMODEL.currentRow, t.element};
    // A row takes four words, or two dwords, and one dword of the record is its header. A length
    // of 21 holds 10 rows; row 11 needs the record 10 dwords longer, which gives room for 15.
    const int capacityRows = std::max((t.length - 1) / 2, 0);
    const bool grow = at > capacityRows;
    // The reservation covers the table copied 10 dwords longer and the new
    // record: nothing changes when the store cannot hold both.
    MS_heap_ReserveSpace(1, kDetailContainerDwords + (grow ? t.length + 10 : 0), status);
    if (status != 0) {
        status = status::noRoom;
        return;
    }
    if (grow) {
        const std::uint16_t zeros[20] = {};
        MS_elem_WriteDataWords(table, 20, 2 * (t.length - 1), zeros, 0, status);
        if (status != 0) {
            status = status::noRoom;
            return;
        }
        t.length = static_cast<std::int16_t>(t.length + 10);
    }
    const std::uint16_t n = MS_elem_TakeNumber();
    if (n == 0) {
        status = status::noRoom;
        return;
    }
    std::int16_t* r = t.rows[at - 1];
    r[0] = static_cast<std::int16_t>(n);
    r[1] = detail;
    r[2] = sheet;
    if (found != 0) r[3] = 0;
    const std::uint16_t words[3] = {n, static_cast<std::uint16_t>(detail), static_cast<std::uint16_t>(sheet)};
    // Writes three of the row's four words, beginning at word 4 * (at - 1): row 3 starts at word
    // 8.
    MS_elem_WriteDataWords(table, 3, 4 * (at - 1), words, 0, status);
    if (at > t.count) {
        t.count = at;
        ++t.valid;
    }
    t.firstUnused = nextFreeRow(t, at + 1);

    MS_elem_ClearDirectoryEntry(n);
    MS_dir_WriteWord(dirent::typeWord(n), static_cast<std::uint16_t>(kDetailContainerType));
    // heapTop is read after the table may have been copied to a longer record, because that copy
    // also takes space at the top.
    const std::uint32_t rec = hd.heapTop;
    MS_dir_WriteDword(dirent::recordDword(n), rec);
    std::uint16_t payload[28] = {};
    for (int i = 0; i < 24; ++i) payload[i] = n;
    MS_heap_WriteDword(static_cast<std::int32_t>(rec), static_cast<std::uint32_t>(kDetailContainerDwords) |
                                                           (std::uint32_t{n} << 16));
    MS_heap_WriteWords(payload, record::payloadWord(static_cast<std::int32_t>(rec), 0), 28);
    // The top moves once the record is complete, and the directory entry made above already points
    // at its start.
    hd.heapTop = rec + kDetailContainerDwords;
    h = ElementHandle{CURMODEL.currentRow, n};
    row = at;
    status = 0;
}

void MS_xfer_RelinkDetailReference(const ElementHandle& h, const std::int16_t spec[8]) {
    if (DETAILRELINK.on == 0 || spec[0] != etype::composite || (spec[1] != 0 && spec[1] != 1)) return;
    std::uint16_t w11 = 0;
    if (MS_elem_ReadWords(h, 1, kDetailRowWord, &w11) != 0) return;
    ContainerTable& t = CONTTABLE;
    std::uint16_t value = kDetailRowTableFull;
    bool counted = false;
    // w11 is a 1-based row of the relink table, which gives the detail and sheet meant in the
    // source. They are looked up in this model's table, whose own row number replaces w11. A value
    // outside the table is replaced by kDetailRowTableFull.
    if (w11 >= 1 && w11 <= kDetailRelinkRows) {
        std::int16_t detail = DETAILRELINK.pairs[w11 - 1][0], sheet = DETAILRELINK.pairs[w11 - 1][1];
        std::int16_t row = 0, uses = 0;
        std::uint16_t container = 0;
        Status found = 1;
        MS_xfer_OpenDetail(4, row, container, detail, sheet, uses, found);
        if (found == 0) {
            value = static_cast<std::uint16_t>(row);
            counted = true;
        } else if (t.element != 0 && t.firstUnused >= 1 && t.firstUnused <= kContainerTableRows &&
                   t.firstUnused <= std::max((t.length - 1) / 2, 0)) {
            const std::int16_t at = t.firstUnused;
            std::int16_t* r = t.rows[at - 1];
            // Reserves a row for a sheet that has no container yet; MS_xfer_AddDetailContainer
            // finds it with op 4 and fills it in. Its uses start at 1 for this reference, so
            // counted stays false and the count is not raised again. The table is not enlarged
            // here.
            r[0] = 0, r[1] = detail, r[2] = sheet, r[3] = 1;
            const std::uint16_t words[4] = {0, static_cast<std::uint16_t>(detail), static_cast<std::uint16_t>(sheet), 1};
            MS_elem_WriteDataWords0({h.model, t.element}, 4, 4 * (at - 1), words);
            value = static_cast<std::uint16_t>(at);
            if (at > t.count) t.count = at;
            ++t.valid;
            t.firstUnused = nextFreeRow(t, at + 1);
        }
    }
    MS_elem_WriteDataWords0(h, 1, kDetailRowWord, &value);
    if (counted) MS_elem_AdjustContainerCount(h, 1);
}

namespace {

// Takes a detail container that was just made out again: its record, its
// number (back onto the free chain) and its table row.
void removeDetailContainer(const ElementHandle& c, std::int16_t row) {
    ModelHeader& hd = CURMODEL.header;
    ContainerTable& t = CONTTABLE;
    if (c.number != 0 && c.number < hd.elementLimit && MS_elem_RecordOffset(c.number) != 0) {
        MS_heap_FreeRecord(static_cast<std::int32_t>(MS_elem_RecordOffset(c.number)));
        // The entry is cleared before its type word takes the next free number; the other way
        // round, clearing would wipe the link and cut the free chain.
        MS_elem_ClearDirectoryEntry(c.number);
        MS_dir_WriteWord(dirent::typeWord(c.number), hd.nextFree);
        hd.nextFree = c.number;
    }
    if (row < 1 || row > t.count) return;
    std::int16_t* r = t.rows[row - 1];
    r[0] = 0;
    // A row that is still referred to keeps its detail and sheet and loses just the container, so
    // the sheet can be copied later. Otherwise detail -1 marks it free for nextFreeRow.
    if (r[3] <= 0) {
        r[1] = -1;
        r[2] = 0;
        r[3] = 0;
        if (t.valid > 0) --t.valid;
    }
    const std::uint16_t words[4] = {0, static_cast<std::uint16_t>(r[1]), static_cast<std::uint16_t>(r[2]),
                                    static_cast<std::uint16_t>(r[3])};
    MS_elem_WriteDataWords0({c.model, t.element}, 4, 4 * (row - 1), words);
    if (r[1] < 0 && (t.firstUnused < 1 || row < t.firstUnused)) t.firstUnused = row;
}

// Op 6: the next collection goes into a new detail container of the work
// model, stored as its open sub-container; the transfer ends after the last
// collection, after a failure, or at once when `last` is set.
void storeDetailCollection(std::int16_t detail, std::int16_t sheet, bool last, Status& status) {
    std::int16_t k = MS_xfer_CurrentCollection();
    // k comes back as the next collection or 0. With none left the transfer is closed and status
    // is not touched.
    MS_xfer_Control(2, k);
    Status err = 0;
    if (k == 0) {
        MS_xfer_FlushBuffers(2, err);
        return;
    }
    ElementHandle target;
    std::int16_t row = 0;
    MS_model_SelectWork();
    MS_xfer_AddDetailContainer(detail, sheet, target, row, status);
    if (status != 0) {
        MS_xfer_FlushBuffers(2, err);
        return;
    }
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t sub = hd.subContainer;
    // Opening the new container directs the elements stored below into it; the old value is kept
    // for both ways out.
    hd.subContainer = target.number;
    MS_elem_SuspendStoreDefaults(1, 5);
    MS_xfer_CopyElementTree(2, target, k, err);
    MS_elem_SuspendStoreDefaults(0, 5);
    if (err != 0) {
        // What was stored is taken out again, with the container and its row.
        MS_model_SelectWork();
        MS_cont_CommitOrRollback(0);
        // The container is about to be removed, so it must not be left open, even if it was the
        // open one at the call.
        hd.subContainer = sub == target.number ? 0 : sub;
        removeDetailContainer(target, row);
        // status is set from err before MS_xfer_FlushBuffers is called, since that clears err.
        status = err == status::noRoom ? status::noRoom : status::loadFailed;
        MS_xfer_FlushBuffers(2, err);
        return;
    }
    MS_model_SelectWork();
    MS_cont_CommitOrRollback(1);
    hd.subContainer = sub;
    if (last || k >= MS_xfer_Collections()) MS_xfer_FlushBuffers(2, err);
}

}  // namespace

bool MS_xfer_LoadDetailDrawing(std::int16_t detail, std::int16_t sheet, std::uint16_t& row, std::int16_t& slot,
                               char name[kDetailNameChars]) {
    std::memcpy(name, kDetailNameTemplate, kDetailNameChars);
    std::int16_t d = detail, sh = sheet, first = 0;
    Status st = 1;
    MS_file_OpenDetailFile(1, d, sh, name, first, st);
    if (st != 0) return false;
    // The detail file is read from the detail files' location.
    const DirectoryLocator where = MS_file_DetailLocation();
    char f4[kEntryDirectoryChars], f6[kEntryDirFileChars];
    // The names are handed over as fixed-length fields padded with blanks, without a closing zero.
    std::memset(f4, ' ', sizeof f4);
    std::memset(f6, ' ', sizeof f6);
    for (int i = 0; i < kEntryDirectoryChars && where.directory[i]; ++i) f4[i] = where.directory[i];
    for (int i = 0; i < kEntryDirFileChars && where.dirFile[i]; ++i) f6[i] = where.dirFile[i];
    // Loading another drawing can change the scale, the tolerances and the drawing ids. They are
    // put back whether or not it worked, and the tolerances after MS_tol_SetScale, so that the
    // saved values stand whatever that call does to them.
    const float scale = DrawingScale, tolerance = DistanceTolerance, squared = SquaredDistanceTolerance;
    std::uint16_t a = 0, b = 0, number = 0;
    MS_model_GetCurrentDrawingIds(a, b);
    const std::int16_t loaded =
        MS_model_FindLoadedDetail(2, where.drive[0], f4, f6, name, number, row);
    MS_tol_SetScale(scale);
    DistanceTolerance = tolerance;
    SquaredDistanceTolerance = squared;
    MS_model_SetCurrentDrawingIds(a, b);
    // The position within the file, counted from 0: sheet 5 of a file that begins with sheet 3 has
    // slot 2.
    slot = static_cast<std::int16_t>(sheet - first);
    return loaded == 0 && row != 0;
}


namespace {
bool openDetail(std::int16_t detail, std::int16_t sheet, std::uint16_t& row, std::int16_t& slot) {
    char name[kDetailNameChars];
    return MS_xfer_LoadDetailDrawing(detail, sheet, row, slot, name);
}
}  // namespace

// Op 1 runs a whole transfer: open, collect, store. Op 2 just loads the drawing, 3 starts a
// transfer and collects a sheet, 4 collects a further one, 5 ends collecting and stores the first
// collection, and 6 stores the next. Adding 10 to ops 1 to 4 takes the detail from the model
// current at the call without opening its file.
void MS_xfer_TransferDetail(int op, std::int16_t& detail, std::int16_t& sheet, std::int16_t& index,
                            Status& status) {
    status = 0;
    const int base = op > 10 ? op - 10 : op;
    if (base < 1 || base > 6) return;
    // Without opening, the detail drawing is the model current at the call.
    const int callerRow = MS_model_GetCurrentRow();
    if (MS_model_SelectWork() != 0) {
        status = 9;
        return;
    }
    // Collecting and storing change the open container and the view, so a copy of the header is
    // taken and three of its fields are written back at the end.
    const ModelHeader saved = CURMODEL.header;
    bool endCollecting = false;
    if (op == 1) {
        std::int16_t row = 0, uses = 0;
        std::uint16_t container = 0;
        Status found = 1;
        MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, found);
        if (found == 0) index = row;
    }
    std::uint16_t detailRow = static_cast<std::uint16_t>(callerRow);
    // When no file is opened there is no first sheet to count from, and sheet itself serves as the
    // slot.
    std::int16_t slot = sheet;
    if (op == 1 && index > 0) {
        // Already loaded in the work model: nothing is copied.
    } else if (base <= 4 && op <= 4 && !openDetail(detail, sheet, detailRow, slot)) {
        status = 9;
    } else if (base == 2) {
        // Loading only.
    } else if (base == 1 || base == 3 || base == 4) {
        // The sheet is one of the detail drawing's listed named containers,
        // saved as a collection.
        ElementHandle source;
        Status err = 0;
        if (detailRow == 0 || MS_model_Select(detailRow) != 0) err = 1;
        else MS_elem_GetListedContainer(slot, source, err);
        if (err != 0) {
            status = 9;
        } else {
            // Op 4 leaves out the start, so its sheet is appended to the collections that op 3
            // began. MS_xfer_Begin resets the count and the streams.
            if (base != 4) MS_xfer_Begin(0, err);
            std::int16_t k = MS_xfer_Collections();
            MS_xfer_Control(1, k);
            MS_model_Select(source.model);
            const std::uint16_t previous = CURMODEL.header.subContainer;
            // The walk in saveContainer covers the open sub-container, so the source sheet is
            // opened for it and the previous value put back whether or not the save worked.
            CURMODEL.header.subContainer = source.number;
            MS_xfer_CopyElementTree(1, source, k + 1, err);
            CURMODEL.header.subContainer = previous;
            if (err != 0) status = 9;
            endCollecting = base == 1 && status == 0;
        }
    } else if (base == 5) {
        endCollecting = true;
    } else if (base == 6) {
        storeDetailCollection(detail, sheet, false, status);
    }
    if (endCollecting) {
        Status err = 0;
        MS_xfer_FlushBuffers(1, err);
        MS_xfer_Begin(2, err);
        // A failed read or an empty set closes the transfer here. Otherwise the first collection
        // is stored; with op 5 the transfer stays open for op 6, while base 1 ends it at once.
        if (MS_xfer_Collections() == 0 || err != 0) MS_xfer_FlushBuffers(2, err);
        else storeDetailCollection(detail, sheet, base == 1, status);
        if (base == 1 && status == 0) {
            std::int16_t row = 0, uses = 0;
            std::uint16_t container = 0;
            Status found = 1;
            // The table is asked again in the work model, because index has to name the row the
            // sheet received there.
            MS_model_SelectWork();
            MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, found);
            if (found == 0) index = row;
        }
    }
    // Reached on success and failure alike, so the caller finds the work model selected, with its
    // containers and view as they were.
    MS_model_SelectWork();
    MS_cont_CommitOrRollback(1);
    CURMODEL.header.subContainer = saved.subContainer;
    CURMODEL.header.container = saved.container;
    CURMODEL.header.view = saved.view;
}
