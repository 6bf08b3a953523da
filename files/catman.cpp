// files/catman.cpp — the catalogue maintenance command: the drawings of one
// directory file (or of a back-end query) in the selection list, paged and
// filtered, with a drawing opened, one, a chosen subset, a range or a drawing
// set deleted, or (in the back end) one deleted or renamed.
//
// Each cycle shows the state's prompts, waits for its input, handles the
// event by state and then runs the selection mode the event asked for.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/bk.h"
#include "files/bkw.h"
#include "files/cat.h"
#include "files/catprompt.h"
#include "files/cmd.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/id.h"
#include "files/path.h"
#include "display/view.h"
#include "session/area.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/model.h"
#include "store/view.h"
#include "toolkit/smenu.h"
#include "toolkit/text.h"

CatalogueManage CATMANAGE;

namespace {

CatalogueManage& C = CATMANAGE;

constexpr std::uint16_t kLocator = 0x4000, kText = 0x1000, kNoData = 0x0800, kKey = 0x0400;
constexpr std::int16_t kOpened = -2;                  // a drawing was opened or taken
constexpr std::int16_t kWrongOwnerTwice = 23, kOwnerAsked = 18, kOpenRefused = 21;
constexpr std::uint16_t kWorkModel = 1;
constexpr std::uint16_t kPreviewModel = 2000;        // deleted once a drawing was opened
constexpr std::int16_t kMarkBoth = kMarkHighlighted | kMarkChosen;

// One row of the command's prompts: the work menu on line 4, the message
// of line 2 (with the page-or-pattern text when it takes one), the mask.
struct ManageRow {
    std::int16_t state;
    std::int16_t line2;
    bool typedText;  // line 2 names what a typed text is (a page or a pattern)
    std::uint16_t mask;
};
constexpr std::uint16_t kListMask = kLocator | kText | kKey;
constexpr ManageRow kRows[] = {
    {14, 13, true, kListMask},
    {93, 13, true, kListMask},
    {33, 13, true, kListMask},
    {15, 8, false, kText | kKey},
    {94, 8, false, kText | kKey},
    {19, 21, true, kListMask},
    {21, 22, false, kListMask | kNoData},
    {23, 23, true, kListMask | kNoData},
    {25, 30, false, kListMask | kNoData},
    {27, 31, false, kLocator | kNoData | kKey},
    {28, 32, false, kLocator | kNoData | kKey},
    {29, 35, false, kLocator | kKey},
    {39, 36, true, kListMask},
    {40, 39, false, kNoData | kKey},
    {113, 21, true, kListMask},
    {114, 22, false, kListMask | kNoData},
    {115, 40, true, kListMask},
    {116, 42, false, kLocator | kText | kKey},
};
const ManageRow& rowOf(std::int16_t state) {
    for (const ManageRow& r : kRows)
        if (r.state == state) return r;
    return kRows[0];
}

// The state each kind ends in, and its open (or take) state.
std::int16_t endState() { return C.kind == 93 ? 88 : C.kind == 33 ? 30 : 2; }
std::int16_t chooseState() { return C.kind == 93 ? 93 : C.kind == 33 ? 33 : 14; }
bool ended(std::int16_t s) { return s == 2 || s == 30 || s == 88 || s == kOpened; }

void setPending(std::int16_t status) {
    const std::int16_t m = DWF_cmd_MessageForStatus(status);
    if (m != 0) C.pending = m;
}

void showPending() {
    if (C.pending != 0) {
        SES_msg_Show(C.pending);
        C.pending = 0;
    }
}

// The filtered or the plain one of two modes.
int byFilter(int filtered, int plain) { return C.filter ? filtered : plain; }

// The pattern text composed into the query entry's identifier: 0 or -132.
std::int16_t composePattern() {
    char pattern[kIdChars + 1];
    const std::int16_t s = DWF_id_ComposePattern(C.pattern, pattern);
    if (s == 0) std::memcpy(C.query + kEntryIdentifierOffset, pattern, kIdChars);
    return s;
}

CataloguePrompts g_shown;

void showPrompts() {
    const ManageRow& r = rowOf(C.state);
    const bool listing = C.state != 15 && C.state != 94 && C.state != 116;
    g_shown.ShowMenu(0, listing ? kManagePageMenu : 0);
    g_shown.ShowMenu(1, C.kind == 33 ? kManageBackEndMenu : kManageMenu);
    if (listing) SES_msg_SetHighlight(kManagePageMenu, C.filter ? 3 : 0);
    g_shown.ShowLine2(r.line2, static_cast<std::int16_t>(r.typedText ? C.filter : -1));
}

void erasePrompts() { g_shown.Erase(); }

// A state entered from the work menu starts with no marks and the list
// shown whole or by the pattern.
void enter(std::int16_t state, int mode) {
    if (state == C.state) return;
    DWF_cat_ClearMarks();
    C.state = state;
    C.pickedRow = -1;
    C.rangeFirst = -1;
    C.mode = static_cast<std::int16_t>(mode);
}

// Runs the copy or the state form from its first state; back from it the
// command chooses again with the list read afresh, or ends with it.
void runForm(std::int16_t first) {
    DWF_cat_ClearMarks();
    C.state = first;
    std::int16_t changed = 0;
    if (first == 72) DWF_cat_StateCommand(C.query, changed);
    else DWF_cat_CopyMoveCommand(C.query, changed);
    g_shown = CataloguePrompts{};
    if (C.state == 2) {
        C.state = endState();
        return;
    }
    C.state = chooseState();
    C.pickedRow = -1;
    C.rangeFirst = -1;
    C.mode = static_cast<std::int16_t>(byFilter(catmode::kListFilteredAgain, catmode::kListAgain));
}

void onKey(const CommandEvent& e) {
    if (e.group == kManagePageMenu) {
        if (e.key == 1) C.mode = catmode::kNextPage;
        else if (e.key == 2) C.mode = catmode::kPreviousPage;
        else if (e.key == 3) {
            C.filter = C.filter ? 0 : 1;
            if (composePattern() != 0) C.pending = 4;
            C.mode = catmode::kToggle;
        }
        return;
    }
    const int relist = byFilter(catmode::kFilter, catmode::kFullFromTop);
    if (e.group == kManageMenu && C.kind != 33) {
        switch (e.key) {
        case 1: enter(chooseState(), relist); break;
        case 2: enter(19, relist); break;
        case 3:
            // From a range: back to picking single drawings of the subset.
            if (C.state == 28 || C.state == 29) {
                DWF_cat_ClearMarks();
                C.state = 23;
                C.mode = catmode::kRedraw;
            } else {
                enter(23, relist);
            }
            break;
        case 4: enter(39, relist); break;
        case 5:  // copying, moving and renaming listed drawings
        case 6:  // changing their state
            runForm(e.key == 5 ? 37 : 72);
            break;
        default: C.state = endState(); break;
        }
        return;
    }
    if (e.group == kManageBackEndMenu && C.kind == 33) {
        switch (e.key) {
        case 1: enter(33, catmode::kRedraw); break;
        case 2: enter(113, catmode::kRedraw); break;
        case 3: enter(115, catmode::kRedraw); break;
        default: C.state = endState(); break;
        }
        return;
    }
    C.state = endState();
}

// Opens the picked drawing as the work model with the owner name: 0, or
// the open's status.
std::int16_t openPicked(std::uint8_t* entry) {
    std::int16_t s = DWF_file_OpenDrawing(C.picked, C.owner, kWorkModel, 1, 3);
    MS_view_RefreshWorkModel();
    if (s == 0) {
        DSP_view_Control(2);
        std::memcpy(entry, C.picked, kDrawingEntryBytes);
        C.state = kOpened;
    }
    return s;
}

void onOpenPick(std::uint8_t* entry) {
    if (DWF_cat_TakePicked(0, 0, C.picked) != 0) return;
    std::int16_t s = openPicked(entry);
    if (s == kOpenRefused) {
        C.state = chooseState();
    } else if (s == kOwnerAsked) {
        s = 0;
        C.state = C.state == 93 ? 94 : 15;
    }
    if (s != 0) setPending(s);
}

void onOwnerText(const std::string& text, std::uint8_t* entry) {
    std::int16_t s = DWF_fmt_PackName(text.c_str(), C.owner);
    if (s == 0) {
        s = openPicked(entry);
        if (s == kOwnerAsked) s = kWrongOwnerTwice;
    }
    if (s != 0) {
        C.state = C.state == 94 ? 93 : 14;
        setPending(s);
    }
}

// A single pick: the row picked before loses its highlight, this one takes it.
void pickOne() {
    if (C.pickedRow >= 0) DWF_cat_MarkRow(kMarkNone, C.pickedRow);
    C.pickedRow = DWF_cat_MarkPicked(kMarkHighlighted);
    if (C.pickedRow >= 0) DWF_cat_TakePicked(0, 0, C.picked);
}

void typeIdentifier(const std::uint8_t* e) {
    char fields[64];
    DWF_id_SplitFields(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), fields, sizeof fields);
    UIT_text_Type(static_cast<std::int32_t>(std::strlen(fields)), fields);
}

