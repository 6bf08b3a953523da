// store/sel.cpp — the selection: its shared list, its bitmap pages and the operations on
// selected elements.
#include "store/sel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "defaults/status.h"
#include "store/attr.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/services.h"

namespace {

// The word list keeps W[i] at words[base + i]: a word taken out near the
// front moves the words before it (and base) instead of the whole rest, so
// that emptying a long selection from its front stays linear.
struct WordList {
    std::vector<std::uint16_t> words = std::vector<std::uint16_t>(2 * static_cast<std::size_t>(kSelectionWords) + 2, 0);
    std::int32_t base = 0;

    // Indexes are those of the list, not of the buffer: with base = 3, at(1) is words[4]. A
    // reference from here is good until base changes or the words are moved.
    std::uint16_t& at(std::int32_t i) { return words[static_cast<std::size_t>(base + i)]; }
};

// The list is a row of segments, one per model: a 0, the model row, then the element numbers, with
// a closing 0 as word T. Elements 7 and 9 of model 2 alone read 0 2 7 9 0, with start[2] = 1,
// count[2] = 2 and T = 5. Because 0 marks a segment, an element number 0 can never be listed.
struct Selection {
    SelectionState s;
    WordList w;
    bool fullSaid = false;  // the status window was told that the list is full
};

// One bit per element number and one page per model row; 8192 bytes cover the numbers 0 to 65535.
// The page in memory is ahead of the block until writeBackPage runs, so code that reads the block
// directly has to write the page back or drop it first.
struct Bitmaps {
    std::int16_t block = -1;  // pages 1..pages at (row - 1) x 8192
    std::int32_t pages = 0;
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(kBitmapPageBytes, 0);
    int cachedRow = -1;       // -1 none
};

// Holds a single saved selection, not a stack: a second save is refused while held is set.
struct Saved {
    bool held = false;
    SelectionState s;
    std::vector<std::uint16_t> words;  // W[1..T]
    std::int16_t block = -1;           // copies of the pages
    std::int32_t pages = 0;
};

Selection SEL;
Bitmaps BITS;
Saved SAVED;

std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }
int subtypeOf(int n) { return MS_dir_ReadByte(dirent::firstByte(n) + 1) & 31; }

bool validRow(int row) { return row >= 1 && row <= kModelTableSize; }

// --- Word list ------------------------------------------------------------------------

// Opens one word at index i (W[i .. T] move up); T grows by one.
void insertWord(std::int32_t i, std::uint16_t v) {
    WordList& w = SEL.w;
    const std::int32_t t = SEL.s.total;
    if (w.base + t + 1 >= static_cast<std::int32_t>(w.words.size())) {
        // Back to the front of the buffer.
        std::memmove(w.words.data(), w.words.data() + w.base, (static_cast<std::size_t>(t) + 1) * 2);
        // Clears what the move left behind, so that the words past T read 0 again.
        std::fill(w.words.begin() + t + 1, w.words.end(), 0);
        w.base = 0;
    }
    // The closing 0 at T moves along. Inserting 9 at index 4 of 0 2 7 0 gives 0 2 7 9 0 and T = 5.
    // The starts and the walk position are left for the caller to adjust.
    std::memmove(&w.at(i + 1), &w.at(i), static_cast<std::size_t>(t - i + 1) * 2);
    w.at(i) = v;
    SEL.s.total = t + 1;
}

// Closes up k words from index i; T, the walk position and every start
// behind them follow.
void removeWords(std::int32_t i, std::int32_t k) {
    WordList& w = SEL.w;
    SelectionState& s = SEL.s;
    const std::int32_t t = s.total;
    // Compares the words in front of the gap with those behind it and moves the smaller part. With
    // T = 100, i = 4 and k = 1 there are 3 words in front and 96 behind, so 3 words move and base
    // goes up by 1. List indexes come out the same either way.
    if (i - 1 < t - (i + k) + 1) {
        // Fewer words in front: W[1 .. i-1] move up by k, base follows.
        std::memmove(&w.at(1 + k), &w.at(1), static_cast<std::size_t>(i - 1) * 2);
        w.base += k;
    } else {
        std::memmove(&w.at(i), &w.at(i + k), static_cast<std::size_t>(t - i - k + 1) * 2);
    }
    s.total = t - k;
    // A walk that stood behind the gap keeps pointing at the same word; one that stood inside it
    // goes on with the first word after it. This lets an element be removed in the middle of an
    // MS_sel_NextSelected walk.
    if (s.position >= i + k) s.position -= k;
    else if (s.position > i) s.position = i;
    for (int m = 1; m <= kModelTableSize; ++m) {
        if (s.count[m] > 0 && s.start[m] >= i + k) s.start[m] -= k;
    }
}

