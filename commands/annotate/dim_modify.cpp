// The modify step of the dimensioning command: the dimension just placed or
// picked is shown marked while the operator moves its text, flips its
// terminators or changes its parts through the rows of the modify menu.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimx.h"
#include "common/event.h"
#include "common/types.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/sel.h"
#include "store/text.h"

namespace {

constexpr std::int16_t kCommandMenu = 1;
constexpr std::int16_t kModifyMenu = 2;
constexpr std::int16_t kNextMenu = 19;
constexpr std::int16_t kMessagePlaced = 60;
constexpr std::int16_t kMessagePicked = 61;
constexpr std::int16_t kMessageExtension = 62;
constexpr std::int16_t kMessageGapCode = 68;
constexpr std::int16_t kMessageTerminatorEnd = 69;
constexpr std::int16_t kMessageTerminatorCode = 65;
constexpr std::int16_t kMessageOblique = 66;
constexpr std::int16_t kMessageHeight = 67;
constexpr std::int16_t kMessagePrecision = 70;
constexpr std::int16_t kMessageLeaderPlace = 71;
constexpr std::int16_t kMessageLeaderChange = 72;
constexpr std::int16_t kMessageTextFull = 73;
constexpr std::int16_t kMessageNegative = 85;
constexpr std::int16_t kMessageFull = 86;
constexpr std::uint16_t kMaskAll = 0x7e00;
constexpr std::uint16_t kMaskCommandOnly = 0x0200;
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
// A worker's wait for a point: indicate, position, no data, key, command.
constexpr std::uint16_t kMaskPoint = 0x6e00;
// A worker's wait for a typed value: typed text, no data, key, command.
constexpr std::uint16_t kMaskTyped = 0x1e00;
// Operations of MS_memb_ApplyToComposite.
constexpr int kDeleteComposite = 5;
constexpr int kMarkComposite = 3;
constexpr int kUnmarkComposite = 8;
// DSP_draw_ShowHide: hide every pending element.
constexpr int kHidePending = 2;
constexpr std::int16_t kFlipTerminators = 7;
constexpr std::int16_t kNoteSlot = 4;

// The value of the dimension is negative: its sign bit set and not -0.
bool NegativeValue(const ElementHandle& dim) {
    float v = 0;
    dimx::value(dim, 1, &v);
    return std::signbit(v) && v != 0.0f;
}

// The point of the current event: an indicated element's position as the
// locator gave it, or a free position snapped to the grid.
void EventPoint(std::int16_t event, float point[2]) {
    if (event == EV_LOCATOR) {
        ElementHandle h, located;
        std::int16_t type[2] = {}, locatedType[2] = {};
        MS_input_ResolveLocator(h, type, located, locatedType, point);
    } else {
        MS_grid_SnapLocatorPoint(point);
    }
}

// Waits for a point for a row: true with the point; false with the event
// the worker hands back (0 after no data: a new pass).
bool AskPoint(std::int16_t message, float point[2], std::int16_t& event) {
    SES_msg_Show(message);
    event = 0;
    ANN_dim_WaitInput(kMaskPoint, event);
    if (event == EV_LOCATOR || event == EV_PICK) {
        EventPoint(event, point);
        return true;
    }
    if (event == EV_NODATA) event = 0;
    return false;
}

// Waits for one typed value for a row, asking again for a text that is no
// value (the reader has said so); the same results as AskPoint.
bool AskReal(std::int16_t message, float& value, std::int16_t& event) {
    for (;;) {
        SES_msg_Show(message);
        event = 0;
        ANN_dim_WaitInput(kMaskTyped, event);
        if (event != EV_TEXT) {
            if (event == EV_NODATA) event = 0;
            return false;
        }
        std::int16_t count = 0, end = 0;
        float v[1] = {};
        SES_num_ReadReals(1, count, v, end);
        if (end == 0 && count >= 1 && std::isfinite(v[0])) {
            value = v[0];
            return true;
        }
    }
}

bool AskCode(std::int16_t message, std::int16_t& value, std::int16_t& event) {
    float v = 0;
    if (!AskReal(message, v, event)) return false;
    if (v < 0 || v > 32767) {
        dimx::failure(9);
        event = 0;
        return false;
    }
    value = static_cast<std::int16_t>(v);
    return true;
}

// Waits for a precision for row 4: the length pair and the dual pair (the
// angle pair for an angle dimension), starting from the settings; a text
// that holds no valid setting asks again (the reader has said so).
bool AskPrecision(bool angle, DimensionFormat& format, DimensionFormat& dual, std::int16_t& event) {
    const DimensionSettings& s = DIMSETTINGS;
    std::int16_t first[2] = {angle ? s.anglePrecision : s.lengthPrecision, angle ? s.angleFormat : s.lengthFormat};
    std::int16_t second[2] = {s.dualPrecision, s.dualFormat};
    for (;;) {
        char buffer[20];
        ANN_dim_ShowSetting(kMessagePrecision, 1, first, buffer);
        event = 0;
        ANN_dim_WaitInput(kMaskTyped, event);
        if (event != EV_TEXT) {
            if (event == EV_NODATA) event = 0;
            return false;
        }
        Status st = 0;
        if (angle) ANN_dim_ReadAnglePrecision(1, first, st);
        else ANN_dim_ReadPrecision(2, first, second, st);
        if (st == 0) break;
    }
    format = {first[0], first[1]};
    dual = {second[0], second[1]};
    return true;
}

// The typed text of the current event into the working text that the note
// takes.
void TakeTyped() {
    DimensionTypedText& t = DIMTYPED;
    const std::int16_t doubleByte = TEXTSTATE.doubleByte;
    std::int16_t length = 0;
    SES_text_GetTyped(length, t.text);
    t.length = length;
    t.wide = TEXTSTATE.doubleByte != 0 ? 1 : 0;
    TEXTSTATE.doubleByte = doubleByte;
}

struct Step {
    std::int16_t mode;
    const ElementHandle& dim;
    Status last = 0;

