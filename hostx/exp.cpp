// hostx/exp.cpp — the export of one drawing into one member of the transfer
// file, level by level.
#include "hostx/exp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "files/file.h"
#include "files/head.h"
#include "display/dlist.h"
#include "files/verconv.h"
#include "hostx/bin.h"
#include "hostx/code.h"
#include "hostx/exp_elem.h"
#include "hostx/file.h"
#include "hostx/fixed.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "common/le.h"
#include "display/colour.h"
#include "hostx/names.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/grid.h"
#include "store/heap.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/ref.h"
#include "store/root.h"
#include "store/elem_sec.h"
#include "store/size.h"
#include "store/view.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/scan.h"

// State that outlives a single drawing. HX_exp_Prepare resets it and sets the buffer capacity and
// member name; each drawing then replaces the sheet values, and the closing header image stays
// here until HX_exp_FinishFile passes it on.
ExportRun HXRUN;

namespace {
// The accepted range of the fourth value of a view slot (its scale).
constexpr float kViewSlotLow = 1.0e-6f, kViewSlotHigh = 1.0e6f;
constexpr int kMaxLevels = 89;  // B = 90 - P - N must stay a word of the buffer

// Converts text to the host's code in a blank-filled field and stores it four bytes to a word,
// first byte highest. The width has to be a multiple of four, because the loop takes whole words:
// 20 bytes fill 5 words, while 22 would lose the last 2.
void putText(std::int32_t word, const char* text, std::size_t length, std::size_t width) {
    std::vector<std::uint8_t> out(width, kHostBlank);
    HX_exp_TextField(text, length, out.data(), width);
    for (std::size_t i = 0; i + 4 <= width; i += 4)
        HX_rec_PutWord(word + static_cast<std::int32_t>(i / 4),
                       std::uint32_t{out[i]} << 24 | std::uint32_t{out[i + 1]} << 16 | std::uint32_t{out[i + 2]} << 8 |
                           out[i + 3]);
}

// A member header image at word w: identifier, field over 8 blanks, body
// word count, description, kind.
void memberHeader(std::int32_t w, const char* id, const char* field, std::uint32_t words, std::int16_t kind) {
    // The image takes 27 words: 5 for the identifier, 2 for the field, 1 for the count, 18 for the
    // 72 bytes of description and 1 for the kind. HX_exp_WriteMemberLayout and the copy into
    // HXRUN.closing both depend on this size.
    putText(w, id, std::strlen(id), 20);
    putText(w + 5, field, std::strlen(field), 8);
    HX_rec_PutWord(w + 7, words & 0xFFFF);
    // The drawing's description: its text, directory file, store time and date.
    char description[kDescriptionRecordBytes];
    DWF_head_GetDescription(description);
    // A drawing whose header was never given a description holds zeros there;
    // the host's text fields are blank-padded.
    std::replace(description, description + sizeof description, '\0', ' ');
    putText(w + 8, description, sizeof description, 72);
    HX_rec_PutWord(w + 26, static_cast<std::uint16_t>(kind));
}
}  // namespace

// Blanks the whole field before converting, so a text shorter than the width comes out padded. The
// converted length and the wide indicator are received but dropped; callers learn nothing about a
// text that did not fit.
void HX_exp_TextField(const char* text, std::size_t length, std::uint8_t* out, std::size_t width) {
    std::memset(out, kHostBlank, width);
    std::int32_t n = 0;
    std::int16_t wide = 0;
    HX_code_ConvertText(1, 0, HostReleaseLevel, static_cast<std::int32_t>(length),
                        reinterpret_cast<const std::uint8_t*>(text), n, out, static_cast<std::int32_t>(width), wide);
}

// Has to succeed before drawings are written. On failure it prints message 29, sets error to -1
// and returns before touching HXRUN, so the state of an earlier run is still there.
void HX_exp_Prepare(int& error) {
    error = 0;
    const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
    // A test open that never truncates: an old file stays until the new one
    // is complete.
    std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "ab");
    if (!f) {
        HX_msg_Print(kSevBoth, 29, EXCHCTL.transfer_file);
        error = -1;
        return;
    }
    std::fclose(f);
    HXRUN = ExportRun{};
    HXRUN.capacity = HX_ctl_RecordLimit();
    std::string base = EXCHCTL.transfer_file;
    const auto slash = base.find_last_of("\\/");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    // The member name is built from at most ten characters after the last slash of either kind,
    // extension included, and is blank-padded to 20. A transfer file C:\out\plate.dat thus adds
    // plate.dat to the prefix.
    std::string name = std::string(kHxMemberPrefix) + base.substr(0, 10);
    name.resize(20, ' ');
    HXRUN.memberName = name;
}

// Appends an eight-word record that carries the release level as text and the model scale. Below
// level 2000 it returns without setting status, so the caller must clear status beforehand.
void HX_exp_WriteReleaseRecord(std::int16_t& status) {
    const int level = HostReleaseLevel;
    if (level < 2000) return;
    // The digits are picked out of the level one by one. Level 2000 gives "V02." and "LVL0", level
    // 2010 gives "V02." and "LVL1".
    char t1[5] = {'V', static_cast<char>('0' + level / 100 % 10), static_cast<char>('0' + level / 1000 % 10), '.', 0};
    char t2[5] = {'L', 'V', 'L', '0', 0};
    if (level > 2000) t2[3] = static_cast<char>('0' + level / 10 % 10);
    // Level 2012 has a text of its own: the tens digit was already put in the last place, the
    // units digit and an X replace the middle, and the result is "L2X1".
    if (level == 2012) {
        t2[1] = static_cast<char>('0' + level % 10);
        t2[2] = 'X';
    }
    if (RECBUF.next + 8 > RECBUF.capacity) { status = kHxBufferFull; return; }
    const std::int32_t p = RECBUF.next;
    HX_rec_PutWord(p, 8);
    HX_rec_PutWord(p + 1, 0xD4C5E5C2u);
    putText(p + 2, t1, 4, 4);
    putText(p + 3, t2, 4, 4);
    HX_rec_PutWord(p + 4, 0x40404040u);
    HX_rec_PutWord(p + 5, 0x40404040u);
    float scale = 1.0f;
    MS_model_GetScale(scale);
    HX_rec_PutWord(p + 6, HX_real_ToHostWord(scale));
    HX_rec_PutWord(p + 7, 8);
    // This record is built in place instead of through HX_rec_PutWords, so the fill position has
    // to be moved here. The length 8 stands in both its first and its last word.
    RECBUF.next += 8;
    status = 0;
}

