// dispsvc/markup.cpp — note markup and runs.
#include "dispsvc/markup.h"

#include <algorithm>
#include <cstring>

#include "dispsvc/scnt.h"
#include "platform/kv410c04.h"
#include "platform/kv410lib.h"
#include "platform/kv410u02.h"

namespace {

// Turns a note's raw text into one code per character position and a list of runs, in several
// passes over the same buffer. SSR_ssr_ParseNote evens out the stack marks, swaps quoted
// characters for placeholders, lets splitRuns classify codes and pair frames, puts the quoted
// characters back and then packs each run. The order matters: quoted positions count characters of
// the unpacked text, so they must be restored before packing moves anything. Open frame starts and
// the decimal state sit in the shared SRNBX and DECPSP blocks, so two parses must not overlap.
constexpr char kMarker[] = "*[Z[D$@[";

// In double-byte text a blank is either two ASCII spaces or the code set's own equivalent of the
// Shift JIS space 0x8140; a character with first byte 0 is compared as a single byte.
bool isBlank(const NoteText& t, int i) {
    int b0, b1;
    t.at(i, b0, b1);
    if (b0 == 0) return b1 == ' ';
    const int code = NLS_code_object(t.codeSet, 0x8140);
    return (b0 == ' ' && b1 == ' ') || ((b0 << 8) | b1) == code;
}

// The frame kind of a start or end code.
int kindOf(int code) {
    switch (code) {
    case cell::boxStart: case cell::boxEnd: return 0;
    case cell::frame1Start: case cell::tabStart: case cell::frame1End: return 1;
    case cell::pointedStart: case cell::pointedEnd: return 2;
    case cell::overStart: case cell::overEnd: return 3;
    case cell::underStart: case cell::underEnd: return 4;
    default: return -1;
    }
}

// Pairing state of one splitRuns pass. The open starts themselves are in the shared slots; this
// adds what is needed for frames drawn with bars, kept apart for the line (level 0) and for
// stacked rows (level 1).
struct Splitter {
    std::vector<NoteCell>& cells;
    int barKind;
    // Bars seen in the current bar frame. 1 is a lone bar that is still plain text; from 2 on the
    // frame has both a start and an end.
    int barCount[2] = {0, 0};
    int lastBar[2] = {-1, -1};

    void dropOpen(int level) {
        for (int k = 0; k < 5; ++k) {
            int& s = SSR_markup_Slot(k, level);
            if (s < 0) continue;
            // A start that never met its end is turned back into ordinary text. The exception is a
            // bar frame with two or more bars: its latest bar already carries the end code, so its
            // start must stay.
            if (!(k == barKind && barCount[level] > 1)) cells[static_cast<std::size_t>(s)].code = cell::ordinary;
            s = -1;
        }
        barCount[level] = 0;
    }
    // Frames of the level opened after cell `after` (other than kind `except`).
    void dropAfter(int level, int after, int except, bool keepBox) {
        for (int k = 0; k < 5; ++k) {
            int& s = SSR_markup_Slot(k, level);
            // Only frames opened inside the one now closing are affected, which keeps frames
            // nested and never crossing. Empty slots hold -1 and are skipped by the same test.
            if (k == except || s <= after) continue;
            if (keepBox && k == 0) {
                if (barCount[level] < 2) cells[static_cast<std::size_t>(s)].code = cell::ordinary;
                s = -1;
                barCount[level] = 0;
                continue;
            }
            cells[static_cast<std::size_t>(s)].code = cell::ordinary;
            s = -1;
        }
    }
};

}  // namespace

void NoteText::at(int i, int& b0, int& b1) const {
    // Reading through unsigned char gives bytes from 128 up their values 128..255; a negative
    // value would never match case 255 in SSR_ssr_ControlCode. The index is not checked, so i must
    // lie in 0..chars()-1.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bpc == 2) {
        b0 = p[2 * i];
        b1 = p[2 * i + 1];
    } else {
        b0 = 0;
        b1 = p[i];
    }
}

// Single-byte text has no room for b0, which is dropped.
void NoteText::set(int i, int b0, int b1) {
    if (bpc == 2) {
        bytes[static_cast<std::size_t>(2 * i)] = static_cast<char>(b0);
        bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>(b1);
    } else {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(b1);
    }
}

// Two neighbouring entries per kind, one for each level: kind 1 at level 1 is entry 3. A reference
// is returned so that callers open and close frames by assigning to it.
int& SSR_markup_Slot(int kind, int level) { return KV_u02_Blocks().SRNBX.startSlot[2 * kind + level]; }

