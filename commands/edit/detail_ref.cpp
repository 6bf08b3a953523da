// Option 1 of command 12 (commands/edit/detail_ref.h): detail references placed
// from detail files, the drive checks and the option's status line.
#include "commands/edit/detail_ref.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/edit/cmd.h"
#include "commands/edit/comp.h"
#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_change.h"
#include "commands/edit/detail_file.h"
#include "commands/edit/services.h"
#include "common/event.h"
#include "platform/path.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/services.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/xfer.h"

using namespace edtcurve;

namespace {

// Field messages of the option (section 12).
constexpr std::int16_t kMsgPlaceFirst = 1, kMsgPlaceNext = 2, kMsgScale = 4, kMsgAngle = 9;
constexpr std::int16_t kMsgFile = 10, kMsgSheet = 11;
constexpr std::int16_t kMsgObsolete = 57, kMsgRefreshing = 58;
constexpr std::int16_t kMsgLowSpace = 59, kMsgAskDrive = 67, kMsgDrive = 69, kMsgLoadFailed = 70;
constexpr std::int16_t kMsgNoSheet = 87, kMsgNoDirectory = 88;
// Line messages: the modes, the attributes, the file and display rows.
constexpr std::int16_t kMenuModes = 2, kMenuAttributes = 3, kMenuFiles = 4;
constexpr std::int16_t kGroupOptions = 1;
constexpr std::int16_t kRowBrowse = 3, kRowDetailFile = 4, kRowDriveLetter = 5;
constexpr Status kDriveFailed = 3000;
constexpr Status kDeletionMode = -9999;
// The mask of mode 1's wait: locator, pick, text, no data, key, command.
constexpr std::uint16_t kMaskPlace = 0x7E00;

void ShowText(std::int16_t n, const char* text, int len) {
    std::memset(MSGCAT.parameters, 0, sizeof MSGCAT.parameters);
    std::memcpy(MSGCAT.parameters, text, static_cast<std::size_t>(std::clamp(len, 0, 40)));
    SES_msg_GetText(n, 1, 9);
}

void ShowDrive() {
    const char drive[2] = {DETAILSEL.drive, '\0'};
    ShowText(kMsgDrive, drive, 1);
}

// The payload of a reference: {x, y, cos, sin, scale} and the mirror flag in
// word 10 (the row goes into word 11 when it is stored).
void ReferencePayload(const float at[2], std::uint32_t payload[6]) {
    const CompState& c = COMPSTATE;
    // The scale field is the placement's scale (both are set together).
    const float pl[5] = {at[0], at[1], c.placement[2], c.placement[3], c.scale};
    for (int i = 0; i < 5; ++i) payload[i] = std::bit_cast<std::uint32_t>(pl[i]);
    payload[5] = static_cast<std::uint16_t>(c.mirror != 0 ? 1 : 0);
}

// DETAILSEL's identifier and first sheet rebuilt from a detail and sheet
// number (nothing changed when they make no detail file name).
void NameFromNumbers(std::int16_t detail, std::int16_t sheet) {
    char name[kDetailNameChars];
    std::memset(name, ' ', sizeof name);
    std::int16_t first = 0;
    Status st = 1;
    MS_file_OpenDetailFile(2, detail, sheet, name, first, st);
    if (st != 0) return;
    std::memcpy(DETAILSEL.detailId, name, sizeof DETAILSEL.detailId);
    DETAILSEL.sheetBase = first;
}

}  // namespace

void EDT_detail_ShowStatus(std::int16_t part) {
    const DetailSelection& d = DETAILSEL;
    const CompState& c = COMPSTATE;
    if (part == 0 || part == 1) ShowText(kMsgFile, d.detailId, 20);
    if (part == 0 || part == 2) {
        const std::int16_t sheet = d.sheetNumber;
        edtcomp::ShowWords(kMsgSheet, 1, &sheet);
    }
    if (part == 0 || part == 3) ShowReal(kMsgScale, c.scale);
    if (part == 0 || part == 4) {
        std::int16_t dms[3] = {};
        edtcomp::SplitDegrees(c.angle * 180.0 / std::numbers::pi, dms);
        edtcomp::ShowWords(kMsgAngle, 3, dms);
    }
    ShowDrive();
}

void EDT_comp_CheckDriveQuiet(Status& status) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    EDT_services().getCurrentEntry(entry);
    std::int16_t err = 1;
    MS_file_CheckDrive(static_cast<char>(entry[kEntryDriveOffset]), err);
    status = err == 0 ? 0 : kDriveFailed;
}

