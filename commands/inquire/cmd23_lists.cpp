// The drawing lists of command 23: the list of lists, the search of a
// chosen list by key pattern, and the actions on a selected record (open
// its drawing, change it in the record form, list the records related to
// it). The files and searches under it are dlist's.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/edit/view.h"
#include "commands/inquire/cmd23.h"
#include "commands/inquire/wait.h"
#include "display/draw.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/head.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/cp.h"
#include "store/msg.h"
#include "toolkit/smenu.h"
#include "toolkit/text.h"

// Lets the operator choose one of the catalogued drawing lists, search it by key, and open, change
// or relate the record found. INQ_fn23_Lists switches between choosing a list and searching it,
// and passes the ending event back to its caller. The steps share one state object and one window
// at a time: row callbacks build text in its row buffer, and pick callbacks leave a zero-based row
// in picked for the waiting loop to consume. Between functions, -2 means a record was selected, -1
// nothing matched, 0 the step is done, and other values are the event class still to be handled.
DrawingListState DLISTSTATE;

// Label, zero-based byte offset, length and whether the operator may change the field. The order
// is that of the form, not of the record, but together the fields cover bytes 0 to 147 without gap
// or overlap: Value takes 33 to 36 and Name starts at 37. Callers number fields from 1, so field n
// is entry n - 1.
const RecordFormField kRecordForm[kRecordFormFields] = {
    {"Identifier", 10, 20, false}, {"Number", 30, 3, false},     {"Value", 33, 4, true},
    {"Directory", 53, 4, false},   {"Name", 37, 16, true},       {"Description", 66, 80, true},
    {"Field", 57, 6, false},       {"Flag", 63, 1, false},       {"Reference", 0, 10, true},
    {"Code", 64, 2, false},        {"Mark", 146, 2, false},
};

namespace {

enum : std::int16_t {
    kMsgChoose = 1,
    kMsgTypeField = 23,
    kMsgFixedField = 76,
    kMsgNotWritten = 77,
    kMsgListName = 79,
    kMsgCannotOpen = 80,
    kMsgPickList = 81,
    kMsgPickAnotherList = 82,
    kMsgConfirmOpen = 84,
    kMsgOpened = 85,
    kMsgConfirmForm = 86,
    kMsgPickRecord = 87,
    kMsgSelected = 88,
    kMsgNoMatch = 89,
    kMsgConfirmRelated = 93,
    kMsgNoRelated = 95,
    kMsgNotFound = 96,
    kMsgStoreFull = 43,
    kMsgUnreadable = 97,
    kMsgReserved = 98,
    kMsgPickField = 99,
    kMsgLoaded = 78,
    kMsgContainerName = 133,  // of the common messages
};

// Line numbers of the menus, compared with the group that LastKey gives for a function key.
enum : std::int16_t { kMenuBack = 3, kMenuMode = 20, kMenuAction = 21, kMenuPages = 22 };
// The values serve both as the branch's mode and as item numbers of the mode menu, so the item of
// a key can be taken over as the new mode without conversion.
enum : std::int16_t { kModeSearch = 1, kModeLists = 2 };

// Width of a composed row. FormatRow spends 16 characters on the name and 2 on the gap, leaving
// 102 for the description; a form row spends 3 on the number and 13 on the label, leaving 104 for
// the value.
constexpr int kRowChars = 120;
constexpr std::size_t kTypedKeyChars = 16;

DrawingListState& S = DLISTSTATE;

// Strips blanks and NUL bytes from the end and keeps leading ones. Fixed-length fields are filled
// out this way, so a field of nothing but filler becomes an empty string.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string Typed() {
    // The length comes from the event, so it is clamped to the buffer before bytes are read. The
    // text then ends at the first NUL, or at the full length when there is none.
    const int n = std::clamp<int>(INPEVT.textLength, 0, kEventTextChars);
    std::string t(reinterpret_cast<const char*>(INPEVT.text), static_cast<std::size_t>(n));
    return Trim(t.substr(0, t.find('\0')));
}

void LastKey(std::int16_t& group, std::int16_t& item) { SES_input_GetLastKey(group, item); }

// May be called with no window open. An id of -1 stands for that state, and the paging and drawing
// code tests for it.
void CloseWindow() {
    if (S.window >= 0) UIT_list_Free(S.window);
    S.window = -1;
}

