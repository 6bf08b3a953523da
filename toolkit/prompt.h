// toolkit/prompt.h — the prompt area's display and listeners (the area is
// interface object 4, toolkit/area.h): its window shows the typed-text echo
// in its first row and the option rows of the message lines (line messages,
// session/msg.h) in its second; a key press on an option becomes a function
// key (class 5), the typed text of its echo a text (class 3).
#pragma once

#include <cstdint>

struct InterfaceObject;
struct RawEvent;

inline constexpr int kPromptTextChars = 80;

struct PromptAreaState {
    char text[kPromptTextChars + 1] = {};  // the last typed text taken
    std::int32_t kind = 0;                 // its text kind
    std::int32_t rows[4][6] = {};          // saved message-line state rows
    float words[3] = {};                   // and state words
    float echoSize = 0;                    // the aspect correction times the echo's size
    std::uint8_t made = 0;                 // object 4 was made by UIT_area_CreatePrompt
};
extern PromptAreaState PROMPTAREA;

// The display callback: the frame, the look of the "PROMPT" style, the keys
// option of its window and the echo's size (the aspect correction times a
// constant, handed to the layer as a number).
std::int32_t UIT_prompt_Display(InterfaceObject* record);
// A text event while the typed-text echo of the prompt area has changed:
// at most 80 characters into the prompt text, class 3. 0 taken, -1 not.
std::int32_t UIT_prompt_TextInput(RawEvent* raw, std::int16_t* eventWord);
std::int32_t UIT_prompt_GetText(char* text, std::int32_t* kind);
// A device event of sub-kind 4 with at least three words whose third names
// object 4's window: the last function key becomes the first word's key
// code (group = code >> 8, number = its low 8 bits), class 5. 0 taken, -1 not.
std::int32_t UIT_prompt_KeyInput(RawEvent* raw, std::int16_t* eventWord);
// Copy the message lines' state rows and words out and back; the restore
// rewrites each line's number, length and attribute words from its row.
// Nothing without object 4.
void UIT_prompt_SaveState();
void UIT_prompt_RestoreState();
// The baseline y (window units) of the area's rows: row 1 the echo's (and
// line 4's field message), row 2 the option rows'. -1 without object 4.
std::int32_t UIT_prompt_RowY(std::int32_t row, float& y);

void UIT_prompt_Reset();
