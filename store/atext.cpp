// store/atext.cpp — the built-in text and annotation defaults.
#include "store/atext.h"

#include <cstring>

TextDefaults TEXTDEFAULTS;

namespace {

constexpr char kSessionName[kTextDefaultsNameBytes + 1] = "STANDARD        ";
constexpr char kExchangeName[kTextDefaultsNameBytes + 1] = "EXCHANGE        ";
constexpr float kTextSize = 60.0f;

// Slot 1 is the plain text; the others are the texts of notes, dimension
// values, tolerances, labels and item numbers, each a little smaller.
constexpr TextSlotDefaults kSlots[kTextDefaultSlots] = {
    {1, 0, 60.0f, 0.8f, 0, 0}, {1, 0, 50.0f, 0.8f, 0, 0}, {1, 0, 35.0f, 0.8f, 0, 0},
    {1, 0, 25.0f, 0.8f, 0, 0}, {1, 0, 35.0f, 0.8f, 0, 0}, {1, 0, 50.0f, 0.8f, 0, 0},
};
constexpr std::int16_t kPatterns[kPatternDefaultSlots] = {1, 2, 3, 4};

}  // namespace

void ANN_text_LoadDefaults(std::int16_t exchange, float textScale) {
    const float keptScale = TEXTDEFAULTS.textScale;
    TEXTDEFAULTS = TextDefaults{};
    TEXTDEFAULTS.flag1 = 1;
    TEXTDEFAULTS.flag2 = 2;
    TEXTDEFAULTS.textSize = kTextSize;
    std::memcpy(TEXTDEFAULTS.name, exchange ? kExchangeName : kSessionName, kTextDefaultsNameBytes);
    for (int i = 0; i < kTextDefaultSlots; ++i) TEXTDEFAULTS.slots[i] = kSlots[i];
    for (int i = 0; i < kPatternDefaultSlots; ++i) TEXTDEFAULTS.patterns[i] = kPatterns[i];
    // The annotation state starts empty: no dimension or note settings have
    // been changed from those of the defaults record.
    TEXTDEFAULTS.textScale = exchange ? keptScale : textScale;
}

void ANN_text_ResetDefaults() { TEXTDEFAULTS = TextDefaults{}; }