void EDT_comp_CheckDetailDrive(const char drive[2], Status& status) {
    status = kDriveFailed;
    if (!drive) return;
    const auto letter = static_cast<unsigned char>(drive[0]);
    // Only a letter names a drive: any other character would be read as a
    // part of a path by what reads the entry next.
    if (!std::isalpha(letter)) return;
    // The drive goes into the current drawing's entry for the check, and the
    // entry is given back after it.
    std::uint8_t kept[kDrawingEntryBytes] = {};
    EDT_services().getCurrentEntry(kept);
    std::uint8_t entry[kDrawingEntryBytes];
    std::memcpy(entry, kept, sizeof entry);
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(std::toupper(letter));
    entry[kEntryDriveOffset + 1] = static_cast<std::uint8_t>(drive[1]);
    EDT_services().setCurrentEntry(entry);
    EDT_comp_CheckDriveQuiet(status);
    EDT_services().setCurrentEntry(kept);
}

bool EDT_detail_SheetOfReal(double value, std::int16_t& sheet) {
    if (!std::isfinite(value) || value < 1.0 || value > 200.0) return false;
    sheet = static_cast<std::int16_t>(value);
    return true;
}

std::int16_t EDT_detail_TakeDriveLetter(const char* text, int n) {
    if (!text || n < 1) return kMsgNoDirectory;
    const auto first = static_cast<unsigned char>(text[0]);
    // Only a letter the drive table maps: any other first character would
    // become part of a path.
    if (!std::isalpha(first)) return kMsgNoDirectory;
    const char letter = static_cast<char>(std::toupper(first));
    if (PF_drive_Directory(letter).empty()) return kMsgNoDirectory;
    const char drive[2] = {letter, '\0'};
    Status st = 1;
    EDT_comp_CheckDetailDrive(drive, st);
    if (st != 0) return kMsgNoDirectory;
    DETAILSEL.drive = letter;
    EDT_detail_Location();
    return 0;
}

bool EDT_detail_LowSpace() {
    std::uint8_t entry[kSessionEntryBytes] = {};
    SES_services().currentEntry(entry);
    const char drive[2] = {static_cast<char>(entry[kEntryDriveOffset]), '\0'};
    std::int64_t free = 0;
    std::int16_t ok = 0;
    MS_file_GetDriveFreeSpace(drive, free, ok);
    if (ok < 0) return true;
    // In units of 100 bytes, as the need is counted.
    const std::int64_t need =
        (4 * (std::int64_t{CURMODEL.header.dirCapacity} + std::int64_t{CURMODEL.header.dataCapacity}) + 100000) / 100;
    return free / 100 < need;
}

Status EDT_detail_LoadSheet(bool noTransfer, std::int16_t& row) {
    DetailSelection& d = DETAILSEL;
    row = 0;
    if (MS_model_SelectWork() != 0) return 9;
    std::int16_t detail = d.detailNumber, sheet = d.sheetNumber, uses = 0;
    std::uint16_t container = 0;
    Status found = 1;
    MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, found);
    if (found != 0) {
        if (noTransfer) return 2;
        std::int16_t index = 0;
        Status st = 0;
        MS_xfer_TransferDetail(1, detail, sheet, index, st);
        MS_model_SelectWork();
        if (st != 0) return st;
        if (index <= 0) return 9;
        row = index;
    }
    NameFromNumbers(detail, sheet);
    d.containerRow = row;
    return 0;
}

Status EDT_detail_PlaceReference(const float at[2], ElementHandle& placed) {
    placed = ElementHandle{};
    DetailSelection& d = DETAILSEL;
    std::uint32_t payload[6];
    ReferencePayload(at, payload);
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(std::bit_cast<float>(payload[i]))) return 1;
    std::int16_t row = 0;
    if (const Status loaded = EDT_detail_LoadSheet(false, row); loaded != 0) return loaded;
    std::int16_t detail = d.detailNumber, sheet = d.sheetNumber;
    Status st = 0;
    DETAILANCHOR = DetailAnchor{};
    MS_xfer_FindDetailAnchor(detail, sheet, st);
    MS_model_SelectWork();
    ElementHandle stored;
    MS_elem_StoreDetailReference(0, row, payload, COMPSTATE.attribute, stored, st);
    DETAILANCHOR = DetailAnchor{};
    if (st != 0 && stored.number == 0) return st == 1 ? 9 : status::noRoom;
    // The reference carries the attribute chosen in the attribute menu
    // (attribute word 3); with a label it is the label's first member.
    ElementHandle ref = stored;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(stored, type, subtype, flag, len);
    if (type == etype::label) MS_memb_ReadMemberHandles(stored, 1, 0, &ref);
    std::int16_t attribute = std::clamp<std::int16_t>(COMPSTATE.attribute, 0, 3);
    if (ref.number != 0) MS_elem_AttrWords(2, ref, 1, 3, &attribute);
    placed = stored;
    Draw(placed);
    // A label that could not be stored leaves the reference alone: it is
    // kept, and no room is reported.
    return st == 0 ? 0 : status::noRoom;
}

