// store/cont.cpp — containers: the current container and view, element iteration with commit
// and rollback, named containers and the container table.
#include "store/cont.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "defaults/record.h"
#include "defaults/status.h"
#include "store/dir.h"
#include "store/file.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/root.h"
#include "store/scan.h"
#include "store/xfer.h"
#include "store/util.h"

std::int16_t MS_cont_LoadingDetail = 0;
// Zero for the outermost element walk. A caller that runs a walk inside another raises it around
// the inner one, as MS_elem_ClearListedContainers does, so that the inner walk does not overwrite
// outerStart.
std::int16_t MS_cont_WalkDepth = 0;
// Blank-padded name that MS_elem_CreateNamedContainer gives to the container it makes; all blanks
// leaves the container nameless. Creation copies it and does not clear it.
char MS_cont_PendingName[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
// Memory copy of the container table. A row holds the container's element number (0 = not loaded),
// the detail number (-1 = empty row), the sheet from 1, and a count that marks the row as in use
// when above 0. Changes reach the model's record only through MS_elem_StoreTableRecord or
// MS_elem_ClearListedContainers.
ContainerTable CONTTABLE;

namespace {

// Each of the eight classes owns three consecutive payload words of its container: class 1 has
// words 0 to 2, class 6 words 15 to 17, class 8 words 21 to 23. The chain is circular through the
// container: the last element's next word holds the container's number, and an empty chain has
// that number in all three slots.
constexpr int kSlotHead = 0, kSlotTail = 1, kSlotCommitted = 2;

// Commits that made elements lasting, since the process started.
std::uint32_t g_commits = 0;

std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }
// The subtype is the low five bits of the entry's second byte. The top bit of the same byte is the
// visible flag that firstVisibleView tests, so it has to be masked off.
int subtypeOf(int n) { return MS_dir_ReadByte(dirent::firstByte(n) + 1) & 31; }

// An open sub-container takes precedence over the container, so the walks and commits below work
// on it alone while it is open.
int currentContainer() {
    const ModelHeader& h = CURMODEL.header;
    return h.subContainer != 0 ? h.subContainer : h.container;
}

// The address is worked out from the directory on each call, because a record can move in the heap
// when it is rewritten; do not keep the result across a store or a delete.
std::int32_t chainWord(int c, int cls, int slot) {
    return record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(c)), 3 * cls - 3 + slot);
}
std::uint16_t chain(int c, int cls, int slot) { return MS_heap_ReadWord(chainWord(c, cls, slot)); }

bool isLive(int n) {
    return n > 0 && n < CURMODEL.header.elementLimit && MS_elem_RecordOffset(n) != 0;
}

// The class whose tail is element a in container c; 0 when none.
int classWithTail(int c, int a) {
    // An empty class cannot match by accident: its tail slot holds the container's own number, not
    // that of an element on the chain.
    for (int k = 1; k <= 8; ++k) {
        if (chain(c, k, kSlotTail) == a) return k;
    }
    return 0;
}

// One step of the walk over container c on the chains of the scan state:
// the element after a (0 = from the start); 0 at the end.
std::uint16_t chainWalk(int c, int a) {
    ChainScanState& s = CURMODEL.scan;
    int pos = 1;
    if (a > 0) {
        const std::uint16_t n = MS_dir_ReadWord(dirent::nextWord(a));
        // A next word of 0 means the element is on no chain, so the walk has nowhere to go on from
        // and ends.
        if (n == 0) return 0;
        if (n != c) return n;
        // Element a closes its chain, so the walk resumes at the class listed after a's own in the
        // scan order. With classes {6, 0, ...} and a the tail of class 6, pos is 1, then 2, where
        // the 0 ends the walk. If a's class is not in the list, pos becomes 9 and the walk ends as
        // well.
        const int k = classWithTail(c, a);
        pos = 8;
        for (int i = 0; i < 8; ++i) {
            if (k != 0 && s.classes[i] == k) {
                pos = i + 1;
                break;
            }
        }
        s.position = static_cast<std::uint16_t>(pos);
        ++pos;
    }
    // A class of 0 ends the list early, while a number above 8 is only skipped. A head equal to
    // the container is an empty chain and the next class is tried.
    for (; pos <= 8; ++pos) {
        s.position = static_cast<std::uint16_t>(pos);
        const int cls = s.classes[pos - 1];
        if (cls == 0) return 0;
        if (cls > 8) continue;
        const std::uint16_t head = chain(c, cls, kSlotHead);
        if (head != c) return head;
    }
    return 0;
}

// The first pending element of container c in classes from..1.
std::uint16_t firstPending(int c, int from) {
    for (int k = from; k >= 1; --k) {
        // Pending elements are the part of a chain behind its committed slot. When that slot still
        // holds the container, nothing on the chain is committed and the pending part starts at
        // the head. With 12, 15, 18 on the chain and 12 committed, the first pending element is
        // 15; with 18 committed, the next word is the container and the class has none.
        const std::uint16_t committed = chain(c, k, kSlotCommitted);
        const std::uint16_t first = committed == c ? chain(c, k, kSlotHead)
                                                   : MS_dir_ReadWord(dirent::nextWord(committed));
        if (first != c && first != 0) return first;
    }
    return 0;
}

// Where the container walks of the iterators started.
struct WalkStart {
    std::uint16_t container = 0;
    std::uint16_t sub = 0;
    std::uint16_t firstVisited = 0;  // the first container the directory walk moved to
};

// The walk over the directory has come round when it reaches the container
// it started in or the first one it moved to (the start may not be listed).
bool cameRound(WalkStart& w, std::uint16_t c) {
    if (c == w.container || c == w.firstVisited) return true;
    if (w.firstVisited == 0) w.firstVisited = c;
    return false;
}
// walkStart belongs to the walk now running and is overwritten by a nested one; outerStart is the
// copy from which the walk at depth 0 restores it. pendingStart serves MS_cont_NextPendingElement
// separately, so the two kinds of walk can be interleaved.
WalkStart walkStart, outerStart, pendingStart;

