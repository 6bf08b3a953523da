// commands/edit/noteio.h — what the options of the note and label text
// command (commands/edit/note.h) share: the points and style of a note or
// label, its rewrite with another position or style, the leader of a text
// label, and typed pairs of values. Internal to commands/edit.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/note.h"

namespace edtnote {

// Statuses of the routines: 0 done, 1 nothing changed, 100 no room.
inline constexpr std::int16_t kUnchanged = 1, kNoRoom = 100;
// The text label (3018/1), the only label with a leader of its own.
inline constexpr std::int16_t kTextLabelSubtype = 1;
inline constexpr std::int16_t kInstanceType = etype::instance;

// The type and points of a note or label as its rewrite takes them: a note
// {position}, a text label {leader start, elbow, text position}. False
// when it is neither or its points are not finite.
bool TargetPoints(const ElementHandle& h, std::int16_t typesub[2], float rec[6]);
// The text position of points read by TargetPoints (the third point of a
// text label, else the first).
inline int TextAt(const std::int16_t typesub[2]) {
    return typesub[0] == kLabelType && typesub[1] == kTextLabelSubtype ? 4 : 0;
}
// The 14 style values of a note or label's note: false when there are none.
bool ReadStyle(const ElementHandle& h, std::uint32_t style[kNoteStyleValues]);
// h rewritten with its text and style and the text position moved to p
// (erased and drawn again): 0, 1 when h is no note or label, 100 no room.
std::int16_t MoveText(const ElementHandle& h, const float p[2]);
// h rewritten with the style values given: 0, 1, 100 as MoveText.
std::int16_t Restyle(const ElementHandle& h, const std::uint32_t style[kNoteStyleValues]);
// The leader of text label h starts at p: 0, 1 (message 19 when h is no
// text label), 100 no room.
std::int16_t MoveLeader(const ElementHandle& h, const float p[2]);
// Two numbers of the typed text, "x,y" (blanks allowed): false unless two
// finite numbers and nothing else were typed.
bool ReadPair(double& x, double& y);
// The element of the locator event and its position when it is a point or
// an instance: false otherwise.
bool LocatedPosition(const ElementHandle& h, std::int16_t type, float p[2]);

}  // namespace edtnote
