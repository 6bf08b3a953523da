// platform/kv410u02.h — the product's shared data blocks, which live outside
// the system. The display service and the plot file writer read and write
// fields of them at fixed byte positions; each struct below keeps every named
// field at its byte position (checked by the static_asserts in kv410u02.cpp).
// Fields marked "(position ours)" are named by their meaning only: their
// position is this layer's choice, in room no named field uses.
//
// One set of blocks serves the whole process. A library carries its own copy
// of this module; when the program that loaded it exports one too (the test
// host does), both use the program's, so host and library share the blocks.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlockMD {                 // current and active model of the store
    std::int32_t currentModel;   // +0 (position ours)
    std::int32_t word1, word2;
    std::int32_t activeModel;    // +12
};

struct BlockMD4D {               // the element data area of the current model
    std::int32_t* area;          // +0 data words; header word 14 + 2 + k is data word k
    std::int64_t words;          // +8 words in the area
};

struct BlockMODEL {              // view words of the current model, 32-bit words
    std::int32_t word[32];       // 5 current view, 6 current detail view, 21 the third view word
    static constexpr int kCurrentView = 5;
    static constexpr int kDetailView = 6;
    static constexpr int kThirdView = 21;
    static constexpr int kAxisWord = 7;   // set: identity axis transform (position ours)
};

struct BlockUNITS {              // units and tolerances of the drawing
    double upi;                  // +0 units per inch
    double tolerance;            // +8 unit and angular tolerance
    double third;                // +16
    double fourth;               // +24 intersection tolerance
    double fifth;                // +32 plot tolerance
};

struct BlockATNDT {              // position along a curve of the last pick hit
    std::uint8_t pad0[136];
    double hitFraction;          // +136
};

struct BlockDITSV { std::int32_t instanceCounter; };   // +0 instance nesting counter

struct BlockFKOVY2 {             // overlay mode, 32-bit words
    std::int32_t word[8 + 200];  // 3 (+12) = 1 models shown through overlay attributes;
                                 // 7 (+28) the model shown then; 7 + i the model of overlay i
    static constexpr int kOverlayMode = 3;
    static constexpr int kOverlayModel = 7;
};

struct BlockPARTSC2 { std::int32_t contourNumber; };   // +0 contour number to highlight

struct BlockKVPF2 {              // plot and label options
    double minPlotWidth;         // +0 minimum plot line width, mm (position ours)
    std::int32_t monitorWord;    // +8 monitor word (19 = device millimetres as reported) (position ours)
    std::int32_t pad0;
    std::uint8_t pad1[56];
    std::int32_t word18;         // +72 word 18: extra label spacing
    std::uint8_t pad2[76];
    std::int32_t word152;        // +152 single-circle dots when 0
    std::int32_t pad3;
    std::uint8_t pad4[104];
    double labelScale;           // +264 part label scale, 0 none
    double textSize;             // +272 part label text size, 0 derived
};

struct BlockKVPF3 {              // nesting options
    std::int32_t nestingWord;    // +0 (position ours)
    std::int32_t spacing[3];
};

struct BlockSRNBX {              // shared note metrics
    double charSize[5];          // +0 height, line gap, width, gap, current run factor
    std::uint8_t pad0[120];
    std::int32_t startSlot[10];  // +160 (words 40 + 2 kind + level) frame start cells, -1 none
    double frameExtent[5][4];    // +200 per frame kind: half height at levels 0 and 1, then the
                                 // length accumulators at levels 0 and 1 (position ours)
};

struct BlockSRTXT2 {             // four 32-bit words cleared before each note
    std::int32_t word0, word1;
    double shear;                // +8 extra shear (a tangent)
};

struct BlockDECPSP {             // narrowed decimal points
    std::int32_t enable;         // +0
    std::int32_t active;         // +4 1 active, 2 this note narrows its decimal points
    double decimalWidth;         // +8 width of a decimal point as a fraction of the pitch
};

struct BlockIUEKV { std::int32_t word[40]; };     // words 0 and 38: note block heights
struct BlockMIMG1 { std::int32_t word[4]; };            // word 1 (+4) part picking

struct BlockUTSPL {              // point list of a type-21 element
    std::int32_t count;          // +0 (position ours)
    std::int32_t pad0;
    double xy[2 * 2000];         // +8
};

