// The detail files of command 12's option 1 (commands/edit/detail_file.h).
#include "commands/edit/detail_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/services.h"
#include "commands/edit/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "display/view.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/services.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "store/root.h"
#include "store/services.h"
#include "store/tol.h"
#include "store/xfer.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

using namespace edtcurve;

namespace {

// Field messages of section 12.
constexpr std::int16_t kMsgFirstStage = 12, kMsgSecondStage = 13, kMsgCannotBrowse = 60, kMsgNoDetailName = 61;
constexpr std::int16_t kMsgNoSheet = 87, kMsgNoDirectory = 88;
// Line messages: the file rows of the option, the browser's end key and its
// browse-flag rows.
constexpr std::int16_t kMenuFiles = 4, kMenuBrowseEnd = 12, kMenuBrowseFlag = 13;
constexpr std::int16_t kGroupOptions = 1;
constexpr int kMaxSheet = 200;

// Results of the directory check that leave no directory to search: no
// drive, no directory, no directory file.
bool DirectoryFails(std::int16_t r) { return r == 2 || r == 5 || r == 7; }

// Copies n characters of text into out (n + 1 bytes), blanks at the end cut.
void CutCopy(char* out, const char* text, int n) {
    int len = 0;
    for (; len < n && text && text[len] != 0; ++len) out[len] = text[len];
    for (int i = len; i <= n; ++i) out[i] = 0;
    while (len > 0 && out[len - 1] == ' ') out[--len] = 0;
}

bool Blank(const char* text, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] != ' ' && text[i] != 0) return false;
    return true;
}

bool ParseName(const char id[kDetailNameChars], std::int16_t& detail, std::int16_t& sheet) {
    char name[kDetailNameChars];
    std::memcpy(name, id, sizeof name);
    std::int16_t err = 1;
    MS_file_DetailFileName(1, name, detail, sheet, err);
    return err == 0;
}

// The first entry of the directory file whose identifier is a detail file
// name; false when none (or the directory file cannot be read).
bool FirstDetailFile(const DirectoryLocator& where, char id[kDetailNameChars], std::int16_t& detail,
                     std::int16_t& sheet) {
    const StoreServices& files = MS_services();
    std::int16_t lock = -1;
    if (files.lockDirectory(where, lock, 0) != 0) return false;
    std::int16_t table = 0;
    std::int32_t count = 0;
    const bool made = files.allocDirectoryTable(table, kDirectoryLookupEntries) == 0;
    const bool listed = made && files.readDirectoryFile(where, table, count) == 0;
    files.unlockDirectory(where, lock);
    bool found = false;
    for (std::int32_t i = 0; listed && !found && i < std::min(count, kDirectoryLookupEntries); ++i) {
        std::uint8_t entry[kDrawingEntryBytes];
        if (files.directoryEntry(table, i, entry) != 0) continue;
        const char* candidate = reinterpret_cast<const char*>(entry + kEntryIdentifierOffset);
        if (!ParseName(candidate, detail, sheet)) continue;
        std::memcpy(id, candidate, kDetailNameChars);
        found = true;
    }
    if (made) files.freeDirectoryTable(table);
    return found;
}

}  // namespace

DirectoryLocator EDT_detail_Location() {
    DetailSelection& d = DETAILSEL;
    const DirectoryLocator given = MS_file_GivenDetailLocation();
    if (d.drive == ' ' || d.drive == 0) {
        if (given.drive[0] != 0 && given.drive[0] != ' ') d.drive = given.drive[0];
        else EDT_detail_SelectionDrive();
    }
    if (Blank(d.directory, 4)) CutCopy(d.directory, given.directory, 4);
    if (Blank(d.qualifier, 6)) CutCopy(d.qualifier, given.dirFile, 6);
    DirectoryLocator set{};
    const auto letter = static_cast<unsigned char>(d.drive);
    if (std::isalpha(letter)) set.drive[0] = static_cast<char>(std::toupper(letter));
    CutCopy(set.directory, d.directory, 4);
    CutCopy(set.dirFile, d.qualifier, 6);
    // The store's look-ups (the detail files, the detail cache, the loads of
    // the container table) read the same location.
    MS_file_SetDetailLocation(set);
    return MS_file_DetailLocation();
}

