// commands/edit/detail_edit.cpp — a detail's own changes: reading, naming, moving to its origin
// and deleting it.
#include "commands/edit/detail_edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detailio.h"
#include "commands/edit/services.h"
#include "common/event.h"
#include "display/view.h"
#include "session/msg.h"
#include "toolkit/text.h"
#include "display/draw.h"
#include "display/seg.h"
#include "session/input.h"
#include "session/start.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/root.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/text.h"
#include "store/view.h"

namespace {

constexpr int kNameChars = 8;
// The typed text is cut to the eight characters of a name and its blank.
constexpr std::int32_t kTypedNameLimit = 9;
// Payload words of a detail record.
constexpr int kOriginWord = 24;
constexpr int kSecondWord = 25;
constexpr int kUseCountWord = 26;
constexpr int kDetailRecordDwords = 15;
// Point subtypes that tell a point's role in its detail.
constexpr std::int16_t kPlainPoint = 0;
constexpr std::int16_t kSecondPoint = 1;
constexpr std::int16_t kOriginPoint = 2;
// Input masks.
constexpr std::uint16_t kMask1_5_6 = 0x4600;
constexpr std::uint16_t kMask4_5_6 = 0x0E00;
constexpr std::uint16_t kMask3_4_5_6 = 0x1E00;

// A live element of the given type: its subtype, else -1.
int subtypeIf(const ElementHandle& h, std::int16_t wanted) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return type == wanted && type != 0 ? subtype : -1;
}

bool isDetail(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // len counts the payload dwords: a detail's record holds 14 of them.
    return type == etype::namedContainer && len + 1 >= kDetailRecordDwords;
}

std::uint16_t readWord(const ElementHandle& h, int w) {
    std::uint16_t v = 0;
    MS_elem_ReadWords(h, 1, w, &v);
    return v;
}

void setSubtype(const ElementHandle& h, std::int16_t subtype) {
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    rec[1] = subtype;
    MS_attr_SetElementAttributes(h, rec);
}

// Every element of the current container (or open sub-container) on all
// eight chain classes, collected before anything changes the chains.
std::vector<ElementHandle> collectElements(int onlyClass) {
    const ScanStateGuard keep;
    if (onlyClass != 0) MS_scan_SetClasses(onlyClass, 0, 0, 0, 0, 0, 0, 0, 0);
    else MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    std::vector<ElementHandle> out;
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at{}, next{};
    for (std::int64_t step = 0; step < limit; ++step) {
        MS_cont_NextElement(at, next);
        if (next.number == 0) break;
        out.push_back(next);
        at = next;
    }
    return out;
}

// An element of the detail that its deletion would have to leave: a
// protected one, one without a record, a table the store never deletes, or
// a curve with offset curves that do not all go with the detail (all: the
// detail's elements).
bool mustStay(const ElementHandle& e, const std::vector<ElementHandle>& all) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(e, type, subtype, flag, len);
    if (type == 0) return false;
    if ((MS_dir_ReadByte(dirent::flagByte(e.number)) & 0x40) != 0) return true;
    if (MS_elem_RecordOffset(e.number) == 0 || type == etype::containerTable || type == etype::detailContainer) return true;
    if (type != etype::conic || subtype == 2 || subtype == 3) return false;
    const int dependents = MS_elem_GetCurveDependents(e);
    if (dependents <= 0) return false;
    const int inside = static_cast<int>(std::count_if(all.begin(), all.end(), [&](const ElementHandle& o) {
        return subtypeIf(o, etype::conic) == 2 && readWord(o, 10) == e.number &&
               (MS_dir_ReadByte(dirent::flagByte(o.number)) & 0x40) == 0;
    }));
    return dependents > inside;
}

// True when every chain of the detail is empty again (each chain's words
// hold the detail's own number).
bool chainsEmpty(const ElementHandle& h) {
    std::uint16_t words[24] = {};
    if (MS_elem_ReadWords(h, 24, 0, words) != 0) return false;
    return std::all_of(std::begin(words), std::end(words), [&](std::uint16_t w) { return w == h.number; });
}

}  // namespace

// --- Typed numbers and names ------------------------------------------------------------

