// tests/fuzz/fuzz_hxctl.cpp — the exchange control-file reader, both passes,
// on any bytes; it must never crash, hang or leak. Nothing is opened but the
// control file: the log stays closed and no run starts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostx/ctl.h"
#include "hostx/job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[] = "/tmp/fuzz-hxctl-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return 0;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(name);
        return 0;
    }
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    ExchangeRunMode = 2;
    HX_job_Reset();
    std::int32_t lines = 0, found = 0, count = 0;
    if (HX_ctl_ReadControlFile(name, lines, found) == 0) {
        HX_ctl_ReadSettings(name, count);
        (void)HX_ctl_RecordLimit();
    }
    HX_job_Reset();
    ExchangeRunMode = 0;
    unlink(name);
    return 0;
}
