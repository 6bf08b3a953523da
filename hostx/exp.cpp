#include "hostx/exp.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "hostx/code.h"
#include "hostx/elem.h"
#include "hostx/file.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/scan.h"

ExportRun HXRUN;

namespace {
constexpr float kLevelConstant = 1.0f;
constexpr int kMaxLevels = 89;  // B = 90 - P - N must stay a word of the buffer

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
    putText(w, id, std::strlen(id), 20);
    putText(w + 5, field, std::strlen(field), 8);
    HX_rec_PutWord(w + 7, words & 0xFFFF);
    putText(w + 8, "", 0, 72);
    HX_rec_PutWord(w + 26, static_cast<std::uint16_t>(kind));
}
}  // namespace

void HX_exp_TextField(const char* text, std::size_t length, std::uint8_t* out, std::size_t width) {
    std::memset(out, kHostBlank, width);
    std::int32_t n = 0;
    std::int16_t wide = 0;
    HX_code_ConvertText(1, 0, HostReleaseLevel, static_cast<std::int32_t>(length),
                        reinterpret_cast<const std::uint8_t*>(text), n, out, static_cast<std::int32_t>(width), wide);
}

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
    std::string name = std::string(kHxMemberPrefix) + base.substr(0, 10);
    name.resize(20, ' ');
    HXRUN.memberName = name;
}

void HX_exp_WriteReleaseRecord(std::int16_t& status) {
    const int level = HostReleaseLevel;
    if (level < 2000) return;
    char t1[5] = {'V', static_cast<char>('0' + level / 100 % 10), static_cast<char>('0' + level / 1000 % 10), '.', 0};
    char t2[5] = {'L', 'V', 'L', '0', 0};
    if (level > 2000) t2[3] = static_cast<char>('0' + level / 10 % 10);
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
    RECBUF.next += 8;
    status = 0;
}

void HX_exp_WriteMemberLayout(int P, int N, const HxListEntry& entry, std::int16_t kind, std::int32_t& base,
                              std::int32_t& last, std::int16_t& status) {
    if (P < 0 || N < 0 || P + N > kMaxLevels) {
        HX_msg_Print(kSevBoth, 1022, nullptr);
        status = kHxLayoutStatus;
        return;
    }
    const std::int32_t E = RECBUF.next;
    HX_rec_PutWord(E, 0);
    HX_rec_PutWord(E + 1, 0);
    base = 90 - P - N;
    const std::uint32_t bodyWords = static_cast<std::uint32_t>(E + 1 - (base + 32) + 1);
    putText(base, HXRUN.memberName.c_str(), HXRUN.memberName.size(), 20);
    memberHeader(base + 5, entry.id, entry.field, bodyWords, kind);
    const std::int32_t t = base + 32;  // the level table
    HX_rec_PutWord(t, HX_real_ToHostWord(static_cast<float>(E + 1 - 128)));
    HX_rec_PutWord(t + 1, HX_real_ToHostWord(kLevelConstant));
    HX_rec_PutWord(t + 2, HX_real_ToHostWord(static_cast<float>(P)));
    HX_rec_PutWord(t + 3, HX_real_ToHostWord(static_cast<float>(-N - 1)));
    HX_rec_PutWord(t + 4, 0);
    for (int i = 0; i < P; ++i) HX_rec_PutWord(t + 5 + i, i == 0 ? static_cast<std::uint32_t>(HXEXP.viewRecord) : 0);
    HX_rec_PutWord(t + 5 + P, 0);
    memberHeader(E + 2, kHxEndName, entry.field, bodyWords, kind);
    last = E + 1;
    status = 0;
}

int HX_exp_FinishFile(int first) {
    int r = 0;
    if (first == 0 && XFEROUT.open) r = HX_exp_CloseFile(HXRUN.closing) != 0 ? 1 : 0;
    HXRUN.written = false;
    return r;
}

namespace {
// The first records: the placement of level 0 and two coded records.
void firstRecords(std::int16_t& st) {
    std::int16_t isSub = 0;
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, pl);
    std::int32_t pos = 0;
    HX_rec_PutReals({0, 1, 5, 0}, 5, pl, pos, st);
    if (st) return;
    std::uint32_t v[64] = {};
    for (int g = 0; g < 4; ++g) v[g * 16 + 3] = std::bit_cast<std::uint32_t>(9.0f);
    HX_exp_PutCodedRecord(HX_exp_MakeCodeWord(-29, 4, 64), v, pos, st);
    if (st) return;
    std::uint32_t z[28] = {};
    HX_exp_PutCodedRecord(HX_exp_MakeCodeWord(-28, 4, 28), z, pos, st);
}

void writeLevel(std::int16_t& st) {
    ScanStateGuard guard;
    MS_scan_Reset();
    for (int pass = 0; pass < 2 && st != kHxBufferFull; ++pass) {
        ElementHandle h{}, next{};
        for (MS_cont_NextElement(h, next); next.number != 0; h = next, MS_cont_NextElement(h, next)) {
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(next, type, sub, flag, len);
            if ((pass == 0) != (type == 2000 || type == 3006)) continue;
            std::int16_t s = 0;
            HX_exp_WriteElement(next, HostReleaseLevel, s);
            if (s == kHxBufferFull) { st = s; return; }
            if (s != 0 && s != kHxNoLength) st = st == 0 ? 1 : st;
        }
    }
}
}  // namespace

void HX_exp_WriteDrawing(int& first, int last, const HxListEntry& entry, int& error, std::int16_t& status) {
    status = 0;
    HX_exp_ResetElementState();
    if (first) {
        HXRUN.written = false;
        std::memset(HXRUN.closing, 0, sizeof HXRUN.closing);
    }
    HX_msg_Print(kSevBoth, 1006, &entry);
    bool opened = true;
    if (HX_rec_AllocBuffer(HXRUN.capacity) != 0) {
        status = 3;
        error = 1;
        opened = false;
    } else if (ExchangeRunMode == 1) {
        // Drawings are not read from their directories yet.
        HX_msg_Print(kSevBoth, 26, &entry);
        status = 2;
        opened = false;
    }
    if (opened) {
        std::int16_t st = 0;
        firstRecords(st);
        if (st != 0) {
            status = 3;
            error = 1;
            HX_msg_Print(kSevBoth, 34, entry.id);
        } else {
            HXEXP.level = 0;
            writeLevel(st);
            std::int16_t rst = 0;
            if (st != kHxBufferFull) HX_exp_WriteReleaseRecord(rst);
            if (rst == kHxBufferFull) st = rst;
            if (st == kHxBufferFull) {
                HX_msg_Print(kSevBoth, 1023, nullptr);
                status = 2;
            } else {
                if (st != 0) status = 1;
                std::int32_t base = 0, end = 0;
                std::int16_t ls = 0;
                HX_exp_WriteMemberLayout(1, 0, entry, entry.state == 2 ? 2 : 0, base, end, ls);
                if (ls != 0) {
                    status = 2;
                } else {
                    if (HX_exp_WriteMembers(base, end, first) != 0) {
                        status = 3;
                        error = 1;
                    }
                    first = 0;
                    HXRUN.written = true;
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
    if (last && HX_exp_FinishFile(first) != 0) {
        status = 3;
        error = 1;
    }
    HX_rec_FreeBuffer();
}