// Opens a list window of n rows (at least one position) at page.
void OpenWindow(std::int32_t n, ListSelectFunction pick, ListRowFunction row, const std::string& title,
                std::int16_t page) {
    // The old window goes first because the state holds a single id. Clearing the pick keeps a row
    // chosen in the old window from being applied to the new one. If opening fails, the id stays
    // -1.
    CloseWindow();
    S.picked = -1;
    std::int32_t id = -1;
    if (UIT_list_Open(std::max<std::int32_t>(n, 1), pick, row, id) != 0) return;
    S.window = id;
    UIT_list_SetTitle(id, title.substr(0, kListTitleChars).c_str());
    if (page > 1) UIT_list_Scroll(id, LIST_TO_PAGE, page);
}

// Gives 1 when there is no window or the toolkit answers with less than 1, so the result can be
// stored as a page to reopen at.
std::int16_t CurrentPage() {
    if (S.window < 0) return 1;
    return static_cast<std::int16_t>(std::max(1, UIT_list_Scroll(S.window, LIST_CURRENT_PAGE, 0)));
}

// Item 1 of the pages menu goes forward and other items go back.
void Page(std::int16_t item) {
    if (S.window < 0) return;
    // Paging back from the first page stays there.
    if (item == 2 && CurrentPage() <= 1) return;
    UIT_list_Scroll(S.window, item == 1 ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
}

// Erasing matters as much as showing: without it the menu of a longer list would stay up beside a
// list that fits on one page.
void ShowPagesMenu() {
    if (S.pageCount > 1) SES_msg_ShowOnLine(kMenuPages, 0);
    else SES_msg_Erase(kMenuPages);
}

// A row: the 16-character name or key and the description, as the files
// store them (the system page), shown in the program's second code.
const char* FormatRow(std::string first, std::string description) {
    // The strings are taken by value because the conversion overwrites them. The returned pointer
    // leads into the shared row buffer, so the next row that is built replaces the text; a caller
    // that needs it longer must copy it, as OpenWindow's string parameter does for titles.
    std::int16_t error = 0;
    for (std::string* t : {&first, &description})
        if (!t->empty()) DWF_cp_Convert(5, 2, t->data(), static_cast<std::int32_t>(t->size()), error);
    std::snprintf(S.row.data(), S.row.size(), "%-16.16s  %.*s", first.c_str(), kRowChars - 18, description.c_str());
    return S.row.data();
}

// A data record's description as the file stores it.
std::string StoredDescription(const DrawingListRecord& r) {
    // Bytes 66 to 145 are the form's Description field. They come from stored, not from raw,
    // because FormatRow expects text in the stored code page and converts it itself.
    return std::string(reinterpret_cast<const char*>(r.stored + 66), 80);
}

// For display, since the result no longer matches the key in the index. Trimming comes before the
// replacement, so "AB!C  " is shown as "AB C", while a '!' at the end leaves a blank.
std::string Shown(const std::string& key) {
    std::string s = Trim(key);
    std::replace(s.begin(), s.end(), '!', ' ');
    return s;
}

void ShowListName() { MS_msg_ShowMessageText(kMsgListName, Trim(S.name).c_str()); }

bool ReadIndex(int k, IndexEntry& e) { return INQ_fn23_IndexRecord(DRAWINGLISTS.indexImage, k, e); }

// Rounds up to whole pages. If a page held 10 rows, 20 rows would give 2 pages, 21 would give 3,
// and no rows give 0.
std::int16_t PagesOf(int rows) { return static_cast<std::int16_t>((rows + kListPageRows - 1) / kListPageRows); }

// Waits for a confirmation without data: true when it came; else the class
// that came instead (a typed text waits again).
bool Confirmed(std::int16_t& cls) {
    for (;;) {
        cls = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND}));
        if (cls == EV_NODATA) return true;
        if (cls != EV_TEXT) return false;
    }
}

}  // namespace

void INQ_fn23_ResetListState() {
    // The window must be closed before the state is replaced, because the assignment discards the
    // id needed to free it.
    CloseWindow();
    S = DrawingListState{};
}

// --- Rows and picks ---------------------------------------------------------------

std::int32_t INQ_fn23_ListRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    // The row callbacks share one contract: rows count from 0, and -1 says that there is nothing
    // to show. That also covers an empty list, for which OpenWindow still asks for one position.
    if (row < 0 || row >= static_cast<std::int32_t>(S.catalogue.size())) return -1;
    const CatalogueEntry& e = S.catalogue[static_cast<std::size_t>(row)];
    text = FormatRow(e.name, e.description);
    a.selectable = 1;
    // The chosen list is counted from 1 so that 0 can mean none, hence the row + 1.
    a.marked = row + 1 == S.chosen ? 1 : 0;
    return 0;
}