void EDT_detail_TakeBackReference(ElementHandle& placed) {
    if (placed.number == 0) return;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(placed, type, subtype, flag, len);
    Status st = 0;
    if (type == etype::label) {
        std::int16_t listType = 0, count = 0, refs = 0, firstLen = 0;
        MS_memb_GetMemberCount(placed, listType, count, refs, firstLen);
        std::vector<ElementHandle> members(static_cast<std::size_t>(std::max<int>(count, 0)));
        if (!members.empty()) MS_memb_ReadMemberHandles(placed, count, 0, members.data());
        Erase(placed);
        const ElementHandle label = placed;
        for (const ElementHandle& m : members) {
            if (m.number == 0) continue;
            // The label goes with its last member.
            MS_ref_RemoveReference(label, m, st);
            Erase(m);
            MS_elem_DeleteElement(m, st);
        }
        MS_elem_GetType(label, type, subtype, flag, len);
        if (type == etype::label) MS_elem_DeleteElement(label, st);
    } else {
        Erase(placed);
        MS_elem_DeleteElement(placed, st);
    }
    placed = ElementHandle{};
}

namespace {

// The sheet of DETAILSEL is loaded in the work model already.
bool SheetLoaded() {
    std::int16_t detail = DETAILSEL.detailNumber, sheet = DETAILSEL.sheetNumber, row = 0, uses = 0;
    std::uint16_t container = 0;
    Status found = 1;
    if (MS_model_SelectWork() != 0) return false;
    MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, found);
    return found == 0;
}

// The dialogue state of one run of the option.
struct Option1 {
    std::int16_t phase = 1;
    bool lowSpace = false;
    bool driveFailed = false;
    ElementHandle last{};
    std::int16_t event = 0;
    bool done = false;
    bool pendingKey = false;  // a key the change loop ended with, for MenuKey
    PlacedEditRun edit;       // the change and copy modes' source
};

void ShowMenus() {
    const CompState& c = COMPSTATE;
    SES_msg_ShowOnLine(kMenuModes, c.mode);
    SES_msg_ShowOnLine(kMenuAttributes, static_cast<std::int16_t>(c.attribute + 1));
    SES_msg_ShowOnLine(kMenuFiles, 0);
}

// Waits for a key or a command: the key is handled as a menu key next, a
// command ends the option.
void WaitKeyOrCommand(Option1& o) {
    const std::int16_t cls = Wait(kMask5_6);
    if (cls == EV_FKEY) {
        o.pendingKey = true;
    } else if (cls == EV_COMMAND) {
        o.event = EV_COMMAND;
        o.done = true;
    }
}

// The detail directory (EDT_detail_Location), searched until a detail file
// is found there (the store's detail-location flag, kept across options and
// commands): the drive must pass its check and the directory must hold a
// detail file (EDT_detail_FindFile, which makes it DETAILSEL's). When not,
// the directory counts as not found: the identifier is blanked, the message
// stays until a key or a command.
void LocateDirectory(Option1& o) {
    if (MS_file_DetailLocated()) {
        o.driveFailed = false;
        return;
    }
    const char drive[2] = {DETAILSEL.drive, '\0'};
    Status st = 1;
    EDT_comp_CheckDetailDrive(drive, st);
    if (st == 0) {
        DetailSelection& d = DETAILSEL;
        std::int16_t detail = d.detailNumber, sheet = d.sheetNumber;
        EDT_detail_FindFile(detail, sheet, d.detailId, st);
    }
    o.driveFailed = st != 0;
    if (o.driveFailed) {
        std::memset(DETAILSEL.detailId, ' ', sizeof DETAILSEL.detailId);
        Show(kMsgNoDirectory);
        WaitKeyOrCommand(o);
        return;
    }
    MS_file_SetDetailLocated(true);
}

void NoRoomEnd(Option1& o) {
    Show(edtcomp::kMsgNoRoomHere);
    Wait(kMask6);
    MS_cont_CommitOrRollback(1);
    o.event = EV_COMMAND;
    o.done = true;
}

// A detail file that cannot be read: the message (the low-space message
// while the drive is short of room) stays until a key or a command. The key
// is handled as a menu key next; a command ends the option.
void FailureWait(Option1& o, std::int16_t message) {
    Show(o.lowSpace ? kMsgLowSpace : message);
    std::int16_t group = 0, row = 0;
    LastKey(group, row);
    SES_msg_SetHighlight(group, 0);
    WaitKeyOrCommand(o);
}

