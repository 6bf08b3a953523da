// The dimensioning command: its top, the option menu, the change of picked
// and selected dimensions (option 10) and the showing and hiding of every
// dimension (options 11 and 12).
#include <cstdint>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimx.h"
#include "common/event.h"
#include "display/dlist.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/text.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

namespace {

constexpr std::int16_t kSection = CMD_DIMENSIONS;
constexpr std::int16_t kMenu = 1;  // the option menu, rows 1-13
constexpr std::int16_t kOptions = 13;
constexpr std::int16_t kSettingsOption = 13;
constexpr std::int16_t kMessageNoRoom = 98;
// Room the settings option's sample dimension needs: directory entries and
// data dwords (800 words).
constexpr int kSampleEntries = 88;
constexpr int kSampleDwords = 400;
// Messages of options 10-12.
constexpr std::int16_t kMessagePickOne = 16;
constexpr std::int16_t kMessagePickOrRegenerate = 94;
constexpr std::int16_t kMessageModifyPicked = 17;
constexpr std::int16_t kMessageNoDimensions = 12;
constexpr std::int16_t kMessageNoDimensionsNext = 30;
constexpr std::int16_t kMessageAllHidden = 45;
constexpr std::int16_t kMessageAllShown = 46;
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
constexpr std::uint16_t kMaskNoDataKeyCommand = 0x0e00;
constexpr std::uint16_t kMaskPickNoDataKeyCommand = 0x4e00;
// The chain class that holds the dimension types (store/elem.cpp: types
// 3000-3999 are class 7).
constexpr std::uint16_t kDimensionChain = 7;
// Operations of MS_memb_ApplyToComposite: show and hide with the members.
constexpr int kShowComposite = 6;
constexpr int kHideComposite = 7;
// The message lines of the prompts and the menus below the option menu.
constexpr std::int16_t kSecondLine = 2;
constexpr std::int16_t kThirdLine = 3;

bool IsDimension(const ElementHandle& h) {
    if (h.number == 0) return false;
    return ANN_dim_TypeToKind(dimx::info(h).type) != 0;
}

void SetKind(std::int16_t kind) {
    std::int16_t ev = kDimKindSet;
    ANN_dim_WaitInput(static_cast<std::uint16_t>(kind), ev);
}

// Every selected dimension rebuilt in place under its own kind (its text
// where its note stands), then the selection cleared.
void RegenerateSelected() {
    ElementHandle restart{}, h;
    for (int guard = 0; guard < 65536; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        restart = h;
        if (!IsDimension(h)) continue;
        const std::int16_t before = DIMSETTINGS.kind;
        SetKind(ANN_dim_TypeToKind(dimx::info(h).type));
        MS_ann_CollectMembers(h);
        float at[2] = {}, old[2] = {};
        Status st = 0;
        if (dimx::reals(DIMMEMBERS.slots[4], 2, 2, at)) ANN_dim_Rebuild(1, h, at, old, st);
        SetKind(before);
    }
    MS_sel_ClearSelection();
}

}  // namespace

void ANN_dim_ShowAll(std::int16_t mode, std::int16_t& event) {
    if (mode != 0 && mode != 1) return;
    std::uint16_t saved[8] = {}, flag = 0, position = 0;
    MS_scan_GetState(saved, flag, position);
    const std::uint16_t dimensions[8] = {kDimensionChain, 0, 0, 0, 0, 0, 0, 0};
    MS_scan_PutState(dimensions, 0, 0);
    int found = 0;
    ElementHandle h{}, next;
    for (;;) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        h = next;
        if (MS_elem_IsTypeInClass(3, dimx::info(h).type) == 0) continue;
        MS_memb_ApplyToComposite(h, mode == 1 ? kShowComposite : kHideComposite);
        ++found;
    }
    if (found == 0) {
        SES_msg_Show(kMessageNoDimensions);
        SES_msg_Show(kMessageNoDimensionsNext);
    } else {
        SES_msg_Show(mode == 0 ? kMessageAllHidden : kMessageAllShown);
    }
    MS_scan_PutState(saved, flag, position);
    event = 0;
    ANN_dim_WaitInput(kMaskNoDataKeyCommand, event);
}