// --- Bitmaps ----------------------------------------------------------------------------

bool ensureBlock() {
    if (BITS.block >= 0) return true;
    BITS.block = MS_blk_Allocate(kBitmapPageBytes);
    if (BITS.block < 0) return false;
    BITS.pages = 1;
    return true;
}

void writeBackPage() {
    // No change mark is kept, so a valid cached page is written whether it was altered or not.
    // With cachedRow = -1 nothing is written.
    if (BITS.cachedRow >= 1 && BITS.cachedRow <= BITS.pages) {
        MS_blk_WriteBytesLong(BITS.block, (BITS.cachedRow - 1) * kBitmapPageBytes, BITS.page.data(), kBitmapPageBytes);
    }
}

// Makes row's page the cached one; false when the block cannot grow.
bool cachePage(int row) {
    if (BITS.cachedRow == row) return true;
    if (!ensureBlock()) return false;
    if (row > BITS.pages) {
        // Growing comes before the cached page is touched, so a refusal leaves the old page and
        // its row intact. Asking for row 5 when one page exists makes the block 5 x 8192 = 40960
        // bytes.
        if (MS_blk_Resize(BITS.block, row * kBitmapPageBytes) < 0) return false;
        BITS.pages = row;  // the new pages are zero
    }
    // The old page has to go out before the read below overwrites the buffer, or its latest
    // changes would be lost.
    writeBackPage();
    MS_blk_ReadBytesLong(BITS.block, (row - 1) * kBitmapPageBytes, BITS.page.data(), kBitmapPageBytes);
    BITS.cachedRow = row;
    return true;
}

bool testBit(const ElementHandle& h) {
    std::int16_t was = 0;
    MS_sel_BitmapOp(2, h, was);
    // A page that cannot be had leaves was at -1, which counts as not selected.
    return was == 1;
}

void sayFull() {
    // One message per filling: the flag stays set until emptyList, so a large selection that runs
    // over does not repeat the line for every further element.
    if (SEL.fullSaid) return;
    SEL.fullSaid = true;
    kvdtrdv_status_printf("STORE: the selection is full; further elements are not selected\n");
}

// Empties the list alone. The bits belong to the caller, which must clear them as well, or
// elements would still count as selected and could not be added again.
void emptyList() {
    SelectionState& s = SEL.s;
    s = SelectionState{};
    s.active = 1;
    SEL.w.base = 0;
    std::fill(SEL.w.words.begin(), SEL.w.words.end(), 0);
    SEL.fullSaid = false;
}

// Member handles of h, read 10 at a time until a member of number 0 (or the end).
template <typename Visit>
void forEachMember10(const ElementHandle& h, Visit visit) {
    ElementHandle m[10];
    for (int start = 0; start < 32767; start += 10) {
        MS_memb_ReadMemberHandles(h, 10, start, m);
        for (const ElementHandle& e : m) {
            if (e.number == 0) return;
            visit(e);
        }
    }
}

// Every selected element in list order (a copy: visit may change the list).
std::vector<ElementHandle> selected() {
    std::vector<ElementHandle> out;
    std::uint16_t model = 0;
    // Stops before word T, the closing 0, which would otherwise be taken for a new segment. The
    // list 0 2 7 9 0 gives {2, 7} and {2, 9}.
    for (std::int32_t p = 1; p < SEL.s.total;) {
        const std::uint16_t v = SEL.w.at(p);
        if (v == 0) {
            model = SEL.w.at(p + 1);
            out.push_back({model, SEL.w.at(p + 2)});
            p += 3;
        } else {
            out.push_back({model, v});
            ++p;
        }
    }
    return out;
}

}  // namespace

const SelectionState& MS_sel_State() { return SEL.s; }

// A 0 can mean an index outside the list, but also the start of a segment or the closing word.
std::uint16_t MS_sel_Word(std::int32_t i) { return i >= 1 && i <= SEL.s.total ? SEL.w.at(i) : 0; }

