// commands/edit/detail_xfer.cpp — details between drawings: merging, sending and fetching
// details with the details they show.
#include "commands/edit/detail_xfer.h"

#include <algorithm>
#include <utility>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/edit/detail.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detailio.h"
#include "commands/edit/services.h"
#include "files/temp.h"
#include "commands/edit/view.h"
#include "display/colour.h"
#include "display/draw.h"
#include "store/heap.h"
#include "store/sel.h"
#include "common/event.h"
#include "platform/path.h"
#include "store/services.h"
#include "display/view.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/services.h"
#include "session/text.h"
#include "store/drawing.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/model.h"
#include "store/root.h"
#include "store/xfer.h"

namespace {

constexpr int kUseCountWord = 26;
constexpr int kTableSnapshotRows = 100;

std::uint16_t readWord(const ElementHandle& h, int w) {
    std::uint16_t v = 0;
    MS_elem_ReadWords(h, 1, w, &v);
    return v;
}

// Rotates the last n entries of the work model's named-container list by
// one place, so that the entry made last comes first among them; the index
// of the first of them, 0 when there are fewer.
std::int16_t rotateNewEntries(int n) {
    ElementHandle list;
    MS_root_GetElement3(list);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(list, type, subtype, flag, len);
    const int count = std::min<int>(readWord(list, 0), 2 * std::max<int>(len, 0) - 1);
    if (n < 1 || count < n) return 0;
    const int first = count - n + 1;
    std::vector<std::uint16_t> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) entries[static_cast<std::size_t>(i)] = readWord(list, first + i);
    std::rotate(entries.begin(), entries.end() - 1, entries.end());
    for (int i = 0; i < n; ++i) MS_elem_WriteDataWords0(list, 1, first + i, &entries[static_cast<std::size_t>(i)]);
    return static_cast<std::int16_t>(first);
}

}  // namespace

DetailTransfer DETAILXFER;

namespace {
// The rows of the container table the last snapshot read.
int snapshotRows = 0;
}  // namespace

void EDT_xfer_Reset() {
    DETAILXFER = DetailTransfer{};
    MS_xfer_ResetDetailRelink();
    EDT_fetch_CloseList();
}

std::int16_t EDT_xfer_SnapshotContainerTable() {
    MS_xfer_ResetDetailRelink();
    snapshotRows = 0;
    ElementHandle table;
    if (MS_root_GetContainerTable(table) == 0 || table.number == 0) return 0;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(table, type, subtype, flag, len);
    const int rows = std::max<int>(len, 0) / 2;
    if (rows < 1) return 0;
    // Rows {container, detail, sheet, uses}: the transfer finds each copied
    // reference's detail and sheet by its row in the source.
    for (int i = 0; i < std::min(rows, kDetailRelinkRows); ++i) {
        std::uint16_t w[2] = {};
        MS_elem_ReadWords(table, 2, 4 * i + 1, w);
        DETAILRELINK.pairs[i][0] = static_cast<std::int16_t>(w[0]);
        DETAILRELINK.pairs[i][1] = static_cast<std::int16_t>(w[1]);
    }
    DETAILRELINK.on = 1;
    snapshotRows = std::min(rows, kDetailRelinkRows);
    return static_cast<std::int16_t>(std::min(rows, 32767));
}

namespace {

using namespace edtdetail;

constexpr std::int16_t kMsgNoRoomTarget = 55, kMsgSizes = 56, kMsgNoContainersTarget = 58;
constexpr std::int16_t kMsgNothingToSend = 59, kMsgNoRoomSource = 60;
constexpr std::uint16_t kMaskNoData = 0x0800;
// The drawing-file command's state in which the operator opens a drawing,
// and its result when the operator ended it without one.
constexpr std::int32_t kOpenDrawingState = 88;
constexpr std::int16_t kOpenEnded = 3;

// The container table of the source's rows more than the transfer keeps:
// detail references of further rows would lose their sheets.
bool TableTooLong() {
    ElementHandle table;
    if (MS_root_GetContainerTable(table) == 0 || table.number == 0) return false;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(table, type, subtype, flag, len);
    return len / 2 > kTableSnapshotRows;
}

// The details made in the work model by one copy, taken back last first.
void TakeBack(const std::vector<std::pair<ElementHandle, std::int16_t>>& created) {
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        const std::uint16_t zero = 0;
        MS_cont_SetOpenSub(1, it->first);
        MS_elem_WriteDataWords0(it->first, 1, kUseCountWord, &zero);
        Status de = 0;
        EDT_detail_DeleteDetail(it->first, it->second, de);
    }
    MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
}

