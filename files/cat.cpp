// files/cat.cpp — the catalogue selection list.
#include "files/cat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/event.h"
#include "defaults/record.h"
#include "files/bk.h"
#include "files/bkw.h"
#include "files/cmd.h"
#include "files/dir.h"
#include "files/fs.h"
#include "files/id.h"
#include "files/path.h"
#include "platform/regist.h"
#include "store/cp.h"

// Keeps one list of drawings in CATLIST: a full table, an optional subset copied from it, and a
// window on whichever of the two subsetShown selects. DWF_cat_SelectDrawing fills, filters, pages,
// shrinks and frees the list. The window calls DWF_cat_RowText for a row's text and
// DWF_cat_RowPicked for a pick, which waits in lastPicked until a mark or take call uses it. While
// a row is listed, word 0 holds selection marks and word 2 also carries the plot-frame mark, so
// rows handed out pass through toFileForm. Row numbers refer to the shown table.
CatalogueList CATLIST;

namespace {

constexpr std::int16_t kNoTable = -130, kLockFailed = 28;
constexpr const char* kListTitle = "Drawings";
constexpr const char* kStateTexts[3] = {"        ", "reserved", "released"};  // other states, 2, 3

std::int16_t shownTable() { return CATLIST.subsetShown ? CATLIST.subset : CATLIST.full; }
std::int32_t shownCount() { return CATLIST.subsetShown ? CATLIST.subsetCount : CATLIST.fullCount; }
// Row numbers arrive from the window, from lastPicked and from callers, and may be stale after a
// removal or a switch of tables, so they are tested against the current count.
bool shownRow(std::int32_t row) { return row >= 0 && row < shownCount(); }

void readRow(std::int16_t table, std::int32_t i, std::uint8_t* e) { DWF_dir_GetEntry(table, i, e); }
void writeRow(std::int16_t table, std::int32_t i, const std::uint8_t* e) { DWF_dir_PutEntry(table, i, e); }

// Compares the whole fixed-width identifier field, so padding counts too and no terminator is
// needed.
bool sameId(const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a + kEntryIdentifierOffset, b + kEntryIdentifierOffset, kIdChars) == 0;
}

// A listed row turned back into directory-file form.
void toFileForm(std::uint8_t* e) {
    const std::uint16_t w2 = static_cast<std::uint16_t>(dwent::word(e, kEntryStateOffset));
    // Undoes showFull: the frame bits of word 2 become 1 in word 0, and word 2 keeps its four
    // state bits. This overwrites a selection mark, so a caller that wants the mark must read it
    // first.
    dwent::setWord(e, kEntryFrameMarkOffset, (w2 & kRowFrameBits) ? 1 : 0);
    dwent::setWord(e, kEntryStateOffset, static_cast<std::int16_t>(w2 & 0x0F));
}

void setCapacity() {
    // The capacity is settled once and then kept, since the full table is allocated with it and
    // reused by later fills.
    if (CATLIST.capacity != 0) return;
    std::int32_t n = kCatalogueMinRows;
    const char* setting = nullptr;
    // The first key that has a value wins; the default record is used when none has.
    for (const char* key : kCatalogueRowsSettings)
        if ((setting = C_regist_GetKey(key)) != nullptr) break;
    // Text that is no number gives 0, which the clamp below raises to the minimum.
    if (setting) n = static_cast<std::int32_t>(std::strtol(setting, nullptr, 10));
    else n = DEFAULTS.max_external_model_count;
    CATLIST.capacity = std::clamp(n, kCatalogueMinRows, kCatalogueMaxRows);
}

void closeWindow() {
    if (CATLIST.window >= 0) UIT_list_Close(CATLIST.window);
    CATLIST.window = -1;
}

// The list window for the shown table, at its top row (or the first page).
void openWindow(std::int32_t top) {
    // The row count is given when a window opens, so a change of table needs a new window. With no
    // rows, or when opening fails, window stays -1 and the list has no window.
    closeWindow();
    const std::int32_t n = shownCount();
    if (n < 1) return;
    std::int32_t id = -1;
    if (UIT_list_Open(n, DWF_cat_RowPicked, DWF_cat_RowText, id) != 0) return;
    CATLIST.window = id;
    // topRow may stem from a longer list, so it is held to the last row: top 50 with 30 rows
    // scrolls to 29.
    if (top > 0) UIT_list_Scroll(id, LIST_TO_TOP, std::min(top, n - 1));
    UIT_list_SetTitle(id, kListTitle);
}

