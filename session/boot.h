// session/boot.h — the start-up chain: the start values of the shared
// attribute and settings block, the chain-scan classes, the display list, the
// model table and the store capacity, and the default text.
#pragma once

#include <cstdint>

// The shared attribute and settings block of the model store and the
// commands, and the further globals whose start values start-up gives.
struct StartupGlobals {
    std::int16_t flags[2] = {};           // set to 1 by SES_boot_InitGlobals
    std::int16_t attributeSlots[7] = {};  // 1..7
    std::int16_t words[32] = {};          // all 1
    std::int16_t rangeFirst[3][4] = {};   // {1, 21, 41, 61}
    std::int16_t rangeLast[3][4] = {};    // {20, 40, 60, 100}
    std::int32_t records12[4][3] = {};    // {1, 0, 0}
    char texts72[4][72] = {};             // blank
    std::int16_t textCounters[4] = {};
    std::int32_t zeroPairs[4][2] = {};
    char blanks[4] = {};
    char fields8[2][4][8] = {};           // blank
    double tolerances[2] = {};            // 0.001 and 0.003
    // SES_start_SetGlobalDefaults:
    std::int32_t createdCapacity = 0;     // created-elements table: 1000
    std::int32_t listCapacity = 0;        // 50
    std::int32_t limit = 0;               // 32702
    std::int32_t counterLimit = 0;        // 9999
    char names8[15][8] = {};              // blank
    char names12[15][12] = {};            // blank
    std::int32_t handleWord = 0;          // -1
    // The store capacity that SES_boot_InitState settled on.
    std::int32_t sizeCode = 0;
    std::int32_t dirDwords = 0;
    std::int32_t dataDwords = 0;
};
extern StartupGlobals BOOT;

// The default text that start-up copies into its slot.
inline constexpr int kDefaultTextBytes = 72;
extern char DefaultText[kDefaultTextBytes];

void SES_boot_HookA();
void SES_boot_HookB();
void SES_boot_InitGlobals();
// Chain-scan classes, display list, model table, store capacity: size code 64
// lowered while it is too large. 0, or 1 when the store reports the code as
// invalid (a fixed message went to standard error; the caller ends with exit
// code 1).
int SES_boot_InitState();
void SES_boot_InitDefaultText();
// The part of SES_start_SetGlobalDefaults that fills this block.
void SES_boot_SetFurtherDefaults();

// Tests: the block and the default text back to zero.
void SES_boot_Reset();