// Stores the n collections of the transfer buffer into new details of the
// work model (the kth named COPYLIST.names[k - 1], with use count uses[k -
// 1]): true when all were made; otherwise what was made is taken back. The
// buffer is rewound first and stays for another try.
bool StoreCollections(int n, const std::int16_t uses[]) {
    MS_model_SelectWork();
    const bool relink = DETAILRELINK.on != 0;
    Status err = 0;
    if (relink) MS_model_LoadContainerTable(1, err);
    err = 0;
    MS_xfer_Begin(2, err);
    int made = 0;
    std::vector<std::pair<ElementHandle, std::int16_t>> created;  // each with its list entry
    for (std::int16_t k = 0; err == 0;) {
        MS_xfer_Control(2, k);
        if (k == 0 || k > n) break;
        std::memcpy(MS_cont_PendingName, COPYLIST.names[k - 1], 8);
        ElementHandle d;
        std::int16_t slot = 0;
        MS_elem_CreateNamedContainer(d, slot, err);
        if (err != 0) break;
        created.emplace_back(d, slot);
        MS_cont_SetOpenSub(1, d);
        MS_xfer_CopyElementTree(2, d, k, err);
        MS_cont_CommitOrRollback(err == 0 ? 1 : 0);
        if (err != 0) break;
        const std::uint16_t word = static_cast<std::uint16_t>(uses[k - 1]);
        MS_elem_WriteDataWords0(d, 1, kUseCountWord, &word);
        ++made;
    }
    std::memset(MS_cont_PendingName, ' ', sizeof MS_cont_PendingName);
    MS_model_SelectWork();
    MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
    if (err != 0 || made != n) {
        TakeBack(created);
        return false;
    }
    // The rows the copied references were given are written back.
    if (relink && CONTTABLE.element != 0) {
        Status st = 0;
        MS_elem_StoreTableRecord(st);
    }
    return true;
}

// The new details come first among the list entries they took; the first
// of them becomes the current detail.
void TakeNewDetails(int n) {
    const std::int16_t first = rotateNewEntries(n);
    DetailState& s = DETAILSTATE;
    Status ge = 0;
    std::int16_t index = first;
    MS_elem_GetListedContainer(index, s.container, ge);
    s.number = ge == 0 ? first : 0;
    MS_elem_GetContainerName(s.container, s.name, ge);
}

}  // namespace

