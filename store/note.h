// store/note.h — the note placement workspace: 14 dwords (5 reals and 9
// words) that the note code saves and restores around a reading.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kNoteWorkspaceDwords = 14;

// mode 0 saves rec; mode 1 returns the built-in defaults in rec; mode 2 returns
// the saved copy; other modes do nothing.
void MS_note_SaveWorkspace(int mode, std::uint32_t rec[kNoteWorkspaceDwords]);

// Forgets the saved copy (tests).
void MS_note_ResetWorkspace();


// The parts of a label: for a note (1000) the note is h itself; for a label
// composite (3018) the member of type 1000 is the note and the other members
// are counted in n, the first two of them in others. typesub = {type,
// subtype}. err 1 for any other type and for a label with exactly two other
// members and no note; note {0, 0} when there is none.
void MS_note_GetLabelParts(const ElementHandle& h, std::int16_t typesub[2], std::int16_t& n,
                           ElementHandle others[2], ElementHandle& note, Status& err);
// The text of a text element (mode 3: its characters, their count and
// whether they are 16-bit codes). Text elements are not stored yet: every
// element reads as having no text (length 0).
void MS_note_GetTextInfo(const ElementHandle& h, int mode, std::int16_t& length, std::int16_t& doubleByte,
                         std::uint8_t* text);
