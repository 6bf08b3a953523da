// platform/kv410u02.cpp — the shared data blocks and their one instance.
#include "platform/kv410u02.h"

#include <dlfcn.h>

#include <cstring>
#include <memory>

// Stops the build when a checked field leaves its fixed byte position, then provides the one
// instance of the blocks that the process shares. KV_u02_Blocks and KV_u02_Reset both reach it
// through blocks(), which picks the provider on first use and keeps its pointer. KV410U02_Instance
// creates the storage on its first call, already zero-filled and with its start values. A reset
// made by a library therefore clears the program's blocks too whenever the lookup found the
// program's copy.
#define KV_AT(block, field, pos) static_assert(offsetof(block, field) == (pos), #block " " #field)

KV_AT(BlockMD, activeModel, 12);
KV_AT(BlockMD4D, words, 8);
KV_AT(BlockUNITS, tolerance, 8);
KV_AT(BlockUNITS, fourth, 24);
KV_AT(BlockUNITS, fifth, 32);
KV_AT(BlockATNDT, hitFraction, 136);
KV_AT(BlockKVPF2, word18, 72);
KV_AT(BlockKVPF2, word152, 152);
// Padding carries this position: word152 at 152 takes 4 bytes, pad3 4 and pad4 104, giving 264. A
// field added before it must be taken out of the padding.
KV_AT(BlockKVPF2, labelScale, 264);
KV_AT(BlockKVPF2, textSize, 272);
KV_AT(BlockSRTXT2, shear, 8);
KV_AT(BlockSRNBX, startSlot, 160);
KV_AT(BlockDECPSP, active, 4);
KV_AT(BlockDECPSP, decimalWidth, 8);
static_assert(sizeof(BlockSRTXT2) == 16);
KV_AT(BlockMDFIL, textMode, 888);
KV_AT(BlockMDFIL, offsetX, 112);
KV_AT(BlockMDFIL, offsetY, 120);
KV_AT(BlockMDFIL, symbolMode, 128);
KV_AT(BlockMDFIL, plotterTextSingle, 132);
KV_AT(BlockMDFIL, plotterTextDouble, 136);
KV_AT(BlockMDFIL, resolution, 144);
KV_AT(BlockMDFIL, longFormPolylines, 152);
KV_AT(BlockMDFIL, colourMode, 156);
KV_AT(BlockMDFIL, paperWidth, 164);
KV_AT(BlockMDFIL, paperHeight, 168);
KV_AT(BlockMDFIL, formatPlotted, 172);
KV_AT(BlockMDFIL, lineType, 200);
KV_AT(BlockMDFIL, colour, 204);
KV_AT(BlockMDFIL, fileName, 208);
KV_AT(BlockMDFIL, copies, 280);
KV_AT(BlockMDFIL, penMode, 336);
KV_AT(BlockMDFIL, area, 480);
KV_AT(BlockMDFIL, areaTaken, 512);
KV_AT(BlockMDFIL, error, 520);
KV_AT(BlockMDFIL, formatScale, 832);
KV_AT(BlockMDFIL, textWritten, 836);
KV_AT(BlockMDFIL, textWidth, 840);
KV_AT(BlockMDFIL, textHeight, 848);
KV_AT(BlockMDFIL, textPitch, 856);
KV_AT(BlockMDFIL, word868, 868);
KV_AT(BlockMDFIL, overlayWord, 876);
KV_AT(BlockMDFIL, lineWeight, 892);
// lineWeight is only two bytes, so 892 + 2 + 94 bytes of padding gives 988.
KV_AT(BlockMDFIL, rowMarked, 988);
KV_AT(BlockMDFIL, originX, 992);
KV_AT(BlockMDFIL, originY, 996);
KV_AT(BlockMDFIL, patternLineStyle, 1000);
KV_AT(BlockMDFIL, compositeFlag, 1004);
KV_AT(BlockMDFIL, plotOffset, 1008);
KV_AT(BlockMDFIL, penLetter, 1016);
KV_AT(BlockMDFIL, plotterBits, 1017);
KV_AT(BlockMDFIL, colourRange, 1018);
KV_AT(ScheduleEntry, drive, 212);
KV_AT(ScheduleEntry, group, 213);
KV_AT(ScheduleEntry, user, 218);
KV_AT(ScheduleEntry, drawing, 225);
KV_AT(ScheduleEntry, formatDrawing, 246);
KV_AT(ScheduleEntry, overplot, 267);
// The 50 overplot names of 21 bytes run from 267 to 1317; three padding bytes then reach the
// 4-byte boundary at 1320.
KV_AT(ScheduleEntry, formatFlag, 1320);
KV_AT(ScheduleEntry, formatScale, 1324);
KV_AT(ScheduleEntry, copies, 1328);
KV_AT(ScheduleEntry, dropFile, 1332);
KV_AT(ScheduleEntry, checkPrint, 1340);
KV_AT(ScheduleEntry, keywords, 1344);
KV_AT(ScheduleEntry, paper, 1348);
KV_AT(ScheduleEntry, fileName, 1349);
// The size is also the array stride: fileName ends at 1349 + 71 = 1420, so entry 2 of the schedule
// starts at 408 + 1420 = 1828.
static_assert(sizeof(ScheduleEntry) == 1420);
KV_AT(BlockSCHEDULE, entry, 408);
KV_AT(BlockSCHCTL, source, 4);
KV_AT(BlockSCHCTL, currentModel, 12);
KV_AT(BlockSCHCTL, allowFormat, 100);
KV_AT(BlockSCHCTL, drive, 104);
KV_AT(BlockSCHCTL, user, 105);
KV_AT(BlockOUTPARM, word4, 4);
KV_AT(BlockOUTPARM, mm8, 8);
KV_AT(BlockOUTPARM, value16, 16);
KV_AT(BlockOUTPARM, word24, 24);
KV_AT(BlockOUTPARM, value32, 32);
KV_AT(BlockOUTPARM, word40, 40);
KV_AT(BlockOUTPARM, mm48, 48);
KV_AT(BlockOUTPARM, fontType, 56);
KV_AT(BlockOUTPARM, clipType, 60);
KV_AT(BlockOUTPARM, penMode, 61);
KV_AT(BlockOUTPARM, pens, 64);
KV_AT(BlockOUTPARM, penScaled, 128);
KV_AT(BlockOUTPARM, penWords, 168);
KV_AT(BlockOUTPARM, pens48, 188);
KV_AT(BlockOUTPARM, speeds, 380);
KV_AT(BlockOUTPARM, pressures, 396);
KV_AT(BlockOUTPARM, operationMode, 412);
KV_AT(BlockOUTPARM, characterSet, 416);
KV_AT(BlockOUTPARM, colourMode, 424);
KV_AT(BlockOUTPARM, noControlLine, 512);
KV_AT(BlockOUTPARM, userInfo, 588);
KV_AT(BlockHCPRM, deviceKind, 8);
KV_AT(BlockHCPRM, penWidth, 16);
KV_AT(BlockHCPRM, value24, 24);
KV_AT(BlockHCPRM, fillSpacing, 32);
KV_AT(BlockHCPRM, dashLength, 40);
static_assert(sizeof(BlockHCPRM) == 168);
KV_AT(BlockKVHC, printer, 470);
KV_AT(BlockKVHC, plotter, 570);
KV_AT(BlockKVHC, patternDevices, 1024);
KV_AT(BlockKVHC, compositeDevices, 1054);
KV_AT(BlockKVHC, formatDrive, 1084);
KV_AT(BlockKVHC, formatGroup, 1087);
KV_AT(BlockKVHC, formatUser, 1102);
KV_AT(BlockKVHC, charHeight, 1128);
KV_AT(BlockKVHC, charTolerance, 1136);
KV_AT(BlockKVHC, charReplacement, 1144);
KV_AT(BlockDRMCM, area, 232);
KV_AT(BlockWNDW, scale, 16);
KV_AT(BlockLWLS2, word208, 208);
KV_AT(BlockCOLR, word224, 224);
KV_AT(BlockKVFILE, plotterTable, 199);
KV_AT(BlockFMTOVPLT, drawing, 4);
KV_AT(BlockFMTOVPLT, group, 24);
KV_AT(BlockFMTOVPLT, user, 28);
KV_AT(BlockFMTOVPLT, userId, 34);
static_assert(sizeof(BlockMDINF) == 32);
static_assert(sizeof(BlockVODTBL::rows[0]) == 229);
// BlockOFIBT is raw bytes addressed through offset helpers, so offsetof cannot check it. The
// in-use word ends at 289664 + 4 = 289668, inside the 289672 bytes.
static_assert(BlockOFIBT::area(0, 1) == 2416 && BlockOFIBT::kInUse + 4 <= sizeof(BlockOFIBT));