// Frames the finished body: the member name, a header and the level table go in front of it, two
// zero words and a second header behind it. It must run after the last record, since the body
// length is taken from RECBUF.next. On too many levels base and last keep their old values.
void HX_exp_WriteMemberLayout(const std::vector<std::uint32_t>& levels, const std::vector<std::uint32_t>& negative,
                              const HxListEntry& entry, std::int16_t kind, std::int32_t& base, std::int32_t& last,
                              std::int16_t& status) {
    const int P = static_cast<int>(levels.size()), N = static_cast<int>(negative.size());
    if (P + N > kMaxLevels) {
        HX_msg_Print(kSevBoth, 1022, nullptr);
        status = kHxLayoutStatus;
        return;
    }
    const std::int32_t E = RECBUF.next;
    HX_rec_PutWord(E, 0);
    HX_rec_PutWord(E + 1, 0);
    // The front part grows downwards so that the level table ends at word 127 whatever the number
    // of levels. With P = 3 and N = 2, base is 85, the header starts at 90, the table at 117, the
    // levels fill 122 to 124, a zero stands at 125 and the negative levels fill 126 and 127. With
    // 89 levels base is 1, the lowest position allowed.
    base = 90 - P - N;
    // Counts from the first word of the level table through the second closing zero word, both
    // included. In the example above, with E = 1000, that is 1001 - 117 + 1 = 885 words.
    const std::uint32_t bodyWords = static_cast<std::uint32_t>(E + 1 - (base + 32) + 1);
    putText(base, HXRUN.memberName.c_str(), HXRUN.memberName.size(), 20);
    memberHeader(base + 5, entry.id, entry.field, bodyWords, kind);
    const std::int32_t t = base + 32;  // the level table
    // The distance of the last body word from word 128, the word after the table: E = 1000 gives
    // 873.
    HX_rec_PutWord(t, HX_real_ToHostWord(static_cast<float>(E + 1 - 128)));
    HX_rec_PutWord(t + 1, HX_real_ToHostWord(hxfix::kCheckCount));
    HX_rec_PutWord(t + 2, HX_real_ToHostWord(static_cast<float>(P)));
    HX_rec_PutWord(t + 3, HX_real_ToHostWord(static_cast<float>(-N - hxfix::kCountOffset)));
    HX_rec_PutWord(t + 4, 0);
    for (int i = 0; i < P; ++i) HX_rec_PutWord(t + 5 + i, levels[static_cast<std::size_t>(i)]);
    HX_rec_PutWord(t + 5 + P, 0);
    // The caller hands these over deepest first, so the word of level -1 lands last, at word 127,
    // and deeper levels stand before it.
    for (int i = 0; i < N; ++i) HX_rec_PutWord(t + 6 + P + i, negative[static_cast<std::size_t>(i)]);
    // The closing header repeats the count, field and kind of the opening one under the identifier
    // kHxEndName. It starts at last + 1, where HX_exp_WriteDrawing later reads its 27 words.
    memberHeader(E + 2, kHxEndName, entry.field, bodyWords, kind);
    last = E + 1;
    status = 0;
}

// Closes the transfer file with the header image kept in HXRUN.closing. A nonzero first means that
// no drawing got as far as writing members, so there is nothing to close and the result is 0.
// Returns 1 when closing fails.
int HX_exp_FinishFile(int first) {
    int r = 0;
    if (first == 0 && XFEROUT.open) r = HX_exp_CloseFile(HXRUN.closing) != 0 ? 1 : 0;
    HXRUN.written = false;
    return r;
}

// Writes one eleven-word record for each stored display list row. A row that cannot be read gives
// status 1, a failed write gives the writer's own status; the caller needs the difference, because
// buffer full is reported with another message. Records written before the failure stay in the
// buffer.
void HX_exp_WriteDisplayListRecords(std::int16_t& status) {
    status = 0;
    const int count = std::min<int>(DSP_dlist_StoredCount(), kDisplayListRows);
    // Stored entries are numbered from 1, and the same number goes into word 6 of the record.
    for (int n = 1; n <= count; ++n) {
        std::uint8_t e[kDisplayListEntryBytes] = {};
        if (DSP_dlist_ReadStoredEntry(n, e) != 0) {
            status = 1;
            return;
        }
        std::uint32_t w[11] = {};
        w[0] = 0x00020000u | 203u;
        std::uint8_t id[20];
        HX_exp_TextField(reinterpret_cast<const char*>(e + dlrow::id), 20, id, sizeof id);
        for (int i = 0; i < 5; ++i)
            w[1 + i] = std::uint32_t{id[4 * i]} << 24 | std::uint32_t{id[4 * i + 1]} << 16 |
                       std::uint32_t{id[4 * i + 2]} << 8 | id[4 * i + 3];
        w[6] = static_cast<std::uint32_t>(n);
        // The flag goes into the highest byte, where the host reads the first byte of a word: a
        // shown value of 1 becomes 0x01000000.
        w[7] = static_cast<std::uint32_t>(le::s16(e + dlrow::shown) & 0xFF) << 24;
        w[8] = static_cast<std::uint32_t>(static_cast<std::uint16_t>(le::s16(e + dlrow::order)));
        w[9] = static_cast<std::uint32_t>(static_cast<std::uint16_t>(le::s16(e + dlrow::colour)));
        // Same placing as the shown flag, with the three lower bytes fixed: a plotted value of 1
        // gives 0x01FF4040.
        w[10] = static_cast<std::uint32_t>(le::s16(e + dlrow::plotted) & 0xFF) << 24 | 0x00FF4040u;
        std::int32_t pos = 0;
        HX_rec_PutWords({1, 0, 10, 0}, 11, w, pos, status);
        if (status != 0) return;
    }
}