void EDT_detail_FindFile(std::int16_t& detail, std::int16_t& sheet, char identifier[20], Status& status) {
    status = 1;
    const DirectoryLocator where = EDT_detail_Location();
    if (DirectoryFails(EDT_services().checkDirectory(where))) return;
    std::int16_t d = 0, first = 1;
    char id[kDetailNameChars];
    std::int16_t taken = 0;
    if (ParseName(identifier, d, first)) {
        std::memcpy(id, identifier, sizeof id);
        taken = d == detail ? std::max(sheet, first) : first;
    } else if (FirstDetailFile(where, id, d, first)) {
        taken = first;
    } else {
        return;
    }
    detail = d;
    sheet = std::clamp<std::int16_t>(taken, 1, kMaxSheet);
    std::memcpy(identifier, id, sizeof id);
    DetailSelection& s = DETAILSEL;
    s.detailNumber = detail;
    s.sheetNumber = sheet;
    s.sheetBase = static_cast<std::int16_t>(first - 1);
    std::memcpy(s.detailId, id, sizeof s.detailId);
    status = 0;
}

void EDT_detail_AskName(char drive, const char* directory, int directoryChars, const char* qualifier,
                        int qualifierChars, char identifier[20], std::int16_t& detail, std::int16_t& sheet,
                        std::int16_t& event) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(drive);
    CutCopy(reinterpret_cast<char*>(entry + kEntryDirectoryOffset), directory,
            std::clamp(directoryChars, 0, kEntryDirectoryChars));
    CutCopy(reinterpret_cast<char*>(entry + kEntryDirFileOffset), qualifier,
            std::clamp(qualifierChars, 0, kEntryDirFileChars));
    std::memcpy(entry + kEntryIdentifierOffset, kDetailPromptIdentifier, kEntryIdentifierChars);
    event = EV_COMMAND;
    if (EDT_services().askDrawing(2, entry) != 0) return;
    char id[kDetailNameChars];
    std::memcpy(id, entry + kEntryIdentifierOffset, sizeof id);
    for (char& c : id) c = c == 0 ? ' ' : c;
    std::int16_t d = 0, s = 1;
    if (!ParseName(id, d, s)) {
        Show(kMsgNoDetailName);
        event = 1;
        return;
    }
    std::memcpy(identifier, id, sizeof id);
    detail = d;
    sheet = s;
    event = 0;
}

void EDT_detail_RedrawModel() {
    EDT_view_RefreshAll();
    std::int16_t isSub = 0;
    ElementHandle open;
    MS_cont_GetCurrent(isSub, open);
    if (isSub != 0) MS_cont_SetOpenSub(0, {open.model, 0});
    DSP_draw_CurrentContainer();
    if (isSub != 0) MS_cont_SetOpenSub(1, open);
}