void onPick(std::uint8_t* entry) {
    switch (C.state) {
    case 14:
    case 93: onOpenPick(entry); break;
    case 33:
        if (DWF_cat_TakePicked(0, 0, C.picked) == 0) {
            std::memcpy(entry, C.picked, kDrawingEntryBytes);
            C.state = kOpened;
        }
        break;
    case 19:
    case 21:
        pickOne();
        if (C.pickedRow >= 0) C.state = 21;
        break;
    case 113:
    case 114:
        pickOne();
        if (C.pickedRow >= 0) C.state = 114;
        break;
    case 115:
    case 116:
        pickOne();
        if (C.pickedRow >= 0) {
            typeIdentifier(C.picked);
            C.state = 116;
        }
        break;
    case 23:
    case 25:
        if (DWF_cat_MarkPicked(kMarkBoth) >= 0) C.state = 25;
        break;
    case 27:
        if (DWF_cat_MarkPicked(kMarkTakenOut) >= 0) C.mode = catmode::kChosen;
        break;
    case 28:
        C.rangeFirst = DWF_cat_MarkPicked(kMarkBoth);
        if (C.rangeFirst >= 0) C.state = 29;
        break;
    case 29: {
        const std::int32_t last = DWF_cat_MarkPicked(kMarkBoth);
        if (last < 0) break;
        DWF_cat_MarkRange(C.rangeFirst, last);
        C.mode = catmode::kChosen;
        C.state = 27;
        break;
    }
    case 39: {
        std::uint8_t one[kDrawingEntryBytes];
        if (DWF_cat_TakePicked(0, 0, one) != 0) break;
        // The drawings of the picked one's set: its set field kept, every
        // other field any text.
        std::uint8_t set[kDrawingEntryBytes];
        std::memcpy(set, C.query, sizeof set);
        std::memcpy(set + kEntryIdentifierOffset, one + kEntryIdentifierOffset, kIdChars);
        DWF_id_SetFieldPattern(reinterpret_cast<char*>(set + kEntryIdentifierOffset));
        const std::int16_t s = DWF_cat_SelectDrawing(catmode::kFilterAgain, nullptr, set);
        if (s != 0) setPending(s);
        else C.state = 40;
        break;
    }
    default: break;
    }
}