void SSR_markup_ClearSlots() {
    for (std::int32_t& s : KV_u02_Blocks().SRNBX.startSlot) s = -1;
}

// The active word is 0 when decimals are off, 1 when they are on and 2 once a decimal point was
// classified. The answer holds until the next SSR_ssr_ParseNote resets it.
bool SSR_markup_NarrowDecimals() { return KV_u02_Blocks().DECPSP.active == 2; }
double SSR_markup_DecimalWidth() { return KV_u02_Blocks().DECPSP.decimalWidth; }

int SSR_ssr_IsMarkerNote(int length, const char* text) {
    return length == 8 && std::memcmp(text, kMarker, 8) == 0 ? 1 : 0;
}

// Bytes 30 and 31 are shared by two frame kinds, so *state remembers which start came last: 0
// after byte 29, 1 after 28 or 9. It is not cleared by an end, so a stray second end still gets an
// end code here and is turned to ordinary text later by splitRuns.
int SSR_ssr_ControlCode(int b, int* state) {
    BlockDECPSP& dp = KV_u02_Blocks().DECPSP;
    switch (b) {
    case 32: return cell::blank;
    case 33: return cell::raisedCircle;
    case 123: return cell::diameter;
    case 46:
        if (dp.active == 0) return cell::ordinary;
        dp.active = 2;
        return cell::decimalPoint;
    case 3: return cell::escape;
    case 124: return cell::bar;
    case 29: *state = 0; return cell::boxStart;
    case 28: *state = 1; return cell::frame1Start;
    case 9: *state = 1; return cell::tabStart;
    case 31: return *state == 0 ? cell::boxEnd : *state == 1 ? cell::frame1End : cell::ordinary;
    case 30: return *state == 0 ? cell::boxSeparator : *state == 1 ? cell::frame1Separator : cell::ordinary;
    case 36: return cell::lineBreak;
    case 91: return cell::halfStack;
    case 22: return cell::stackEnd;
    case 255: return cell::hidden;
    default: return cell::ordinary;
    }
}

// Returns 0 when the pair is no known sequence; the caller then treats the prefix as a character
// by itself.
int SSR_ssr_PrefixedCode(int prefix, int b) {
    if (prefix == 20) {
        switch (b) {
        case 17: return cell::pointedStart;
        case 6: return cell::overStart;
        case 4: return cell::underStart;
        case 18: return cell::pointedEnd;
        case 7: return cell::overEnd;
        case 5: return cell::underEnd;
        case 19: return cell::sectionLine;
        default: return 0;
        }
    }
    if (prefix == 21) {
        switch (b) {
        case 30: return cell::halfStack;
        case 16: return cell::fullStack;
        case 17: return cell::centredStack;
        case 1: return cell::quarterStack;
        default: return 0;
        }
    }
    return 0;
}

int SSR_ssr_ClassifyWideChar(const NoteText& t, int b0, int b1) {
    if (b0 == ' ' && b1 == ' ') return cell::blank;
    const int c = (b0 << 8) | b1;
    struct Wide { int sjis, code; };
    static constexpr Wide wide[] = {{0x8140, cell::blank},  {0x8149, cell::raisedCircle}, {0x8162, cell::bar},
                                    {0x816D, cell::halfStack}, {0x816F, cell::diameter}, {0x8190, cell::lineBreak}};
    // The full-width forms of space, !, |, [, { and $ mean the same as their single-byte forms in
    // SSR_ssr_ControlCode. The table holds Shift JIS codes, so each is first mapped to the note's
    // code set.
    for (const Wide& w : wide)
        if ((NLS_code_object(t.codeSet, w.sjis) & 0xffff) == c) return w.code;
    BlockDECPSP& dp = KV_u02_Blocks().DECPSP;
    if (b1 == '.' && dp.active != 0) {
        dp.active = 2;
        return cell::decimalPoint;
    }
    return cell::ordinary;
}

