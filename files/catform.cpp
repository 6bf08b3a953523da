// files/catform.cpp — the two forms of list work the catalogue maintenance
// command enters: renaming a drawing or a drawing set, copying and moving
// drawings to another directory file (one, a chosen subset, a range or a
// drawing set, asking before a drawing there is replaced), and changing
// the state of drawings (released, read-only, reserved for an owner).
//
// Both forms run over the maintenance command's state word and list
// (`CATMANAGE`, `CATLIST`); each cycle shows the state's prompts, waits for
// its input, handles the event by state and runs the selection mode the
// event asked for.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/cat.h"
#include "files/catprompt.h"
#include "files/cmd.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/head.h"
#include "files/id.h"
#include "session/input.h"
#include "session/msg.h"
#include "toolkit/text.h"

CatalogueForms CATFORMS;

namespace {

CatalogueManage& C = CATMANAGE;
CatalogueForms& F = CATFORMS;

constexpr std::uint16_t kLocator = 0x4000, kText = 0x1000, kNoData = 0x0800, kKey = 0x0400;
constexpr std::uint16_t kListMask = kLocator | kText | kKey;
constexpr std::int16_t kBack = 14, kEnd = 2;
constexpr std::int16_t kMarkBoth = kMarkHighlighted | kMarkChosen;
// Statuses of the drawing check.
constexpr std::int16_t kExists = 13, kNoDirectory = 5, kNoDirFile = 7, kAbsent = 10, kStateThree = 17,
                       kReserved = 18, kNotReadable = 58, kNotWritable = 57, kUnreadableRecord = 14,
                       kFileUnusable = 8;
constexpr std::int16_t kCannotReplace = 36, kCannotMove = 24, kWrongOwner = 18;

// The form's own reports, by status; every other status goes through the
// command's status map.
struct Report {
    std::int16_t status, message;
};
constexpr Report kReports[] = {
    {kStatusCopied, 99}, {kStatusMoved, 3}, {kStatusMovedNotDeleted, 10}, {kStatusSameDrawing, 14},
    {kCannotReplace, 48},
};

// Line 2's message and the input mask of each state; typedText: the
// message's field names what a typed text is.
struct FormRow {
    std::int16_t state;
    std::int16_t line2;
    bool typedText;
    std::uint16_t mask;
};
constexpr FormRow kRows[] = {
    {37, 40, true, kListMask},
    {38, 42, false, kListMask},
    {41, 70, true, kListMask},
    {42, 71, false, kText | kKey},
    {43, 73, false, kText | kNoData | kKey},
    {44, 74, true, kListMask | kNoData},
    {45, 76, false, kListMask | kNoData},
    {46, 78, false, kListMask | kNoData},
    {47, 79, true, kListMask | kNoData},
    {48, 79, true, kListMask | kNoData},
    {49, 81, false, kLocator | kNoData | kKey},
    {50, 32, false, kListMask},
    {51, 35, false, kListMask},
    {52, 84, true, kListMask},
    {53, 81, false, kNoData | kKey},
    {54, 85, false, kListMask | kNoData},
    {55, 85, false, kListMask | kNoData},
    {83, 86, false, kKey},
    {87, 88, false, kNoData | kKey},
    {72, 89, true, kListMask},
    {73, 90, false, kListMask | kNoData},
    {74, 91, true, kListMask},
    {75, 93, false, kListMask | kNoData},
    {76, 94, true, kListMask},
    {77, 96, false, kListMask | kNoData},
    {78, 97, false, kText | kKey},
    {79, 8, false, kListMask},
    {80, 8, false, kListMask},
    {81, 98, false, kListMask},
};

// Copy states mirror the move states 14 higher.
bool isCopy(std::int16_t s) { return s >= 57 && s <= 70; }
bool isMove(std::int16_t s) { return s >= 43 && s <= 56; }
std::int16_t asMove(std::int16_t s) { return isCopy(s) ? static_cast<std::int16_t>(s - 14) : s; }
std::int16_t byKind(std::int16_t moveState, bool copy) {
    return static_cast<std::int16_t>(copy ? moveState + 14 : moveState);
}

const FormRow& rowOf(std::int16_t state) {
    const std::int16_t s = asMove(state);
    for (const FormRow& r : kRows)
        if (r.state == s) return r;
    return kRows[0];
}

bool ended(std::int16_t s) { return s == kBack || s == kEnd; }

void setPending(std::int16_t status) {
    for (const Report& r : kReports)
        if (r.status == status) {
            C.pending = r.message;
            return;
        }
    const std::int16_t m = DWF_cmd_MessageForStatus(status);
    if (m != 0) C.pending = m;
}

void showPending() {
    if (C.pending != 0) {
        SES_msg_Show(C.pending);
        C.pending = 0;
    }
}

int byFilter(int filtered, int plain) { return C.filter ? filtered : plain; }
int relistMode() { return byFilter(catmode::kListFilteredAgain, catmode::kListAgain); }

std::int16_t composePattern() {
    char pattern[kIdChars + 1];
    const std::int16_t s = DWF_id_ComposePattern(C.pattern, pattern);
    if (s == 0) std::memcpy(C.query + kEntryIdentifierOffset, pattern, kIdChars);
    return s;
}

void typeIdentifier(const std::uint8_t* e) {
    char fields[64];
    DWF_id_SplitFields(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), fields, sizeof fields);
    UIT_text_Type(static_cast<std::int32_t>(std::strlen(fields)), fields);
}