// Without a window the saved row stays as it was, so a later openWindow can still return to it.
void keepTop() {
    std::int32_t top = 0, shown = 0;
    if (CATLIST.window >= 0 && UIT_list_GetTop(CATLIST.window, top, shown) == 0) CATLIST.topRow = top;
}

std::int32_t pageRows() {
    const std::int32_t r = CATLIST.window >= 0 ? UIT_list_GetPageRows(CATLIST.window) : 0;
    // The result is used as a divisor, so a window that reports no page size falls back to the
    // constant.
    return r > 0 ? r : kListWindowPageRows;
}

// Tables go in the reverse order of their making: the subset first.
void freeSubset() {
    if (CATLIST.subset != -1) DWF_dir_Free(CATLIST.subset);
    CATLIST.subset = -1;
    CATLIST.subsetCount = 0;
}

void freeFull() {
    freeSubset();
    if (CATLIST.full != -1) DWF_dir_Free(CATLIST.full);
    CATLIST.full = -1;
    CATLIST.fullCount = 0;
    CATLIST.subsetShown = 0;
}

std::int16_t newSubset() {
    freeSubset();
    // A subset can never have more rows than the full table, so that count is enough; an empty
    // list still asks for one row.
    if (DWF_dir_Alloc(CATLIST.subset, std::max<std::int32_t>(CATLIST.fullCount, 1)) != 0) {
        CATLIST.subset = -1;
        return kNoTable;
    }
    return 0;
}

std::int16_t showSubsetByPattern(const std::uint8_t* entry) {
    if (CATLIST.full == -1) return 0;
    CATLIST.subsetShown = 1;
    if (newSubset() != 0) {
        // Without a subset table the full one becomes the shown table again, so shownTable does
        // not return -1 while full rows exist.
        CATLIST.subsetShown = 0;
        return kNoTable;
    }
    // The identifier field has a fixed width, so it is copied into a zeroed buffer with one spare
    // byte to end the pattern.
    char pattern[kIdChars + 1] = {};
    std::memcpy(pattern, entry + kEntryIdentifierOffset, kIdChars);
    FilterRecord f;
    f.source = CATLIST.full;
    f.sourceCount = CATLIST.fullCount;
    f.text = pattern;
    f.mode = 0;
    f.target = CATLIST.subset;
    DWF_dir_FilterTable(f);
    CATLIST.subsetCount = f.count;
    openWindow(0);
    return 0;
}

// Rows shown with a plot-frame mark keep it in word 2; word 0 holds marks.
void showFull() {
    std::uint8_t e[kDrawingEntryBytes];
    for (std::int32_t i = 0; i < CATLIST.fullCount; ++i) {
        readRow(CATLIST.full, i, e);
        // Moves the mark out of word 0 to make room for selection marks. Rows must come in file
        // form: a non-zero word 0 is taken for a frame mark, so a selection mark left there would
        // be shown as one.
        if (dwent::word(e, kEntryFrameMarkOffset) != 0)
            dwent::setWord(e, kEntryStateOffset,
                           static_cast<std::int16_t>(static_cast<std::uint16_t>(dwent::word(e, kEntryStateOffset)) | kRowFrameBits));
        dwent::setWord(e, kEntryFrameMarkOffset, 0);
        writeRow(CATLIST.full, i, e);
    }
    CATLIST.subsetShown = 0;
    // Returns to the row last saved, which fill resets to 0 when the directory has changed.
    openWindow(CATLIST.topRow);
}