// The detail files can be read: not while the drive is short of room or the
// detail directory was not found, nor when DETAILSEL's drive fails its
// check (each a failure wait).
bool Readable(Option1& o) {
    if (o.lowSpace || o.driveFailed) {
        FailureWait(o, kMsgNoDirectory);
        return false;
    }
    const char drive[2] = {DETAILSEL.drive, '\0'};
    Status st = 1;
    EDT_comp_CheckDetailDrive(drive, st);
    if (st != 0) {
        FailureWait(o, kMsgNoDirectory);
        return false;
    }
    return true;
}

// A transfer or store status other than 0: no room ends the option, a load
// failure waits, anything else is no such sheet.
void Refused(Option1& o, Status st) {
    if (st == status::noRoom) NoRoomEnd(o);
    else if (st == 90) FailureWait(o, kMsgLoadFailed);
    else Show(kMsgNoSheet);
}

void Place(Option1& o, const float at[2]) {
    if (!SheetLoaded() && (o.lowSpace || o.driveFailed)) {
        FailureWait(o, kMsgNoDirectory);
        return;
    }
    ElementHandle placed;
    const Status st = EDT_detail_PlaceReference(at, placed);
    if (placed.number != 0) {
        o.last = placed;
        COMPSTATE.picked = placed;
        if (o.phase == 1) SES_msg_ShowOnLine(kEditMenu, 0);
        o.phase = 2;
    }
    if (st != 0) Refused(o, st);
}

// A picked reference or label: its detail and sheet become current, loaded
// into the work model when it is not there yet.
void TakeSource(Option1& o, const ElementHandle& h, std::int16_t kind) {
    ElementHandle ref = h;
    if (kind == 4) {
        ElementHandle first[1];
        MS_memb_ReadMemberHandles(h, 1, 0, first);
        ref = first[0];
        if (EDT_comp_KindOf(ref) != 1) {
            Show(kMsgNoSheet);
            return;
        }
    }
    std::uint16_t word = 0;
    MS_elem_ReadWords(ref, 1, kDetailRowWord, &word);
    const int keep = MS_model_GetCurrentRow();
    std::int16_t row = static_cast<std::int16_t>(word), detail = 0, sheet = 0, uses = 0;
    std::uint16_t container = 0;
    Status st = 1;
    // The row is one of the reference's own model.
    if (MS_model_Select(ref.model) == 0) MS_xfer_OpenDetail(1, row, container, detail, sheet, uses, st);
    MS_model_Select(keep);
    if (st != 0) {
        Show(kMsgNoSheet);
        return;
    }
    DETAILSEL.detailNumber = detail;
    DETAILSEL.sheetNumber = sheet;
    if (!SheetLoaded()) {
        if (o.lowSpace || o.driveFailed) {
            FailureWait(o, kMsgNoDirectory);
            return;
        }
        std::int16_t index = 0;
        MS_xfer_TransferDetail(1, detail, sheet, index, st);
        MS_model_SelectWork();
        if (st != 0 || index <= 0) {
            Refused(o, st != 0 ? st : 9);
            return;
        }
    }
    NameFromNumbers(detail, sheet);
}

void AskDriveLetter(Option1& o) {
    for (;;) {
        const char drive[2] = {DETAILSEL.drive, '\0'};
        ShowText(kMsgAskDrive, drive, 1);
        const std::int16_t cls = Wait(kMask3_4_5_6);
        if (cls == EV_COMMAND) {
            o.event = EV_COMMAND;
            o.done = true;
            return;
        }
        if (cls == EV_FKEY) {
            SES_msg_SetHighlight(kMenuFiles, 0);
            return;
        }
        if (cls == EV_TEXT) {
            if (EDT_detail_TakeDriveLetter(reinterpret_cast<const char*>(INPEVT.text), INPEVT.textLength) != 0) {
                o.driveFailed = true;
                Show(kMsgNoDirectory);
                continue;
            }
        }
        // No data keeps the drive; a letter taken is tried at once.
        LocateDirectory(o);
        if (!o.driveFailed) ShowDrive();
        SES_msg_SetHighlight(kMenuFiles, 0);
        return;
    }
}