// Plot-file state.
struct BlockMDFIL {
    double plotScale;            // +0 plot scale s of the current plot window (position ours)
    std::int32_t fillLineStyle;  // +8 plot line style for fills (position ours)
    std::int32_t hatchLineStyle; // +12 plot line style for hatches (position ours)
    std::int32_t memberOutput;   // +16 member-output word (position ours)
    std::int32_t colourSelection;// +20 colour-selection word (position ours)
    std::int32_t fillBound;      // +24 fill-bound word (position ours)
    std::int32_t fillRecord;     // +28 fill-record word (position ours)
    std::int32_t pad32;          // +32
    std::int32_t areaX0, areaX1, areaY0, areaY1;   // +36 format area words (position ours)
    std::uint8_t pad0[60];
    double offsetX;              // +112
    double offsetY;              // +120
    std::int32_t symbolMode;     // +128
    std::int32_t plotterTextSingle;  // +132
    std::int32_t plotterTextDouble;  // +136 double-byte text switch
    std::int32_t pad1;
    double resolution;           // +144 millimetres per plot unit
    std::int32_t longFormPolylines;  // +152 1 for a plotter
    std::int32_t colourMode;     // +156
    std::int32_t pad2;
    std::int32_t paperWidth;     // +164
    std::int32_t paperHeight;    // +168
    std::int32_t formatPlotted;  // +172
    std::uint8_t pad3[24];
    std::int32_t lineType;       // +200 current plot line type
    std::int32_t colour;         // +204 current plot colour
    char fileName[72];           // +208 plot file name, zero-terminated
    std::int32_t copies;         // +280
    std::uint8_t pad4[52];
    std::int32_t penMode[3];     // +336, +340, +344
    std::uint8_t pad5[132];
    double area[4];              // +480 x0, y0, x1, y1 of the plotter-table area
    std::int32_t areaTaken;      // +512
    std::int32_t pad6;
    std::int32_t error;          // +520 error word of the plot file
    std::uint8_t pad7[308];
    std::int32_t formatScale;    // +832
    std::int32_t textWritten;    // +836
    double textWidth;            // +840
    double textHeight;           // +848
    double textPitch;            // +856
    std::int32_t pad8;
    std::int32_t word868;        // +868
    std::int32_t pad9;
    std::int32_t overlayWord;    // +876
    std::uint8_t pad10[8];
    std::int32_t textMode;       // +888 text mode word
    std::int16_t lineWeight;     // +892
    std::uint8_t pad11[94];
    std::int32_t rowMarked;      // +988
    std::int32_t originX;        // +992
    std::int32_t originY;        // +996
    std::int32_t patternLineStyle; // +1000
    std::int32_t compositeFlag;  // +1004
    double plotOffset;           // +1008
    char penLetter;              // +1016
    std::uint8_t plotterBits;    // +1017
    std::uint8_t colourRange;    // +1018
    std::uint8_t pad12[5];
};

// The plot schedule: entry n (1-based) at byte 408 + (n - 1) * 1420.
struct ScheduleEntry {
    std::int32_t overplots;      // +0
    std::int32_t sheetRow;       // +4
    std::uint8_t pad0[204];
    char drive;                  // +212
    char group[5];               // +213
    char user[7];                // +218
    char drawing[21];            // +225
    char formatDrawing[21];      // +246
    char overplot[50][21];       // +267 (up to +1317)
    std::uint8_t pad1[3];
    std::int32_t formatFlag;     // +1320
    std::int32_t formatScale;    // +1324
    std::int32_t copies;         // +1328
    std::int32_t dropFile;       // +1332
    std::int32_t pad2;
    std::int32_t checkPrint;     // +1340
    std::int32_t keywords;       // +1344
    char paper;                  // +1348
    char fileName[71];           // +1349
};
struct BlockSCHEDULE {
    std::int32_t count;          // +0
    std::int32_t position;       // +4 1-based
    std::int32_t order[100];     // +8
    ScheduleEntry entry[100];    // +408
};
struct BlockSCHCTL {
    std::int32_t pad0;
    std::int32_t source;         // +4
    std::int32_t pad1;
    std::int32_t currentModel;   // +12
    std::uint8_t pad2[84];
    std::int32_t allowFormat;    // +100
    char drive;                  // +104
    char user[7];                // +105
};