// Returns how many positions were used, 1 or 2, and the caller must advance by that amount. Only
// cells[i], and the second cell of a pair, are written.
int SSR_ssr_ClassifyChar(const NoteText& t, int i, int* state, std::vector<NoteCell>& cells) {
    int b0, b1;
    t.at(i, b0, b1);
    NoteCell& c = cells[static_cast<std::size_t>(i)];
    c.frameLink = 0;
    if (b0 != 0) {
        c.code = SSR_ssr_ClassifyWideChar(t, b0, b1);
        return 1;
    }
    if ((b1 == 20 || b1 == 21) && i + 1 < t.chars()) {
        int n0, n1;
        t.at(i + 1, n0, n1);
        const int code = n0 == 0 ? SSR_ssr_PrefixedCode(b1, n1) : 0;
        if (code != 0) {
            c.code = code;
            // The second half of the pair gets a code of its own, so that packing drops it and
            // cells keep matching character positions.
            cells[static_cast<std::size_t>(i + 1)] = NoteCell{cell::hidden, -1, 0.0, 0.0};
            return 2;
        }
    }
    if (b1 == 20 || b1 == 21) {
        c.code = cell::ordinary;
        return 1;
    }
    c.code = SSR_ssr_ControlCode(b1, state);
    return 1;
}

// Trims trailing blanks and makes the number of stack marks (bytes 91 and 22) even, because a half
// stack is opened by one mark and closed by the next. For example, A[B has one mark and gets byte
// 22 appended.
void SSR_ssr_CloseStackMarks(NoteText& t) {
    const int n = t.chars();
    int count = 0, lastNonBlank = -1;
    bool seen5 = false, skipped = false;
    for (int i = 0; i < n; ++i) {
        int b0, b1;
        t.at(i, b0, b1);
        if (!isBlank(t, i)) lastNonBlank = i;
        if (b0 != 0) continue;
        if (b1 == 5) seen5 = true;
        // The first 91 after a byte 5 is left out of the count, once per note.
        if (b1 == 91 && seen5 && !skipped) {
            skipped = true;
            continue;
        }
        if (b1 == 91 || b1 == 22) ++count;
    }
    if (count % 2 == 0) {
        t.bytes.resize(static_cast<std::size_t>((lastNonBlank + 1) * t.bpc));
        return;
    }
    int b0 = 1, b1 = 0;
    if (lastNonBlank >= 0) t.at(lastNonBlank, b0, b1);
    // A final mark becomes the closing byte 22 itself, so no further character is added.
    if (lastNonBlank >= 0 && b0 == 0 && (b1 == 91 || b1 == 22)) {
        t.set(lastNonBlank, 0, 22);
        t.bytes.resize(static_cast<std::size_t>((lastNonBlank + 1) * t.bpc));
        return;
    }
    t.bytes.resize(static_cast<std::size_t>((lastNonBlank + 2) * t.bpc));
    t.set(lastNonBlank + 1, 0, 22);
}

// Replaces each escape and the character after it by one harmless letter, so a quoted code is
// classified as ordinary text. Byte 3 followed by [B becomes AB, with {0, 91} recorded.
void SSR_ssr_ExtractEscapes(NoteText& t, std::vector<std::pair<int, int>>& quoted) {
    quoted.clear();
    NoteText out = t;
    out.bytes.clear();
    const int n = t.chars();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        int b0, b1;
        t.at(i, b0, b1);
        if (b0 == 0 && b1 == 3) {
            if (i + 1 >= n) break;   // an escape at the very end is dropped
            int x0, x1;
            t.at(i + 1, x0, x1);
            // k counts characters of the shortened text, not of the input, since that is where the
            // character is put back.
            quoted.push_back({k, (x0 << 8) | x1});
            if (t.bpc == 2) out.bytes += "\x82\x60";
            else out.bytes += 'A';
            ++i;
        } else if (t.bpc == 2) {
            out.bytes += static_cast<char>(b0);
            out.bytes += static_cast<char>(b1);
        } else {
            out.bytes += static_cast<char>(b1);
        }
        ++k;
    }
    t.bytes = out.bytes;
}

void SSR_ssr_RestoreEscapes(const std::vector<std::pair<int, int>>& quoted, NoteText& t) {
    for (const auto& [pos, c] : quoted)
        if (pos < t.chars()) t.set(pos, (c >> 8) & 0xff, c & 0xff);
}

int SSR_ssr_CountDecimalPoints(int first, int last, const std::vector<NoteCell>& cells) {
    int n = 0;
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(cells.size()); ++i)
        if (cells[static_cast<std::size_t>(i)].code == cell::decimalPoint) ++n;
    return n;
}

