// dispsvc/mltcl.cpp — colour state and model colours.
#include "dispsvc/mltcl.h"

#include <cstring>

#include "dispsvc/lsr.h"
#include "dispsvc/scnt.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

// Keeps the display's colour state and moves it between the colour-table file's values in
// KVCOLTBL, a model's colour records and the display. Single map colours go through
// CLM_mltcl_SetColorMap, which checks them, sends them to the display and then stores them.
// CLM_mltcl_GetModelColor loads a model, filling gaps from the file or from built-in defaults, and
// remembers it so that a repeated call does nothing. CLM_mltcl_SetModelColor forces a new load and
// merges in the file's view colours, and CLM_mltcl_PutModelColor writes the state back in the
// layout the load reads.
ColourState MLTCL{};

namespace {

// The model whose colours were last loaded to the end; -1 makes the next CLM_mltcl_GetModelColor
// read the records again.
int lastLoaded = -1;
// Set by CLM_mltcl_SetModelColor and cleared by the load that carries out the merge.
int mergePending = 0;
// While 1, SetColorMap stores colours without sending them to the display.
int systemEnv = 0;

// Defaults for map entries 120 to 128, in that order.
constexpr std::int32_t kSpecial[9][3] = {{255, 255, 255}, {255, 0, 0},   {0, 0, 0},     {255, 255, 255}, {0, 0, 0},
                                         {255, 0, 255},   {181, 0, 0},   {0, 219, 255}, {110, 74, 84}};
// Old-style colour codes, used for a model without such a record and to create the record when a
// model is first stored.
constexpr std::int16_t kOldTable[20] = {18, 27, 36, 54, 37, 26, 60, 52, 25, 9, 40, 63, 36, 63, 0, 0, 0, 0, 0, 0};

// The palette index a 6-bit old colour code names.
int oldCodeIndex(int c) {
    // Each of red and green gets two bits, worth 5 and 2, and so is 0, 2, 5 or 7; blue is 0 to 3.
    // They pack as 3, 3 and 2 bits: code 36 has both red bits, giving 7 * 32 = 224, and code 63
    // gives 255.
    const int r = 5 * ((c >> 2) & 1) + 2 * ((c >> 5) & 1);
    const int g = 5 * ((c >> 1) & 1) + 2 * ((c >> 4) & 1);
    const int b = 2 * (c & 1) + ((c >> 3) & 1);
    return 32 * r + 4 * g + b;
}

// The colour table marks a value it does not give with -1.
bool allGiven(const std::int32_t p[3]) { return p[0] != -1 && p[1] != -1 && p[2] != -1; }

// Two blanks mark a free view slot, as left by CLM_mltcl_DeleteViewColor.
bool blankCode(const char c[2]) { return c[0] == ' ' && c[1] == ' '; }

// Takes no model and so works on the current one; callers must set that first.
int colourHeader(std::int32_t h[2]) { return C_meqry_getmdlh(3100, h); }

int substitute(int model) {
    SharedBlocks& b = KV_u02_Blocks();
    // In overlay mode 1 the colours belong to the model C_mltmi_miqatr names, if there is one.
    // Load and store both ask here, so they agree on the model.
    if (b.FKOVY2.word[BlockFKOVY2::kOverlayMode] == 1) {
        const int other = C_mltmi_miqatr(model, 2);
        if (other != 0) return other;
    }
    return model;
}

}  // namespace

void CLM_mltcl_Reset() {
    MLTCL = ColourState{};
    lastLoaded = -1;
    mergePending = 0;
    systemEnv = 0;
}
int CLM_mltcl_LastLoaded() { return lastLoaded; }

int CLM_mltcl_SetColorMap(int index, const std::int32_t rgb[3]) {
    if (index < 0 || index > 128) return -1;
    for (int i = 0; i < 3; ++i)
        if (rgb[i] < 0 || rgb[i] > 255) return -1;
    // The display comes first: if it refuses the colour, the stored map keeps its old value.
    if (!systemEnv && SSR_lsr_SetRGBValue(index, rgb) != 0) return -1;
    std::memcpy(MLTCL.map[index], rgb, 3 * sizeof(std::int32_t));
    return 0;
}

int CLM_mltcl_QueryColorMap(int index, std::int32_t rgb[3]) {
    if (index < 0 || index > 128) return -1;
    std::memcpy(rgb, MLTCL.map[index], 3 * sizeof(std::int32_t));
    return 0;
}