namespace {
// The first records: the placement of level 0 and two coded records.
void firstRecords(std::int16_t& st) {
    // The placement of the first-level container (its view), else of the
    // first container of the directory.
    float pl[5] = {0, 0, 1, 0, 1};
    // The two characters of the container name are packed in one number, the first character in
    // the low byte.
    char name[2] = {static_cast<char>(kFirstContainerName & 0xFF), static_cast<char>(kFirstContainerName >> 8)};
    ElementHandle first{}, view{};
    Status err = 0;
    MS_cont_FindByName(1, name, first, err);
    if (err != 0) {
        std::uint16_t word = 0;
        // Starting from an empty handle yields the first container of the directory. If that is
        // empty as well, first.number stays 0 and the default placement above is written.
        MS_root_NextContainer(ElementHandle{}, first, word);
    }
    std::int16_t changed = 0;
    if (first.number != 0) MS_cont_GetViewElement(first, view);
    if (view.number != 0) {
        std::int16_t attr[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(view, attr, len);
        // The placement is taken over only from a type-2000 element with at least five data words,
        // the number read below. Otherwise the defaults 0, 0, 1, 0, 1 stand and changed stays 0.
        if (attr[0] == 2000 && len >= 5) {
            std::uint32_t d[5];
            MS_elem_ReadData(view, 5, 0, d);
            std::memcpy(pl, d, sizeof pl);
            changed = attr[2] == 1 ? 1 : 0;
        }
    }
    std::int32_t pos = 0;
    // This must remain the first record put into the buffer, because writeLevels enters
    // kHxRecordsStart as the view record of level 0 without looking it up.
    HX_rec_PutReals({changed, 1, 5, 0}, 5, pl, pos, st);
    if (st) return;
    std::uint32_t v[64] = {};
    // Sets the fourth word of each group of sixteen, that is words 3, 19, 35 and 51; the other
    // sixty stay zero.
    for (int g = 0; g < 4; ++g) v[g * 16 + 3] = std::bit_cast<std::uint32_t>(9.0f);
    HX_exp_PutCodedRecord(HX_exp_MakeCodeWord(-29, 4, 64), v, pos, st);
    if (st) return;
    // The view slots of the model (its type-3017 element): seven groups of
    // four, the third value negated, a fourth outside the accepted range 1.
    std::uint32_t z[28] = {};
    const std::uint32_t slots = MS_dir_ReadDword(kRootViewSlotsDword) & 0xFFFF;
    const ElementHandle vs{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), static_cast<std::uint16_t>(slots)};
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    // The element number comes from a root word, so it is checked against the element limit before
    // the type is read. When the check fails, type stays 0 and the record below is still written,
    // with 28 zeros.
    if (slots != 0 && slots < CURMODEL.header.elementLimit) MS_elem_GetType(vs, type, sub, flag, len);
    if (type == 3017 && len >= 28) {
        std::uint32_t d[28];
        MS_elem_ReadData(vs, 28, 0, d);
        for (int g = 0; g < 7; ++g) {
            float q[4];
            std::memcpy(q, d + 4 * g, sizeof q);
            q[2] = -q[2];
            // Written as a negated range test so that a value that is not a number, for which both
            // comparisons are false, is replaced by 1 as well.
            if (!(q[3] >= kViewSlotLow && q[3] <= kViewSlotHigh)) q[3] = 1.0f;
            for (int k = 0; k < 4; ++k) z[4 * g + k] = HX_real_ToHostWord(q[k]);
        }
    }
    HX_exp_PutCodedRecord(HX_exp_MakeCodeWord(-28, 4, 28), z, pos, st);
}

// Writes one element; a refusal or an element of no length counts as a
// warning of the drawing, the buffer-full status ends the level.
void writeOne(const ElementHandle& h, std::int16_t& st) {
    // Folds the result of one element into the status of the whole drawing. Buffer full overrides
    // whatever st held; kHxNoLength leaves st alone; any other nonzero result raises st from 0 to
    // 1. A later success does not clear an earlier warning.
    std::int16_t s = 0;
    HX_exp_WriteElement(h, HostReleaseLevel, s);
    if (s == kHxBufferFull) st = s;
    else if (s != 0 && s != kHxNoLength && st == 0) st = 1;
}

// Every element of the current container (or open sub-container) on the
// chains of the scan state, but skip and the types the filter refuses.
template <class Filter>
void writeChains(std::int16_t& st, std::uint16_t skip, Filter take) {
    ElementHandle h{}, next{};
    // The step limit ends the walk even if a damaged chain leads back into itself.
    std::int64_t steps = MS_cont_WalkStepLimit();
    for (MS_cont_NextElement(h, next); next.number != 0 && steps-- > 0; h = next, MS_cont_NextElement(h, next)) {
        // The skipped element is one the caller has already written, such as a placement. Passing
        // 0 skips nothing, because an element number of 0 ends the loop before this test.
        if (next.number == skip) continue;
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(next, type, sub, flag, len);
        if (!take(type)) continue;
        writeOne(next, st);
        if (st == kHxBufferFull) return;
    }
}

bool blankName(const char name[8]) {
    // Eight zeros or eight blanks count as no name. A mixture of the two does not, nor does a name
    // such as one letter followed by seven blanks.
    bool zero = true, blank = true;
    for (int i = 0; i < 8; ++i) {
        zero = zero && name[i] == 0;
        blank = blank && name[i] == ' ';
    }
    return zero || blank;
}

// The negative levels: the named containers of the root's list, -1 first.
// negative gets their placement-point words, deepest first.
void writeNegativeLevels(std::vector<std::uint32_t>& negative, std::int16_t& st) {
    std::vector<ElementHandle> listed;
    ElementHandle cur{}, next{};
    std::int16_t pos = 0;
    MS_elem_NextListedContainer(cur, next, pos);
    const std::uint16_t firstNumber = next.number;
    // The list is treated as a ring: meeting the first container's number again ends the
    // collection. The limit of 256 covers a list that runs into a ring without passing its first
    // entry.
    while (next.number != 0 && listed.size() < 256) {
        listed.push_back(next);
        cur = next;
        MS_elem_NextListedContainer(cur, next, pos);
        if (next.number == firstNumber) break;
    }
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < listed.size() && st != kHxBufferFull; ++i) {
        const ElementHandle c = listed[i];
        HXEXP.level = static_cast<std::int16_t>(-static_cast<int>(i) - 1);
        HXEXP.container = ElementHandle{};
        // Cleared for each container, so that one without a recorded placement ends up with
        // kHxNoPlacementWord rather than with the position of the container before it.
        HXEXP.placementRecord = 0;
        MS_cont_SetOpenSub(1, c);
        ScanStateGuard guard;
        MS_scan_Reset();
        // Items are collected in a single list for the whole drawing. The size at this point marks
        // where the items of this level begin, so that HX_exp_CompleteItemRecords fills in just
        // those.
        const std::size_t firstItem = HXEXP.items.size();
        char name[8];
        Status err = 0;
        MS_elem_GetContainerName(c, name, err);
        std::uint16_t placement = 0;
        if (err == 0 && !blankName(name)) {
            // The placement element stands in the low half of payload dword 12.
            std::uint32_t d = 0;
            MS_elem_ReadData(c, 1, 12, &d);
            placement = static_cast<std::uint16_t>(d & 0xFFFF);
            // Preset to 1 so that a placement number of 0, which is not looked up, is handled like
            // an element that is no longer live.
            Status live = 1;
            if (placement != 0) MS_elem_CheckHandle({c.model, placement}, live);
            if (live != 0) placement = 0;
            // The placement goes ahead of the name records and of the other elements. Its number
            // is then passed to writeChains as the one to skip, otherwise it would be written
            // twice.
            if (placement != 0) writeOne({c.model, placement}, st);
            if (st != kHxBufferFull) {
                std::int16_t cs = 0;
                HX_exp_WriteContainerRecords(c, placement != 0, cs);
                if (cs != 0) st = cs;
            }
        }
        if (st != kHxBufferFull) writeChains(st, placement, [](std::int16_t) { return true; });
        // Has to wait until the elements of the level are written: item records refer to other
        // records by position, and an element not yet written has none.
        if (st != kHxBufferFull) HX_exp_CompleteItemRecords(firstItem);
        words.push_back(HXEXP.placementRecord != 0 ? static_cast<std::uint32_t>(HXEXP.placementRecord & 0xFFFF)
                                                   : kHxNoPlacementWord);
        MS_cont_SetOpenSub(0, c);
    }
    // Turns the order round for the level table: words gathered for levels -1, -2, -3 are returned
    // as -3, -2, -1.
    negative.assign(words.rbegin(), words.rend());
}

