// commands/inquire/panel.h — the element inquiry panel, as far as the session
// calls it. The panel itself arrives with the inquiry commands: opening it
// tells the operator that it is not available yet.
#pragma once

#include <cstdint>

// The panel's description file, looked for under the installation root; the
// menu entry of the panel is enabled only while it exists.
inline constexpr const char* INQ_PANEL_FILE = "inquire.pnl";

// Opens the element inquiry panel (action 107).
void INQ_panel_Open();

// --- One payload word as the panel's third column shows it --------------------
// The interpretation of payload word index of an element whose attribute
// record is attr (word 0 type, word 1 subtype) and whose payload holds
// length words: a real, a number, its halves "low high", its four bytes in
// memory order as signed numbers, or (type 3002) its two low bytes as
// signed numbers and its high half; the boundaries of a fill (type 2110)
// are walked from word 9. Texts are at most kDwordTextBytes with the end.
inline constexpr int kDwordTextBytes = 48;
// true and text written when the type interprets its words and index lies
// inside the payload; false, text untouched, otherwise.
bool INQ_panel_FormatDword(const std::int16_t* attr, int index, const std::uint32_t* payload, int length,
                           char* text);
// Reads text back into payload word index by the same rule: true when the
// word was written; false (the word untouched) for a text that does not
// read as that shape, a value out of its range or not finite, an index
// outside the payload, or a type without an interpretation.
bool INQ_panel_ParseDword(const std::int16_t* attr, int index, std::uint32_t* payload, int length,
                          const char* text);
