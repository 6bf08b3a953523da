// commands/edit/note.h — command 17, note and label texts: the command state
// NOTEEDIT, the option loop and its options. Messages of section 17.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr std::int16_t kNoteSection = 17;
inline constexpr int kNoteTextChars = 516;

struct NoteEditState {
    std::int16_t option = 1;      // the option 1..6 that runs; 0 starts the loop again
    std::int16_t styleRow = 1;    // the marked row of the style menu
    std::int16_t event = 0;       // class of the last input event of an option
    ElementHandle target;         // the note or label worked on ({0, 0} none)
    std::int16_t targetType[2] = {0, 0};
    std::int16_t textLength = 1;  // length word of text
    std::uint8_t text[kNoteTextChars] = {};
    std::int16_t pending = 0;     // 1 while an uncommitted new text exists
    std::int16_t refused = 0;     // 1 after a refused pick
    float point[2] = {0, 0};
    std::int32_t leader[2] = {0, 0};
};
extern NoteEditState NOTEEDIT;

// The session words the command sets: the text-entry mode word (1 while the
// command runs) and the text-style pair; the companion flag of the style word.
struct NoteWords {
    std::int16_t textEntryMode = 0;
    std::int16_t textStyle[2] = {0, 0};
    std::int16_t companion = 0;
};
extern NoteWords NOTEWORDS;

// Back to the start-up state (tests).
void EDT_note_Reset();

// Blanks NOTEEDIT.text, sets its length to 1 and clears the companion flag.
void EDT_note_ClearText();

// Option 3: its sub-mode loop, starting at sub-mode 11.
void EDT_cmd_F17Option3();
// The option loop; on return the text-entry mode word and the style pair are 0.
void EDT_cmd_F17Menu();
// The command top: runs the option loop, rolls back what is still pending in
// the current container; status 1.
void EDT_cmd_F17Objects(std::int16_t& status);
void EDT_cmd_RunF17(std::int16_t& status, std::int32_t);
