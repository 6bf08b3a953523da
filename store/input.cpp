// store/input.cpp — the picked element of an input event; ending a silent
// command playback.
#include "store/input.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/services.h"
#include "store/text.h"

// Turns the current input event into a picked element, a short typed number or a point in world
// and container coordinates, and ends a silent playback with a redraw. MS_input_ReadPoint is the
// widest entry: it relies on MS_input_ResolveLocator for locator events and reads snapped picks or
// typed reals itself. The event comes from MS_services() and must already have arrived; only the
// prompt for a missing y waits for another one. Results travel through reference arguments, some
// of which stay unwritten on early returns.
void MS_input_ShowLocatorValue() {
    const StoreServices& program = MS_services();
    if (InputMode == -5) {
        InputMode = 0;
        // The calls with 1 and 2 bracket the class selection below, so it must stay in force for
        // both draws and end with them.
        MS_scan_PushPop(1);
        MS_scan_SetClasses(6, 1, 2, 3, 4, 5, 7, 0, 1);
        std::int16_t out = 0;
        const ElementHandle none;
        // The two draws differ only in their second argument: the first erases, the second draws
        // again, so their order matters.
        program.drawElement(1, 1, none, out);
        program.drawElement(1, 0, none, out);
        MS_scan_PushPop(2);
    } else if (InputMode == -4) {
        InputMode = 0;
    }
    // Modes -5 and -4 have become 0 by now and pass this test; a mode of -6 or lower gets only the
    // ready message.
    if (InputMode >= -3) program.showMessage(135);
    program.showMessage(262);
}

void MS_input_ResolveLocator(ElementHandle& h, std::int16_t type[2], ElementHandle& picked,
                             std::int16_t pickedType[2], float point[2]) {
    const InputEvent& event = MS_services().inputEvent();
    point[0] = event.x;
    point[1] = event.y;
    picked = {};
    pickedType[0] = pickedType[1] = 0;
    // The model number is range-checked before it is narrowed to 16 bits; without that, 65537
    // would turn into model 1.
    if (event.cls != EV_LOCATOR || event.number == 0 || event.model <= 0 || event.model > 0xFFFF) return;
    const ElementHandle e{static_cast<std::uint16_t>(event.model), static_cast<std::uint16_t>(event.number)};
    std::int16_t t = 0, st = 0, flag = 0, len = 0;
    MS_elem_GetType(e, t, st, flag, len);
    if (t == 0) return;  // the element has gone since the event
    picked = e;
    pickedType[0] = t;
    pickedType[1] = st;
    // The picked element is the default answer; the loop below replaces it only when a dimension
    // refers to it.
    h = picked;
    type[0] = t;
    type[1] = st;
    const int n = MS_ref_CountBackReferences(picked);
    for (int i = 0; i < n; ++i) {
        ElementHandle a[1];
        MS_ref_ReadBackReferences(picked, 1, i, a);
        if (a[0].number == 0) continue;
        std::int16_t at = 0, ast = 0;
        MS_elem_GetType(a[0], at, ast, flag, len);
        if (MS_elem_IsTypeInClass(2, at) == 0) continue;
        h = a[0];
        type[0] = at;
        type[1] = ast;
        break;
    }
    if (t == etype::view && len >= 2) {
        std::uint32_t origin[2] = {};
        MS_elem_ReadData(picked, 2, 0, origin);
        // The data words hold the bits of floats, so they are reinterpreted rather than converted:
        // 0x3F800000 becomes 1.0.
        point[0] = std::bit_cast<float>(origin[0]);
        point[1] = std::bit_cast<float>(origin[1]);
    }
}

void MS_input_ReadTextCode(std::int16_t& value, char* out) {
    std::uint8_t text[kTypedTextLimit] = {};
    std::int16_t length = 0;
    MS_services().typedText(length, text);
    int n = std::clamp<int>(length, 0, kTypedTextLimit);
    // With double-byte text the length counts characters, so it is doubled into bytes and capped
    // at the buffer size.
    if (TEXTSTATE.doubleByte != 0) n = 2 * n > kTypedTextLimit ? kTypedTextLimit : n;
    // The event's text ends with the blank that input appends.
    while (n > 0 && text[n - 1] == ' ') --n;
    out[0] = kTextCodePrefix;
    // Two of the five bytes go to the prefix and the zero byte, leaving three: typing 1234 yields
    // "#123", while n stays 4 and value becomes -1.
    const int copied = std::min(n, kTextCodeBytes - 2);
    for (int i = 0; i < copied; ++i) out[1 + i] = static_cast<char>(text[i]);
    out[1 + copied] = '\0';
    if (n == 0) {
        value = 0;
        return;
    }
    if (n > 3 || TEXTSTATE.doubleByte != 0) {
        value = -1;
        return;
    }
    char field[3] = {' ', ' ', ' '};
    for (int i = 0; i < n; ++i) field[i] = static_cast<char>(text[i]);
    std::int16_t v = 0, st = 0;
    MS_text_ParseField3(v, field, 1, st);
    // A typed 0 gives -1, because value 0 is taken by "nothing typed"; 120 passes and 121 does
    // not.
    value = st == 1 && v >= 1 && v <= 120 ? v : -1;
}

