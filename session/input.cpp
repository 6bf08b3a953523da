// session/input.cpp — the registry, the input loop, raw events, waits, the
// conversion into INPEVT, the prompt-area echo and the device settings.
#include "session/input.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "defaults/record.h"
#include "defaults/status.h"
#include "display/busy.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "session/cmd.h"
#include "session/jrnl.h"
#include "session/macro.h"
#include "session/pick.h"
#include "session/sess.h"
#include "session/services.h"
#include "session/shell.h"
#include "session/start.h"
#include "session/text.h"
#include "store/elem.h"
#include "toolkit/fkb.h"
#include "toolkit/hilite.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"
#include "toolkit/smenu.h"
#include "toolkit/tab.h"

// Reads events from the graphics layer, or from a journal or macro being replayed, and turns them
// into the event words and data the program waits for. SES_input_Wait calls SES_input_NextEvent
// until an awaited class arrives; each pass fills RAWEVT, offers it to the registered handlers,
// and a handler that recognises something sets the event word. SES_input_ConvertEvent then fills
// INPEVT and INPTEXT for the caller. The prompt echo shares the same flow: editing keys change it
// during reading, and the end of a pass may close it. SES_input_InitDevices must run first, as the
// button count decides how pointer values are read.
RawEvent RAWEVT;
InputEvent INPEVT;
std::array<std::uint8_t, kInputTextCopyBytes> INPTEXT{};

namespace {

// --- State ------------------------------------------------------------------

struct Registry {
    InputHandler slot0 = nullptr;   // offered only while an owner is set
    InputHandler slot1 = nullptr;
    InputHandler slot34 = nullptr;  // observer of every raw event
    InputHandler slot5 = nullptr;
    InputHandler slot6 = nullptr;
    InputHandler slot7 = nullptr;
    // A stack of which the top handler alone is offered events; while it is not empty the
    // listeners get nothing.
    std::array<InputHandler, kModalDepth> modal{};
    int modalCount = 0;
    std::array<InputHandler, kListenerMax> listeners{};
    int listenerCount = 0;
    // -1 means that nobody owns the input. Offer tests this field to decide whether the other
    // handlers get their turn.
    std::int32_t ownerId = -1;
    OwnerRelease release = nullptr;
    std::uint8_t ownerActive = 0;
    std::uint8_t grab = 0;

