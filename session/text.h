// session/text.h — the typed-text session, as far as input calls it. The
// text-input panel, markup and text editing are not built yet: starting and
// ending only keep the session-active flag.
#pragma once

#include <cstdint>

// op 1 starts the typed-text session with an initial text, op 0 ends it;
// double-byte flag 0 or 1 (other values do nothing).
void SES_text_Session(std::int32_t length, const void* text, std::int32_t doubleByte,
                      std::int32_t op);
std::int32_t SES_text_SessionActive();

void SES_text_Reset();