std::int32_t INQ_fn23_MatchRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    // Rows map straight onto consecutive index records, and the data is read when a row is drawn,
    // so the list's files must stay open while this window is up. With a range of 5 to 8, row 0 is
    // record 5, row 3 is record 8, and row 4 is refused.
    const int k = S.rangeFirst + row;
    IndexEntry e;
    DrawingListRecord r;
    if (row < 0 || k > S.rangeLast || !ReadIndex(k, e) || INQ_fn23_AccessDataRecord(0, e.record, r) != 0) return -1;
    text = FormatRow(Shown(e.key), StoredDescription(r));
    a.selectable = 1;
    a.marked = 0;
    return 0;
}

std::int32_t INQ_fn23_RelatedRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= static_cast<std::int32_t>(S.related.size())) return -1;
    IndexEntry e;
    DrawingListRecord r;
    // The rows go through the related vector, since related records need not be neighbours in the
    // index. The row of the record the search started from is marked.
    if (!ReadIndex(S.related[static_cast<std::size_t>(row)], e) || INQ_fn23_AccessDataRecord(0, e.record, r) != 0)
        return -1;
    text = FormatRow(Shown(e.key), StoredDescription(r));
    a.selectable = 1;
    a.marked = S.related[static_cast<std::size_t>(row)] == S.indexRecord ? 1 : 0;
    return 0;
}

// Takes the text from the selected record at the moment of drawing, so redrawing a row after
// SetField shows the new value. Editable fields are the marked ones.
std::int32_t INQ_fn23_FormRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= kRecordFormFields) return -1;
    const RecordFormField& f = kRecordForm[row];
    std::snprintf(S.row.data(), S.row.size(), "%2d %-12s %.*s", row + 1, f.label, kRowChars - 16,
                  INQ_fn23_FieldText(S.record, row + 1).c_str());
    text = S.row.data();
    a.selectable = 1;
    a.marked = f.editable ? 1 : 0;
    return 0;
}

namespace {
// Values from kListPointerOver upward are passed through without counting as a pick. For a real
// pick the row is kept and the event class becomes EV_LOCATOR, which is how the waiting loops
// learn of it; a null class pointer is accepted.
std::int32_t Picked(std::int32_t row, std::int16_t* classWord) {
    if (row >= kListPointerOver) return row;
    S.picked = row;
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}
}  // namespace

std::int32_t INQ_fn23_PickListRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    return Picked(row, classWord);
}
std::int32_t INQ_fn23_PickMatchRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    return Picked(row, classWord);
}
std::int32_t INQ_fn23_PickRelatedRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    return Picked(row, classWord);
}
std::int32_t INQ_fn23_PickFormRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    return Picked(row, classWord);
}

// --- The record and its fields ----------------------------------------------------------

bool INQ_fn23_SelectRecord(int k) {
    // Follows index entry k to its data record. The state is changed after both reads have
    // succeeded, so a failure leaves the earlier selection whole. The actions call it again with
    // the current index number to get the record fresh from the file.
    IndexEntry e;
    DrawingListRecord r;
    if (!ReadIndex(k, e) || INQ_fn23_AccessDataRecord(0, e.record, r) != 0) return false;
    S.indexRecord = k;
    S.keyLength = e.keyLength;
    S.selectedKey = e.key;
    S.record = r;
    return true;
}

// Fields count from 1, and a number outside the form gives an empty string. Trailing filler is
// removed, so the text can be offered for editing without it.
std::string INQ_fn23_FieldText(const DrawingListRecord& r, int field) {
    if (field < 1 || field > kRecordFormFields) return {};
    const RecordFormField& f = kRecordForm[field - 1];
    return Trim(std::string(reinterpret_cast<const char*>(r.raw + f.offset), static_cast<std::size_t>(f.length)));
}

