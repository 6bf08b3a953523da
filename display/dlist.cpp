// display/dlist.cpp — the display list, its stored form and its loading.
#include "display/dlist.h"

#include <algorithm>
#include <cstring>

#include "common/event.h"
#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/draw.h"
#include "platform/gwl.h"
#include "store/elem_copy.h"
#include "store/attr.h"
#include "display/seg.h"
#include "display/services.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"

// Keeps the drawings shown together as numbered rows in DISPLIST and mirrors their settings in a
// data element of the list model. Adding a drawing attaches it as a model, writes its stored words
// and then fills the row; a change of one field goes to the row first and to its stored word after
// that. DISPLIST.order maps a position to a 0-based row and has to stay the inverse of the order
// fields in the rows. Stored writes run with the main model as work model. The command workers
// loop on operator input, name an entry and call the editing methods.
DisplayListBlock DISPLIST;
std::int16_t DisplayQuiet = 0;

namespace {

// Rows are numbered from 1 and n is not checked here, so a caller holding an operator's number has
// to pass it through outside first. Row 1 is entries[0].
std::uint8_t* rowOf(int n) { return DISPLIST.entries[n - 1]; }
std::int16_t get(int n, int off) { return le::s16(rowOf(n) + off); }
void put(int n, int off, std::int16_t v) { le::put16(rowOf(n) + off, static_cast<std::uint16_t>(v)); }

// Entry numbers come typed from the operator too: below 1 is as bad as
// above the capacity.
bool outside(int n) { return n < 1 || n > DISPLIST.capacity || n > kDisplayListRows; }
// A number of -1 marks a row as free. Row 0 in a used row means something else: the entry is
// listed but its model is not loaded.
bool freeRow(int n) { return get(n, dlrow::number) == -1; }

constexpr ElementHandle kNone{};

// The main model is the work model for writes into the stored list.
struct MainAsWork {
    // Row of the work model found at construction; 0 means there is nothing to put back. A caller
    // may set it to 0 to keep the destructor from restoring the role.
    int before = 0;
    bool ok = false;
    MainAsWork() {
        before = MS_model_GetWorkRow();
        ok = MS_model_SetRole(kWorkModelNumber, 1, 0) == 0;
    }
    // The saved value is a row, while the role is set by model number, so the number is looked up
    // again here. The guard must end before code that relies on the earlier work model.
    ~MainAsWork() {
        if (before) MS_model_SetRole(MS_model_RowNumber(before), 1, 0);
    }
};

ElementHandle listElement() {
    ElementHandle h;
    DSP_dlist_ListElement(h);
    return h;
}

// Packs the settings into 32 bytes, two bytes a field, with the identifier from byte 12 on. The
// fields share words: state 1 and order 3 give w[0] = 0x00030001. An identifier shorter than 20
// characters is filled up with zero bytes here, unlike the blanks used in the rows.
void storedWords(std::int16_t state, std::int16_t order, std::int16_t colour, std::int16_t shown,
                 std::int16_t plotted, const char* id, std::uint32_t w[kStoredEntryWords]) {
    std::uint8_t b[32] = {};
    le::put16(b + 0, static_cast<std::uint16_t>(state));
    le::put16(b + 2, static_cast<std::uint16_t>(order));
    le::put16(b + 4, static_cast<std::uint16_t>(colour));
    le::put16(b + 6, static_cast<std::uint16_t>(shown));
    le::put16(b + 8, static_cast<std::uint16_t>(plotted));
    if (id) std::memcpy(b + 12, id, std::min<std::size_t>(20, std::strlen(id)));
    for (int k = 0; k < 8; ++k) w[k] = le::u32(b + 4 * k);
}

// Frees the row but leaves its plotted flag and identifier bytes behind, so a search by identifier
// has to test the number as well.
void clearRow(int n) {
    put(n, dlrow::number, -1);
    for (int off : {dlrow::row, dlrow::state, dlrow::order, dlrow::colour, dlrow::shown}) put(n, off, 0);
}

}  // namespace

int DSP_dlist_GetMode() { return DISPLIST.mode; }

// Resets the whole block, then marks the rows free, since a zeroed number would not read as free.
// The two colour switches are carried across the reset because they are settings of the display
// and not of one list.
void DSP_dlist_Init() {
    const std::int16_t byOverlay = DISPLIST.colourByOverlay, own = DISPLIST.ownColours;
    DISPLIST = DisplayListBlock{};
    for (int n = 1; n <= kDisplayListRows; ++n) put(n, dlrow::number, -1);
    DISPLIST.colourByOverlay = byOverlay;
    DISPLIST.ownColours = own;
}

std::int16_t DSP_dlist_DefaultMode() { return DEFAULTS.overlay_mode ? 1 : 2; }

std::int16_t DSP_dlist_ApplyDefaultMode() {
    // Mode 0 means that no list is in use. It is left at 0 here, so changing the default cannot
    // switch a list on.
    if (DISPLIST.mode == 0) return 0;
    DISPLIST.mode = DSP_dlist_DefaultMode();
    return DISPLIST.mode;
}

// Swaps modes 1 and 2 and returns the mode that was in force before the swap, or 0 with no list in
// use.
std::int16_t DSP_dlist_ToggleMode() {
    const std::int16_t before = DISPLIST.mode;
    if (before == 0) return 0;
    DISPLIST.mode = before == 1 ? 2 : 1;
    return before;
}

// Deletes the loaded models first, while the rows still name them, and then resets the block. A
// failed deletion is reported in the result but does not stop the reset. The mode is set last
// because the reset would overwrite it.
std::int16_t DSP_dlist_Clear(int mode) {
    std::int16_t failed = 0;
    if (DISPLIST.mode != 0) {
        for (int n = 1; n <= kDisplayListRows; ++n)
            if (get(n, dlrow::number) > 0 && get(n, dlrow::row) > 0 &&
                MS_model_Delete(static_cast<std::uint16_t>(get(n, dlrow::number))) != 0)
                failed = 1;
        // The list model is deleted only when it has a number of its own; when the main model
        // carries the list it has to stay.
        if (DISPLIST.listModelNumber > 0 && DISPLIST.listModelNumber != kWorkModelNumber &&
            MS_model_Delete(static_cast<std::uint16_t>(DISPLIST.listModelNumber)) != 0)
            failed = 1;
    }
    DSP_dlist_Init();
    DISPLIST.mode = static_cast<std::int16_t>(mode);
    return failed;
}