void EDT_detail_ParseName(const std::uint8_t* text, int n, int limit, std::int16_t& number, char name[8],
                          std::int16_t& kind) {
    number = -1;
    std::memset(name, ' ', kNameChars);
    kind = kDetailNothingRead;
    if (text == nullptr || n < 0) return;
    int i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i == n) {
        number = 0;
        kind = kDetailNumberRead;
        return;
    }
    int j = i;
    const bool negative = text[j] == '-';
    if (text[j] == '-' || text[j] == '+') ++j;
    const int firstDigit = j;
    long value = 0;
    bool inRange = true;
    while (j < n && text[j] >= '0' && text[j] <= '9') {
        value = value * 10 + (text[j] - '0');
        // Past the limit the text is a name whatever follows; stop growing.
        if (value > limit) inRange = false;
        if (value > 1000000L) value = 1000000L;
        ++j;
    }
    bool restPlain = true;
    for (int k = j; k < n; ++k) {
        if (text[k] != ' ' && (text[k] < '0' || text[k] > '9')) restPlain = false;
    }
    if (j > firstDigit && inRange && restPlain) {
        if (negative && value != 0) {
            kind = kDetailNothingRead;
        } else {
            number = static_cast<std::int16_t>(value);
            kind = kDetailNumberRead;
        }
        return;
    }
    std::memcpy(name, text + i, static_cast<std::size_t>(std::min(kNameChars, n - i)));
    kind = kDetailNameRead;
}

void EDT_detail_ReadName(std::int16_t& number, char name[8], std::int16_t& kind) {
    INPEVT.textLength = std::min(INPEVT.textLength, kTypedNameLimit);
    std::uint8_t text[kTypedTextBytes] = {};
    std::int16_t length = 0;
    SES_text_GetTyped(length, text);
    if (TEXTSTATE.doubleByte != 0) {
        number = -1;
        std::memset(name, ' ', kNameChars);
        kind = kDetailNothingRead;
        return;
    }
    const int n = std::clamp<int>(length, 0, kTypedNameLimit);
    EDT_detail_ParseName(text, n, DRAFTSET.detailLimit, number, name, kind);
}

// --- Name ----------------------------------------------------------------------------------

void EDT_detail_Rename(const ElementHandle& h, const char name[8], Status& err) {
    err = 1;
    if (!isDetail(h) || MS_model_IsWriteProtected(h.model) != 0 || MS_model_Select(h.model) != 0) return;
    std::uint8_t field[kNameChars];
    std::memset(field, ' ', kNameChars);
    for (int k = 0; k < kNameChars && name[k] != '\0'; ++k) field[k] = static_cast<std::uint8_t>(name[k]);
    MS_dir_WriteBytes(field, dirent::firstByte(h.number) + 4, kNameChars);
    err = 0;
}

// --- Origin ----------------------------------------------------------------------------------

ElementHandle DETAILORIGIN;

void EDT_detail_ResetOrigin() { DETAILORIGIN = ElementHandle{}; }

namespace {

// The overview flag of the origin option: the overview is drawn again
// before the detail is drawn after a move.
std::int16_t g_overview = 0;

// Makes point the origin of the open detail; false when it is refused.
bool moveToOrigin(const ElementHandle& point) {
    std::int16_t isSub = 0;
    ElementHandle detail;
    MS_cont_GetCurrent(isSub, detail);
    if (isSub == 0 || !isDetail(detail) || subtypeIf(point, etype::point) < 0 || point.model != detail.model ||
        MS_model_IsWriteProtected(detail.model) != 0) {
        return false;
    }
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, detail, drawn);
    DSP_seg_FlushPending(1);

    const ElementHandle previous{detail.model, readWord(detail, kOriginWord)};
    if (previous.number != point.number && subtypeIf(previous, etype::point) >= 0) setSubtype(previous, kPlainPoint);
    setSubtype(point, kOriginPoint);
    MS_elem_WriteDataWords0(detail, 1, kOriginWord, &point.number);

    float xy[2] = {};
    double at[2] = {};
    MS_elem_ReadDataDoubles(point, 2, 0, xy, at);
    const double identity[5] = {0, 0, 1, 0, 1};
    const double moved[5] = {-at[0], -at[1], 1, 0, 1};
    MS_model_Select(detail.model);
    for (const ElementHandle& e : collectElements(0)) MS_geom_TransformElement(identity, moved, e);