// Entries 120 to 128 are the special colours; 122 and 123 have no setter of their own here.
int CLM_mltcl_SetDefault(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(120, rgb); }
int CLM_mltcl_SetHiLight(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(121, rgb); }
int CLM_mltcl_SetBackGround(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(124, rgb); }
int CLM_mltcl_SetSmartSelect(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(125, rgb); }
int CLM_mltcl_SetRubberBand(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(126, rgb); }
int CLM_mltcl_SetChildParts(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(127, rgb); }
int CLM_mltcl_SetNonActParts(const std::int32_t rgb[3]) { return CLM_mltcl_SetColorMap(128, rgb); }

int CLM_mltcl_SetClassColor(int k, int c) {
    if (k < 0 || k > 3 || c < 0 || c > 120) return -1;
    MLTCL.classColour[k] = c;
    return 0;
}
int CLM_mltcl_QueryClassColor(int k, std::int32_t* c) {
    if (k < 0 || k > 3) return -1;
    *c = MLTCL.classColour[k];
    return 0;
}
// All three values are checked before one is stored. Equal values are accepted.
int CLM_mltcl_SetPriority(int a, int b, int c) {
    for (int v : {a, b, c})
        if (v < 2 || v > 4) return -1;
    MLTCL.priority[0] = a;
    MLTCL.priority[1] = b;
    MLTCL.priority[2] = c;
    return 0;
}
int CLM_mltcl_QueryPriority(std::int32_t* a, std::int32_t* b, std::int32_t* c) {
    *a = MLTCL.priority[0];
    *b = MLTCL.priority[1];
    *c = MLTCL.priority[2];
    return *c;
}
// Accepts all 1000 slots whatever the current count; an entry past the count can be read back once
// CLM_mltcl_SetViewMax has raised it.
int CLM_mltcl_SetViewColor(int i, const ViewColourEntry* e) {
    if (i < 0 || i > 999 || !e) return -1;
    MLTCL.views[i] = *e;
    return 0;
}
int CLM_mltcl_QueryViewColor(int i, ViewColourEntry* e) {
    if (i < 0 || i >= MLTCL.viewCount || !e) return -1;
    *e = MLTCL.views[i];
    return 0;
}
int CLM_mltcl_SetViewMax(int n) {
    if (n < 0 || n > 1000) return -1;
    MLTCL.viewCount = n;
    return 0;
}
int CLM_mltcl_QueryViewMax(void) { return MLTCL.viewCount; }

int CLM_mltcl_AddViewColor(const ViewColourEntry* e) {
    if (!e) return -1;
    for (int i = 0; i < MLTCL.viewCount; ++i) {
        ViewColourEntry& v = MLTCL.views[i];
        // The first slot that is blank or has the same code takes the entry; the list grows when
        // there is none.
        if (blankCode(v.code) || (v.code[0] == e->code[0] && v.code[1] == e->code[1])) {
            v = *e;
            return 0;
        }
    }
    if (MLTCL.viewCount >= 1000) return -1;
    MLTCL.views[MLTCL.viewCount++] = *e;
    return 0;
}

int CLM_mltcl_DeleteViewColor(const char code[2]) {
    for (int i = 0; i < MLTCL.viewCount; ++i) {
        ViewColourEntry& v = MLTCL.views[i];
        if (v.code[0] == code[0] && v.code[1] == code[1]) {
            // The slot is blanked rather than closed up, so later entries keep their index. Of
            // three entries, deleting the middle one leaves the count at 3, deleting the last
            // makes it 2.
            v.code[0] = v.code[1] = ' ';
            if (i == MLTCL.viewCount - 1) --MLTCL.viewCount;
            return 0;
        }
    }
    return -1;
}

