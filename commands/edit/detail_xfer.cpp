#include "commands/edit/detail_xfer.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <vector>

#include "commands/edit/detail.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detailio.h"
#include "commands/edit/services.h"
#include "common/event.h"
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

void EDT_detail_MergeModel(int mode, std::int16_t& is_sub, ElementHandle& h, char drive, const char* directory,
                           const char* field, const char* id, std::int16_t& containers, std::int16_t& last_index,
                           std::int16_t& event) {
    (void)drive;
    (void)directory;
    (void)field;
    (void)id;
    event = kMergeFailed;
    if (mode != 1) return;
    const int source = h.model;
    if (MS_model_Select(source) != 0) return;

    // The transfer keeps at most 100 container-table rows of the source:
    // detail references of further rows would lose their sheets.
    ElementHandle table;
    if (MS_root_GetContainerTable(table) != 0 && table.number != 0) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(table, type, subtype, flag, len);
        if (len / 2 > kTableSnapshotRows) {
            SES_msg_Show(edtdetail::kMsgTooDeep);
            MS_model_SelectWork();
            return;
        }
    }

    std::int16_t numbers[kCopyListContainers] = {}, uses[kCopyListContainers] = {};
    std::int16_t n = 0, depth = 0;
    std::int32_t counts[2] = {};
    MS_elem_CollectTree(is_sub, h, n, numbers, uses, kCopyListContainers, counts, depth);
    if (depth >= kMergeDepthLimit) {
        event = kMergeTooDeep;
        return;
    }
    if (n < 1 || containers + last_index + n > DRAFTSET.detailLimit) return;

    // Save the tree into the transfer buffer, one collection per container.
    COPYLIST.count = n;
    for (int i = 0; i < n; ++i) COPYLIST.numbers[i] = numbers[i];
    MS_model_CopyElements(1, is_sub, h);
    if (MS_model_CopyElements(0, is_sub, h) != 0) {
        Status fl = 0;
        MS_xfer_FlushBuffers(2, fl);
        MS_model_SelectWork();
        return;
    }

    // Store each collection into a new detail of the work model.
    MS_model_SelectWork();
    Status err = 0;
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
    Status fl = 0;
    MS_xfer_FlushBuffers(2, fl);
    MS_model_SelectWork();
    MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
    if (err != 0 || made != n) {
        // What was made goes again, last first: nothing of the tree stays.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            const std::uint16_t zero = 0;
            MS_cont_SetOpenSub(1, it->first);
            MS_elem_WriteDataWords0(it->first, 1, kUseCountWord, &zero);
            Status de = 0;
            EDT_detail_DeleteDetail(it->first, it->second, de);
        }
        MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
        return;
    }
    const std::int16_t first = rotateNewEntries(n);
    DetailState& s = DETAILSTATE;
    Status ge = 0;
    std::int16_t index = first;
    MS_elem_GetListedContainer(index, s.container, ge);
    s.number = ge == 0 ? first : 0;
    MS_elem_GetContainerName(s.container, s.name, ge);
    event = 0;
}

// --- Fetching ------------------------------------------------------------------------------


std::uint8_t FETCHDRAWING[50] = {};

void EDT_detail_ResetFetch() { std::memset(FETCHDRAWING, 0, sizeof FETCHDRAWING); }

namespace {

using namespace edtdetail;

constexpr std::int16_t kMsgFetchDrawing = 50;
constexpr std::int16_t kMsgNoDrawing = 51;
constexpr std::int16_t kMsgNoSlot = 61;
constexpr std::int16_t kMsgFetchDetail = 67;
constexpr std::int16_t kLoadNoSlot = 10;
constexpr std::uint16_t kMask3_4_5_6 = 0x1E00;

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
// the list's record; the store's lookup reads the work model's list).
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
    return type == 3007 ? d : ElementHandle{};
}

// The class of a key that ends the fetch (a key of the command menu), else 0.
std::int16_t endingKey(std::int16_t cls) {
    if (cls == EV_COMMAND) return cls;
    if (cls != EV_FKEY) return 0;
    std::int16_t group = 0, number = 0;
    edtcurve::LastKey(group, number);
    return group == kMenuCommand ? cls : 0;
}

// Step 1: the drawing, loaded into the fetch model. 0 when loaded, else
// the class that ended the choice.
std::int16_t chooseDrawing(std::uint16_t& row) {
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgFetchDrawing);
        const std::int16_t cls = edtcurve::Wait(kMask3_4_5_6);
        if (const std::int16_t end = endingKey(cls)) return end;
        std::uint8_t entry[50];
        std::memcpy(entry, FETCHDRAWING, sizeof entry);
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

}  // namespace

void EDT_detail_FetchFromDrawing(std::int16_t& event) {
    fillFetchDrawing();
    MS_model_SelectWork();
    std::int16_t isSubStart = 0;
    ElementHandle start;
    MS_cont_GetCurrent(isSubStart, start);
    std::uint16_t row = 0;
    event = chooseDrawing(row);
    if (event != 0) return;
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgFetchDetail);
        const std::int16_t cls = edtcurve::Wait(kMask3_4_5_6);
        SES_msg_ErasePiece(kMsgNoSuchDetail);
        if (const std::int16_t end = endingKey(cls)) {
            event = end;
            break;
        }
        if (cls == EV_NODATA) {
            // The list of the drawing's details is not built yet.
            SES_msg_Show(kMsgNotAvailable);
            continue;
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
        MS_model_SelectWork();
        std::int16_t containers = 0, last = 0;
        ElementHandle any;
        Status st = 0;
        MS_elem_GetRootContainer(containers, last, any, st);
        MS_model_Select(row);
        if (isSub != 0) MS_cont_SetOpenSub(1, h);
        else MS_cont_SetCurrent(h);
        std::int16_t merged = 0;
        EDT_detail_MergeModel(1, isSub, h, static_cast<char>(FETCHDRAWING[kEntryDriveOffset]),
                              reinterpret_cast<const char*>(FETCHDRAWING + kEntryDirectoryOffset),
                              reinterpret_cast<const char*>(FETCHDRAWING + kEntryDirFileOffset),
                              reinterpret_cast<const char*>(FETCHDRAWING + kEntryIdentifierOffset), containers, last,
                              merged);
        MS_model_SelectWork();
        if (merged != 0) SES_msg_Show(merged == kMergeTooDeep ? kMsgNoSuchDetail : kMsgNoRoom);
        event = 0;
        break;
    }
    MS_model_Delete(kFetchModelNumber);
    MS_model_SelectWork();
    if (isSubStart == 0 && start.number != 0) MS_cont_SetCurrent(start);
    DSP_view_ShowSheetInfo();
}