const float kIdentity[5] = {0, 0, 1, 0, 1};

void readName8(int n, char name[8]) {
    std::uint8_t b[8];
    MS_dir_ReadBytes(b, dirent::firstByte(n) + 4, 8);
    // Zero bytes become blanks, so a stored name can be compared byte for byte with a blank-padded
    // one.
    for (int i = 0; i < 8; ++i) name[i] = b[i] == 0 ? ' ' : static_cast<char>(b[i]);
}

// The named-container list of the current model: record and slot-word count.
std::int32_t namedList(std::uint16_t& element, int& words) {
    // The root record (element 1) names the list in its payload word 1. Word 0 of the list is the
    // highest slot in use, and the words from 1 on hold container numbers, 0 for a free slot. The
    // record length counts dwords with the header, so a length of 3 gives 4 words: the count and
    // slots 1 to 3. Without a usable record the result and words are both 0.
    element = MS_heap_ReadWord(record::payloadWord(1, 1));
    words = 0;
    if (element == 0 || element >= CURMODEL.header.elementLimit) return 0;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(element));
    if (r != 0) words = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1);
    return r;
}

}  // namespace

void MS_cont_ResetTable() { CONTTABLE = ContainerTable{}; }

// --- The current container and view ---------------------------------------------

void MS_cont_GetCurrent(std::int16_t& isSub, ElementHandle& h) {
    const ModelHeader& hd = CURMODEL.header;
    isSub = hd.subContainer != 0 ? 1 : 0;
    h = ElementHandle{CURMODEL.currentRow, isSub ? hd.subContainer : hd.container};
}

// A flag other than 0 or 1 leaves the sub-container as it is but still selects the handle's model.
// The number is stored as given, with no check of its type.
void MS_cont_SetOpenSub(int flag, const ElementHandle& h) {
    if (MS_model_Select(h.model) != 0) return;
    if (flag == 1) CURMODEL.header.subContainer = h.number;
    else if (flag == 0) CURMODEL.header.subContainer = 0;
}

void MS_cont_SetCurrent(const ElementHandle& h) {
    if (MS_model_Select(h.model) != 0) return;
    if (!isLive(h.number) || typeOf(h.number) != etype::container) {
        kvdtrdv_status_printf("STORE: element %u/%u is not a container\n", static_cast<unsigned>(h.model),
                              static_cast<unsigned>(h.number));
        return;
    }
    ModelHeader& hd = CURMODEL.header;
    hd.container = h.number;
    // The view in force is kept when it is live and owned by the new container, so selecting the
    // same container again does not reset it. Otherwise the container's default view, its payload
    // word 24, takes over.
    const int v = hd.view;
    if (isLive(v) && typeOf(v) == etype::view && MS_dir_ReadWord(dirent::ownerWord(v)) == h.number) return;
    hd.view = MS_heap_ReadWord(record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(h.number)), 24));
}

// Mode 1 turns the name into a handle; other modes turn h.number into the name and ignore h.model.
// Both search the list element named by the root's payload word 0, in the current model. When
// nothing matches, status is 1 and the outputs stay as they were.
void MS_cont_FindByName(int mode, char name[2], ElementHandle& h, Status& status) {
    status = 1;
    const std::uint16_t e = MS_heap_ReadWord(record::payloadWord(1, 0));
    if (e == 0 || e >= CURMODEL.header.elementLimit) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(e));
    const int n = r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(r)) - 1;
    // An entry holds the name in its low word, first character in the low byte, and the container
    // number in its high word. "AB" is therefore searched for as 0x4241.
    const auto wanted = static_cast<std::uint16_t>(static_cast<std::uint8_t>(name[0]) |
                                                   (static_cast<std::uint8_t>(name[1]) << 8));
    for (int i = 0; i < n; ++i) {
        const std::uint32_t entry = MS_heap_ReadDword(r + 1 + i);
        if (mode == 1 && (entry & 0xffff) == wanted) {
            h = ElementHandle{CURMODEL.currentRow, static_cast<std::uint16_t>(entry >> 16)};
            status = 0;
            return;
        }
        if (mode != 1 && (entry >> 16) == h.number) {
            name[0] = static_cast<char>(entry & 0xff);
            name[1] = static_cast<char>((entry >> 8) & 0xff);
            status = 0;
            return;
        }
    }
}

// Operation 2 finds the view after the current one, 3 makes h the current view, 4 gives the
// container's default view, and other values give the current view. Only operation 3 changes the
// header's view, and it does so without checking h. The handle's model is replaced by the current
// row.
void MS_cont_ViewOp(int op, ElementHandle& h) {
    MS_model_Select(h.model);
    h.model = CURMODEL.currentRow;
    ModelHeader& hd = CURMODEL.header;
    switch (op) {
    case 2: {
        const ScanStateGuard keep;
        MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
        ElementHandle at{CURMODEL.currentRow, hd.view}, next;
        // Set before the walk, so that the current view is the answer when no further view follows
        // it.
        h = at;
        for (int guard = 0; guard < 65536; ++guard) {
            // The scan covers class 6, which also carries elements that are not views; these are
            // stepped over by the type test below.
            MS_cont_NextElement(at, next);
            if (next.number == 0) break;
            if (typeOf(next.number) == etype::view) {
                h = next;
                break;
            }
            at = next;
        }
        break;
    }
    case 3: hd.view = h.number; break;
    case 4:
        h.number = MS_heap_ReadWord(record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(hd.container)), 24));
        break;
    default: h.number = hd.view; break;
    }
}