int CLM_mltcl_SetClassColorMode(int on) { MLTCL.classMode = on ? 1 : 0; return 0; }
int CLM_mltcl_SetViewColorMode(int on) { MLTCL.viewMode = on ? 1 : 0; return 0; }
int CLM_mltcl_SetOverlayColorMode(int on) { MLTCL.overlayMode = on ? 1 : 0; return 0; }
int CLM_mltcl_QueryClassColorMode(void) { return MLTCL.classMode; }
int CLM_mltcl_QueryViewColorMode(void) { return MLTCL.viewMode; }
int CLM_mltcl_QueryOverlayColorMode(void) { return MLTCL.overlayMode; }
// Overlays count from 1; a number outside 1 to 200 gives 9999.
int CLM_mltcl_QueryOverlayColor(int n) { return n >= 1 && n <= 200 ? KVCOLTBL.overlay[n - 1] : 9999; }
int CLM_mltcl_QueryCurrentModel(void) { return MLTCL.currentModel; }
int CLM_mltcl_SetSystemEnv(int v) { systemEnv = v == 1 ? 1 : 0; return 0; }
int CLM_mltcl_QuerySystemEnv(void) { return systemEnv; }
int CLM_mltcl_SystemInitialize(void) { return 0; }

int CLM_mltcl_InitialColorTable(void) {
    // Table number -1 means there is no table to take entries 0 to 119 from.
    if (KVCOLTBL.tableNumber == -1) return -1;
    for (int i = 0; i < 120; ++i)
        if (CLM_mltcl_SetColorMap(i, KVCOLTBL.table[i]) != 0) return -1;
    return 0;
}

void CLM_mltcl_SetSpecialColors(void) {
    // The file's system colour for each entry from 120 on; -1 marks 122 and 123, which take the
    // built-in default. So does an entry whose first component in the file is -1.
    static constexpr int kSlotOf[9] = {0, 1, -1, -1, 4, 5, 6, 7, 8};
    for (int e = 0; e < 9; ++e) {
        const int s = kSlotOf[e];
        const std::int32_t* rgb = s >= 0 && KVCOLTBL.system[s][0] != -1 ? KVCOLTBL.system[s] : kSpecial[e];
        CLM_mltcl_SetColorMap(120 + e, rgb);
    }
}

void CLM_mltcl_SetFileClassColors(void) {
    for (int k = 0; k < 4; ++k) MLTCL.classColour[k] = KVCOLTBL.classColour[k] != -1 ? KVCOLTBL.classColour[k] : 0;
}

void CLM_mltcl_SetFileViewColors(void) {
    const int n = KVCOLTBL.viewCount;
    // A file without view colours leaves the present ones in place.
    if (n <= 0) return;
    for (int i = 0; i < n && i < 1000; ++i) MLTCL.views[i] = KVCOLTBL.views[i];
    MLTCL.viewCount = n;
}

void CLM_mltcl_SetFilePriority(void) {
    // Taken as a whole or not at all, so file values never mix with the present priorities.
    if (allGiven(KVCOLTBL.priority)) std::memcpy(MLTCL.priority, KVCOLTBL.priority, sizeof MLTCL.priority);
}

void CLM_mltcl_SetFileLineWeightColors(void) {
    std::int32_t c[3];
    // Starting from the present colours means a weight missing from the file keeps the one it has.
    SSR_qcol_LineWeight(&c[0], &c[1], &c[2]);
    for (int i = 0; i < 3; ++i)
        if (KVCOLTBL.lineWeight[i] != -1) c[i] = KVCOLTBL.lineWeight[i];
    if (KVCOLTBL.lineWeightFlag != -1) SSR_scnt_LineWeight(KVCOLTBL.lineWeightFlag);
    SSR_scol_LineWeight(c[0], c[1], c[2]);
}

void CLM_mltcl_MergeFileViewColors(void) {
    // File entries are compared with the entries present before the merge, and a code already
    // there keeps its colour. New codes fill blank slots first, then extend the list up to 1000.
    const int before = MLTCL.viewCount;
    for (int i = 0; i < KVCOLTBL.viewCount && i < 1000; ++i) {
        const ViewColourEntry& f = KVCOLTBL.views[i];
        bool found = false;
        for (int j = 0; j < before && !found; ++j)
            found = MLTCL.views[j].code[0] == f.code[0] && MLTCL.views[j].code[1] == f.code[1];
        if (found) continue;
        int slot = -1;
        for (int j = 0; j < MLTCL.viewCount && slot < 0; ++j)
            if (blankCode(MLTCL.views[j].code)) slot = j;
        if (slot >= 0) MLTCL.views[slot] = f;
        else if (MLTCL.viewCount < 1000) MLTCL.views[MLTCL.viewCount++] = f;
    }
}