namespace {

// Classification, frame pairing and run cutting. False past 257 runs.
bool splitRuns(NoteText& t, std::vector<NoteCell>& cells, int* runCount, std::vector<NoteRun>& runs) {
    const int n = t.chars();
    // Bars draw a box (kind 0) when the box size is 1 and a kind 1 frame otherwise, so they share
    // a slot with the explicit codes of that kind.
    Splitter sp{cells, SSR_qcnt_BoxSize() == 1 ? 0 : 1};
    int state = 0, level = 0;
    runs.clear();
    runs.push_back(NoteRun{0, 0, 0, -1});
    for (int i = 0; i < n;) {
        const int used = SSR_ssr_ClassifyChar(t, i, &state, cells);
        NoteCell& c = cells[static_cast<std::size_t>(i)];
        const int code = c.code;
        if (code >= cell::boxStart && code <= cell::tabStart) {
            const int kind = kindOf(code);
            // A bar frame that already has its end is settled first; otherwise its occupied slot
            // would make this new start look like a duplicate and turn it into text.
            if ((code == cell::boxStart || code == cell::frame1Start) && sp.barCount[level] > 1) sp.dropOpen(level);
            int& s = SSR_markup_Slot(kind, level);
            if (s < 0) {
                s = i;
                if (code == cell::boxStart || code == cell::frame1Start) sp.barCount[level] = 0;
            } else {
                c.code = cell::ordinary;
            }
        } else if (code >= cell::boxEnd && code <= cell::underEnd) {
            // End codes 201..205 follow the order of kinds 0..4, so the subtraction matches what
            // kindOf gives for the start.
            const int kind = code - cell::boxEnd;
            int& s = SSR_markup_Slot(kind, level);
            if (s >= 0) {
                const int start = s;
                s = -1;
                sp.dropAfter(level, start, kind, true);
            } else {
                c.code = cell::ordinary;
            }
        } else if (code == cell::boxSeparator || code == cell::frame1Separator) {
            if (SSR_markup_Slot(code == cell::boxSeparator ? 0 : 1, level) < 0) c.code = cell::ordinary;
        } else if (code == cell::bar) {
            const int bk = sp.barKind;
            int& slot = SSR_markup_Slot(bk, level);
            int& count = sp.barCount[level];
            int& last = sp.lastBar[level];
            if (count == 0) {
                count = 1;
                last = i;
            } else {
                bool restart = false;
                if (slot >= 0 && count == 1) {
                    // An explicit start lies before the first bar, so that bar cannot open a frame
                    // around it; counting begins again from the present bar.
                    if (slot < last) restart = true;
                    else {
                        // The explicit start came after the first bar, so the bar takes over the
                        // frame and the start is blanked.
                        cells[static_cast<std::size_t>(slot)].code = cell::blank;
                        slot = -1;
                    }
                }
                if (restart) {
                    count = 1;
                    last = i;
                } else {
                    // The second bar makes the first one a start and itself an end. Each later bar
                    // turns the previous end into a separator: with box size 1, |A|B| gives 101,
                    // 301 and 201 at positions 0, 2 and 4.
                    if (count == 1) {
                        const int box = SSR_qcnt_BoxSize();
                        cells[static_cast<std::size_t>(last)].code =
                            box == 1 ? cell::boxStart : box == 3 ? cell::tabStart : cell::frame1Start;
                        slot = last;
                    } else {
                        cells[static_cast<std::size_t>(last)].code = bk == 0 ? cell::boxSeparator : cell::frame1Separator;
                    }
                    c.code = bk == 0 ? cell::boxEnd : cell::frame1End;
                    sp.dropAfter(level, slot, bk, false);
                    ++count;
                    last = i;
                }
            }
        } else if (code >= cell::lineBreak && code <= cell::stackEnd) {
            // prev refers into runs and is invalid once push_back has moved them, so the new type
            // and the level to settle are worked out before that.
            NoteRun& prev = runs.back();
            prev.lastCell = i - 1;
            int type;
            switch (code) {
            // A line break stays within a stack: in A[B$C[D the runs have types 0, 1, 1 and 6.
            // After a section line or a stack end it goes back to type 0.
            case cell::lineBreak: type = prev.type < 5 ? prev.type : 0; break;
            case cell::halfStack: type = prev.type == 1 ? 6 : 1; break;
            default: type = code - cell::lineBreak; break;
            }
            // Full, centred and quarter stacks settle only the stacked level, so a frame open on
            // the line may run across them. A half stack opened from the line settles the line's
            // frames as well.
            int dropLevel = level;
            if ((code == cell::halfStack && prev.type == 1) || code == cell::fullStack || code == cell::centredStack ||
                code == cell::quarterStack || code == cell::stackEnd)
                dropLevel = 1;
            else if (code == cell::sectionLine)
                dropLevel = 0;
            sp.dropOpen(dropLevel);
            // The test comes before the append, so 257 runs are accepted and the 258th refuses the
            // note.
            if (static_cast<int>(runs.size()) >= kNoteRuns) return false;
            runs.push_back(NoteRun{type, i + used, 0, -1});
            level = type >= 1 && type <= 3 ? 1 : 0;
        }
        i += used;
    }
    runs.back().lastCell = n - 1;
    // The end of the text settles both levels by the same rule as Splitter::dropOpen and leaves
    // the slots empty.
    for (int lv = 0; lv < 2; ++lv) {
        for (int k = 0; k < 5; ++k) {
            int& s = SSR_markup_Slot(k, lv);
            if (s < 0) continue;
            if (!(k == sp.barKind && sp.barCount[lv] > 1)) cells[static_cast<std::size_t>(s)].code = cell::ordinary;
            s = -1;
        }
    }
    *runCount = static_cast<int>(runs.size());
    return true;
}

// These codes leave one blank in the packed text; other codes that are not plain characters leave
// nothing.
bool takesBlank(int code) {
    switch (code) {
    case cell::raisedCircle: case cell::diameter: case cell::escape: case cell::frame1Start:
    case cell::pointedStart: case cell::tabStart: case cell::frame1End: case cell::pointedEnd:
    case cell::frame1Separator: case cell::marker:
        return true;
    default: return false;
    }
}

}  // namespace