    if (g_overview != 0) MS_view_DrawModelOverview(1);
    DSP_draw_Element(1, 0, detail, drawn);
    return true;
}

// The point of the current locator event, when a point was picked.
bool pickedPoint(ElementHandle& h) {
    const edtcurve::Located l = edtcurve::Locate();
    h = l.h;
    return subtypeIf(h, etype::point) >= 0;
}

}  // namespace

void EDT_detail_MoveToOrigin(std::int16_t& event, int mode) {
    using namespace edtdetail;
    if (mode != 0) {
        event = moveToOrigin(DETAILORIGIN) ? 0 : -1;
        return;
    }
    for (;;) {
        // The keys of the detail menu stay open beside the pick of the point.
        SES_msg_Show(kMsgKeys);
        SES_msg_Show(kMsgOriginPoint);
        event = edtcurve::Wait(kMask1_5_6);
        if (event == EV_FKEY || event == EV_COMMAND) return;
        ElementHandle point;
        if (event != EV_LOCATOR || !pickedPoint(point)) continue;
        if (!moveToOrigin(point)) continue;
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgOriginSet);
        SES_msg_SetHighlight(DetailMenuNumber(), 3);
    }
}

void EDT_detail_OriginOption(std::int16_t& event, int mode, std::int16_t overview) {
    g_overview = overview;
    EDT_detail_MoveToOrigin(event, mode);
    g_overview = 0;
}

void EDT_detail_SetSecondPoint(std::int16_t& event) {
    using namespace edtdetail;
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgSecondPoint);
    for (;;) {
        event = edtcurve::Wait(kMask1_5_6);
        if (event != EV_LOCATOR) return;
        ElementHandle point;
        std::int16_t isSub = 0;
        ElementHandle detail;
        MS_cont_GetCurrent(isSub, detail);
        if (!pickedPoint(point) || isSub == 0 || !isDetail(detail) || point.model != detail.model ||
            MS_model_IsWriteProtected(detail.model) != 0)
            continue;
        const ElementHandle previous{detail.model, readWord(detail, kSecondWord)};
        if (previous.number != point.number && subtypeIf(previous, etype::point) >= 0) setSubtype(previous, kPlainPoint);
        setSubtype(point, kSecondPoint);
        MS_elem_WriteDataWords0(detail, 1, kSecondWord, &point.number);
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgSecondSet);
        SES_msg_SetHighlight(DetailMenuNumber(), 4);
    }
}

void EDT_detail_RenameOption(std::int16_t& event) {
    using namespace edtdetail;
    DetailState& s = DETAILSTATE;
    std::int16_t prompt = kMsgName;
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(prompt);
        UIT_text_Type(kNameChars, s.name);
        event = edtcurve::Wait(kMask3_4_5_6);
        SES_msg_ErasePiece(kMsgNameChanged);
        if (event == EV_TEXT) {
            std::int16_t number = 0, kind = 0;
            char name[kNameChars];
            EDT_detail_ReadName(number, name, kind);
            if (kind != kDetailNameRead) {
                prompt = kMsgNoName;
                continue;
            }
            ElementHandle other;
            std::int16_t slot = -1;
            MS_elem_FindContainerByName(name, other, slot);
            if (slot >= 1 && other.number != 0 && other.number != s.container.number) {
                prompt = kMsgNameUsed;
                continue;
            }
            Status err = 0;
            EDT_detail_Rename(s.container, name, err);
            if (err == 0) {
                std::memcpy(s.name, name, kNameChars);
                SES_msg_Show(kMsgNameChanged);
            }
            DSP_view_ShowSheetInfo();
            return;
        }
        if (event == EV_NODATA) {
            if (std::all_of(s.name, s.name + kNameChars, [](char c) { return c == ' '; })) {
                SES_msg_Show(kMsgNothingToRemove);
                return;
            }
            const char blanks[kNameChars] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
            Status err = 0;
            EDT_detail_Rename(s.container, blanks, err);
            if (err == 0) {
                SES_msg_Show(kMsgNameChanged);
                std::memcpy(s.name, blanks, kNameChars);
            }
            DSP_view_ShowSheetInfo();
            return;
        }
        DSP_view_ShowSheetInfo();
        return;
    }
}