namespace {

// The first visible view of the current container's 2000s chain, 0 when none.
std::uint16_t firstVisibleView() {
    const ScanStateGuard keep;
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    ElementHandle at{}, next;
    std::uint16_t first = 0;
    for (int steps = 0; steps < 1000; ++steps) {
        MS_cont_NextElement(at, next);
        // The walk also stops when it meets its first element again, so a chain that leads back to
        // its beginning does not run through all the steps.
        if (next.number == 0 || next.number == first) break;
        if (first == 0) first = next.number;
        if (typeOf(next.number) == etype::view && (MS_dir_ReadByte(dirent::firstByte(next.number) + 1) & 0x80)) {
            return next.number;
        }
        at = next;
    }
    return 0;
}

}  // namespace

void MS_cont_FindVisibleView(ElementHandle& defaultView, ElementHandle& view, std::int16_t& found) {
    ModelHeader& hd = CURMODEL.header;
    defaultView = ElementHandle{CURMODEL.currentRow,
                                MS_heap_ReadWord(record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(hd.container)), 24))};
    const std::uint16_t visible = firstVisibleView();
    found = visible != 0 ? 1 : 0;
    view = visible != 0 ? ElementHandle{CURMODEL.currentRow, visible} : defaultView;
    // The header takes the container's default view even when a visible one was found; the visible
    // view is handed back only through view, which falls back to the default when there is none.
    hd.view = defaultView.number;
}

void MS_elem_GetViewPlacement(const ElementHandle& h, float pl[5], int useCurrent) {
    // The identity is written first, so each early return below leaves a usable placement in pl.
    std::copy_n(kIdentity, 5, pl);
    if (h.number == 0 || MS_model_Select(h.model) != 0 || !isLive(h.number)) return;
    // An element other than a container is placed by the container that owns it. For the current
    // container useCurrent chooses the header's view, which may differ from the default view in
    // payload word 24 that is read otherwise.
    const int c = typeOf(h.number) == etype::container ? h.number : MS_dir_ReadWord(dirent::ownerWord(h.number));
    if (!isLive(c) || typeOf(c) != etype::container) return;
    const ModelHeader& hd = CURMODEL.header;
    const int v = c == hd.container && useCurrent
                      ? hd.view
                      : MS_heap_ReadWord(record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(c)), 24));
    if (!isLive(v)) return;
    std::uint32_t raw[5];
    // The placement is the first five payload dwords of the view, right behind the one-dword
    // record header. They are bit patterns of floats, so they are reinterpreted and not converted.
    MS_heap_ReadDwords(raw, static_cast<std::int32_t>(MS_elem_RecordOffset(v)) + 1, 5);
    for (int i = 0; i < 5; ++i) pl[i] = std::bit_cast<float>(raw[i]);
}

void MS_cont_GetPlacement(std::int16_t& isSub, float pl[5]) {
    isSub = CURMODEL.header.subContainer != 0 ? 1 : 0;
    if (isSub) {
        // Coordinates in an open sub-container are taken as they are, without the placement of a
        // view.
        std::copy_n(kIdentity, 5, pl);
        return;
    }
    MS_elem_GetViewPlacement({CURMODEL.currentRow, CURMODEL.header.container}, pl, 1);
}

// --- Iterators ---------------------------------------------------------------------

std::int64_t MS_cont_WalkStepLimit() {
    // An upper bound for one walk over all containers, used to stop on a damaged chain: a limit of
    // 5000 elements and 3 containers give 20000 steps. The product is formed in 64 bits so that it
    // does not overflow.
    return std::int64_t{CURMODEL.header.elementLimit} * (MS_root_ContainerCount() + 1);
}

// An empty handle (model 0) starts a walk in the current model and records where it began; another
// handle continues after its element. A handle with a model but number 0 walks from the head of
// the chains without recording a new start. The end is reported as next.number 0. Crossing into
// another container changes the header's current container and possibly its view.
void MS_cont_NextElement(const ElementHandle& h, ElementHandle& next) {
    next = ElementHandle{};
    if (h.model != 0) {
        if (MS_model_Select(h.model) != 0) return;
    } else {
        walkStart = {CURMODEL.header.container, CURMODEL.header.subContainer};
        if (MS_cont_WalkDepth == 0) outerStart = walkStart;
    }
    if (CURMODEL.currentRow == 0) return;
    int a = h.model != 0 ? h.number : 0;
    // One turn of the directory at most: the walk ends where it started.
    for (int guard = 0; guard <= 65535; ++guard) {
        const std::uint16_t n = chainWalk(currentContainer(), a);
        if (n != 0) {
            next = ElementHandle{CURMODEL.currentRow, n};
            return;
        }
        // Nested walks may have replaced walkStart since the last call, so the outermost walk
        // takes back its own start before it is compared.
        if (MS_cont_WalkDepth == 0) walkStart = outerStart;
        // The walk stays in one container when it began in a sub-container, when a sub-container
        // is open now, or when the scan state does not ask for all containers.
        if (walkStart.sub != 0 || CURMODEL.header.subContainer != 0 || CURMODEL.scan.allContainers == 0) return;
        ElementHandle c;
        std::uint16_t name = 0;
        MS_root_NextContainer({CURMODEL.currentRow, CURMODEL.header.container}, c, name);
        if (c.number == 0) return;
        // The container becomes current before the test for a full turn, so a walk that returns to
        // its starting container leaves that one selected again.
        MS_cont_SetCurrent(c);
        if (cameRound(walkStart, c.number)) return;
        // cameRound may just have noted the first container visited; it is saved here, or the
        // restore above would lose it on the next change of container.
        if (MS_cont_WalkDepth == 0) outerStart = walkStart;
        // The new container is walked from the head of its first listed class.
        a = 0;
    }
}