namespace {

// The detail file the browser shows: its identifier, the model it is loaded
// in (0 when the load failed), its first sheet less 1.
struct Shown {
    char id[kDetailNameChars];
    std::uint16_t row = 0;
    std::int16_t base = 0;
};

// Loads the detail file of detail and sheet through the detail cache and
// draws it; false (message 60) when it cannot be loaded.
bool LoadAndShow(std::int16_t detail, std::int16_t sheet, Shown& shown) {
    std::uint16_t row = 0;
    std::int16_t slot = 0;
    char name[kDetailNameChars];
    std::memset(name, ' ', sizeof name);
    const bool loaded = MS_xfer_LoadDetailDrawing(detail, sheet, row, slot, name);
    MS_model_SelectWork();
    if (!loaded || row == 0) {
        shown.row = 0;
        Show(kMsgCannotBrowse);
        return false;
    }
    std::memcpy(shown.id, name, sizeof name);
    shown.row = row;
    shown.base = static_cast<std::int16_t>(sheet - slot);
    MS_model_Select(row);
    // The file is shown at its own drawing unit: its lengths and the screen
    // menu's windows are measured in it while it is shown.
    float unit = 1.0f;
    MS_model_GetScale(unit);
    if (std::isfinite(unit) && unit > 0.0f) MS_tol_SetScale(unit);
    UIT_smenu_ApplyScale();
    MS_cont_SetOpenSub(0, {row, 0});
    EDT_detail_RedrawModel();
    MS_model_SelectWork();
    return true;
}

// The number of entries of the shown model's detail list (read within the
// list's record) and the place of number among them (0 none).
int ListPlace(std::uint16_t row, std::uint16_t number, int& count) {
    count = 0;
    const int keep = MS_model_GetCurrentRow();
    if (MS_model_Select(row) != 0) return 0;
    ElementHandle list;
    MS_root_GetElement3(list);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(list, type, subtype, flag, len);
    std::uint16_t stored = 0;
    MS_elem_ReadWords(list, 1, 0, &stored);
    count = std::clamp<int>(stored, 0, std::max(0, 2 * len - 1));
    int place = 0;
    for (int i = 1; number != 0 && i <= count && place == 0; ++i) {
        std::uint16_t entry = 0;
        MS_elem_ReadWords(list, 1, i, &entry);
        if (entry == number) place = i;
    }
    MS_model_Select(keep);
    return place;
}

// The identifier of the detail file that holds detail and sheet; false when
// there is none.
bool FileOf(std::int16_t detail, std::int16_t sheet, char id[kDetailNameChars]) {
    std::int16_t d = detail, s = sheet, first = 0;
    std::memset(id, ' ', kDetailNameChars);
    Status st = 1;
    MS_file_OpenDetailFile(1, d, s, id, first, st);
    return st == 0;
}

// Loads the sheet into the work model when it is not there: 0 with its row.
Status TakeSheet(std::int16_t detail, std::int16_t sheet, std::int16_t& row) {
    MS_model_SelectWork();
    std::int16_t uses = 0;
    std::uint16_t container = 0;
    Status found = 1;
    MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, found);
    if (found == 0) return 0;
    std::int16_t index = 0;
    Status st = 0;
    MS_xfer_TransferDetail(1, detail, sheet, index, st);
    MS_model_SelectWork();
    if (st != 0) return st;
    if (index <= 0) return 9;
    row = index;
    return 0;
}

// The screen menu while a detail file is shown: the extra window (it would
// stand over the file) is hidden and the current window shows the file
// unturned, at scale 1, about the origin; both are given back at the end of
// the browse, whichever way it ends.
class ScreenMenuAside {
public:
    ScreenMenuAside() {
        std::int32_t item = -1, extra = 0;
        if (UIT_smenu_GetSelection(item, extra) >= 0 && extra != 0 &&
            UIT_smenu_SetItemSelected(0, kSmenuExtraItem) == 0)
            extraHidden_ = true;
        std::int32_t id = -1;
        if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
        kept_[0].code = objattr::rotation;
        kept_[1].code = objattr::zoom;
        kept_[2].code = objattr::centre;
        if (UIT_obj_GetAttributes(id, 3, kept_) != 0) return;
        id_ = id;
        const ObjectAttribute plain[3] = {UIT_obj_AttrFloats(objattr::rotation, 0),
                                          UIT_obj_AttrFloats(objattr::zoom, 1.0f),
                                          UIT_obj_AttrFloats(objattr::centre, 0, 0, 0)};
        UIT_obj_SetAttributes(id_, 3, plain);
    }
    ~ScreenMenuAside() {
        if (id_ > 0) UIT_obj_SetAttributes(id_, 3, kept_);
        if (extraHidden_) UIT_smenu_SetItemSelected(1, kSmenuExtraItem);
    }
    ScreenMenuAside(const ScreenMenuAside&) = delete;
    ScreenMenuAside& operator=(const ScreenMenuAside&) = delete;

private:
    bool extraHidden_ = false;
    std::int32_t id_ = 0;
    ObjectAttribute kept_[3]{};
};