void EDT_detail_MergeModel(int mode, std::int16_t& is_sub, ElementHandle& h, char drive, const char* directory,
                           const char* field, const char* id, std::int16_t& containers, std::int16_t& last_index,
                           std::int16_t& event) {
    (void)drive;
    (void)directory;
    (void)field;
    (void)id;
    event = kMergeFailed;
    if (mode != 1 && mode != 2) return;
    const int source = h.model;
    if (MS_model_Select(source) != 0) return;
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    if (TableTooLong()) {
        SES_msg_Show(kMsgTooDeep);
        MS_model_SelectWork();
        return;
    }

    std::int16_t numbers[kCopyListContainers] = {}, uses[kCopyListContainers] = {};
    std::int16_t n = 0, depth = 0;
    std::int32_t counts[2] = {};
    MS_elem_CollectTree(is_sub, h, n, numbers, uses, kCopyListContainers, counts, depth);
    const std::int32_t ownEntries = counts[0];
    const std::int32_t entries = counts[0] + (DETAILRELINK.on != 0 ? snapshotRows : 0);
    const std::int32_t dwords = counts[1] + std::int32_t{n} * n / 8 + 20;
    if (mode == 1) {
        if (depth >= kMergeDepthLimit) {
            event = kMergeTooDeep;
            return;
        }
        if (n < 1 || containers + last_index + n > DRAFTSET.detailLimit) return;
    } else {
        // Nothing but the container itself (and, for a drawing container,
        // its fixed default view and placement matrix) is nothing to send.
        if (n < 1 || (is_sub == 0 && ownEntries <= 3) || (is_sub != 0 && ownEntries <= 1)) {
            SES_msg_Show(kMsgNothingToSend);
            return;
        }
        if (n >= DRAFTSET.detailLimit || depth >= kMergeDepthLimit) {
            SES_msg_Show(kMsgTooDeep);
            return;
        }
        Status room = 0;
        MS_heap_ReserveSpace(static_cast<int>(std::min<std::int32_t>(entries, 65535)), dwords, room);
        if (room != 0) {
            SES_msg_Show(kMsgNoRoomSource);
            return;
        }
    }

    // Save the tree into the transfer buffer, one collection per container.
    COPYLIST.count = n;
    for (int i = 0; i < n; ++i) COPYLIST.numbers[i] = numbers[i];
    MS_model_CopyElements(1, is_sub, h);
    if (MS_model_CopyElements(0, is_sub, h) != 0) {
        Status fl = 0;
        MS_xfer_FlushBuffers(2, fl);
        MS_model_SelectWork();
        if (mode == 2) SES_msg_Show(kMsgNoRoomSource);
        return;
    }

    if (mode == 1) {
        const bool stored = StoreCollections(n, uses);
        Status fl = 0;
        MS_xfer_FlushBuffers(2, fl);
        MS_model_SelectWork();
        if (!stored) return;
        TakeNewDetails(n);
        event = 0;
        DETAILXFER.mergeDone = 1;
        return;
    }

    // Mode 2: the operator opens the drawing the details go to, as often as
    // a try fails for lack of room there.
    for (int tries = 0; tries < 1000; ++tries) {
        std::int16_t result = 0;
        EDT_services().drawingFileCommand(result, kOpenDrawingState);
        if (result == kOpenEnded) {
            Status fl = 0;
            MS_xfer_FlushBuffers(2, fl);
            MS_model_SelectWork();
            edtcurve::ShowFormatted(0);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            SES_msg_SelectSection(kSection, old);
            DSP_view_ShowSheetInfo();
            SES_msg_ShowOnLine(kMenuDetail, 0);
            DSP_view_RedrawAll();
            event = 0;
            return;
        }
        MS_model_SelectWork();
        SES_msg_SelectSection(kSection, old);
        int report = 0;
        Status room = 0;
        MS_heap_ReserveSpace(static_cast<int>(std::min<std::int32_t>(entries, 65535)), dwords, room);
        std::int16_t have = 0, last = 0;
        ElementHandle any;
        Status st = 0;
        if (room != 0) {
            report = 1;
        } else {
            MS_elem_GetRootContainer(have, last, any, st);
            if (have + last + n > DRAFTSET.detailLimit) report = 2;
        }
        if (report == 0 && !StoreCollections(n, uses)) report = 1;
        if (report == 0) {
            Status fl = 0;
            MS_xfer_FlushBuffers(2, fl);
            MS_model_SelectWork();
            TakeNewDetails(n);
            MS_cont_CommitOrRollback(1);
            MS_sel_ClearSelection();
            edtcurve::ShowFormatted(0);
            DSP_view_RedrawAll();
            DSP_view_ShowSheetInfo();
            SES_msg_ShowOnLine(kMenuDetail, 0);
            SES_msg_Show(kMsgDetailOpen);
            event = 0;
            DETAILXFER.mergeDone = 1;
            return;
        }
        EDT_view_RefreshAll();
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (report == 1) {
            SES_msg_Show(kMsgNoRoomTarget);
            const double sizes[2] = {static_cast<double>(entries), static_cast<double>(dwords)};
            edtcurve::ShowReals(kMsgSizes, 2, sizes);
        } else {
            SES_msg_Show(kMsgNoContainersTarget);
        }
        if (edtcurve::Wait(kMaskNoData) == EV_COMMAND) break;
    }
    Status fl = 0;
    MS_xfer_FlushBuffers(2, fl);
    MS_model_SelectWork();
    event = EV_COMMAND;
}