// Drops everything, a saved selection included, without going through the dependents as
// MS_sel_ClearSelection does. The blocks are freed before the structures are overwritten because
// their numbers are kept nowhere else.
void MS_sel_Reset() {
    emptyList();
    if (BITS.block >= 0) MS_blk_Free(BITS.block);
    if (SAVED.block >= 0) MS_blk_Free(SAVED.block);
    BITS = Bitmaps{};
    SAVED = Saved{};
}

void MS_sel_BitmapOp(int op, const ElementHandle& h, std::int16_t& was) {
    std::int16_t grew = 0;
    MS_sel_BitmapOp(op, h, was, grew);
}

void MS_sel_BitmapOp(int op, const ElementHandle& h, std::int16_t& was, std::int16_t& grew) {
    // For ops 1 and 0, was tells whether the bit changed: 0 newly set, 1 newly cleared, -1 no
    // change. Op 2 gives the bit itself. A bad op or row also leaves -1, with grew still 1; grew =
    // 0 means that the page could not be provided.
    was = -1;
    grew = 1;
    if (op < 0 || op > 2 || !validRow(h.model)) return;
    if (!cachePage(h.model)) {
        grew = 0;
        return;
    }
    // Element 19 is bit 3 of byte 2 (mask 8). The change is made in the cached page and reaches
    // the block when that page is written back.
    std::uint8_t& byte = BITS.page[h.number / 8];
    const auto mask = static_cast<std::uint8_t>(1u << (h.number % 8));
    const bool set = (byte & mask) != 0;
    switch (op) {
    case 1:
        if (set) return;
        byte = static_cast<std::uint8_t>(byte | mask);
        was = 0;
        return;
    case 0:
        if (!set) return;
        byte = static_cast<std::uint8_t>(byte & ~mask);
        was = 1;
        return;
    default: was = set ? 1 : 0; return;
    }
}

// Zeroes the pages but keeps the block for reuse; without one it allocates the first page and
// returns 1 if that fails. The counts are cleared while the list words stay, so the list must be
// emptied afterwards, as MS_sel_ClearSelection does.
std::int16_t MS_sel_ReleaseBitmaps() {
    if (BITS.block < 0) {
        if (!ensureBlock()) return 1;
    } else {
        std::vector<std::uint8_t> zero(kBitmapPageBytes, 0);
        for (int p = 1; p <= BITS.pages; ++p) {
            MS_blk_WriteBytesLong(BITS.block, (p - 1) * kBitmapPageBytes, zero.data(), kBitmapPageBytes);
        }
    }
    std::fill(BITS.page.begin(), BITS.page.end(), 0);
    BITS.cachedRow = -1;
    for (int m = 1; m <= kModelTableSize; ++m) SEL.s.count[m] = 0;
    return 0;
}

// The result tells only whether there was room: 0 covers an added element, one already selected
// and one that is ignored.
std::int16_t MS_sel_AddElement(const ElementHandle& h) {
    if (h.model == 0 || h.number == 0 || !validRow(h.model) || MS_services().deferred(h)) return 0;
    SelectionState& s = SEL.s;
    const int row = h.model;
    const bool hasSegment = s.count[row] > 0;
    // The first element of a model costs three words (0, row, number), a later one a single word.
    // Checking before the bit is set keeps a refused element from being marked without being
    // listed.
    if (s.total + (hasSegment ? 1 : 3) >= kSelectionWords) {
        sayFull();
        return 1;
    }
    std::int16_t was = 0, grew = 0;
    MS_sel_BitmapOp(1, h, was, grew);
    if (grew == 0) {
        sayFull();
        return 1;
    }
    // The bit was already set, which keeps duplicates out of the list. It also holds for an
    // element marked through its annotation by MS_ref_UpdateDependents, which then gets no entry
    // of its own.
    if (was == -1) return 0;
    if (!hasSegment) {
        const std::int32_t t = s.total;
        s.start[row] = t;
        s.count[row] = 1;
        SEL.w.at(t + 1) = static_cast<std::uint16_t>(row);
        SEL.w.at(t + 2) = h.number;
        SEL.w.at(t + 3) = 0;
        s.total = t + 3;
        s.lastStarted = static_cast<std::uint16_t>(row);
    } else {
        // The index just behind the model's last element, where the next segment's 0 or the
        // closing 0 stands. With start 1 and count 1 this is index 4.
        const std::int32_t i = s.start[row] + s.count[row] + 2;
        insertWord(i, h.number);
        ++s.count[row];
        for (int m = 1; m <= kModelTableSize; ++m) {
            // The segment that follows starts exactly at i, so the comparison has to include
            // equality.
            if (m != row && s.count[m] > 0 && s.start[m] >= i) ++s.start[m];
        }
        // A walk standing at i is moved past the new word, so it does not visit an element added
        // there.
        if (s.position >= i) ++s.position;
    }
    MS_ref_UpdateDependents(h, 1);
    return 0;
}