std::int16_t DSP_dlist_Release() {
    if (DISPLIST.mode == 0) return 0;
    std::int16_t failed = 0;
    if (DISPLIST.listModelNumber > 0 && DISPLIST.listModelNumber != kWorkModelNumber &&
        MS_model_Delete(static_cast<std::uint16_t>(DISPLIST.listModelNumber)) != 0) {
        kvdtrdv_status_printf("display list: model %d cannot be deleted\n", DISPLIST.listModelNumber);
        failed = 1;
    }
    // Walks the rows up to used, so a caller filling rows has to count each one as soon as it is
    // set, or its model is missed here. Entries with row 0 have no model to delete and are just
    // cleared.
    for (int n = 1; n <= DISPLIST.used; ++n) {
        const std::int16_t number = get(n, dlrow::number);
        if (number > 0 && get(n, dlrow::row) > 0 && MS_model_Delete(static_cast<std::uint16_t>(number)) != 0) {
            kvdtrdv_status_printf("display list: model %d of a listed drawing cannot be deleted\n", number);
            failed = 1;
        }
        clearRow(n);
    }
    DISPLIST.used = 0;
    DISPLIST.mode = 0;
    return failed;
}

std::int16_t DSP_dlist_SetListModel(std::int16_t number, std::int16_t row, const char* name) {
    DISPLIST.listModelNumber = number;
    DISPLIST.listModelRow = row;
    std::memset(DISPLIST.listId, 0, sizeof DISPLIST.listId);
    if (name) std::memcpy(DISPLIST.listId, name, std::min<std::size_t>(20, std::strlen(name)));
    return 0;
}

void DSP_dlist_ListElement(ElementHandle& h) { h = {static_cast<std::uint16_t>(DISPLIST.listModelRow), 8}; }

// Returns the model row of the entry whose state is 1, or 0 when no entry is active. This is how
// the stored-field writer finds the model that gets the work role back.
std::int16_t DSP_dlist_ActiveModelRow() {
    for (int n = 1; n <= kDisplayListRows; ++n)
        if (get(n, dlrow::state) == 1 && !freeRow(n)) return get(n, dlrow::row);
    return 0;
}

// Fills a row without touching DISPLIST.used; counting the entry is left to the caller. The
// identifier is padded with blanks to 20 characters, the form the duplicate check compares.
// Returns 2 when n is out of range.
std::int16_t DSP_dlist_SetEntry(int n, std::int16_t number, std::int16_t row, std::int16_t state, std::int16_t order,
                                std::int16_t colour, std::int16_t shown, std::int16_t plotted, const char* id) {
    if (outside(n)) return 2;
    put(n, dlrow::number, number);
    put(n, dlrow::row, row);
    put(n, dlrow::state, state);
    put(n, dlrow::order, order);
    put(n, dlrow::colour, colour);
    put(n, dlrow::shown, shown);
    put(n, dlrow::plotted, plotted);
    std::memset(rowOf(n) + dlrow::id, ' ', 20);
    if (id) std::memcpy(rowOf(n) + dlrow::id, id, std::min<std::size_t>(20, std::strlen(id)));
    // The order array holds 0-based rows: entry 3 at position 2 stores 2 in order[1]. An order
    // outside the array leaves the array as it was.
    if (order >= 1 && order <= kDisplayListRows) DISPLIST.order[order - 1] = static_cast<std::int16_t>(n - 1);
    return 0;
}

// Writes the stored form of entry n at an offset of n - 1 whole entries. It returns 2, with
// nothing written, when n is out of range or the main model cannot take the work role.
std::int16_t DSP_dlist_StoreEntry(int n, std::int16_t state, std::int16_t order, std::int16_t colour,
                                  std::int16_t shown, std::int16_t plotted, const char* id) {
    if (outside(n)) return 2;
    MainAsWork main;
    if (!main.ok) return 2;
    std::uint32_t w[kStoredEntryWords];
    storedWords(state, order, colour, shown, plotted, id, w);
    MS_elem_WriteData(listElement(), kStoredEntryWords, kStoredEntryWords * (n - 1), w);
    return 0;
}

// Takes a 0-based row, unlike most methods here, and fields 0 to 4 for state, order, colour, shown
// and plotted. Arguments out of range are ignored and still give 0.
std::int16_t DSP_dlist_StoreField(int r, int field, std::int16_t value) {
    if (r < 0 || r >= kDisplayListRows || field < 0 || field > 4) return 0;
    {
        MainAsWork main;
        // The offset counts 16-bit words, 16 to a stored entry: the shown field (3) of row 2 is
        // word 35.
        if (main.ok) MS_elem_WriteDataWords0(listElement(), 1, 16 * r + field, &value);
        // Cancels the restore in the destructor, because the work role goes to the active entry's
        // model below and not to the one that had it before. With no active entry the main model
        // keeps the role.
        main.before = 0;
    }
    if (const int active = DSP_dlist_ActiveModelRow()) MS_model_SetRole(MS_model_RowNumber(active), 1, 0);
    return 0;
}