struct BlockOUTPARM {            // output parameters
    std::int32_t pad0;
    std::int32_t word4;          // +4
    double mm8;                  // +8
    double value16;              // +16
    std::int32_t word24;         // +24
    std::int32_t pad1;
    double value32;              // +32
    std::int32_t word40;         // +40
    std::int32_t pad2;
    double mm48;                 // +48
    std::int32_t fontType;       // +56
    char clipType;               // +60
    char penMode[3];             // +61, +62, +63
    std::int32_t pens[15];       // +64
    std::uint8_t pad3[4];
    double penScaled[5];         // +128
    std::int32_t penWords[5];    // +168
    std::int32_t pens48[48];     // +188
    std::uint8_t speeds[8];      // +380
    std::uint8_t pad4[8];
    std::uint8_t pressures[8];   // +396
    std::uint8_t pad5[8];
    char operationMode;          // +412
    std::uint8_t pad6[3];
    std::int32_t characterSet;   // +416
    std::int32_t pad7;
    std::int32_t colourMode;     // +424
    std::uint8_t pad8[84];
    std::int32_t noControlLine;  // +512
    std::uint8_t pad9[72];
    std::int32_t userInfo;       // +588
};
struct BlockHCPRM {              // plotter parameters (168 bytes saved by a plot job)
    double noteScale;            // +0 hardcopy scale
    std::int32_t deviceKind;     // +8 2 plotter, 0 printer; hardcopy flag
    std::int32_t pad0;
    double penWidth;             // +16 pen width of the plotter; also the terminator scale
    double value24;              // +24
    double fillSpacing;          // +32
    std::int32_t dashLength;     // +40
    std::uint8_t pad1[124];
};
struct BlockKVHC {               // printer settings
    std::uint8_t pad0[470];
    char printer[2][50];         // +470 "PRN1", +520 "PRN2"
    char plotter[3][50];         // +570, +620, +670 "PLT1".."PLT3"
    std::uint8_t pad1[304];
    char patternDevices[30];     // +1024
    char compositeDevices[30];   // +1054
    char formatDrive[3];         // +1084
    char formatGroup[3][5];      // +1087
    char formatUser[3][7];       // +1102
    std::uint8_t pad2[5];
    double charHeight;           // +1128
    double charTolerance;        // +1136
    double charReplacement;      // +1144
};
struct BlockDRMCM {              // plot window of a plot job
    std::uint8_t pad0[232];
    double area[7];              // +232 .. +280: area values 0..6 (value 4 unused here)
};
struct BlockWNDW { std::uint8_t pad0[16]; double scale; };   // +16
struct BlockMMDTA { double value; };                          // +0
struct BlockLWLS2 { std::uint8_t pad0[208]; std::int32_t word208; };
struct BlockCOLR { std::uint8_t pad0[224]; std::int32_t word224; };

// Area lists: list k at 5632-byte steps; see the offset helpers.
struct BlockOFIBT {
    std::uint8_t bytes[289672];
    static constexpr std::size_t kLastList = 220;
    static constexpr std::size_t areaCount(int k) { return 1800 + 4 * std::size_t(k); }
    static constexpr std::size_t scale(int k) { return 2008 + 8 * std::size_t(k); }
    static constexpr std::size_t area(int k, int j) { return 2416 + 5632 * std::size_t(k) + 88 * std::size_t(j - 1); }
    static constexpr std::size_t kReferenceY = 289648;
    static constexpr std::size_t kReferenceX = 289656;
    static constexpr std::size_t kInUse = 289664;
};
struct BlockFMTOVPLT {           // format-drawing and title-block values
    std::int32_t formatWord;     // +0 1 while the format drawing is plotted
    char drawing[20];            // +4
    char group[4];               // +24 blank padded
    char user[6];                // +28 blank padded
    char userId[8];              // +34
    std::uint8_t pad0[2];
};
struct BlockKVFILE {             // file names
    char colourTable[199];       // +0 colour-table file (position ours)
    char plotterTable[257];      // +199 plotter table
};
struct BlockMDINF { std::uint8_t bytes[32]; };
struct BlockPLDT { std::int32_t word[4]; };          // word 3 (+12) current plotter row, 1-based
struct BlockVODTBL { std::uint8_t rows[64][229]; };  // plotter format names, rows of 229 bytes

struct SharedBlocks {
    BlockMD MD;
    BlockMD4D MD4D;
    BlockMODEL MODEL;
    BlockUNITS UNITS;
    BlockATNDT ATNDT;
    BlockDITSV DITSV;
    BlockFKOVY2 FKOVY2;
    BlockPARTSC2 PARTSC2;
    BlockKVPF2 KVPF2;
    BlockKVPF3 KVPF3;
    BlockSRNBX SRNBX;
    BlockSRTXT2 SRTXT2;
    BlockDECPSP DECPSP;
    BlockIUEKV IUEKV;
    BlockMIMG1 MIMG1;
    BlockUTSPL UTSPL;
    BlockMDFIL MDFIL;
    BlockSCHEDULE SCHEDULE;
    BlockSCHCTL SCHCTL;
    BlockOUTPARM OUTPARM;
    BlockHCPRM HCPRM;
    BlockKVHC KVHC;
    BlockDRMCM DRMCM;
    BlockWNDW WNDW;
    BlockMMDTA MMDTA;
    BlockLWLS2 LWLS2;
    BlockCOLR COLR;
    BlockOFIBT OFIBT;
    BlockFMTOVPLT FMTOVPLT;
    BlockKVFILE KVFILE;
    BlockMDINF MDINF;
    BlockPLDT PLDT;
    BlockVODTBL VODTBL;
};

// The process's blocks (see above).
SharedBlocks& KV_u02_Blocks();
// Zero-fills every block, then sets what the product starts with: units per
// inch 25.4, monitor word 19 (tests).
void KV_u02_Reset();

extern "C" {
// Resets the symbol table before an overlay is written.
void C_init1_intsym(int mode);
// The layer's instance for this process; not for callers.
void* KV410U02_Instance(void);
}