void MS_sel_RemoveElement(const ElementHandle& h) {
    if (h.model == 0 || h.number == 0 || !validRow(h.model)) return;
    SelectionState& s = SEL.s;
    const int row = h.model;
    if (s.count[row] <= 0) return;
    std::int16_t was = 0;
    MS_sel_BitmapOp(0, h, was);
    if (was != 1) return;
    // Done while h still exists, since its members are found through it. In ExchangeMode 1 the
    // members keep their bits.
    if (ExchangeMode != 1) MS_ref_UpdateDependents(h, 0);
    const std::int32_t first = s.start[row] + 2;
    const std::int32_t end = first + s.count[row];
    std::int32_t at = 0;
    for (std::int32_t i = first; i < end && at == 0; ++i) {
        if (SEL.w.at(i) == h.number) at = i;
    }
    // The element had a bit but no entry, as members marked through their annotation do; clearing
    // the bit was enough.
    if (at == 0) return;
    if (--s.count[row] == 0) {
        // The model's last element takes the whole segment with it. From 0 2 7 0 3 5 0, removing 7
        // leaves 0 3 5 0, and the start of model 3 goes from 4 to 1.
        const std::int32_t from = s.start[row];
        s.start[row] = 0;
        removeWords(from, 3);
    } else {
        removeWords(at, 1);
    }
}

void MS_sel_IsSelected(const ElementHandle& h, std::int16_t& state) {
    state = 0;
    // The count is tested first, so a model with nothing listed answers 0 without bringing in its
    // bitmap page. With a segment present the bit decides, so marked members that are not listed
    // answer 1 too.
    if (h.model == 0 || h.number == 0 || !validRow(h.model) || SEL.s.count[h.model] <= 0) return;
    state = testBit(h) ? 1 : 0;
}

void MS_sel_NextSelected(ElementHandle& restart, ElementHandle& h) {
    SelectionState& s = SEL.s;
    // restart only says whether to begin anew; any other handle goes on from the shared position,
    // so two walks cannot run side by side. It is read before h is cleared, which lets a caller
    // pass the same handle for both.
    const bool fromStart = restart.model == 0 && restart.number == 0;
    h = ElementHandle{};
    if (fromStart) s.position = 1;
    const std::int32_t p = s.position;
    if (p < 1 || p >= s.total) return;
    const std::uint16_t v = SEL.w.at(p);
    if (v == 0) {
        // The model is remembered because the following words of the segment hold element numbers
        // alone.
        s.currentModel = SEL.w.at(p + 1);
        h = ElementHandle{s.currentModel, SEL.w.at(p + 2)};
        s.position = p + 3;
    } else {
        h = ElementHandle{s.currentModel, v};
        s.position = p + 1;
    }
}

std::int16_t MS_sel_BringForward(const ElementHandle& h) {
    std::int16_t state = 0;
    MS_sel_IsSelected(h, state);
    if (state == 0) return 0;
    SelectionState& s = SEL.s;
    const std::int32_t last = s.position - 1;  // the entry just returned
    // The swap must stay within one segment, since the entries do not name their model themselves.
    if (last < 1 || last >= s.total || s.currentModel != h.model) return 0;
    const std::int32_t end = s.start[h.model] + 2 + s.count[h.model];
    for (std::int32_t i = last; i < end; ++i) {
        if (SEL.w.at(i) != h.number) continue;
        // h takes the place of the entry just returned, which moves to h's old place and will be
        // met again. With 0 2 7 9 12 0 and 7 just returned, bringing 12 forward gives 0 2 12 9 7
        // 0, so the walk goes on with 9 and then 7.
        std::swap(SEL.w.at(i), SEL.w.at(last));
        return 1;
    }
    return 0;
}