void ANN_dim_ChangePicked(std::int16_t& event) {
    ElementHandle restart{}, first;
    MS_sel_NextSelected(restart, first);
    bool selected = IsDimension(first);
    MS_scan_SetClasses(1, 2, 3, 5, 4, 0, 0, 0, 0);
    event = 0;
    for (bool end = false; !end;) {
        if (event != EV_LOCATOR) {
            SES_msg_Show(selected ? kMessagePickOrRegenerate : kMessagePickOne);
            event = 0;
            ANN_dim_WaitInput(kMaskPickNoDataKeyCommand, event);
        }
        if (event == EV_LOCATOR) {
            ElementHandle h, located;
            std::int16_t type[2] = {}, locatedType[2] = {};
            float point[2] = {};
            ANN_dim_PickPoint(h, type, located, locatedType, point);
            const std::int16_t kind = ANN_dim_TypeToKind(type[0]);
            if (kind == 0 || h.number == 0) {
                end = true;
            } else {
                SetKind(kind);
                for (;;) {
                    event = kMessageModifyPicked;
                    ANN_dim_ModifyStep(2, h, event);
                    if (event == 0 || event == EV_NODATA) continue;
                    // 1 takes the new indication in the next pass, 5 waits again.
                    if (event != EV_LOCATOR && event != EV_FKEY) end = true;
                    break;
                }
            }
        } else if (event == EV_NODATA) {
            if (selected) {
                selected = false;
                RegenerateSelected();
            }
        } else {
            end = true;
        }
        // Back to the kind announced when the command started: the pass may
        // have switched to a picked dimension's kind.
        std::int16_t ev = kDimKindRestore;
        ANN_dim_WaitInput(static_cast<std::uint16_t>(DIMSETTINGS.kind), ev);
    }
}

void ANN_dim_Menu() {
    std::int16_t& current = DIMSETTINGS.currentOption;
    std::int16_t& previous = DIMSETTINGS.previousOption;
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenu, 0);
    for (;;) {
        SES_msg_ClearLine(kSecondLine);
        SES_msg_ClearLine(kThirdLine);
        SES_msg_Erase(2);
        SES_msg_Erase(3);
        if (current < 1 || current > kOptions) current = 1;
        SES_msg_SetHighlight(kMenu, current);
        std::int16_t p = current;
        std::int16_t event = 0;
        switch (p) {
        case 1:
        case 2:
            ANN_dim_PlaceLinear(p, event);
            for (const std::int16_t m : {3, 4, 24, 25}) SES_msg_Erase(m);
            break;
        case 3: ANN_dim_PlacePoints(event); break;
        case 4: ANN_dim_PlaceDistance(event); break;
        case 5: ANN_dim_PlaceCircle(1, event); break;
        case 6: ANN_dim_PlaceCircle(2, event); break;
        case 7: ANN_dim_PlaceAngle(event); break;
        case 8: ANN_dim_PlaceArc(event); break;
        case 9: ANN_dim_PlaceLength(event); break;
        case 10: ANN_dim_ChangePicked(event); break;
        case 11: ANN_dim_ShowAll(1, event); break;
        case 12: ANN_dim_ShowAll(0, event); break;
        default: {
            Status room = 0;
            MS_heap_ReserveSpace(kSampleEntries, kSampleDwords, room);
            if (room != 0) {
                SES_msg_Show(kMessageNoRoom);
                SES_input_Wait(kMaskKeyOrCommand, event);
                current = previous;
                p = 1;
            } else {
                ANN_dim_Settings(event);
                SES_msg_Erase(0);
                SES_msg_ShowOnLine(kMenu, 0);
            }
            break;
        }
        }
        if (event == EV_NODATA) {
            if (p == 11 || p == 12) current = static_cast<std::int16_t>(23 - current);
        } else if (event == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            SES_input_GetLastKey(group, row);
            if (p == kSettingsOption) {
                current = previous;
            } else if (group == kMenu) {
                // Only a row of the option menu chooses an option: a key of
                // another menu an option left unanswered (a modify row after
                // its dimension was done) keeps the option in use.
                if (p <= 10) previous = current;
                current = row;
            }
        } else if (event == EV_COMMAND || event == SES_EVENT_ENDED) {
            return;
        }
    }
}

void ANN_cmd_F15Dimension(std::int16_t& status) {
    std::int16_t ev = kDimKindSave;
    ANN_dim_WaitInput(0, ev);
    if (DSP_dlist_GetMode() != 0) {
        ElementHandle listed;
        DSP_dlist_ListElement(listed);
        if (listed.number != 0) MS_model_Select(listed.model);
    }
    TypedTextMode = 1;
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    MS_scan_PushPop(1);
    MS_model_SelectWork();
    ANN_dim_Menu();
    SES_msg_Erase(0);
    MS_scan_PushPop(2);
    status = 1;
}

void ANN_cmd_RunF15(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners
    // (each is registered once).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    ANN_cmd_F15Dimension(status);
}