    InputHandler ModalTop() const { return modalCount ? modal[modalCount - 1] : nullptr; }
} reg;

struct WaitState {
    std::uint16_t mask = 0;       // mask in effect for the current wait
    std::int32_t menuOff = 0;     // menu selection disabled
    std::int32_t dispatcher = 0;  // read by the command dispatcher while menu selection is off
} wait;

struct EchoSaved {
    std::int32_t window = 0;
    std::int32_t textObject = 0;
    std::int32_t value = 0;
};

struct EchoState {
    std::int32_t active = 0;
    std::int32_t changed = 0;
    std::int32_t window = 0;
    std::int32_t textObject = 0;
    // Kept by every change: 0 <= cursor <= length <= kEchoBytes, and a NUL stands at text[length],
    // which is why the array has one byte more.
    char text[kEchoBytes + 1] = {};
    std::int32_t length = 0;
    std::int32_t cursor = 0;
    std::int32_t value = 0;
    std::int32_t insert = 1;
    EchoSaved saved;
    std::int32_t scroll = 0;   // first shown character
    std::int32_t width = 0;    // visible characters; 0 when the layer does not say
    // Nonzero lets the end of the next pass close the echo, unless that pass brought a locator or
    // pick event.
    std::int32_t textPending = 0;
} echo;

constexpr std::int64_t kDoubleClickMs = 200;

struct DeviceState {
    std::uint8_t allKinds = 0;
    std::uint8_t mouseButtons = 0;  // 0 not given, else at least 2
    std::uint32_t kinds = 0;        // enabled event kinds
    std::int32_t lastButton = -1;
    std::int64_t lastPress = 0;
    // Tells a real earlier press from the zeroed start values, which could otherwise pass as a
    // press at time 0.
    bool havePress = false;
    std::int32_t doubleClick = 0;
    std::uint8_t extraShown = 0;    // screen-menu item 8 was shown at the last disable
} dev;

std::int64_t SteadyMs() {
    // The run-time clock of the original measures processor time on Linux; the
    // double-click test needs wall time that never goes back.
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// Read through a pointer so that SES_input_SetClock can put another time source in place.
std::int64_t (*clockMs)() = SteadyMs;

// --- Special-event names and editing keys --------------------------------------

constexpr std::string_view kSpecialAspect = "aspect";  // window aspect changed
constexpr std::string_view kSpecialDrop = "drop";      // a dropped file is waiting
constexpr std::string_view kSpecialWake = "wake";
constexpr std::string_view kSpecialChoice = "choice";  // a command was chosen

constexpr std::string_view kKeyInsert = "kp0";
constexpr std::string_view kKeyHome = "kp7";
constexpr std::string_view kKeyEnd = "kp1";
constexpr std::string_view kKeyLeft = "kp4";
constexpr std::string_view kKeyRight = "kp6";
constexpr std::string_view kKeyDelete = "kpdecimal";  // deletes at the cursor
constexpr std::string_view kKeyRubout = "rubout";     // edit backwards
constexpr std::string_view kKeyBspace = "bspace";
constexpr std::string_view kKeyRedraw = "f5";
constexpr std::string_view kKeyDump = "f8";

// --- Echo drawing -----------------------------------------------------------

void EchoDraw() {
    if (echo.width > 0) {
        // Scrolls when the cursor reaches either edge and puts it a third of the width in, so the
        // next few steps need no scrolling. With width 30 and scroll 0, a cursor at 30 gives
        // scroll 20 and is shown in column 10; moved left to 20 it touches the left edge and
        // scroll becomes 10.
        const bool before = echo.cursor <= echo.scroll && echo.scroll > 0;
        const bool after = echo.cursor >= echo.scroll + echo.width;
        if (before || after) echo.scroll = std::max(0, echo.cursor - std::max(1, echo.width / 3));
    } else {
        echo.scroll = 0;
    }
    const std::string_view all(echo.text, static_cast<std::size_t>(echo.length));
    // substr throws for a start beyond the end of the text, so the start is held within it.
    const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(echo.scroll), all.size());
    const std::string_view shown =
        echo.width > 0 ? all.substr(from, static_cast<std::size_t>(echo.width)) : all.substr(from);
    GW_echo_SetText(shown, echo.cursor - echo.scroll);
}

void EchoClear() {
    // Empties the text but leaves the target window, the value, the insert mode and the changed
    // flag alone; callers set those themselves where needed.
    echo.text[0] = '\0';
    echo.length = 0;
    echo.cursor = 0;
    echo.scroll = 0;
}

// Remembers where the echo was, so that SES_input_StartTextEcho can open it there again after it
// was closed or moved to another target.
void EchoSave() { echo.saved = {echo.window, echo.textObject, echo.value}; }

void EchoRestore() {
    echo.window = echo.saved.window;
    echo.textObject = echo.saved.textObject;
    echo.value = echo.saved.value;
}

void EchoOpenWindow() {
    echo.scroll = 0;
    echo.width = 0;
    // Window 0 stands for no window: nothing is opened and width stays 0, with which EchoDraw
    // passes the whole text on unscrolled.
    if (echo.window == 0) return;
    GW_echo_Open(echo.window);
    std::int32_t w = 0;
    if (GW_echo_VisibleWidth(w) == GW_OK && w > 0) echo.width = w;
}

void EchoEnd() {
    if (!echo.active) return;
    GW_echo_Close();
    echo.active = 0;
}

// Copies the echoed text and a terminator; destination holds kEchoBytes + 1.
std::int32_t EchoCopyOut(char* destination) {
    std::memcpy(destination, echo.text, static_cast<std::size_t>(echo.length));
    destination[echo.length] = '\0';
    return echo.length;
}

// --- Raw events ---------------------------------------------------------------

bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

std::int32_t Buttons() { return dev.mouseButtons; }

void FeedDoubleClick(std::int32_t value) {
    const std::int64_t now = clockMs();
    // Compares with the press just before, and every press becomes the new reference. Presses of
    // one button at 0, 150 and 300 ms therefore make both the second and the third a double click.
    dev.doubleClick = dev.havePress && value == dev.lastButton && now - dev.lastPress <= kDoubleClickMs;
    dev.lastButton = value;
    dev.lastPress = now;
    dev.havePress = true;
}

// Stores the layer's select data: 1 to 124 bytes are kept (the layer's count
// of such data includes its own 4-byte count word, hence 5 to 128); anything
// else is reported and the event dropped.
bool TakeSelectData(const std::vector<std::uint8_t>& data) {
    const std::size_t n = data.size();
    if (n == 0 || n > static_cast<std::size_t>(kRawSelectBytes)) {
        kvdtrdv_status_printf("Pointer event dropped: %zu bytes of select data (1 to %d accepted)\n",
                              n, kRawSelectBytes);
        return false;
    }
    std::memcpy(RAWEVT.select, data.data(), n);
    RAWEVT.selectLength = static_cast<std::int32_t>(n);
    return true;
}

void StepBusy() {
    if (RunMode != 1) DSP_busy_Step();
}

void ReadSpecial(const GwEvent& ev, std::int16_t& eventWord) {
    RAWEVT.subKind = -1;
    // An aspect change is dealt with here and leaves the kind at RAW_NONE, so reading goes on. A
    // drop or a choice sets the event word itself, while a wake sets just the kind and is left to
    // the handlers.
    if (ev.name == kSpecialAspect) {
        UIT_tab_Reset(-1);
        UIT_smenu_FitAspect();
    } else if (ev.name == kSpecialDrop) {
        RAWEVT.kind = RAW_SPECIAL7;
        eventWord = EV_DROP;
    } else if (ev.name == kSpecialWake) {
        RAWEVT.kind = RAW_SPECIAL5;
    } else if (ev.name == kSpecialChoice) {
        RAWEVT.kind = RAW_WINDOW;
        eventWord = EV_COMMAND;
    }
    StepBusy();
}

void ReadWindow(const GwEvent& ev) {
    RAWEVT.subKind = -1;
    char cell[32] = {};
    if (!ev.name.empty()) {
        // The buffer starts zeroed and at most 31 bytes are copied, so the name stays terminated
        // however long it was.
        const std::size_t n = std::min(ev.name.size(), sizeof cell - 1);
        std::memcpy(cell, ev.name.data(), n);
    } else {
        UIT_tab_CellName(cell);
        cell[sizeof cell - 1] = '\0';
    }
    // The cell name is read as two numbers divided by blanks or commas: "4,5" gives a = 4 and b =
    // 5. A name starting with anything but 0 to 5 leaves the kind at RAW_NONE, and the reader
    // takes the next event.
    if (cell[0] >= '0' && cell[0] <= '5') {
        char* end = nullptr;
        const float a = std::strtof(cell, &end);
        while (*end == ' ' || *end == ',') ++end;
        const float b = std::strtof(end, nullptr);
        RAWEVT.device[0] = a;
        RAWEVT.device[1] = b;
        RAWEVT.kind = RAW_WINDOW;
        if (a == 4 && b == 5) {
            // Withdrawn until the select data is accepted, so that refused data leaves no window
            // event behind.
            RAWEVT.kind = RAW_NONE;
            if (TakeSelectData(ev.data)) {
                RAWEVT.kind = RAW_DEVICE;
                RAWEVT.subKind = SUB_SELECT_RELEASE;
                // The same value a select release has in ReadSelect: 2 with fewer than three
                // buttons, otherwise 4.
                RAWEVT.value = Buttons() < 3 ? 2 : 4;
            }
        }
    }
    StepBusy();
}

// Returns true when the tablet took the event.
bool ReadLocator(const GwEvent& ev, std::int32_t code, std::int32_t value, std::int16_t& eventWord) {
    // A nonzero code means that a replay asked for this event, and the replay's value then takes
    // the place of the one in the event.
    const std::int32_t v = code != 0 ? value : ev.value;
    const std::int32_t b = Buttons();
    // With three or more buttons the release values lie two higher: a release is 3 on a two-button
    // mouse, and 5 on a larger one, where 3 is taken as a release as well.
    const std::int32_t m = b > 2 ? 2 : 0;
    RAWEVT.x = ev.x;
    RAWEVT.y = ev.y;
    RAWEVT.value = v;
    RAWEVT.subKind = -1;
    switch (ev.button) {
    case '^': RAWEVT.subKind = SUB_LOC_PRESS; break;
    case '*':
        // The pointer moving with no button held: with highlighting on, what
        // lies under it lights, and a click on it comes back as one pick.
        if (HILITE.on && v == 0) {
            std::int16_t cls = 0;
            if (UIT_hilite_HandleEvent(&RAWEVT, &cls) == 1) {
                eventWord = cls;
                // True makes SES_input_ReadRawEvent return at once, past its journal entry, with
                // the event word the highlighter supplied.
                return true;
            }
            RAWEVT.kind = RAW_NONE;
            return false;
        }
        RAWEVT.subKind = SUB_LOC_MOVE;
        break;
    case 'v':
        // Fed for every 'v' locator event, including values that give no sub-kind below. Select
        // events do not feed the double-click test.
        FeedDoubleClick(v);
        if (b > 2 && v == 2) RAWEVT.subKind = SUB_LOC_SECOND;
        else if (v == m + 3 || (b > 2 && v == 3)) RAWEVT.subKind = SUB_RELEASE;
        break;
    case 'O': {
        RAWEVT.kind = RAW_DEVICE;
        const bool taken = UIT_tab_HandleEvent(&RAWEVT, &eventWord) != 0;
        // Taken or not, the tablet's event is not offered to the handlers.
        RAWEVT.kind = RAW_NONE;
        return taken;
    }
    default: break;
    }
    // A button or value that matched nothing leaves the kind at RAW_NONE, and a live read then
    // simply continues with the next event.
    if (RAWEVT.subKind >= 0) RAWEVT.kind = RAW_DEVICE;
    return false;
}

void ReadSelect(const GwEvent& ev, std::int32_t code, std::int32_t value) {
    const std::int32_t v = code != 0 ? value : ev.value;
    const std::int32_t b = Buttons();
    const std::int32_t m = b > 2 ? 2 : 0;
    RAWEVT.x = ev.x;
    RAWEVT.y = ev.y;
    for (int i = 0; i < 6; ++i) RAWEVT.device[i] = ev.device[static_cast<std::size_t>(i)];
    RAWEVT.value = v;
    RAWEVT.subKind = -1;
    switch (ev.button) {
    case 'O': RAWEVT.subKind = SUB_SELECT_OTHER; break;
    case '*': RAWEVT.subKind = SUB_SELECT_MOVE; break;
    case 'v':
        if (v == 1) {
            // Value 1 stands for both a key and a pick; three device values of -1 mark the key.
            const bool key = ev.device[0] == -1 && ev.device[1] == -1 && ev.device[2] == -1;
            RAWEVT.subKind = key ? SUB_KEY : SUB_PICK;
        } else if (v == m + 2) {
            RAWEVT.subKind = SUB_SELECT_RELEASE;
        } else if (v == m + 3 || (b > 2 && v == 3)) {
            RAWEVT.subKind = SUB_RELEASE;
        }
        break;
    default: break;
    }
    if (RAWEVT.subKind < 0) return;
    // A plain release needs no select data, so its length is set to 0 instead of being tested;
    // TakeSelectData would refuse an empty block and the release would be lost.
    if (RAWEVT.subKind == SUB_RELEASE) {
        RAWEVT.selectLength = 0;
    } else if (!TakeSelectData(ev.data)) {
        RAWEVT.subKind = -1;
        return;
    }
    RAWEVT.kind = RAW_DEVICE;
}

void ReadString(const GwEvent& ev) {
    if (RunMode != 1) DSP_busy_Stop();
    // A typed text is characters: the program reads texts up to a NUL, so one
    // inside would take a shorter text than the one typed (an identifier
    // "EV\0IL,A" stored as "EV").
    if (const std::size_t nul = ev.text.find('\0'); nul != std::string::npos) {
        kvdtrdv_status_printf("Typed text dropped: it holds a NUL character (byte %zu of %zu); type it again.\n",
                              nul + 1, ev.text.size());
        RAWEVT.subKind = -1;
        RAWEVT.kind = RAW_NONE;
        return;
    }
    // Text beyond kRawTextBytes is cut off. The terminator goes after the last byte kept, so the
    // buffer must have one byte more than that.
    const std::size_t n = std::min(ev.text.size(), static_cast<std::size_t>(kRawTextBytes));
    std::memcpy(RAWEVT.text, ev.text.data(), n);
    RAWEVT.text[n] = '\0';
    RAWEVT.textLength = static_cast<std::int32_t>(n);
    RAWEVT.textKind = 1;
    RAWEVT.subKind = -1;
    RAWEVT.kind = RAW_TEXT;
}

void ReadKey(const GwEvent& ev) {
    RAWEVT.subKind = -1;
    // The redraw and dump keys are served on the spot. They leave the kind at RAW_NONE, so no
    // handler and no journal entry sees them.
    if (ev.name == kKeyRedraw) {
        GW_draw_Refresh();
        return;
    }
    if (ev.name == kKeyDump) {
        SES_services().dumpRequest("screen");
        return;
    }
    const std::size_t n = std::min(ev.name.size(), static_cast<std::size_t>(kRawKeyBytes));
    std::memcpy(RAWEVT.key, ev.name.data(), n);
    RAWEVT.key[n] = '\0';
    RAWEVT.kind = RAW_KEY;
    // The result is ignored on purpose of the flow: a key that edited the prompt is still passed
    // on to the handlers as RAW_KEY.
    SES_input_EditPrompt(RAWEVT.key);
}

// The event a replay asks for: its class chosen by code, its data what the
// replay left in the raw event. False for a code without a class.
bool ReplayedEvent(std::int32_t code, GwEvent& ev) {
    ev.x = RAWEVT.x;
    ev.y = RAWEVT.y;
    ev.value = RAWEVT.value;
    switch (code) {
    case 1:
        ev.eventClass = GW_CLASS_LOCATOR;
        // Turns the recorded sub-kind back into the button character from which ReadLocator
        // derives it. Sub-kinds that come from 'v' need no character of their own, because the
        // value tells them apart.
        ev.button = RAWEVT.subKind == SUB_LOC_PRESS ? '^' : RAWEVT.subKind == SUB_LOC_MOVE ? '*' : 'v';
        return true;
    case 2:
        ev.eventClass = GW_CLASS_SELECT;
        ev.button = RAWEVT.subKind == SUB_SELECT_OTHER ? 'O'
                    : RAWEVT.subKind == SUB_SELECT_MOVE ? '*'
                                                        : 'v';
        for (int i = 0; i < 6; ++i) ev.device[static_cast<std::size_t>(i)] = RAWEVT.device[i];
        ev.data.assign(RAWEVT.select,
                       RAWEVT.select + std::clamp(RAWEVT.selectLength, 0, kRawSelectBytes));
        return true;
    case 3:
        // The whole recorded text, a NUL in it included, which the reading
        // then refuses; a text of two-byte codes holds zero bytes of its own.
        ev.eventClass = GW_CLASS_STRING;
        ev.text.assign(RAWEVT.text, RAWEVT.textKind == 6
                                        ? strnlen(RAWEVT.text, kRawTextBytes)
                                        : static_cast<std::size_t>(std::clamp(RAWEVT.textLength, 0, kRawTextBytes)));
        return true;
    case 4:
        ev.eventClass = GW_CLASS_KEY;
        ev.name.assign(RAWEVT.key, strnlen(RAWEVT.key, kRawKeyBytes));
        return true;
    default: return false;
    }
}

// Codes 1 to 4 let through their own event class alone; any other code, 0 included, lets all four
// through.
bool Admits(std::int32_t code, std::int32_t cls) { return code < 1 || code > 4 || code == cls; }

// --- Offering -------------------------------------------------------------------

bool KeepsOwner(std::int32_t subKind) {
    // These pointer events may go unconsumed without ending the ownership. Any other event the
    // owner's handler declines, such as a pick, releases the owner and is then offered to the rest
    // in the same pass.
    return subKind == SUB_SELECT_MOVE || subKind == SUB_LOC_PRESS || subKind == SUB_LOC_MOVE ||
           subKind == SUB_RELEASE;
}

void Offer(RawEvent* raw, std::int16_t& eventWord) {
    // The observer sees every offered event first and its result is ignored, so it cannot consume
    // one. For the other handlers a result of 0 means consumed.
    if (reg.slot34) reg.slot34(raw, &eventWord);
    bool consumed = false;
    if (reg.slot0 && reg.ownerId != -1) {
        consumed = reg.slot0(raw, &eventWord) == 0;
        if (!consumed && !KeepsOwner(raw->subKind)) SES_input_ReleaseOwner();
    }
    // Tested again rather than assumed, because the release callback may have taken ownership
    // anew. While there is an owner, nobody below gets the event.
    if (reg.ownerId != -1) return;
    // The registry is read again before every offer: a handler may change it.
    for (InputHandler* slot : {&reg.slot1, &reg.slot7, &reg.slot5, &reg.slot6}) {
        // The order is fixed: slots 1, 7, 5, 6, and the first one to return 0 ends the offering,
        // modal handler and listeners included.
        if (consumed) return;
        if (*slot) consumed = (*slot)(raw, &eventWord) == 0;
    }
    if (consumed) return;
    if (InputHandler top = reg.ModalTop()) {
        // The modal handler is the last stop whether it consumes the event or not.
        top(raw, &eventWord);
        return;
    }
    // The listeners as they stand now: one that removes itself (a message
    // area closed by the event) must not make the next one miss the event.
    const auto listeners = reg.listeners;
    // Listeners added during the round are not in the copy and get their first event in the next
    // one.
    const int count = reg.listenerCount;
    for (int i = 0; i < count && !consumed; ++i) {
        InputHandler h = listeners[static_cast<std::size_t>(i)];
        const auto last = reg.listeners.begin() + reg.listenerCount;
        if (std::find(reg.listeners.begin(), last, h) == last) continue;  // removed meanwhile
        // A handler that stands both in slot 0 and in the list is passed over here while an owner
        // is active, so it does not get the event a second time.
        if (h == reg.slot0 && reg.ownerActive) continue;
        consumed = h(raw, &eventWord) == 0;
    }
}

bool InRecordingOrPlayback() { return InputMode == 1 || InputMode < 0; }

void StripAsk(RawEvent* raw) {
    if (raw->kind != RAW_TEXT || raw->textLength <= 0 || raw->text[0] != '?') return;
    // Moves textLength bytes from the second on, which takes the terminator along: "?12" has
    // length 3, the three bytes "12" and NUL move down, and the length becomes 2.
    std::memmove(raw->text, raw->text + 1, static_cast<std::size_t>(raw->textLength));
    --raw->textLength;
    SES_macro_NoteAsk();
}

void FinishPass(std::int16_t& eventWord) {
    SES_shell_ShowMovablePanel(0);
    // Pointer events leave an open text prompt alone, so the user can point while typing; any
    // other result closes the echo and a running text session.
    if (echo.textPending && eventWord != EV_LOCATOR && eventWord != EV_PICK) {
        SES_input_EndTextEcho(0);
        if (SES_text_SessionActive()) SES_text_Session(0, nullptr, 0, 0);
    }
    if (eventWord != EV_LOCATOR) {
        EchoClear();
        echo.value = echo.insert;
    }
    // Set again after every pass, so SES_input_ClearTextPending protects the echo for a single
    // pass.
    echo.textPending = 1;
    if (RunMode != 1) SES_pick_SetCursorMode();
}

// --- Conversion ---------------------------------------------------------------

void PutText(const std::uint8_t* bytes, std::int32_t chars, std::int32_t width) {
    // Writes chars * width bytes, a blank and a zero character; callers limit chars to
    // kEventTextChars to leave room for these two. "AB" in one-byte codes becomes "AB" and a blank
    // with textLength 3, which counts characters, not bytes.
    const std::size_t n = static_cast<std::size_t>(chars * width);
    std::memcpy(INPEVT.text, bytes, n);
    std::memset(INPEVT.text + n, 0, static_cast<std::size_t>(2 * width));
    INPEVT.text[n] = ' ';  // the blank, low byte first for two-byte codes
    INPEVT.textLength = chars + 1;
    // The copy is cleared first, so nothing of an earlier, longer text remains behind the new one.
    INPTEXT.fill(0);
    std::memcpy(INPTEXT.data(), INPEVT.text, n + static_cast<std::size_t>(2 * width));
}

}  // namespace

