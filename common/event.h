// common/event.h — the records of operator input: the raw event as the
// graphics and window layer reports it, the input event that commands read,
// their kinds and classes, and the signature of an input handler. Only the
// types live here, so that every folder that reads events can name them; the
// global records RAWEVT and INPEVT, the handler registry and the waits belong
// to the session's input (session/input.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of RawEvent::kind.
inline constexpr std::int16_t RAW_NONE = -1;     // nothing read yet
inline constexpr std::int16_t RAW_DEVICE = 1;    // locator or select event
inline constexpr std::int16_t RAW_TEXT = 2;      // typed text
inline constexpr std::int16_t RAW_KEY = 3;       // a key
inline constexpr std::int16_t RAW_WINDOW = 4;    // window or cell event
inline constexpr std::int16_t RAW_SPECIAL5 = 5;  // special events
inline constexpr std::int16_t RAW_SPECIAL7 = 7;

// Device sub-kinds of RawEvent::subKind.
inline constexpr std::int32_t SUB_SELECT_MOVE = 0;     // select, button '*'
inline constexpr std::int32_t SUB_SELECT_OTHER = 1;    // select, button 'O'
inline constexpr std::int32_t SUB_LOC_PRESS = 2;       // locator, button '^'
inline constexpr std::int32_t SUB_PICK = 3;            // select 'v' 1 with a position
inline constexpr std::int32_t SUB_KEY = 4;             // select 'v' 1, first three device values -1
inline constexpr std::int32_t SUB_SELECT_RELEASE = 5;  // select 'v' m+2
inline constexpr std::int32_t SUB_LOC_SECOND = 6;      // locator 'v' 2, more than two buttons
inline constexpr std::int32_t SUB_LOC_MOVE = 7;        // locator, button '*'
inline constexpr std::int32_t SUB_RELEASE = 8;         // 'v' m+3, or 3 with more than two buttons

inline constexpr int kRawTextBytes = 512;    // longest raw text
inline constexpr int kRawKeyBytes = 64;      // longest key string kept (longer ones are cut)
inline constexpr int kRawSelectBytes = 124;  // longest select data

// The raw event: one global record, RAWEVT; the input loop hands its address
// to every handler. Fields not filled for an event's kind keep their values,
// except subKind, which is -1 for every event that is not a device event.
struct RawEvent {
    std::int16_t kind = RAW_NONE;     // RAW_*
    float x = 0;                      // device position (device events)
    float y = 0;
    std::int32_t textKind = 0;        // text: 1 single-byte (typed code page), 5 single-byte
                                      // in code page 0 (the text-input panel's line, a
                                      // dropped file's name), 6 two-byte
    float device[6] = {};             // select: six device values; window: the two
                                      // scanned cell values in device[0] and device[1]
    char key[kRawKeyBytes + 1] = {};  // key: the key string, zero-terminated
    char text[kRawTextBytes + 1] = {};  // text: the text, zero-terminated
    std::int32_t textLength = 0;      // text: bytes in text, at most 512
    std::int32_t subKind = -1;        // device: SUB_*; -1 otherwise
    std::int32_t selectLength = 0;    // select: bytes in select, at most 124
    std::uint8_t select[kRawSelectBytes] = {};  // select data; a function key holds its
                                      // code (group * 256 + number) at byte 0 and a
                                      // flag word (low 16 bits 4, high byte 1) at byte 8
    std::int32_t value = 0;           // device: button value
};

// Event classes of InputEvent::cls and of the event word.
inline constexpr std::int16_t EV_LOCATOR = 1;
inline constexpr std::int16_t EV_PICK = 2;
inline constexpr std::int16_t EV_TEXT = 3;
inline constexpr std::int16_t EV_NODATA = 4;
inline constexpr std::int16_t EV_FKEY = 5;
inline constexpr std::int16_t EV_COMMAND = 6;
inline constexpr std::int16_t EV_LOCATOR_AGAIN = 7;  // event word only: ends every wait as class 1
inline constexpr std::int16_t EV_DROP = 8;
inline constexpr std::int16_t SES_EVENT_ENDED = -1;  // the layer has no more input

inline constexpr int kEventTextChars = 256;  // characters of a text event kept
inline constexpr int kEventTextBytes = 516;  // 256 two-byte codes, blank and terminator

// The input event, one global instance INPEVT. Laid out as the commands have
// always read it (offsets in the comments).
struct InputEvent {
    std::int32_t cls = 0;          //  0 EV_*
    std::int32_t model = 0;        //  4 class 1: model row of the element under the
                                   //    locator (sign-extended), 0 none; class 5: key group
    std::int32_t type = 0;         //  8 class 1: its type code; class 5: key number;
                                   //    class 6: function number of the command
    std::int16_t number = 0;       // 12 class 1: its element number
    std::int16_t subtype = 0;      // 14 class 1: its subtype
    float x = 0;                   // 16 classes 1, 2, 8: the point, model coordinates
    float y = 0;                   // 20
    std::int32_t textKind = 0;     // 24 class 3: 1 single-byte (typed code page), 5 single-
                                   //    byte in code page 0, 6 two-byte; class 8: 5
    std::int32_t textLength = 0;   // 28 characters including the appended blank
    std::uint8_t text[kEventTextBytes] = {};  // 32 the text, a blank and a terminator
};
static_assert(offsetof(InputEvent, number) == 12 && offsetof(InputEvent, x) == 16 &&
              offsetof(InputEvent, text) == 32 && sizeof(InputEvent) == 548);

// InputMask: the bit of class n is 0x8000 >> n.
inline constexpr std::uint16_t SES_input_ClassBit(int cls) {
    return cls >= 0 && cls < 16 ? static_cast<std::uint16_t>(0x8000u >> cls) : 0;
}

// A handler: (raw event, &event word) -> 0 when it consumed the event. One that
// produces input for a waiting command writes the event class into the word.
using InputHandler = std::int32_t (*)(RawEvent* raw, std::int16_t* eventWord);
using OwnerRelease = std::int32_t (*)(std::int32_t id);
