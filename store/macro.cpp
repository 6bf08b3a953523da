#include "store/macro.h"

// The command recorder keeps no list of stored elements yet.
void MS_macro_RecordStoredElement(std::uint16_t) {}