// The non-negative levels: the containers of the directory from the first
// one named with the first-level name, in directory order.
void writeLevels(std::vector<std::uint32_t>& levels, std::int16_t& st) {
    std::uint16_t name = 0;
    const int count = MS_root_ContainerCount();
    // The first-level container leads; the others follow it in directory order.
    std::vector<std::pair<ElementHandle, int>> walk;
    {
        // Index of the first-level container in the directory. It stays 0 when no container has
        // that name, and the directory is then taken from its beginning.
        int start = 0;
        ElementHandle any{}, n2{};
        for (int i = 0; i < count; ++i) {
            MS_root_NextContainer(any, n2, name);
            if (n2.number == 0) break;
            if (name == static_cast<std::uint16_t>(kFirstContainerName)) { start = i; break; }
            any = n2;
        }
        ElementHandle c{};
        std::vector<ElementHandle> dir;
        for (int i = 0; i < count; ++i) {
            MS_root_NextContainer(c, n2, name);
            if (n2.number == 0) break;
            dir.push_back(n2);
            c = n2;
        }
        for (std::size_t i = 0; i < dir.size(); ++i) {
            // Rotates the directory so that the first-level container becomes level 0 and
            // containers before it follow at the end. With four containers and start = 2 the order
            // is 3, 4, 1, 2, counted from 1; that directory position is kept beside the handle as
            // the view index, independent of the level number.
            const std::size_t k = (static_cast<std::size_t>(start) + i) % dir.size();
            walk.push_back({dir[k], static_cast<int>(k) + 1});
        }
    }
    for (std::size_t i = 0; i < walk.size() && st != kHxBufferFull; ++i) {
        const ElementHandle c = walk[i].first;
        HXEXP.level = static_cast<std::int16_t>(i);
        HXEXP.container = c;
        HXEXP.viewIndex = static_cast<std::int16_t>(walk[i].second);
        // Both positions go into the level table at the end of the pass, so values left from the
        // previous level must not survive.
        HXEXP.viewRecord = HXEXP.matrixRecord = 0;
        MS_cont_SetCurrent(c);
        const std::size_t firstItem = HXEXP.items.size();
        // The sheet record belongs to level 0 and precedes its elements. Failures other than
        // buffer full do not stop the level.
        if (i == 0) {
            std::int16_t ss = 0;
            HX_exp_WriteSheetRecord(ss);
            if (ss == kHxBufferFull) { st = ss; break; }
        }
        ScanStateGuard guard;
        // The views of the level first, its transform before the first one.
        MS_scan_SetClasses(6, 7, 0, 0, 0, 0, 0, 0, 0);
        ElementHandle matrix{};
        MS_cont_GetMatrixElement(c, matrix);
        // A level without a transform counts as done from the start. Otherwise the transform is
        // written just before the first type-2000 element found; on a level that has no such
        // element it is not written, as the second walk leaves type 3006 out.
        bool matrixDone = matrix.number == 0;
        {
            ElementHandle e{}, n{};
            std::int64_t steps = MS_cont_WalkStepLimit();
            for (MS_cont_NextElement(e, n); n.number != 0 && steps-- > 0; e = n, MS_cont_NextElement(e, n)) {
                std::int16_t type = 0, sub = 0, flag = 0, len = 0;
                MS_elem_GetType(n, type, sub, flag, len);
                if (type != 2000) continue;
                if (!matrixDone) {
                    std::int16_t mt = 0;
                    MS_elem_GetType(matrix, mt, sub, flag, len);
                    if (mt == 3006) writeOne(matrix, st);
                    matrixDone = true;
                    if (st == kHxBufferFull) break;
                }
                writeOne(n, st);
                if (st == kHxBufferFull) break;
            }
        }
        if (st != kHxBufferFull) {
            // The first walk was narrowed to certain classes. The scan has to be reset before the
            // second one, which takes what the first left: everything but types 2000 and 3006.
            MS_scan_Reset();
            writeChains(st, 0, [](std::int16_t type) { return type != 2000 && type != 3006; });
        }
        if (st != kHxBufferFull) HX_exp_CompleteItemRecords(firstItem);
        // Level 0 writes no view record of its own: its placement is the
        // first record of the body, which the level table names for it.
        if (i == 0) HXEXP.viewRecord = kHxRecordsStart;
        // One word per level, the transform's record position in the high half and the view's in
        // the low half. Positions 300 and 340 give 0x012C0154; a missing record leaves its half 0.
        levels.push_back(static_cast<std::uint32_t>(HXEXP.matrixRecord & 0xFFFF) << 16 |
                         static_cast<std::uint32_t>(HXEXP.viewRecord & 0xFFFF));
    }
}

// The closing records of the drawing, in their order.
void closingRecords(std::int16_t& st) {
    // Runs after all levels, because the item table needs the positions of every item record. Only
    // buffer full ends the sequence; another nonzero status, such as that of a size table that
    // does not exist, is dropped and the next record is tried.
    std::int16_t s = 0;
    Status err = 0;
    ElementHandle grid{};
    GridHeader gh;
    float origin[2], xs[kGridMaxSpacings], ys[kGridMaxSpacings];
    // Merely asks whether the drawing has a grid. The values read here are not used, since
    // HX_exp_WriteGridRecord reads them again.
    MS_grid_Access(1, grid, gh, origin, xs, ys, err);
    if (err == 0) {
        HX_exp_WriteGridRecord(s);
        if (s == kHxBufferFull) { st = s; return; }
    }
    HX_exp_WriteItemTable(s);
    if (s == kHxBufferFull) { st = s; return; }
    if (HXEXP.flags.style) {
        HX_exp_WriteStyleTable(s);
        if (s == kHxBufferFull) { st = s; return; }
    }
    if (HXEXP.flags.size) {
        HX_exp_WriteSizeTable(1, s);
        if (s == kHxBufferFull) { st = s; return; }
    }
    if (HXEXP.flags.noteSize) {
        HX_exp_WriteSizeTable(2, s);
        if (s == kHxBufferFull) { st = s; return; }
    }
    if (HXEXP.flags.byte5) {
        HX_exp_WriteColourRecord(s);
        if (s == kHxBufferFull) { st = s; return; }
    }
    // Needed because the release record leaves its status argument unset below level 2000; without
    // this, the status of an earlier record would be taken for its own.
    s = 0;
    HX_exp_WriteReleaseRecord(s);
    if (s == kHxBufferFull) st = s;
}
}  // namespace

// Copies the frame values of the open drawing out of the header's state block. When the block says
// no frame is present, the cleared values remain; their size then keeps HX_exp_WriteSheetRecord
// from writing and adds nothing to the member kind. The drawing must already be open.
void HX_exp_RememberSheet() {
    namespace f = hxfix::frame;
    SheetValues& sv = HXRUN.sheet;
    sv = SheetValues{};
    const std::uint8_t* hd = DWF_head_StateBlock();
    if (le::u16(hd + f::kPresent) != 1) return;
    sv.size = le::f32(hd + f::kSize);
    sv.angle = le::f32(hd + f::kAngle);
    sv.corner[0] = le::f32(hd + f::kOriginX);
    sv.corner[1] = le::f32(hd + f::kOriginY);
    sv.lengths[0] = le::f32(hd + f::kLength1);
    sv.lengths[1] = le::f32(hd + f::kLength2);
    std::memcpy(sv.format, hd + f::kFormatName, 20);
    for (char& c : sv.format)
        if (c == 0) c = ' ';
    // The number counts only with a real format name: when the first eight characters equal
    // kHxNoFormat it is set to 0, which the sheet record later writes as 99.
    sv.formatNumber = std::memcmp(sv.format, kHxNoFormat, 8) == 0 ? 0 : le::s16(hd + f::kFormatNumber);
    sv.subNumber = le::s16(hd + f::kSecondNumber);
    // The drawing's text height is kept on the model root (key 5010).
    std::uint32_t v = 0;
    const ElementHandle root{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), 1};
    if (MS_elem_ReadSecondaryEntry(root, 5010, v) == 0) sv.textHeight = std::bit_cast<float>(v);
}

// Makes the drawing current and reports its kind. In run modes other than 1 the drawing is already
// the current one, so only its sheet values are fetched. Otherwise it comes from the switch's file
// or is looked up and opened. Any refusal prints a message and gives kHxLayoutStatus.
void HX_exp_OpenDrawing(const HxListEntry& entry, std::int16_t& kind, std::int16_t& status) {
    status = 0;
    kind = entry.state == 2 ? 2 : 0;
    HXRUN.sheet = SheetValues{};
    if (ExchangeRunMode != 1) {
        HX_exp_RememberSheet();
        return;
    }
    std::uint8_t stored[kDrawingEntryBytes] = {};
    std::int16_t s = 0;
    if (HxDrawingSwitch != 0) {
        // The drawing comes from the file of the command line's switch.
        s = HX_bin_TransferDrawing(2, entry, kWorkModelNumber, 1);
        if (s == -1) {
            char text[80];
            std::snprintf(text, sizeof text, "The drawing %.20s is not in the library file.", entry.id);
            HX_msg_Print(kSevBoth, 1025, text);
            status = kHxLayoutStatus;
            return;
        }
        // Statuses 12, 18 and 28 are let through here, because the block further down has a
        // message for each of them and serves both ways of getting the drawing.
        if (s != 0 && s != 12 && s != 18 && s != 28) {
            char text[120];
            std::snprintf(text, sizeof text, "The binary transfer of %.20s failed (status %d).", entry.id, s);
            HX_msg_Print(kSevBoth, 1025, text);
            status = kHxLayoutStatus;
            return;
        }
        if (s == 0) DWF_head_GetEntry(stored);
    } else {
        std::int16_t overlay = 0;
        s = static_cast<std::int16_t>(HX_ctl_FindDrawing(entry, overlay, stored));
    }
    // A drawing transferred through the switch is already in the work model, so opening applies
    // only to one found by HX_ctl_FindDrawing.
    if (s == 0 && HxDrawingSwitch == 0) {
        // The batch run has no owner: a drawing reserved for one is refused.
        char owner[8];
        std::memset(owner, ' ', sizeof owner);
        s = DWF_file_OpenDrawing(stored, owner, kWorkModelNumber, 1, 0);
    }
    if (s != 0) {
        if (s == 12) HX_msg_Print(kSevBoth, 999, entry.id);
        else if (s == 18) {
            char text[80];
            std::snprintf(text, sizeof text, "The drawing %.20s is reserved for an owner.", entry.id);
            HX_msg_Print(kSevBoth, 1013, text);
        }
        else if (s == 28) HX_msg_Print(kSevBoth, 7, nullptr);
        else HX_msg_Print(kSevBoth, 26, &entry);
        status = kHxLayoutStatus;
        return;
    }
    const std::int16_t state = dwent::word(stored, kEntryStateOffset);
    // State 2 gives kind 2, state 3 gives kind 1, any other 0. HX_exp_WriteDrawing only asks
    // whether the kind is nonzero.
    kind = state == 2 ? 2 : state == 3 ? 1 : 0;
    // The root's two counts must leave room for the member's level table.
    std::int16_t n = 0, index = 0;
    ElementHandle last{};
    Status err = 0;
    MS_elem_GetRootContainer(n, index, last, err);
    // Checked before any record is written, so that a drawing with too many levels is refused
    // early. The function still goes on to the sheet values; the status makes the caller give the
    // drawing up.
    if (n + index > 64) {
        HX_msg_Print(kSevBoth, 1022, nullptr);
        status = kHxLayoutStatus;
    }
    HX_exp_RememberSheet();
}