// Takes the first free row and puts the entry at the last position, so the row number and the
// position can differ. The stored entry is written before the row. Returns 1 when the list is full
// and 2 when there is no free row or a write is refused.
std::int16_t DSP_dlist_Append(std::int16_t number, std::int16_t row, const char* id) {
    if (DISPLIST.used >= DISPLIST.capacity) return 1;
    int n = 0;
    for (int i = 1; i <= kDisplayListRows && n == 0; ++i)
        if (freeRow(i)) n = i;
    if (n == 0) return 2;
    const auto order = static_cast<std::int16_t>(DISPLIST.used + 1);
    // Colours run from 1 to 120 and then repeat: row 120 gets 120 and row 121 gets 1.
    const auto colour = static_cast<std::int16_t>((n - 1) % 120 + 1);
    if (DSP_dlist_StoreEntry(n, 0, order, colour, 1, 1, id) != 0) return 2;
    if (DSP_dlist_SetEntry(n, number, row, 0, order, colour, 1, 1, id) != 0) return 2;
    ++DISPLIST.used;
    return 0;
}

// Returns 3 when the list is full, tested before the drawing is loaded; otherwise it passes on the
// code of the attach step, or 10 when the loaded drawing cannot be listed.
std::int16_t DSP_dlist_AddByName(const char* id) {
    if (DISPLIST.used >= DISPLIST.capacity) return 3;
    std::int16_t number = 0;
    std::uint16_t row = 0;
    if (const std::int16_t s = DSP_dlist_AttachDrawing(id, number, row)) return s;
    if (DSP_dlist_Append(number, static_cast<std::int16_t>(row), id) != 0) {
        MS_model_Delete(static_cast<std::uint16_t>(number));  // loaded but not listed: it goes again
        return 10;
    }
    return 0;
}

std::int16_t DSP_dlist_Activate(int n) {
    if (outside(n) || freeRow(n)) return 1;
    // At most one entry is meant to have state 1, so the previous one is set back to 0 in the row
    // and in the store before the new one is marked.
    for (int i = 1; i <= kDisplayListRows; ++i)
        if (get(i, dlrow::state) == 1) {
            put(i, dlrow::state, 0);
            DSP_dlist_StoreField(i - 1, 0, 0);
            break;
        }
    // The row has to say 1 before the stored write, because that write looks up the active row to
    // decide which model becomes the work model.
    put(n, dlrow::state, 1);
    DSP_dlist_StoreField(n - 1, 0, 1);
    MS_model_Select(get(n, dlrow::row));
    // The result is that of this role change, so a nonzero return can come after the states have
    // already been changed.
    const std::int16_t st = MS_model_SetRole(static_cast<std::uint16_t>(get(n, dlrow::number)), 1, 0);
    if (!DisplayQuiet) DSP_services().showMessage(134);
    return st;
}

std::int16_t DSP_dlist_SetColour(int n, int colour) {
    if (colour < 1 || colour > 120 || outside(n) || freeRow(n)) return 1;
    const ElementHandle h{static_cast<std::uint16_t>(get(n, dlrow::row)), 0};
    std::int32_t before = 0, after = 0;
    // The colour is read before and after the row changes, since recolouring existing segments
    // needs both the old and the new value.
    DSP_dlist_ColourOfModel(h, before);
    put(n, dlrow::colour, static_cast<std::int16_t>(colour));
    DSP_dlist_StoreField(n - 1, 2, static_cast<std::int16_t>(colour));
    DSP_dlist_ColourOfModel(h, after);
    if (DISPLIST.colourByOverlay) {
        std::int16_t drawn = 0;
        // With own colours on, swapping one colour for another is not used; everything is erased
        // and drawn again. Otherwise the model's segments are recoloured without a redraw.
        if (DISPLIST.ownColours) {
            DSP_draw_Element(0, 1, kNone, drawn);
            DSP_draw_Element(1, 0, kNone, drawn);
        } else {
            DSP_seg_RecolourModel(h.model, before, after);
        }
    }
    return 0;
}

// Records the flag in the row and in the store but draws nothing; the caller brings the display up
// to date. Flags other than 0 and 1, and free rows, give 1.
std::int16_t DSP_dlist_SetShown(int n, int flag) {
    if ((flag != 0 && flag != 1) || outside(n) || freeRow(n)) return 1;
    put(n, dlrow::shown, static_cast<std::int16_t>(flag));
    DSP_dlist_StoreField(n - 1, 3, static_cast<std::int16_t>(flag));
    return 0;
}

std::int16_t DSP_dlist_SetPlotted(int n, int flag) {
    if ((flag != 0 && flag != 1) || outside(n) || freeRow(n)) return 1;
    put(n, dlrow::plotted, static_cast<std::int16_t>(flag));
    DSP_dlist_StoreField(n - 1, 4, static_cast<std::int16_t>(flag));
    return 0;
}

// Swaps states 0 and 2. The active entry, state 1, is refused, so protecting can never leave the
// list without its active entry.
std::int16_t DSP_dlist_ToggleProtect(int n) {
    if (outside(n) || freeRow(n)) return 1;
    const std::int16_t s = get(n, dlrow::state);
    if (s != 0 && s != 2) return 1;
    put(n, dlrow::state, s == 0 ? 2 : 0);
    DSP_dlist_StoreField(n - 1, 0, s == 0 ? 2 : 0);
    return 0;
}

// Moves entry n to position p and closes the gap it leaves, keeping the order fields, their stored
// copies and the order array in step. Rows themselves do not move. Returns 1 for a position
// outside 1 to used or for a free row.
std::int16_t DSP_dlist_MoveToPosition(int n, int p) {
    if (p < 1 || p > DISPLIST.used || outside(n) || freeRow(n)) return 1;
    const int q = get(n, dlrow::order);
    auto setOrder = [](int m, int v) {
        put(m, dlrow::order, static_cast<std::int16_t>(v));
        DSP_dlist_StoreField(m - 1, 1, static_cast<std::int16_t>(v));
    };
    // Moving from 2 to 4 gives the entries at 3 and 4 the positions 2 and 3. Entry n still has
    // order 2 during the loop, so it is not caught by the range and gets its new order at the end.
    if (p > q) {
        for (int m = 1; m <= DISPLIST.used; ++m)
            if (const int o = get(m, dlrow::order); o >= q + 1 && o <= p) setOrder(m, o - 1);
        for (int i = q; i <= p - 1; ++i) DISPLIST.order[i - 1] = DISPLIST.order[i];
    } else if (p < q) {
        for (int m = 1; m <= DISPLIST.used; ++m)
            if (const int o = get(m, dlrow::order); o >= p && o <= q - 1) setOrder(m, o + 1);
        // Runs downwards so that each slot is read before it is overwritten. For a move from 4 to
        // 2, slot 4 takes what was in slot 3, then slot 3 takes what was in slot 2.
        for (int i = q; i >= p + 1; --i) DISPLIST.order[i - 1] = DISPLIST.order[i - 2];
    }
    setOrder(n, p);
    DISPLIST.order[p - 1] = static_cast<std::int16_t>(n - 1);
    return 0;
}