std::int16_t fill(int mode, void* value, const std::uint8_t* entry) {
    CATLIST.subsetShown = 0;
    // An existing full table is reused and its rows are overwritten.
    if (CATLIST.full == -1 && DWF_dir_Alloc(CATLIST.full, CATLIST.capacity) != 0) {
        CATLIST.full = -1;
        return kNoTable;
    }
    // The old subset was drawn from rows about to be replaced, so it goes before the new fill.
    freeSubset();
    std::int16_t status = 0;
    std::int32_t count = 0;
    if (mode == catmode::kQuery || mode == catmode::kQueryFiltered) {
        ExchangeSettings settings;
        DWF_bk_CopySettings(settings);
        status = DWF_bk_QueryByPattern(settings, entry, "", CATLIST.full, CATLIST.capacity, count);
        DWF_bkw_MarkChanged(0);
        CATLIST.topRow = 0;
    } else if (mode == catmode::kHostMembers) {
        // count goes in as the room available and comes back as the number listed; the clamp keeps
        // later loops inside the table.
        count = CATLIST.capacity;
        status = DWF_bk_ListHostMembers(CATLIST.full, static_cast<const char*>(value), count);
        count = std::clamp(count, 0, CATLIST.capacity);
    } else {
        const DirectoryLocator where = DWF_path_LocatorOf(entry);
        std::int16_t handle = -1;
        // The directory is locked just for the read, and the unlock follows whatever status the
        // read gives.
        if (DWF_fs_LockDirectoryAt(where, handle, 0) != 0) {
            status = kLockFailed;
        } else {
            status = DWF_dir_ReadFile(where, CATLIST.full, count);
            DWF_fs_UnlockDirectoryAt(where, handle);
        }
        const std::uint8_t* listed = entry + kEntryDriveOffset;
        // Listing the same directory again keeps the scroll position; another one starts at the
        // top.
        if (std::memcmp(listed, CATLIST.lastDirectory, sizeof CATLIST.lastDirectory) != 0) {
            std::memcpy(CATLIST.lastDirectory, listed, sizeof CATLIST.lastDirectory);
            CATLIST.topRow = 0;
        }
    }
    CATLIST.fullCount = count;
    // An empty result ends like a failure, with no tables and no window, but returns status 0, so
    // a caller can tell the two apart.
    if (status != 0 || count == 0) {
        freeFull();
        closeWindow();
        return status;
    }
    // Must run before the subset is made, so that the copied rows already have their frame mark in
    // word 2.
    showFull();
    if (mode == catmode::kListFiltered || mode == catmode::kQueryFiltered || mode == catmode::kListFilteredAgain)
        return showSubsetByPattern(entry);
    return 0;
}

std::int16_t showChosen() {
    if (CATLIST.full == -1) return 0;
    CATLIST.topRow = 0;
    CATLIST.subsetShown = 1;
    if (newSubset() != 0) {
        CATLIST.subsetShown = 0;
        return kNoTable;
    }
    std::uint8_t e[kDrawingEntryBytes];
    for (std::int32_t i = 0; i < CATLIST.fullCount; ++i) {
        readRow(CATLIST.full, i, e);
        if (dwent::word(e, kEntryFrameMarkOffset) & kMarkChosen) {
            // The copy starts with the chosen mark alone, which drops a highlight the row may have
            // had in the full table.
            dwent::setWord(e, kEntryFrameMarkOffset, kMarkChosen);
            writeRow(CATLIST.subset, CATLIST.subsetCount++, e);
        }
    }
    openWindow(0);
    return 0;
}

void removeFrom(std::int16_t table, std::int32_t& count, const std::uint8_t* entry) {
    if (table == -1) return;
    std::uint8_t e[kDrawingEntryBytes];
    std::int32_t at = -1;
    for (std::int32_t i = 0; i < count && at < 0; ++i) {
        readRow(table, i, e);
        if (sameId(e, entry)) at = i;
    }
    if (at < 0) return;
    // Closes the gap by moving later rows down one: with five rows and row 2 removed, rows 3 and 4
    // become 2 and 3 and the count is 4.
    for (std::int32_t i = at + 1; i < count; ++i) {
        readRow(table, i, e);
        writeRow(table, i - 1, e);
    }
    --count;
}

// Goes to a page from 1; above the page count the last, 0 the first, -1 the
// page shown or, when it has no first row any more, the one before it.
void toPage(std::int32_t page) {
    if (CATLIST.window < 0) return;
    const std::int32_t n = shownCount(), rows = pageRows();
    std::int32_t top = 0, shown = 0;
    UIT_list_GetTop(CATLIST.window, top, shown);
    std::int32_t first = 0;
    // After the 41st of 41 rows is removed with 20 to a page, top is 40 but n is 40, so the view
    // goes back to row 20.
    if (page < 0) first = top < n ? top : std::max(0, top - rows);
    else {
        const std::int32_t pages = (n + rows - 1) / rows;
        // With 45 rows and 20 to a page there are three pages: page 3 and page 9 both start at row
        // 40, page 0 at row 0. The inner max keeps the clamp's upper bound at 1 for an empty list.
        first = (std::clamp(page, 1, std::max(pages, 1)) - 1) * rows;
    }
    UIT_list_Scroll(CATLIST.window, LIST_TO_TOP, first);
}