    void Change(std::int16_t code, float point[2], std::int16_t aux[2]) {
        ANN_dim_ChangePart(code, dim, point, aux, last);
        dimx::failure(last);
    }

    // Typed text appended to the note (an empty text changes nothing).
    void AddText() {
        TakeTyped();
        if (DIMTYPED.length <= 0) return;
        ANN_dim_ChangeText(2, dim, {}, {}, last);
        if (last == 0) ANN_dim_Redraw(dim);
        else if (last == 9) SES_msg_Show(kMessageTextFull);
    }

    // Row 6: a dimension without text leader gets one to the position
    // indicated (the leader angles of the settings); one with a leader has
    // its second segment turned over at the knee by a point, or the leader
    // removed by no data (the dimension is then rebuilt around its text).
    void Leader(std::int16_t& event) {
        MS_ann_CollectMembers(dim);
        float record[6] = {};
        if (!dimx::occupied(5)) {
            float point[2] = {};
            if (!AskPoint(kMessageLeaderPlace, point, event)) return;
            const double k = std::numbers::pi / 180.0;
            record[0] = point[0], record[1] = point[1];
            record[2] = static_cast<float>(DIMSETTINGS.firstLeaderAngle * k);
            record[3] = static_cast<float>(DIMSETTINGS.secondLeaderAngle * k);
            MS_ann_CollectMembers(dim);
            ANN_dim_TextLeader(1, dim, record, last);
            dimx::failure(last);
            return;
        }
        SES_msg_Show(kMessageLeaderChange);
        event = 0;
        ANN_dim_WaitInput(kMaskPoint, event);
        if (event == EV_LOCATOR || event == EV_PICK) {
            MS_ann_CollectMembers(dim);
            ANN_dim_TextLeader(5, dim, record, last);
            dimx::failure(last);
            event = 0;
        } else if (event == EV_NODATA) {
            MS_ann_CollectMembers(dim);
            ANN_dim_TextLeader(2, dim, record, last);
            if (last == 0) {
                float point[2] = {}, old[2] = {};
                MS_ann_CollectMembers(dim);
                if (dimx::reals(DIMMEMBERS.slots[kNoteSlot], 2, 2, point)) ANN_dim_Rebuild(2, dim, point, old, last);
            }
            dimx::failure(last);
            event = 0;
        }
    }

    // The rows of the modify menu. event receives what comes next: 0 a new pass, 5 a key to read, 6 the
    // end, or any other event to act on.
    void Row(std::int16_t row, std::int16_t& event) {
        float point[2] = {};
        std::int16_t aux[2] = {};
        event = 0;
        switch (row) {
        case 1:
            if (AskPoint(kMessageExtension, point, event)) Change(1, point, aux);
            break;
        case 2:
            if (AskPoint(kMessageExtension, point, event) && AskCode(kMessageGapCode, aux[0], event))
                Change(2, point, aux);
            break;
        case 3:
            if (AskPoint(kMessageTerminatorEnd, point, event) && AskCode(kMessageTerminatorCode, aux[0], event))
                Change(3, point, aux);
            break;
        case 7:
            if (AskReal(kMessageOblique, point[0], event)) Change(5, point, aux);
            break;
        case 8:
            if (AskReal(kMessageHeight, point[0], event)) Change(8, point, aux);
            break;
        case 4: {
            DimensionFormat format, dual;
            if (AskPrecision(dimx::info(dim).subtype == 7, format, dual, event)) {
                ANN_dim_ChangeText(3, dim, format, dual, last);
                dimx::failure(last);
                if (last == 0) ANN_dim_Redraw(dim);
                event = 0;
            }
            break;
        }
        case 5:
            // The text becomes fixed at once; a new pass follows.
            ANN_dim_ChangeText(4, dim, {}, {}, last);
            dimx::failure(last);
            if (last == 0) ANN_dim_Redraw(dim);
            break;
        case 6: Leader(event); break;
        case 9: Change(10, point, aux); break;
        default: break;
        }
    }
};

}  // namespace