// --- Registry -----------------------------------------------------------------

std::int32_t SES_input_AddHandler(std::int32_t kind, std::int32_t, InputHandler handler) {
    // Apart from kind 2 each kind has one place, and a new handler silently replaces the old;
    // kinds 3 and 4 share theirs. Kind 2 is a stack: when it is full the new handler takes the
    // place of the top one.
    switch (kind) {
    case 0: reg.slot0 = handler; break;
    case 1: reg.slot1 = handler; break;
    case 3:
    case 4: reg.slot34 = handler; break;
    case 5: reg.slot5 = handler; break;
    case 6: reg.slot6 = handler; break;
    case 7: reg.slot7 = handler; break;
    case 2:
        if (reg.modalCount == kModalDepth) reg.modal[kModalDepth - 1] = handler;
        else reg.modal[static_cast<std::size_t>(reg.modalCount++)] = handler;
        break;
    default: break;
    }
    return 0;
}

std::int32_t SES_input_RemoveHandler(InputHandler handler) {
    // Returns 0 when a registration was removed and 2 when there was none. Each call removes one
    // at most, so a handler registered in several places needs as many calls.
    if (!handler) return 2;
    for (InputHandler* slot : {&reg.slot0, &reg.slot1}) {
        if (*slot == handler) {
            *slot = nullptr;
            return 0;
        }
    }
    // A modal handler can be removed while it is on top; one buried deeper is not found here. An
    // empty stack gives null, which cannot equal the handler, so the count does not fall below 0.
    if (reg.ModalTop() == handler) {
        reg.modal[static_cast<std::size_t>(--reg.modalCount)] = nullptr;
        return 0;
    }
    for (InputHandler* slot : {&reg.slot34, &reg.slot7, &reg.slot5, &reg.slot6}) {
        if (*slot == handler) {
            *slot = nullptr;
            return 0;
        }
    }
    auto first = reg.listeners.begin(), last = first + reg.listenerCount;
    auto it = std::find(first, last, handler);
    if (it == last) return 2;
    // The later listeners move down one place, which keeps the order in which events are offered.
    std::move(it + 1, last, it);
    reg.listeners[static_cast<std::size_t>(--reg.listenerCount)] = nullptr;
    return 0;
}