int CLM_mltcl_InitializeColor(int mode) {
    CLM_mltcl_InitialColorTable();
    CLM_mltcl_SetSpecialColors();
    CLM_mltcl_SetFileClassColors();
    // Mode 0 also takes view colours, priorities and line weights from the file, mode -2 just the
    // first two. Other modes stop at the map and class colours, before the point and grid colours
    // that follow for every mode.
    if (mode == 0) {
        CLM_mltcl_SetFileViewColors();
        CLM_mltcl_SetFilePriority();
        CLM_mltcl_SetFileLineWeightColors();
    } else if (mode == -2) {
        CLM_mltcl_SetFileViewColors();
        CLM_mltcl_SetFilePriority();
    }
    SSR_scol_PointColor(KVCOLTBL.pointColour);
    SSR_scol_GridColor(KVCOLTBL.gridColour);
    return 0;
}

int CLM_mltcl_GetModelColor(int model) {
    SharedBlocks& blk = KV_u02_Blocks();
    const int remembered = blk.MD.currentModel;
    const int m = substitute(model);
    // Changes made to the records of a model already loaded are not seen here;
    // CLM_mltcl_SetModelColor reads them again.
    if (m == lastLoaded) return 0;
    C_mltmi_micrnt(m);
    std::int32_t h[2];
    colourHeader(h);
    MLTCL.currentModel = m;
    std::int32_t rec[3] = {};
    // Twelve bytes: class colours in 0, 2, 3 and 5, mode flags in 7, priorities in 9 to 11. A byte
    // 7 of 0x28 turns on both class and view mode. CLM_mltcl_PutModelColor writes the same layout.
    if (C_mgqry_getcolr(h, 27, rec, 3) == 3) {
        std::uint8_t b[12];
        std::memcpy(b, rec, sizeof b);
        MLTCL.classColour[0] = b[0];
        MLTCL.classColour[1] = b[2];
        MLTCL.classColour[2] = b[3];
        MLTCL.classColour[3] = b[5];
        MLTCL.classMode = b[7] & 0x20 ? 1 : 0;
        MLTCL.viewMode = b[7] & 0x08 ? 1 : 0;
        MLTCL.priority[0] = b[9];
        MLTCL.priority[1] = b[10];
        MLTCL.priority[2] = b[11];
    } else {
        CLM_mltcl_SetFileClassColors();
        // The defaults 4, 3, 2 go in first, because the file replaces them only when it gives all
        // three.
        MLTCL.priority[0] = 4;
        MLTCL.priority[1] = 3;
        MLTCL.priority[2] = 2;
        CLM_mltcl_SetFilePriority();
        MLTCL.classMode = MLTCL.viewMode = 0;
    }
    static std::int32_t views[1000];
    const int n = C_mgqry_getcolr(h, 30, views, 1000);
    // More entries than the table has room for make the load fail before one is copied.
    if (n > 1000) return -1;
    for (int i = 0; i < n; ++i) std::memcpy(&MLTCL.views[i], &views[i], sizeof(ViewColourEntry));
    MLTCL.viewCount = n > 0 ? n : 0;
    // Merged after the model's own view colours are in, so that these win over the file's.
    if (mergePending) {
        CLM_mltcl_MergeFileViewColors();
        mergePending = 0;
    }
    std::int32_t expanded[131] = {};
    std::int32_t len = 0;
    // Two leading words, then one word for each of the 129 entries: entry i has its colour in
    // bytes 8 + 4 * i to 10 + 4 * i.
    if (C_mgqry_retadta(h, 2, 1, 5004, expanded, 131, &len) == 0 && len >= 131) {
        std::uint8_t bytes[131 * 4];
        std::memcpy(bytes, expanded, sizeof bytes);
        for (int i = 0; i < 129; ++i) {
            std::int32_t rgb[3] = {bytes[8 + 4 * i], bytes[9 + 4 * i], bytes[10 + 4 * i]};
            // The record holds percentages, as CLM_mltcl_PutExpandColor writes them, while the map
            // takes 0 to 255.
            CLM_mltcl_ConvertRGBValue(rgb);
            if (CLM_mltcl_SetColorMap(i, rgb) != 0) return -1;
        }
    } else {
        // Without the expanded record, the 20 old codes serve, two to a word and so 10 words. If
        // the model lacks these too, the built-in table stays.
        std::int16_t codes[20];
        std::memcpy(codes, kOldTable, sizeof codes);
        std::int32_t words[10];
        if (C_mgqry_getcolr(h, 10, words, 10) == 10) std::memcpy(codes, words, sizeof codes);
        auto fromCode = [&](int entry, int code) {
            std::int32_t rgb[3];
            SSR_lsr_QueryDirectRGB(oldCodeIndex(codes[code] & 63), rgb);
            return CLM_mltcl_SetColorMap(entry, rgb);
        };
        // Codes 0 to 10 fill the same entries, 11 to 119 come from the direct palette, and codes
        // 11, 12 and 15 give entries 120, 121 and 124. The other special entries keep the colours
        // they had.
        for (int i = 0; i <= 10; ++i)
            if (fromCode(i, i) != 0) return -1;
        for (int i = 11; i < 120; ++i) {
            std::int32_t rgb[3];
            SSR_lsr_QueryDirectRGB(i, rgb);
            if (CLM_mltcl_SetColorMap(i, rgb) != 0) return -1;
        }
        if (fromCode(120, 11) != 0 || fromCode(121, 12) != 0 || fromCode(124, 15) != 0) return -1;
    }
    C_mltmi_micrnt(remembered);
    lastLoaded = m;
    return 0;
}