void EDT_detail_DeleteOption(std::int16_t overview, std::int16_t& event) {
    using namespace edtdetail;
    DetailState& s = DETAILSTATE;
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    (void)overview;  // OpenDetail draws the overview by DETAILSTATE's flag
    for (;;) {
        const std::uint16_t uses = readWord(s.container, kUseCountWord);
        ElementHandle next;
        std::int16_t pos = 0;
        MS_elem_NextListedContainer(s.container, next, pos);
        const bool only = next.number == s.container.number;
        SES_msg_ClearLine(2);
        if (uses > 0) {
            SES_msg_Show(kMsgInUse);
            event = edtcurve::Wait(kMask4_5_6);
            if (event != EV_NODATA) return;
        } else {
            SES_msg_Show(kMsgDelete);
            event = edtcurve::Wait(kMask4_5_6);
            if (event != EV_NODATA) return;
            std::int16_t drawn = 0;
            DSP_draw_Element(1, 1, s.container, drawn);
            Status err = 0;
            EDT_detail_DeleteDetail(s.container, s.number, err);
            if (err == 0 && only) {
                s.number = 0;
                s.container = ElementHandle{};
                std::memset(s.name, ' ', kNameChars);
                CloseDetail();
                SES_msg_Show(kMsgNoDetail);
                event = 0;
                return;
            }
            if (err != 0) {
                // The detail stays whole and is shown again.
                SES_msg_Show(kMsgCannotDelete);
                DSP_draw_Element(1, 0, s.container, drawn);
            }
        }
        if (next.number == 0) {
            event = 0;
            return;
        }
        OpenDetail(next, pos, true);
    }
}

// --- Deletion ----------------------------------------------------------------------------------

void EDT_detail_DeleteDetail(const ElementHandle& h, std::int16_t index, Status& err) {
    err = 1;
    if (MS_model_IsWriteProtected(h.model) != 0 || !isDetail(h)) return;
    MS_model_Select(h.model);
    ElementHandle listed;
    std::int16_t at = index;
    Status st = 0;
    MS_elem_GetListedContainer(at, listed, st);
    std::int16_t isSub = 0;
    ElementHandle open;
    MS_cont_GetCurrent(isSub, open);
    if (st != 0 || index < 1 || listed.number != h.number || isSub == 0 || open.number != h.number) return;
    // Instances name the detail by number: while any shows it, it stays.
    if (readWord(h, kUseCountWord) != 0) return;
    // An element that must stay keeps the detail that owns it: refused
    // before anything of the detail goes.
    {
        const std::vector<ElementHandle> all = collectElements(0);
        if (std::any_of(all.begin(), all.end(), [&](const ElementHandle& e) { return mustStay(e, all); })) return;
    }

    MS_cont_CommitOrRollback(1);
    EditServices& program = EDT_services();
    for (const ElementHandle& item : collectElements(7)) {
        if (subtypeIf(item, etype::numberedItem) >= 0) program.detachMembers(item);
    }
    {
        const std::vector<ElementHandle> all = collectElements(0);
        // Offset curves go first: their deletion takes them off their base
        // curve's dependents list, so that the base may go too.
        for (const ElementHandle& e : all) {
            if (subtypeIf(e, etype::conic) == 2) MS_elem_DeleteElement(e, st);
        }
        for (const ElementHandle& e : all) {
            std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
            MS_elem_GetType(e, type, subtype, flag, len);
            if (type != 0 && MS_elem_IsTypeInClass(2, type) != 0) MS_memb_ApplyToComposite(e, 4);
        }
    }
    {
        const ScanStateGuard keep;
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
        MS_model_Select(h.model);
        program.deleteContainerElements();
    }
    MS_model_Select(h.model);
    // An element left all the same (a member the annotations' deletion
    // could not let go of) keeps the detail that owns it.
    if (!chainsEmpty(h)) return;
    MS_elem_RemoveElement(h, st);
    if (st != 0) return;

    ElementHandle list;
    MS_model_Select(h.model);
    MS_root_GetElement3(list);
    std::uint16_t count = readWord(list, 0);
    const std::uint16_t zero = 0;
    MS_elem_WriteDataWords0(list, 1, index, &zero);
    if (count == static_cast<std::uint16_t>(index)) {
        --count;
        MS_elem_WriteDataWords0(list, 1, 0, &count);
    }
    err = 0;
}