// Returns 0, or the number of the message to show when the field does not exist or is fixed. The
// range is tested before the table is read.
std::int16_t INQ_fn23_SetField(DrawingListRecord& r, int field, const std::string& text) {
    if (field < 1 || field > kRecordFormFields || !kRecordForm[field - 1].editable) return kMsgFixedField;
    const RecordFormField& f = kRecordForm[field - 1];
    // Fills the field to its exact length so that nothing of the old value remains. For the 4-byte
    // Value field, "12" is stored as "12" and two blanks, and "12345" is cut to "1234".
    for (int i = 0; i < f.length; ++i)
        r.raw[f.offset + i] = static_cast<std::uint8_t>(i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ');
    // The fields are read again from the bytes, so that writing the record
    // back packs what was typed.
    const std::uint8_t* bytes = r.raw;
    std::uint8_t copy[kDrawingRecordBytes];
    // Unpacking writes into r, which also holds the source bytes, so it works from a separate
    // copy.
    std::memcpy(copy, bytes, sizeof copy);
    INQ_fn23_UnpackRecord(copy, r);
    return 0;
}

// Scans the whole index and returns the numbers of the records that agree with the selected one in
// directory, field, identifier and number. Records that cannot be read are passed over. The
// selected record matches itself, so a result of one entry means there are no others.
std::vector<int> INQ_fn23_CountRelated() {
    std::vector<int> out;
    const DrawingListRecord& s = S.record;
    for (int k = 1; k <= DRAWINGLISTS.indexCount; ++k) {
        IndexEntry e;
        DrawingListRecord r;
        if (!ReadIndex(k, e) || INQ_fn23_AccessDataRecord(0, e.record, r) != 0) continue;
        if (r.directory == s.directory && r.field == s.field && r.identifier == s.identifier && r.number == s.number)
            out.push_back(k);
    }
    return out;
}

// --- The drawing loader -------------------------------------------------------------------

std::int16_t INQ_fn23_LoaderResult(int opening, std::int16_t st) {
    // Turns a file status into the loader's own codes: 1000 not found, 2010 no room, 3000
    // unreadable, 4000 reserved, 5000 anything else. The opening argument tells which step failed,
    // because the same status can differ in meaning: a missing directory is 1000 from the check
    // but 2010 from the open.
    if (st == 0) return 0;
    if (opening == 0) {
        // The drawing's check: its directory, directory file or entry missing,
        // or the drive not ready, is a drawing not found.
        using namespace dwfstatus;
        switch (st) {
        case noDirectory: case noDirFile: case notInDirectory: case driveNotReady: return 1000;
        case stateThree: case reserved: case lockNotTaken: return 4000;
        case readFailed: case dirFileNotSearched: case notReadable: case notLoadable: return 3000;
        default: return 5000;
        }
    }
    using namespace dwfstatus;
    switch (st) {
    case notInDirectory: return 1000;
    case noDirectory: case loadNoRoom: case loadFailed: return 2010;  // no model can be made for it
    case stateThree: case reserved: case lockNotTaken: return 4000;
    case dirFileNotWritable: case readFailed: case dirFileNotSearched: case notReadable: case notLoadable: return 3000;
    default: return 5000;
    }
}

std::int16_t INQ_fn23_LoadDrawing(const DrawingListRecord& r) {
    std::uint8_t entry[kDrawingEntryBytes];
    // The entry starts as a copy of the current drawing's, so whatever is not set below carries
    // over from it.
    DWF_cur_GetEntry(entry);
    const std::string dir = Trim(r.directory), field = Trim(r.field), id = Trim(r.identifier);
    // Without a directory or an identifier no drawing can be named, which counts as not found. An
    // empty field name is let through.
    if (dir.empty() || id.empty()) return 1000;
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, dir.c_str());
    dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, field.c_str());
    // Identifiers are compared blank-filled to their 20 characters.
    std::memset(entry + kEntryIdentifierOffset, ' ', kEntryIdentifierChars);
    std::memcpy(entry + kEntryIdentifierOffset, id.data(), std::min<std::size_t>(id.size(), kEntryIdentifierChars));
    std::int16_t st = DWF_file_CheckDrawingOk(entry);
    // A drawing reserved for another owner is not opened from a list.
    if (st != 0) return INQ_fn23_LoaderResult(0, st);
    char owner[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    st = DWF_file_OpenDrawing(entry, owner, kWorkModelNumber, 1, 3);
    if (st != 0) return INQ_fn23_LoaderResult(1, st);
    // Reached after a successful open; a failed check or open has returned by now, leaving the
    // current entry as it was. The changed mark is cleared last, so the loaded drawing starts out
    // as unchanged.
    DWF_cur_SetEntry(entry);
    DWF_head_SetFromEntry(entry);
    DWF_cur_ClearChanged();
    return 0;
}

// --- The actions ----------------------------------------------------------------------------