int CLM_mltcl_SetModelColor(int model) {
    lastLoaded = -1;
    mergePending = 1;
    return CLM_mltcl_GetModelColor(model);
}

int CLM_mltcl_PutExpandColor(void) {
    std::uint8_t bytes[131 * 4] = {};
    bytes[0] = 120;
    bytes[2] = 120;
    bytes[6] = 100;
    bytes[7] = 9;
    // Stored as rounded percentages: 255 becomes 100 and 128 becomes 50. A colour may therefore
    // come back slightly changed after a store and load.
    for (int i = 0; i < 129; ++i)
        for (int c = 0; c < 3; ++c) bytes[8 + 4 * i + c] = static_cast<std::uint8_t>(MLTCL.map[i][c] * 100 / 255.0 + 0.5);
    std::int32_t rec[131];
    std::memcpy(rec, bytes, sizeof rec);
    std::int32_t h[2];
    colourHeader(h);
    return C_mgrpl_repadta(h, 1, 5004, 131, rec);
}

int CLM_mltcl_PutModelColor(int model) {
    SharedBlocks& blk = KV_u02_Blocks();
    // Both the current and the active model are switched for the store, so both are noted here and
    // set back at the end.
    const int current = blk.MD.currentModel, active = blk.MD.activeModel;
    const int m = substitute(model);
    C_mltmi_miactv(m);
    C_mltmi_micrnt(m);
    std::int32_t h[2];
    colourHeader(h);
    // A header that fails the check means there is no colour record yet. One is created from the
    // old table, and the header is then fetched again for the stores below.
    if (C_mgqry_ptrchk(h) != 0) {
        std::int32_t st = 0;
        C_merpl_stcolr(10, kOldTable, h, &st);
        if (st != 0) return -1;
        colourHeader(h);
    }
    if (CLM_mltcl_PutExpandColor() != 0) return -1;
    std::uint8_t rec[12] = {};
    rec[0] = static_cast<std::uint8_t>(MLTCL.classColour[0]);
    rec[2] = static_cast<std::uint8_t>(MLTCL.classColour[1]);
    rec[3] = static_cast<std::uint8_t>(MLTCL.classColour[2]);
    rec[5] = static_cast<std::uint8_t>(MLTCL.classColour[3]);
    rec[7] = static_cast<std::uint8_t>((MLTCL.classMode ? 0x20 : 0) | (MLTCL.viewMode ? 0x08 : 0));
    rec[9] = static_cast<std::uint8_t>(MLTCL.priority[0]);
    rec[10] = static_cast<std::uint8_t>(MLTCL.priority[1]);
    rec[11] = static_cast<std::uint8_t>(MLTCL.priority[2]);
    std::int32_t st = 0;
    C_merpl_stcolr2(3, 27, rec, h, &st);
    if (st != 0) return -1;
    // Blank slots within the count are written too, so entries keep their positions on the next
    // load.
    C_merpl_stcolr2(MLTCL.viewCount, 30, MLTCL.views, h, &st);
    if (st != 0) return -1;
    C_mltmi_miactv(active);
    C_mltmi_micrnt(current);
    return 0;
}