// The back end's failure as the status to show, then the marks cleared and
// the list drawn again.
void backEndFailed(std::int16_t status) {
    setPending(status);
    // The back end's own account goes to the message area: the message line
    // says only that the operation was not possible.
    std::int16_t code = 0;
    std::int32_t detail = 0;
    DWF_bk_LastStatus(&code, &detail);
    const std::string text = "The catalogue refused the operation: status " + std::to_string(code) + ", detail " +
                             std::to_string(detail) + ".";
    SES_area_ShowMode(text.c_str(), 1);
    DWF_cat_ClearMarks();
    C.mode = catmode::kRedraw;
}

// Hands the picked row (and, for a rename, the row under its new
// identifier) to the back end as a table of its own.
std::int16_t toBackEnd(bool rename, const char* newId) {
    std::int16_t table = -1;
    if (DWF_dir_Alloc(table, 2) != 0) return -130;
    std::int16_t s = DWF_dir_PutEntry(table, 0, C.picked);
    if (s == 0 && rename) {
        std::uint8_t renamed[kDrawingEntryBytes];
        std::memcpy(renamed, C.picked, sizeof renamed);
        std::memcpy(renamed + kEntryIdentifierOffset, newId, kIdChars);
        s = DWF_dir_PutEntry(table, 1, renamed);
    }
    ExchangeSettings settings;
    DWF_bk_CopySettings(settings);
    if (s == 0)
        s = rename ? DWF_bk_CopyEntries(settings, C.query, 2, table) : DWF_bk_DeleteEntries(settings, C.query, 1, table);
    DWF_dir_Free(table);
    return s;
}