void MS_sel_ClearSelection() {
    if (SEL.s.active != 0) {
        for (const ElementHandle& e : selected()) {
            std::int16_t was = 0;
            MS_sel_BitmapOp(0, e, was);
            // Skipped when the bit was already gone, for instance because the element was also a
            // member of an annotation handled earlier.
            if (was == 1) MS_ref_UpdateDependents(e, 0);
        }
    }
    MS_sel_ReleaseBitmaps();
    emptyList();
}

std::int16_t MS_sel_SaveSelection(int op) {
    if (op == 1) {
        // Every refusal comes before the first change, so a result of 1 leaves the selection as it
        // was.
        if (BITS.block < 0 || SAVED.held) return 1;
        const std::int32_t pages = BITS.pages;
        const std::int16_t copy = MS_blk_Allocate(pages * kBitmapPageBytes);
        if (copy < 0) return 1;
        // Brings the latest changes into the block, which is what the loop below copies.
        writeBackPage();
        std::vector<std::uint8_t> page(kBitmapPageBytes), zero(kBitmapPageBytes, 0);
        for (int p = 1; p <= pages; ++p) {
            const std::int32_t at = (p - 1) * kBitmapPageBytes;
            MS_blk_ReadBytesLong(BITS.block, at, page.data(), kBitmapPageBytes);
            MS_blk_WriteBytesLong(copy, at, page.data(), kBitmapPageBytes);
            MS_blk_WriteBytesLong(BITS.block, at, zero.data(), kBitmapPageBytes);
        }
        SAVED.held = true;
        SAVED.s = SEL.s;
        SAVED.words.assign(&SEL.w.at(1), &SEL.w.at(1) + SEL.s.total);
        SAVED.block = copy;
        SAVED.pages = pages;
        // emptyList sets active to 1, so the caller's value is carried across.
        const std::int16_t active = SEL.s.active;
        emptyList();
        SEL.s.active = active;
        std::fill(BITS.page.begin(), BITS.page.end(), 0);
        BITS.cachedRow = -1;
        return 0;
    }
    // Any op other than 1 restores. What was selected since the save is dropped, without updating
    // its dependents.
    if (!SAVED.held) return 1;
    SEL.s = SAVED.s;
    SEL.w.base = 0;
    std::fill(SEL.w.words.begin(), SEL.w.words.end(), 0);
    // Goes in from index 1, as base is 0 and the list counts from 1.
    std::copy(SAVED.words.begin(), SAVED.words.end(), SEL.w.words.begin() + 1);
    // Pages grown since the save are cleared; the saved ones come back.
    std::vector<std::uint8_t> page(kBitmapPageBytes), zero(kBitmapPageBytes, 0);
    for (int p = 1; p <= BITS.pages; ++p) {
        const std::int32_t at = (p - 1) * kBitmapPageBytes;
        if (p <= SAVED.pages) {
            MS_blk_ReadBytesLong(SAVED.block, at, page.data(), kBitmapPageBytes);
            MS_blk_WriteBytesLong(BITS.block, at, page.data(), kBitmapPageBytes);
        } else {
            MS_blk_WriteBytesLong(BITS.block, at, zero.data(), kBitmapPageBytes);
        }
    }
    MS_blk_Free(SAVED.block);
    SAVED = Saved{};
    // The cached page belongs to the dropped selection. It is forgotten without being written
    // back, which would spoil the page just restored.
    BITS.cachedRow = -1;
    return 0;
}

void MS_sel_CheckFirstInContainer(std::int16_t& result) {
    result = 0;
    if (SEL.s.total <= 1) return;
    const int row = CURMODEL.currentRow;
    // Words 2 and 3 are the model and first element of the first segment; word 1 is its 0.
    const ElementHandle first{SEL.w.at(2), SEL.w.at(3)};
    Status err = 0;
    MS_elem_CheckHandle(first, err);
    if (err == 0) {
        std::int16_t isSub = 0;
        ElementHandle c;
        MS_cont_GetCurrent(isSub, c);
        // 1 when the element's owner is the current container, 2 when it is another; 0 is left for
        // an empty selection or a handle that fails the check.
        result = MS_dir_ReadWord(dirent::ownerWord(first.number)) == c.number ? 1 : 2;
    }
    // Puts back the row that was current on entry, as checking the handle can leave another model
    // selected.
    if (row != 0) MS_model_Select(row);
}