std::int32_t SES_input_AddListener(InputHandler handler) {
    auto first = reg.listeners.begin(), last = first + reg.listenerCount;
    // Adding a listener twice succeeds without a second entry, so one removal is enough. A full
    // list is reported with 1.
    if (std::find(first, last, handler) != last) return 0;
    if (reg.listenerCount == kListenerMax) return 1;
    reg.listeners[static_cast<std::size_t>(reg.listenerCount++)] = handler;
    return 0;
}

std::int32_t SES_input_ModalActive() { return reg.ModalTop() ? 1 : 0; }

std::int32_t SES_input_SetOwner(std::int32_t id, OwnerRelease release) {
    // An owner that asks again keeps its first release callback; the new one is not stored.
    if (id == reg.ownerId && id != -1) return 0;
    // The previous owner's callback runs here, before the new owner is entered. With id -1
    // releasing is all that happens.
    SES_input_ReleaseOwner();
    if (id == -1) return 0;
    SES_shell_ShowMovablePanel(0);
    GW_input_Direct(GW_WINDOW_BASE + id);
    reg.ownerId = id;
    reg.release = release;
    reg.ownerActive = 1;
    reg.grab = 1;
    return 0;
}

std::int32_t SES_input_ReleaseOwner() {
    if (reg.ownerId == -1) return 0;
    // Both are copied because the fields are cleared before the callback gets its id.
    const std::int32_t id = reg.ownerId;
    const OwnerRelease release = reg.release;
    // Cleared before the callback runs, so that a callback which takes
    // ownership again keeps it.
    reg.ownerId = -1;
    reg.release = nullptr;
    reg.ownerActive = 0;
    GW_input_Release();
    if (release) release(id);
    return 0;
}