// Visits the pending part of each class from 8 down to 1, without regard to the scan classes. An
// empty handle starts at class 8; otherwise h must itself be a pending element, since its next
// neighbour is returned without looking at the committed slot. The walk does not leave the current
// container or sub-container.
void MS_cont_NextPendingInContainer(const ElementHandle& h, ElementHandle& next) {
    next = ElementHandle{};
    if (CURMODEL.currentRow == 0) return;
    const int c = currentContainer();
    int from = 8;
    if (h.model != 0 && h.number != 0) {
        const std::uint16_t n = MS_dir_ReadWord(dirent::nextWord(h.number));
        if (n != c && n != 0) {
            next = ElementHandle{CURMODEL.currentRow, n};
            return;
        }
        // At the end of a chain the next lower class follows: after the tail of class 6 the search
        // covers 5 to 1. An element that is the tail of no class gives -1, which ends the walk.
        from = classWithTail(c, h.number) - 1;
    }
    const std::uint16_t n = from >= 1 ? firstPending(c, from) : 0;
    if (n != 0) next = ElementHandle{CURMODEL.currentRow, n};
}

// Returns 1 only when there is no work model; the end of the walk is 0 with next empty. Like
// MS_cont_NextElement it goes on to other containers under the scan's allContainers setting and
// makes each one current on the way.
std::int16_t MS_cont_NextPendingElement(const ElementHandle& h, ElementHandle& next) {
    next = ElementHandle{};
    if (MS_model_SelectWork() != 0) return 1;
    if (h.model == 0) pendingStart = {CURMODEL.header.container, CURMODEL.header.subContainer};
    ElementHandle at = h;
    for (int guard = 0; guard <= 65535; ++guard) {
        MS_cont_NextPendingInContainer(at, next);
        if (next.number != 0) return 0;
        if (pendingStart.sub != 0 || CURMODEL.header.subContainer != 0 || CURMODEL.scan.allContainers == 0) return 0;
        ElementHandle c;
        std::uint16_t name = 0;
        MS_root_NextContainer({CURMODEL.currentRow, CURMODEL.header.container}, c, name);
        if (c.number == 0) return 0;
        MS_cont_SetCurrent(c);
        if (cameRound(pendingStart, c.number)) return 0;
        at = ElementHandle{};
    }
    return 0;
}

// Mode 1 commits, any other mode rolls back, and both finish by moving the committed slots to the
// tails. Only the current container, or the open sub-container, is treated. A container that is
// not live counts as nothing to do and gives 0.
std::int16_t MS_cont_CommitOrRollbackOne(int mode) {
    if (MS_model_SelectWork() != 0) return 1;
    const int c = currentContainer();
    if (!isLive(c)) return 0;
    if (mode != 1) {
        // Dimensions and the other annotations from 3012 go in the second
        // pass, once nothing they might still refer to is pending.
        for (int pass = 0; pass < 2; ++pass) {
            ElementHandle at, next;
            MS_cont_NextPendingInContainer({}, at);
            while (at.number != 0) {
                // The successor is fetched before the removal, because at has no usable next word
                // once it is deleted.
                MS_cont_NextPendingInContainer(at, next);
                const int type = typeOf(at.number);
                const int subtype = subtypeOf(at.number);
                // In the first pass the types from numberedItem to dimension3021 are held back;
                // the second pass takes them too.
                bool remove = pass == 1 || type < etype::numberedItem || type > etype::dimension3021;
                // A note of subtype 0 survives both passes and is therefore committed by the loop
                // at the end, even in a rollback.
                if (type == etype::noteAnnotation && subtype == 0) remove = false;
                if (remove) {
                    Status st = 0;
                    if (type == etype::conic && subtype == 2) MS_elem_FreeSplineData(at, st);
                    else MS_elem_DeleteElement(at, st);
                    // The removal may have left another model selected, and the chain reads that
                    // follow need the work model.
                    MS_model_SelectWork();
                    // A removal may take others with it: when the element to
                    // visit next went too, the walk starts again.
                    if (next.number != 0 && !isLive(next.number)) MS_cont_NextPendingInContainer({}, next);
                }
                at = next;
            }
        }
    }
    // After a rollback the chains end at what remained; an element that
    // stayed is committed with the rest.
    bool committed = false;
    for (int k = 1; k <= 8; ++k) {
        // The slots differ exactly when the class still has pending elements. With 12 committed
        // and 18 at the tail, the slot moves to 18 and both elements behind 12 become lasting; an
        // empty class has the container in both slots and does not count.
        if (chain(c, k, kSlotCommitted) != chain(c, k, kSlotTail)) committed = true;
        MS_heap_WriteWord(chainWord(c, k, kSlotCommitted), chain(c, k, kSlotTail));
    }
    // Only a commit that made something lasting is counted, so a caller can compare two readings
    // of MS_cont_CommitCount to learn whether elements were committed in between.
    if (committed && mode == 1) ++g_commits;
    return 0;
}

std::uint32_t MS_cont_CommitCount() { return g_commits; }

std::int16_t MS_cont_CommitOrRollback(int mode) {
    if (MS_model_SelectWork() != 0) return 1;
    const std::uint16_t start = CURMODEL.header.container;
    const bool sub = CURMODEL.header.subContainer != 0;
    for (int guard = 0; guard <= 65535; ++guard) {
        MS_cont_CommitOrRollbackOne(mode);
        // With a sub-container open, or without allContainers in the scan state, one container is
        // the whole job. Otherwise the loop follows the directory until the starting container is
        // current again.
        if (sub || CURMODEL.scan.allContainers == 0) break;
        ElementHandle c;
        std::uint16_t name = 0;
        MS_root_NextContainer({CURMODEL.currentRow, CURMODEL.header.container}, c, name);
        if (c.number == 0) break;
        MS_cont_SetCurrent(c);
        if (c.number == start) break;
    }
    return 0;
}