// Exports one drawing from opening to closing header. Status 0 means complete, 1 written with
// elements refused, 2 this drawing not written, 3 a failure that also sets error to 1. The caller
// passes the same first to each drawing of a run; it drops to 0 once members have been handed to
// the file.
void HX_exp_WriteDrawing(int& first, int last, const HxListEntry& entry, int& error, std::int16_t& status) {
    status = 0;
    HX_exp_ResetElementState();
    if (first) {
        HXRUN.written = false;
        std::memset(HXRUN.closing, 0, sizeof HXRUN.closing);
    }
    HX_msg_Print(kSevBoth, 1006, &entry);
    bool opened = true;
    std::int16_t kind = 0;
    // The buffer lasts for one drawing: it is allocated here and freed at the end on every path,
    // including those where opening or writing fails.
    if (HX_rec_AllocBuffer(HXRUN.capacity) != 0) {
        status = 3;
        error = 1;
        opened = false;
    } else {
        std::int16_t os = 0;
        HX_exp_OpenDrawing(entry, kind, os);
        if (os != 0) {
            status = 2;
            opened = false;
        }
    }
    if (opened) {
        // Part references read their rows from the drawing's container table.
        Status ts = 0;
        MS_model_LoadContainerTable(1, ts);
        std::int16_t st = 0;
        firstRecords(st);
        if (st != 0) {
            status = 3;
            error = 1;
            HX_msg_Print(kSevBoth, 34, entry.id);
        } else {
            // A drawing's display list is written with it (the current
            // drawing of a catalogue run only with the first member).
            if (!(ExchangeRunMode == 3 && !first)) {
                HX_exp_WriteDisplayListRecords(st);
                // Buffer full is left to the common check further down. Any other failure sets
                // status to 2, which skips the levels and the closing records, so no member is
                // made from an incomplete display list.
                if (st != 0 && st != kHxBufferFull) {
                    HX_msg_Print(kSevBoth, 33, entry.id);
                    status = 2;
                }
                if (st == 0) HX_exp_WriteColourRecord(st);
            }
            // Keep the current container, open sub-container and view of a
            // catalogue run's drawing.
            const std::uint16_t keptContainer = CURMODEL.header.container, keptSub = CURMODEL.header.subContainer,
                                keptView = CURMODEL.header.view;
            std::vector<std::uint32_t> levels, negative;
            if (st == 0) writeNegativeLevels(negative, st);
            if (st != kHxBufferFull && status != 2) writeLevels(levels, st);
            if (st != kHxBufferFull && status != 2) {
                // Kept apart from st so that a harmless status of the closing records does not
                // turn a complete drawing into one with warnings.
                std::int16_t cst = 0;
                closingRecords(cst);
                if (cst == kHxBufferFull) st = cst;
            }
            // writeLevels makes one container after another current. Without putting these three
            // fields back, a catalogue run would leave its drawing on the last container written.
            CURMODEL.header.container = keptContainer;
            CURMODEL.header.subContainer = keptSub;
            CURMODEL.header.view = keptView;
            if (st == kHxBufferFull) {
                HX_msg_Print(kSevBoth, 1023, nullptr);
                status = 2;
            } else if (status == 2) {
                // the display list could not be read
            } else {
                // Refused elements lower the result to a warning, yet the member is still laid out
                // and written.
                if (st != 0) status = 1;
                std::int32_t base = 0, end = 0;
                std::int16_t ls = 0;
                // The member's kind: 2 for a reserved or state-3 drawing, plus 1 with a sheet frame.
                const std::int16_t memberKind =
                    static_cast<std::int16_t>((kind != 0 ? 2 : 0) + (HXRUN.sheet.size > 0 ? 1 : 0));
                HX_exp_WriteMemberLayout(levels, negative, entry, memberKind, base, end, ls);
                if (ls != 0) {
                    status = 2;
                } else {
                    if (HX_exp_WriteMembers(base, end, first) != 0) {
                        status = 3;
                        error = 1;
                    }
                    first = 0;
                    HXRUN.written = true;
                    // Saves the closing header, 27 words or 108 bytes, high byte first. The buffer
                    // is freed before the file is closed, so HX_exp_FinishFile needs this copy.
                    for (int i = 0; i < 27; ++i) {
                        const std::uint32_t w = HX_rec_GetWord(end + 1 + i);
                        HXRUN.closing[4 * i] = static_cast<std::uint8_t>(w >> 24);
                        HXRUN.closing[4 * i + 1] = static_cast<std::uint8_t>(w >> 16);
                        HXRUN.closing[4 * i + 2] = static_cast<std::uint8_t>(w >> 8);
                        HXRUN.closing[4 * i + 3] = static_cast<std::uint8_t>(w);
                    }
                }
            }
        }
    }
    // Done even when this last drawing failed, so that the members of earlier drawings still get a
    // properly closed file.
    if (last && HX_exp_FinishFile(first) != 0) {
        status = 3;
        error = 1;
    }
    HX_rec_FreeBuffer();
}

namespace {
std::uint32_t textWord(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}
// Packs two numbers in a word, each cut to 16 bits: 1 and 6 give 0x00010006. The cut through an
// unsigned type keeps a negative low value from spilling into the high half.
std::uint32_t halves(std::int32_t high, std::int32_t low) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16 | static_cast<std::uint16_t>(low);
}
// The element a data word of the model root names, when it is live and of type.
ElementHandle rootElement(int dataWord, std::int16_t type) {
    const std::uint16_t n = MS_heap_ReadWord(dataWord);
    ElementHandle h{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n};
    // Rejects an empty or out-of-range number before the element is touched. Callers recognise
    // every kind of absence, including a wrong type, by a returned number of 0.
    if (n == 0 || n >= CURMODEL.header.elementLimit) return {};
    std::int16_t t = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, t, sub, flag, len);
    return t == type ? h : ElementHandle{};
}
constexpr int kColourElementWord = 7, kSizeTableWord = 8;