std::int32_t SES_input_GetOwner() { return reg.ownerId; }

void SES_input_GetRawEvent(RawEvent*& raw) { raw = &RAWEVT; }

// --- Loop -----------------------------------------------------------------------

void SES_input_NextEvent(std::int16_t& eventWord) {
    if (RunMode != 1) {
        DSP_busy_Create();
        SES_pick_SetInputCursor();
    }
    eventWord = 0;
    for (;;) {
        SES_jrnl_WritePending();
        std::int16_t count = 0, code = 0;
        std::int32_t value = 0;
        // A journal replay is asked first and macro playback when that gave no code. Either may
        // deliver a finished event word, which ends the pass without reading any raw event.
        if (SES_sess_Replaying || InputMode != 0) SES_jrnl_ReadEvent(count, code, value, eventWord);
        if (code == 0) SES_macro_PlaybackEvent(count, code, value, eventWord);
        if (eventWord != 0) {
            SES_jrnl_Record(nullptr, eventWord);
            break;
        }
        RawEvent* raw = &RAWEVT;
        std::int32_t mode = 0;
        bool offer = true;
        if (code != 0) {
            // A count of 0 makes the reader rebuild the event from what the replay left in RAWEVT;
            // a negative count skips reading for this round. With a positive count a live event is
            // read, limited to the class the code names.
            if (count == 0) mode = -1;
            else if (count < 0) offer = false;
            // Done after the mode is chosen, so 99 still counts as a replay above but reaches the
            // reader as 0, which admits every class.
            if (code == 99) code = 0;
        }
        if (offer) {
            SES_input_ReadRawEvent(mode, code, value, raw, eventWord);
            // The end of input skips recording and handlers but still goes through FinishPass.
            if (eventWord == SES_EVENT_ENDED) break;
            SES_macro_RecordRawEvent(raw, eventWord);
            // Reading may already have settled the event word, as for a dropped file or a chosen
            // command; such an event is not offered to the handlers.
            if (eventWord != 0) break;
            if (InRecordingOrPlayback()) StripAsk(raw);
            if (raw->kind != RAW_NONE) Offer(raw, eventWord);
        }
        // These two words can arise in a handler, after the reader made its own journal entry, so
        // they are recorded here together with the word.
        if (eventWord == EV_FKEY || eventWord == EV_COMMAND) SES_jrnl_Record(raw, eventWord);
        // No handler made anything of the event for the caller, so the loop takes the next one.
        if (eventWord == 0) continue;
        SES_macro_RecordRawEvent(raw, eventWord);
        if (eventWord != 0) break;
    }
    FinishPass(eventWord);
}

