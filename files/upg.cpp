// files/upg.cpp — the element upgrade after loading.
#include "files/upg.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/le.h"
#include "defaults/install.h"
#include "files/head.h"
#include "platform/path.h"
#include "session/sess.h"
#include "session/msg.h"
#include "session/start.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

namespace {

constexpr int kOutChars = 256;
constexpr std::uint16_t kBlank = 32, kBackslash = 92, kEscapeLead = 21;
// Older pattern units: the factors of the fill codes that had their own.
constexpr float kFactorA = 25.4f, kFactorB = 25.4f, kFactorC = 25.4f, kFactorD = 25.4f, kFactorE = 25.4f,
                kFactorF = 25.4f, kFactorG = 25.4f, kConstantH = 25.4f;

std::vector<std::uint16_t> g_table;

bool quiet() { return RunMode != 0 || SES_sess_Replaying != 0; }

std::uint8_t* liveEntry(std::uint32_t k) {
    if (!CURMODEL.dirBase || k < 1 || k >= CURMODEL.header.elementLimit ||
        8ull * k > static_cast<std::uint64_t>(std::max(CURMODEL.dirSize, 0)))
        return nullptr;
    std::uint8_t* e = CURMODEL.dirBase + 32u * (k - 1u);
    return le::u32(e + 12) != 0 ? e : nullptr;
}
// The payload length of element k's record, 0 when it does not lie inside the heap.
std::uint32_t payloadOf(const std::uint8_t* e) {
    const std::uint32_t at = le::u32(e + 12);
    const std::uint32_t top = std::min<std::uint32_t>(CURMODEL.header.heapTop,
                                                      static_cast<std::uint32_t>(std::max(CURMODEL.heapSize, 0)) + 1u);
    if (at < 1 || at >= top) return 0;
    const std::uint32_t length = le::u16(CURMODEL.heapBase + 4u * (at - 1u));
    return length >= 1 && length <= top - at ? length - 1 : 0;
}
const std::uint8_t* payloadBytes(const std::uint8_t* e) { return CURMODEL.heapBase + 4u * le::u32(e + 12); }
int typeOf(const std::uint8_t* e) { return le::u16(e + 2) & 0x3fff; }
int subOf(const std::uint8_t* e) { return e[1] & 0x1f; }
bool isByteNote(int sub) { return sub == 0 || sub == 3 || sub == 4; }

// The input characters of a note: bytes, or units reduced to their code
// (the high byte when the low byte is 0; units of subtype 12 swapped first).
std::vector<std::uint16_t> inputOf(const std::uint8_t* e, std::uint32_t length, bool forWriter) {
    const int sub = subOf(e);
    std::vector<std::uint16_t> in;
    const std::uint8_t* text = payloadBytes(e) + 36;
    if (isByteNote(sub)) {
        length = std::min<std::uint32_t>(length, 73);
        if (length <= 9) return in;
        int last = static_cast<int>(4 * (length - 9)) - 1;
        while (last >= 0 && text[last] == kBlank) --last;
        for (int i = 0; i <= last; ++i) in.push_back(text[i]);
        return in;
    }
    length = std::min<std::uint32_t>(length, 137);
    if (length <= 9) return in;
    int last = static_cast<int>(2 * (length - 9)) - 1;
    while (last >= 0 && (le::u16(text + 2 * last) == 0x0020 || le::u16(text + 2 * last) == 0x2020)) --last;
    for (int i = 0; i <= last; ++i) {
        std::uint16_t u = le::u16(text + 2 * i);
        if (forWriter && sub == 12) u = static_cast<std::uint16_t>((u >> 8) | (u << 8));
        if (forWriter && u < 256) u = kBlank;
        else if ((u & 0xff) == 0) u = u >> 8;
        in.push_back(u);
    }
    return in;
}

}  // namespace

void DWF_upg_SetTable(std::vector<std::uint16_t> table) { g_table = std::move(table); }

std::uint16_t DWF_upg_TableLookup(std::uint16_t c) { return c < g_table.size() ? g_table[c] : c; }