// Record positions of the elements an item refers to: its members after the
// first (a member without a record by those of its own members), then its
// back-references.
void itemPositions(const ElementHandle& item, std::vector<std::uint16_t>& members, std::vector<std::uint16_t>& refs) {
    // A label written as its members has no record of its own: its members' stand for it.
    auto pos = [](const ElementHandle& h) -> std::uint16_t {
        // Yields 0 for an element without a record, and also for a number beyond the table, so a
        // reference to something not exported is simply left out.
        const std::uint16_t p = h.number < HXEXP.positions.size() ? HXEXP.positions[h.number] : 0;
        return p == static_cast<std::uint16_t>(kHxWrittenAsMembers) ? 0 : p;
    };
    std::int16_t type = 0, m = 0, b = 0, firstLen = 0;
    MS_memb_GetMemberCount(item, type, m, b, firstLen);
    std::vector<ElementHandle> hs(static_cast<std::size_t>(std::max<int>(m, 0)));
    if (m > 0) MS_memb_ReadMemberHandles(item, m, 0, hs.data());
    // Starts at 1 to pass over the first member. A member without a record is opened one level
    // deep; members nested further down are not searched.
    for (std::size_t i = 1; i < hs.size(); ++i) {
        if (hs[i].number == 0) continue;
        if (pos(hs[i]) != 0) {
            members.push_back(pos(hs[i]));
            continue;
        }
        std::int16_t t2 = 0, m2 = 0, b2 = 0, f2 = 0;
        MS_memb_GetMemberCount(hs[i], t2, m2, b2, f2);
        std::vector<ElementHandle> inner(static_cast<std::size_t>(std::max<int>(m2, 0)));
        if (m2 > 0) MS_memb_ReadMemberHandles(hs[i], m2, 0, inner.data());
        for (const ElementHandle& h : inner)
            if (h.number != 0 && pos(h) != 0) members.push_back(pos(h));
    }
    const int nb = MS_ref_CountBackReferences(item);
    std::vector<ElementHandle> back(static_cast<std::size_t>(std::max(nb, 0)));
    if (nb > 0) MS_ref_ReadBackReferences(item, nb, 0, back.data());
    for (const ElementHandle& h : back)
        if (h.number != 0 && pos(h) != 0) refs.push_back(pos(h));
}
}  // namespace

// Second pass over item records already in the buffer, from index first on: it fills their
// reference slots and writes the final counts. Each record must have been written with enough
// room, since nothing is moved or lengthened here.
void HX_exp_CompleteItemRecords(std::size_t first) {
    for (std::size_t i = first; i < HXEXP.items.size(); ++i) {
        const WrittenItem& it = HXEXP.items[i];
        std::vector<std::uint16_t> members, refs;
        itemPositions(it.h, members, refs);
        // The record holds the slots it was sized for: no more are filled.
        const int payload = static_cast<int>(HX_rec_GetWord(it.position) & 0xFFFF) - 1;
        // Two positions share a word, and two payload words are taken by other data. A length of 8
        // in the header gives payload 7 and 10 slots, which are words 3 to 7 of the record.
        const std::size_t slots = static_cast<std::size_t>(std::max(0, 2 * (payload - 2)));
        std::vector<std::uint16_t> all = members;
        all.insert(all.end(), refs.begin(), refs.end());
        // Members take precedence over back-references when room is short. With 10 slots, 7
        // members and 6 back-references, all members and the first 3 back-references are kept.
        if (all.size() > slots) {
            all.resize(slots);
            if (members.size() > slots) members.resize(slots);
            refs.resize(slots - members.size());
        }
        for (std::size_t k = 0; k < all.size(); k += 2) {
            const std::uint16_t lo = k + 1 < all.size() ? all[k + 1] : 0;
            HX_rec_PutWord(it.position + 3 + static_cast<std::int32_t>(k / 2), halves(all[k], lo));
        }
        // Written after the cut, so that the two counts agree with the slots really filled; the
        // reader needs them to tell members from back-references.
        HX_rec_PutWord(it.position + 2, halves(static_cast<std::int32_t>(members.size()),
                                               static_cast<std::int32_t>(refs.size())));
    }
}

// Writes the name record of a negative level, preceded by a placement at 0, 0 when the container
// has none of its own. A container whose name cannot be read gets neither, with status 0.
void HX_exp_WriteContainerRecords(const ElementHandle& container, bool hasPlacement, std::int16_t& status) {
    status = 0;
    char name[8];
    Status err = 0;
    MS_elem_GetContainerName(container, name, err);
    if (err != 0) return;
    std::int32_t pos = 0;
    if (!hasPlacement) {
        const float zero[2] = {0, 0};
        HX_rec_PutReals({0, 1, 1, HXEXP.level}, 2, zero, pos, status);
        if (status != 0) return;
    }
    std::uint8_t host[8];
    HX_exp_TextField(name, 8, host, 8);
    const std::uint32_t w[3] = {HX_exp_MakeCodeWord(-43, 1, 2), textWord(host), textWord(host + 4)};
    HX_rec_PutWords({1, 5, 15, HXEXP.level}, 3, w, pos, status);
}

void HX_exp_WriteSheetRecord(std::int16_t& status) {
    status = 0;
    SheetValues& sv = HXRUN.sheet;
    // Besides meaning that there is no sheet, a size of zero must not get past this line, because
    // the record holds 1 / size.
    if (!(sv.size > 0)) return;
    float scale = 1.0f;
    MS_model_GetScale(scale);
    // The default text height, unless the header's is at least the minimum
    // and the model root keeps a size value (key 5010) above it.
    float height = kHxDefaultTextHeight;
    if (sv.textHeight >= kHxMinTextHeight) {
        std::uint32_t v = 0;
        const ElementHandle root{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), 1};
        if (MS_elem_ReadSecondaryEntry(root, 5010, v) == 0 && std::bit_cast<float>(v) > kHxMinTextHeight)
            height = std::bit_cast<float>(v);
    }
    // Entries 6, 10, 11, 14 and 15 are zero on purpose: they hold words that are not reals and are
    // stored over the converted values below. Entry k stands at pos + 1 + k, so entry 10 is the
    // word at pos + 11.
    const float r[16] = {sv.corner[0], sv.corner[1], std::cos(sv.angle), std::sin(sv.angle), sv.size, scale, 0,
                         sv.angle, 1.0f / sv.size, height, 0, 0, sv.lengths[0], sv.lengths[1], 0, 0};
    std::int32_t pos = 0;
    HX_rec_PutReals({1, 3, 5, 0}, 16, r, pos, status);
    if (status != 0) return;
    // The format's text from the name list, else its own first 8 characters.
    char text[8];
    std::memcpy(text, sv.format, 8);
    std::int16_t number = sv.formatNumber;
    std::string name(sv.format, 20), field;
    std::int32_t listed = 0;
    std::int16_t ns = 0;
    HX_names_Lookup(2, name, listed, field, ns);
    if (ns == 0) {
        std::memset(text, ' ', 8);
        std::memcpy(text, field.data(), std::min<std::size_t>(8, field.size()));
        number = static_cast<std::int16_t>(listed);
    }
    std::uint8_t host[8];
    HX_exp_TextField(text, 8, host, 8);
    HX_rec_PutWord(pos + 7, 0);
    HX_rec_PutWord(pos + 11, textWord(host));
    HX_rec_PutWord(pos + 12, textWord(host + 4));
    // Without a format number the word is 0 and 99; otherwise the second number goes in the high
    // half and the format number in the low half.
    HX_rec_PutWord(pos + 15, number == 0 ? halves(0, 99) : halves(sv.subNumber, number));
    HX_rec_PutWord(pos + 16, 0);
}