// Rows 3 and 4 of the file menu: the browser over the detail directory's
// current detail file, or a detail file asked for by name; what is chosen
// becomes DETAILSEL's detail and sheet.
void ChooseFile(Option1& o, std::int16_t row) {
    DetailSelection& d = DETAILSEL;
    if (row == kRowBrowse) {
        if (!Readable(o)) return;
    } else if (o.driveFailed) {
        FailureWait(o, kMsgNoDirectory);
        return;
    }
    if (row == kRowDetailFile) {
        std::int16_t detail = d.detailNumber, sheet = d.sheetNumber, event = 0;
        const DirectoryLocator where = EDT_detail_Location();
        EDT_detail_AskName(where.drive[0], where.directory, 4, where.dirFile, 6, d.detailId, detail, sheet, event);
        if (event != 0) return;
        d.detailNumber = detail;
        d.sheetNumber = sheet;
        d.sheetBase = static_cast<std::int16_t>(sheet - 1);
        EDT_detail_ShowStatus(0);
        // With the browse flag set the file chosen is browsed at once.
        if (d.browseFlag == 0 || !Readable(o)) return;
    }
    // The browse row shows the file the start found (or the one asked for
    // by name).
    std::int16_t event = 0;
    Status st = 0;
    // The browser is no work on detail references.
    DETAILWORK = 0;
    EDT_detail_Browse(d.containerRow, d.detailNumber, d.sheetNumber, event, st);
    DETAILWORK = 1;
    std::int16_t group = 0, number = 0;
    if (event == EV_FKEY) LastKey(group, number);
    // A command, or a key of the option menu (the command's top chooses
    // that option), ends the option.
    if (event == EV_COMMAND || group == kGroupOptions) {
        o.event = event;
        o.done = true;
        return;
    }
    if (event == 0 && st != 0) Refused(o, st);
    ShowMenus();
    o.phase = 1;
}

void MenuKey(Option1& o) {
    CompState& c = COMPSTATE;
    std::int16_t group = 0, row = 0;
    LastKey(group, row);
    if (group == kGroupOptions) {
        o.event = EV_FKEY;
        o.done = true;
        return;
    }
    if (group == kMenuModes) {
        o.phase = 1;
        c.mode = std::clamp<std::int16_t>(row, 1, 4);
        SES_msg_SetHighlight(kMenuModes, c.mode);
        return;
    }
    // The change loop on the element picked or placed last; a key it ends
    // with is handled here next.
    auto edit = [&](std::int16_t editRow) {
        if (c.picked.number == 0 || EDT_comp_KindOf(c.picked) == 9) return;
        std::int16_t ev = 0;
        EDT_detail_EditPicked(editRow, ev);
        if (ev == EV_FKEY) o.pendingKey = true;
        if (ev == EV_COMMAND) {
            o.event = EV_COMMAND;
            o.done = true;
        }
    };
    if (group == kMenuAttributes) {
        row = std::max<std::int16_t>(row, 1);
        c.attributeRow = row;
        c.attribute = static_cast<std::int16_t>(row - 1);
        c.spec[3] = c.attribute;
        SES_msg_SetHighlight(kMenuAttributes, row);
        if (c.mode == 2 && o.phase == 2) edit(kEditRowPick);
        return;
    }
    if (group == kEditMenu) {
        edit(row);
        return;
    }
    if (group == kMenuFiles) {
        if (row == kRowDriveLetter) {
            SES_msg_SetHighlight(kMenuFiles, row);
            AskDriveLetter(o);
        } else if (row == kRowBrowse || row == kRowDetailFile) {
            SES_msg_SetHighlight(kMenuFiles, row);
            ChooseFile(o, row);
            SES_msg_SetHighlight(kMenuFiles, 0);
        } else {
            // The display rows: 1 highlights the selection group, 2 redraws
            // everything; the row is kept for the option's end.
            c.displayRow = row;
            EDT_services().showOrRefresh(row);
            SES_msg_SetHighlight(kMenuFiles, 0);
        }
        return;
    }
    if (o.phase == 2) {
        SES_msg_ShowOnLine(kMenuModes, c.mode);
        o.phase = 1;
        return;
    }
    o.event = 0;
    o.done = true;
}

// Mode 4: every detail loaded again from its file, then the labels made to
// match the anchors; labels without an anchor are deleted when the operator
// answers no data to the question.
void RefreshAll(Option1& o) {
    CompState& c = COMPSTATE;
    c.mode = 1;
    if (!Readable(o)) return;
    Show(kMsgRefreshing);
    Status st = 0;
    MS_elem_ClearListedContainers(2, st);
    st = 0;
    MS_model_LoadContainerTable(2, st);
    MS_model_SelectWork();
    Status labels = 0;
    EDT_comp_RebuildMembers(labels);
    if (labels == kDeletionMode) {
        Show(kMsgObsolete);
        const std::int16_t cls = Wait(kMask1_4_5_6);
        if (cls == EV_NODATA) {
            labels = kDeletionMode;
            EDT_comp_RebuildMembers(labels);
        }
        SES_msg_ClearLine(2);
    }
    if (st == status::noRoom) {
        NoRoomEnd(o);
        return;
    }
    MS_cont_CommitOrRollback(1);
    EDT_services().showOrRefresh(2);
    MS_model_SelectWork();
    SES_msg_ShowOnLine(kMenuModes, c.mode);
    o.phase = 1;
    if (st == 90) FailureWait(o, kMsgLoadFailed);
}

