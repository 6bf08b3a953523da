// session/input.h — operator input: the raw event record RAWEVT, the input
// event INPEVT that commands read, the registry of input handlers, the input
// loop that offers every raw event to them, the waits through which commands
// ask for input, the echo of typed text in the prompt area and the start-up
// settings of the input devices.
//
// A command asks for input only through SES_input_Wait and then reads INPEVT.
// Waits nest: a handler may wait again; the mask in effect and the
// menu-selection flag are saved and restored around each nested wait.
//
// Input end: the graphics and window layer never blocks; when it has nothing
// more to report (queue and script exhausted, or the layer finished) the raw
// event reader sets the event word to SES_EVENT_ENDED and returns instead of
// reading again. SES_input_NextEvent and SES_input_Wait return with that event
// word, and the conversion sets INPEVT.cls to SES_EVENT_ENDED (the other
// fields keep their values), so the session can end cleanly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/event.h"

// The raw event: one global record; the input loop hands its address to every
// handler.
extern RawEvent RAWEVT;

// The input event that commands read after a wait.
extern InputEvent INPEVT;

// The second copy of the last event text (with its blank and terminator),
// read by the typed-value readers and the command recorder.
inline constexpr int kInputTextCopyBytes = 528;
extern std::array<std::uint8_t, kInputTextCopyBytes> INPTEXT;

// --- Handler registry ----------------------------------------------------------

inline constexpr int kModalDepth = 64;
inline constexpr int kListenerMax = 64;

// Kinds 0, 1, 3, 4, 5, 6, 7 replace the slot's handler (3 and 4 share one
// slot: an observer that sees every raw event first); kind 2 pushes onto the
// modal stack (a push onto a full stack replaces its top); other kinds are
// ignored. Returns 0.
std::int32_t SES_input_AddHandler(std::int32_t kind, std::int32_t reserved, InputHandler handler);
// Removes the first match among kind 0, kind 1, the modal top, kind 3/4, 7, 5,
// 6, then the listeners. 0, or 2 when registered nowhere (a handler deeper in
// the modal stack than its top is not found).
std::int32_t SES_input_RemoveHandler(InputHandler handler);
// 0, or 1 when 64 listeners are registered; a listener already there is kept once.
std::int32_t SES_input_AddListener(InputHandler handler);
// 1 while the modal stack has a top handler.
std::int32_t SES_input_ModalActive();
// Gives exclusive input to id (another owner is released first; the same id
// again does nothing; -1 only releases). Returns 0.
std::int32_t SES_input_SetOwner(std::int32_t id, OwnerRelease release);
// Releases the owner (its callback gets the id). Returns 0.
std::int32_t SES_input_ReleaseOwner();
// The owner's id, -1 when none.
std::int32_t SES_input_GetOwner();
void SES_input_GetRawEvent(RawEvent*& raw);

// --- Loop and waits --------------------------------------------------------------

// One pass: reads raw events and offers them until one is consumed with a
// class; returns with the event word set to that class (never 0), or to
// SES_EVENT_ENDED.
void SES_input_NextEvent(std::int16_t& eventWord);

// Reads one raw event into RAWEVT. mode 0: from the graphics and window layer;
// mode -1: a replayed event of the class chosen by code (1 locator, 2 select,
// 3 string, 4 key) built from what the replay left in RAWEVT. A non-zero code
// admits only events of that class and its value replaces the button value.
// Sets the event word for the special events that produce one, and to
// SES_EVENT_ENDED when the layer has no more input.
void SES_input_ReadRawEvent(std::int32_t mode, std::int32_t code, std::int32_t value,
                            RawEvent*& raw, std::int16_t& eventWord);

// Runs passes until an event of a class that mask accepts (or event word 7, or
// a change of the command layer's mode toggle, or input end), then converts it
// into INPEVT. Mask 0 returns at once without touching anything.
void SES_input_Wait(std::uint16_t mask, std::int16_t& eventWord);
// Fills INPEVT from RAWEVT, the locator event store, the function-key layer,
// the command layer and the dropped file, by the event word.
void SES_input_ConvertEvent(std::int16_t& eventWord);
void SES_input_GetWaitMask(std::uint16_t& mask);
// 1 when the class in the event word (1..6) is accepted by the mask in effect.
std::int32_t SES_input_IsClassAwaited(const std::int16_t& eventWord);
// 1 while menu selection is off for the current wait, and the second flag the
// command dispatcher reads meanwhile.
std::int32_t SES_input_MenuSelectionOff();
std::int32_t SES_input_DispatcherFlag();
// The last function key (group and number); for a picked message piece, the
// message and piece number.
void SES_input_GetLastKey(std::int16_t& group, std::int16_t& number);