void SES_input_ReadRawEvent(std::int32_t mode, std::int32_t code, std::int32_t value, RawEvent*& raw,
                            std::int16_t& eventWord) {
    raw = &RAWEVT;
    for (;;) {
        GwEvent ev;
        if (mode == -1) {
            // The replayed data must be copied into ev before the readers below run, because they
            // overwrite the same RAWEVT fields it comes from.
            const bool ok = ReplayedEvent(code, ev);
            RAWEVT.kind = RAW_NONE;
            if (!ok) return;  // the replayed record gives no event
        } else {
            RAWEVT.kind = RAW_NONE;
            if (GW_event_Next(ev) != GW_OK) {
                eventWord = SES_EVENT_ENDED;
                return;
            }
        }
        const std::string& c = ev.eventClass;
        // Classes are told apart by their first letters; the three that begin with 's' need two.
        // Special and window events count for a plain read alone and are ignored while a code is
        // being replayed.
        if (StartsWith(c, "sp")) {
            if (code == 0) ReadSpecial(ev, eventWord);
        } else if (StartsWith(c, "w")) {
            if (code == 0) ReadWindow(ev);
        } else if (StartsWith(c, "l")) {
            if (Admits(code, 1) && ReadLocator(ev, code, value, eventWord)) return;
        } else if (StartsWith(c, "se")) {
            if (Admits(code, 2)) ReadSelect(ev, code, value);
        } else if (StartsWith(c, "st")) {
            if (Admits(code, 3)) ReadString(ev);
        } else if (StartsWith(c, "b")) {
            if (Admits(code, 4)) ReadKey(ev);
        }
        // A live event that came to nothing, such as a redraw key or refused select data, sends
        // the loop to the next one, so a live read returns with something to offer or with an
        // event word.
        if (RAWEVT.kind != RAW_NONE) break;
        if (mode == -1) return;  // a replayed record that gives no event ends its read
    }
    SES_jrnl_Record(&RAWEVT, eventWord);
}

// --- Waits and conversion -----------------------------------------------------

void SES_input_Wait(std::uint16_t mask, std::int16_t& eventWord) {
    // With nothing to wait for, the event word is left as the caller had it.
    if (mask == 0) return;
    DSP_seg_FlushPending(1);
    const std::int32_t outerMenuOff = wait.menuOff;
    const std::uint16_t outerMask = wait.mask;
    const std::uint16_t commandBit = SES_input_ClassBit(EV_COMMAND);
    std::uint16_t effective = mask;
    // Menu selection is off when the caller does not await commands, when the low nine bits of the
    // mask are exactly 2, or when an outer wait already turned it off. The command bit is then
    // removed, so a command event cannot end this wait.
    if (!(mask & commandBit) || (mask & 0x1FF) == 2 || outerMenuOff) {
        wait.menuOff = 1;
        effective = static_cast<std::uint16_t>(mask & ~commandBit);
        wait.dispatcher = 1;
    }
    wait.mask = effective;
    const std::int32_t toggle = SES_cmd_GetModeToggle();
    for (;;) {
        SES_input_NextEvent(eventWord);
        if (eventWord == SES_EVENT_ENDED || eventWord == EV_LOCATOR_AGAIN) break;
        // An event of a class not in the mask is dropped and the wait goes on.
        const bool isClass = (eventWord >= EV_LOCATOR && eventWord <= EV_COMMAND) || eventWord == EV_DROP;
        if (isClass && (effective & SES_input_ClassBit(eventWord))) break;
        // A change of the command mode toggle ends the wait even when the event was not an awaited
        // one.
        if (SES_cmd_GetModeToggle() != toggle) break;
    }
    SES_input_ConvertEvent(eventWord);
    // Waits may nest, as a handler can start one; each puts back the state it found, and the
    // dispatcher flag falls when the outer wait had menu selection on.
    wait.menuOff = outerMenuOff;
    if (!outerMenuOff) wait.dispatcher = 0;
    wait.mask = outerMask;
}

void SES_input_ConvertEvent(std::int16_t& eventWord) {
    switch (eventWord) {
    case EV_LOCATOR: {
        INPEVT.cls = EV_LOCATOR;
        std::int32_t window = 0;
        ElementHandle h;
        float position[3] = {}, data[3] = {};
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        if (UIT_loc_TakeEvent(window, h, position, data) == 0) MS_elem_GetType(h, type, subtype, flag, len);
        // Without an element under the pointer the type stays 0, and the four element fields are
        // cleared so that those of an earlier event do not linger.
        if (type != 0) {
            INPEVT.model = static_cast<std::int16_t>(h.model);
            INPEVT.type = type;
            INPEVT.number = static_cast<std::int16_t>(h.number);
            INPEVT.subtype = subtype;
        } else {
            INPEVT.model = INPEVT.type = 0;
            INPEVT.number = INPEVT.subtype = 0;
        }
        UIT_loc_GetEvent(window, position, data);
        INPEVT.x = position[0];
        INPEVT.y = position[1];
        break;
    }
    case EV_PICK: {
        // Sets class and position; the element fields keep what an earlier event left, so they say
        // nothing about this pick.
        INPEVT.cls = EV_PICK;
        std::int32_t window = 0;
        float position[3] = {}, data[3] = {};
        UIT_loc_GetEvent(window, position, data);
        INPEVT.x = position[0];
        INPEVT.y = position[1];
        break;
    }
    case EV_TEXT: {
        INPEVT.cls = EV_TEXT;
        INPEVT.textKind = RAWEVT.textKind;
        const std::int32_t bytes = std::clamp(RAWEVT.textLength, 0, kRawTextBytes);
        const auto* src = reinterpret_cast<const std::uint8_t*>(RAWEVT.text);
        // Kind 6 holds two bytes for each character, so 9 bytes give 4 characters and the odd byte
        // is left out. Every other kind counts one byte a character.
        if (RAWEVT.textKind == 6) PutText(src, std::min(bytes / 2, kEventTextChars), 2);
        else PutText(src, std::min(bytes, kEventTextChars), 1);
        break;
    }
    case EV_NODATA: INPEVT.cls = EV_NODATA; break;
    case EV_FKEY: {
        INPEVT.cls = EV_FKEY;
        std::int16_t group = 0, number = 0;
        UIT_key_GetLast(group, number);
        INPEVT.model = group;
        INPEVT.type = number;
        break;
    }
    case EV_COMMAND: {
        INPEVT.cls = EV_COMMAND;
        std::int32_t number = 0;
        SES_cmd_GetCurrent(number);
        INPEVT.type = number;
        break;
    }
    case EV_LOCATOR_AGAIN:
        // The caller sees an ordinary locator event, with position and element still those INPEVT
        // already held.
        eventWord = EV_LOCATOR;
        INPEVT.cls = EV_LOCATOR;
        break;
    case EV_DROP: {
        INPEVT.cls = EV_DROP;
        float point[2] = {};
        // One byte more than the name can take, and zeroed, so the name is terminated at full
        // length too.
        char name[kDroppedNameChars + 1] = {};
        SES_shell_TakeDroppedFile(0, point, name);
        INPEVT.x = point[0];
        INPEVT.y = point[1];
        INPEVT.textKind = 5;
        const auto chars = static_cast<std::int32_t>(strnlen(name, kDroppedNameChars));
        PutText(reinterpret_cast<const std::uint8_t*>(name), std::min(chars, kEventTextChars), 1);
        break;
    }
    case SES_EVENT_ENDED: INPEVT.cls = SES_EVENT_ENDED; break;
    default: break;
    }
}