// The full table's row of the drawing at the shown row, searched forwards
// from the same row number (a subset keeps the full table's order).
std::int32_t fullRowOf(const std::uint8_t* e, std::int32_t from) {
    std::uint8_t f[kDrawingEntryBytes];
    // Row 5 of a subset has five earlier subset rows before it in the full table, so its match
    // cannot lie below row 5 there.
    for (std::int32_t i = std::max(from, 0); i < CATLIST.fullCount; ++i) {
        readRow(CATLIST.full, i, f);
        if (sameId(f, e)) return i;
    }
    return -1;
}

// Replaces the whole mark word instead of adding a bit: choosing a highlighted row removes the
// highlight unless mark contains both bits.
void setMark(std::int16_t table, std::int32_t row, std::int16_t mark) {
    std::uint8_t e[kDrawingEntryBytes];
    readRow(table, row, e);
    dwent::setWord(e, kEntryFrameMarkOffset, mark);
    writeRow(table, row, e);
}

void markFull(const std::uint8_t* e, std::int32_t from, std::int16_t mark) {
    const std::int32_t i = fullRowOf(e, from);
    if (i >= 0) setMark(CATLIST.full, i, mark);
}

void redrawRow(std::int32_t row) {
    if (CATLIST.window >= 0) UIT_list_DrawRow(CATLIST.window, row);
}

}  // namespace

void DWF_cat_ResetList() {
    // The window and tables must go before CATLIST is overwritten, since their handles are kept
    // nowhere else here.
    closeWindow();
    freeFull();
    CATLIST = CatalogueList{};
}

std::int32_t DWF_cat_ShownCount() { return shownCount(); }