namespace {

constexpr std::int16_t kMsgX = 141;
constexpr std::int16_t kMsgY = 142;
constexpr std::int16_t kMsgYPrompt = 143;
constexpr std::int16_t kMsgLocator = 144;
// Text, no data, function key, command selection.
constexpr std::uint16_t kSecondValueMask = 0x1e00;

void showXY(const float* local) {
    MS_msg_ShowMessageDwords(kMsgX, 1, &local[0]);
    MS_msg_ShowMessageDwords(kMsgY, 1, &local[1]);
}

}  // namespace

void MS_input_ReadPoint(std::int16_t flag, std::int16_t& cls, float* world, float* local, std::int16_t& status,
                        std::int16_t& err) {
    const StoreServices& program = MS_services();
    std::int16_t isSub = 0;
    float placement[5];
    // The placement serves both directions below: mode 2 takes world to local, mode 1 takes local
    // to world.
    MS_cont_GetPlacement(isSub, placement);
    switch (cls) {
    case EV_LOCATOR: {
        ElementHandle h, picked;
        std::int16_t type[2] = {0, 0}, pickedType[2] = {0, 0};
        float at[2];
        MS_input_ResolveLocator(h, type, picked, pickedType, at);
        MS_msg_ShowElementType(picked);
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(picked, t, s, f, len);
        std::uint32_t xy[2] = {};
        // A pick that is no point element ends here with status 1, before world or local is
        // written.
        if (t != etype::point || len < 2) {
            status = 1;
            err = 0;
            return;
        }
        MS_elem_ReadData(picked, 2, 0, xy);
        std::memcpy(world, xy, 2 * sizeof(float));
        MS_geom_TransformPoint(2, placement, world, local);
        break;
    }
    case EV_PICK:
        MS_grid_SnapLocatorPoint(world);
        program.showMessage(kMsgLocator);
        MS_geom_TransformPoint(2, placement, world, local);
        break;
    case EV_TEXT: {
        // Reading into a scratch copy keeps local unchanged when the text has to be typed again.
        float v[2] = {local[0], local[1]};
        std::int16_t count = 0, end = 0;
        program.readReals(2, count, v, end);
        if (end != 0) {
            err = 1;
            return;
        }
        local[0] = v[0];
        if (count >= 2) {
            local[1] = v[1];
            MS_geom_TransformPoint(1, placement, local, world);
            // Two values typed at once are reported as a pick, so the caller can treat both alike.
            cls = EV_PICK;
            break;
        }
        // With flag set, the caller receives x in local[0] and must supply y; world has not been
        // computed.
        if (flag != 0) {
            status = 3;
            err = 0;
            return;
        }
        MS_msg_ShowMessageDwords(kMsgX, 1, &local[0]);
        local[1] = 0.0f;
        for (;;) {
            MS_msg_ShowMessageDwords(kMsgYPrompt, 1, &local[1]);
            std::int16_t event = 0;
            program.waitInput(kSecondValueMask, event);
            program.clearMessageLine(2);
            // An ended session is tested first, since the input event then says nothing about this
            // wait.
            const std::int32_t c = event == SES_EVENT_ENDED ? SES_EVENT_ENDED : program.inputEvent().cls;
            if (c > EV_NODATA || c == SES_EVENT_ENDED) {
                status = static_cast<std::int16_t>(c);
                err = 0;
                return;
            }
            if (c == EV_TEXT) {
                float y = 0;
                std::int16_t n = 0, again = 0;
                program.readReals(1, n, &y, again);
                if (again != 0) {
                    local[1] = 0.0f;
                    continue;
                }
                local[1] = y;
            }
            // No data accepts the y shown in the prompt: x 5 followed by no data gives local (5,
            // 0).
            break;
        }
        // X was already shown before the prompt, so only y is shown here and the common ending is
        // bypassed.
        MS_msg_ShowMessageDwords(kMsgY, 1, &local[1]);
        MS_geom_TransformPoint(1, placement, local, world);
        status = 0;
        err = 0;
        return;
    }
    default:
        status = cls;
        err = 0;
        return;
    }
    showXY(local);
    status = 0;
    err = 0;
}