// The menu keys waiting: one that ended a wait, and those that end the
// change loops.
void HandlePendingKeys(Option1& o) {
    while (o.pendingKey && !o.done) {
        o.pendingKey = false;
        MenuKey(o);
    }
}

}  // namespace

namespace {

// The option's run: the detail-work flag set, and the default line type of
// new elements kept to be given back at the end.
class DetailWork {
public:
    DetailWork() : defaultStyle_(STOREDEFAULTS.defaultStyle) { DETAILWORK = 1; }
    ~DetailWork() {
        DETAILWORK = 0;
        STOREDEFAULTS.defaultStyle = defaultStyle_;
    }
    DetailWork(const DetailWork&) = delete;
    DetailWork& operator=(const DetailWork&) = delete;

private:
    std::uint8_t defaultStyle_;
};

}  // namespace

void EDT_cmd_F12Option1(std::int16_t& event) {
    CompState& c = COMPSTATE;
    const DetailWork work;
    Option1 o;
    // The detail files' location: the selection's, blanks from the setting.
    EDT_detail_Location();
    if (DETAILSEL.sheetNumber < 1 || DETAILSEL.sheetNumber > 200) DETAILSEL.sheetNumber = 1;
    MS_model_SelectWork();
    o.lowSpace = EDT_detail_LowSpace();
    c.mode = 1;
    c.displayRow = 2;
    ShowMenus();
    LocateDirectory(o);
    // With the browse flag set, placing starts in the browser over the file
    // found (not while the drive is short of room).
    if (!o.done && !o.pendingKey && !o.driveFailed && !o.lowSpace && DETAILSEL.browseFlag != 0)
        ChooseFile(o, kRowBrowse);
    HandlePendingKeys(o);
    while (!o.done) {
        EDT_detail_ShowStatus(0);
        if (c.mode == 4) {
            RefreshAll(o);
            HandlePendingKeys(o);
            continue;
        }
        if (c.mode == 2 || c.mode == 3) {
            o.edit.phase = o.phase;
            o.edit.lowSpace = o.lowSpace;
            o.edit.driveFailed = o.driveFailed;
            const std::int16_t cls = c.mode == 2 ? EDT_detail_ChangePass(o.edit) : EDT_detail_CopyPass(o.edit);
            o.phase = o.edit.phase;
            if (cls == EV_FKEY) {
                do {
                    o.pendingKey = false;
                    MenuKey(o);
                } while (o.pendingKey && !o.done);
            } else if (cls == EV_COMMAND) {
                o.event = EV_COMMAND;
                o.done = true;
            }
            continue;
        }
        Show(o.phase == 1 ? kMsgPlaceFirst : kMsgPlaceNext);
        MS_scan_SetClasses(1, 6, 5, 0, 0, 0, 0, 0, 1);
        const std::int16_t cls = Wait(kMaskPlace);
        MS_scan_Reset();
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            const std::int16_t kind = EDT_comp_KindOf(l.h);
            float p[2] = {0, 0};
            if (l.type == etype::point && MS_elem_ReadData(l.h, 2, 0, reinterpret_cast<std::uint32_t*>(p)) == 0 &&
                std::isfinite(p[0]) && std::isfinite(p[1])) {
                Place(o, p);
            } else if (kind == 1 || kind == 4) {
                TakeSource(o, l.h, kind);
            } else {
                Show(kMsgNoSheet);
            }
        } else if (cls == EV_PICK) {
            float p[2] = {0, 0};
            MS_grid_SnapLocatorPoint(p);
            Place(o, p);
        } else if (cls == EV_TEXT) {
            float v[2] = {0, 0};
            std::int16_t count = 0, end = 0;
            SES_num_ReadReals(2, count, v, end);
            if (end != 0 || count < 1 || !std::isfinite(v[0]) || (count >= 2 && !std::isfinite(v[1]))) {
                Show(kMsgNoSheet);
            } else if (count >= 2) {
                float world[2] = {v[0], v[1]};
                std::int16_t isSub = 0;
                ElementHandle open;
                MS_cont_GetCurrent(isSub, open);
                if (isSub == 0) {
                    float placement[5];
                    ReadPlacement(placement);
                    MS_geom_TransformPoint(1, placement, v, world);
                }
                Place(o, world);
            } else if (!EDT_detail_SheetOfReal(v[0], DETAILSEL.sheetNumber)) {
                Show(kMsgNoSheet);
            } else {
                SES_msg_ShowOnLine(kMenuModes, c.mode);
                o.phase = 1;
                EDT_detail_ShowStatus(2);
            }
        } else if (cls == EV_NODATA) {
            if (o.phase == 2) {
                if (c.picked == o.last) c.picked = ElementHandle{};
                EDT_detail_TakeBackReference(o.last);
                SES_msg_ShowOnLine(kMenuModes, c.mode);
                o.phase = 1;
            } else {
                EDT_detail_ResetPlacement();
                SES_msg_SetHighlight(kMenuAttributes, 1);
            }
        } else if (cls == EV_FKEY) {
            o.pendingKey = true;
        } else if (cls == EV_COMMAND) {
            o.event = EV_COMMAND;
            o.done = true;
        }
        // A key, also one that ended a failure wait.
        HandlePendingKeys(o);
    }
    if (c.displayRow != 2) EDT_services().showOrRefresh(2);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_ClearLine(4);
    event = o.event;
}