// --- Member-wide operations ---------------------------------------------------------------

void MS_memb_FlagMembers(int op, const ElementHandle& h) {
    if (op != 1 && op != 2 && op != 4 && op != 5) return;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    const bool set = op == 2 || op == 5;
    if (typeOf(h.number) >= 3011) {
        forEachMember10(h, [&](const ElementHandle& m) { MS_elem_SetMarkFlag(set ? 4 : 3, m); });
    }
    // Members get code 4 or 3 in either case, h itself 2 or 1 for ops 2 and 1 and the members'
    // codes for ops 5 and 4. Op 2 thus gives members 4 and h 2; op 5 gives 4 to both.
    const int self = op <= 2 ? (set ? 2 : 1) : (set ? 4 : 3);
    MS_elem_SetMarkFlag(self, h);
}

void MS_sel_FlagSelection(int mode, int inherit) {
    std::int16_t first = 0;
    MS_sel_CheckFirstInContainer(first);
    if (first == 0) return;
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, inherit);
    // Mode 0 becomes op 4 and mode 1 op 5. The drawing call below still runs under the classes set
    // above; the caller's scan state returns when keep goes out of scope.
    for (const ElementHandle& e : selected()) MS_memb_FlagMembers(mode + 4, e);
    std::int16_t out = 0;
    MS_services().drawElement(4, mode == 0 ? 3 : 2, {}, out);
}

void MS_sel_HighlightSelection(int mode) {
    switch (mode) {
    case 1: MS_sel_FlagSelection(0, 0); return;
    case 2: MS_sel_FlagSelection(1, 0); return;
    case 0:
    case 3: break;
    default: return;
    }
    std::int16_t out = 0;
    MS_services().drawElement(4, 1, {}, out);
    const int code = mode == 0 ? 12 : 11;
    for (const ElementHandle& e : selected()) {
        // The element gets its call whatever the check says; the check decides whether its type
        // can be read and its members visited.
        MS_services().showHide(code, e);
        Status err = 0;
        MS_elem_CheckHandle(e, err);
        if (err == 0 && typeOf(e.number) >= 3011) {
            forEachMember10(e, [&](const ElementHandle& m) { MS_services().showHide(code, m); });
        }
    }
    if (mode == 3) MS_services().drawElement(4, 0, {}, out);
}

namespace {

void setVisibleAndMark(const ElementHandle& h, int visible, int mark) {
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    // The whole record is read, changed in one or two words and packed again, so the other
    // attributes keep their values. A negative mark leaves word 12 alone.
    MS_attr_GetAttributes(h, rec, len);
    if (len == 0) return;
    rec[2] = static_cast<std::int16_t>(visible);
    if (mark >= 0) rec[12] = static_cast<std::int16_t>(mark);
    MS_attr_PackDirectoryEntry(h, rec);
}

// Deletes the members of h (ops 4 and 5; op 5 erases each first): splines
// with secondary data (type 15 subtype 2) first, then the rest from the front.
void deleteMembers(const ElementHandle& h, bool erase) {
    std::int16_t out = 0;
    int k = 0;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(h, 1, k, m);
        if (m[0].number == 0) break;
        Status err = 0;
        MS_elem_CheckHandle(m[0], err);
        const bool spline = err == 0 && typeOf(m[0].number) == etype::conic && subtypeOf(m[0].number) == 2;
        if (!spline) {
            ++k;
            continue;
        }
        // Erasing comes first, while the element still has the data to be drawn from.
        if (erase) MS_services().drawElement(5, 1, m[0], out);
        Status st = 0;
        MS_ref_RemoveReference(h, m[0], st);
        MS_elem_FreeSplineData(m[0], st);
        // A member that stayed listed is stepped over.
        ElementHandle again[1];
        MS_memb_ReadMemberHandles(h, 1, k, again);
        if (again[0] == m[0]) ++k;
    }
    for (int i = 0; i < k; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(h, 1, 0, m);
        if (m[0].number == 0) break;
        if (erase) MS_services().drawElement(5, 1, m[0], out);
        Status st = 0;
        // The reference goes before the element, so that h's list does not name a deleted element.
        // Position 0 is read each time because the rest moves down.
        MS_ref_RemoveReference(h, m[0], st);
        MS_elem_DeleteElement(m[0], st);
        ElementHandle again[1];
        MS_memb_ReadMemberHandles(h, 1, 0, again);
        if (again[0] == m[0]) break;  // it could not be released: the rest stays
    }
}

}  // namespace