bool DWF_upg_IsTableChar(std::uint16_t c) {
    return (c >= 12 && c <= 15) || (c >= 24 && c <= 27) || c == 92 || c == 93 || c >= 126;
}

std::uint16_t DWF_upg_MapControl(std::uint16_t c, std::uint16_t previous, int& escape) {
    switch (c) {
    case 1: case 16: escape = previous == 21 ? 1 : 2; return c;
    case 4: case 5: case 6: case 7: escape = previous == 20 ? 1 : 2; return c;
    case 9: return 24;
    case 17:
        if (previous == 20) { escape = 1; return 25; }
        escape = previous == 21 ? 1 : 2;
        return c;
    case 18:
        if (previous == 20) { escape = 1; return 26; }
        escape = 2;
        return c;
    case 19:
        if (previous == 20) { escape = 1; return 23; }
        escape = 2;
        return c;
    default: return c;
    }
}

std::uint16_t DWF_upg_MapChar(std::uint16_t c, std::uint16_t previous, int& escape) {
    escape = 0;
    if (c >= 256 || DWF_upg_IsTableChar(c)) {
        if (c == 24 || c == 26 || c == 93) escape = 2;
        return DWF_upg_TableLookup(c);
    }
    if (c >= 32) return c;
    return DWF_upg_MapControl(c, previous, escape);
}

int DWF_upg_Escape(std::vector<std::uint16_t>& out, int k, std::uint16_t code, int escape) {
    out[static_cast<std::size_t>(k)] = code;
    if (escape == 1 && k >= 1) {
        out[static_cast<std::size_t>(k - 1)] = code;
        out[static_cast<std::size_t>(k)] = kEscapeLead;
    } else if (escape == 2 && k <= kOutChars - 2) {
        out[static_cast<std::size_t>(k + 1)] = code;
        out[static_cast<std::size_t>(k)] = kBackslash;
        return k + 2;
    }
    return k + 1;
}

std::int16_t DWF_upg_ConvertNoteText(const ElementHandle& h, std::uint32_t length) {
    std::uint8_t* e = liveEntry(h.number);
    if (!e || length <= 9) return 0;
    const int sub = subOf(e);
    const bool byteIn = isByteNote(sub);
    // Classify: wide output when any mapped code is above 255.
    bool wide = false;
    for (const std::uint16_t c : inputOf(e, length, false)) {
        int esc = 0;
        if (DWF_upg_MapChar(c, 0, esc) > 255) wide = true;
    }
    std::vector<std::uint16_t> in = inputOf(e, length, true), out(kOutChars, kBlank);
    int k = 0;
    std::uint16_t previous = 0;
    const bool keepDouble = !byteIn && wide && sub == 12;
    for (std::size_t i = 0; i < in.size() && k < kOutChars; ++i) {
        const std::uint16_t c = in[i];
        if (keepDouble && c >= 0x4141 && c <= 0xfefe) {
            out[static_cast<std::size_t>(k++)] = c;
        } else {
            int esc = 0;
            const std::uint16_t m = DWF_upg_MapChar(c, previous, esc);
            k = DWF_upg_Escape(out, k, m, esc);
        }
        previous = c;
    }
    if (k == 0) return 0;
    Status st = 0;
    MS_heap_ReserveSpace(1, wide ? (k - 1) / 2 + 11 : (k - 1) / 4 + 11, st);
    if (st != 0) return st;
    int newSub = sub;
    if (byteIn && wide) newSub = sub == 0 ? 12 : sub == 3 ? 13 : sub;
    else if (!byteIn && !wide) newSub = sub == 10 || sub == 12 ? 0 : sub == 11 ? 3 : sub;
    else if (!byteIn && wide && sub != 12) newSub = sub + 2;
    std::vector<std::uint8_t> bytes;
    int words = 0;
    if (!wide) {
        words = (k - 1) / 4 * 2 + 2;
        bytes.assign(static_cast<std::size_t>(2 * words), kBlank);
        for (int i = 0; i < k; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(out[static_cast<std::size_t>(i)]);
    } else {
        words = (k - 1) / 2 * 2 + 2;
        bytes.assign(static_cast<std::size_t>(2 * words), 0);
        for (int i = 0; i < words; ++i) {
            const std::uint16_t c = i < k ? out[static_cast<std::size_t>(i)] : kBlank;
            std::uint16_t u = c > 255 ? c : static_cast<std::uint16_t>(c << 8);
            if (newSub == 12 && !(c >= 0x4141 && c <= 0xfefe)) u = static_cast<std::uint16_t>((u >> 8) | (u << 8));
            le::store<std::uint16_t>(bytes.data() + 2 * i, u);
        }
    }
    MS_elem_WriteDataWords(h, words, 18, bytes.data(), 1, st);
    if (st != 0) return st;
    if (std::uint8_t* again = liveEntry(h.number)) again[1] = static_cast<std::uint8_t>((again[1] & 0xe0) | (newSub & 0x1f));
    return 0;
}

void DWF_upg_RescaleFill(const ElementHandle& h) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e || payloadOf(e) < 9) return;
    const std::uint8_t* p = payloadBytes(e);
    const std::uint16_t code = le::u16(p);
    float r7 = le::f32(p + 28), r8 = le::f32(p + 32);
    switch (code) {
    case 5: r7 *= kFactorA; r8 *= kFactorB; break;
    case 7: r7 *= kFactorC; r8 = r7; break;
    case 8: r7 *= kFactorD; r8 = r7; break;
    case 14: r7 *= kFactorE; r8 = r7; break;
    case 15: r7 *= kFactorF; r8 = r7; break;
    case 16: r7 *= kFactorG; r8 *= kFactorG; break;
    default: {
        float scale = 1.0f;
        MS_model_GetScale(scale);
        if (scale == 0.0f) return;
        r7 /= kConstantH / scale;
        r8 /= kConstantH / scale;
    }
    }
    const std::uint32_t values[2] = {std::bit_cast<std::uint32_t>(r7), std::bit_cast<std::uint32_t>(r8)};
    MS_elem_WriteData(h, 2, 7, values);
}