std::int16_t INQ_fn23_OpenSelectedDrawing() {
    // Reads the record again before offering it; if that fails, 0 sends the search back to the
    // whole list. A failed load does not leave the loop but asks for confirmation again, so the
    // ways out are a successful load or another event class, which the caller then handles.
    if (!INQ_fn23_SelectRecord(S.indexRecord)) return 0;
    for (;;) {
        SES_msg_Show(kMsgConfirmOpen);
        std::int16_t cls = 0;
        if (!Confirmed(cls)) return cls;
        CloseWindow();
        const std::int16_t result = INQ_fn23_LoadDrawing(S.record);
        switch (result) {
        case 0: {
            DSP_view_RedrawAll();
            MS_msg_ShowMessageText(kMsgLoaded, Trim(S.record.identifier).c_str());
            // The loaded drawing's current container, by name.
            std::int16_t isSub = 0;
            ElementHandle h;
            MS_cont_GetCurrent(isSub, h);
            char name[8] = {};
            Status st = 0;
            MS_elem_GetContainerName(h, name, st);
            // The name may fill its 8 bytes with no NUL at the end, so the string is built with an
            // explicit length.
            if (st == 0) MS_msg_ShowMessageText(kMsgContainerName, Trim(std::string(name, sizeof name)).c_str());
            SES_msg_Show(kMsgOpened);
            // From here an action key merely changes the action in SearchList instead of running
            // it on this record. The second confirmation holds the list back while the operator
            // looks at the drawing.
            S.selected = false;
            if (!Confirmed(cls)) return cls;
            return 0;
        }
        case 1000: SES_msg_Show(kMsgNotFound); break;
        case 2010: SES_msg_Show(kMsgStoreFull); break;
        case 3000:
        case 5000: SES_msg_Show(kMsgUnreadable); break;
        case 4000: SES_msg_Show(kMsgReserved); break;
        default: break;
        }
    }
}

std::int16_t INQ_fn23_EditRecordForm() {
    SES_msg_Show(kMsgConfirmForm);
    std::int16_t cls = 0;
    if (!Confirmed(cls)) return cls;
    CloseWindow();
    // Starts the form from the file's contents, not from what an earlier, unwritten edit may have
    // left in memory.
    if (!INQ_fn23_SelectRecord(S.indexRecord)) return 0;
    INQ_fn23_RecordForm(1);
    bool changed = false;
    // The field waiting for typed text, or 0 for none. Text that arrives while it is 0 is ignored.
    int field = 0;
    std::int16_t result = 0;
    SES_msg_Show(kMsgPickField);
    for (;;) {
        cls = INQ_wait_Class(INQ_wait_Mask({EV_LOCATOR, EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND}));
        // Keys and commands are the ways out of the form, and both go on to the write below, so
        // leaving by a command keeps the edits too.
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            result = cls;
            break;
        }
        if (cls == EV_LOCATOR && S.picked >= 0) {
            const int f = S.picked + 1;
            // The pick is consumed at once, so a later locator event without a row is not taken
            // for the same field again.
            S.picked = -1;
            if (!kRecordForm[f - 1].editable) {
                field = 0;
                SES_msg_Show(kMsgFixedField);
                continue;
            }
            field = f;
            // The field's text is offered for editing as the typed input.
            const std::string text = INQ_fn23_FieldText(S.record, f);
            MS_msg_ShowMessageText(kMsgTypeField, text.c_str());
            UIT_text_Type(static_cast<std::int32_t>(text.size()), text.c_str());
        } else if (cls == EV_TEXT && field != 0) {
            INQ_fn23_SetField(S.record, field, Typed());
            changed = true;
            INQ_fn23_RecordForm(5, field);
            field = 0;
            SES_msg_Show(kMsgPickField);
        }
    }
    // A record of a list the user may not write stays as it was (the write
    // is refused and the operator told).
    if (changed) {
        IndexEntry e;
        if (!ReadIndex(S.indexRecord, e) || INQ_fn23_AccessDataRecord(1, e.record, S.record) != 0)
            SES_msg_Show(kMsgNotWritten);
    }
    CloseWindow();
    // Asks INQ_fn23_Lists to refresh the views when the branch ends, once its windows are gone.
    S.redraw = true;
    return result;
}

std::int16_t INQ_fn23_ListRelated() {
    SES_msg_Show(kMsgConfirmRelated);
    std::int16_t cls = 0;
    if (!Confirmed(cls)) return cls;
    CloseWindow();
    ShowListName();
    S.related = INQ_fn23_CountRelated();
    // One entry is the selected record itself, so at least two are needed for a list. Falling back
    // to action 1 keeps the next pick from running the same fruitless search.
    if (S.related.size() < 2) {
        SES_msg_Show(kMsgNoRelated);
        INQ_fn23_SelectAction(1);
        return 0;
    }
    S.pageCount = PagesOf(static_cast<int>(S.related.size()));
    ShowPagesMenu();
    OpenWindow(static_cast<std::int32_t>(S.related.size()), INQ_fn23_PickRelatedRow, INQ_fn23_RelatedRowText,
               FormatRow(Shown(S.selectedKey), Trim(StoredDescription(S.record))), 1);
    // The related list is for looking at: picked rows lead to nothing, and page keys are handled
    // here. Typed text, commands and other keys go back to SearchList, which treats text as a new
    // pattern.
    for (;;) {
        cls = INQ_wait_Class(INQ_wait_Mask({EV_LOCATOR, EV_TEXT, EV_FKEY, EV_COMMAND}));
        if (cls == EV_COMMAND || cls == EV_TEXT) return cls;
        if (cls != EV_FKEY) continue;
        std::int16_t group = 0, item = 0;
        LastKey(group, item);
        if (group == kMenuPages) Page(item);
        else return EV_FKEY;
    }
}

