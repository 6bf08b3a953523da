// store/atext.h — the text and annotation defaults, TEXTDEFAULTS: what new
// texts, notes and dimensions take until a command changes it. The store
// resets it (MS_elem_ResetTextDefaults) and the note layout reads it; the
// session state keeps a copy of it.
#pragma once

#include <cstdint>

inline constexpr int kTextDefaultSlots = 6;
inline constexpr int kPatternDefaultSlots = 4;
inline constexpr int kAnnotationStateBytes = 216;
inline constexpr int kTextDefaultsNameBytes = 16;

// The defaults of one text slot.
struct TextSlotDefaults {
    std::int16_t font = 0;     // character set number
    std::int16_t colour = 0;   // 0 = the element's own
    float height = 0.0f;       // text size, drawing units
    float widthRatio = 0.0f;   // character width over height
    std::int16_t angle = 0;    // tenths of a degree
    std::int16_t spare = 0;
};

struct TextDefaults {
    std::int16_t flag1 = 0;        // 1 after a reset
    std::int16_t flag2 = 0;        // 2 after a reset
    float textSize = 0.0f;         // 60.0 after a reset
    std::int16_t words[8] = {};    // the remaining working words, 0 after a reset
    char name[kTextDefaultsNameBytes] = {};  // blank-padded, no terminator
    TextSlotDefaults slots[kTextDefaultSlots];
    std::int16_t patterns[kPatternDefaultSlots] = {};  // hatch pattern of each pattern slot
    std::uint8_t annotationState[kAnnotationStateBytes] = {};
    float textScale = 0.0f;        // drawing units per text unit
};

extern TextDefaults TEXTDEFAULTS;

// The built-in values: flags 1 and 2, text size 60.0, the name of an
// interactive session or of an exchange run (exchange != 0), the six text
// and four pattern slots and the annotation state. The text scale is set to
// textScale unless exchange is non-zero (it is then left as it was).
void ANN_text_LoadDefaults(std::int16_t exchange, float textScale);

// All zero (tests).
void ANN_text_ResetDefaults();