std::int16_t DWF_cat_SelectDrawing(int mode, void* value, std::uint8_t entry[kDrawingEntryBytes]) {
    // Comes before the switch because fill allocates the full table with this capacity.
    setCapacity();
    switch (mode) {
    case catmode::kList:
    case catmode::kListFiltered:
    case catmode::kListAgain:
    case catmode::kListFilteredAgain:
    case catmode::kQuery:
    case catmode::kQueryFiltered:
    case catmode::kHostMembers: return fill(mode, value, entry);
    case catmode::kAdopted:
        if (CATLIST.full != -1 && CATLIST.fullCount > 0) showFull();
        return 0;
    case catmode::kClose:
        freeFull();
        closeWindow();
        // Forgets the pick, so a later mark call cannot hit the same row number in another list.
        // This mode uses neither value nor entry, so both may be null.
        CATLIST.lastPicked = -1;
        return 0;
    case catmode::kNextPage:
    case catmode::kPreviousPage:
        if (CATLIST.window >= 0) {
            UIT_list_Scroll(CATLIST.window, mode == catmode::kNextPage ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
            keepTop();
        }
        return 0;
    case catmode::kToggle:
        // Going back to the full table does not free the subset, but switching to the subset
        // builds it anew from the pattern in entry.
        if (CATLIST.subsetShown) {
            CATLIST.subsetShown = 0;
            openWindow(CATLIST.topRow);
            return 0;
        }
        return showSubsetByPattern(entry);
    case catmode::kRedraw:
        if (CATLIST.window >= 0) UIT_list_Scroll(CATLIST.window, LIST_REDRAW, 0);
        return 0;
    case catmode::kFilter:
    case catmode::kFilterAgain: return showSubsetByPattern(entry);
    case catmode::kRemove: {
        // The row leaves both tables, so that switching between them does not bring the drawing
        // back.
        removeFrom(CATLIST.full, CATLIST.fullCount, entry);
        removeFrom(CATLIST.subset, CATLIST.subsetCount, entry);
        if (CATLIST.window >= 0) {
            const std::int32_t n = shownCount();
            if (n < 1) {
                closeWindow();
                return 0;
            }
            // The window learns the new count before toPage scrolls, and the scroll target is
            // worked out from that same count.
            UIT_list_SetRowCount(CATLIST.window, n);
            toPage(-1);
        }
        return 0;
    }
    case catmode::kChosen: return showChosen();
    case catmode::kFullFromTop:
        if (CATLIST.full != -1) {
            CATLIST.subsetShown = 0;
            openWindow(CATLIST.topRow);
        }
        return 0;
    case catmode::kToPage:
        if (value) toPage(*static_cast<std::int16_t*>(value));
        keepTop();
        return 0;
    case catmode::kPageShown:
        if (value) {
            std::int32_t top = 0, shown = 0;
            if (CATLIST.window >= 0) UIT_list_GetTop(CATLIST.window, top, shown);
            *static_cast<std::int16_t*>(value) = static_cast<std::int16_t>(top / pageRows() + 1);
        }
        return 0;
    default: return 0;
    }
}

void DWF_cat_FormatRow(const std::uint8_t entry[kDrawingEntryBytes], char text[kCatalogueRowChars + 1]) {
    const std::uint16_t w2 = static_cast<std::uint16_t>(dwent::word(entry, kEntryStateOffset));
    const int state = w2 & 0x0F;
    const char* stateText = state == 2 ? kStateTexts[1] : state == 3 ? kStateTexts[2] : kStateTexts[0];
    char id[kIdChars + 1] = {};
    std::memcpy(id, entry + kEntryIdentifierOffset, kIdChars);
    char fields[64] = {};
    DWF_id_SplitFields(id, fields, sizeof fields);
    char extra[72] = {};
    if (DWF_cmd_GetPromptMode() != 0) {
        char description[59] = {}, date[7] = {};
        // A description or date that cannot be read is left blank, and the row is still listed.
        if (DWF_head_ReadDescription(entry, description) != 0) description[0] = '\0';
        if (DWF_head_ReadDate(entry, date) != 0) date[0] = '\0';
        description[57] = '\0';
        date[5] = '\0';
        // The description is padded to 57 characters so that dates line up; with the space and
        // five date characters this takes 63 of the 72 bytes.
        std::snprintf(extra, sizeof extra, "%-57s %s", description, date);
    }
    std::string row;
    // Fixed columns: frame mark, O mark, a space, eight characters of state, a space, then the
    // identifier fields from column 12.
    row += (w2 & kRowFrameBits) ? 'P' : ' ';
    row += dwent::word(entry, kEntryOMarkOffset) != 0 ? 'O' : ' ';
    row += ' ';
    row += stateText;
    row += ' ';
    row += fields;
    if (extra[0]) {
        row += ' ';
        row += extra;
    }
    // Longer rows are cut, which leaves room for the terminator in a buffer of kCatalogueRowChars
    // + 1.
    const std::size_t n = std::min<std::size_t>(row.size(), kCatalogueRowChars);
    std::memcpy(text, row.data(), n);
    text[n] = '\0';
}

std::int32_t DWF_cat_RowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t) {
    if (!shownRow(row)) return -1;
    std::uint8_t e[kDrawingEntryBytes];
    readRow(shownTable(), row, e);
    DWF_cat_FormatRow(e, CATLIST.rowText);
    std::int16_t error = 0;
    DWF_cp_Convert(0, 2, CATLIST.rowText, 0, error);
    // The window gets a pointer into CATLIST, not into this call's locals. The next row's text
    // overwrites it, so it must be used before then.
    text = CATLIST.rowText;
    flags.marked = (dwent::word(e, kEntryFrameMarkOffset) & kMarkHighlighted) ? 1 : 0;
    flags.selectable = 1;
    return 0;
}

std::int32_t DWF_cat_RowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    // These values are not remembered as picks, so lastPicked keeps the previous row.
    if (row >= kListPointerOver) return row;
    CATLIST.lastPicked = row;
    // The pick reaches the waiting prompt as a locator input.
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

std::int16_t DWF_cat_GetRow(std::int32_t row, std::uint8_t entry[kDrawingEntryBytes]) {
    if (!shownRow(row)) return -1;
    readRow(shownTable(), row, entry);
    // Must be read before toFileForm, which puts the frame mark in the same word.
    const std::int16_t mark = dwent::word(entry, kEntryFrameMarkOffset);
    toFileForm(entry);
    return mark;
}