namespace {
std::int16_t RunAction() {
    switch (S.action) {
    case 1: return INQ_fn23_OpenSelectedDrawing();
    case 2: return INQ_fn23_EditRecordForm();
    case 3: return INQ_fn23_ListRelated();
    default: return 0;
    }
}
}  // namespace

// --- The windows and the action ----------------------------------------------------------

void INQ_fn23_OpenListWindow() {
    OpenWindow(static_cast<std::int32_t>(S.catalogue.size()), INQ_fn23_PickListRow, INQ_fn23_ListRowText,
               kListWindowTitle, S.listPage);
}

void INQ_fn23_OpenMatchList() {
    // The first window of a search opens at page 1. Later ones, such as after an action or a
    // redraw, come back to the page last seen.
    const std::int16_t page = S.matchShown ? S.matchPage : 1;
    S.matchShown = true;
    OpenWindow(S.rangeLast - S.rangeFirst + 1, INQ_fn23_PickMatchRow, INQ_fn23_MatchRowText, Trim(S.description), page);
}

void INQ_fn23_SelectAction(std::int16_t action) {
    if (action < 1 || action > 3) return;
    S.action = action;
    SES_msg_SetHighlight(kMenuAction, action);
}

// Mode 1 opens the form window and mode 5 redraws the single row of the given field; other modes
// do nothing.
void INQ_fn23_RecordForm(std::int16_t mode, int field) {
    if (mode == 1) {
        OpenWindow(kRecordFormFields, INQ_fn23_PickFormRow, INQ_fn23_FormRowText,
                   FormatRow(Shown(S.selectedKey), Trim(StoredDescription(S.record))), 1);
    } else if (mode == 5 && S.window >= 0 && field >= 1 && field <= kRecordFormFields) {
        UIT_list_DrawRow(S.window, field - 1);
    }
}

// --- The search -------------------------------------------------------------------------

std::int16_t INQ_fn23_ShowMatches() {
    SES_msg_Show(kMsgPickRecord);
    S.pageCount = PagesOf(S.rangeLast - S.rangeFirst + 1);
    ShowPagesMenu();
    INQ_fn23_OpenMatchList();
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_LOCATOR, EV_TEXT, EV_FKEY, EV_COMMAND}));
        // Noted before the event is handled, because the page can no longer be asked for once the
        // window is closed.
        S.matchPage = CurrentPage();
        if (cls == EV_COMMAND) return EV_COMMAND;
        if (cls == EV_TEXT) return EV_TEXT;
        if (cls == EV_LOCATOR) {
            // An input with no row chosen (a redraw's interruption comes as
            // one) opens the window again at its page.
            if (S.picked < 0) {
                INQ_fn23_OpenMatchList();
                continue;
            }
            const int k = S.rangeFirst + S.picked;
            S.picked = -1;
            // A record that cannot be read leaves the list up for another pick.
            if (INQ_fn23_SelectRecord(k)) return -2;
            continue;
        }
        if (cls != EV_FKEY) continue;
        std::int16_t group = 0, item = 0;
        LastKey(group, item);
        if (group == kMenuPages) Page(item);
        else if (group == kMenuMode || group == kMenuAction || group == kMenuBack) return EV_FKEY;
    }
}

std::int16_t INQ_fn23_FindByPattern(const std::string& text) {
    // A text without wildcards must match a key exactly and selects its record directly, with no
    // list shown. With '*' or '?', the matches form one run of index records, given by its first
    // and last number. So "AB12" looks up one key, while "AB*" opens a window.
    if (text.empty()) return -1;
    const std::size_t wild = text.find_first_of("*?");
    if (wild == std::string::npos) {
        const int k = INQ_fn23_FindExact(text);
        return k != 0 && INQ_fn23_SelectRecord(k) ? -2 : -1;
    }
    int first = 0, last = 0;
    if (!INQ_fn23_FindRange(text, first, last)) return -1;
    S.rangeFirst = first;
    S.rangeLast = last;
    return INQ_fn23_ShowMatches();
}