namespace {

// The colour override of new elements, set aside (off) while details are
// copied between drawings: the copies keep their own colours, and opening
// or loading a drawing on the way does not end the operator's override.
class OverrideAside {
public:
    OverrideAside() : kept_(COLOUROVERRIDE) { COLOUROVERRIDE.mode = 0; }
    ~OverrideAside() { Restore(); }
    void Restore() {
        COLOUROVERRIDE.mode = kept_.mode;
        COLOUROVERRIDE.colour = kept_.colour;
    }
    OverrideAside(const OverrideAside&) = delete;
    OverrideAside& operator=(const OverrideAside&) = delete;

private:
    ColourOverride kept_;
};

// The line type, style and width that new elements take, set aside (none)
// while details are fetched: the copies keep their own line styles and
// widths, and a drawing opened on the way, which drops the style and width
// of new elements, does not take the operator's settings with it.
class NewAttributesAside {
public:
    NewAttributesAside() : kept_(STOREDEFAULTS) {
        STOREDEFAULTS.style = 0;
        STOREDEFAULTS.defaultStyle = 0;
        STOREDEFAULTS.sizeCode = 0;
        STOREDEFAULTS.sizeValue = 0.0f;
    }
    ~NewAttributesAside() {
        // The suspension count belongs to the stores' own pairs of calls.
        const std::int16_t suspended = STOREDEFAULTS.suspended;
        STOREDEFAULTS = kept_;
        STOREDEFAULTS.suspended = suspended;
    }
    NewAttributesAside(const NewAttributesAside&) = delete;
    NewAttributesAside& operator=(const NewAttributesAside&) = delete;

private:
    StoreDefaults kept_;
};

}  // namespace

void EDT_detail_SendToDrawing(std::int16_t& event) {
    DETAILXFER.running = 1;
    OverrideAside aside;
    EDT_temp_ClearScratchElements();
    MS_sel_ClearSelection();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    MS_model_SelectWork();
    EDT_xfer_SnapshotContainerTable();
    std::int16_t isSub = 0;
    ElementHandle h;
    MS_cont_GetCurrent(isSub, h);
    std::int16_t containers = 0, last = 0;
    const DetailReference& r = DETAILSTATE.reference;
    EDT_detail_MergeModel(2, isSub, h, r.drive, r.directory, r.field, r.drawing, containers, last, event);
    MS_xfer_ResetDetailRelink();
    aside.Restore();
    DETAILXFER.running = 0;
    DSP_colour_LoadDrawingColours();
}

// --- Fetching ------------------------------------------------------------------------------

std::uint8_t FETCHDRAWING[50] = {};

void EDT_detail_ResetFetch() { std::memset(FETCHDRAWING, 0, sizeof FETCHDRAWING); }

