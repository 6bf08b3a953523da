// files/upg.cpp — the element upgrade after loading.
#include "files/upg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/le.h"
#include "defaults/install.h"
#include "files/head.h"
#include "files/verswap.h"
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
// (the high byte when the low byte is 0). For the writers a unit of a
// subtype-12 note is swapped first and a unit below 256 reads as a blank.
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
        if (forWriter && sub == 12) DWF_ver_Swap16(&u, &u);
        if (forWriter && u < 256) u = kBlank;
        else if ((u & 0xff) == 0) u = u >> 8;
        in.push_back(u);
    }
    return in;
}

// 2 when any character of the note maps above 255 (it needs 16-bit output), else 1.
std::int16_t classify(const ElementHandle& h, std::uint32_t length) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e) return 1;
    for (const std::uint16_t c : inputOf(e, length, false)) {
        int esc = 0;
        if (DWF_upg_MapChar(c, 0, esc) > 255) return 2;
    }
    return 1;
}

// Maps the note's characters into a 256-place output of blanks, each with
// the previous input character as its previous code; returns the places used.
// With keepDouble the double-byte units of a subtype-12 note pass unmapped.
template <class Code>
int buildText(const std::vector<std::uint16_t>& in, std::array<Code, kOutChars>& out, bool keepDouble) {
    out.fill(static_cast<Code>(kBlank));
    int k = 0;
    std::uint16_t previous = 0;
    for (std::size_t i = 0; i < in.size() && k < kOutChars; ++i) {
        const std::uint16_t c = in[i];
        if (keepDouble && c >= 0x4141 && c <= 0xfefe) {
            out[static_cast<std::size_t>(k++)] = static_cast<Code>(c);
        } else {
            int esc = 0;
            const std::uint16_t m = DWF_upg_MapChar(c, previous, esc);
            if constexpr (sizeof(Code) == 1) k = DWF_upg_EscapeByte(out, k, static_cast<std::uint8_t>(m), esc);
            else k = DWF_upg_EscapeWide(out, k, m, esc);
        }
        previous = c;
    }
    return k;
}

// Writes k output codes as the note's new text from payload word 18 and
// gives the note its new subtype; the note stays as it was when the store
// has no room.
template <class Code>
std::int16_t storeText(const ElementHandle& h, const std::array<Code, kOutChars>& out, int k, int newSub) {
    if (k == 0) return 0;
    constexpr bool wide = sizeof(Code) == 2;
    Status st = 0;
    MS_heap_ReserveSpace(1, wide ? (k - 1) / 2 + 11 : (k - 1) / 4 + 11, st);
    if (st != 0) return st;
    std::vector<std::uint8_t> bytes;
    int words = 0;
    if constexpr (!wide) {
        words = (k - 1) / 4 * 2 + 2;
        bytes.assign(static_cast<std::size_t>(2 * words), kBlank);
        std::copy(out.begin(), out.begin() + k, bytes.begin());
    } else {
        words = (k - 1) / 2 * 2 + 2;
        bytes.assign(static_cast<std::size_t>(2 * words), 0);
        for (int i = 0; i < words; ++i) {
            // A character below 256 sits in the high byte; a subtype-12 note
            // stores every unit the other way round, double-byte ones too, so
            // that they read back as they were.
            const std::uint16_t c = out[static_cast<std::size_t>(i)];
            std::uint16_t u = c > 255 ? c : static_cast<std::uint16_t>(c << 8);
            if (newSub == 12) DWF_ver_Swap16(&u, &u);
            le::store<std::uint16_t>(bytes.data() + 2 * i, u);
        }
    }
    MS_elem_WriteDataWords(h, words, 18, bytes.data(), 1, st);
    if (st != 0) return st;
    if (std::uint8_t* again = liveEntry(h.number)) again[1] = static_cast<std::uint8_t>((again[1] & 0xe0) | (newSub & 0x1f));
    return 0;
}

}  // namespace

void DWF_upg_SetTable(std::vector<std::uint16_t> table) { g_table = std::move(table); }

std::uint16_t DWF_upg_TableLookup(std::uint16_t c) { return c < g_table.size() ? g_table[c] : c; }

bool DWF_upg_IsPrintable(std::uint16_t c) { return c >= 32; }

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
    if (DWF_upg_IsPrintable(c)) return c;
    return DWF_upg_MapControl(c, previous, escape);
}