// 1 when the last locator release was a double click: the same button value
// as the one before, at most 200 ms after it.
std::int32_t SES_input_WasDoubleClick();

// --- Typed-text echo in the prompt area -----------------------------------------
// All of these do nothing (or return -1) while no echo is active, unless said.

inline constexpr int kEchoBytes = 512;
inline constexpr std::int32_t SES_PROMPT_WINDOW = 0x1000000 + 4;  // the prompt area

// Creates the prompt-area echo window, saves its state, marks the echo active
// and clears the text (called by the interface initialisation). Returns 0.
std::int32_t SES_input_CreateEcho();
// Ends a running echo, restores the saved handles and values, clears the text
// and marks the echo active and changed. Works without an active echo.
std::int32_t SES_input_StartTextEcho();
// restart 1: ends and starts again with the saved state; 0: saves handles and
// values, clears them and marks the echo inactive.
std::int32_t SES_input_EndTextEcho(std::int32_t restart);
// Puts length characters of text into the buffer at the cursor, shifting the
// rest right in insert mode; a '*' stops the copy; the buffer never grows past
// 512 bytes. echo non-zero also shows the result, keeping the cursor visible.
std::int32_t SES_input_EchoTyped(std::int32_t echo, std::int32_t length, const char* text);
// Shows the echo again from the saved scroll position.
std::int32_t SES_input_EchoReset();
// Sets the echoed text (at most 512 bytes), cursor and value; -1 when a text is
// given and no echo is active.
std::int32_t SES_input_SetEchoText(std::int32_t position, std::int32_t value, std::int32_t length,
                                   const char* text);
// The echo state; text receives length bytes and a terminator (at most 513).
std::int32_t SES_input_GetEchoState(std::int32_t& position, std::int32_t& value,
                                    std::int32_t& length, char* text);
// The echoed text and a terminator into destination (at most 513 bytes).
std::int32_t SES_input_GetEchoText(std::int32_t& length, char* destination);
// Moves the cursor to n (at most the length; n <= 0 keeps it); returns the old one.
std::int32_t SES_input_SetEchoCursor(std::int32_t n);
std::int32_t SES_input_EchoChanged();
// Clears the buffer and sets the insert flag (works without an active echo).
std::int32_t SES_input_ClearEchoBuffer(std::int32_t insert);
// Copies the buffer and a terminator (at most 513 bytes); returns length + 1.
std::int32_t SES_input_CopyEchoBuffer(char* destination);
// Directs the echo into another window and text object (an entry item that
// starts editing): a running echo is ended with its state saved, the new
// target gets a fresh scroll state and the layer's visible width.
std::int32_t SES_input_SetEchoTarget(std::int32_t window, std::int32_t textObject, std::int32_t value);
std::int32_t SES_input_GetEchoTarget(std::int32_t& window, std::int32_t& textObject,
                                     std::int32_t& value);
void SES_input_ClearTextPending();
void SES_input_SetTextPending(std::int32_t v);
std::int32_t SES_input_GetTextPending();
// Ends the echo and the typed-text session, sets the pending flag and empties
// the echoed text.
void SES_input_ResetTypedText();
// Prompt-area editing of a key string (keypad keys, delete and rubout) while
// an echo is active, no journal is replayed and InputMode is 0; 1 when the
// key was an editing key.
std::int32_t SES_input_EditPrompt(const char* key);

// --- Devices ---------------------------------------------------------------------

// Layer settings read at start-up and the keys they are compared with.
inline constexpr const char* SES_SETTING_KINDS = "input_kinds";      // "full": all kinds
inline constexpr const char* SES_SETTING_POINTER = "pointer";        // "user": buttons below
inline constexpr const char* SES_SETTING_POINTER_TYPE = "pointer_type";  // "mouse" or "wheel"
inline constexpr const char* SES_SETTING_BUTTONS = "pointer_buttons";

// Reads the start-up settings, applies the defaults, opens the tablet port
// named by the defaults' fkb_port, and enables the event kinds.
void SES_input_InitDevices();
// Disables every kind enabled before and enables the kinds of flags (bits 0x01..0x80).
void SES_input_EnableKinds(std::uint32_t flags);
// Switches graphic input on (1) or off (0).
void SES_input_EnableDevices(std::int32_t on);
// The device settings: the all-kinds flag, the mouse-button count (0 not
// given) and the enabled kinds.
std::int32_t SES_input_MouseButtons();
std::int32_t SES_input_AllKinds();
std::uint32_t SES_input_EnabledKinds();

// Tests: empties the registry, the events, the waits, the echo and the device
// settings. The clock gives milliseconds of a monotonic wall clock; null
// restores it.
void SES_input_Reset();
void SES_input_SetClock(std::int64_t (*now)());