// The typed field texts composed over the entry's identifier: 0 with the new
// identifier in id (21 bytes), or the composition's status.
std::int16_t composeOver(const std::uint8_t* e, const std::string& text, char id[kIdChars + 1]) {
    char buf[260] = {};
    std::memcpy(buf, text.data(), std::min<std::size_t>(text.size(), sizeof buf - 1));
    char prev[kIdChars + 1];
    std::memcpy(prev, e + kEntryIdentifierOffset, kIdChars);
    prev[kIdChars] = '\0';
    const std::int16_t s = DWF_id_Compose(prev, buf);
    if (s == 0) std::memcpy(id, buf, kIdChars + 1);
    return s;
}

// The drawing check on a copy of the entry (the entry keeps its fields).
std::int16_t check(const std::uint8_t* e) {
    std::uint8_t work[kDrawingEntryBytes];
    std::memcpy(work, e, sizeof work);
    return DWF_file_CheckDrawing(work);
}

// A page number or, with the filter flag, a pattern typed into a list state.
void onListText(const std::string& text, bool pageOnly) {
    if (C.filter && !pageOnly) {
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
        C.page = 1;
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

void onPageKey(const CommandEvent& e) {
    if (e.key == 1) C.mode = catmode::kNextPage;
    else if (e.key == 2) C.mode = catmode::kPreviousPage;
    else if (e.key == 3) {
        C.filter = C.filter ? 0 : 1;
        if (composePattern() != 0) C.pending = 4;
        C.mode = catmode::kToggle;
    }
}

// A single pick: the row picked before loses its mark, this one takes mark.
bool pickOne(std::int16_t mark) {
    if (F.pickedRow >= 0) DWF_cat_MarkRow(kMarkNone, F.pickedRow);
    F.pickedRow = DWF_cat_MarkPicked(mark);
    return F.pickedRow >= 0 && DWF_cat_TakePicked(0, 0, F.picked) == 0;
}

// A state entered from a key starts with no marks and the list shown whole
// or by the pattern.
void enter(std::int16_t state) {
    if (state == C.state) return;
    DWF_cat_ClearMarks();
    C.state = state;
    F.pickedRow = -1;
    F.rangeFirst = -1;
    C.mode = static_cast<std::int16_t>(byFilter(catmode::kFilter, catmode::kFullFromTop));
}

// The form's common end of a cycle: the selection mode asked for, then the
// remembered page. A failing listing ends the form (2) when the directory
// check fails, else clears the marks and goes back to choosing.
std::int16_t runMode(std::int16_t& status) {
    if (C.mode == 0 || ended(C.state)) return 0;
    if (C.filter) composePattern();
    void* value = C.mode == catmode::kToPage ? &C.page : nullptr;
    const std::int16_t s = DWF_cat_SelectDrawing(C.mode, value, C.query);
    if (s != 0) {
        const std::int16_t dir = DWF_dir_CheckDirectory(DWF_path_LocatorOf(C.query));
        if (dir == kNoDirectory || dir == kNoDirFile) {
            status = s;
            C.state = kEnd;
            return s;
        }
        setPending(s);
        DWF_cat_ClearMarks();
        DWF_cat_SelectDrawing(catmode::kRedraw, nullptr, C.query);
        C.state = isMove(C.state) ? 44 : isCopy(C.state) ? 58 : C.state >= 72 && C.state <= 81 ? 72 : 37;
        return 0;
    }
    const std::int16_t s2 = asMove(C.state);
    const bool paged = C.mode == catmode::kNextPage || C.mode == catmode::kPreviousPage;
    if (!paged && s2 != 42 && s2 != 49 && s2 != 53) {
        std::int16_t page = C.page;
        DWF_cat_SelectDrawing(catmode::kToPage, &page, C.query);
    }
    DWF_cat_SelectDrawing(catmode::kPageShown, &C.page, C.query);
    return 0;
}

// --- Copying and moving ------------------------------------------------------

// The target takes the drawing's identifier, its locator kept.
void targetFor(const std::uint8_t* drawing) {
    std::memcpy(F.target + kEntryIdentifierOffset, drawing + kEntryIdentifierOffset, kIdChars + 1);
}

bool absentStatus(std::int16_t s) { return s == kAbsent || s == kNoDirectory || s == kNoDirFile; }

// Copies (or moves) the picked drawing to the target under both locks: the
// report's status (29, 30, 37) or the failure's. With absentOnly the target
// is checked again under the locks, and one that has appeared since gives 13
// and is not touched.
std::int16_t copyOrMove(bool copy, bool absentOnly) {
    if (DWF_cat_LockPair(F.picked, F.target) != 0) return CATLOCKS.status;
    if (absentOnly && !absentStatus(check(F.target))) {
        DWF_cat_UnlockPair();
        return kExists;
    }
    const std::int16_t s = copy ? DWF_cat_CopyDrawing(F.picked, F.target)
                                : DWF_cat_MoveDrawing(F.picked, F.target, C.owner);
    DWF_cat_UnlockPair();
    return copy && s == 0 ? kStatusCopied : s;
}

// The batch from its row with its answer, under both locks. It stops at the
// first failure (state 87) or at a drawing that exists at the target while
// the answer is to ask (state 83); past the last row it goes back to
// choosing with the list read again.
void runBatch(std::int16_t& changed) {
    const bool copy = isCopy(F.batchOp);
    std::uint8_t row[kDrawingEntryBytes];
    if (DWF_cat_GetRow(0, row) == -1) {
        setPending(kCannotMove);
        C.state = F.batchOp;
        return;
    }
    if (DWF_cat_LockPair(row, F.target) != 0) {
        setPending(CATLOCKS.status);
        C.state = 87;
        return;
    }
    std::int16_t failed = 0;
    for (;; ++F.batchRow) {
        if (DWF_cat_GetRow(F.batchRow, row) == -1) break;
        std::memcpy(F.picked, row, sizeof row);
        targetFor(row);
        if (DWF_cat_SameDrawing(row, F.target)) {
            failed = kStatusSameDrawing;
            break;
        }
        const std::int16_t own = check(row);
        if (own == kUnreadableRecord || own == kNotReadable) {
            failed = own;
            break;
        }
        const std::int16_t there = check(F.target);
        if (there == kStateThree || there == kReserved || there == kNotWritable || there == kNotReadable ||
            there == kFileUnusable || there == kUnreadableRecord) {
            failed = there;
            break;
        }
        if (!absentStatus(there)) {
            if (F.answer == kAnswerAsk) {
                DWF_cat_UnlockPair();
                setPending(kExists);
                C.state = 83;
                return;
            }
            const std::int16_t answer = F.answer;
            if (answer == kAnswerReplace || answer == kAnswerSkip) F.answer = kAnswerAsk;
            if (answer == kAnswerSkip || answer == kAnswerSkipAll) continue;
        }
        const std::int16_t s = copy ? DWF_cat_CopyDrawing(row, F.target) : DWF_cat_MoveDrawing(row, F.target, C.owner);
        if (s != 0 && s != kStatusMoved) {
            if (s == kStatusMovedNotDeleted) changed = 1;
            failed = s;
            break;
        }
        changed = 1;
    }
    DWF_cat_UnlockPair();
    if (failed != 0) {
        setPending(failed);
        C.state = 87;
        return;
    }
    setPending(copy ? kStatusCopied : kStatusMoved);
    F.batchOp = 0;
    F.answer = kAnswerAsk;
    DWF_cat_ClearMarks();
    C.state = byKind(44, copy);
    C.mode = static_cast<std::int16_t>(relistMode());
}

void startBatch(std::int16_t op, std::int16_t& changed) {
    F.batchOp = op;
    F.batchRow = 0;
    F.answer = kAnswerAsk;
    runBatch(changed);
}

// --- Events of the first form ----------------------------------------------

void onCopyPick() {
    const std::int16_t s = asMove(C.state);
    const bool copy = isCopy(C.state);
    switch (s) {
    case 37:
    case 38: {
        if (!pickOne(kMarkHighlighted)) break;
        const std::int16_t st = check(F.picked);
        if (st == kFileUnusable || st == kUnreadableRecord || st == kStateThree || st == kReserved ||
            st == kNotWritable || st == kNotReadable) {
            setPending(st);
            C.state = 37;
        } else {
            C.state = 38;
        }
        break;
    }
    case 41:
    case 52: {
        std::uint8_t one[kDrawingEntryBytes];
        if (DWF_cat_TakePicked(0, 0, one) != 0) break;
        std::uint8_t set[kDrawingEntryBytes];
        std::memcpy(set, C.query, sizeof set);
        std::memcpy(set + kEntryIdentifierOffset, one + kEntryIdentifierOffset, kIdChars);
        DWF_id_SetFieldPattern(reinterpret_cast<char*>(set + kEntryIdentifierOffset));
        const std::int16_t st = DWF_cat_SelectDrawing(catmode::kFilterAgain, nullptr, set);
        if (st != 0) setPending(st);
        else C.state = s == 41 ? 42 : byKind(53, copy);
        break;
    }
    case 54:
    case 55:  // a target not made yet: its drawings are picked as in 44
    case 44:
    case 45:
    case 46: {
        if (!pickOne(kMarkChosen)) break;
        const std::int16_t own = check(F.picked);
        if (own == kUnreadableRecord || own == kNotReadable) {
            setPending(own);
            C.state = byKind(44, copy);
            break;
        }
        targetFor(F.picked);
        const std::int16_t there = check(F.target);
        if (absentStatus(there)) {
            C.state = byKind(46, copy);
        } else if (there == kFileUnusable || there == kStateThree || there == kReserved) {
            setPending(kCannotMove);
            C.state = byKind(44, copy);
        } else {
            C.state = byKind(45, copy);
        }
        break;
    }
    case 47:
    case 48:
        if (DWF_cat_MarkPicked(kMarkBoth) >= 0) C.state = byKind(48, copy);
        break;
    case 49:
        if (DWF_cat_MarkPicked(kMarkTakenOut) >= 0) C.mode = catmode::kChosen;
        break;
    case 50:
        F.rangeFirst = DWF_cat_MarkPicked(kMarkBoth);
        if (F.rangeFirst >= 0) C.state = byKind(51, copy);
        break;
    case 51: {
        const std::int32_t last = DWF_cat_MarkPicked(kMarkBoth);
        if (last < 0) break;
        DWF_cat_MarkRange(F.rangeFirst, last);
        C.mode = catmode::kChosen;
        C.state = byKind(49, copy);
        break;
    }
    default: break;
    }
}

// A typed identifier for the target (states 45, 46 and their copies). An
// existing drawing there leads to the question whose confirm replaces it
// (45); an absent one is copied at once.
void onTargetText(const std::string& text, std::int16_t& changed) {
    const bool copy = isCopy(C.state);
    char id[kIdChars + 1];
    const std::int16_t composed = composeOver(F.target, text, id);
    if (composed != 0) {
        setPending(composed);
        return;
    }
    std::memcpy(F.target + kEntryIdentifierOffset, id, kIdChars + 1);
    const std::int16_t there = check(F.target);
    if (there == kFileUnusable || there == kStateThree || there == kReserved) {
        setPending(kCannotReplace);
        C.state = byKind(45, copy);
    } else if (there == kNotWritable || there == kNotReadable) {
        setPending(there);
        C.state = byKind(45, copy);
    } else if (absentStatus(there)) {
        const std::int16_t s = copyOrMove(copy, true);
        setPending(s);
        if (s == kExists) {
            C.state = byKind(45, copy);
            return;
        }
        if (s == kStatusCopied || s == kStatusMoved || s == kStatusMovedNotDeleted) changed = 1;
        DWF_cat_ClearMarks();
        F.pickedRow = -1;
        C.state = byKind(44, copy);
        C.mode = static_cast<std::int16_t>(byFilter(catmode::kListFiltered, catmode::kList));
    } else {
        C.state = byKind(45, copy);
    }
}

void onCopyText(const std::string& text, std::int16_t& changed) {
    const std::int16_t s = asMove(C.state);
    const bool copy = isCopy(C.state);
    switch (s) {
    case 38: {
        char id[kIdChars + 1];
        std::int16_t st = composeOver(F.picked, text, id);
        if (st == 0) st = DWF_file_ChangeIdentifierChecked(F.picked, id, C.owner);
        if (st != 0) setPending(st == -136 ? kExists : st);
        else changed = 1;
        if (F.pickedRow >= 0) DWF_cat_MarkRow(kMarkNone, F.pickedRow);
        F.pickedRow = -1;
        C.mode = static_cast<std::int16_t>(relistMode());
        C.state = 37;
        break;
    }
    case 42: {
        std::uint8_t first[kDrawingEntryBytes];
        if (DWF_cat_GetRow(0, first) == -1) {
            C.state = 37;
            break;
        }
        char templ[kIdChars + 1];
        std::int16_t st = composeOver(first, text, templ);
        if (st == 0) {
            DWF_id_SetFieldPattern(templ);
            st = DWF_cat_RenameShown(templ);
        }
        if (st != 0) setPending(st == -136 ? kExists : st);
        else changed = 1;
        C.mode = static_cast<std::int16_t>(relistMode());
        C.state = 37;
        break;
    }
    case 43: {
        if (!text.empty()) {
            DirectoryLocator where;
            const std::int16_t parsed = DWF_cmd_ParseLocator(text.c_str(), where);
            if (parsed != 0) {
                C.pending = DWF_cmd_MessageForLocator(parsed);
                break;
            }
            std::memcpy(F.target + kEntryDriveOffset, &where, sizeof where);
        }
        F.targetChosen = 1;
        const std::int16_t st = DWF_dir_CheckDirectory(DWF_path_LocatorOf(F.target));
        if (st == 0 || st == 22) C.state = byKind(44, copy);
        else if (st == kNoDirectory) C.state = byKind(54, copy);
        else if (st == kNoDirFile) C.state = byKind(55, copy);
        else setPending(st);
        break;
    }
    case 45:
    case 46: onTargetText(text, changed); break;
    default: onListText(text, s == 49 || s == 50 || s == 51); break;
    }
}

void onCopyNoData(std::int16_t& changed) {
    const std::int16_t s = asMove(C.state);
    const bool copy = isCopy(C.state);
    switch (s) {
    case 43:
        DWF_cat_ListCommand(browse::kDirFiles, F.target);
        F.targetChosen = 1;
        C.mode = static_cast<std::int16_t>(byFilter(catmode::kListFiltered, catmode::kList));
        C.state = byKind(44, copy);
        break;
    case 44: C.state = byKind(43, copy); break;
    case 45:
    case 46: {
        if (F.pickedRow < 0) break;
        if (DWF_cat_SameDrawing(F.picked, F.target)) {
            setPending(kStatusSameDrawing);
            C.state = byKind(44, copy);
            break;
        }
        const std::int16_t there = check(F.target);
        if (there == kNotWritable || there == kNotReadable) {
            setPending(there);
            break;
        }
        if (there == kFileUnusable || there == kStateThree || there == kReserved) {
            setPending(kCannotReplace);
            break;
        }
        // Confirmed as absent: a drawing that has appeared there since is
        // asked about, never replaced unasked.
        const std::int16_t st = copyOrMove(copy, s == 46);
        setPending(st);
        if (st == kExists) {
            C.state = byKind(45, copy);
            break;
        }
        if (st == kStatusCopied || st == kStatusMoved || st == kStatusMovedNotDeleted) changed = 1;
        DWF_cat_ClearMarks();
        F.pickedRow = -1;
        C.state = byKind(44, copy);
        C.mode = static_cast<std::int16_t>(byFilter(catmode::kListFiltered, catmode::kList));
        break;
    }
    case 47: C.state = byKind(50, copy); break;
    case 48:
        C.mode = catmode::kChosen;
        C.state = byKind(49, copy);
        break;
    case 49:
    case 53: startBatch(C.state, changed); break;
    case 54:
    case 55: C.state = byKind(44, copy); break;
    case 87:
        ++F.batchRow;
        runBatch(changed);
        break;
    default: break;
    }
}

// Moves the list states between a single drawing, a subset and a set.
std::int16_t swapped(std::int16_t state, int key) {
    const bool copy = isCopy(state);
    const std::int16_t s = asMove(state);
    if (!isMove(s)) return state;
    if (key == 5) return byKind(s == 47 ? 44 : (s == 44 || (s >= 48 && s <= 53)) ? 47 : s, copy);
    if (s == 52) return byKind(44, copy);
    return byKind(s == 44 || (s >= 47 && s <= 51) || s == 53 ? 52 : s, copy);
}

void runStateForm(std::int16_t& status, std::int16_t& changed);

void onCopyKey(const CommandEvent& e, std::int16_t& status, std::int16_t& changed) {
    if (e.group == kManagePageMenu) {
        onPageKey(e);
        return;
    }
    if (e.group == kFormAnswerMenu) {
        if (C.state != 83) return;  // no question asked: nothing to answer
        if (e.key >= 1 && e.key <= 4) {
            F.answer = static_cast<std::int16_t>(kAnswerReplace + e.key - 1);
            runBatch(changed);
        } else {
            C.state = F.batchOp;
            F.batchOp = 0;
        }
        return;
    }
    if (e.group != kFormCopyMenu) {
        C.state = kEnd;
        return;
    }
    const std::int16_t before = C.state == 83 || C.state == 87 ? F.batchOp : C.state;
    if (C.state == 83 || C.state == 87) F.batchOp = 0;
    switch (e.key) {
    case 1: enter(37); break;
    case 2: enter(41); break;
    case 3: enter(F.targetChosen ? 44 : 43); break;
    case 4: enter(F.targetChosen ? 58 : 57); break;
    case 5:
    case 6: {
        const std::int16_t to = swapped(before, e.key);
        C.state = before;
        enter(to);
        break;
    }
    case 7: {
        C.state = 72;
        DWF_cat_ClearMarks();
        C.mode = catmode::kRedraw;
        runStateForm(status, changed);
        if (C.state == kEnd) break;
        const std::int16_t b = asMove(before);
        C.state = b >= 37 && b <= 42 ? 37 : b >= 44 && b <= 56 ? byKind(44, isCopy(before))
                                         : b == 43 ? before : 37;
        DWF_cat_ClearMarks();
        C.mode = static_cast<std::int16_t>(relistMode());
        break;
    }
    default: C.state = kBack; break;
    }
}

// --- The second form -------------------------------------------------------

// Sets the drawing's state (1 or 3) under the directory's lock, releasing
// a reservation by the owner text first: 0, or a status.
std::int16_t setState(std::uint8_t* drawing, std::int16_t state, const char owner[8]) {
    if (DWF_cat_LockPair(drawing, nullptr) != 0) return CATLOCKS.status;
    std::uint8_t found[kDrawingEntryBytes];
    std::int16_t s = DWF_dir_FindDrawing(DWF_path_LocatorOf(drawing),
                                         reinterpret_cast<const char*>(drawing + kEntryIdentifierOffset), found);
    if (s != 0) s = s == 2 ? kAbsent : kUnreadableRecord;
    if (s == 0 && dwent::word(found, kEntryStateOffset) == 2 && DWF_file_Release(found, owner) != 0) s = kWrongOwner;
    if (s == 0 && dwent::word(found, kEntryStateOffset) != state) {
        std::uint8_t marks[kDrawingEntryBytes];
        std::memcpy(marks, found, sizeof marks);
        dwent::setWord(marks, kEntryStateOffset, state);
        if (DWF_file_SetMarks(found, marks) != 0) s = 45;
    }
    DWF_cat_UnlockPair();
    if (s == 0) std::memcpy(drawing, found, kDrawingEntryBytes);
    return s;
}

// Reserves the drawing for the owner text under the directory's lock.
std::int16_t reserve(std::uint8_t* drawing, const char owner[8]) {
    if (DWF_cat_LockPair(drawing, nullptr) != 0) return CATLOCKS.status;
    std::uint8_t found[kDrawingEntryBytes];
    std::int16_t s = DWF_dir_FindDrawing(DWF_path_LocatorOf(drawing),
                                         reinterpret_cast<const char*>(drawing + kEntryIdentifierOffset), found);
    if (s != 0) s = s == 2 ? kAbsent : kUnreadableRecord;
    else if (dwent::word(found, kEntryStateOffset) == 2) s = kWrongOwner;
    else if (DWF_file_ReserveForOwner(found, "        ", owner) != 0) s = 45;
    DWF_cat_UnlockPair();
    if (s == 0) std::memcpy(drawing, found, kDrawingEntryBytes);
    return s;
}

void unmark() {
    if (F.pickedRow >= 0) DWF_cat_MarkRow(kMarkNone, F.pickedRow);
    F.pickedRow = -1;
}

// After a change: back to choosing, the list read again.
void changedTo(std::int16_t state, std::int16_t s, std::int16_t& changed) {
    unmark();
    if (s != 0) setPending(s);
    else changed = 1;
    C.state = state;
    C.mode = static_cast<std::int16_t>(relistMode());
}

void onStatePick() {
    if (!pickOne(kMarkHighlighted)) return;
    const std::int16_t st = check(F.picked);
    switch (C.state) {
    case 72:
    case 73:
    case 79:
        if (st == kStateThree || st == kReserved) C.state = 73;
        else {
            if (st != kExists) setPending(st);
            unmark();
            C.state = 72;
        }
        break;
    case 74:
    case 75:
    case 80:
        if (st == kExists || st == kReserved) C.state = 75;
        else {
            if (st != kStateThree) setPending(st);
            unmark();
            C.state = 74;
        }
        break;
    default:
        if (st == kExists || st == kStateThree) C.state = 77;
        else {
            setPending(st);
            unmark();
            C.state = 76;
        }
        break;
    }
}

void onStateNoData(std::int16_t& changed) {
    if (F.pickedRow < 0) return;
    if (C.state == 73 || C.state == 75) {
        const bool three = C.state == 75;
        if (dwent::word(F.picked, kEntryStateOffset) == 2) {
            C.state = three ? 80 : 79;
            return;
        }
        changedTo(three ? 74 : 72, setState(F.picked, three ? 3 : 1, C.owner), changed);
    } else if (C.state == 77) {
        const std::int16_t s = setState(F.picked, 1, C.owner);
        if (s == 0) {
            C.state = 78;
        } else {
            unmark();
            setPending(s);
            C.state = 76;
        }
    }
}

void onStateText(const std::string& text, std::int16_t& changed) {
    if (C.state == 79 || C.state == 80) {
        const bool three = C.state == 80;
        // The release takes the reservation's owner text: a wrong one is
        // refused there and changes nothing.
        char owner[8];
        const std::int16_t packed = DWF_fmt_PackName(text.c_str(), owner);
        changedTo(three ? 74 : 72, packed != 0 ? packed : setState(F.picked, three ? 3 : 1, owner), changed);
        return;
    }
    if (C.state == 78 || C.state == 81) {
        char owner[8];
        std::int16_t s = DWF_fmt_PackName(text.c_str(), owner);
        if (s != 0) {
            setPending(s);
            C.state = 81;
            return;
        }
        std::memcpy(C.owner, owner, sizeof owner);
        s = reserve(F.picked, owner);
        if (s == kWrongOwner) {
            setPending(s);
            C.state = 81;
            return;
        }
        changedTo(76, s, changed);
        return;
    }
    onListText(text, false);
}

void onStateKey(const CommandEvent& e) {
    if (e.group == kManagePageMenu) {
        onPageKey(e);
        return;
    }
    if (e.group != kFormStateMenu) {
        C.state = kEnd;
        return;
    }
    switch (e.key) {
    case 1: enter(72); break;
    case 2: enter(74); break;
    case 3: enter(76); break;
    default: C.state = kBack; break;
    }
}

CataloguePrompts g_shown;

void showPrompts(bool stateForm) {
    const FormRow& r = rowOf(C.state);
    const std::int16_t s = asMove(C.state);
    const bool listing = s != 42 && s != 43 && s != 78 && s != 83 && s != 87;
    g_shown.ShowMenu(0, listing ? kManagePageMenu : 0);
    g_shown.ShowMenu(1, stateForm ? kFormStateMenu : C.state == 83 ? kFormAnswerMenu : kFormCopyMenu);
    if (listing) SES_msg_SetHighlight(kManagePageMenu, C.filter ? 3 : 0);
    if (!stateForm && C.state != 83) {
        // The work under way: rename, set rename, move or copy.
        const std::int16_t key = s == 37 || s == 38 ? 1 : s == 41 || s == 42 ? 2 : isCopy(C.state) ? 4
                               : isMove(C.state) ? 3 : isCopy(F.batchOp) ? 4 : 3;
        SES_msg_SetHighlight(kFormCopyMenu, key);
    }
    g_shown.ShowLine2(r.line2, static_cast<std::int16_t>(r.typedText ? C.filter : -1));
}

// Types the text the state edits into the text input: the picked drawing's
// identifier, the target's, or the pattern.
void typeForState() {
    const std::int16_t s = asMove(C.state);
    if (s == 38) {
        typeIdentifier(F.picked);
        return;
    }
    if (s == 45 || s == 46) {
        typeIdentifier(F.target);
        return;
    }
    // States that take a template, a target, an owner text, an answer or
    // Enter get nothing typed for them.
    const bool none = s == 42 || s == 43 || (s >= 49 && s <= 51) || (s >= 53 && s <= 55) || s == 83 || s == 87 ||
                      (s >= 78 && s <= 81);
    if (!none && C.filter) {
        composePattern();
        UIT_text_Type(static_cast<std::int32_t>(std::strlen(C.pattern)), C.pattern);
    }
}

// One form's loop until its state ends it.
template <typename Handle>
void runForm(bool stateForm, std::int16_t& status, Handle handle) {
    g_shown = CataloguePrompts{};
    F.pickedRow = -1;
    F.rangeFirst = -1;
    while (!ended(C.state)) {
        if (!stateForm && (C.state < 37 || C.state > 87)) break;
        if (stateForm && (C.state < 72 || C.state > 81)) break;
        showPrompts(stateForm);
        typeForState();
        showPending();
        const CommandEvent e = DWF_cmd_WaitInput(rowOf(C.state).mask);
        if (e.cls == SES_EVENT_ENDED) {
            C.state = kEnd;
            break;
        }
        showPending();
        C.mode = 0;
        const std::int16_t before = C.state;
        handle(e);
        if (before != C.state) g_shown.line2 = 0;
        runMode(status);
    }
    g_shown.Erase();
    showPending();
}

void runStateForm(std::int16_t& status, std::int16_t& changed) {
    runForm(true, status, [&](const CommandEvent& e) {
        if (e.cls == EV_FKEY) onStateKey(e);
        else if (e.cls == EV_LOCATOR) onStatePick();
        else if (e.cls == EV_TEXT) onStateText(e.text, changed);
        else if (e.cls == EV_NODATA) onStateNoData(changed);
    });
    if (!ended(C.state) && (C.state < 72 || C.state > 81)) C.state = kBack;
}

// A form starts at the list's first page, its target the listed entry's
// directory file until one has been chosen.
void startForm(std::uint8_t* entry) {
    if (!F.targetChosen) std::memcpy(F.target, entry, kDrawingEntryBytes);
    std::memcpy(F.picked, entry, kDrawingEntryBytes);
    F.batchOp = 0;
    F.answer = kAnswerAsk;
    DWF_cat_ClearMarks();
}

}  // namespace

void DWF_cat_ResetForms() {
    F = CatalogueForms{};
    g_shown = CataloguePrompts{};
}

std::int16_t DWF_cat_CopyMoveCommand(std::uint8_t entry[kDrawingEntryBytes], std::int16_t& changed) {
    if (!entry) return 1;
    startForm(entry);
    if (F.targetChosen && (C.state == 43 || C.state == 57)) ++C.state;
    std::int16_t status = 0;
    runForm(false, status, [&](const CommandEvent& e) {
        if (e.cls == EV_FKEY) onCopyKey(e, status, changed);
        else if (e.cls == EV_LOCATOR) onCopyPick();
        else if (e.cls == EV_TEXT) onCopyText(e.text, changed);
        else if (e.cls == EV_NODATA) onCopyNoData(changed);
    });
    if (!ended(C.state)) C.state = kBack;
    DWF_cat_UnlockPair();
    return status;
}

std::int16_t DWF_cat_StateCommand(std::uint8_t entry[kDrawingEntryBytes], std::int16_t& changed) {
    if (!entry) return 1;
    startForm(entry);
    std::int16_t status = 0;
    runStateForm(status, changed);
    DWF_cat_UnlockPair();
    return status;
}