void onText(const std::string& text, std::uint8_t* entry) {
    if (C.state == 15 || C.state == 94) {
        onOwnerText(text, entry);
        return;
    }
    if (C.state == 116) {
        char id[260] = {};
        std::memcpy(id, text.data(), std::min<std::size_t>(text.size(), sizeof id - 1));
        char prev[kIdChars + 1];
        std::memcpy(prev, C.picked + kEntryIdentifierOffset, kIdChars);
        prev[kIdChars] = '\0';
        std::int16_t s = DWF_id_Compose(prev, id);
        if (s != 0) {
            setPending(s);
            return;
        }
        if (const std::int16_t f = toBackEnd(true, id); f != 0) {
            backEndFailed(f);
            return;
        }
        DWF_bkw_MarkChanged(1);
        C.mode = static_cast<std::int16_t>(byFilter(catmode::kQueryFiltered, catmode::kQuery));
        C.state = 115;
        return;
    }
    if (C.filter) {
        char pattern[kIdChars + 1];
        char typed[kPatternTextChars + 1] = {};
        std::memcpy(typed, text.data(), std::min<std::size_t>(text.size(), kPatternTextChars));
        const std::int16_t s = DWF_id_ComposePattern(typed, pattern);
        if (s != 0) {
            setPending(s);
            return;
        }
        std::memcpy(C.pattern, typed, sizeof C.pattern);
        std::memcpy(C.query + kEntryIdentifierOffset, pattern, kIdChars);
        C.mode = catmode::kFilter;
        return;
    }
    char* end = nullptr;
    const long page = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || (end && *end != '\0')) {
        C.pending = 4;
        return;
    }
    C.page = static_cast<std::int16_t>(std::clamp<long>(page, 1, 32767));
    C.mode = catmode::kToPage;
}

// Deletes the drawing of every shown row in order, stopping at the first
// that cannot be deleted (the ones before it stay deleted).
void deleteShown() {
    std::uint8_t e[kDrawingEntryBytes];
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t r = 0; DWF_cat_GetRow(r, e) != -1; ++r) rows.emplace_back(e, e + kDrawingEntryBytes);
    for (std::vector<std::uint8_t>& row : rows) {
        const std::int16_t s = DWF_file_DeleteChecked(row.data(), C.owner, 1);
        if (s != 0) {
            setPending(s);
            break;
        }
    }
}

void onNoData() {
    const int again = byFilter(catmode::kListFilteredAgain, catmode::kListAgain);
    switch (C.state) {
    case 21: {
        const std::int16_t s = DWF_file_DeleteChecked(C.picked, C.owner, 1);
        if (s != 0) {
            setPending(s);
            DWF_cat_ClearMarks();
            C.mode = static_cast<std::int16_t>(byFilter(catmode::kFilter, catmode::kRedraw));
        } else {
            composePattern();
            C.mode = static_cast<std::int16_t>(again);
            C.state = 19;
        }
        C.pickedRow = -1;
        break;
    }
    case 23: C.state = 28; break;
    case 25:
        C.state = 27;
        C.mode = catmode::kChosen;
        break;
    case 27:
    case 40:
        deleteShown();
        composePattern();
        C.mode = static_cast<std::int16_t>(again);
        C.state = 19;
        C.pickedRow = -1;
        break;
    case 114: {
        if (const std::int16_t f = toBackEnd(false, nullptr); f != 0) {
            backEndFailed(f);
        } else {
            DWF_bkw_MarkChanged(1);
            C.mode = static_cast<std::int16_t>(byFilter(catmode::kQueryFiltered, catmode::kQuery));
        }
        C.pickedRow = -1;
        C.state = 113;
        break;
    }
    default: break;
    }
}

void goToRememberedPage() {
    std::int16_t page = C.page;
    DWF_cat_SelectDrawing(catmode::kToPage, &page, C.query);
}

// The screen menu's selection, put aside while the list is shown.
struct ScreenSelection {
    std::int32_t item = -1, has8 = 0;
};

ScreenSelection setScreenMenuAside() {
    ScreenSelection s;
    if (UIT_smenu_GetSelection(s.item, s.has8) != 0) return ScreenSelection{};
    if (s.item >= 0) UIT_smenu_SetItemSelected(0, s.item);
    if (s.has8) UIT_smenu_SetItemSelected(0, 0);
    return s;
}