namespace {

using namespace edtdetail;

constexpr std::int16_t kMsgFetchDrawing = 50;
constexpr std::int16_t kMsgNoDrawing = 51;
constexpr std::int16_t kMsgAskDrive = 52, kMsgDrive = 53, kMsgReserved = 57;
// The drawing check's answer for a drawing reserved for its owner.
constexpr std::int16_t kCheckReserved = 18;
constexpr std::int16_t kMsgNoSlot = 61;
constexpr std::int16_t kMsgListPrompt = 64, kMsgNoDirectory = 65;
constexpr std::int16_t kMsgFetchDetail = 67;
constexpr std::int16_t kMenuFetch = 3, kMenuList = 14;
constexpr std::int16_t kRowCatalogue = 2;
// The catalogue list over the file system from the entry's directory.
constexpr int kCatalogueKind = 18;
constexpr std::int16_t kLoadNoSlot = 10;
constexpr std::uint16_t kMask3_4_5_6 = 0x1E00;
constexpr std::uint16_t kMaskList = 0x4C00;

void fillFetchDrawing() {
    if (FETCHDRAWING[kEntryDirectoryOffset] != 0 && FETCHDRAWING[kEntryDirectoryOffset] != ' ') return;
    SES_services().currentEntry(FETCHDRAWING);
    const DetailReference& r = DETAILSTATE.reference;
    if (r.drive != ' ' && r.drive != 0) FETCHDRAWING[kEntryDriveOffset] = static_cast<std::uint8_t>(r.drive);
    if (r.directory[0] != ' ' && r.directory[0] != 0) {
        std::memcpy(FETCHDRAWING + kEntryDirectoryOffset, r.directory, kEntryDirectoryChars);
        std::memcpy(FETCHDRAWING + kEntryDirFileOffset, r.field, kEntryDirFileChars);
    }
}

// Entry index of the named-container list of the model in row (read within
// the list's record; the store's lookup reads the work model's).
ElementHandle listedIn(std::uint16_t row, int index) {
    MS_model_Select(row);
    ElementHandle list;
    MS_root_GetElement3(list);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(list, type, subtype, flag, len);
    const int count = std::min<int>(readWord(list, 0), 2 * std::max<int>(len, 0) - 1);
    if (index < 1 || index > count) return {};
    const ElementHandle d{row, readWord(list, index)};
    MS_elem_GetType(d, type, subtype, flag, len);
    return type == etype::namedContainer ? d : ElementHandle{};
}

// The class of a key that ends the fetch (a key of the command menu), else 0.
std::int16_t endingKey(std::int16_t cls) {
    if (cls == EV_COMMAND) return cls;
    if (cls != EV_FKEY) return 0;
    std::int16_t group = 0, number = 0;
    edtcurve::LastKey(group, number);
    return group == kMenuCommand ? cls : 0;
}

void showDrive() {
    const char d = static_cast<char>(FETCHDRAWING[kEntryDriveOffset]);
    if (d == ' ' || d == 0) return;
    std::memset(MSGCAT.parameters, 0, sizeof MSGCAT.parameters);
    MSGCAT.parameters[0] = static_cast<std::uint8_t>(d);
    SES_msg_GetText(kMsgDrive, 1, 9);
}

void showFetchPrompt() {
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgFetchDrawing);
    showDrive();
    SES_msg_ShowOnLine(kMenuFetch, 0);
}

// A typed drive letter for the drawing to fetch: only a letter the drive
// table maps to a directory that checks out is taken (any other first
// character would become part of a path); else message 65 and the drive
// stays. Returns the class that ended the question (0 after a letter).
std::int16_t askDrive(std::int16_t row) {
    SES_msg_SetHighlight(kMenuFetch, row);
    for (;;) {
        const char d = static_cast<char>(FETCHDRAWING[kEntryDriveOffset]);
        std::memset(MSGCAT.parameters, 0, sizeof MSGCAT.parameters);
        MSGCAT.parameters[0] = static_cast<std::uint8_t>(d == 0 ? ' ' : d);
        SES_msg_GetText(kMsgAskDrive, 1, 9);
        const std::int16_t cls = edtcurve::Wait(kMask3_4_5_6);
        if (cls == EV_COMMAND) return cls;
        if (cls != EV_TEXT) break;
        const auto first = static_cast<unsigned char>(INPEVT.textLength > 0 ? INPEVT.text[0] : 0);
        const char letter = static_cast<char>(std::toupper(first));
        bool taken = false;
        if (std::isalpha(first) && !PF_drive_Directory(letter).empty()) {
            std::uint8_t entry[kDrawingEntryBytes];
            std::memcpy(entry, FETCHDRAWING, sizeof entry);
            entry[kEntryDriveOffset] = static_cast<std::uint8_t>(letter);
            entry[kEntryDriveOffset + 1] = 0;
            taken = EDT_services().checkDirectory(MS_services().locatorOf(entry)) == 0;
        }
        if (!taken) {
            SES_msg_Show(kMsgNoDirectory);
            continue;
        }
        FETCHDRAWING[kEntryDriveOffset] = static_cast<std::uint8_t>(letter);
        SES_msg_ErasePiece(kMsgNoDirectory);
        break;
    }
    SES_msg_SetHighlight(kMenuFetch, 0);
    return 0;
}

