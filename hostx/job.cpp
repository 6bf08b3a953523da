#include "hostx/job.h"

#include <cstdio>

std::int16_t HostReleaseLevel = 0;

std::int32_t HX_job_Run(int, char**) {
    std::fprintf(stderr, "kvdraft: the host-translation run is not available in this build.\n");
    return -1;
}

void HX_job_Startup() {}