namespace {
// Escape 1 moves the code back over the previous one and puts the escape
// lead in its place; escape 2 puts a backslash before the code, unless the
// output is already at its last place.
template <class Code>
int applyEscape(std::array<Code, kOutChars>& out, int k, Code code, int escape) {
    out[static_cast<std::size_t>(k)] = code;
    if (escape == 1 && k >= 1) {
        out[static_cast<std::size_t>(k - 1)] = code;
        out[static_cast<std::size_t>(k)] = static_cast<Code>(kEscapeLead);
    } else if (escape == 2 && k <= kOutChars - 2) {
        out[static_cast<std::size_t>(k + 1)] = code;
        out[static_cast<std::size_t>(k)] = static_cast<Code>(kBackslash);
        return k + 2;
    }
    return k + 1;
}
}  // namespace

int DWF_upg_EscapeByte(std::array<std::uint8_t, 256>& out, int k, std::uint8_t code, int escape) {
    return applyEscape(out, k, code, escape);
}
int DWF_upg_EscapeWide(std::array<std::uint16_t, 256>& out, int k, std::uint16_t code, int escape) {
    return applyEscape(out, k, code, escape);
}

std::int16_t DWF_upg_ClassifyByteText(const ElementHandle& h, std::uint32_t length) { return classify(h, length); }
std::int16_t DWF_upg_ClassifyWideText(const ElementHandle& h, std::uint32_t length) { return classify(h, length); }

std::int16_t DWF_upg_ByteToByte(const ElementHandle& h, std::uint32_t length) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e) return 0;
    std::array<std::uint8_t, kOutChars> out{};
    const int k = buildText(inputOf(e, length, true), out, false);
    return storeText(h, out, k, subOf(e));
}

std::int16_t DWF_upg_ByteToWide(const ElementHandle& h, std::uint32_t length) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e) return 0;
    const int sub = subOf(e);
    std::array<std::uint16_t, kOutChars> out{};
    const int k = buildText(inputOf(e, length, true), out, false);
    return storeText(h, out, k, sub == 0 ? 12 : sub == 3 ? 13 : sub);
}

std::int16_t DWF_upg_WideToByte(const ElementHandle& h, std::uint32_t length) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e) return 0;
    const int sub = subOf(e);
    std::array<std::uint8_t, kOutChars> out{};
    const int k = buildText(inputOf(e, length, true), out, false);
    return storeText(h, out, k, sub == 10 || sub == 12 ? 0 : sub == 11 ? 3 : sub);
}

std::int16_t DWF_upg_WideToWide(const ElementHandle& h, std::uint32_t length) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e) return 0;
    const int sub = subOf(e);
    std::array<std::uint16_t, kOutChars> out{};
    const int k = buildText(inputOf(e, length, true), out, sub == 12);
    return storeText(h, out, k, sub == 12 ? 12 : sub + 2);
}

std::int16_t DWF_upg_ConvertNoteText(const ElementHandle& h, std::uint32_t length) {
    const std::uint8_t* e = liveEntry(h.number);
    if (!e || length <= 9) return 0;
    if (isByteNote(subOf(e)))
        return DWF_upg_ClassifyByteText(h, length) == 2 ? DWF_upg_ByteToWide(h, length) : DWF_upg_ByteToByte(h, length);
    return DWF_upg_ClassifyWideText(h, length) == 2 ? DWF_upg_WideToWide(h, length) : DWF_upg_WideToByte(h, length);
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

// Every live element of the drawing lies in exactly one directory entry,
// whichever container holds it, so one walk of the directory reaches every
// note and fill the container scans would.
std::int16_t DWF_upg_ScanContainer(int mode) {
    const std::uint32_t limit = CURMODEL.header.elementLimit;
    for (std::uint32_t k = 2; k < limit; ++k) {
        const std::uint8_t* e = liveEntry(k);
        if (!e) continue;
        const int type = typeOf(e), sub = subOf(e);
        if (mode == 0) {
            if (type == 1000 && (sub == 10 || sub == 11)) return 1;
            continue;
        }
        const ElementHandle h{CURMODEL.currentRow, static_cast<std::uint16_t>(k)};
        if (type == 1000) DWF_upg_ConvertNoteText(h, payloadOf(e));
        else if (type == 2110 && sub == 0) DWF_upg_RescaleFill(h);
    }
    return 0;
}

std::int16_t DWF_upg_NeedsUpgrade() { return DWF_upg_ScanContainer(0); }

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
    DWF_upg_ScanContainer(1);
    DWF_upg_SetTable({});
}