// Step 1: the drawing, loaded into the fetch model. 0 when loaded, else
// the class that ended the choice.
std::int16_t chooseDrawing(std::uint16_t& row) {
    for (;;) {
        showFetchPrompt();
        const std::int16_t cls = edtcurve::Wait(kMask3_4_5_6);
        if (const std::int16_t end = endingKey(cls)) return end;
        std::uint8_t entry[50];
        std::memcpy(entry, FETCHDRAWING, sizeof entry);
        if (cls == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            edtcurve::LastKey(group, number);
            if (number == kRowCatalogue) {
                EDT_services().catalogueList(kCatalogueKind, FETCHDRAWING);
                std::int16_t old = 0;
                SES_msg_SelectSection(kSection, old);
                SES_msg_ShowOnLine(kMenuCommand, 3);
                DSP_view_ShowSheetInfo();
            } else if (askDrive(number) == EV_COMMAND) {
                return EV_COMMAND;
            }
            continue;
        }
        if (cls == EV_NODATA) {
            if (EDT_services().askDrawing(1, entry) != 0 || entry[kEntryIdentifierOffset] == 0 ||
                entry[kEntryIdentifierOffset] == ' ') {
                SES_msg_Show(kMsgNoDrawing);
                continue;
            }
        } else if (cls == EV_TEXT) {
            char prev[21] = {}, text[kTypedTextBytes + 21] = {};
            std::memcpy(prev, entry + kEntryIdentifierOffset, 20);
            for (char& c : prev) c = c == 0 ? ' ' : c;
            prev[20] = 0;
            std::uint8_t typed[kTypedTextBytes] = {};
            std::int16_t length = 0;
            SES_text_GetTyped(length, typed);
            std::memcpy(text, typed, static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes - 1)));
            const bool blank = std::all_of(text, text + 20, [](char c) { return c == ' ' || c == 0; });
            if (blank || EDT_services().composeId(prev, text) != 0 ||
                std::all_of(text, text + 20, [](char c) { return c == ' ' || c == 0; })) {
                SES_msg_Show(kMsgNoDrawing);
                continue;
            }
            std::memcpy(entry + kEntryIdentifierOffset, text, 20);
            entry[kEntryIdentifierOffset + 20] = 0;
        } else {
            continue;
        }
        // The drawing and its directory are checked before it is loaded.
        if (const std::int16_t check = EDT_services().checkDrawing(entry); check != 0) {
            SES_msg_Show(check == kCheckReserved ? kMsgReserved : kMsgNoDrawing);
            continue;
        }
        const int work = MS_model_GetWorkRow();
        const std::uint16_t workNumber = MS_model_RowNumber(work);
        MS_model_Delete(kFetchModelNumber);
        const std::int16_t st = EDT_services().loadIntoModel(kFetchModelNumber, 2, entry, row);
        if (workNumber != 0) MS_model_SetRole(workNumber, 1, 0);
        MS_model_SelectWork();
        if (st != 0 || row == 0) {
            MS_model_Delete(kFetchModelNumber);
            SES_msg_Show(st == kLoadNoSlot ? kMsgNoSlot : kMsgNoDrawing);
            continue;
        }
        std::memcpy(FETCHDRAWING, entry, sizeof FETCHDRAWING);
        return 0;
    }
}

// The list of the fetched drawing's details.
struct FetchRow {
    ElementHandle detail{};
    char name[8] = {};
    bool selected = false;
};
struct FetchList {
    std::vector<FetchRow> rows;
    int position = -1;
    std::int32_t window = 0;
    std::int32_t pointed = -1;
    std::string text;
};
FetchList FETCHLIST;

