// session/area.h — the message area, as far as input needs it: the
// information texts shown in it. The area's window, modes and buttons are not
// built yet: showing a text keeps it as the area's text.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kInfoTextBytes = 512;

// Shows the text in the message area. 0, or -1 for a null text.
std::int32_t SES_area_Show(const char* text);
// The text the area shows, and how many texts were shown since the reset.
const std::string& SES_area_Text();
// Formats into the area as printf does (cut at 512 bytes) and shows it.
std::int32_t SES_area_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The area's event callback (word, &result): kept for the area's buttons,
// which are not built yet. Null removes it.
using AreaCallback = std::int32_t (*)(std::int32_t word, std::int16_t* result);
void SES_area_SetCallback(AreaCallback callback);
AreaCallback SES_area_Callback();
std::int32_t SES_area_Shown();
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