std::int16_t INQ_fn23_SearchList() {
    // The loop is driven by result, which holds either a code from the search or action, or an
    // event not yet dealt with. A completed action, giving 0, brings the whole list back.
    S.matchShown = false;
    S.selected = false;
    std::int16_t result = INQ_fn23_FindByPattern(kPatternWholeList);
    for (;;) {
        if (result == -2) {
            MS_msg_ShowMessageText(kMsgSelected, Shown(S.selectedKey).c_str());
            S.selected = true;
            result = RunAction();
            if (result == 0) result = INQ_fn23_FindByPattern(kPatternWholeList);
            continue;
        }
        if (result == -1) SES_msg_Show(kMsgNoMatch);
        if (result == EV_COMMAND) return EV_COMMAND;
        // Text and function keys that ended the match list or an action are used as they are;
        // waiting again here would lose them.
        if (result != EV_TEXT && result != EV_FKEY) result = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND}));
        if (result == EV_COMMAND) return EV_COMMAND;
        if (result == EV_TEXT) {
            const std::string typed = Typed().substr(0, kTypedKeyChars);
            result = INQ_fn23_FindByPattern(typed);
            continue;
        }
        if (result == EV_NODATA) {
            result = INQ_fn23_FindByPattern(kPatternNoData);
            continue;
        }
        if (result != EV_FKEY) continue;
        std::int16_t group = 0, item = 0;
        LastKey(group, item);
        if (group == kMenuMode || group == kMenuBack) return EV_FKEY;
        if (group == kMenuAction && item >= 1 && item <= 3) {
            INQ_fn23_SelectAction(item);
            // With a record still selected, choosing an action runs it at once, so the operator
            // can go from one action to another without picking again. Otherwise the choice
            // applies to the next record selected.
            if (S.selected) {
                result = RunAction();
                if (result == 0) result = INQ_fn23_FindByPattern(kPatternWholeList);
                continue;
            }
        }
        result = 0;
    }
}

// --- The list of lists ---------------------------------------------------------------------

std::int16_t INQ_fn23_ShowLists() {
    const int n = static_cast<int>(S.catalogue.size());
    S.pageCount = static_cast<std::int16_t>(n * kCataloguePageFactor + kCataloguePageOffset);
    // The catalogue may have become shorter since the page was noted. The upper bound is held at 1
    // or more so that the clamp's limits stay in order even with no pages.
    S.listPage = std::clamp<std::int16_t>(S.listPage, 1, std::max<std::int16_t>(S.pageCount, 1));
    ShowPagesMenu();
    SES_msg_Show(S.chosen == 0 ? kMsgPickList : kMsgPickAnotherList);
    INQ_fn23_OpenListWindow();
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_LOCATOR, EV_TEXT, EV_FKEY, EV_COMMAND}));
        S.listPage = CurrentPage();
        if (cls == EV_COMMAND) return EV_COMMAND;
        if (cls == EV_LOCATOR && S.picked >= 0 && S.picked < n) {
            const CatalogueEntry& e = S.catalogue[static_cast<std::size_t>(S.picked)];
            // Copies what the search needs, as INQ_fn23_Lists clears the catalogue when this
            // window closes. Picking does not start the search; the operator may pick again and
            // then use the mode menu.
            S.chosen = static_cast<std::int16_t>(S.picked + 1);
            S.name = e.name;
            S.description = e.description;
            S.key = e.key;
            S.picked = -1;
            ShowListName();
            // Redraws the rows so that the mark moves to the list just chosen.
            if (S.window >= 0) UIT_list_Scroll(S.window, LIST_REDRAW, 0);
            SES_msg_Show(kMsgPickAnotherList);
            continue;
        }
        if (cls != EV_FKEY) continue;
        // Page and action keys are dealt with here. Back leaves, and so does a mode key, except
        // that the search item is ignored until a list has been chosen.
        std::int16_t group = 0, item = 0;
        LastKey(group, item);
        if (group == kMenuPages) Page(item);
        else if (group == kMenuAction && item >= 1 && item <= 3) {
            INQ_fn23_SelectAction(item);
        } else if (group == kMenuBack || (group == kMenuMode && (S.chosen != 0 || item != kModeSearch)))
            return EV_FKEY;
    }
}

// --- The branch ---------------------------------------------------------------------------