// Copies container h of the model in row (a detail open as sub-container
// when isSub is 1, else the drawing's container) into the work model. The
// merge's event.
std::int16_t mergeOne(std::uint16_t row, ElementHandle h, std::int16_t isSub) {
    MS_model_SelectWork();
    std::int16_t containers = 0, last = 0;
    ElementHandle any;
    Status st = 0;
    MS_elem_GetRootContainer(containers, last, any, st);
    MS_model_Select(row);
    EDT_xfer_SnapshotContainerTable();
    if (isSub != 0) MS_cont_SetOpenSub(1, h);
    else MS_cont_SetCurrent(h);
    std::int16_t merged = 0;
    EDT_detail_MergeModel(1, isSub, h, static_cast<char>(FETCHDRAWING[kEntryDriveOffset]),
                          reinterpret_cast<const char*>(FETCHDRAWING + kEntryDirectoryOffset),
                          reinterpret_cast<const char*>(FETCHDRAWING + kEntryDirFileOffset),
                          reinterpret_cast<const char*>(FETCHDRAWING + kEntryIdentifierOffset), containers, last,
                          merged);
    MS_xfer_ResetDetailRelink();
    if (MS_model_Select(row) == 0 && isSub != 0) MS_cont_SetOpenSub(0, {row, 0});
    MS_model_SelectWork();
    return merged;
}

}  // namespace

std::int32_t EDT_fetch_RowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t) {
    FetchList& l = FETCHLIST;
    if (row < 0 || row >= static_cast<std::int32_t>(l.rows.size())) return 1;
    const FetchRow& r = l.rows[static_cast<std::size_t>(row)];
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d  %.8s", static_cast<int>(row + 1), r.name);
    l.text = buf;
    text = l.text.c_str();
    attributes.selectable = 1;
    attributes.marked = r.selected ? 1 : 0;
    return 0;
}

std::int32_t EDT_fetch_PointRow(std::int32_t row, std::int16_t*, std::int32_t) {
    FETCHLIST.pointed = row;
    return 0;
}

void EDT_fetch_CloseList() {
    FetchList& l = FETCHLIST;
    if (l.window != 0) {
        UIT_list_Close(l.window);
        UIT_list_Free(l.window);
    }
    l = FetchList{};
}

std::int16_t EDT_fetch_BuildList() {
    EDT_fetch_CloseList();
    FetchList& l = FETCHLIST;
    const std::uint16_t row = static_cast<std::uint16_t>(CURMODEL.currentRow);
    ElementHandle list;
    MS_root_GetElement3(list);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(list, type, subtype, flag, len);
    const int count = std::min({static_cast<int>(readWord(list, 0)), 2 * std::max<int>(len, 0) - 1, kFetchListRows});
    for (int i = 1; i <= count; ++i) {
        const ElementHandle d{row, readWord(list, i)};
        MS_elem_GetType(d, type, subtype, flag, len);
        if (d.number == 0 || type != etype::namedContainer) break;
        FetchRow r;
        r.detail = d;
        std::memset(r.name, ' ', sizeof r.name);
        Status st = 0;
        MS_elem_GetContainerName(d, r.name, st);
        l.rows.push_back(r);
    }
    l.position = -1;
    if (l.rows.empty()) return 0;
    std::int32_t id = 0;
    if (UIT_list_Open(static_cast<std::int32_t>(l.rows.size()), EDT_fetch_PointRow, EDT_fetch_RowText, id) == 0) {
        l.window = id;
        UIT_list_Scroll(id, 4, 0);
        UIT_list_SetTitle(id, "Details of the drawing");
    }
    return static_cast<std::int16_t>(l.rows.size());
}