// --- Container table -----------------------------------------------------------------

namespace {

// Loads the detail of every valid row without a container: the sheets of one
// detail file are collected together, then each is stored into a detail
// container of its row. The current container, sub-container and view stay.
void loadTableDetails(Status& status) {
    ContainerTable& t = CONTTABLE;
    if (t.valid == 0 || t.count <= 0) return;
    const int work = CURMODEL.currentRow;
    const std::uint16_t container = CURMODEL.header.container, sub = CURMODEL.header.subContainer,
                        view = CURMODEL.header.view;
    std::vector<char> handled(static_cast<std::size_t>(t.count), 0);
    std::vector<int> listed;
    // A row qualifies when it has no container yet and names a detail and a sheet. The handled
    // mark is set before the load is tried, so a row that fails is not tried again.
    auto loadable = [&](int i) {
        const std::int16_t* r = t.rows[i];
        return !handled[static_cast<std::size_t>(i)] && r[0] == 0 && r[1] >= 0 && r[2] >= 1;
    };
    auto collect = [&](int i, std::uint16_t detailRow, std::int16_t slot) {
        // The transfer collects from the selected model, so the detail's row is selected here and
        // the loops select the work model again before opening the next file.
        MS_model_Select(detailRow);
        std::int16_t d = t.rows[i][1], index = 0;
        Status st = 0;
        MS_xfer_TransferDetail(listed.empty() ? 13 : 14, d, slot, index, st);
        // Only sheets that were really collected are listed, in order of collection; the storing
        // loop below goes through the same list.
        if (st == 0) listed.push_back(i);
    };
    for (int i = 0; i < t.count; ++i) {
        if (!loadable(i)) continue;
        handled[static_cast<std::size_t>(i)] = 1;
        MS_model_Select(work);
        std::uint16_t detailRow = 0;
        std::int16_t slot = 0;
        char name[kDetailNameChars];
        if (!MS_xfer_LoadDetailDrawing(t.rows[i][1], t.rows[i][2], detailRow, slot, name)) continue;
        collect(i, detailRow, slot);
        // Later sheets of the same detail file go into the same transfer.
        for (int j = i + 1; j < t.count; ++j) {
            if (!loadable(j) || t.rows[j][1] != t.rows[i][1]) continue;
            MS_model_Select(work);
            char other[kDetailNameChars];
            std::int16_t d = t.rows[j][1], sh = t.rows[j][2], first = 0;
            Status st = 1;
            MS_file_OpenDetailFile(1, d, sh, other, first, st);
            // Equal detail numbers are not enough: the opened name must match the one already
            // loaded. The sheet is then found by its offset in that file, so sheet 5 of a file
            // whose first sheet is 3 is slot 2.
            if (st != 0 || std::memcmp(other, name, kDetailNameChars) != 0) continue;
            handled[static_cast<std::size_t>(j)] = 1;
            collect(j, detailRow, static_cast<std::int16_t>(sh - first));
        }
    }
    MS_model_Select(work);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        std::int16_t d = t.rows[listed[k]][1], sh = t.rows[listed[k]][2], index = 0;
        Status st = 0;
        MS_xfer_TransferDetail(k == 0 ? 5 : 6, d, sh, index, st);
        // Lack of room and a failed load stop the storing and are reported; other statuses only
        // lose the one sheet.
        if (st == status::noRoom || st == status::loadFailed) {
            status = st;
            break;
        }
    }
    MS_model_Select(work);
    // The header fields are written back directly, since storing into the detail containers can
    // change them and MS_cont_SetCurrent might choose a different view.
    CURMODEL.header.container = container;
    CURMODEL.header.subContainer = sub;
    CURMODEL.header.view = view;
}

}  // namespace

// Mode 1 reads the rows as stored, mode 2 reads them and loads all details anew, and mode 3 keeps
// the rows in memory and loads only what has no container yet. The derived values (valid,
// firstUnused) are recomputed in each of these modes. Other modes, or no current model, change
// nothing and give status 0.
void MS_model_LoadContainerTable(int mode, Status& status) {
    status = 0;
    if (mode < 1 || mode > 3 || CURMODEL.currentRow == 0) return;
    ContainerTable& t = CONTTABLE;
    const std::uint16_t e = MS_heap_ReadWord(record::payloadWord(1, 2));
    const auto r = static_cast<std::int32_t>(e != 0 && e < CURMODEL.header.elementLimit ? MS_elem_RecordOffset(e) : 0);
    const int length = r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(r));
    t.element = e;
    t.length = static_cast<std::int16_t>(length);
    if (mode != 3) {
        // A row takes four words, which is two dwords, behind the one-dword header: a length of 21
        // gives 10 rows. A missing record has length 0 and gives none, and a longer table is cut
        // to the array.
        const int count = std::clamp((length - 1) / 2, 0, kContainerTableRows);
        for (int i = 0; i < kContainerTableRows; ++i) {
            if (i < count) {
                std::uint16_t w[4];
                MS_heap_ReadWords(w, record::payloadWord(r, 4 * i), 4);
                for (int k = 0; k < 4; ++k) t.rows[i][k] = static_cast<std::int16_t>(w[k]);
                // Forgetting the container number is what makes loadTableDetails accept the row
                // again.
                if (mode == 2) t.rows[i][0] = 0;
            } else {
                t.rows[i][0] = 0;
                t.rows[i][1] = -1;
                t.rows[i][2] = 0;
                t.rows[i][3] = 0;
            }
        }
        t.count = static_cast<std::int16_t>(count);
    }
    t.valid = 0;
    // firstUnused counts from 1. The loop runs downwards so that the lowest empty row is kept, and
    // a full table of 10 rows gives 11.
    t.firstUnused = static_cast<std::int16_t>(t.count + 1);
    for (int i = t.count - 1; i >= 0; --i) {
        if (t.rows[i][1] < 0) t.firstUnused = static_cast<std::int16_t>(i + 1);
    }
    for (int i = 0; i < t.count; ++i) {
        if (t.rows[i][1] >= 0 && t.rows[i][2] >= 1) ++t.valid;
    }
    if (ExchangeMode == 1) {
        // A configured drive of '0' stands for no fixed drive; the first letter of the pair from
        // the utility is used then.
        t.drive = DEFAULTS.symbol_drive;
        if (t.drive == '0') {
            char pair[2];
            MS_util_GetDriveLetterPair(pair);
            t.drive = pair[0];
        }
    }
    if (mode == 2 || mode == 3) loadTableDetails(status);
}

