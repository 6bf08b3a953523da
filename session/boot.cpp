// session/boot.cpp — the start-up chain: the start values of the shared blocks,
// the display list, the model table and the store.
#include "session/boot.h"

#include <cstdio>
#include <cstring>

#include "display/dlist.h"
#include "store/model.h"
#include "store/scan.h"

// Start values for the shared block BOOT and the default text are set here, and the store capacity
// is settled. Each step is a function of its own that fills its part of the block; only
// SES_boot_InitState can fail. SES_boot_Reset puts everything back to zero, after which the steps
// have to run again.
StartupGlobals BOOT;
char DefaultText[kDefaultTextBytes] = {};

namespace {
// The extra byte is for the literal's terminator; SES_boot_InitDefaultText copies only the 72
// bytes before it.
constexpr char kDefaultText[kDefaultTextBytes + 1] =
    "KVDRAFT                                                                 ";
static_assert(sizeof kDefaultText == kDefaultTextBytes + 1);
constexpr int kFirstSizeCode = 64;
}  // namespace

void SES_boot_HookA() {}
void SES_boot_HookB() {}

void SES_boot_InitGlobals() {
    BOOT.flags[0] = BOOT.flags[1] = 1;
    for (int i = 0; i < 7; ++i) BOOT.attributeSlots[i] = static_cast<std::int16_t>(i + 1);
    for (auto& w : BOOT.words) w = 1;
    // Each of the three rows gets the same adjoining ranges: 1-20, 21-40, 41-60 and 61-100.
    static constexpr std::int16_t first[4] = {1, 21, 41, 61}, last[4] = {20, 40, 60, 100};
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < 4; ++r) {
            BOOT.rangeFirst[t][r] = first[r];
            BOOT.rangeLast[t][r] = last[r];
        }
    for (auto& r : BOOT.records12) {
        r[0] = 1;
        r[1] = r[2] = 0;
    }
    // Blank-filled texts carry no terminating zero and have to be read by their fixed length.
    std::memset(BOOT.texts72, ' ', sizeof BOOT.texts72);
    std::memset(BOOT.textCounters, 0, sizeof BOOT.textCounters);
    std::memset(BOOT.zeroPairs, 0, sizeof BOOT.zeroPairs);
    std::memset(BOOT.blanks, ' ', sizeof BOOT.blanks);
    std::memset(BOOT.fields8, ' ', sizeof BOOT.fields8);
    BOOT.tolerances[0] = 0.001;
    BOOT.tolerances[1] = 0.003;
}

int SES_boot_InitState() {
    MS_scan_Reset();
    DSP_dlist_Init();
    MS_model_ResetTable();
    int code = kFirstSizeCode;
    std::int32_t dir = 0, data = 0;
    // Result 1 makes the loop below try the next lower code, 63 after 64 and so on down to 1; any
    // other result ends the search.
    std::int16_t r = MS_model_SplitCapacity(code, dir, data);
    while (r == 1 && code > 1) r = MS_model_SplitCapacity(--code, dir, data);
    if (r != 0) {
        std::fprintf(stderr, "kvdraft: no valid store size code (last tried %d); cannot start.\n", code);
        return 1;
    }
    BOOT.sizeCode = code;
    BOOT.dirDwords = dir;
    BOOT.dataDwords = data;
    return 0;
}

void SES_boot_InitDefaultText() { std::memcpy(DefaultText, kDefaultText, kDefaultTextBytes); }

void SES_boot_SetFurtherDefaults() {
    BOOT.createdCapacity = 1000;
    BOOT.listCapacity = 50;
    BOOT.limit = 32702;
    BOOT.counterLimit = 9999;
    std::memset(BOOT.names8, ' ', sizeof BOOT.names8);
    std::memset(BOOT.names12, ' ', sizeof BOOT.names12);
    BOOT.handleWord = -1;
}

void SES_boot_Reset() {
    BOOT = StartupGlobals{};
    std::memset(DefaultText, 0, sizeof DefaultText);
}