namespace {

// The 6 placement dwords of COMPSTATE: x, y, cos, sin, scale or size, and
// the mirror flag with its spare word.
void PlacementDwords(std::uint32_t out[6]) {
    const CompState& c = COMPSTATE;
    for (int i = 0; i < 5; ++i) out[i] = std::bit_cast<std::uint32_t>(c.placement[i]);
    std::uint16_t pair[2] = {static_cast<std::uint16_t>(c.mirror), static_cast<std::uint16_t>(c.spare)};
    std::memcpy(&out[5], pair, sizeof pair);
}

// Reads the placement, row and attributes of h (kinds 0 to 2) into COMPSTATE.
bool ReadPlacedElement(const ElementHandle& h, std::int16_t kind) {
    CompState& c = COMPSTATE;
    std::int16_t attr[8] = {};
    MS_elem_AttrWords(1, h, 8, 0, attr);
    std::memcpy(c.spec, attr, sizeof attr);
    if (kind > 2) return true;
    std::uint32_t d[6] = {};
    if (MS_elem_ReadData(h, 6, 0, d) != 0) return false;
    float p[5];
    for (int i = 0; i < 5; ++i) p[i] = std::bit_cast<float>(d[i]);
    // A placement that is no number is not taken for editing.
    for (float v : p)
        if (!std::isfinite(v)) return false;
    std::memcpy(c.placement, p, sizeof p);
    std::uint16_t pair[2];
    std::memcpy(pair, &d[5], sizeof pair);
    c.mirror = static_cast<std::int16_t>(pair[0]);
    c.spare = static_cast<std::int16_t>(pair[1]);
    if (kind == 2) {
        c.scale = 1.0f;
        return true;
    }
    std::uint16_t word = 0;
    MS_elem_ReadWords(h, 1, kDetailRowWord, &word);
    c.containerRow = static_cast<std::int16_t>(word);
    c.scale = c.placement[4];
    return true;
}

// A reference's table row becomes the current detail.
void TakeReferenceRow(const ElementHandle& ref) {
    const int keep = MS_model_GetCurrentRow();
    std::int16_t row = COMPSTATE.containerRow, detail = 0, sheet = 0, uses = 0;
    std::uint16_t container = 0;
    Status st = 1;
    if (MS_model_Select(ref.model) == 0) MS_xfer_OpenDetail(1, row, container, detail, sheet, uses, st);
    MS_model_Select(keep);
    if (st != 0) return;
    DETAILSEL.containerRow = COMPSTATE.containerRow;
    DETAILSEL.detailNumber = detail;
    DETAILSEL.sheetNumber = sheet;
    NameFromNumbers(detail, sheet);
}

}  // namespace

void EDT_detail_ReadPicked(const ElementHandle& h, std::int16_t& kind) {
    CompState& c = COMPSTATE;
    kind = 9;
    if (MS_model_IsWriteProtected(h.model) != 0) return;
    kind = EDT_comp_KindOf(h);
    if (kind == 9) return;
    c.picked = h;
    ElementHandle source = h;
    if (kind == 4) {
        ElementHandle first[1];
        MS_memb_ReadMemberHandles(h, 1, 0, first);
        if (EDT_comp_KindOf(first[0]) != 1) {
            // A label that names no reference cannot be edited.
            c.picked = ElementHandle{};
            kind = 9;
            return;
        }
        c.labelRef = first[0];
        source = first[0];
    }
    const std::int16_t asKind = kind == 4 ? 1 : kind;
    if (!ReadPlacedElement(source, asKind)) {
        c.picked = ElementHandle{};
        kind = 9;
        return;
    }
    if (asKind == 1) TakeReferenceRow(source);
    if (kind == 3) return;
    float container[5];
    ReadPlacement(container);
    const double cc = container[2], cs = container[3], pc = c.placement[2], ps = c.placement[3];
    c.angle = static_cast<float>(std::atan2(cc * ps - cs * pc, cc * pc + cs * ps));
    EDT_detail_ShowStatus(0);
}