void HX_exp_WriteColourRecord(std::int16_t& status) {
    status = 0;
    const ElementHandle c = rootElement(kColourElementWord, 3100);
    if (c.number == 0) return;
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(c, type, sub, flag, len);
    std::vector<std::uint32_t> p(static_cast<std::size_t>(std::max<int>(len, 0)), 0);
    if (len > 0) MS_elem_ReadData(c, len, 0, p.data());
    // The length that makes the element complete depends on its subtype. A shorter one still
    // supplies the user colours it has, but its first six words are replaced by the defaults.
    const int full = sub == 1 ? 135 : kColourRecordWords;
    // Colours are stored as the bytes {level, red, green, blue} from the low
    // end; the host takes them from the high end.
    std::vector<std::uint32_t> w(126, 0);
    if (len >= full) {
        for (int i = 0; i < 6; ++i) w[static_cast<std::size_t>(i)] = HX_rec_Swap32(p[static_cast<std::size_t>(i)]);
    } else {
        const std::uint32_t def[6] = {0x78780005u, 0x0501060Bu, 0x080A04D0u, 0, 0, 0x04030201u};
        std::copy(def, def + 6, w.begin());
    }
    // Fixes the low half at 5 whatever the element held and keeps the high half; the default
    // 0x78780005 passes through unchanged.
    w[0] = (w[0] & 0xFFFF0000u) | 5u;
    for (int c2 = 0; c2 < kUserColours; ++c2)
        if (6 + c2 < len) w[static_cast<std::size_t>(6 + c2)] = HX_rec_Swap32(p[static_cast<std::size_t>(6 + c2)]);
    // Words past the full length are appended directly after the 126 fixed ones, so the record
    // grows with the element.
    for (int i = full; i < len; ++i) w.push_back(HX_rec_Swap32(p[static_cast<std::size_t>(i)]));
    std::int32_t pos = 0;
    HX_rec_PutWords({0, 0, kHxColourRecordKind, 0}, static_cast<int>(w.size()), w.data(), pos, status);
}

// Both variants write the same table and differ in the first word, 4 or 310. A missing table gives
// status 1, which closingRecords passes over.
void HX_exp_WriteSizeTable(int variant, std::int16_t& status) {
    status = 0;
    const ElementHandle t = rootElement(kSizeTableWord, 3120);
    if (t.number == 0) { status = 1; return; }
    std::int16_t attr[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(t, attr, len);
    std::vector<std::uint32_t> p(static_cast<std::size_t>(std::max<int>(len, 0)), 0);
    if (len > 0) MS_elem_ReadData(t, len, 0, p.data());
    std::vector<std::uint32_t> w = {variant == 1 ? 4u : 310u};
    // Takes the first word of each pair and drops an unpaired last one: of seven data words,
    // numbers 0, 2 and 4 are used.
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) w.push_back(HX_real_ToHostWord(std::bit_cast<float>(p[i])));
    std::int32_t pos = 0;
    HX_rec_PutWords({static_cast<std::int16_t>(attr[2] == 1 ? 1 : 0), attr[3], 9, HXEXP.level},
                    static_cast<int>(w.size()), w.data(), pos, status);
}

namespace {
// The description of a user style 1..18 in the host's style table: a value,
// a code byte and its words (the pattern number and the dash length).
struct StyleDescription {
    // The value, code and n fields are packed into one word by HX_exp_WriteStyleTable; n tells how
    // many of the four words are in use.
    std::uint16_t value;
    std::uint8_t code;
    std::uint8_t n;
    std::uint32_t words[4];
};
StyleDescription describeStyle(std::int16_t u) {
    // Style 3 becomes value 103, code 2 and two words, the number 3 and the real 3.0 in the host's
    // form.
    return {static_cast<std::uint16_t>(100 + u), 2, 2,
            {static_cast<std::uint32_t>(u), HX_real_ToHost(static_cast<float>(u)), 0, 0}};
}
}  // namespace

// Builds an index with one word per style, followed by the descriptions it points to. The index is
// reserved first, so that descriptions can be appended while their index words are filled in.
void HX_exp_WriteStyleTable(std::int16_t& status) {
    status = 0;
    const int count = static_cast<int>(StyleTable.size());
    std::vector<std::uint32_t> w = {halves(count, 3)};
    w.resize(static_cast<std::size_t>(count) + 1, 0);
    for (int d = 1; d <= count; ++d) {
        const StyleDescription sd = describeStyle(StyleTable[static_cast<std::size_t>(d - 1)]);
        // The start is counted from 1 and must be taken before the description is appended. With
        // two styles the first starts at word 4, takes three words, and the second starts at 7.
        w[static_cast<std::size_t>(d)] = halves(d, static_cast<std::int32_t>(w.size()) + 1);
        w.push_back(std::uint32_t{sd.value} << 16 | std::uint32_t{sd.code} << 8 | sd.n);
        // The first description word shares its place with the style's index number, which is why
        // the loop below begins at 1.
        w.push_back((sd.words[0] & 0xFFFF) << 16 | static_cast<std::uint16_t>(d));
        for (int i = 1; i < sd.n && i < 4; ++i) w.push_back(sd.words[i]);
    }
    std::int32_t pos = 0;
    HX_rec_PutWords({0, 0, kHxStyleTableKind, 0}, static_cast<int>(w.size()), w.data(), pos, status);
}

// Writes a table of record positions followed by a six-word entry with the name of each item. It
// is put down as zeros and then filled in place, so that lists written behind it can still be
// entered. With no items and no lists nothing is written.
void HX_exp_WriteItemTable(std::int16_t& status) {
    status = 0;
    const int n = static_cast<int>(HXEXP.items.size());
    const bool lists = HostReleaseLevel < 2000 && rootElement(kColourElementWord, 3100).number != 0;
    const int Q = n + (lists ? kUserColours : 0);
    if (Q == 0) return;
    const int half = (Q + 1) / 2;
    // Two words lead, then half words of positions, two to a word, then the names. Three items
    // without lists give half = 2 and payload 22: positions at pos + 3 and pos + 4, names from pos
    // + 5 to pos + 22.
    const int payload = 6 * n + half + 2;
    std::vector<std::uint32_t> zero(static_cast<std::size_t>(payload), 0);
    std::int32_t pos = 0;
    HX_rec_PutWords({0, kHxItemTableClass, kHxItemTableKind, 0}, payload, zero.data(), pos, status);
    if (status != 0) return;
    int used = 0;
    auto placeEntry = [&](int e, std::int32_t record) {
        const std::int32_t w = pos + 1 + 2 + (e - 1) / 2;
        std::uint32_t v = HX_rec_GetWord(w);
        // Odd entries take the high half and even ones the low half, so the other half of the word
        // must be read back and preserved: entries 1 and 2 share pos + 3.
        v = e % 2 == 1 ? (v & 0xFFFFu) | static_cast<std::uint32_t>(record & 0xFFFF) << 16
                       : (v & 0xFFFF0000u) | static_cast<std::uint32_t>(record & 0xFFFF);
        HX_rec_PutWord(w, v);
        ++used;
    };
    auto entryWord = [&](int t) { return pos + 1 + half + 6 * t - 4; };
    std::vector<bool> present(static_cast<std::size_t>(n + 1), false);
    for (const WrittenItem& it : HXEXP.items) {
        const int t = it.number;
        // Ignores a number outside 1 to n, which would be stored outside the table, and a second
        // item with a number already used; the first one keeps the entry.
        if (t < 1 || t > n || present[static_cast<std::size_t>(t)]) continue;
        present[static_cast<std::size_t>(t)] = true;
        placeEntry(t, it.position);
        char name[kItemNameChars];
        Status err = 0;
        MS_item_GetName(it.h, name, err);
        std::uint8_t host[20];
        HX_exp_TextField(name, kItemNameChars, host, 20);
        HX_rec_PutWord(entryWord(t), halves(t, 6));
        for (int k = 0; k < 5; ++k) HX_rec_PutWord(entryWord(t) + 1 + k, textWord(host + 4 * k));
    }
    int missing = 0;
    for (int t = 1; t <= n; ++t)
        if (!present[static_cast<std::size_t>(t)]) {
            ++missing;
            HX_rec_PutWord(entryWord(n - missing + 1), halves(0, 6));
        }
    if (lists) {
        int index = n - missing;
        if (index < 1) index = 1;
        else ++index;
        for (int level = 1; level <= kUserColours; ++level) {
            std::int32_t at = 0;
            std::int16_t ls = 0;
            HX_exp_WriteMemberList(level, index, at, ls);
            if (ls == kHxBufferFull) { status = ls; break; }
            // A level with no members writes no list and does not use up a number, so the lists
            // are numbered without gaps.
            if (ls != 0) continue;
            if (index <= 2 * half) placeEntry(index, at);
            ++index;
        }
    }
    used = std::min(used, Q);
    // Filled and free entries. Three used entries in two words give 3 and 1.
    HX_rec_PutWord(pos + 2, halves(used, 2 * half - used));
}