std::int16_t EDT_fetch_SelectFromList() {
    FetchList& l = FETCHLIST;
    if (l.rows.empty()) return 0;
    if (l.position < 0) {
        std::int16_t old = 0;
        SES_msg_SelectSection(kSection, old);
        edtcurve::ShowFormatted(0);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        SES_msg_ShowOnLine(kMenuList, 0);
        l.position = 0;
        for (bool choosing = true; choosing;) {
            SES_msg_Show(kMsgListPrompt);
            l.pointed = -1;
            const std::int16_t cls = edtcurve::Wait(kMaskList);
            if (cls == EV_COMMAND) {
                // Input ended: nothing is fetched.
                for (FetchRow& r : l.rows) r.selected = false;
                choosing = false;
            } else if (cls == EV_NODATA) {
                choosing = false;
            } else if (cls == EV_FKEY) {
                std::int16_t group = 0, number = 0;
                edtcurve::LastKey(group, number);
                if (number == 1 || number == 2) {
                    if (l.window != 0) UIT_list_Scroll(l.window, number == 1 ? 0 : 1, 0);
                } else if (number == 3) {
                    for (FetchRow& r : l.rows) r.selected = false;
                    choosing = false;
                }
            } else if (cls == EV_LOCATOR && l.pointed >= 0 && l.pointed < static_cast<std::int32_t>(l.rows.size())) {
                FetchRow& r = l.rows[static_cast<std::size_t>(l.pointed)];
                r.selected = !r.selected;
                if (l.window != 0) UIT_list_DrawRow(l.window, l.pointed);
            }
        }
        SES_msg_ClearLine(3);
    }
    for (int i = l.position; i < static_cast<int>(l.rows.size()); ++i) {
        if (!l.rows[static_cast<std::size_t>(i)].selected) continue;
        l.position = i + 1;
        return static_cast<std::int16_t>(i + 1);
    }
    l.position = static_cast<int>(l.rows.size());
    return 0;
}

void EDT_detail_FetchFromDrawing(std::int16_t& event) {
    fillFetchDrawing();
    MS_model_SelectWork();
    const OverrideAside aside;
    const NewAttributesAside attributes;
    DETAILXFER.running = 1;
    std::int16_t isSubStart = 0;
    ElementHandle start;
    MS_cont_GetCurrent(isSubStart, start);
    std::uint16_t row = 0;
    event = chooseDrawing(row);
    bool done = event != 0;
    while (!done) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgFetchDetail);
        const std::int16_t cls = edtcurve::Wait(kMask3_4_5_6);
        SES_msg_ErasePiece(kMsgNoSuchDetail);
        if (const std::int16_t end = endingKey(cls)) {
            event = end;
            break;
        }
        if (cls == EV_NODATA) {
            MS_model_Select(row);
            const std::int16_t rows = EDT_fetch_BuildList();
            MS_model_SelectWork();
            if (rows == 0) continue;
            std::int16_t merged = 0;
            for (std::int16_t r = EDT_fetch_SelectFromList(); r != 0 && merged == 0; r = EDT_fetch_SelectFromList()) {
                const ElementHandle h = FETCHLIST.rows[static_cast<std::size_t>(r - 1)].detail;
                merged = mergeOne(row, h, 1);
                if (merged != 0) SES_msg_Show(merged == kMergeTooDeep ? kMsgNoSuchDetail : kMsgNoRoom);
            }
            EDT_fetch_CloseList();
            std::int16_t old = 0;
            SES_msg_SelectSection(kSection, old);
            SES_msg_ShowOnLine(kMenuCommand, 0);
            event = 0;
            break;
        }
        if (cls != EV_TEXT) continue;
        std::int16_t number = 0, kind = 0;
        char name[8];
        EDT_detail_ReadName(number, name, kind);
        if (kind == kDetailNothingRead) continue;
        MS_model_Select(row);
        ElementHandle h;
        std::int16_t isSub = 1;
        if (kind == kDetailNameRead) {
            std::int16_t slot = -1;
            MS_elem_FindContainerByName(name, h, slot);
            if (slot < 1) h = ElementHandle{};
        } else if (number > 0) {
            h = listedIn(row, number);
        } else {
            std::uint16_t nm = 0;
            MS_root_NextContainer({static_cast<std::uint16_t>(row), 0}, h, nm);
            isSub = 0;
        }
        if (h.number == 0) {
            MS_model_SelectWork();
            SES_msg_Show(kMsgNoSuchDetail);
            continue;
        }
        const std::int16_t merged = mergeOne(row, h, isSub);
        if (merged != 0) SES_msg_Show(merged == kMergeTooDeep ? kMsgNoSuchDetail : kMsgNoRoom);
        event = 0;
        break;
    }
    MS_model_Delete(kFetchModelNumber);
    MS_model_SelectWork();
    if (isSubStart == 0 && start.number != 0) MS_cont_SetCurrent(start);
    DSP_view_ShowSheetInfo();
    DETAILXFER.running = 0;
}