void SES_input_GetWaitMask(std::uint16_t& mask) { mask = wait.mask; }

std::int32_t SES_input_IsClassAwaited(const std::int16_t& eventWord) {
    // EV_DROP lies outside this range, so a dropped file is answered with 0 even when the mask
    // includes it.
    if (eventWord < EV_LOCATOR || eventWord > EV_COMMAND) return 0;
    return (wait.mask & SES_input_ClassBit(eventWord)) ? 1 : 0;
}

std::int32_t SES_input_MenuSelectionOff() { return wait.menuOff; }

std::int32_t SES_input_DispatcherFlag() { return wait.dispatcher; }

void SES_input_GetLastKey(std::int16_t& group, std::int16_t& number) { UIT_key_GetLast(group, number); }

std::int32_t SES_input_WasDoubleClick() { return dev.doubleClick; }

// --- Echo -------------------------------------------------------------------------

std::int32_t SES_input_CreateEcho() {
    echo.window = SES_PROMPT_WINDOW;
    echo.textObject = 0;
    EchoOpenWindow();
    // Saved at once, so that the first SES_input_StartTextEcho finds the prompt window to return
    // to.
    EchoSave();
    echo.active = 1;
    EchoClear();
    return 0;
}

std::int32_t SES_input_StartTextEcho() {
    // The running echo is closed without saving its target, so the echo goes back to the target
    // saved last, not to the present one.
    EchoEnd();
    EchoRestore();
    EchoOpenWindow();
    EchoClear();
    echo.active = 1;
    echo.changed = 1;
    return 0;
}

std::int32_t SES_input_EndTextEcho(std::int32_t restart) {
    if (!echo.active) return -1;
    if (restart == 1) return SES_input_StartTextEcho();
    // Saving must come before the target is zeroed, else the next start would restore window 0.
    EchoSave();
    EchoEnd();
    echo.window = echo.textObject = echo.value = 0;
    return 0;
}

std::int32_t SES_input_EchoTyped(std::int32_t show, std::int32_t length, const char* text) {
    if (!echo.active) return -1;
    if (!text || length <= 0) return 0;
    // The typed text ends at a '*'.
    std::int32_t n = 0;
    while (n < length && text[n] != '\0' && text[n] != '*') ++n;
    // Insert mode moves the tail up: "ABEF" with the cursor at 2 and "CD" typed gives "ABCDEF",
    // cursor 4. Overwriting the same text with "XYZ" gives "ABXYZ", and the length grows from 4 to
    // 5. Characters that do not fit in kEchoBytes are dropped in both modes.
    if (echo.insert) {
        n = std::min(n, kEchoBytes - echo.length);
        std::memmove(echo.text + echo.cursor + n, echo.text + echo.cursor,
                     static_cast<std::size_t>(echo.length - echo.cursor));
        echo.length += n;
    } else {
        n = std::min(n, kEchoBytes - echo.cursor);
        echo.length = std::max(echo.length, echo.cursor + n);
    }
    std::memcpy(echo.text + echo.cursor, text, static_cast<std::size_t>(n));
    echo.cursor += n;
    echo.text[echo.length] = '\0';
    echo.changed = 1;
    if (show) EchoDraw();
    return 0;
}

std::int32_t SES_input_EchoReset() {
    if (!echo.active) return -1;
    EchoDraw();
    return 0;
}

std::int32_t SES_input_SetEchoText(std::int32_t position, std::int32_t value, std::int32_t length,
                                   const char* text) {
    // Without an echo, clearing by a null text counts as done, while setting a text is an error.
    if (!echo.active) return text ? -1 : 0;
    const std::int32_t n = text ? std::clamp(length, 0, kEchoBytes) : 0;
    if (text) std::memcpy(echo.text, text, static_cast<std::size_t>(n));
    echo.length = n;
    echo.text[n] = '\0';
    echo.cursor = std::clamp(position, 0, n);
    echo.value = value;
    echo.changed = 1;
    EchoDraw();
    return 0;
}

std::int32_t SES_input_GetEchoState(std::int32_t& position, std::int32_t& value, std::int32_t& length,
                                    char* text) {
    if (!echo.active) return -1;
    position = echo.cursor;
    value = echo.value;
    length = echo.length;
    if (text) EchoCopyOut(text);
    return 0;
}

std::int32_t SES_input_GetEchoText(std::int32_t& length, char* destination) {
    if (!echo.active) return -1;
    length = echo.length;
    if (destination) EchoCopyOut(destination);
    return 0;
}

std::int32_t SES_input_SetEchoCursor(std::int32_t n) {
    if (!echo.active) return -1;
    const std::int32_t old = echo.cursor;
    // The cursor moves for a positive n alone; 0 or less just asks for the present position.
    // Nothing is redrawn here.
    if (n > 0) echo.cursor = std::min(n, echo.length);
    return old;
}

std::int32_t SES_input_EchoChanged() { return echo.active && echo.changed ? 1 : 0; }

std::int32_t SES_input_ClearEchoBuffer(std::int32_t insert) {
    EchoClear();
    echo.insert = insert;
    return 0;
}

std::int32_t SES_input_CopyEchoBuffer(char* destination) {
    if (!destination) return -1;
    // The result counts the terminator: a buffer holding "AB" gives 3.
    return EchoCopyOut(destination) + 1;
}

std::int32_t SES_input_SetEchoTarget(std::int32_t window, std::int32_t textObject, std::int32_t value) {
    if (echo.active) {
        // The old target is kept for a later SES_input_StartTextEcho. The text in the buffer is
        // not cleared by the change of target.
        EchoSave();
        EchoEnd();
    }
    echo.window = window;
    echo.textObject = textObject;
    echo.value = value;
    EchoOpenWindow();
    echo.active = 1;
    return 0;
}

std::int32_t SES_input_GetEchoTarget(std::int32_t& window, std::int32_t& textObject, std::int32_t& value) {
    if (!echo.active) return -1;
    window = echo.window;
    textObject = echo.textObject;
    value = echo.value;
    return 0;
}

void SES_input_ClearTextPending() { echo.textPending = 0; }

void SES_input_SetTextPending(std::int32_t v) { echo.textPending = v; }

std::int32_t SES_input_GetTextPending() { return echo.textPending; }

