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

constexpr LineTypeRecord kTable[6] = {
    {kDashed, 2, 6}, {kChain, 3, 5}, {kDoubleChain, 3, 3}, {kTwoDashes, 4, 2}, {kMixed, 3, 2}, {nullptr, 0, 1},
};

}  // namespace

const LineTypeRecord* EDT_sheet_LineType(int type) { return type >= 1 && type <= 6 ? &kTable[type - 1] : nullptr; }