void MS_memb_ApplyToComposite(const ElementHandle& h, int op) {
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    if (type == 0 || count < 1 || op < 2 || op > 11) return;
    std::int16_t out = 0;
    if (op == 4 || op == 5) {
        if (op == 5) MS_services().drawElement(5, 1, h, out);
        deleteMembers(h, op == 5);
        return;
    }
    if (op == 2) {
        MS_services().drawElement(5, 0, h, out);
        return;
    }
    // Members come first and h last. Ops 3 and 8 use the same flag codes as MS_memb_FlagMembers
    // ops 2 and 1; for ops 6 and 7 the members take codes 11 and 12, h itself 1 and 2.
    for (int i = 0; i < count; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(h, 1, i, m);
        if (m[0].number == 0) continue;
        switch (op) {
        case 3: MS_elem_SetMarkFlag(4, m[0]); break;
        case 6: MS_services().showHide(11, m[0]); break;
        case 7: MS_services().showHide(12, m[0]); break;
        case 8: MS_elem_SetMarkFlag(3, m[0]); break;
        case 9: setVisibleAndMark(m[0], 1, 0); break;
        case 10: setVisibleAndMark(m[0], 1, -1); break;
        case 11: setVisibleAndMark(m[0], 0, -1); break;
        default: break;
        }
    }
    switch (op) {
    case 3: MS_elem_SetMarkFlag(2, h); break;
    case 6: MS_services().showHide(1, h); break;
    case 7: MS_services().showHide(2, h); break;
    case 8: MS_elem_SetMarkFlag(1, h); break;
    case 9: setVisibleAndMark(h, 1, 0); break;
    case 10: setVisibleAndMark(h, 1, -1); break;
    case 11: setVisibleAndMark(h, 0, -1); break;
    default: break;
    }
}

namespace {

constexpr Status kKeep = 2;

// One decision of the deletion scan on a selected element: true when the
// element left the selection (deleted or not), false when it stays.
bool decide(const ElementHandle& h, Status& status, std::vector<ElementHandle>& kept) {
    Status verdict = 0;
    MS_elem_CheckModifiable(h, verdict);
    if (verdict == kKeep) return false;
    // Any other non-zero verdict takes the element out of the selection undeleted and leaves
    // status as it was.
    if (verdict != 0) {
        MS_sel_RemoveElement(h);
        return true;
    }
    const int type = typeOf(h.number);
    const int subtype = subtypeOf(h.number);
    Status st = 0;
    if (type == etype::noteAnnotation && subtype == 2) {
        // Remembered so that neither the rest of this pass nor the second one decides on it again.
        kept.push_back(h);
        return false;
    }
    if (type > etype::noteAnnotation) {
        // Deselecting comes before the deletion because it clears the members' bits through h,
        // which needs the member list intact. h has no deletion call of its own here:
        // MS_ref_RemoveReference removes it once its last member goes.
        MS_sel_RemoveElement(h);
        MS_memb_ApplyToComposite(h, 4);
    } else if (type == etype::conic && subtype == 2) {
        MS_elem_FreeSplineData(h, st);
    } else {
        MS_sel_RemoveElement(h);
        MS_elem_DeleteElement(h, st);
    }
    // Whatever the deletion did, the element has left the selection: the
    // scan never meets it again.
    MS_sel_RemoveElement(h);
    status = 0;
    return true;
}

bool isKept(const std::vector<ElementHandle>& kept, const ElementHandle& h) {
    return std::find(kept.begin(), kept.end(), h) != kept.end();
}

}  // namespace