// Returns 1 for the active entry and 10 for a bad entry or a model that cannot be deleted. The
// model goes first, so a failed deletion leaves the list as it was.
std::int16_t DSP_dlist_Remove(int n) {
    if (outside(n) || freeRow(n)) return 10;
    if (get(n, dlrow::state) == 1) return 1;
    if (get(n, dlrow::row) > 0 && MS_model_Delete(static_cast<std::uint16_t>(get(n, dlrow::number))) != 0) return 10;
    // Moving the entry to the last position first lets the others close up, so their orders run
    // from 1 to used - 1 once it is gone.
    DSP_dlist_MoveToPosition(n, DISPLIST.used);
    const ElementHandle list = listElement();
    // Later rows move down by one in memory and in the store, which changes their entry numbers;
    // callers that remember an entry number have to adjust it.
    for (int m = n + 1; m <= DISPLIST.used; ++m) {
        std::memcpy(rowOf(m - 1), rowOf(m), kDisplayListEntryBytes);
        std::uint32_t w[kStoredEntryWords] = {};
        MainAsWork main;
        MS_elem_ReadData(list, kStoredEntryWords, kStoredEntryWords * (m - 1), w);
        MS_elem_WriteData(list, kStoredEntryWords, kStoredEntryWords * (m - 2), w);
    }
    --DISPLIST.used;
    {
        MainAsWork main;
        // The count is already reduced, so this offset is the start of the last stored entry,
        // which the shift has left as a duplicate.
        MS_elem_DeleteData(list, kStoredEntryWords, kStoredEntryWords * DISPLIST.used);
    }
    clearRow(DISPLIST.used + 1);
    // The order array names rows, and rows above n have moved down. After removing entry 2 of 4,
    // the values 2 and 3 become 1 and 2.
    for (int p = 1; p <= DISPLIST.used; ++p)
        if (DISPLIST.order[p - 1] > n - 1) --DISPLIST.order[p - 1];
    return 0;
}

namespace {

// A drawing with an owner is loaded only when the operator types the owner's
// name: 0 accepted, 101 left by a function key (or the end of input), 102 by
// a command selection. A name that cannot be read matches no typed text.
std::int16_t ownerPrompt(const std::uint8_t entry[dspentry::bytes]) {
    const DisplayServices& s = DSP_services();
    std::uint8_t probe[dspentry::bytes];
    std::memcpy(probe, entry, sizeof probe);
    // The state is changed in a copy, so the entry the caller goes on to load keeps its own state.
    le::put16(probe + dspentry::stateOffset, 2);
    char owner[8];
    const bool known = s.readOwner(probe, owner) == 0;
    const std::uint16_t m = static_cast<std::uint16_t>(SES_input_ClassBit(EV_TEXT) | SES_input_ClassBit(EV_FKEY) |
                                                       SES_input_ClassBit(EV_COMMAND));
    for (;;) {
        s.clearLine(2);
        s.showMessage(53);
        std::int16_t word = 0;
        s.wait(m, word);
        if (word == SES_EVENT_ENDED) {
            s.clearLine(2);
            return 101;
        }
        switch (s.inputEvent().cls) {
        case EV_TEXT: {
            std::uint8_t text[kDspTypedTextBytes + 1] = {};
            std::int16_t len = 0;
            s.typedText(len, text);
            // The length is clamped to the buffer before it is used as an index, so the closing
            // zero falls inside the array even for a negative or oversized length.
            text[std::clamp<int>(len, 0, kDspTypedTextBytes)] = 0;
            char name[8];
            if (known && s.packName(reinterpret_cast<const char*>(text), name) == 0 &&
                std::memcmp(name, owner, 8) == 0)
                return 0;
            s.showMessage(54);
            break;
        }
        case EV_FKEY: s.clearLine(2); return 101;
        case EV_COMMAND: s.clearLine(2); return 102;
        default: break;
        }
    }
}

}  // namespace

// Attaches the new drawing before giving up the old one, so a name that cannot be loaded leaves
// the entry unchanged. The entry keeps its state, order, colour and flags. Attach codes 1 and 2
// come back as 2 and 3; other nonzero codes pass unchanged.
std::int16_t DSP_dlist_Rename(int n, const char* id) {
    if (outside(n) || freeRow(n)) return 10;
    std::int16_t number = 0;
    std::uint16_t row = 0;
    const std::int16_t attached = DSP_dlist_AttachDrawing(id, number, row);
    if (attached == 1) return 2;
    if (attached == 2) return 3;
    if (attached != 0) return attached;
    const std::int16_t oldNumber = get(n, dlrow::number);
    const std::int16_t state = get(n, dlrow::state), order = get(n, dlrow::order), colour = get(n, dlrow::colour),
                       shown = get(n, dlrow::shown), plotted = get(n, dlrow::plotted);
    char want[21];
    std::memset(want, ' ', 20);
    // The stored-entry writer measures the identifier with strlen, so the blank-padded text needs
    // a closing zero.
    want[20] = 0;
    if (id) std::memcpy(want, id, std::min<std::size_t>(20, std::strlen(id)));
    if (DSP_dlist_StoreEntry(n, state, order, colour, shown, plotted, want) != 0 ||
        DSP_dlist_SetEntry(n, number, static_cast<std::int16_t>(row), state, order, colour, shown, plotted, want) != 0) {
        MS_model_Delete(static_cast<std::uint16_t>(number));  // loaded but not listed: it goes again
        return 10;
    }
    // The active entry's new drawing is the work drawing before the old one goes.
    if (state == 1) MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0);
    if (MS_model_Delete(static_cast<std::uint16_t>(oldNumber)) != 0) return 10;
    // Attaching left the new drawing's model selected, so the selection is put back on the work
    // model.
    MS_model_SelectWork();
    return 0;
}

