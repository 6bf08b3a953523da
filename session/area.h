// session/area.h — the message area: a small form that shows a text of
// several lines and, by its mode, one or more buttons (sysWIN/uid/
// msgarea0..4.uid, one description per mode). Commands report results in it
// and ask simple questions; the answer is the key of the button pressed.
//
// Modes: 0 a button closes the area, its key becomes the answer (callback
// code 0); 1 any input closes it, and the event is passed on (code 1); 2 the
// end-of-session question, no text drawn, a button closes it and key 0 ends
// the session (the callback gets the key, the answer stays -1); 3 and 4 a
// button calls the callback with its key and the area stays open until the
// caller closes it. Callers set the mode and the callback first, then show a
// text; a text shown while the area is open replaces the text and keeps the
// mode and the buttons.
//
// This is not the strip of message lines along the bottom of the window
// (toolkit/msgarea.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/panel.h"

struct InterfaceObject;
struct RawEvent;

inline constexpr int kInfoTextBytes = 512;
// The longest formatted text and the longest wrapped text.
inline constexpr int kAreaPrintfChars = 1023;
inline constexpr int kAreaWrappedChars = 511;
// The panel item the text lines are drawn in.
inline constexpr std::int32_t kAreaTextKey = 5;
inline constexpr int kAreaModes = 5;
inline constexpr const char* kAreaFiles[kAreaModes] = {"msgarea0", "msgarea1", "msgarea2", "msgarea3",
                                                       "msgarea4"};

// The caller's callback: (event, result word, code) with code 0 (mode 0), 1
// (mode 1) or the button's key (modes 2 to 4).
using AreaCallback = std::int32_t (*)(RawEvent* event, std::int16_t* result, std::int32_t code);

struct MessageAreaForm {
    std::int32_t windowId = -1;     // the open area's form, -1 closed
    std::unique_ptr<Panel> panel;   // read from the mode's description
    std::string text;               // the area's own copy of the shown text
    std::int32_t mode = 0;          // 0..4, chosen before the area opens; 0 after closing
    std::int32_t answer = -1;       // key of the button that closed the area
    AreaCallback callback = nullptr;
    std::uint8_t status = 0;        // the open area shows a status field of the store
    // For diagnostics and tests: the text last given to show (kept when no
    // form could be made) and how many texts were shown since the reset.
    std::string last;
    std::int32_t shown = 0;
};
extern MessageAreaForm AREAFORM;

// Shows the text: 0, or -1 for a null text, a mode outside 0..4 or a form
// that cannot be made (the area stays closed).
std::int32_t SES_area_Show(const char* text);
// Formats at most 1,023 characters and shows them.
std::int32_t SES_area_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::int32_t SES_area_PrintfEx(std::int32_t ignored, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Sets the mode (0..4) and shows the text; -1 for another mode, nothing changed.
std::int32_t SES_area_ShowMode(const char* text, std::int32_t mode);
// Shows the text with a line feed after every n characters (at most 511
// characters in all); -1 for a null text or n <= 0.
std::int32_t SES_area_ShowWrapped(const char* text, std::int32_t n);
// Mode 0 or 1 for the next opening: 0, or -1 for another value.
std::int32_t SES_area_SetMode(std::int32_t mode);
// Sets the callback and returns it.
AreaCallback SES_area_SetCallback(AreaCallback callback);
AreaCallback SES_area_Callback();
std::int32_t SES_area_GetAnswer();
// Closes the area: 0.
std::int32_t SES_area_Close(std::int32_t ignored = 0);
// The end-of-session question (mode 2).
std::int32_t SES_area_AskEnd();
// A status field of the store: shown in mode 1 when the area is closed; an
// empty text closes an area that shows a status field.
std::int32_t SES_area_ShowStatus(const char* text);
// The area's display callback, its text lines and its listener (0 when it
// used the event, 1 otherwise).
std::int32_t SES_area_Draw(InterfaceObject* record);
void SES_area_DrawText();
std::int32_t SES_area_Event(RawEvent* raw, std::int16_t* result);

// The text last shown, and how many texts were shown since the reset.
const std::string& SES_area_Text();
std::int32_t SES_area_Shown();
// Closes the area and resets its state (tests).
void SES_area_Reset();

// Information text n (1 to 3) is the file info<n>.txt in the platform
// directory of the installation.
// Does nothing while a locator event is pending or a modal handler is active;
// otherwise reads text n into a 512-byte buffer and shows it.
void SES_area_ShowInfoText(std::int32_t n);
// Clears the buffer and reads at most size - 1 bytes of text n into it, so the
// text stays terminated; when the file cannot be opened the buffer receives
// "Information text not found: " and the file name, cut to the buffer.
void SES_area_ReadInfoText(std::int32_t n, std::int32_t size, char* buffer);