// False means too many runs. True with *runCount 0 means a note with nothing but blanks, so
// callers must check the count as well.
bool SSR_ssr_ParseNote(NoteText& t, std::vector<NoteCell>& cells, int* runCount, std::vector<NoteRun>& runs) {
    *runCount = 0;
    SSR_markup_ClearSlots();
    BlockDECPSP& dp = KV_u02_Blocks().DECPSP;
    dp.active = dp.enable != 0 && t.textClass != 0 ? 1 : 0;
    if (SSR_ssr_IsMarkerNote(static_cast<int>(t.bytes.size()), t.bytes.data())) {
        cells.assign(2, NoteCell{});
        cells[0].code = cell::marker;
        runs.assign(1, NoteRun{0, 0, 0, 0});
        *runCount = 1;
        return true;
    }
    // Opening marks at the end have nothing to stack. A[B[ becomes A[B, and
    // SSR_ssr_CloseStackMarks then adds the closing mark.
    if (t.bpc == 1) {
        for (int i = t.chars() - 1; i >= 0; --i) {
            const char ch = t.bytes[static_cast<std::size_t>(i)];
            if (ch == ' ') continue;
            if (ch != '[') break;
            t.bytes[static_cast<std::size_t>(i)] = ' ';
        }
    }
    SSR_ssr_CloseStackMarks(t);
    std::vector<std::pair<int, int>> quoted;
    SSR_ssr_ExtractEscapes(t, quoted);
    // One cell per character, and one more for the measuring results of
    // the last run.
    cells.assign(static_cast<std::size_t>(t.chars()) + 2, NoteCell{});
    if (!splitRuns(t, cells, runCount, runs)) {
        *runCount = 0;
        runs.clear();
        return false;
    }
    SSR_ssr_RestoreEscapes(quoted, t);
    int lastCode = -1;
    // The search looks at codes, not characters, so a quoted blank still counts as content.
    for (int i = t.chars() - 1; i >= 0; --i)
        if (cells[static_cast<std::size_t>(i)].code != cell::blank) {
            lastCode = i;
            break;
        }
    if (lastCode < 0) {
        *runCount = 0;
        runs.clear();
        return true;
    }
    runs.back().lastCell = std::min(runs.back().lastCell, lastCode);
    for (NoteRun& r : runs) {
        int pos = r.first;
        // A run with nothing to draw ends with last one below first.
        r.last = r.first - 1;
        for (int i = r.first; i <= r.lastCell; ++i) {
            const int code = cells[static_cast<std::size_t>(i)].code;
            if (code == cell::blank || code == cell::ordinary || code == cell::decimalPoint || code == cell::bar) {
                int b0, b1;
                t.at(i, b0, b1);
                // pos never passes i, so each character is read before its place can be
                // overwritten. Only the text moves: the cells keep their original positions, and
                // lastCell, not last, bounds them.
                t.set(pos, b0, b1);
                r.last = pos++;
            } else if (takesBlank(code)) {
                t.set(pos, 0, ' ');
                r.last = pos++;
            }
        }
    }
    return true;
}