// Loads a drawing as a model under a free number and returns its row. Returns 0 when loaded, 2
// when the identifier is already listed, 6 for an O mark, 7 when the load reports 10, 101 or 102
// when the operator leaves the owner prompt, and other codes for further failures.
std::int16_t DSP_dlist_AttachDrawing(const char* id, std::int16_t& number, std::uint16_t& row) {
    row = 0;
    char want[20];
    std::memset(want, ' ', sizeof want);
    if (id) std::memcpy(want, id, std::min<std::size_t>(20, std::strlen(id)));
    for (int n = 1; n <= kDisplayListRows; ++n)
        if (get(n, dlrow::number) > 0 && std::memcmp(rowOf(n) + dlrow::id, want, 20) == 0) return 2;
    const int work = MS_model_GetWorkRow();
    const std::uint16_t workNumber = work ? MS_model_RowNumber(work) : 0;
    number = 1001;
    // Finds the lowest number from 1001 up that no row uses. The scan starts again after each step
    // because a row already passed may hold the next number: with 1002 in row 1 and 1001 in row 2
    // the result is 1003.
    for (bool again = true; again;) {
        again = false;
        for (int n = 1; n <= kDisplayListRows; ++n)
            if (get(n, dlrow::number) == number) {
                ++number;
                again = true;
                break;
            }
    }
    const DisplayServices& s = DSP_services();
    std::uint8_t entry[dspentry::bytes], saved[dspentry::bytes];
    s.getCurrentEntry(saved);
    std::memcpy(entry, saved, sizeof entry);
    std::memcpy(entry + dspentry::identifierOffset, want, dspentry::identifierChars);
    s.setCurrentEntry(entry);
    std::int16_t result = 0;
    // Every return below passes the restore step, so the current drawing
    // entry never keeps another drawing's identifier.
    const int check = s.checkListedDrawing(entry);
    if (check == 10) result = 1;
    else if (check == 14 || check == 58) result = 10;
    else if (check == 18 && !s.entryHasOMark(entry)) result = ownerPrompt(entry);
    if (result == 0 && s.entryHasOMark(entry)) result = 6;
    if (result == 0) {
        MS_model_CopyElements(2, 0, ElementHandle{});  // a copy left pending is finished first
        std::uint16_t loaded = 0;
        int r = s.loadListedDrawing(static_cast<std::uint16_t>(number), entry, loaded);
        if (r < 0) r = 10;
        else if (r == 10) r = 7;
        if (r == 0) {
            // The image data files of its raster elements come with it.
            std::int16_t failed = 0;
            if (MS_model_Select(loaded) != 0 || MS_model_ProcessExternalFiles(1, 0, failed) != 0) r = -1;
        }
        // Any failure after the load was started deletes the model and returns row 0. The number
        // is left set, so a caller may still list the entry under it.
        if (r != 0) {
            MS_model_Delete(static_cast<std::uint16_t>(number));
            row = 0;
        } else {
            row = loaded;
        }
        result = static_cast<std::int16_t>(r);
    }
    // Loading may have moved the work role, so it goes back to the model that had it. This is by
    // number, and is skipped when there was no work model.
    if (workNumber) MS_model_SetRole(workNumber, 1, 0);
    s.setCurrentEntry(saved);
    return result;
}

// Counts the entries stored in element 8 of the current model, which need not be the list now in
// use. The division drops an incomplete entry at the end.
std::int16_t DSP_dlist_StoredCount() {
    std::int16_t A[20] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes({static_cast<std::uint16_t>(MS_model_GetCurrentRow()), 8}, A, len);
    return static_cast<std::int16_t>(len / kStoredEntryWords);
}

// Copies a stored entry into the layout of a row. Model number and row are not part of the stored
// form, so those bytes of the caller's buffer stay as they were. Returns 1 when n is outside the
// stored count.
std::int16_t DSP_dlist_ReadStoredEntry(int n, std::uint8_t entry[kDisplayListEntryBytes]) {
    if (n < 1 || n > DSP_dlist_StoredCount()) return 1;
    std::uint32_t w[kStoredEntryWords] = {};
    MS_elem_ReadData({static_cast<std::uint16_t>(MS_model_GetCurrentRow()), 8}, kStoredEntryWords,
                     kStoredEntryWords * (n - 1), w);
    std::uint8_t b[32];
    for (int k = 0; k < 8; ++k) le::put32(b + 4 * k, w[k]);
    std::memcpy(entry + dlrow::state, b + 0, 2);
    std::memcpy(entry + dlrow::order, b + 2, 2);
    std::memcpy(entry + dlrow::colour, b + 4, 2);
    std::memcpy(entry + dlrow::shown, b + 6, 2);
    std::memcpy(entry + dlrow::plotted, b + 8, 2);
    std::memcpy(entry + dlrow::id, b + 12, 20);
    return 0;
}

// Tests the range of each stored order, found in the upper half of the first word. With 3 entries,
// an order of 4 or 0 gives 1.
std::int16_t DSP_dlist_StoredOrdersInvalid(const ElementHandle& h, int count) {
    for (int e = 1; e <= count; ++e) {
        std::uint32_t w[kStoredEntryWords] = {};
        MS_elem_ReadData(h, kStoredEntryWords, kStoredEntryWords * (e - 1), w);
        const auto order = static_cast<std::int16_t>(w[0] >> 16);
        if (order > count || order < 1) return 1;
    }
    return 0;
}

