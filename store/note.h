// store/note.h — the note placement workspace: 14 dwords (5 reals and 9
// words) that the note code saves and restores around a reading.
#pragma once

#include <cstdint>

#include <vector>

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
// --- Notes -----------------------------------------------------------------------
// A note (type 1000) payload, by dword: 0 style value 0; 1 style values 5
// (low 16 bits) and 7-11 (MS_pack_LineStyleWord); 2, 3 position x, y; 4 style
// value 1; 5 style values 12 (low 16 bits) and 13 (top byte); 6, 7 style
// values 2 and 3; 8 the text height when it is registered in the size table,
// else 0; 9 on the characters, blank-padded (four blanks for no characters).
// Style values 1-4 are 32-bit reals (character width, gap, line spacing,
// height), the others integers; value 5 is the angle in tenths of a degree.
inline constexpr int kNoteHeaderDwords = 9;
inline constexpr int kNoteStyleValues = 14;
inline constexpr int kNoteMaxChars = 256;  // what a reader hands back at most
inline constexpr std::int16_t kNoteWideSubtypeA = 12;  // subtypes with 16-bit characters
inline constexpr std::int16_t kNoteWideSubtypeB = 13;
inline constexpr std::int16_t kLabelType = etype::label;

// The note read or stored last: its element, position, style and characters
// (any length; readers hand back at most kNoteMaxChars).
struct NoteWorkspace {
    ElementHandle note{};
    float pos[2] = {0.0f, 0.0f};
    std::uint32_t style[kNoteStyleValues] = {};
    int bytes = 1;                    // 1 or 2 bytes per character
    std::vector<std::uint8_t> chars;  // without trailing blanks
};
extern NoteWorkspace NOTEWORKSPACE;

// The subtype new notes receive (12 and 13 hold 16-bit characters).
extern std::int16_t NoteSubtypeWord;
// Forgets the workspace and the subtype word (tests).
void MS_note_Reset();

// Dwords of a note payload of nchars characters of `bytes` bytes: at least 10.
int MS_note_PayloadDwords(int nchars, int bytes);

// Reads note h into the workspace: pos, style (14 values), the text without
// trailing blanks in text (at most kNoteMaxChars characters, len counting
// characters, 2 bytes each for subtypes 12 and 13; text holds 2 x
// kNoteMaxChars bytes). err 0; 1 (len 0) for another type or number 0.
void MS_note_FormatText(float pos[2], std::uint32_t style[kNoteStyleValues], std::int16_t& len,
                        std::uint8_t* text, const ElementHandle& h, Status& err);

// Reads a note or a label's note. mode 0 position, style and text; 1 and 11
// the position (11 also the style from the auxiliary model); 2 the style; 3
// the text. rec = three 2-D points. Result 0; 1 another mode; 3 neither note
// nor label; 4 a label without note; 2 in mode 0 when h lies in the
// auxiliary model (its workspace is then saved).
std::int16_t MS_note_GetTextParts(int mode, const ElementHandle& h, std::int16_t typesub[2], float rec[6],
                                  std::uint32_t style[kNoteStyleValues], std::int16_t& nchars,
                                  std::uint8_t* text);
void MS_note_GetTextInfo(int mode, const ElementHandle& h, std::int16_t typesub[2], float rec[6],
                         std::uint32_t style[kNoteStyleValues], std::int16_t& nchars, std::uint8_t* text,
                         Status& status);

// Stores (modes 1, 3 quietly, 5 registering a positive height) or rewrites
// note h (2, 4; 6 registering the height) at pos with the style and nchars
// characters of text. err = the store's status; nothing for another mode or
// a negative nchars.
void MS_note_StoreNote(int mode, const float pos[2], const std::uint32_t style[kNoteStyleValues], int nchars,
                       const std::uint8_t* text, ElementHandle& h, Status& err);
// h's payload becomes the n dwords of data.
void MS_elem_ReplaceData(const ElementHandle& h, int n, const std::uint32_t* data, Status& err);

// Width and height of a text in the workspace style; mode 2 for 16-bit characters.
void MS_note_MeasureText(int mode, int nbytes, const std::uint8_t* text, double& width, double& height);
// One run of the text from character start: width, height (h1 the run's,
// h2 the style's), and the index where a second part starts (0 when none).
void MS_note_MeasureRun(const std::uint8_t* text, int n, int bytes, int start, double box[4], double& w,
                        double& h1, double& h2, int& breakAt);
// Lays a label text on the leader from a through b towards c: p its start, q
// its end; s1 / s2 = 0 inside the leader, 1 beyond its start / end, both 2
// when b is not on the leader (nothing written). May move b.
void MS_note_LayoutText(const float a[2], float b[2], const float c[2], const std::uint32_t style[kNoteStyleValues],
                        int nchars, const std::uint8_t* text, float p[2], float q[2], std::int16_t& s1,
                        std::int16_t& s2);
// Where a text of n characters at pos begins (or, left of the limit, ends).
void MS_note_PlaceText(const float limit[2], const float pos[2], const std::uint32_t style[kNoteStyleValues], int n,
                       const std::uint8_t* text, float out[2], Status& status);

// Stores a note (typesub type 1000) or a label of subtype 1, 2 or 4 with its
// members (modes 0-3), or sets the members into label h (mode 10). err 1
// another type or mode, 5 geometry that cannot be built, 100 a failed store.
void MS_note_StoreLabel(int mode, std::int16_t typesub[2], const float points[6],
                        const std::uint32_t style[kNoteStyleValues], int nchars, const std::uint8_t* text,
                        ElementHandle& h, Status& err);
// Rewrites a note or label (modes 0-6: which of position, style and text
// come from the caller, and whether the note is read back first, as the
// label code asks). err 0; 1 another mode; 3 neither note nor label, or a
// mode that needs the note of a label without one; 5 geometry that cannot
// be built; 100 a failed store.
void MS_note_UpdateLabel(int mode, const ElementHandle& h, std::int16_t typesub[2], const float points[6],
                         const std::uint32_t style[kNoteStyleValues], std::int16_t& nchars, const std::uint8_t* text,
                         Status& err);