namespace {

// Writes COMPSTATE's attributes and placement into h of kind 0 to 3 (see
// EDT_detail_ApplyPlacement); false when nothing was written.
bool WritePlaced(const ElementHandle& h, std::int16_t kind) {
    const CompState& c = COMPSTATE;
    if (kind < 0 || kind > 3) return false;
    if (MS_model_IsWriteProtected(h.model) != 0) return false;
    if (kind <= 2)
        for (int i = 0; i < 5; ++i)
            if (!std::isfinite(c.placement[i])) return false;
    std::uint32_t d[6];
    PlacementDwords(d);
    if (kind == 0) MS_elem_AdjustUseCount(h, -1);
    if (kind == 1) MS_elem_AdjustContainerCount(h, -1);
    Erase(h);
    std::int16_t attr[8];
    std::memcpy(attr, c.spec, sizeof attr);
    MS_elem_AttrWords(2, h, 8, 0, attr);
    if (kind <= 1) {
        MS_elem_WriteData(h, 6, 0, d);
        const auto row = static_cast<std::uint16_t>(c.containerRow);
        MS_elem_WriteDataWords0(h, 1, kDetailRowWord, &row);
    } else if (kind == 2) {
        MS_elem_WriteData(h, 4, 0, d);
        MS_elem_WriteData(h, 1, 5, &d[5]);
    }
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type == etype::instance) MS_elem_AdjustUseCount(h, 1);
    if (type == etype::composite && (subtype == 0 || subtype == 1)) MS_elem_AdjustContainerCount(h, 1);
    MS_elem_SetMarkFlag(3, h);
    Draw(h);
    return true;
}

}  // namespace

void EDT_detail_ApplyPlacement(std::int16_t mode) {
    const ElementHandle h = COMPSTATE.picked;
    const std::int16_t kind = EDT_comp_KindOf(h);
    if (kind == 4) {
        EDT_detail_ApplyLabelPlacement(mode);
        return;
    }
    // Kinds 0 to 3 are written the same way in every mode.
    WritePlaced(h, kind);
}

void EDT_detail_ApplyLabelPlacement(std::int16_t mode) {
    const CompState& c = COMPSTATE;
    const ElementHandle label = c.picked;
    if (mode < 0 || mode > 6) return;
    if (EDT_comp_KindOf(label) != 4 || MS_model_IsWriteProtected(label.model) != 0) return;
    std::int16_t listType = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(label, listType, count, refs, firstLen);
    if (count < 1) return;
    std::vector<ElementHandle> members(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(label, count, 0, members.data());
    const ElementHandle ref = members[0];
    if (EDT_comp_KindOf(ref) != 1) return;
    std::uint32_t old[6] = {};
    if (MS_elem_ReadData(ref, 5, 0, old) != 0) return;
    double from[5], to[5];
    for (int i = 0; i < 5; ++i) {
        from[i] = std::bit_cast<float>(old[i]);
        to[i] = c.placement[i];
        if (!std::isfinite(from[i])) return;
    }
    Erase(label);
    if (!WritePlaced(ref, 1)) {
        Draw(label);
        return;
    }
    if (mode == 3) {
        // The placement was turned half round and its mirror flag changed:
        // the label is mirrored about the line through the placement point
        // square to its direction, each note kept readable.
        const float axis[5] = {c.placement[0], c.placement[1], -c.placement[3], c.placement[2], 1.0f};
        for (std::size_t i = 1; i < members.size(); ++i) {
            if (members[i].number == 0) continue;
            ElementHandle unused;
            Status st = 0;
            EDT_comp_MirrorElement(0, axis, members[i], unused, st);
        }
    } else if (mode != 6 && mode != 0) {
        for (std::size_t i = 1; i < members.size(); ++i) {
            if (members[i].number == 0) continue;
            MS_geom_TransformElement(from, to, members[i]);
            if (mode == 4) {
                ElementHandle unused;
                Status st = 0;
                EDT_comp_MirrorElement(0, c.placement, members[i], unused, st);
            }
        }
    }
    MS_elem_SetMarkFlag(3, label);
    Draw(label);
}