// Rebuilds the list from the stored entries of the current model, attaching each drawing in turn.
// A drawing that cannot be had may stay listed without a model, but harder failures release the
// whole list. Status is 0 on success, 101 or 102 when the operator left the owner prompt, else 1.
void DSP_dlist_Load(const char* listId, std::int16_t& status) {
    status = 0;
    const int R = MS_model_GetCurrentRow();
    MS_model_ViewStateSlots(1, R);
    std::int16_t RA[20] = {};
    std::int16_t rlen = 0;
    MS_attr_GetAttributes({static_cast<std::uint16_t>(R), 1}, RA, rlen);
    // Attribute 8 of element 1 names the element holding the list; when it is 0, element 8 is
    // used.
    const ElementHandle list{static_cast<std::uint16_t>(R), static_cast<std::uint16_t>(RA[8] != 0 ? RA[8] : 8)};
    std::int16_t LA[20] = {};
    std::int16_t llen = 0;
    MS_attr_GetAttributes(list, LA, llen);
    const int count = llen / kStoredEntryWords;
    if (DSP_dlist_Clear(DSP_dlist_DefaultMode()) != 0) {
        status = 1;
        return;
    }
    // Has to follow the clearing, which wipes the list model's number, row and identifier.
    DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(R), listId);
    // Decided once for the whole list: a single order out of range makes every entry take its
    // storage position, because mixing old and new orders could put two entries on one position.
    const bool renumber = DSP_dlist_StoredOrdersInvalid(list, count) != 0;
    int active = 0, last = 0;
    for (int e = 1; e <= count; ++e) {
        std::uint32_t w[kStoredEntryWords] = {};
        // Attaching the previous drawing selected another model, so the list's model is selected
        // again before reading.
        MS_model_Select(R);
        MS_elem_ReadData(list, kStoredEntryWords, kStoredEntryWords * (e - 1), w);
        std::int16_t state = static_cast<std::int16_t>(w[0] & 0xffff);
        std::int16_t order = static_cast<std::int16_t>(w[0] >> 16);
        const auto colour = static_cast<std::int16_t>(w[1] & 0xffff);
        const auto shown = static_cast<std::int16_t>(w[1] >> 16);
        const auto plotted = static_cast<std::int16_t>(w[2] & 0xffff);
        char id[21] = {};
        for (int k = 0; k < 5; ++k) le::put32(reinterpret_cast<std::uint8_t*>(id) + 4 * k, w[3 + k]);
        if (renumber) order = static_cast<std::int16_t>(e);
        std::int16_t number = 0;
        std::uint16_t row = 0;
        std::int16_t r = DSP_dlist_AttachDrawing(id, number, row);
        if (r == 0) {
            last = e;
            if (state == 1) active = e;
        }
        // Codes 7 and 1 keep the entry, with state 0 and row 0. Its number stays reserved in the
        // row, and the flags and colour survive for the next load.
        if (r == 7) r = 1;
        if (r == 0 || r == 1) {
            if (r == 1) {
                state = 0;
                row = 0;
            }
            if (DSP_dlist_SetEntry(e, number, static_cast<std::int16_t>(row), state, order, colour, shown, plotted,
                                   id) != 0) {
                // More stored entries than rows: the model just loaded is in
                // no row, so it goes as well.
                if (r == 0) MS_model_Delete(static_cast<std::uint16_t>(number));
                DSP_dlist_Release();
                status = 1;
                break;
            }
            // Counted at once, so that a release after a later failure also reaches this row.
            ++DISPLIST.used;
            continue;
        }
        DSP_dlist_Release();
        // Codes from 100 up mean that the operator left the prompt and are passed on; the rest
        // become 1.
        status = r >= 100 ? r : 1;
        break;
    }
    if (status == 0) {
        // With no loaded entry marked active, the last one that loaded is taken. If none loaded,
        // active stays 0 and nothing is activated.
        if (active == 0) active = last;
        if (active != 0) {
            MS_model_Select(get(active, dlrow::row));
            DSP_dlist_Activate(active);
        }
        DSP_dlist_CmdReset(active);
    }
    // Activating an entry gave its model the work role; the main model takes it back before the
    // load ends.
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    MS_model_Select(R);
    MS_model_ViewStateSlots(2, R);
}

// Makes the named container current in every shown and loaded model that has one, going from the
// last position to the first. Models without it keep their current container. The work model is
// selected at the end.
void DSP_dlist_FindContainer(const char name[2]) {
    if (DISPLIST.mode == 0) return;
    for (int p = DISPLIST.used; p >= 1; --p) {
        // The order array holds 0-based rows, hence the 1 added to get an entry number.
        const int n = DISPLIST.order[p - 1] + 1;
        if (get(n, dlrow::shown) == 0 || get(n, dlrow::row) <= 0) continue;
        MS_model_Select(get(n, dlrow::row));
        char nm[2] = {name[0], name[1]};
        ElementHandle h;
        Status st = 0;
        MS_cont_FindByName(1, nm, h, st);
        if (st == 0) MS_cont_SetCurrent(h);
    }
    MS_model_SelectWork();
}

// Takes a 0-based index, unlike the entry numbers used elsewhere. An index out of range gives the
// values of a free row: number -1, row 0, state 0.
void DSP_dlist_GetEntry(int i, std::int16_t& number, std::uint16_t& row, std::int16_t& state) {
    number = -1;
    row = 0;
    state = 0;
    if (i < 0 || i >= kDisplayListRows) return;
    const std::uint8_t* e = DISPLIST.entries[i];
    number = le::s16(e);
    row = le::u16(e + 2);
    state = le::s16(e + 4);
}

void DSP_dlist_CmdReset(int active) {
    DISPLIST.promptList = 0;
    DISPLIST.plotted = 1;
    DISPLIST.secondSwitch = 1;
    DISPLIST.active = static_cast<std::int16_t>(active);
    // A catalogue mode that is already 0 or more is kept; the default applies only while none has
    // been remembered.
    if (DISPLIST.catalogueMode < 0) DISPLIST.catalogueMode = DEFAULTS.show_text_on_callpage ? 1 : 0;
}

