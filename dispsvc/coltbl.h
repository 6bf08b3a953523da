// dispsvc/coltbl.h — the colour-table file and the exported block KVCOLTBL it
// is read into: numbered colour tables, the nine system colours, class,
// overlay and view colours, priorities, line-weight colours, point and grid
// colours; and the quantiser from percent to the device's 3-3-2 levels.
//
// The file is plain text, upper-cased as read; '*' lines are comments; a
// section starts with a key in columns 0..7; its entry lines begin with a
// blank. Numbers stand in 4-character columns (see CLM_mltcl_ParseColumnInt).
#pragma once

#include <cstdint>

struct ViewColourEntry {
    char code[2];                 // two blanks: free
    std::int16_t colour;
};
static_assert(sizeof(ViewColourEntry) == 4);

struct ColourTableBlock {
    std::int32_t tableNumber;     // +0 table loaded, -1 none
    std::int32_t unused0;         // +4 kept for other libraries
    std::int32_t viewCount;       // +8
    ViewColourEntry views[1000];  // +12
    std::int32_t unused1;         // +4012 kept for other libraries
    std::int32_t classColour[4];  // +4016 EL2D, TEXT, DIM, SYDT; -1 not given
    std::int32_t overlay[200];    // +4032 overlays 1..200; 9999 not given
    std::int32_t priority[3];     // +4832 codes 2..4; -1 not given
    std::int32_t lineWeightFlag;  // +4844 1 on, 0 off, -1 not given
    std::int32_t lineWeight[3];   // +4848 high, medium, low; -1 not given
    std::int32_t pointColour;     // +4860
    std::int32_t gridColour;      // +4864
    std::int32_t further[3];      // +4868 -2 OFF, -1 not given
    std::int32_t table[120][3];   // +4880 R, G, B device levels
    std::int32_t system[9][3];    // +6320 an R of -1: not given
};
static_assert(sizeof(ColourTableBlock) == 6428);

// Section mask bits.
namespace colsec {
inline constexpr int table = 1, system = 2, colhml = 4, view = 8, klass = 16, overlay = 32, priority = 64,
                     ptcol = 128, dccolr = 256;
}

extern "C" {
extern ColourTableBlock KVCOLTBL;

int CLM_mltcl_GetKVCOLORTBL(int table, int mask);
int CLM_mltcl_ConvertRGBValue(std::int32_t rgb[3]);
}

void CLM_mltcl_ResetTableSections(int mask);
int CLM_mltcl_ReadTableLine(int file, char buffer[256]);
int CLM_mltcl_ParseColumnInt(const char* text, int width);
int CLM_mltcl_ParseColorTable(int file, char line[256], int wanted);
int CLM_mltcl_ParseSystemColor(int file, char line[256]);
int CLM_mltcl_ParseViewColor(int file, char line[256]);
int CLM_mltcl_ParseClassColor(int file, char line[256]);
int CLM_mltcl_ParseOverlayColor(int file, char line[256]);
int CLM_mltcl_ParseColhml(const char* line);
int CLM_mltcl_ParsePriority(const char* line);
int CLM_mltcl_ParsePtcol(const char* line);
int CLM_mltcl_ParseDccolr(const char* line);