void MS_sel_DeleteSelected(int mode, Status& status) {
    // Stays 4 unless decide carries out a deletion; any mode other than 1 just clears the
    // selection.
    status = 4;
    if (mode == 1) {
        // The scan starts again from the beginning after every element that
        // leaves the selection. Everything in front of the walk position is
        // then either kept for good or a curve that stayed for its
        // dependents, so a restart only needs to look at those curves again
        // (in list order) before going on where it was: the same decisions
        // in the same order, in time linear in the number selected.
        std::vector<ElementHandle> kept;
        // The second pass walks the remaining list from the start and gives curves that stayed
        // another chance. kept carries over, staying starts empty.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<ElementHandle> staying;  // curves kept for their dependents, in list order
            ElementHandle restart, h;
            MS_sel_NextSelected(restart, h);
            // The bound ends the walk even if the list does not shrink as expected.
            for (std::int64_t guard = 0; h.number != 0 && guard < 4 * std::int64_t{kSelectionWords}; ++guard) {
                if (!isKept(kept, h)) {
                    if (!decide(h, status, kept)) {
                        if (!isKept(kept, h)) staying.push_back(h);
                    } else {
                        // Look at the curves in front again; any that goes
                        // restarts this look.
                        for (bool again = true; again;) {
                            again = false;
                            for (std::size_t i = 0; i < staying.size(); ++i) {
                                std::int16_t state = 0;
                                // Deleting another element may have taken this one out of the
                                // selection, so it is tested before decide looks at it.
                                MS_sel_IsSelected(staying[i], state);
                                if (state == 0) {
                                    staying.erase(staying.begin() + static_cast<std::ptrdiff_t>(i));
                                    again = true;
                                    break;
                                }
                                // A curve held back by a dependent annotation can go once that
                                // annotation is deleted, and its going may in turn free another;
                                // hence the new look from the front.
                                if (decide(staying[i], status, kept)) {
                                    staying.erase(staying.begin() + static_cast<std::ptrdiff_t>(i));
                                    again = true;
                                    break;
                                }
                            }
                        }
                    }
                }
                // A handle with a non-zero number makes the walk continue and not restart;
                // removeWords has already corrected the position for anything removed.
                ElementHandle previous = h;
                MS_sel_NextSelected(previous, h);
            }
        }
    }
    // What was kept is deselected too, so the selection ends up empty in every mode.
    MS_sel_ClearSelection();
}

void MS_sel_CheckSelectedSplines() {
    for (const ElementHandle& e : selected()) {
        Status err = 0;
        MS_elem_CheckHandle(e, err);
        if (err != 0 || typeOf(e.number) != etype::conic) continue;
        const int subtype = subtypeOf(e.number);
        if (subtype != 0 && subtype != 1 && subtype != 4) continue;
        const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(e.number));
        const int length = MS_heap_ReadWord(record::lengthWord(r));
        if (length < 2) continue;
        // The last dword of the record names the dependents list: the low word is the count, the
        // high word the element. 0x00120003 means 3 entries in element 18.
        const std::uint32_t last = MS_heap_ReadDword(r + length - 1);
        const int n = static_cast<int>(last & 0xffff);
        const ElementHandle list{e.model, static_cast<std::uint16_t>(last >> 16)};
        MS_elem_CheckHandle(list, err);
        if (err != 0) continue;
        const auto lr = static_cast<std::int32_t>(MS_elem_RecordOffset(list.number));
        // Payload words less the count word: length 5 gives 2 x 4 - 1 = 7 entries, and the loop
        // stops there even if n is larger.
        const int room = 2 * (MS_heap_ReadWord(record::lengthWord(lr)) - 1) - 1;
        for (int i = 1; i <= n && i <= room; ++i) {
            const std::uint16_t d = MS_heap_ReadWord(record::payloadWord(lr, i));
            // The bit is tested directly, so a dependent marked through a selected annotation
            // counts as selected.
            if (d == 0 || testBit({e.model, d})) continue;
            std::int16_t out = 0;
            MS_services().drawElement(5, 0, e, out);
            MS_services().clearMessageLine(3);
            MS_services().showMessage(30);
            // One unselected dependent is enough; the curve is reported once.
            break;
        }
    }
}

FenceSelection FENCESELECTION;

void MS_sel_ClearCandidateList() { FENCESELECTION = FenceSelection{}; }

std::int16_t MS_sel_StepBack() {
    if (SEL.s.position <= 1) return 0;
    // Undoes one MS_sel_NextSelected. After the first element of a segment the position is p + 3,
    // so one word back is its number at p + 2, which is returned again with the model still
    // remembered.
    --SEL.s.position;
    return 1;
}