namespace {

// The static is initialised once, even with concurrent first callers, so the choice of provider
// never changes afterwards.
SharedBlocks& blocks() {
    // The copy in the program is found by name when the program exports it;
    // a library's own copy is then not used.
    static SharedBlocks* b = [] {
        using Instance = void* (*)();
        // The lookup needs the unmangled name that extern "C" gives the function; renaming it
        // means changing this string too.
        void* sym = ::dlsym(RTLD_DEFAULT, "KV410U02_Instance");
        Instance fn = &KV410U02_Instance;
        // Copies the bytes because dlsym returns an object pointer, not a function pointer.
        // Without a symbol, fn keeps this module's own function.
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        // The cast is unchecked: the program and the library must be built with the same
        // SharedBlocks layout.
        return static_cast<SharedBlocks*>(fn());
    }();
    return *b;
}

}  // namespace

void* KV410U02_Instance(void) {
    static auto s = [] {
        auto p = std::make_unique<SharedBlocks>();
        std::memset(p.get(), 0, sizeof(SharedBlocks));
        p->UNITS.upi = 25.4;
        p->KVPF2.monitorWord = 19;
        return p;
    }();
    // The static unique_ptr keeps ownership, so callers must not free the result.
    return s.get();
}

SharedBlocks& KV_u02_Blocks() { return blocks(); }

void KV_u02_Reset() {
    SharedBlocks& b = blocks();
    // Clears in place, so references from KV_u02_Blocks stay valid, but pointers inside the
    // blocks, such as MD4D.area, become null without being freed. Members must stay plain data for
    // this to work.
    std::memset(&b, 0, sizeof b);
    // Keep these two start values equal to those in KV410U02_Instance, or a reset would differ
    // from a fresh start.
    b.UNITS.upi = 25.4;
    b.KVPF2.monitorWord = 19;
}

void C_init1_intsym(int) {}