void DWF_cat_MarkRow(std::int16_t mark, std::int32_t row) {
    if (mark == kMarkClearPicked) {
        mark = kMarkNone;
        // Clearing applies to the last pick, whatever row was passed in.
        row = CATLIST.lastPicked;
    }
    if (!shownRow(row)) return;
    setMark(shownTable(), row, mark);
    // Chosen and taken-out marks also go to the full table, because showChosen collects from there
    // and the subset is discarded at the next filter. A highlight stays in the shown table.
    if (CATLIST.subsetShown && (mark & (kMarkChosen | kMarkTakenOut))) {
        std::uint8_t e[kDrawingEntryBytes];
        readRow(CATLIST.subset, row, e);
        markFull(e, row, mark);
    }
    redrawRow(row);
}

std::int32_t DWF_cat_MarkPicked(std::int16_t mark) {
    const std::int32_t row = CATLIST.lastPicked;
    if (!shownRow(row)) return -1;
    DWF_cat_MarkRow(mark, row);
    return row;
}

std::int16_t DWF_cat_TakePicked(std::int16_t mark, std::int16_t, std::uint8_t entry[kDrawingEntryBytes]) {
    const std::int32_t row = CATLIST.lastPicked;
    if (!shownRow(row)) return 1;
    // The copy is taken before marking, so entry is built from the row as it stood before this
    // call.
    std::uint8_t e[kDrawingEntryBytes];
    readRow(shownTable(), row, e);
    if (mark & kMarkHighlighted) {
        setMark(shownTable(), row, kMarkHighlighted);
        redrawRow(row);
    }
    if (mark & (kMarkChosen | kMarkTakenOut)) {
        // With a subset shown, the chosen mark goes to the full table alone. With the full table
        // shown, this second write puts the whole mark on the row, so a highlight bit included in
        // it survives.
        if (CATLIST.subsetShown) markFull(e, row, mark);
        else setMark(CATLIST.full, row, mark);
    }
    std::memcpy(entry, e, kDrawingEntryBytes);
    toFileForm(entry);
    return 0;
}

void DWF_cat_MarkRange(std::int32_t first, std::int32_t last) {
    const std::int32_t n = shownCount();
    // The ends may come in either order: 9 and 4 mark rows 4 to 9. An empty list gives hi = -1,
    // and the loop does not run.
    std::int32_t lo = std::max(std::min(first, last), 0), hi = std::min(std::max(first, last), n - 1);
    std::int32_t from = lo;
    std::uint8_t e[kDrawingEntryBytes];
    for (std::int32_t r = lo; r <= hi; ++r) {
        if (!CATLIST.subsetShown) {
            // Marks are set without redrawing; a caller who wants them visible must ask for a
            // redraw.
            setMark(CATLIST.full, r, kMarkChosen);
            continue;
        }
        readRow(CATLIST.subset, r, e);
        const std::int32_t i = fullRowOf(e, from);
        if (i < 0) continue;
        setMark(CATLIST.full, i, kMarkChosen);
        // Both tables share one order, so the search resumes after the last match. Rows with equal
        // identifiers then get one full row apiece instead of marking the first again.
        from = i + 1;
    }
}

void DWF_cat_MarkById(std::int16_t mark, const std::uint8_t entry[kDrawingEntryBytes]) {
    std::uint8_t e[kDrawingEntryBytes];
    const std::int32_t n = shownCount();
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < n && found < 0; ++i) {
        readRow(shownTable(), i, e);
        if (sameId(e, entry)) found = i;
    }
    if (found >= 0) setMark(shownTable(), found, mark);
    // Unlike DWF_cat_MarkRow, this passes on whatever mark is given, even for a drawing the subset
    // lacks; the search then starts at row 0.
    if (CATLIST.subsetShown) markFull(entry, found >= 0 ? found : 0, mark);
    if (found >= 0) redrawRow(found);
}

void DWF_cat_ClearMarks() {
    for (std::int16_t t : {CATLIST.full, CATLIST.subset}) {
        if (t == -1) continue;
        const std::int32_t n = t == CATLIST.full ? CATLIST.fullCount : CATLIST.subsetCount;
        // Clears word 0 alone; the frame mark survives in word 2. Nothing is redrawn here.
        for (std::int32_t i = 0; i < n; ++i) setMark(t, i, kMarkNone);
    }
}

void DWF_cat_AdoptTable(std::int16_t table, std::int32_t count) {
    // Closing comes first, since it frees the table held so far and would free the new one if that
    // were already stored. From then on the list owns the table and frees it on close; kAdopted
    // brings it on screen.
    DWF_cat_SelectDrawing(catmode::kClose, nullptr, nullptr);
    CATLIST.full = table;
    CATLIST.fullCount = count;
}

