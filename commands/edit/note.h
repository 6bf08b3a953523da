// commands/edit/note.h — command 17, note and label texts: the command state
// NOTEEDIT, the option loop and its options. Messages of section 17.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr std::int16_t kNoteSection = 17;
inline constexpr int kNoteTextChars = 516;
// The note styles of the style menu, and the words of the note workspace
// (the store's 14 style values) the command reads: the style item (value 6,
// which notes do not store), the keep-angle flag (value 8) and the text
// height (values 0 and 4), character width, gap and line spacing (1-3).
inline constexpr int kNoteStyleItems = 4;
inline constexpr int kNoteItemValue = 6;
inline constexpr int kNoteFlagValue = 8;
inline constexpr int kNoteHeightValue = 4;
// The heights of the style items: the settings' note height (or the drawing
// unit times 0.15 when the settings give none) times these factors.
inline constexpr double kNoteStyleFactors[kNoteStyleItems] = {1.0, 1.5, 2.0, 0.7};
inline constexpr double kNoteDefaultHeightFactor = 0.15;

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
    std::int16_t companion = 0;        // 1 while the text in hand is 16-bit
    std::int16_t textEntryPending = 0; // set when a text could not be stored (no room)
    std::int16_t subMode = 0;          // option 3's sub-mode on its last pass
};
extern NoteWords NOTEWORDS;

// Back to the start-up state (tests).
void EDT_note_Reset();

// Blanks NOTEEDIT.text, sets its length to 1 and clears the companion flag.
void EDT_note_ClearText();

// Shows the active display-list entry's identifier (messages 56, 57) and
// clears the flag when it is set; otherwise message 56 goes to line display.
void EDT_note_ShowEntryName(std::int16_t& flag);

// The style item 0..3 the note workspace holds (an item outside reads 0).
std::int16_t EDT_note_StyleItem();
// Selects style item row - 1 of the style menu into the note workspace:
// the item word and the height, width, gap and spacing of that style.
void EDT_note_SelectStyle(std::int16_t row, std::int16_t);

// Option 1, placing and editing note texts: mode 0 normal, mode 1 the
// display-list mode (the active entry's identifier shown, the entry marked
// changed after each change, a return after every function key).
void EDT_cmd_F17Worker(std::int16_t mode);
// Forgets the placement marker (tests).
void EDT_note_ResetWorker();
// The end of an option: the placement marker is taken away (the event
// class of the option's last input is passed and not needed).
void EDT_note_EndOption(std::int16_t event);

// Option 2, labels: a picked point or instance gets a text label, its
// leader from the element's position to the indicated text position and
// the typed text (no data takes a step back).
void EDT_cmd_F17Option2();
// Option 3: its sub-mode loop, starting at sub-mode 11; it ends on a command
// selection, on Back (option 1 next), on a key of the option menu, or on a
// picked label of subtype 5 or note of subtype 4 (option 1 next). The
// note or label worked on is NOTEEDIT.target, marked while it is held.
void EDT_cmd_F17Option3();
// Option 4, leaders: a picked text label's leader starts at a picked point
// or instance, an indicated or keyed position or a typed x,y.
void EDT_cmd_F17Option4();
// Option 5, styles: a picked note or label takes the workspace's style (its
// own angle kept); a typed height[,width,gap,spacing] sets the workspace.
void EDT_cmd_F17Option5();
// Option 6, lists: option 1 in its display-list mode, again after each key
// that leaves the option on 6.
void EDT_cmd_F17Option6();

// Option 3's sub-modes.
namespace notesub {
inline constexpr std::int16_t kMoveTo = 2, kTurnTo = 4, kPicked = 6, kMove = 9, kTurn = 10, kStart = 11,
                              kPick = 13, kSize = 14;
}  // namespace notesub
// Its routines, each with the sub-mode word it may change: the start (11,
// a key chooses), the held note (6: another pick or a key), the new
// position (2), the new angle (4) and the new height (14) of the held note.
void EDT_note_SubStart(std::int16_t& sub);
void EDT_note_SubPicked(std::int16_t& sub);
void EDT_note_SubMoveTo(std::int16_t& sub);
void EDT_note_SubTurnTo(std::int16_t& sub);
void EDT_note_SubSize(std::int16_t& sub, std::int16_t);
// The pick routines: 13 holds the note picked (sub-mode 6), 9 and 10 hold it
// for the move (2) or the turn (4).
void EDT_note_PickTarget(std::int16_t& sub, const ElementHandle& h, std::int16_t type, std::int16_t subtype);
// The key routine: menu 8's rows choose Pick, Move, Turn (the held note at
// once) or Size; Back (menu 7) returns to option 1; the option menu another
// option; the style menu restyles the workspace.
void EDT_note_SubModeKey(std::int16_t& sub);
// Lets the held note go (unmarked).
void EDT_note_ReleaseTarget();
// The option loop; on return the text-entry mode word and the style pair are 0.
void EDT_cmd_F17Menu();
// The command top: runs the option loop, rolls back what is still pending in
// the current container; status 1.
void EDT_cmd_F17Objects(std::int16_t& status);
void EDT_cmd_RunF17(std::int16_t& status, std::int32_t);