void restoreScreenMenu(const ScreenSelection& s) {
    if (s.item >= 0) UIT_smenu_SetItemSelected(1, s.item);
    if (s.has8) UIT_smenu_SetItemSelected(1, 0);
}

}  // namespace

void DWF_cat_ResetManage() {
    C = CatalogueManage{};
    g_shown = CataloguePrompts{};
}

std::int16_t DWF_cat_ManageCommand(int kind, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& changed) {
    if (!entry) return 1;
    C.kind = static_cast<std::int16_t>(kind == 93 || kind == 33 ? kind : 14);
    C.pending = 0;
    C.mode = 0;
    C.pickedRow = -1;
    C.rangeFirst = -1;
    C.checked = 0;
    C.state = C.kind;
    g_shown = CataloguePrompts{};
    if (C.pattern[0] == '\0') DWF_id_WildFieldsText(C.pattern, sizeof C.pattern);
    if (C.kind != 33) {
        C.checked = DWF_dir_CheckDirectory(DWF_path_LocatorOf(entry));
        if (C.checked != 0 && C.checked != 22) {
            C.state = 2;
            return C.checked;
        }
        setPending(C.checked);
    }
    std::memcpy(C.query, entry, kDrawingEntryBytes);
    std::memcpy(C.picked, entry, kDrawingEntryBytes);
    composePattern();
    const int first = C.kind == 33 ? byFilter(catmode::kQueryFiltered, catmode::kQuery)
                                   : byFilter(catmode::kListFiltered, catmode::kList);
    std::int16_t status = DWF_cat_SelectDrawing(first, nullptr, C.query);
    if (status != 0) {
        DWF_cat_SelectDrawing(catmode::kClose, nullptr, C.query);
        C.state = C.kind == 93 ? 88 : 2;
        return status;
    }
    const ScreenSelection screen = setScreenMenuAside();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    goToRememberedPage();

    while (!ended(C.state)) {
        showPrompts();
        const bool listed = C.state != 27 && C.state != 28 && C.state != 29 && C.state != 40;
        if (C.filter && C.state != 27 && C.state != 28 && C.state != 29) {
            composePattern();
            if (listed && C.state != 15 && C.state != 94 && C.state != 116)
                UIT_text_Type(static_cast<std::int32_t>(std::strlen(C.pattern)), C.pattern);
        }
        showPending();
        const CommandEvent e = DWF_cmd_WaitInput(rowOf(C.state).mask);
        if (e.cls == SES_EVENT_ENDED) {
            C.state = endState();
            break;
        }
        if (listed) DWF_cat_SelectDrawing(catmode::kPageShown, &C.page, C.query);
        showPending();
        C.mode = 0;
        const std::int16_t before = C.state;
        if (e.cls == EV_FKEY) onKey(e);
        else if (e.cls == EV_LOCATOR) onPick(entry);
        else if (e.cls == EV_TEXT) onText(e.text, entry);
        else if (e.cls == EV_NODATA) onNoData();
        if (before != C.state) g_shown.line2 = 0;
        if (C.mode != 0 && !ended(C.state)) {
            void* value = C.mode == catmode::kToPage ? &C.page : nullptr;
            const std::int16_t s = DWF_cat_SelectDrawing(C.mode, value, C.query);
            if (s != 0) {
                status = C.checked != 0 ? C.checked : s;
                C.state = 2;
            } else if (C.mode != catmode::kNextPage && C.mode != catmode::kPreviousPage) {
                goToRememberedPage();
            }
        }
        if (C.mode == catmode::kNextPage || C.mode == catmode::kPreviousPage)
            DWF_cat_SelectDrawing(catmode::kPageShown, &C.page, C.query);
    }
    const bool opened = C.state == kOpened;
    if (opened) C.state = 2;
    showPending();
    restoreScreenMenu(screen);
    erasePrompts();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    DWF_cat_SelectDrawing(catmode::kClose, nullptr, C.query);
    DWF_cat_Directories(dirmode::kClose, C.query);
    if (opened) {
        changed = 1;
        if (C.kind != 33) {
            UIT_smenu_SelectItem(0);
            UIT_smenu_SetItemSelected(0, 8);
            MS_model_Delete(kPreviewModel);
        }
    }
    return status;
}