namespace {

// The screen menu's shown arrangement and its extra window, kept while the
// lists' windows are up and shown again afterwards.
struct ScreenSelection {
    std::int32_t item = -1, has8 = 0;
    bool kept = false;
};

ScreenSelection SetScreenMenuAside() {
    ScreenSelection s;
    // If the selection cannot be read, kept stays false and RestoreScreenMenu does nothing.
    if (UIT_smenu_GetSelection(s.item, s.has8) != 0) return ScreenSelection{};
    s.kept = true;
    if (s.item >= 0) UIT_smenu_SetItemSelected(0, s.item);
    if (s.has8 != 0) UIT_smenu_SetItemSelected(0, kSmenuExtraItem);
    return s;
}

void RestoreScreenMenu(const ScreenSelection& s) {
    if (!s.kept) return;
    if (s.item >= 0) UIT_smenu_SetItemSelected(1, s.item);
    if (s.has8 != 0) UIT_smenu_SetItemSelected(1, kSmenuExtraItem);
}

}  // namespace

std::int16_t INQ_fn23_Lists() {
    const ScreenSelection screen = SetScreenMenuAside();
    SES_msg_Erase(0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    // A list chosen before is read again from the catalogue; one that is no
    // longer there is dropped.
    if (S.chosen != 0) {
        std::vector<CatalogueEntry> cat;
        // The list is found again by its position, not its name: with list 3 chosen and two
        // entries left, the choice is dropped.
        if (INQ_fn23_OpenListCatalogue(cat) && S.chosen <= static_cast<int>(cat.size())) {
            const CatalogueEntry& e = cat[static_cast<std::size_t>(S.chosen - 1)];
            S.name = e.name;
            S.description = e.description;
            S.key = e.key;
            ShowListName();
        } else {
            S.chosen = 0;
        }
    }
    SES_msg_ShowOnLine(kMenuMode, 0);
    SES_msg_ShowOnLine(kMenuAction, S.action);
    SES_msg_ShowOnLine(kMenuBack, 0);
    std::int16_t mode = S.chosen != 0 ? kModeSearch : kModeLists;
    std::int16_t result = 0;
    for (;;) {
        SES_msg_SetHighlight(kMenuMode, mode);
        if (mode == kModeSearch) {
            // Either file that cannot be opened is named; the list of lists
            // is shown instead.
            const bool index = INQ_fn23_OpenIndexFile(S.key);
            if (!index || !INQ_fn23_OpenDataFile(S.key)) {
                const std::string file = index ? INQ_fn23_DataFileName(S.key) : INQ_fn23_IndexFileName(S.key);
                // The index may already be open when the data file fails, so the pair is closed
                // before the list of lists takes over.
                INQ_fn23_CloseList();
                MS_msg_ShowMessageText(kMsgCannotOpen, file.c_str());
                mode = kModeLists;
                continue;
            }
            result = INQ_fn23_SearchList();
            // The window goes before the files, since its rows are read from them as they are
            // drawn.
            CloseWindow();
            INQ_fn23_CloseList();
        } else {
            if (!INQ_fn23_OpenListCatalogue(S.catalogue)) {
                MS_msg_ShowMessageText(kMsgCannotOpen, kCatalogueName);
                // Back to the top with the next menu choice (waiting here
                // keeps the top from running the branch again at once).
                do result = INQ_wait_Class(INQ_wait_Mask({EV_FKEY, EV_COMMAND}));
                while (result == EV_FKEY && [] {
                    std::int16_t g = 0, i = 0;
                    SES_input_GetLastKey(g, i);
                    return g == kMenuMode || g == kMenuAction || g == kMenuPages;
                }());
                break;
            }
            result = INQ_fn23_ShowLists();
            CloseWindow();
            S.catalogue.clear();
        }
        if (result == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            LastKey(group, item);
            if (group == kMenuMode && (item == kModeSearch || item == kModeLists)) {
                // Asking for the search with no list chosen stays with the list of lists.
                mode = S.chosen != 0 ? item : static_cast<std::int16_t>(kModeLists);
                continue;
            }
            if (group == kMenuBack) break;
            continue;
        }
        if (result == EV_COMMAND) break;
    }
    CloseWindow();
    SES_msg_Erase(kMenuMode);
    SES_msg_Erase(kMenuAction);
    SES_msg_Erase(kMenuPages);
    RestoreScreenMenu(screen);
    // Done last, when the list windows are closed and the screen menu is back, so that the views
    // are redrawn uncovered.
    if (S.redraw) {
        S.redraw = false;
        EDT_view_RefreshAll();
    }
    return result == EV_COMMAND ? EV_COMMAND : result == 0 ? 0 : EV_FKEY;
}