// Writes the list of recorded elements whose sixth attribute equals the level, from the current
// container and the listed ones. Status 1 means none was found, and the buffer is then unchanged.
// It runs after the levels, because it relies on the positions they recorded.
void HX_exp_WriteMemberList(int level, int index, std::int32_t& position, std::int16_t& status) {
    status = 0;
    if (RECBUF.next + 5 > RECBUF.capacity) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    std::int16_t isSub = 0;
    ElementHandle current{};
    MS_cont_GetCurrent(isSub, current);
    std::vector<ElementHandle> containers;
    if (current.number != 0) containers.push_back(current);
    {
        ElementHandle cur{}, next{};
        std::int16_t pos = 0;
        MS_elem_NextListedContainer(cur, next, pos);
        const std::uint16_t firstNumber = next.number;
        while (next.number != 0 && containers.size() < 257) {
            containers.push_back(next);
            MS_elem_NextListedContainer(next, next, pos);
            if (next.number == firstNumber) break;
        }
    }
    static constexpr std::int16_t kTaken[] = {1, 2, 3, 15, 21, 1000, 2110, 3014, 3015, 3016, 3018, 3019, 3020, 3021};
    std::vector<std::uint16_t> taken;
    {
        ScanStateGuard guard;
        for (std::size_t i = 0; i < containers.size(); ++i) {
            if (i > 0) MS_cont_SetOpenSub(1, containers[i]);
            MS_scan_Reset();
            ElementHandle h{}, next{};
            std::int64_t steps = MS_cont_WalkStepLimit();
            for (MS_cont_NextElement(h, next); next.number != 0 && steps-- > 0; h = next, MS_cont_NextElement(h, next)) {
                std::int16_t attr[kAttributeWords] = {};
                std::int16_t len = 0;
                MS_attr_GetAttributes(next, attr, len);
                if (attr[5] != level) continue;
                const std::uint16_t p = next.number < HXEXP.positions.size() ? HXEXP.positions[next.number] : 0;
                // An element without a record of its own has no position the list could name.
                if (p == 0 || p == static_cast<std::uint16_t>(kHxWrittenAsMembers)) continue;
                const std::int16_t t = attr[0];
                const bool kind = std::find(std::begin(kTaken), std::end(kTaken), t) != std::end(kTaken) ||
                                  (t == 2002 && attr[1] != 0);
                if (!kind) continue;
                ElementHandle owner{};
                std::int16_t ownerType[2] = {};
                std::int32_t off = 0;
                std::int16_t secLen = 0;
                // Leaves out an element whose first dimension has a secondary record.
                if (MS_ref_GetFirstDimension(next, owner, ownerType) == 1 &&
                    MS_elem_FindSecondaryRecord(owner, off, secLen) == 0)
                    continue;
                taken.push_back(p);
            }
            if (i > 0) MS_cont_SetOpenSub(0, containers[i]);
        }
        // The loop opened and closed other sub-containers, so the one that was open on entry is
        // opened again.
        if (isSub && current.number != 0) MS_cont_SetOpenSub(1, current);
    }
    if (taken.empty()) { status = 1; return; }
    // An odd count is rounded up and the spare half is stored as 0: five elements take three
    // words.
    const int pairs = static_cast<int>(taken.size() + 1) / 2;
    if (position + 3 + pairs + 2 > RECBUF.capacity) { status = kHxBufferFull; return; }
    for (int k = 0; k < pairs; ++k) {
        const std::size_t a = 2 * static_cast<std::size_t>(k);
        HX_rec_PutWord(position + 3 + k, halves(taken[a], a + 1 < taken.size() ? taken[a + 1] : 0));
    }
    // The level's user colour as the drawing's colour element holds it.
    std::uint32_t colour = 0;
    const ElementHandle c = rootElement(kColourElementWord, 3100);
    std::int16_t ct = 0, csub = 0, cflag = 0, clen = 0;
    if (c.number != 0) MS_elem_GetType(c, ct, csub, cflag, clen);
    // User colours start at data word 6, so level 1 reads word 6. If the element is missing or too
    // short, colour stays 0 and the list is written all the same.
    if (c.number != 0 && 6 + level - 1 < clen) MS_elem_ReadData(c, 1, 6 + level - 1, &colour);
    const std::int32_t end = position + 3 + pairs;
    HX_rec_PutWord(end, HX_rec_Swap32(colour));
    HX_rec_PutWord(end + 1, static_cast<std::uint32_t>(level));
    // Three leading words, the pairs and two closing words: with three pairs the length is 8. The
    // length was unknown until the elements were collected, hence the header is written last and
    // the buffer position moved after it.
    const std::int32_t length = end + 2 - position;
    HX_rec_PutWord(position, HX_rec_HeaderWord({0, 4, 7, 0}, static_cast<std::uint32_t>(length)));
    HX_rec_PutWord(position + 1, halves(index, 13));
    HX_rec_PutWord(position + 2, halves(static_cast<std::int32_t>(taken.size()), 0));
    HX_rec_SetNextWord(end + 2);
}

// Writes the grid's origin and spacings behind seven fixed words. A drawing without a grid gives
// status 0 and no record.
void HX_exp_WriteGridRecord(std::int16_t& status) {
    status = 0;
    ElementHandle g{};
    GridHeader gh;
    float origin[2] = {}, xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
    Status err = 0;
    MS_grid_Access(1, g, gh, origin, xs, ys, err);
    if (err != 0) return;
    const int nx = std::clamp<int>(gh.words[3], 0, kGridMaxSpacings);
    // The second count gets only what the first has left, so both together stay within
    // kGridMaxSpacings.
    const int ny = std::clamp<int>(gh.words[4], 0, kGridMaxSpacings - nx);
    std::int16_t attr[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(g, attr, len);
    // The low half 8 + nx is the word, counted from 1, where the second set of spacings begins:
    // four spacings in the first set fill words 8 to 11 and the second starts at 12.
    std::vector<std::uint32_t> w = {205u, halves(attr[2] == 1 ? 1 : 0, 8 + nx), halves(gh.words[2], gh.words[1]),
                                    HX_real_ToHostWord(origin[0]), HX_real_ToHostWord(origin[1]),
                                    halves(gh.words[6], gh.words[5]), halves(gh.words[8], gh.words[7])};
    for (int i = 0; i < nx; ++i) w.push_back(HX_real_ToHostWord(xs[i]));
    for (int i = 0; i < ny; ++i) w.push_back(HX_real_ToHostWord(ys[i]));
    std::int32_t pos = 0;
    HX_rec_PutWords({0, 0, 9, 0}, static_cast<int>(w.size()), w.data(), pos, status);
}
