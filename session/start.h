// session/start.h — start-up, as far as input calls it: the run mode and the
// re-application of the defaults. The start-up chain, the options and the run
// modes themselves are not built yet.
#pragma once

#include <cstdint>

// RunMode: 0 interactive session, 1 defaults editor, 2 interactive session
// under a mode name.
extern std::uint8_t RunMode;

// Kinds 1 and 3 read the defaults into the drafting settings; others rescale
// the length settings. Not built yet: only counts the calls; status 0.
void SES_start_ApplySettings(std::int32_t kind, std::int16_t* status);
std::int32_t SES_start_AppliedCount();

void SES_start_Reset();
