// commands/edit/ltype.cpp — the fixed line-type table.
#include "commands/edit/ltype.h"

namespace {

// Dashed: dash, gap.
constexpr float kDashed[] = {3, 1.5f, 6, 2, 9, 3, 12, 3, 2, 1, 1.5f, 0.75f};
// Chain: long dash, gap, short dash.
constexpr float kChain[] = {12, 1.5f, 2, 18, 2, 3, 24, 3, 3, 9, 1.5f, 1.5f, 6, 1, 1};
// Chain with two short dashes: long dash, gap, short dash.
constexpr float kDoubleChain[] = {12, 1.5f, 2, 18, 2, 3, 9, 1, 1.5f};
// Two dashes of their own lengths and gaps.
constexpr float kTwoDashes[] = {6, 1, 3, 1, 9, 1.5f, 4, 1.5f};
// Long dash, gap, short dash in two orders.
constexpr float kMixed[] = {6, 1.5f, 1, 9, 2, 1.5f};

// The patterns' names.
constexpr char kDashedNames[6][5] = {"D3", "D6", "D9", "D12", "D2", "D1.5"};
constexpr char kChainNames[5][5] = {"C12", "C18", "C24", "C9", "C6"};
constexpr char kDoubleChainNames[3][5] = {"CC12", "CC18", "CC9"};
constexpr char kTwoDashesNames[2][5] = {"DD6", "DD9"};
constexpr char kMixedNames[2][5] = {"LS", "SL"};
constexpr char kSolidNames[1][5] = {"FULL"};

constexpr LineTypeRecord kTable[6] = {
    {kDashed, 2, 6, kDashedNames},         {kChain, 3, 5, kChainNames},     {kDoubleChain, 3, 3, kDoubleChainNames},
    {kTwoDashes, 4, 2, kTwoDashesNames}, {kMixed, 3, 2, kMixedNames},     {nullptr, 0, 1, kSolidNames},
};

// The numbered field's steps: a line weight number and its width in
// hundredths of a millimetre.
constexpr std::int16_t kStepNumbers[2][14] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                                              {0, 13, 18, 25, 35, 50, 70, 100, 140, 200, 250, 300, 350, 400}};

SheetPaletteState FreshPalette() {
    SheetPaletteState s;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 14; ++i) s.stepNumbers[k][i] = kStepNumbers[k][i];
    return s;
}

}  // namespace

const LineTypeRecord* EDT_sheet_LineType(int type) { return type >= 1 && type <= 6 ? &kTable[type - 1] : nullptr; }

SheetPaletteState SHEETPALETTE = FreshPalette();

void EDT_sheet_ResetPalette() { SHEETPALETTE = FreshPalette(); }

void EDT_sheet_FieldHandler(std::int32_t, std::int32_t) {}

void EDT_sheet_ShowMenuRow() {}

void EDT_sheet_ShowPage(std::int32_t) {}

void EDT_sheet_CheckValue(std::int32_t, float, float) {}