// Writes the rows to the model's record, then reloads in mode 3 so that rows added in memory get
// their containers. A failed write returns before that, with the detail drawings not released.
// Without a table element or rows the write is skipped but the reload still runs.
void MS_elem_StoreTableRecord(Status& status) {
    status = 0;
    ContainerTable& t = CONTTABLE;
    if (t.element != 0 && t.count > 0) {
        std::uint16_t words[4 * kContainerTableRows];
        for (int i = 0; i < t.count; ++i) {
            for (int k = 0; k < 4; ++k) words[4 * i + k] = static_cast<std::uint16_t>(t.rows[i][k]);
        }
        MS_elem_WriteDataWords({CURMODEL.currentRow, t.element}, 4 * t.count, 0, words, 0, status);
        if (status != 0) return;
    }
    MS_model_LoadContainerTable(3, status);
    MS_model_ReleaseDetailDrawings();
}

// --- Named containers and placements ----------------------------------------------------

void MS_elem_CreateNamedContainer(ElementHandle& h, std::int16_t& slot, Status& status) {
    h = ElementHandle{};
    slot = 0;
    if (MS_model_SelectWork() != 0) {
        status = 1;
        return;
    }
    std::uint16_t listElement = 0;
    int words = 0;
    const std::int32_t list = namedList(listElement, words);
    int s = 0;
    // Word 0 is the count, so the search for a free slot starts at word 1.
    for (int i = 1; i < words && s == 0; ++i) {
        if (MS_heap_ReadWord(record::payloadWord(list, i)) == 0) s = i;
    }
    // Without a free slot the list is rewritten one dword longer at the heap
    // top before the new record: the reservation covers both.
    const int listCopy = list != 0 && s == 0 ? words / 2 + 2 : 0;
    MS_heap_ReserveSpace(1, 15 + listCopy, status);
    if (status != 0) {
        status = status::noRoom;
        return;
    }
    char name[8];
    std::memcpy(name, MS_cont_PendingName, 8);
    if (ExchangeMode == 0) {
        ElementHandle same;
        std::int16_t at = -1;
        MS_elem_FindContainerByName(name, same, at);
        // A name already in use is replaced by blanks, so the container is still created but stays
        // nameless. In the other exchange modes the name is neither checked nor stored.
        if (at != -1) std::memset(name, ' ', 8);
    }

    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t n = MS_elem_TakeNumber();
    if (n == 0) {
        status = status::noRoom;
        return;
    }

    if (list != 0) {
        const ElementHandle lh{CURMODEL.currentRow, listElement};
        if (s == 0) {
            // The added dword brings two slots: the first takes the new container and the second
            // stays free. A list of 4 words with slots 1 to 3 taken puts the container in slot 4
            // and leaves 5 open.
            s = words;
            const std::uint16_t grown[2] = {n, 0};
            MS_elem_WriteDataWords(lh, 2, words, grown, 0, status);
        } else {
            MS_elem_WriteDataWords(lh, 1, s, &n, 0, status);
        }
        // The write may have moved the list, so its record offset is read again before the count
        // word is raised to the new slot.
        const std::int32_t now = static_cast<std::int32_t>(MS_elem_RecordOffset(listElement));
        if (MS_heap_ReadWord(record::payloadWord(now, 0)) < s) {
            MS_heap_WriteWord(record::payloadWord(now, 0), static_cast<std::uint16_t>(s));
        }
    }

    MS_elem_ClearDirectoryEntry(n);
    // Second byte: visible flag set, subtype 0. Bytes 2 and 3 hold the type with the low byte
    // first, and the name follows from byte 4.
    std::uint8_t first[12] = {0, 0x80, static_cast<std::uint8_t>(3007 & 0xff), static_cast<std::uint8_t>(3007 >> 8)};
    if (ExchangeMode == 0) std::memcpy(first + 4, name, 8);
    MS_dir_WriteBytes(first, dirent::firstByte(n), 12);
    // The heap top must be read after the list was written, as a lengthened list is placed at the
    // heap top first.
    const std::uint32_t r = hd.heapTop;
    MS_dir_WriteDword(dirent::recordDword(n), r);
    std::uint16_t payload[28] = {};
    // Three slots for each of eight classes, all pointing at the container itself, make eight
    // empty chains. The four words behind them, which include the view and the placement, stay 0.
    for (int i = 0; i < 24; ++i) payload[i] = n;
    MS_heap_WriteDword(static_cast<std::int32_t>(r), 15u | (std::uint32_t{n} << 16));
    MS_heap_WriteWords(payload, record::payloadWord(static_cast<std::int32_t>(r), 0), 28);
    hd.heapTop = r + 15;
    hd.subContainer = n;
    h = ElementHandle{CURMODEL.currentRow, n};
    slot = static_cast<std::int16_t>(s);
    status = 0;
}

