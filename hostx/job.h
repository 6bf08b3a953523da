// hostx/job.h — the host-translation run, as far as start-up calls it.
#pragma once

#include <cstdint>

// The host release level of the transfer file being translated (0 while none).
extern std::int16_t HostReleaseLevel;

// The batch translation of transfer files: reads its control file and
// translates. 0 or 4 at the end, a negative code on failure. The translator is
// not built yet: it reports that on standard error and returns -1.
std::int32_t HX_job_Run(int argc, char** argv);
// Start-up hook of the host exchange; does nothing.
void HX_job_Startup();