// Returns an entry number, 0 when the choice list has to be opened again, or 201 when no used row
// holds the picked model. A choice in the list is 0-based, so choice 4 is entry 5.
std::int16_t DSP_dlist_EntryOfPick(const ElementHandle& picked) {
    if (DISPLIST.promptList) {
        // Graphic input is suspended under the window: the locator input is
        // a choice in it or its request to be opened again.
        const std::int32_t row = DSP_services().takeListChoice();
        return row >= 0 && row < kDisplayListRows ? static_cast<std::int16_t>(row + 1) : 0;
    }
    for (int n = 1; n <= kDisplayListRows; ++n)
        if (!freeRow(n) && get(n, dlrow::row) == picked.model) return static_cast<std::int16_t>(n);
    return 201;
}

// Here row is a model row and not an entry number; 0 stands for the whole display, which is erased
// and, when showing, drawn again.
void DSP_dlist_ShowHideOverlay(int row, int show) {
    std::int16_t drawn = 0;
    if (row == 0) {
        DSP_draw_Element(0, 1, kNone, drawn);
        if (show) DSP_draw_Element(1, 0, kNone, drawn);
        return;
    }
    const std::int32_t key = DSP_seg_Key(kSegModel, 0, row);
    if (!show) {
        if (GW_seg_Exists(key) == GW_OK) GW_seg_Delete(key);
        return;
    }
    // A segment that exists is left as it is, so showing an overlay twice does not draw it twice.
    if (GW_seg_Exists(key) != GW_OK) {
        MS_model_Select(row);
        std::int32_t colour = 0;
        DSP_dlist_ColourOfModel({static_cast<std::uint16_t>(row), 0}, colour);
        DSP_draw_ElementInModel(1, 0, kNone, drawn, colour);
    }
    DSP_draw_RefreshToolkitWindows();
}

void DSP_dlist_ShowState(std::int16_t attribute) {
    const DisplayServices& s = DSP_services();
    const bool plotted = DISPLIST.plotted != 0;
    const std::int16_t n = s.listWindowOpen() ? (plotted ? kDlistStateListPlotted : kDlistStateListNotPlotted)
                                              : (plotted ? kDlistStatePlotted : kDlistStateNotPlotted);
    s.showOnLine(n, attribute);
    s.setHighlight(n, attribute);
}

// --- The display-list commands' workers ------------------------------------------

namespace {

constexpr std::int16_t kMsgRefused = 17;
constexpr std::int16_t kMsgRemoveLast = 245;

std::uint16_t mask(std::initializer_list<int> classes) {
    std::uint16_t m = 0;
    for (int c : classes) m = static_cast<std::uint16_t>(m | SES_input_ClassBit(c));
    return m;
}

// Waits with the mask and names an entry: 1 picked, 3 typed (a failed read
// asks again), 4 the active entry where allowed. The class is returned; n
// is set for 1, 3 and 4.
int askEntry(std::int16_t message, std::uint16_t m, int& n) {
    const DisplayServices& s = DSP_services();
    for (;;) {
        s.showMessage(message);
        // Clearing the class first means that a wait which sets none does not hand back the class
        // of the previous event; -1 counts as an end for the workers.
        if (DISPLIST.promptList) s.inputEvent().cls = -1;
        std::int16_t word = 0;
        s.wait(m, word);
        const int cls = s.inputEvent().cls;
        if (cls == EV_LOCATOR) {
            const InputEvent& e = s.inputEvent();
            n = DSP_dlist_EntryOfPick({static_cast<std::uint16_t>(e.model), static_cast<std::uint16_t>(e.number)});
            if (n == 0) {
                // The choice list asks to be shown again: reopen it, ask again.
                s.showInputPrompt(0);
                continue;
            }
            return cls;
        }
        if (cls == EV_TEXT) {
            std::int16_t count = 0, value = 0, end = 0;
            s.readIntegers(1, count, &value, end);
            // A typed number is checked for form only. Whether it names a used entry is left to
            // the method that receives it.
            if (count < 1 || end != 0) continue;
            n = value;
            return cls;
        }
        if (cls == EV_NODATA) n = DISPLIST.active;
        return cls;
    }
}

// True for answers that name no entry, which end a command. A worker that gives function keys a
// meaning has to look at them before calling this.
bool ends(int cls) { return cls != EV_LOCATOR && cls != EV_TEXT && cls != EV_NODATA; }

// With the prompt choice list open the workers refresh it instead of
// redrawing the display; row 0 refreshes the whole list.
void refreshList(int row) {
    const auto n = static_cast<std::int16_t>(row);
    DSP_services().refreshPromptList(n);
}

void redrawAll() {
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, kNone, drawn);
    DSP_draw_Element(1, 0, kNone, drawn);
}

}  // namespace

// Asks for an entry, then for a confirmation. Picking another entry at the confirmation makes that
// one the candidate instead, and any answer that is neither a pick nor a confirmation ends the
// command.
void DSP_dlist_CmdRemove() {
    for (;;) {
        int n = 0;
        int cls = askEntry(5, mask({1, 3, 5, 6}), n);
        if (cls != EV_LOCATOR && cls != EV_TEXT) return;
        for (;;) {
            // The last remaining entry and the active one are refused here, before the
            // confirmation is asked.
            if (DISPLIST.used <= 1 || n == DISPLIST.active) {
                DSP_services().showMessage(kMsgRemoveLast);
                break;
            }
            DSP_services().showMessage(20);
            // The confirming answer makes askEntry store the active entry in its argument, so a
            // separate variable keeps n, the entry to remove.
            int other = n;
            cls = askEntry(7, mask({1, 4, 5, 6}), other);
            if (cls == EV_NODATA) {
                if (DSP_dlist_Remove(n) == 0) {
                    // Rows above the removed one have moved down: with entry 4 active, removing
                    // entry 2 makes it entry 3.
                    if (n < DISPLIST.active) --DISPLIST.active;
                    if (DISPLIST.promptList) refreshList(0);
                    else redrawAll();
                } else {
                    DSP_services().showMessage(kMsgRefused);
                }
                break;
            }
            if (cls != EV_LOCATOR && cls != EV_TEXT) return;
            n = other;
        }
    }
}