void MS_elem_GetContainerName(const ElementHandle& h, char name[8], Status& status) {
    std::memset(name, ' ', 8);
    status = 1;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || typeOf(h.number) != 3007) return;
    if (MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(h.number)))) < 2) return;
    readName8(h.number, name);
    status = 0;
}

// An index of -1 asks for the last slot in use and is replaced by that slot, or by 0 when the list
// is empty. A free slot or an index out of range gives err 1 and an empty handle. The search may
// switch to the work model; the previous model is selected again at the end, while h keeps the row
// it was found in.
void MS_elem_GetListedContainer(std::int16_t& index, ElementHandle& h, Status& err) {
    h = ElementHandle{};
    err = 1;
    const int previous = CURMODEL.currentRow;
    if (MS_model_GetKind(previous) != 3 && MS_model_SelectWork() != 0) return;
    std::uint16_t element = 0;
    int words = 0;
    const std::int32_t list = namedList(element, words);
    // The stored count is capped by the record's real size, so a count that is too large does not
    // lead to reads past the list.
    const int count = list == 0 ? 0 : std::min<int>(MS_heap_ReadWord(record::payloadWord(list, 0)), words - 1);
    if (index == -1) {
        index = 0;
        for (int i = count; i >= 1 && index == 0; --i) {
            if (MS_heap_ReadWord(record::payloadWord(list, i)) != 0) index = static_cast<std::int16_t>(i);
        }
    }
    if (index >= 1 && index <= count) {
        const std::uint16_t n = MS_heap_ReadWord(record::payloadWord(list, index));
        if (n != 0) {
            h = ElementHandle{CURMODEL.currentRow, n};
            err = 0;
        }
    }
    if (previous != 0 && previous != CURMODEL.currentRow) MS_model_Select(previous);
}

// The two results come from different lists: n is the number of entries in the name list that
// MS_cont_FindByName searches, while index and h describe the last used slot of the
// named-container list.
void MS_elem_GetRootContainer(std::int16_t& n, std::int16_t& index, ElementHandle& h, Status& status) {
    const std::uint16_t e = MS_heap_ReadWord(record::payloadWord(1, 0));
    const auto r = static_cast<std::int32_t>(e != 0 && e < CURMODEL.header.elementLimit ? MS_elem_RecordOffset(e) : 0);
    n = static_cast<std::int16_t>(r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(r)) - 1);
    index = -1;
    MS_elem_GetListedContainer(index, h, status);
}

// err is the slot of the first match, or -1 when there is none, so it is not a status with 0 for
// success. The name must be padded with blanks; one that is all blanks matches the first nameless
// container.
void MS_elem_FindContainerByName(const char name[8], ElementHandle& h, std::int16_t& err) {
    h = ElementHandle{};
    err = -1;
    std::uint16_t element = 0;
    int words = 0;
    const std::int32_t list = namedList(element, words);
    const int count = list == 0 ? 0 : std::min<int>(MS_heap_ReadWord(record::payloadWord(list, 0)), words - 1);
    for (int i = 1; i <= count; ++i) {
        const std::uint16_t n = MS_heap_ReadWord(record::payloadWord(list, i));
        if (!isLive(n)) continue;
        char have[8];
        readName8(n, have);
        if (std::memcmp(have, name, 8) == 0) {
            h = ElementHandle{CURMODEL.currentRow, n};
            err = static_cast<std::int16_t>(i);
            return;
        }
    }
}

void MS_elem_NextListedContainer(const ElementHandle& cur, ElementHandle& next, std::int16_t& pos) {
    next = ElementHandle{};
    pos = 0;
    std::uint16_t element = 0;
    int words = 0;
    const std::int32_t list = namedList(element, words);
    const int count = list == 0 ? 0 : std::min<int>(MS_heap_ReadWord(record::payloadWord(list, 0)), words - 1);
    if (count <= 0) return;
    int from = 0;  // the slot holding cur; 0 = none
    for (int i = 1; i <= count && cur.number != 0 && from == 0; ++i) {
        if (MS_heap_ReadWord(record::payloadWord(list, i)) == cur.number) from = i;
    }
    for (int k = 1; k <= count; ++k) {
        // The slots are taken in a circle from the one behind cur. With 3 slots and cur in slot 2
        // the order is 3, 1, 2, so cur itself comes back when it is the only container listed. If
        // cur is empty or not listed, from is 0 and the order is 1, 2, 3.
        const int slot = (from + k - 1) % count + 1;
        const std::uint16_t n = MS_heap_ReadWord(record::payloadWord(list, slot));
        if (n == 0) continue;
        next = ElementHandle{CURMODEL.currentRow, n};
        pos = static_cast<std::int16_t>(slot);
        return;
    }
}

// The classes are nested: 3 lies within 2 and 2 within 1, so a type added to a narrower set joins
// the wider ones too. An unknown class contains nothing.
std::int16_t MS_elem_IsTypeInClass(int cls, int type) {
    const bool in3 = type == etype::dimension3015 || type == etype::dimension3016 ||
                     type == etype::dimension3019 || type == etype::dimension3020 ||
                     type == etype::dimension3021;
    const bool in2 = in3 || type == etype::dimension3014 || type == etype::label;
    const bool in1 = in2 || type == etype::noteAnnotation || type == etype::numberedItem;
    switch (cls) {
    case 1: return in1 ? 1 : 0;
    case 2: return in2 ? 1 : 0;
    case 3: return in3 ? 1 : 0;
    default: return 0;
    }
}

