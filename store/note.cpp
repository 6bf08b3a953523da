#include "store/note.h"

#include <algorithm>

namespace {
// Built-in placement: all reals 0.0 and all words 0 (no rotation, no offset,
// no flags); a saved copy starts as the built-in one.
constexpr std::uint32_t kBuiltIn[kNoteWorkspaceDwords] = {};
std::uint32_t saved[kNoteWorkspaceDwords] = {};
}  // namespace

void MS_note_SaveWorkspace(int mode, std::uint32_t rec[kNoteWorkspaceDwords]) {
    switch (mode) {
    case 0: std::copy(rec, rec + kNoteWorkspaceDwords, saved); break;
    case 1: std::copy(kBuiltIn, kBuiltIn + kNoteWorkspaceDwords, rec); break;
    case 2: std::copy(saved, saved + kNoteWorkspaceDwords, rec); break;
    default: break;
    }
}

void MS_note_ResetWorkspace() { std::copy(kBuiltIn, kBuiltIn + kNoteWorkspaceDwords, saved); }

void MS_note_GetTextInfo(const ElementHandle&, int, std::int16_t& length, std::int16_t& doubleByte, std::uint8_t* text) {
    length = 0;
    doubleByte = 0;
    if (text) text[0] = '\0';
}
