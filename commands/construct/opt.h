// commands/construct/opt.h — the option words of the point and line
// construction commands and the point-construction grid. Start-up and the
// command recorder reset them; the session state file saves them.
#pragma once

#include <cstdint>

inline constexpr int kConstructOptionWords = 9;

struct ConstructOptions {
    // The nine option words: 0..2 point construction, 3..5 line construction
    // (saved in the session state file), 6..8 further saved words.
    std::int16_t words[kConstructOptionWords] = {1, 1, 0, 1, 0, 0, 0, 0, 0};
    float gridOrigin[2] = {0, 0};  // point-construction grid origin
    float gridSpacing = 0.394f;    // point-construction grid spacing
    std::int16_t pointSelect[3] = {};  // option words of the point selection
};
extern ConstructOptions CONOPTIONS;

// The start values: words 0, 1 and 3 are 1, the others 0; grid origin (0, 0).
void CON_opt_ResetWords();
// Everything back to its start values (tests).
void CON_opt_Reset();