void ANN_dim_ModifyStep(std::int16_t mode, const ElementHandle& dim, std::int16_t& event) {
    const std::int16_t option = DIMSETTINGS.currentOption;
    const std::int16_t callerMessage = event;
    const bool menus = mode == 1 || mode == 2;
    auto restoreMenu = [&] {
        if (!menus) return;
        SES_msg_Erase(0);
        SES_msg_ClearLine(3);
        SES_msg_ShowOnLine(kCommandMenu, option);
    };
    auto finish = [&] {
        SES_msg_ClearLine(3);
        MS_memb_ApplyToComposite(dim, kUnmarkComposite);
        if (mode != 2 && event == EV_NODATA) DSP_draw_ShowHide(kHidePending, ElementHandle{});
    };
    if (option < 1 || option > 10) {
        finish();
        return;
    }
    if (mode == 2) {
        MS_ann_CollectMembers(dim);
        if (!dimx::occupied(kNoteSlot)) {
            MS_memb_ApplyToComposite(dim, kDeleteComposite);
            event = 0;
            ANN_dim_WaitInput(kMaskCommandOnly, event);
            return;
        }
    }
    MS_memb_ApplyToComposite(dim, kMarkComposite);
    if (menus) {
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(static_cast<std::int16_t>(option + 2), 1);
        SES_msg_ShowOnLine(kModifyMenu, 0);
        SES_msg_ShowOnLine(kNextMenu, 0);
    }
    Step step{mode, dim};
    bool wait = true;       // a pass waits for the operator
    bool afterRow = false;  // the key to read comes after a row's worker
    for (;;) {
        if (wait) {
            SES_msg_Show(callerMessage);
            event = 0;
            if (mode == 2) {
                SES_msg_Show(kMessagePicked);
                SES_input_Wait(kMaskAll, event);
                if (event == SES_EVENT_ENDED) event = EV_COMMAND;
            } else {
                SES_msg_Show(kMessagePlaced);
                ANN_dim_WaitInput(kMaskAll, event);
            }
            afterRow = false;
        }
        wait = true;
        float point[2] = {}, old[2] = {};
        std::int16_t aux[2] = {};
        switch (event) {
        case EV_LOCATOR: {
            ElementHandle h, located;
            std::int16_t type[2] = {}, locatedType[2] = {};
            ANN_dim_PickPoint(h, type, located, locatedType, point);
            if (h == dim) {
                step.Change(kFlipTerminators, point, aux);
                continue;
            }
            if (mode == 2 && locatedType[0] == etype::point) {
                ANN_dim_Rebuild(1, dim, point, old, step.last);
                dimx::failure(step.last);
                continue;
            }
            restoreMenu();
            finish();
            return;
        }
        case EV_PICK:
            MS_grid_SnapLocatorPoint(point);
            ANN_dim_Rebuild(1, dim, point, old, step.last);
            dimx::failure(step.last);
            continue;
        case EV_TEXT:
            step.AddText();
            continue;
        case EV_NODATA:
            restoreMenu();
            finish();
            return;
        case EV_FKEY: {
            if (!menus) {
                event = EV_NODATA;
                finish();
                return;
            }
            std::int16_t group = 0, row = 0;
            SES_input_GetLastKey(group, row);
            if (afterRow && group == kNextMenu) {
                event = 0;
                SES_msg_ClearLine(3);
                if (step.last == status::noRoom) {
                    MS_memb_ApplyToComposite(dim, kUnmarkComposite);
                    SES_msg_Show(kMessageFull);
                    std::int16_t ev = 0;
                    ANN_dim_WaitInput(kMaskCommandOnly, ev);
                }
                finish();
                return;
            }
            if (group == option + 2 || group == kNextMenu) {
                restoreMenu();
                event = EV_FKEY;
                finish();
                return;
            }
            if (group != kModifyMenu) continue;
            SES_msg_SetHighlight(kModifyMenu, row);
            SES_msg_ClearLine(3);
            if ((row == 4 || row == 5) && NegativeValue(dim)) {
                SES_msg_Show(kMessageNegative);
                event = 0;
                ANN_dim_WaitInput(kMaskKeyOrCommand, event);
            } else {
                step.Row(row, event);
            }
            if (event == 0) continue;
            if (event == EV_COMMAND) {
                restoreMenu();
                finish();
                return;
            }
            // Any other event is acted on at once; a key is read as the next.
            afterRow = event == EV_FKEY;
            wait = false;
            continue;
        }
        default:
            finish();
            return;
        }
    }
}