void SES_input_ResetTypedText() {
    // Returns -1 when no echo is open, which does not matter here: the pending flag and the buffer
    // are reset in either case.
    SES_input_EndTextEcho(0);
    if (SES_text_SessionActive()) SES_text_Session(0, nullptr, 0, 0);
    echo.textPending = 1;
    EchoClear();
}

std::int32_t SES_input_EditPrompt(const char* key) {
    // Editing keys act on a live prompt alone. During a journal replay or in any nonzero input
    // mode they change nothing, and 0 tells the caller the key was not used.
    if (!key || !echo.active || SES_sess_Replaying || InputMode != 0) return 0;
    const std::string_view k(key);
    if (k == kKeyInsert) {
        echo.insert = !echo.insert;
    } else if (k == kKeyHome) {
        echo.cursor = 0;
    } else if (k == kKeyEnd) {
        echo.cursor = echo.length;
    } else if (k == kKeyLeft) {
        echo.cursor = std::max(0, echo.cursor - 1);
    } else if (k == kKeyRight) {
        echo.cursor = std::min(echo.length, echo.cursor + 1);
    } else if (k == kKeyDelete) {
        // At the end of the text there is nothing to delete, yet the key counts as used.
        if (echo.cursor >= echo.length) return 1;
        // The count takes in the terminator: in "ABC" with the cursor at 1 the two bytes "C" and
        // NUL move down, leaving "AC".
        std::memmove(echo.text + echo.cursor, echo.text + echo.cursor + 1,
                     static_cast<std::size_t>(echo.length - echo.cursor));
        --echo.length;
        echo.changed = 1;
    } else if (k == kKeyRubout || k == kKeyBspace) {
        // Backwards in overwrite mode: the character before the cursor becomes
        // a blank and the cursor steps onto it.
        if (echo.cursor == 0) return 1;
        --echo.cursor;
        // The length stays as it is: "ABC" with the cursor at 3 becomes "AB" and a blank, cursor
        // 2, length 3.
        echo.text[echo.cursor] = ' ';
        echo.changed = 1;
    } else {
        return 0;
    }
    EchoDraw();
    return 1;
}

// --- Devices ----------------------------------------------------------------------

void SES_input_InitDevices() {
    dev.allKinds = 0;
    dev.mouseButtons = 0;
    std::string kinds, pointer, type, buttons;
    if (GW_query_Setting(SES_SETTING_KINDS, kinds) == GW_OK && kinds == "full") dev.allKinds = 1;
    if (GW_query_Setting(SES_SETTING_POINTER, pointer) == GW_OK && pointer == "user" &&
        GW_query_Setting(SES_SETTING_POINTER_TYPE, type) == GW_OK && (type == "mouse" || type == "wheel")) {
        long n = 0;
        if (GW_query_Setting(SES_SETTING_BUTTONS, buttons) == GW_OK) n = std::strtol(buttons.c_str(), nullptr, 10);
        else n = DEFAULTS.mousebuttons;
        // The range fits the one-byte field. A count of 1, or a setting that is no number and so
        // reads as 0, leaves mouseButtons at 0, which means not given.
        if (n >= 2 && n <= 255) dev.mouseButtons = static_cast<std::uint8_t>(n);
    }
    std::int16_t status = 0;
    SES_start_ApplySettings(1, &status);

    // The length is bounded by the array, so a port name that fills it without a terminator is
    // read correctly.
    std::string port(DEFAULTS.fkb_port, strnlen(DEFAULTS.fkb_port, sizeof DEFAULTS.fkb_port));
    for (char& ch : port) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // No setting at all (defaults without the key) names no box either.
    const bool blank = port.find_first_not_of(' ') == std::string::npos;
    // Any name starting with "no" means no box; the name was put in lower case before, so "NONE"
    // works as well.
    if (!blank && port.rfind("no", 0) != 0) {
        // The function-key box on its serial line.
        const std::int16_t r = UIT_fkb_OpenPort(port.c_str());
        if (r == 1)
            kvdtrdv_status_printf("Function-key box: the port setting %s is not understood; the box is not used\n",
                                  port.c_str());
        else if (r != 0)
            kvdtrdv_status_printf("Function-key box port %s cannot be opened (%d); the box is not used\n",
                                  port.c_str(), static_cast<int>(r));
    }
    if (dev.allKinds) SES_input_EnableKinds(0x4F);
    if (dev.mouseButtons) {
        GW_query_PutSetting("buttons", std::to_string(dev.mouseButtons));
        GW_query_PutSetting("double_click_ms", std::to_string(kDoubleClickMs));
    }
    GW_query_PutSetting("pointer_resolution", "768.0");
}

void SES_input_EnableKinds(std::uint32_t flags) {
    // Goes through the eight kinds one bit at a time. A kind that was on and stays on is disabled
    // and enabled again; going from 0x4F to 0x41 switches 0x02, 0x04 and 0x08 off for good.
    for (std::uint32_t bit = 0x01; bit <= 0x80; bit <<= 1) {
        if (dev.kinds & bit) GW_event_DisableKind(bit);
        if (flags & bit) GW_event_EnableKind(bit);
    }
    dev.kinds = flags & 0xFF;
}

void SES_input_EnableDevices(std::int32_t on) {
    if (!on) {
        std::int32_t item = -1, has8 = 0;
        UIT_smenu_GetSelection(item, has8);
        // Remembered so that switching the devices on again brings the extra menu item back if it
        // was selected before.
        dev.extraShown = has8 ? 1 : 0;
        if (has8) UIT_smenu_SetItemSelected(0, kSmenuExtraItem);
    }
    SES_cmd_SetActiveFlag(on ? 1 : 0);
    std::int32_t interactive = 0;
    SES_cmd_IsInteractive(interactive);
    if (interactive) SES_cmd_AllowModeToggle(on ? 1 : 0);
    if (on && dev.extraShown) UIT_smenu_SetItemSelected(1, kSmenuExtraItem);
}

std::int32_t SES_input_MouseButtons() { return dev.mouseButtons; }

std::int32_t SES_input_AllKinds() { return dev.allKinds; }

std::uint32_t SES_input_EnabledKinds() { return dev.kinds; }

void SES_input_Reset() {
    // Clears the state directly: no release callback runs and no echo window is closed. The clock
    // chosen with SES_input_SetClock stays in use.
    reg = {};
    wait = {};
    echo = {};
    dev = {};
    RAWEVT = {};
    INPEVT = {};
    INPTEXT.fill(0);
}

// Null brings back the steady wall clock.
void SES_input_SetClock(std::int64_t (*now)()) { clockMs = now ? now : SteadyMs; }
