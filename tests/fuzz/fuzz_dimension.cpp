// tests/fuzz/fuzz_dimension.cpp — damaged dimensions, as drawing files and
// host transfers bring them, fed to the read-back, the rebuild, the split
// and the other finishing steps: a dimension of the style byte 0 picks is
// built, then the input's patches are written over its members (byte 1 the
// kind and the quiet flag; then records of six bytes: the member (slot 0-7,
// 8 the value record, 9 the dimension, 10 a slot removed), the payload dword
// or attribute word, four bytes of value). Never a crash, a hang or an
// access outside a record.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/annotate/dim.h"
#include "commands/annotate/text.h"
#include "defaults/record.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

namespace {

// w is copied as raw bytes into DimensionDefinition::w, so the two arrays must keep the same
// length.
struct Style {
    std::int16_t style;
    float w[kDefinitionWords];
};

// One full turn in radians.
constexpr float kTurn = 6.2831853f;
// Byte 0 modulo the row count picks the row: with these 13, a byte of 16 gives row 3, style 4.
// Adding or reordering rows changes which style a stored input builds.
constexpr Style kStyles[] = {
    {1, {5, 5, 10, 0, 0, 10, 0, 0, 1, 0, 0, 0}},
    {2, {40, 5, 80, 0, 0, 80, 0, 0, 1, 0, 0, 0}},
    {28, {40, 5, 80, 0, 0, 80, 0, 0, 1, 120, 5, 0}},
    {4, {0, 0, 50, 0, 0, 30, 40, 0, 0, 0, 0, 0}},
    {5, {30, 10, 20, 0, kTurn, 0, 0, 20, 0, 0, 0, 0}},
    {6, {30, 10, 40, 0, kTurn, 0, 0, 20, 0, 0, 0, 0}},
    {7, {30, 30, 90, 10, 0, 0, 10, 0, 1.5707963f, 0, 0, 0}},
    {8, {30, 30, 0, 10, 0, 0, 10, 0, 0, 0, 0, 0}},
    {9, {40, 0, 5, 10, 5, 0, 0, 1, 0, 0, 0, 0}},
    {11, {20, 30, 30, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {25, {40, 20, 10, 0, kTurn, 0, 0, 10, 0, 0, 0, 0}},
    {26, {40, 20, 20, 0, kTurn, 0, 0, 10, 0, 0, 0, 0}},
    {27, {30, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
};

// Members are collected afresh on each call, since an earlier patch may have removed or altered
// one. The result can be a handle with number 0, which the caller has to test.
ElementHandle target(const ElementHandle& dim, int which) {
    MS_ann_CollectMembers(dim);
    if (which < 8) return DIMMEMBERS.slots[which];
    if (which == 8) return MS_ann_ValueMember(dim);
    return dim;
}

// Reads p[0] to p[5], so the caller must pass a whole record.
void patch(const ElementHandle& dim, const std::uint8_t* p) {
    const int which = p[0] % 11;
    if (which == 10) {
        MS_ann_CollectMembers(dim);
        const ElementHandle h = DIMMEMBERS.slots[p[1] % 8];
        if (h.number == 0) return;
        Status st = 0;
        // The member is unlinked from the dimension first, then its element is deleted whatever
        // status the unlinking gave.
        MS_memb_RemoveMember(dim, h, st);
        MS_elem_DeleteElement(h, st);
        return;
    }
    const ElementHandle h = target(dim, which);
    if (h.number == 0) return;
    std::uint32_t value = 0;
    // Copied rather than cast, because p + 2 need not be aligned for a 32-bit read.
    std::memcpy(&value, p + 2, 4);
    if (p[1] & 0x80) {
        // An attribute word: type and subtype too.
        std::int16_t w = static_cast<std::int16_t>(value);
        // Only the low 16 bits of the value are used, and the low three bits of p[1] choose the
        // word: 0x83 writes word 3.
        MS_elem_AttrWords(2, h, 1, p[1] & 7, &w);
        return;
    }
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    const int at = p[1] % 16;
    // The length test keeps the patch itself inside the record, so only values get damaged. A p[1]
    // of 37 means dword 5, written only if the record has at least six.
    if (at < len) MS_elem_WriteData(h, 1, at, &value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    kvfuzz::Begin();
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.max_model_size = 65535;
    DEFAULTS.upi = 1.0f;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    ANN_dim_ResetState();
    ANN_dim_Reset();
    MS_ann_ResetMembers();
    MS_note_Reset();
    DIMSETTINGS.textHeight = 2.0f;
    DIMSETTINGS.overshootLength = 1.0f;
    // Gives a kind from 1 to 6; a byte 1 of 71 gives 6.
    DIMSETTINGS.kind = static_cast<std::int16_t>(1 + data[1] % 6);
    DimensionQuiet = 1;
    const Style& s = kStyles[data[0] % (sizeof kStyles / sizeof kStyles[0])];
    DimensionDefinition def;
    std::memcpy(def.w, s.w, sizeof def.w);
    ElementHandle dim;
    Status st = 0;
    ANN_dim_Build(1, ANN_dim_KindToType(DIMSETTINGS.kind), s.style, def, dim, st);
    if (st == 0 && dim.number != 0) {
        // Takes at most 40 whole records and ignores a short tail: 15 bytes hold records at 2 and
        // 8, and the last byte is unused.
        for (std::size_t at = 2; at + 6 <= size && at < 2 + 6 * 40; at += 6) patch(dim, data + at);
        DimensionQuiet = static_cast<std::int16_t>((data[1] & 0x40) ? 0 : 1);
        DimensionDefinition back;
        std::int16_t type = 0, style = 0;
        ANN_dim_ReadDefinition(dim, type, style, back, st);
        for (const std::int16_t mode : {1, 2, 3, 8}) {
            // Declared inside the loop so that each mode starts from the same points, whatever the
            // previous rebuild wrote to them.
            float at[2] = {static_cast<float>(data[0]), static_cast<float>(data[1] % 50)}, old[2] = {};
            ANN_dim_Rebuild(mode, dim, at, old, st);
        }
        MS_ann_CollectMembers(dim);
        ANN_dim_SplitAroundText(2, dim, st);
        ANN_dim_ExtendToText(2, dim, st);
        ANN_dim_ApplyTerminators(2, dim, 2, 10, st);
        float w = 0, h = 0, pos[2], H = 0, p = 0, q = 0, r = 0, corners[8], edges[20], centre[2];
        // Slot 4 is passed without testing its number, so these calls may also meet an empty
        // handle.
        ANN_dim_TextExtents(DIMMEMBERS.slots[4], w, h, pos, H, p, q, r);
        ANN_text_AnchorPoint(DIMMEMBERS.slots[4], corners, edges, centre);
        float record[6] = {20, 15, 1.0f, 0.0f, 0, 0};
        for (const std::int16_t mode : {1, 5, 2, 3, 4}) {
            // The previous mode may have changed the members, so the shared table is refilled
            // before each one.
            MS_ann_CollectMembers(dim);
            ANN_dim_TextLeader(mode, dim, record, st);
        }
        float previous = 0;
        ANN_dim_SlantExtensionLines(2, dim, 30, previous, st);
        MS_ann_CollectMembers(dim);
        ANN_dim_BracketText(3, DIMMEMBERS.slots[4]);
        char text[kDimTextChars];
        std::int16_t n = 0;
        // Uses the style read back after the patches, which may differ from the one built.
        ANN_dim_ComposeText(style, 12.5f, text, n);
        ANN_dim_BracketText(4, DIMMEMBERS.slots[4]);
        Status rs = 0;
        ANN_dim_RegenerateText(1, dim, 1, 1, rs);
        ANN_dim_RegenerateGeometry(1, dim, rs);
    }
    // This flag is global and would otherwise carry over into the next input.
    DimensionQuiet = 0;
    ANN_dim_ResetState();
    MS_model_ResetTable();
    return 0;
}