// The session's settings while a detail file is shown: graphic input off,
// the command-mode toggle and the command layer's input allowed (the browse
// waits for keys, text and commands), the view's redraw-on-request switch
// on, and the work drawing's unit and tolerances kept. All come back at the
// end of the browse, whichever way it ends; the screen menu's windows are
// scaled to the work drawing again.
class SessionAside {
public:
    SessionAside()
        : toggle_(CMDSTATE.toggleAllowed),
          active_(CMDSTATE.active),
          busy_(DSP_view_GetBusyFlag()),
          scale_(DrawingScale),
          distance_(DistanceTolerance),
          squared_(SquaredDistanceTolerance),
          geometry_(GeometryTolerances) {
        SES_input_EnableDevices(0);
        SES_cmd_AllowModeToggle(1);
        SES_cmd_SetActiveFlag(1);
        DSP_view_SetBusyFlag(1);
    }
    ~SessionAside() {
        DrawingScale = scale_;
        DistanceTolerance = distance_;
        SquaredDistanceTolerance = squared_;
        GeometryTolerances = geometry_;
        const int keep = MS_model_GetCurrentRow();
        // Applying the scale gives the windows zoom 1, no turn and the origin
        // at the centre: the current window's view is given back after it.
        std::int32_t id = -1;
        ObjectAttribute view[3]{};
        view[0].code = objattr::rotation;
        view[1].code = objattr::zoom;
        view[2].code = objattr::centre;
        const bool kept = UIT_smenu_GetCurrentButton(id) == 0 && id > 0 && UIT_obj_GetAttributes(id, 3, view) == 0;
        if (MS_model_SelectWork() == 0) UIT_smenu_ApplyScale();
        if (kept) UIT_obj_SetAttributes(id, 3, view);
        MS_model_Select(keep);
        SES_input_EnableDevices(1);
        SES_cmd_AllowModeToggle(toggle_);
        SES_cmd_SetActiveFlag(active_);
        DSP_view_SetBusyFlag(busy_);
    }
    SessionAside(const SessionAside&) = delete;
    SessionAside& operator=(const SessionAside&) = delete;

private:
    std::uint8_t toggle_, active_;
    std::int32_t busy_;
    float scale_, distance_, squared_;
    GeometryToleranceRecord geometry_;
};

}  // namespace

