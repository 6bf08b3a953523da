// store/elabel.h — words of the curve, sheet and label commands that the store's
// note code reads.
#pragma once

#include <cstdint>

struct EditWords {
    std::uint16_t auxiliaryModel = 0;  // row of the temporary model the curve and sheet
                                       // commands copy into; 0 when there is none
    std::int16_t labelPlacement = 0;   // 1 while the label command stores a label
};
inline EditWords EDITWORDS;

inline void EDT_label_Reset() { EDITWORDS = {}; }
