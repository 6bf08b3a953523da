#include "store/note.h"

#include <algorithm>

#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"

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

void MS_note_GetLabelParts(const ElementHandle& h, std::int16_t typesub[2], std::int16_t& n,
                           ElementHandle others[2], ElementHandle& note, Status& err) {
    n = 0;
    note = ElementHandle{};
    others[0] = others[1] = ElementHandle{};
    std::int16_t flag = 0, len = 0;
    MS_elem_GetType(h, typesub[0], typesub[1], flag, len);
    err = 1;
    if (typesub[0] == etype::note) {
        note = h;
        err = 0;
        return;
    }
    if (typesub[0] != 3018) return;
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    ElementHandle m[10];
    for (int start = 0; start < 32767; start += 10) {
        MS_memb_ReadMemberHandles(h, 10, start, m);
        bool any = false;
        for (const ElementHandle& e : m) {
            if (e.model == 0 && e.number == 0) continue;
            any = true;
            if (e.number == 0) continue;
            std::int16_t t = 0, s = 0, f = 0, l = 0;
            MS_elem_GetType(e, t, s, f, l);
            if (t == etype::note && note.number == 0) {
                note = e;
                continue;
            }
            if (n < 2) others[n] = e;
            ++n;
        }
        if (!any) break;
    }
    MS_model_Select(h.model);
    err = n == 2 && note.number == 0 ? 1 : 0;
}

void MS_note_GetTextInfo(const ElementHandle&, int, std::int16_t& length, std::int16_t& doubleByte, std::uint8_t* text) {
    length = 0;
    doubleByte = 0;
    if (text) text[0] = '\0';
}