void EDT_detail_Browse(std::int16_t& containerRow, std::int16_t& detail, std::int16_t& sheet, std::int16_t& event,
                       Status& status) {
    DetailSelection& sel = DETAILSEL;
    event = 0;
    status = 1;
    MS_model_SelectWork();
    EDT_detail_Location();
    Shown shown;
    if (!FileOf(detail, sheet, shown.id)) {
        Show(kMsgNoDirectory);
        SES_msg_SetHighlight(kMenuFiles, 0);
        return;
    }
    std::int16_t isSub = 0;
    ElementHandle keep;
    MS_cont_GetCurrent(isSub, keep);
    std::optional<SessionAside> session(std::in_place);
    std::optional<ScreenMenuAside> aside(std::in_place);
    ShowFormatted(0);
    SES_msg_ShowOnLine(kMenuBrowseFlag, sel.browseFlag != 0 ? 1 : 2);
    SES_msg_ShowOnLine(kMenuBrowseEnd, 0);
    status = 0;
    bool failed = !LoadAndShow(detail, sheet, shown);
    std::int16_t stage = 1;
    bool take = false;
    std::int16_t takeDetail = detail, takeSheet = sheet;
    if (failed) event = 3;
    while (!failed) {
        Show(stage == 1 ? kMsgFirstStage : kMsgSecondStage);
        const std::int16_t cls = Wait(kMask1_3_4_5_6);
        SES_msg_ErasePiece(kMsgNoDirectory);
        if (cls == EV_COMMAND) {
            event = EV_COMMAND;
            break;
        }
        if (cls == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            LastKey(group, row);
            if (group == kMenuBrowseFlag) {
                sel.browseFlag = row == 1 ? 1 : 0;
                SES_msg_SetHighlight(kMenuBrowseFlag, row == 1 ? 1 : 2);
                continue;
            }
            if (group == kMenuBrowseEnd || group == kGroupOptions) {
                event = EV_FKEY;
                break;
            }
            continue;
        }
        if (cls == EV_NODATA) {
            stage = 2;
            continue;
        }
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            int count = 0, place = 0;
            if (l.type == etype::instance && l.h.model == shown.row) {
                std::uint16_t number = 0;
                MS_elem_ReadWords(l.h, 1, 11, &number);
                place = ListPlace(shown.row, number, count);
            }
            const int s = shown.base + place;
            char id[kDetailNameChars];
            if (place > 0 && s <= kMaxSheet && FileOf(detail, static_cast<std::int16_t>(s), id) &&
                std::memcmp(id, shown.id, sizeof id) == 0) {
                takeSheet = static_cast<std::int16_t>(s);
                take = true;
                break;
            }
            Show(kMsgNoSheet);
            continue;
        }
        if (cls != EV_TEXT) continue;
        float v[2] = {0, 0};
        std::int16_t count = 0, end = 0;
        SES_num_ReadReals(2, count, v, end);
        if (stage == 1) {
            int listed = 0;
            ListPlace(shown.row, 0, listed);
            const bool one = end == 0 && count == 1 && std::isfinite(v[0]) && v[0] == std::trunc(v[0]);
            const int s = one ? static_cast<int>(v[0]) : 0;
            if (s >= 1 && s <= kMaxSheet && s - shown.base >= 1 && s - shown.base <= listed) {
                takeSheet = static_cast<std::int16_t>(s);
                take = true;
                break;
            }
            Show(kMsgNoSheet);
            continue;
        }
        // The second stage: a detail and, when given, a sheet (1 when not).
        if (end != 0 || count < 1 || !std::isfinite(v[0]) || (count > 1 && !std::isfinite(v[1]))) {
            Show(kMsgNoDirectory);
            continue;
        }
        char probe[kDetailNameChars];
        std::memcpy(probe, kDetailNameTemplate, sizeof probe);
        std::int16_t d = v[0] >= 0 && v[0] <= 999 ? static_cast<std::int16_t>(v[0]) : -1, s = 1, err = 1;
        MS_file_DetailFileName(2, probe, d, s, err);
        if (err != 0) {
            Show(kMsgNoDirectory);
            continue;
        }
        if (count > 1) {
            if (!(v[1] >= 1 && v[1] <= kMaxSheet)) {
                Show(kMsgNoSheet);
                continue;
            }
            s = static_cast<std::int16_t>(v[1]);
        }
        char id[kDetailNameChars];
        if (!FileOf(d, s, id)) {
            Show(kMsgNoDirectory);
            continue;
        }
        detail = d;
        takeDetail = d;
        takeSheet = s;
        if (sel.browseFlag == 0) {
            take = true;
            break;
        }
        if (std::memcmp(id, shown.id, sizeof id) != 0 || shown.row == 0) {
            if (!LoadAndShow(d, s, shown)) {
                std::memcpy(shown.id, id, sizeof id);
                continue;
            }
        }
        sheet = s;
        stage = 1;
    }
    if (take) {
        std::int16_t row = 0;
        status = TakeSheet(takeDetail, takeSheet, row);
        if (status == 0) {
            containerRow = row;
            detail = takeDetail;
            sheet = takeSheet;
            char id[kDetailNameChars];
            if (FileOf(detail, sheet, id)) {
                std::memcpy(sel.detailId, id, sizeof id);
                std::int16_t dd = 0, first = 1;
                if (ParseName(id, dd, first)) sel.sheetBase = static_cast<std::int16_t>(first - 1);
            }
        }
        event = 0;
    }
    MS_model_SelectWork();
    if (isSub != 0) MS_cont_SetOpenSub(1, keep);
    else if (keep.number != 0) MS_cont_SetCurrent(keep);
    SES_msg_ClearLine(3);
    SES_msg_ClearLine(4);
    aside.reset();
    // Message 135: the scale and rotation of the window given back, read
    // before graphic input is on again (which shows the extra window over it).
    if (!failed) DSP_view_ShowScale();
    session.reset();
    if (!failed) {
        EDT_detail_RedrawModel();
        ShowFormatted(0);
        SES_msg_ClearLine(2);
    }
}