// Reads row n, counted from 1, straight from the model's record and not from CONTTABLE. Row 3 is
// words 8 to 11 and needs at least 6 payload dwords. The result is 1 when the row was read; on 0
// the outputs are untouched.
int MS_cont_ReadTableEntry(int n, std::uint16_t& container, std::int16_t out[3]) {
    const std::uint16_t e = MS_heap_ReadWord(record::payloadWord(1, 2));
    if (e == 0 || e >= CURMODEL.header.elementLimit) return 0;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(e));
    if (r == 0 || n < 1 || 2 * n > MS_heap_ReadWord(record::lengthWord(r)) - 1) return 0;
    container = MS_heap_ReadWord(record::payloadWord(r, 4 * (n - 1)));
    for (int i = 0; i < 3; ++i) out[i] = static_cast<std::int16_t>(MS_heap_ReadWord(record::payloadWord(r, 4 * (n - 1) + 1 + i)));
    return 1;
}

namespace {
void containerWord(const ElementHandle& h, int word, ElementHandle& out) {
    out = ElementHandle{h.model, 0};
    std::uint16_t w = 0;
    if (MS_elem_ReadWords(h, 1, word, &w) == 0) out.number = w;
}
}  // namespace

void MS_cont_GetViewElement(const ElementHandle& h, ElementHandle& out) { containerWord(h, 24, out); }
void MS_cont_GetMatrixElement(const ElementHandle& h, ElementHandle& out) { containerWord(h, 25, out); }

// Returns 0 with the element named by payload word 25 only when the handle is a container of
// either kind and that element has a record. On 1 the number in out is 0.
std::int16_t MS_cont_GetPlacementPoint(const ElementHandle& h, ElementHandle& out) {
    out = ElementHandle{h.model, 0};
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type != etype::container && type != etype::namedContainer) return 1;
    ElementHandle named;
    containerWord(h, 25, named);
    if (named.number == 0 || named.number >= CURMODEL.header.elementLimit || MS_elem_RecordOffset(named.number) == 0)
        return 1;
    out = named;
    return 0;
}

// Empties the detail containers of the table and frees them. Mode 1 leaves rows in use alone;
// other modes remove their containers too but keep their detail and sheet, so that they can be
// loaded again. It refuses with err 1 when the table in memory does not belong to the current
// model's table element.
void MS_elem_ClearListedContainers(int mode, Status& err) {
    err = 1;
    ContainerTable& t = CONTTABLE;
    const std::uint16_t own = MS_heap_ReadWord(record::payloadWord(1, 2));
    if (CURMODEL.currentRow == 0 || t.element == 0 || t.element != own || t.count > 254) return;
    err = 0;
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t previousSub = hd.subContainer;
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    const ElementHandle table{static_cast<std::uint16_t>(CURMODEL.currentRow), t.element};
    for (int i = 1; i <= t.count; ++i) {
        std::int16_t* r = t.rows[i - 1];
        const bool inUse = r[3] > 0;
        if (inUse && mode == 1) continue;
        const auto c = static_cast<std::uint16_t>(r[0]);
        if (c != 0 && c < hd.elementLimit && typeOf(c) == kDetailContainerType && MS_elem_RecordOffset(c) != 0) {
            // Opening the container as the sub-container confines the walk to it. The raised depth
            // keeps the start of a walk that may be running in a caller.
            hd.subContainer = c;
            std::vector<ElementHandle> inside;
            ElementHandle at, next;
            std::int64_t steps = MS_cont_WalkStepLimit();
            ++MS_cont_WalkDepth;
            for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
                at = next;
                // The handles are gathered first, because deleting during the walk would break the
                // chain that the walk is following.
                inside.push_back(at);
            }
            --MS_cont_WalkDepth;
            for (const ElementHandle& e : inside) {
                Status st = 0;
                MS_elem_DeleteElement(e, st);  // one that must stay is stepped over
            }
            // The container must no longer be the open one when its record is freed.
            hd.subContainer = previousSub == c ? 0 : previousSub;
            MS_heap_FreeRecord(static_cast<std::int32_t>(MS_elem_RecordOffset(c)));
            MS_elem_ClearDirectoryEntry(c);
            // A free directory entry links to the next free one through its type word. The link
            // has to be written after the entry is cleared, which would otherwise wipe it, and
            // then the number becomes the head of the free list.
            MS_dir_WriteWord(dirent::typeWord(c), hd.nextFree);
            hd.nextFree = c;
        }
        r[0] = 0;
        // In use means that the row's detail is still wanted: only its container number is
        // dropped. The other rows are wiped to the empty form with detail -1.
        if (!inUse || mode == 1) {
            r[1] = -1;
            r[2] = 0;
            r[3] = 0;
        }
        const std::uint16_t words[4] = {0, static_cast<std::uint16_t>(r[1]), static_cast<std::uint16_t>(r[2]),
                                        static_cast<std::uint16_t>(r[3])};
        MS_elem_WriteDataWords0(table, 4, 4 * (i - 1), words);
    }
    // The lowest empty row is found first, then empty rows at the end are cut off. With 5 rows of
    // which 2, 4 and 5 are empty, firstUnused is 2 and the count falls to 3.
    t.firstUnused = static_cast<std::int16_t>(t.count + 1);
    for (int i = t.count; i >= 1; --i)
        if (t.rows[i - 1][1] < 0) t.firstUnused = static_cast<std::int16_t>(i);
    while (t.count > 0 && t.rows[t.count - 1][1] < 0 && t.rows[t.count - 1][0] == 0) --t.count;
    t.valid = 0;
    for (int i = 0; i < t.count; ++i)
        if (t.rows[i][1] >= 0 && t.rows[i][2] >= 1) ++t.valid;
    hd.subContainer = previousSub;
    // The sub-container that was open at the start may be among those removed; it is then closed
    // instead of being left pointing at a freed number.
    if (previousSub != 0 && (previousSub >= hd.elementLimit || MS_elem_RecordOffset(previousSub) == 0)) hd.subContainer = 0;
}