std::int16_t DWF_upg_NeedsUpgrade() {
    for (std::uint32_t k = 2; k < CURMODEL.header.elementLimit; ++k)
        if (const std::uint8_t* e = liveEntry(k); e && typeOf(e) == 1000 && (subOf(e) == 10 || subOf(e) == 11)) return 1;
    return 0;
}

void DWF_file_UpgradeElements(std::uint8_t* origin) {
    if (!origin || !CURMODEL.dirBase) return;
    const bool zero = std::all_of(origin, origin + 6, [](std::uint8_t c) { return c == 0; });
    if (zero) return;
    if (origin[0] != 'C' && !DWF_upg_NeedsUpgrade()) return;
    const char* path = kvdtrdv_install_path(kCharacterTableFile);
    std::string native;
    std::FILE* f = path && PF_path_ToNative(path, native) == 0 ? std::fopen(native.c_str(), "rb") : nullptr;
    if (!f) return;
    std::vector<std::uint16_t> table;
    std::uint8_t pair[2];
    while (table.size() < 65536 && std::fread(pair, 1, 2, f) == 2) table.push_back(le::u16(pair));
    std::fclose(f);
    DWF_upg_SetTable(std::move(table));
    if (!quiet()) SES_msg_Show(kUpgradeMessage);
    std::memset(origin, 0, 6);
    std::memset(DWF_head_StateBlock() + hdr::kKeptText, 0, 6);
    // Every live note and fill, whichever container holds it: the directory
    // holds them all.
    const std::uint32_t limit = CURMODEL.header.elementLimit;
    for (std::uint32_t k = 2; k < limit; ++k) {
        const std::uint8_t* e = liveEntry(k);
        if (!e) continue;
        const ElementHandle h{CURMODEL.currentRow, static_cast<std::uint16_t>(k)};
        if (typeOf(e) == 1000) DWF_upg_ConvertNoteText(h, payloadOf(e));
        else if (typeOf(e) == 2110 && subOf(e) == 0) DWF_upg_RescaleFill(h);
    }
    DWF_upg_SetTable({});
}