void DSP_dlist_CmdShowHide(int which) {
    for (;;) {
        int n = 0;
        const int cls = askEntry(which ? 9 : 8, mask({1, 3, 4, 5, 6}), n);
        if (ends(cls)) return;
        // Here the no-data answer stands for the whole list and not for the active entry that
        // askEntry put in n.
        if (cls == EV_NODATA) {
            for (int e = 1; e <= DISPLIST.used; ++e) DSP_dlist_SetShown(e, which);
            if (DISPLIST.promptList) refreshList(0);
            else DSP_dlist_ShowHideOverlay(0, which);
            continue;
        }
        if (DSP_dlist_SetShown(n, which) != 0) {
            DSP_services().showMessage(kMsgRefused);
            continue;
        }
        if (DISPLIST.promptList) refreshList(n);
        else DSP_dlist_ShowHideOverlay(get(n, dlrow::row), which);
    }
}

void DSP_dlist_CmdReorder() {
    for (;;) {
        int n = 0;
        int cls = askEntry(10, mask({1, 3, 4, 5, 6}), n);
        if (ends(cls)) return;
        // A number that cannot be read asks again for the same entry; a refused position goes back
        // to choosing an entry.
        for (;;) {
            DSP_services().showMessage(15);
            std::int16_t word = 0;
            DSP_services().wait(mask({3, 5, 6}), word);
            if (DSP_services().inputEvent().cls != EV_TEXT) return;
            std::int16_t count = 0, p = 0, end = 0;
            DSP_services().readIntegers(1, count, &p, end);
            if (count < 1 || end != 0) continue;
            if (DSP_dlist_MoveToPosition(n, p) != 0) DSP_services().showMessage(kMsgRefused);
            else if (DISPLIST.promptList) refreshList(0);
            break;
        }
    }
}

void DSP_dlist_CmdToggle() {
    for (;;) {
        int n = 0;
        const int cls = askEntry(11, mask({1, 3, 4, 5, 6}), n);
        // Handled before the test for an end, which would take a function key as leaving. Key 2 of
        // group 2 flips the flag that later choices receive; other keys end the command.
        if (cls == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            DSP_services().lastKey(group, number);
            if (group != 2 || number != 2) return;
            DISPLIST.plotted = DISPLIST.plotted ? 0 : 1;
            DSP_dlist_ShowState(2);
            continue;
        }
        if (ends(cls)) return;
        if (DSP_dlist_SetPlotted(n, DISPLIST.plotted) != 0) DSP_services().showMessage(kMsgRefused);
        else if (DISPLIST.promptList) refreshList(n);
    }
}

void DSP_dlist_CmdMode() {
    for (;;) {
        DSP_services().showMessage(DISPLIST.mode == 1 ? 18 : 19);
        std::int16_t word = 0;
        DSP_services().wait(mask({4, 5, 6}), word);
        // Each no-data answer toggles the mode and shows the message for the new one; anything
        // else ends the command.
        if (DSP_services().inputEvent().cls != EV_NODATA) return;
        DSP_dlist_ToggleMode();
    }
}

void DSP_dlist_CmdProtect() {
    for (;;) {
        int n = 0;
        const int cls = askEntry(5, mask({1, 3, 5, 6}), n);
        if (cls != EV_LOCATOR && cls != EV_TEXT) return;
        if (DSP_dlist_ToggleProtect(n) == 0 && DISPLIST.promptList) refreshList(n);  // a refusal is silent
    }
}

void DSP_dlist_CmdColour() {
    for (;;) {
        int n = 0;
        const int cls = askEntry(11, mask({1, 3, 4, 5, 6}), n);
        if (ends(cls)) return;
        for (;;) {
            DSP_services().showMessage(12);
            std::int16_t word = 0;
            DSP_services().wait(mask({3, 5, 6}), word);
            if (DSP_services().inputEvent().cls != EV_TEXT) return;
            std::int16_t count = 0, c = 0, end = 0;
            DSP_services().readIntegers(1, count, &c, end);
            if (count < 1 || end != 0) continue;
            // The colour method updates the drawing itself, so only the open choice list is left
            // to refresh here.
            if (DSP_dlist_SetColour(n, c) != 0) {
                DSP_services().showMessage(kMsgRefused);
            } else if (DISPLIST.promptList) {
                refreshList(0);
                DSP_dlist_ShowState(3);
            }
            break;
        }
    }
}

// Returns 1 when no drawing was chosen and leaves out untouched. Otherwise out receives the
// identifier and a closing zero, so it needs one byte more than identifierChars.
std::int16_t DSP_dlist_PickName(std::int16_t, char* out) {
    const DisplayServices& s = DSP_services();
    std::uint8_t entry[dspentry::bytes] = {};
    s.getHeaderEntry(entry);
    // The catalogue prompt runs in the mode remembered for the display list;
    // the mode in force is put back and the one the call left is remembered.
    const std::int16_t inForce = s.getPromptMode();
    if (DISPLIST.catalogueMode >= 0) s.setPromptMode(DISPLIST.catalogueMode);
    const std::int16_t r = s.askDrawing(5, entry);
    DISPLIST.catalogueMode = s.getPromptMode();
    // Put back before the result is tested, so a prompt that was left early restores the mode too.
    s.setPromptMode(inForce);
    if (r != 0) return 1;
    if (out) {
        std::memcpy(out, entry + dspentry::identifierOffset, dspentry::identifierChars);
        out[dspentry::identifierChars] = 0;
    }
    return 0;
}
